#pragma once

#include <string>
#include <vector>

// A helper program started for a test, stopped with the object. Its standard output comes
// through a pipe so the test can wait for a line; standard error goes to errorLog.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::string& errorLog);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output, or empty when none came within timeoutMs or the program ended.
    std::string ReadLine(int timeoutMs);
    bool Running();
    // SIGTERM, and SIGKILL when the program has not ended after graceMs.
    void Stop(int graceMs = 2000);
    // Waits for the program to end by itself; returns its exit status (-1 when it did not exit normally).
    int WaitForExit();

private:
    int pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();
// Waits until something accepts connections on host:port and sends a line starting with prefix.
bool WaitForGreeting(int port, const std::string& prefix, int timeoutMs, const std::string& host = "127.0.0.1");
