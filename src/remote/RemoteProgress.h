#pragma once

#include <string>

class FtpSession;

// Where the remote file operations (deletes, attribute changes) report: one line per entry in the
// progress window's report list, with its counter. The window installs that; without it they run
// under the abortable busy mark alone.
class RemoteProgress {
public:
    virtual ~RemoteProgress() = default;

    // Raises the busy mark (abortable) and clears the abort flag.
    virtual void Begin(int totalItems) = 0;
    virtual void End() = 0;
    virtual void SetAction(const std::string& action, const std::string& name) = 0;
    // The line's index, for SetReportState.
    virtual int AddReportLine(const std::string& text, bool done) = 0;
    // A line of a recursive delete: the activity dot blinks once.
    virtual int AddReportLineBlink(const std::string& text) = 0;
    virtual void SetReportState(int line, bool succeeded) = 0;
    // One more entry handled.
    virtual void NextItem() = 0;
};

// The busy mark alone, the action in the status bar.
class BusyOnlyProgress final : public RemoteProgress {
public:
    explicit BusyOnlyProgress(FtpSession& session) : session_(session) {}

    void Begin(int totalItems) override;
    void End() override;
    void SetAction(const std::string& action, const std::string& name) override;
    int AddReportLine(const std::string&, bool) override { return -1; }
    int AddReportLineBlink(const std::string&) override { return -1; }
    void SetReportState(int, bool) override {}
    void NextItem() override {}

private:
    FtpSession& session_;
};
