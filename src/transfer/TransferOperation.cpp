/*
 * Drives the progress window and counters for one transfer operation. BeginTransferOperation
 * raises the session's busy mark, picks the buffer size and opens the window. The session's work
 * signals then move the file and total bars, the rate label and the speed-limit waits, and send
 * any pending abort. EndTransferOperation closes all of it. Work events are ignored unless the
 * bracket is open and SetCurrentFileTotal has given the running file a total other than 0, so an
 * engine sets that total before each file's data transfer starts.
 */
#include "transfer/TransferOperation.h"

#include "app/DebugLog.h"
#include "config/Config.h"
#include "facade/UiFacade.h"
#include "model/SizeText.h"
#include "session/EventPump.h"
#include "session/FtpSession.h"
#include "transfer/LocalFileKind.h"
#include "transfer/TformProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include <chrono>
#include <thread>

namespace {

// A HiSpeed connection gets a buffer ten times the normal one.
constexpr int kHiSpeedBufferSize = 58080;
constexpr int kBufferSize = 5808;
// The speed limit waits in steps of this length, processing events between them, so the abort flag
// and the full-speed toggle are checked every step.
constexpr int kLimitStepMs = 100;
// Once the limit timer runs past this, the count it measures from moves up to the current count.
// The limit then follows recent throughput instead of the whole file.
constexpr double kRateWindowMs = 5000;
// A block takes microseconds on a fast link, a pass of the event loop with a repaint far longer:
// the window follows the transfer this often.
constexpr double kWindowRefreshMs = 40;

// The part after the last separator of either kind.
std::string NamePart(const std::string& path) {
    // Either separator counts, so "dir\\sub/a.txt" gives "a.txt"; a path with none comes back
    // whole.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

// The default pause really sleeps; UseClock replaces it, together with the timers.
TransferOperation::TransferOperation(FtpSession& session, QWidget* mainWindow)
    : QObject(mainWindow),
      session_(session),
      mainWindow_(mainWindow),
      window_(new TformProgress(mainWindow)),
      pause_([](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }) {
    connect(window_, &TformProgress::abortClicked, this, &TransferOperation::RequestAbort);
    connect(window_, &TformProgress::fullSpeedClicked, this, &TransferOperation::SetFullSpeed);
    // The minimise button minimises the main window, not the progress window.
    connect(window_, &TformProgress::minimiseClicked, this, [this] {
        // The progress window belongs to the main window and goes down with it.
        if (mainWindow_)
            mainWindow_->showMinimized();
    });
    // The abort follow-up timer's signal, handled by OnAbortTimer.
    connect(&session_, &FtpSession::abortTimerElapsed, this, &TransferOperation::OnAbortTimer);
    connect(&session_, &FtpSession::workBegun, this, &TransferOperation::OnWorkBegin);
    connect(&session_, &FtpSession::workProgressed, this, &TransferOperation::OnWork);
    connect(&session_, &FtpSession::workEnded, this, &TransferOperation::OnWorkEnd);
}

// window_ is a QPointer: if the main window already destroyed the progress window, it is null and
// the delete does nothing.
TransferOperation::~TransferOperation() { delete window_; }

TformProgress& TransferOperation::Window() { return *window_; }

void TransferOperation::UseClock(CPerfTimer::Clock clock, std::int64_t ticksPerSecond,
                                 std::function<void(int milliseconds)> pause) {
    // All three timers take the same clock, so the rate, the limit and the refresh pacing agree.
    rateTimer_ = CPerfTimer(clock, ticksPerSecond);
    rateMeter_ = CRateMeter(CPerfTimer(clock, ticksPerSecond));
    refreshTimer_ = CPerfTimer(clock, ticksPerSecond);
    pause_ = std::move(pause);
}

void TransferOperation::BeginTransferOperation(Kind kind, std::int64_t totalFiles, std::int64_t totalBytes,
                                               bool totalUnknown, bool resetFileCounter) {
    LOG("Begin transfer operation (%d) files(%lld) bytes(%lld)", static_cast<int>(kind),
        static_cast<long long>(totalFiles), static_cast<long long>(totalBytes));
    kind_ = kind;
    // Every operation starts with no standing overwrite answers.
    standingAnswers_ = {};
    // The mark holds input to the main window, pauses the alive check and keeps events flowing during waits.
    // A download begins again once its totals are known: the mark is raised only once.
    if (!active_) {
        session_.Busy().SetTransferRunning(true);
        session_.Busy().Begin(true);
    }

    const bool hiSpeed = session_.Details().HiSpeed;
    // A HiSpeed connection starts with full speed on, so no limit waits happen unless it is turned
    // off.
    fullSpeed_ = hiSpeed;
    session_.SetTransferBufferSize(hiSpeed ? kHiSpeedBufferSize : kBufferSize);

    bytesDone_ = 0;
    // With resetFileCounter false, files already handled stay counted when a download begins again
    // after its totals are known.
    if (resetFileCounter)
        filesHandled_ = 0;
    totalFiles_ = totalFiles;
    totalBytes_ = totalBytes;
    totalUnknown_ = totalUnknown;
    currentFileTotal_ = 0;
    resuming_ = false;
    // Abort flags left over from an earlier operation are cleared before the window opens.
    session_.SetAbortRequested(false);
    session_.SetAbortSent(false);
    emit operationStarted();

    const ProgramSettings& settings = TheProgramSettings();
    // With an unknown total, the total bar shows "So Far" bytes instead of "x of y".
    totalSoFar_ = totalUnknown;
    // The speed-limit controls appear only for downloads and uploads on a connection without
    // HiSpeed, and only while SpeedLimits is on.
    window_->Open(settings.ProgressDetails(), kind != RemoteOperation && !hiSpeed && settings.SpeedLimits());
    SetTotalBar(BarColour::Blue, "", 0, totalBytes, BarText::Caption);
    UpdateCounter();
    // Set last: work events arriving before this point are ignored.
    active_ = true;
}

void TransferOperation::EndTransferOperation() {
    if (mainWindow_ && mainWindow_->isMinimized())
        mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
    // Read before the report line, as nothing here clears the request; the next Begin does.
    const bool aborted = session_.AbortRequested();
    LOG("End transfer operation%s", aborted ? " (aborted)" : "");
    window_->AddReportLine(aborted ? "Operation aborted." : "Operation complete.",
                           aborted ? ReportState::Aborted : ReportState::Complete);
    window_->Finish();
    active_ = false;
    totalFiles_ = 0;
    totalBytes_ = 0;
    currentFileTotal_ = 0;
    ResetBars();
    window_->lblAllFiles->clear();
    window_->lblRate->clear();
    window_->SetAction("", "");
    window_->SetActivity(false);
    // A follow-up still pending belongs to this operation, not to the next one.
    session_.StopAbortFollowUp();
    // The reverse of Begin's order: end the busy mark, then drop the running flag.
    session_.Busy().End();
    session_.Busy().SetTransferRunning(false);
    // Back to the neutral kind, so the next SendPendingAbort outside an operation passes
    // RemoteOperation.
    kind_ = RemoteOperation;
    emit operationEnded();
}

void TransferOperation::NextFile() {
    ++filesHandled_;
    UpdateCounter();
}

void TransferOperation::SetTotalUnknown(bool unknown) {
    totalUnknown_ = unknown;
    totalSoFar_ = unknown;
    UpdateCounter();
}

void TransferOperation::SetAction(const std::string& action, const std::string& fileName) {
    window_->SetAction(action, fileName);
}

int TransferOperation::AddReportLine(const std::string& text, bool done) {
    return window_->AddReportLine(text, done ? ReportState::Done : ReportState::None);
}

int TransferOperation::AddReportLineBlink(const std::string& text) {
    window_->BlinkActivity();
    window_->SetFileName(NamePart(text));
    return AddReportLine(text, false);
}

void TransferOperation::SetReportState(int line, ReportState state) { window_->SetReportState(line, state); }

void TransferOperation::UpdateCounter() {
    const std::string total = totalUnknown_ ? std::string("??") : std::to_string(totalFiles_);
    window_->lblAllFiles->setText(QString::fromStdString(std::to_string(filesHandled_) + " of " + total));
}

std::string TransferOperation::ProgressCaption(const TProgressBar64& bar) {
    return FormatSizeShort(static_cast<double>(bar.Value64())) + " of " +
           FormatSizeShort(static_cast<double>(bar.Maximum64()));
}

void TransferOperation::AdjustTotal(std::int64_t delta) {
    // In "So Far" mode the bar's maximum is a fixed 100 and must not grow.
    if (totalSoFar_)
        return;
    TProgressBar64& bar = *window_->progTotal;
    // A maximum of 1000 with delta 200 becomes 1200, and the caption is rebuilt to match.
    bar.SetMaximum64(bar.Maximum64() + delta);
    bar.SetCaption(ProgressCaption(bar));
}

void TransferOperation::GrowTotal(std::int64_t delta) {
    // The byte total grows even in "So Far" mode; only the bar is left alone there.
    totalBytes_ += delta;
    AdjustTotal(delta);
}

void TransferOperation::SetBar(TProgressBar64& bar, BarColour colour, const std::string& caption,
                               std::int64_t value, std::int64_t maximum, BarText mode) {
    bar.SetColour(colour);
    bar.SetMaximum64(maximum);
    bar.SetValue64(value);
    bar.SetCaption(caption);
    bar.SetTextMode(mode);
}

void TransferOperation::SetFileBar(BarColour colour, const std::string& caption, std::int64_t value,
                                   std::int64_t maximum, BarText mode) {
    SetBar(*window_->progFile, colour, caption, value, maximum, mode);
}

void TransferOperation::SetTotalBar(BarColour colour, const std::string& caption, std::int64_t value,
                                    std::int64_t maximum, BarText mode) {
    SetBar(*window_->progTotal, colour, caption, value, maximum, mode);
}

void TransferOperation::ResetBars() {
    SetFileBar(BarColour::Blue, "", 0, 100, BarText::Caption);
    SetTotalBar(BarColour::Blue, "", 0, 100, BarText::Caption);
}

void TransferOperation::PlayCompletionSound() {
    const std::string soundFile = TheProgramSettings().SoundFile();
    // Beeps when no sound file is set or the named file is not a regular file.
    if (!soundFile.empty() && IsRegularFile(soundFile))
        Ui().PlaySound(soundFile);
    else
        Ui().Beep();
}

// ---- Abort ----

void TransferOperation::RequestAbort() {
    LOG("Abort requested");
    session_.SetAbortRequested(true);
    // The follow-up timer starts whether or not a transfer is running; OnAbortTimer decides what
    // it means.
    session_.StartAbortFollowUp();
    // Offline, the button stays enabled. Online it is disabled until the timer fires, and the
    // event pass repaints it at once.
    if (session_.IsConnected()) {
        window_->SetAbortEnabled(false);
        QCoreApplication::processEvents();
    }
}

bool TransferOperation::AbortRequested() const { return session_.AbortRequested(); }

void TransferOperation::ClearAbortRequest() {
    session_.SetAbortRequested(false);
    session_.SetAbortSent(false);
    session_.StopAbortFollowUp();
    window_->SetAbortEnabled(true);
}

void TransferOperation::SendPendingAbort() {
    // At most one abort is sent per request: AbortSent stays set until Begin or ClearAbortRequest.
    if (!session_.AbortRequested() || session_.AbortSent())
        return;
    session_.SetAbortSent(true);
    // Only the data connection closes here: a command now would land inside the running transfer,
    // whose wrapper finds its way back once the transfer has ended.
    session_.FTP_ABORT(kind_);
}

void TransferOperation::OnAbortTimer() {
    session_.StopAbortFollowUp();
    if (session_.IsConnected()) {
        // A second firing after the abort went out means the server ignored it.
        if (session_.AbortSent()) {
            LOG("Abort not answered: disconnecting");
            session_.Disconnect();
        } else {
            // A transfer this abort cuts gets one more follow-up: a server that answers neither is dropped.
            const bool transferring = session_.Client().HasDataChannel();
            SendPendingAbort();
            if (transferring)
                session_.StartAbortFollowUp();
        }
    }
    window_->SetAbortEnabled(true);
}

// ---- Progress events of the protocol client ----

bool TransferOperation::LimitActive() const {
    // HiSpeed overrides the SpeedLimits setting.
    return !session_.Details().HiSpeed && TheProgramSettings().SpeedLimits();
}

void TransferOperation::OnWorkBegin(bool writing, std::int64_t expected) {
    session_.NoteActivity();
    if (!active_ || currentFileTotal_ == 0)
        return;
    // The limit's timer restarts with every data transfer, together with the count it measures
    // from.
    if (LimitActive())
        rateTimer_.Start(true);
    rateBase_ = 0;
    lastCount_ = 0;
    // A resumed file keeps the total and offset the engine set before the transfer; otherwise an
    // upload's expected size replaces the total.
    if (!resuming_) {
        if (writing)
            currentFileTotal_ = expected;
        resumeOffset_ = 0;
    }
    // A resumed file starts where its earlier part ends.
    SetFileBar(BarColour::Blue, FormatSizeShort(static_cast<double>(currentFileTotal_)), resumeOffset_,
               currentFileTotal_, BarText::Caption);
    window_->SetActivity(true);
    rateMeter_.Restart(0);
    // Forces OnWork's first block onto the screen.
    refreshDue_ = true;
}

void TransferOperation::OnWork(std::int64_t count) {
    // count is the bytes of this data transfer; a resume offset of 1000 and a count of 500 put the
    // file at 1500.
    const std::int64_t position = resumeOffset_ + count;
    session_.NoteActivity();
    // The bars are repainted at most every 40 ms, apart from the first block.
    const bool refresh = refreshDue_ || refreshTimer_.ElapsedMs() >= kWindowRefreshMs;
    if (refresh) {
        refreshDue_ = false;
        refreshTimer_.Start(true);
    }
    RunEventLoopPaced();
    // Checked after the event pass, because an abort or an End may have run during it.
    if (!active_ || currentFileTotal_ == 0)
        return;
    // Kept on every block, shown or not; OnWorkEnd and SetFullSpeed use it.
    lastCount_ = count;
    if (refresh)
        ShowProgress(count, position);
    HoldToSpeedLimit(count);
    SendPendingAbort();
}

void TransferOperation::ShowProgress(std::int64_t count, std::int64_t position) {
    TProgressBar64& fileBar = *window_->progFile;
    fileBar.SetValue64(position);
    fileBar.SetCaption(ProgressCaption(fileBar));
    if (window_->ActivityOn())
        window_->BlinkActivity();
    TProgressBar64& totalBar = *window_->progTotal;
    if (totalSoFar_) {
        // Here the bar stays at 0 of 100 and only its caption moves, e.g. "So Far" plus bytes done
        // and position.
        SetTotalBar(BarColour::Blue, "So Far " + FormatSizeShort(static_cast<double>(bytesDone_ + position)), 0, 100,
                    BarText::Caption);
    } else {
        totalBar.SetValue64(bytesDone_ + position);
        totalBar.SetCaption(ProgressCaption(totalBar));
    }
    ShowRate(count, position);
}

void TransferOperation::ShowRate(std::int64_t count, std::int64_t position) {
    const double rate = rateMeter_.Rate(count);
    const TProgressBar64& totalBar = *window_->progTotal;
    // With the total unknown, time left covers only the rest of the current file.
    const std::int64_t left = totalSoFar_ ? currentFileTotal_ - position : totalBar.Maximum64() - totalBar.Value64();
    window_->lblRate->setText(QString::fromStdString(RateAndTimeLeftText(rate, left)));
}

void TransferOperation::HoldToSpeedLimit(std::int64_t count) {
    if (fullSpeed_ || !TheProgramSettings().SpeedLimits() || speedLimit_ <= 0)
        return;
    const auto elapsed = static_cast<float>(rateTimer_.ElapsedMs());
    // The wait is cut into 100 ms pauses: a wait of 250 gives three pauses (250, 150, 50), 300 ms
    // in all.
    for (int wait = SpeedLimitWaitMs(speedLimit_, count, rateBase_, elapsed); !fullSpeed_ && wait > 0;
         wait -= kLimitStepMs) {
        QCoreApplication::processEvents();
        pause_(kLimitStepMs);
        if (session_.AbortRequested())
            break;
    }
    // elapsed was taken before the waits, so the window check uses the time up to this block.
    if (elapsed > kRateWindowMs) {
        rateBase_ = count;
        rateTimer_.Start(true);
    }
}

void TransferOperation::OnWorkEnd() {
    session_.NoteActivity();
    if (!active_ || currentFileTotal_ == 0)
        return;
    // What the file holds after this data transfer, kept for CountOnlyWhatMoved.
    fileMoved_ = resumeOffset_ + lastCount_;
    // An aborted file adds nothing to the bytes done.
    if (!session_.AbortRequested()) {
        bytesDone_ += currentFileTotal_;
        ShowFileEnd(currentFileTotal_);
    }
    window_->SetActivity(false);
    // Further work events are ignored until the engine sets the next file's total.
    currentFileTotal_ = 0;
    resuming_ = false;
}

void TransferOperation::SetCurrentFileTotal(std::int64_t bytes) {
    currentFileTotal_ = bytes;
    // A zero total clears the file but keeps the last start point and moved count.
    if (bytes == 0)
        return;
    fileStartBytes_ = bytesDone_;
    fileMoved_ = 0;
}

void TransferOperation::CountOnlyWhatMoved() {
    // Only a count the file's end made full is taken back; an abort never counted the file.
    if (!active_ || bytesDone_ <= fileStartBytes_ + fileMoved_)
        return;
    bytesDone_ = fileStartBytes_ + fileMoved_;
    // The file bar then shows 3000 and the total bar 13000.
    ShowFileEnd(fileMoved_);
}

void TransferOperation::ShowFileEnd(std::int64_t fileBytes) {
    TProgressBar64& fileBar = *window_->progFile;
    fileBar.SetValue64(fileBytes);
    fileBar.SetCaption(ProgressCaption(fileBar));
    if (totalSoFar_) {
        SetTotalBar(BarColour::Blue, "So Far " + FormatSizeShort(static_cast<double>(bytesDone_)), 0, 100,
                    BarText::Caption);
    } else {
        TProgressBar64& totalBar = *window_->progTotal;
        totalBar.SetValue64(bytesDone_);
        totalBar.SetCaption(ProgressCaption(totalBar));
    }
}

void TransferOperation::SetFullSpeed(bool checked) {
    fullSpeed_ = checked;
    // The limit measures from the current count again, so turning full speed off does not wait for
    // bytes sent unlimited.
    rateBase_ = lastCount_;
    rateTimer_.Start(true);
}
