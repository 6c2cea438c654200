#pragma once

#include <atomic>
#include <cstdarg>
#include <exception>
#include <mutex>
#include <string>

#define PARVANE_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))

// The logging interface; in itself it logs nothing.
class TILog {
public:
    virtual ~TILog() = default;
    virtual bool Log(const char* format, ...) PARVANE_PRINTF_FORMAT(2, 3);
    virtual bool LogV(const char* format, va_list args) PARVANE_PRINTF_FORMAT(2, 0);
    virtual void Clear() {}
    virtual int Backup(long long maximumSize, bool numbered);

    const std::string& FileName() const { return fileName_; }

protected:
    std::string fileName_;
};

// A log in one file. Each line is "ddmmyy-hhmmss: message\r\n", written with one write call and no
// buffering, so the file is complete up to the last line if the program dies. One lock guards every
// file access, so any thread may log.
class TLog : public TILog {
public:
    TLog() = default;
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;
    ~TLog() override;

    // Keeps what the file holds. Another process cannot open the same file while this one has it.
    bool Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return fd_.load() >= 0; }

    bool Log(const char* format, ...) override PARVANE_PRINTF_FORMAT(2, 3);
    bool LogV(const char* format, va_list args) override PARVANE_PRINTF_FORMAT(2, 0);
    void Clear() override;
    // Copies the file to "name-old.ext" (or the first free "name-NNN.ext" when numbered) and empties
    // it, unless it is still smaller than maximumSize (0 = any size).
    int Backup(long long maximumSize, bool numbered) override;

    // True when another open log (of this or another process) holds the file.
    static bool IsHeldElsewhere(const std::string& fileName);

private:
    void ClearLocked();

    std::atomic<int> fd_{-1};
    std::mutex mutex_;
};

// The process-wide log: opening it writes the banner line.
class TDebugLog : public TLog {
public:
    bool Open(const std::string& fileName);
};

TDebugLog& TheDebugLog();

// Writes "%-20s(%4d) - %-20s %s" (source, line, function, message) to the process-wide log when it is
// open. The source is reduced to the file's base name without extension, and the function loses
// everything up to and including its first "::". Never throws.
void LogMessage(const char* source, int line, const char* function, const char* format, ...)
    PARVANE_PRINTF_FORMAT(4, 5);

// "ReturnType Class::Method(Args) const" -> "Class::Method".
std::string LogFunctionName(const char* prettyFunction);

// The caller's code address, the "at" part of an exception line.
unsigned CallerAddress();

// The message of an exception without surrounding blanks, for "Exception %s at 0x%06X".
std::string ExceptionText(const std::exception& error);

#define LOG(...)                                                                                          \
    do {                                                                                                  \
        static const std::string parvaneLogFunction_ = LogFunctionName(__PRETTY_FUNCTION__);              \
        LogMessage(__FILE__, __LINE__, parvaneLogFunction_.c_str(), __VA_ARGS__);                         \
    } while (0)

// The line every handler writes for an exception it caught.
#define LOG_EXCEPTION(error) LOG("Exception %s at 0x%06X", ExceptionText(error).c_str(), CallerAddress())
