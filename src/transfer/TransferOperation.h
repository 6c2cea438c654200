#pragma once

#include "transfer/PerfTimer.h"
#include "transfer/ProgressBar64.h"
#include "transfer/TransferRate.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class FtpSession;
class QWidget;
class TformProgress;

// What the overwrite question was last answered in this operation: "&Resume" counts for its file
// only, an answer with "Always " checked for the rest of the operation.
struct OverwriteAnswers {
    bool resumePressed = false;
    bool overwriteAll = false;  // "&Overwrite" with "Always " checked
    bool skipAll = false;       // "&Skip file" with "Always " checked
};

// State of the report line icons in the progress window's details list.
enum class ReportState { None, Failed, Done, Complete, Aborted };

// One transfer operation at a time: a download, an upload or a remote file operation. It owns
// the progress window, turns the protocol client's progress events into bars, rates and speed
// limits, and carries the abort request to the session.
class TransferOperation : public QObject {
    Q_OBJECT

public:
    enum Kind { RemoteOperation = 0, Download = 1, Upload = 2 };

    TransferOperation(FtpSession& session, QWidget* mainWindow);
    ~TransferOperation() override;

    // ---- The bracket around an operation ----
    void BeginTransferOperation(Kind kind, std::int64_t totalFiles, std::int64_t totalBytes, bool totalUnknown,
                                bool resetFileCounter);
    void EndTransferOperation();
    bool Active() const { return active_; }
    Kind OperationKind() const { return kind_; }

    // ---- Counters the engines keep per file ----
    std::int64_t TotalFiles() const { return totalFiles_; }
    int FilesHandled() const { return filesHandled_; }
    // files handled + 1, then the counter label.
    void NextFile();
    // The last file of the operation never offers "Always ".
    bool LastFile() const { return filesHandled_ >= totalFiles_; }
    bool TotalUnknown() const { return totalUnknown_; }
    void SetTotalUnknown(bool unknown);
    std::int64_t BytesDone() const { return bytesDone_; }
    void SetBytesDone(std::int64_t bytes) { bytesDone_ = bytes; }
    std::int64_t CurrentFileTotal() const { return currentFileTotal_; }
    // A total other than 0 starts a file: what it moves is counted from here.
    void SetCurrentFileTotal(std::int64_t bytes);
    // The running file failed or was given up: both bars and the byte count keep only what moved.
    void CountOnlyWhatMoved();
    std::int64_t ResumeOffset() const { return resumeOffset_; }
    void SetResumeOffset(std::int64_t bytes) { resumeOffset_ = bytes; }
    // The current file continues from the resume offset (its question was answered "&Resume").
    void SetResuming(bool resuming) { resuming_ = resuming; }
    // Bytes per second for the current file; takes effect only while "SpeedLimits" is on.
    void SetSpeedLimit(int bytesPerSecond) { speedLimit_ = bytesPerSecond; }

    // ---- The overwrite answers; each operation begins without any ----
    const OverwriteAnswers& StandingAnswers() const { return standingAnswers_; }
    void SetStandingAnswers(const OverwriteAnswers& answers) { standingAnswers_ = answers; }

    // ---- The progress window ----
    TformProgress& Window();
    void SetAction(const std::string& action, const std::string& fileName);
    int AddReportLine(const std::string& text, bool done);
    // The variant of the recursive remote delete: blinks the activity dot once and shows the name.
    int AddReportLineBlink(const std::string& text);
    void SetReportState(int line, ReportState state);
    void UpdateCounter();
    // Adds delta to the total bar's maximum; nothing in "So Far" mode.
    void AdjustTotal(std::int64_t delta);
    // A file grew (a zip made before sending): the operation's total bytes grow too.
    void GrowTotal(std::int64_t delta);
    using BarColour = TProgressBar64::Colour;
    using BarText = TProgressBar64::TextMode;
    void SetFileBar(BarColour colour, const std::string& caption, std::int64_t value, std::int64_t maximum,
                    BarText mode);
    void SetTotalBar(BarColour colour, const std::string& caption, std::int64_t value, std::int64_t maximum,
                     BarText mode);
    void PlayCompletionSound();

    // ---- Abort ----
    void RequestAbort();
    bool AbortRequested() const;
    // "&Download" after an interrupted pre-calculation: the operation goes on.
    void ClearAbortRequest();

    // ---- Progress events of the protocol client ----
    void OnWorkBegin(bool writing, std::int64_t expected);
    void OnWork(std::int64_t count);
    void OnWorkEnd();
    void SetFullSpeed(bool checked);
    bool FullSpeed() const { return fullSpeed_; }

    // Tests drive the rate clock and the speed limit's 100 ms pauses.
    void UseClock(CPerfTimer::Clock clock, std::int64_t ticksPerSecond, std::function<void(int milliseconds)> pause);

signals:
    // The bracket opened or closed; the window disables the remote refresh and the pop-up menus.
    void operationStarted();
    void operationEnded();

private:
    bool LimitActive() const;
    void HoldToSpeedLimit(std::int64_t count);
    void SendPendingAbort();
    void OnAbortTimer();
    // Bars, captions, the activity dot and the rate for the running file.
    void ShowProgress(std::int64_t count, std::int64_t position);
    void ShowRate(std::int64_t count, std::int64_t position);
    void ResetBars();
    // The file bar at fileBytes and the total bar at the bytes done.
    void ShowFileEnd(std::int64_t fileBytes);
    void SetBar(TProgressBar64& bar, BarColour colour, const std::string& caption, std::int64_t value,
                std::int64_t maximum, BarText mode);
    // value " of " maximum in short sizes.
    static std::string ProgressCaption(const TProgressBar64& bar);

    FtpSession& session_;
    QWidget* mainWindow_;
    QPointer<TformProgress> window_;  // the main window may take it down first
    Kind kind_ = RemoteOperation;
    bool active_ = false;
    std::int64_t totalFiles_ = 0;
    int filesHandled_ = 0;
    bool totalUnknown_ = false;
    std::int64_t totalBytes_ = 0;
    std::int64_t bytesDone_ = 0;
    std::int64_t currentFileTotal_ = 0;
    std::int64_t resumeOffset_ = 0;
    bool resuming_ = false;
    OverwriteAnswers standingAnswers_;
    int speedLimit_ = 0;
    bool fullSpeed_ = false;
    bool totalSoFar_ = false;  // the total bar shows only the bytes so far
    std::int64_t rateBase_ = 0;
    std::int64_t lastCount_ = 0;  // bytes of the running data transfer so far
    std::int64_t fileStartBytes_ = 0;  // bytes done when the running file started
    std::int64_t fileMoved_ = 0;       // what the running file holds after its last data transfer
    CPerfTimer rateTimer_;
    CRateMeter rateMeter_;
    CPerfTimer refreshTimer_;  // since the window last followed the running file
    bool refreshDue_ = true;   // the first step of each file is shown at once
    std::function<void(int milliseconds)> pause_;
};
