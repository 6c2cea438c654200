// The transfer operation bracket, its progress window and the handling of the client's progress
// events: counters, bars, the speed limit, abort and the completion sound.
#include "config/Config.h"
#include "session/FtpSession.h"
#include "session/SessionFixture.h"
#include "support/ScriptedServer.h"
#include "support/SettingsGuard.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "transfer/ProgressBar64.h"
#include "transfer/TformProgress.h"
#include "transfer/TransferOperation.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

// Returns the label's text as a std::string, so expectations can compare it with plain string
// literals.
std::string Text(const QLabel* label) { return label->text().toStdString(); }

// The fixed seed 12 gives the same bytes on every run, so a download and its resume can be checked
// byte for byte against what the server holds.
std::string RandomBytes(std::size_t size) {
    std::mt19937 generator(12);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// Reads the file in binary mode so random bytes come back unchanged; a file that cannot be opened
// yields an empty string.
std::string FileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class TransferOperationTest : public SessionTest {
protected:
    // The operation is built over the session with no host pane, so every test starts with a
    // fresh, inactive operation.
    void SetUp() override {
        SessionTest::SetUp();
        transfer = std::make_unique<TransferOperation>(*session, nullptr);
    }
    void TearDown() override {
        // The operation is destroyed before the session it was built over is torn down.
        transfer.reset();
        SessionTest::TearDown();
    }

    TformProgress& Window() { return transfer->Window(); }
    // Returns an empty string when the report has no rows, so a check on a fresh window never asks
    // for row -1.
    std::string LastReportLine() {
        QListWidget* report = Window().lvReport;
        return report->count() == 0 ? std::string() : report->item(report->count() - 1)->text().toStdString();
    }
    // One file of a download as the protocol client reports it.
    void Download(std::int64_t size, const std::vector<std::int64_t>& counts) {
        // The file total must be set before OnWorkBegin, or the work counts as outside a file
        // transfer and is ignored. Each count is a running position in the file, not an increment:
        // {40000, 100000} leaves the file bar at 100000.
        transfer->SetCurrentFileTotal(size);
        transfer->OnWorkBegin(false, size);
        for (std::int64_t count : counts)
            transfer->OnWork(count);
        transfer->OnWorkEnd();
    }

    SettingsGuard settings;
    std::unique_ptr<TransferOperation> transfer;
};

TEST_F(TransferOperationTest, BeginSetsUpTheOperationFromTheConnectionAndSettings) {
    struct Case {
        bool hiSpeed;
        bool speedLimits;
        int bufferSize;
        bool fullSpeedOffered;
    };
    // Without high speed or limits the buffers are 5808 and there is no Full Speed box; turning
    // limits on offers the box; a high-speed connection gets 58080 and FullSpeed, and the box
    // stays hidden even with limits on.
    for (const Case& c : {Case{false, false, 5808, false}, Case{false, true, 5808, true},
                          Case{true, true, 58080, false}}) {
        EditDetails([&c](ConnectionDetails& edited) { edited.HiSpeed = c.hiSpeed; });
        TheProgramSettings().SetSpeedLimits(c.speedLimits);
        int started = 0;
        // The lambda captures the loop's own counter by reference, so it is disconnected before
        // the next case to keep it from touching a variable that no longer exists.
        const auto connection =
            QObject::connect(transfer.get(), &TransferOperation::operationStarted, [&] { ++started; });
        transfer->BeginTransferOperation(TransferOperation::Download, 3, 5000, false, true);
        QObject::disconnect(connection);
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(transfer->Active());
        EXPECT_EQ(transfer->OperationKind(), TransferOperation::Download);
        EXPECT_EQ(session->Client().CurrentOptions().RecvBufferSize, c.bufferSize);
        EXPECT_EQ(session->Client().CurrentOptions().SendBufferSize, c.bufferSize);
        EXPECT_EQ(transfer->FullSpeed(), c.hiSpeed);
        EXPECT_TRUE(session->Busy().IsBusy());
        EXPECT_TRUE(session->Busy().TransferRunning());
        EXPECT_TRUE(Window().isVisible());
        EXPECT_EQ(Window().cbFullSpeed->isVisibleTo(&Window()), c.fullSpeedOffered);
        EXPECT_TRUE(Window().lblStorage->isVisibleTo(&Window()));
        // The counter reads "0 of 3" because NextFile has not been called yet.
        EXPECT_EQ(Text(Window().lblAllFiles), "0 of 3");
        EXPECT_EQ(Window().progTotal->Maximum64(), 5000);
        EXPECT_EQ(Window().progTotal->Mode(), TProgressBar64::TextMode::Caption);
        // Each case ends its operation so the next Begin starts from an inactive one.
        transfer->EndTransferOperation();
    }
}

TEST_F(TransferOperationTest, EndReportsCompletionResetsTheWindowAndCloses) {
    // A download begins a second time once its totals are counted; one end closes both.
    transfer->BeginTransferOperation(TransferOperation::Upload, 0, 0, false, true);
    transfer->BeginTransferOperation(TransferOperation::Upload, 2, 300000, false, true);
    // The counter, action, file name and bars are given values here so the checks below show that
    // End clears every one of them.
    transfer->NextFile();
    transfer->SetAction("Sending", "a.txt");
    Download(1000, {500});
    int ended = 0;
    // Connected after both Begins, so it counts only End's emission; a count of one shows a single
    // End closes an operation begun twice.
    QObject::connect(transfer.get(), &TransferOperation::operationEnded, [&] { ++ended; });
    transfer->EndTransferOperation();

    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(transfer->Active());
    // Once ended, the kind falls back to RemoteOperation and the file total to zero.
    EXPECT_EQ(transfer->OperationKind(), TransferOperation::RemoteOperation);
    EXPECT_EQ(transfer->TotalFiles(), 0);
    EXPECT_FALSE(session->Busy().IsBusy());
    EXPECT_FALSE(session->Busy().TransferRunning());
    EXPECT_EQ(LastReportLine(), "Operation complete.");
    EXPECT_EQ(Window().ReportLineState(Window().lvReport->count() - 1), ReportState::Complete);
    EXPECT_FALSE(Window().isVisible());
    // Both bars return to 0 of 100 with an empty caption, ready for the next operation.
    for (const TProgressBar64* bar : {Window().progFile, Window().progTotal}) {
        EXPECT_EQ(bar->Value64(), 0);
        EXPECT_EQ(bar->Maximum64(), 100);
        EXPECT_EQ(bar->Caption(), "");
    }
    EXPECT_EQ(Text(Window().lblAllFiles), "");
    EXPECT_EQ(Text(Window().lblAction), "");
    EXPECT_EQ(Window().FileName(), "");
}

TEST_F(TransferOperationTest, WithDetailsShowingTheWindowStaysOpenWithClose) {
    // With details shown, End leaves the window open so the report can be read, and Abort becomes
    // Close.
    TheProgramSettings().SetProgressDetails(true);
    transfer->BeginTransferOperation(TransferOperation::Download, 1, 10, false, true);
    EXPECT_TRUE(Window().DetailsShown());
    // A line added with false can have its state set later; one added with true starts as Done.
    const int line = transfer->AddReportLine("a.txt", false);
    transfer->SetReportState(line, ReportState::Failed);
    EXPECT_EQ(Window().ReportLineState(line), ReportState::Failed);
    EXPECT_EQ(Window().ReportLineState(transfer->AddReportLine("b.txt", true)), ReportState::Done);
    // An abort requested before End makes the closing line "Operation aborted." rather than
    // "Operation complete.".
    transfer->RequestAbort();
    transfer->EndTransferOperation();

    EXPECT_EQ(LastReportLine(), "Operation aborted.");
    EXPECT_EQ(Window().ReportLineState(Window().lvReport->count() - 1), ReportState::Aborted);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().btnAbort->text(), "Close");
    EXPECT_TRUE(Window().btnAbort->isEnabled());
    Window().btnAbort->click();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(session->AbortFollowUpActive());  // the follow-up ends with its operation

    // The next operation starts with an empty report and the Abort caption.
    transfer->BeginTransferOperation(TransferOperation::Download, 1, 10, false, true);
    // The next Begin clears the report, restores the Abort caption and drops the earlier abort
    // request.
    EXPECT_EQ(Window().lvReport->count(), 0);
    EXPECT_EQ(Window().btnAbort->text(), "Abort");
    EXPECT_FALSE(transfer->AbortRequested());
    transfer->EndTransferOperation();
}

TEST_F(TransferOperationTest, RunningOperationKeepsItsWindowOpen) {
    transfer->BeginTransferOperation(TransferOperation::Download, 1, 10, false, true);
    // A close request is refused while the operation is active.
    Window().close();
    EXPECT_TRUE(Window().isVisible());  // its Abort is the only way out of the operation
    transfer->EndTransferOperation();
}

TEST_F(TransferOperationTest, UnknownTotalsShowQuestionMarksAndTheBytesSoFar) {
    // With zero files and zero bytes given, the counter's total and the overall bar have nothing
    // to measure against.
    transfer->BeginTransferOperation(TransferOperation::Download, 0, 0, true, true);
    EXPECT_EQ(Text(Window().lblAllFiles), "0 of ??");
    transfer->NextFile();
    EXPECT_EQ(Text(Window().lblAllFiles), "1 of ??");

    transfer->SetCurrentFileTotal(3000);
    transfer->OnWorkBegin(false, 3000);
    transfer->OnWork(1536);
    // 1536 / 1024 = 1.5k and 3000 / 1024 ≈ 2.93, shown as 2.9k.
    EXPECT_EQ(Window().progFile->Caption(), "1.5k of 2.9k");
    EXPECT_EQ(Window().progFile->text(), "1.5k of 2.9k");
    // With no total the overall bar stays at 0 of 100 and its caption carries the running byte
    // count instead.
    EXPECT_EQ(Window().progTotal->Caption(), "So Far 1.5k");
    EXPECT_EQ(Window().progTotal->Value64(), 0);
    EXPECT_EQ(Window().progTotal->Maximum64(), 100);
    transfer->OnWorkEnd();
    // OnWorkEnd counts the whole file total, 3000, though only 1536 was reported.
    EXPECT_EQ(transfer->BytesDone(), 3000);
    EXPECT_EQ(Window().progTotal->Caption(), "So Far 2.9k");

    transfer->AdjustTotal(-1000);  // nothing to adjust without a total
    EXPECT_EQ(Window().progTotal->Maximum64(), 100);
    EXPECT_EQ(Window().progTotal->Caption(), "So Far 2.9k");
    transfer->EndTransferOperation();
}

TEST_F(TransferOperationTest, KnownTotalsFillBothBarsAndAdjustTotalRecaptions) {
    transfer->BeginTransferOperation(TransferOperation::Download, 2, 300000, false, true);
    // 300000 minus 100000 leaves a maximum of 200000, and 200000 / 1024 ≈ 195.3k.
    transfer->AdjustTotal(-100000);  // a counted file was skipped
    EXPECT_EQ(Window().progTotal->Maximum64(), 200000);
    EXPECT_EQ(Window().progTotal->Caption(), "0 of 195.3k");

    // The running positions end at 100000, and 100000 / 1024 ≈ 97.7k on both captions.
    Download(100000, {40000, 100000});
    EXPECT_EQ(Window().progFile->Value64(), 100000);
    EXPECT_EQ(Window().progFile->Caption(), "97.7k of 97.7k");
    EXPECT_EQ(Window().progTotal->Value64(), 100000);
    EXPECT_EQ(Window().progTotal->Caption(), "97.7k of 195.3k");
    // The activity light stays off for a download; an upload's OnWorkBegin turns it on.
    EXPECT_FALSE(Window().ActivityOn());
    // OnWorkEnd clears the file total, so any later progress falls outside a file until
    // SetCurrentFileTotal is called again.
    EXPECT_EQ(transfer->CurrentFileTotal(), 0);

    // An upload takes its size from the client.
    transfer->SetCurrentFileTotal(1);
    // The size the client passes, 50000, replaces the 1 set just before.
    transfer->OnWorkBegin(true, 50000);
    EXPECT_EQ(transfer->CurrentFileTotal(), 50000);
    EXPECT_TRUE(Window().ActivityOn());
    transfer->OnWork(25000);
    // 100000 already done plus 25000 of this file gives 125000 on the overall bar.
    EXPECT_EQ(Window().progTotal->Value64(), 125000);
    transfer->EndTransferOperation();
}

TEST_F(TransferOperationTest, FailedFileCountsOnlyWhatMoved) {
    // Sizes in MiB make the captions come out as whole M values.
    constexpr std::int64_t kMiB = 1024 * 1024;
    transfer->BeginTransferOperation(TransferOperation::Download, 3, 32 * kMiB, false, true);
    // The disk filled after 2 MB of 30 MB; the client still ends the transfer.
    Download(30 * kMiB, {kMiB, 2 * kMiB});
    // Replaces the 30 MiB that OnWorkEnd counted with the 2 MiB last reported, so BytesDone drops
    // to 2 MiB while the file caption keeps its 30.0M total.
    transfer->CountOnlyWhatMoved();
    EXPECT_EQ(Window().progFile->Caption(), "2.0M of 30.0M");
    EXPECT_EQ(Window().progTotal->Caption(), "2.0M of 32.0M");
    EXPECT_EQ(transfer->BytesDone(), 2 * kMiB);

    // A file refused before any data moved leaves the count alone, and so does a repeated call.
    transfer->SetCurrentFileTotal(kMiB);
    transfer->CountOnlyWhatMoved();
    transfer->CountOnlyWhatMoved();
    EXPECT_EQ(transfer->BytesDone(), 2 * kMiB);

    // 2 MiB earlier plus this whole 2 MiB file shows 4.0M of 32.0M.
    Download(2 * kMiB, {2 * kMiB});
    EXPECT_EQ(Window().progTotal->Caption(), "4.0M of 32.0M");
    transfer->EndTransferOperation();
}

TEST_F(TransferOperationTest, WindowShowsTheRateAndTheTimeLeft) {
    std::int64_t nowMs = 0;
    // The clock is the variable nowMs, and the sleep callback does nothing, so the test never
    // waits in real time.
    transfer->UseClock([&nowMs] { return nowMs; }, 1000, [](int) {});
    transfer->BeginTransferOperation(TransferOperation::Download, 1, 50000, false, true);
    transfer->SetCurrentFileTotal(50000);
    transfer->OnWorkBegin(false, 50000);
    nowMs = 2000;
    transfer->OnWork(20000);
    // 20000 bytes in 2000 ms is 10000 B/s, about 9.8 kB/s; the 30000 bytes left at that rate take
    // 3 s, shown as 0:03.
    EXPECT_EQ(Text(Window().lblRate), "9.8kB/s, 0:03 left");
    transfer->EndTransferOperation();
    // End clears the rate label.
    EXPECT_EQ(Text(Window().lblRate), "");
}

TEST_F(TransferOperationTest, ProgressOutsideAFileTransferIsIgnored) {
    transfer->BeginTransferOperation(TransferOperation::Download, 1, 1000, false, true);
    transfer->OnWorkBegin(false, 500);  // a listing: no file total set
    transfer->OnWork(500);
    transfer->OnWorkEnd();
    // Neither the overall bar nor BytesDone takes up work reported without a file total.
    EXPECT_EQ(Window().progTotal->Value64(), 0);
    EXPECT_EQ(transfer->BytesDone(), 0);
    transfer->EndTransferOperation();
}

TEST_F(TransferOperationTest, ResumedFileStartsAtTheResumeOffset) {
    transfer->BeginTransferOperation(TransferOperation::Download, 1, 5000, false, true);
    transfer->SetResuming(true);
    transfer->SetResumeOffset(1000);
    transfer->SetCurrentFileTotal(5000);
    // The client reports only the 4000 bytes after the offset, so the file bar starts at 1000 and
    // each count adds to it: 1000 + 500 = 1500.
    transfer->OnWorkBegin(false, 4000);
    EXPECT_EQ(Window().progFile->Value64(), 1000);
    transfer->OnWork(500);
    EXPECT_EQ(Window().progFile->Value64(), 1500);
    // The overall bar also reads 1500, because nothing was done before this file.
    EXPECT_EQ(Window().progTotal->Value64(), 1500);
    transfer->OnWorkEnd();
    // BytesDone counts the whole 5000-byte file, the resumed part included.
    EXPECT_EQ(transfer->BytesDone(), 5000);
    transfer->EndTransferOperation();
}

TEST_F(TransferOperationTest, SpeedLimitSleepsInTenthsOfASecondUntilFullSpeedOrAbort) {
    struct Case {
        const char* name;
        int interruptAtStep;  // 0: never
        bool byAbort;
        int steps;
    };
    // 50000 bytes reported one second into the window at 10000 bytes per second: four seconds ahead.
    for (const Case& c : {Case{"whole wait", 0, false, 40}, Case{"Full Speed checked", 3, false, 3},
                          Case{"abort", 2, true, 2}}) {
        // Speed limits must be on for any wait. At 10000 B/s, 50000 bytes take 5 s, so 1 s in is 4
        // s ahead: 40 pauses of 100 ms. Full Speed at the third pause stops the wait after 3; an
        // abort at the second stops it after 2.
        TheProgramSettings().SetSpeedLimits(true);
        std::int64_t nowMs = 0;
        std::vector<int> pauses;
        // The sleep callback records each pause instead of sleeping; pauses count from one, so an
        // interruptAtStep of 0 never matches.
        transfer->UseClock([&nowMs] { return nowMs; }, 1000, [&](int milliseconds) {
            pauses.push_back(milliseconds);
            if (static_cast<int>(pauses.size()) != c.interruptAtStep)
                return;
            if (c.byAbort)
                session->SetAbortRequested(true);  // as the Abort button leaves it for the next step
            else
                Window().cbFullSpeed->click();
        });
        transfer->BeginTransferOperation(TransferOperation::Upload, 1, 50000, false, true);
        transfer->SetSpeedLimit(10000);
        transfer->SetCurrentFileTotal(50000);
        transfer->OnWorkBegin(true, 50000);
        nowMs = 1000;
        session->SetAbortSent(c.byAbort);  // nothing to send to an unconnected session
        transfer->OnWork(50000);
        // Every pause counted is exactly 100 ms.
        EXPECT_EQ(static_cast<int>(pauses.size()), c.steps) << c.name;
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 100), c.steps) << c.name;
        transfer->EndTransferOperation();
    }
}

TEST_F(TransferOperationTest, NoWaitWithoutSpeedLimitsOrOnAHighSpeedConnection) {
    // One value drives both settings: with false, limits are off; with true, limits are on but the
    // connection is high speed. Neither case waits.
    for (const bool hiSpeed : {false, true}) {
        TheProgramSettings().SetSpeedLimits(hiSpeed);
        EditDetails([hiSpeed](ConnectionDetails& edited) { edited.HiSpeed = hiSpeed; });
        int pauses = 0;
        // With the clock fixed at 0, the 50000 bytes would be far ahead of a 10000 B/s limit if
        // the limit applied.
        transfer->UseClock([] { return std::int64_t{0}; }, 1000, [&](int) { ++pauses; });
        transfer->BeginTransferOperation(TransferOperation::Upload, 1, 50000, false, true);
        transfer->SetSpeedLimit(10000);
        Download(50000, {50000});
        EXPECT_EQ(pauses, 0) << hiSpeed;
        transfer->EndTransferOperation();
    }
}

TEST_F(TransferOperationTest, CompletionSoundPlaysTheChosenFileElseBeeps) {
    const std::string soundFile = fs::path(::testing::TempDir()) / "done.wav";
    // The sound file exists; the second case adds ".gone" to its name, giving a path that does not
    // exist.
    std::ofstream(soundFile) << "RIFF";
    struct Case {
        bool enabled;
        std::string file;
        UiScript::Kind heard;
    };
    // Enabled with an existing file plays that file; enabled with a missing file beeps; disabled
    // beeps even though the file exists.
    for (const Case& c : {Case{true, soundFile, UiScript::Kind::Sound}, Case{true, soundFile + ".gone", UiScript::Kind::Beep},
                          Case{false, soundFile, UiScript::Kind::Beep}}) {
        TheProgramSettings().SetSoundDLEn(c.enabled);
        TheProgramSettings().soundDL = c.file;
        transfer->PlayCompletionSound();
        EXPECT_EQ(ui.Last().kind, c.heard) << c.file;
        if (c.heard == UiScript::Kind::Sound) {
            EXPECT_EQ(ui.Last().text, soundFile);
        }
    }
}

TEST_F(TransferOperationTest, WindowTextsDetailsToggleAndStorageLink) {
    TformProgress& window = Window();
    EXPECT_EQ(window.windowTitle(), "Transfer Progress");
    EXPECT_EQ(Text(window.lblFileCaption), "Current File");
    EXPECT_EQ(Text(window.lblTotalCaption), "All Files");
    EXPECT_EQ(window.progFile->toolTip(), "Progress of the  current file");
    EXPECT_EQ(window.progTotal->toolTip(), "Progress of complete operation");
    EXPECT_EQ(window.lblAllFiles->toolTip(), "Transfer counter");
    EXPECT_EQ(window.btnDetails->toolTip(), "Show progress details");
    EXPECT_EQ(window.cbFullSpeed->toolTip(), "Transfer at maximum speed");
    EXPECT_EQ(window.btnMinimise->toolTip(), "Minimise Parvane");

    // The operation is begun first, so the Details button acts on a shown window.
    transfer->BeginTransferOperation(TransferOperation::Download, 1, 10, false, true);
    const int height = window.height();
    // Showing details adds 160 pixels to the height, and hiding them gives the pixels back.
    window.btnDetails->click();
    EXPECT_TRUE(window.DetailsShown());
    EXPECT_EQ(window.height(), height + 160);
    window.btnDetails->click();
    EXPECT_EQ(window.height(), height);

    // A 200-character name is too long for the label, which elides it and ends its text with the
    // ellipsis character U+2026.
    const std::string longName(200, 'n');
    transfer->SetAction("Getting", longName + ".txt");
    EXPECT_EQ(Text(window.lblAction), "Getting");
    EXPECT_TRUE(window.lblCurrentFile->text().endsWith(QChar(0x2026)));
    // FileName keeps only what follows the last separator, whether that is "/" or "\".
    transfer->AddReportLineBlink("/pub/folder\\inner\\gone.txt");
    EXPECT_EQ(window.FileName(), "gone.txt");

    // The link goes through the UI script as an OpenUrl request; the storage timer, 20 s by
    // default, hides the label when it fires.
    emit window.lblStorage->linkActivated("storage");
    EXPECT_EQ(ui.Last().kind, UiScript::Kind::OpenUrl);
    EXPECT_EQ(ui.Last().text, "http://127.0.0.1:9/storage/");
    EXPECT_EQ(window.storageTimer->interval(), 20000);
    // The timer is restarted with 1 ms so the test does not wait 20 s for the label to hide.
    window.storageTimer->start(1);
    EXPECT_TRUE(WaitFor([&] { return window.lblStorage->isHidden(); }));
    transfer->EndTransferOperation();
}

// ---- Against a real server ----

class TransferOperationServerTest : public TransferOperationTest {
protected:
    void Start() {
        // Unlike the scripted servers, a real pyftpdlib server moves real data, so the bars follow
        // true client progress.
        server = std::make_unique<TestServer>(ServerKind::Pyftpdlib);
        UseServer(*server);
        ConnectOrFail();
    }
    std::unique_ptr<TestServer> server;
};

TEST_F(TransferOperationServerTest, DownloadFillsTheBarsAndAResumeStartsAtItsOffset) {
    Start();
    const std::string content = RandomBytes(300000);
    // The file is written straight onto the server's disk below its served folder.
    std::ofstream(server->localFolder + "/big.bin", std::ios::binary) << content;
    const std::string target = fs::path(::testing::TempDir()) / "big.bin";
    // Removing any earlier copy makes the first download start from nothing.
    fs::remove(target);
    // What the file bar shows at each progress step.
    std::vector<std::int64_t> shown;
    // Connected after the operation, so it sees each step once the operation has shown it.
    QObject observer;
    // The observer is the connection's context, so the connection ends with this test and the
    // lambda never outlives what it captures.
    QObject::connect(session, &FtpSession::workProgressed, &observer,
                     [&](std::int64_t) { shown.push_back(Window().progFile->Value64()); });

    // Two files, 400000 bytes in all: 300000 / 1024 ≈ 293.0k and 400000 / 1024 ≈ 390.6k.
    transfer->BeginTransferOperation(TransferOperation::Download, 2, 400000, false, true);
    transfer->NextFile();
    transfer->SetCurrentFileTotal(300000);
    ASSERT_TRUE(session->FTP_GET("big.bin", target, false, true, false, true));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Window().progFile->Value64(), 300000);
    EXPECT_EQ(Window().progFile->Caption(), "293.0k of 293.0k");
    EXPECT_EQ(Window().progTotal->Value64(), 300000);
    EXPECT_EQ(Window().progTotal->Caption(), "293.0k of 390.6k");
    EXPECT_EQ(transfer->BytesDone(), 300000);

    // The same file again from a local copy that holds its first 100000 bytes.
    fs::resize_file(target, 100000);
    shown.clear();
    transfer->NextFile();
    transfer->SetResuming(true);
    transfer->SetResumeOffset(100000);
    transfer->SetCurrentFileTotal(300000);
    // Differs from the first call only in its third argument, after the local copy has been cut
    // back to the offset.
    ASSERT_TRUE(session->FTP_GET("big.bin", target, true, true, false, true));
    ASSERT_FALSE(shown.empty());
    // The window follows at its own pace, from past the offset to the end.
    EXPECT_GT(*std::min_element(shown.begin(), shown.end()), 100000);
    EXPECT_LE(*std::max_element(shown.begin(), shown.end()), 300000);
    EXPECT_EQ(Window().progFile->Value64(), 300000);
    EXPECT_EQ(FileContent(target), content);
    // BytesDone counts each file's full 300000, giving 600000, though the resume moved only
    // 200000.
    EXPECT_EQ(transfer->BytesDone(), 600000);
    // Two NextFile calls put the counter at "2 of 2".
    EXPECT_EQ(Text(Window().lblAllFiles), "2 of 2");
    transfer->EndTransferOperation();
    EXPECT_EQ(LastReportLine(), "Operation complete.");
}

TEST_F(TransferOperationServerTest, AbortWithoutDataIsSentByTheTimerAndASecondOneDisconnects) {
    Start();
    // The timer is found by its object name; its 5000 ms default is checked before it is
    // shortened.
    auto* abortTimer = session->findChild<QTimer*>("AbortTimer");
    ASSERT_NE(abortTimer, nullptr);
    EXPECT_EQ(abortTimer->interval(), 5000);
    abortTimer->setInterval(200);  // the wait itself is not what is tested

    transfer->BeginTransferOperation(TransferOperation::Download, 1, 1000, false, true);
    // The first click requests the abort and disables the button until the timer sends it, since
    // no data is flowing to carry it sooner.
    Window().btnAbort->click();
    EXPECT_TRUE(transfer->AbortRequested());
    EXPECT_FALSE(Window().btnAbort->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return Window().btnAbort->isEnabled(); }));
    EXPECT_TRUE(session->AbortSent());
    // The connection survives the first abort.
    EXPECT_TRUE(session->Client().Connected());

    // A second click once the button is enabled again disconnects the client.
    Window().btnAbort->click();
    EXPECT_TRUE(WaitFor([&] { return !session->Client().Connected(); }));
    EXPECT_TRUE(Window().btnAbort->isEnabled());
    transfer->EndTransferOperation();
    EXPECT_EQ(LastReportLine(), "Operation aborted.");
}

// An abort of an upload the server has stopped reading is sent by the first follow-up, and the next one
// drops a server that answers nothing; no other command goes out while the upload's reply is due.
TEST_F(TransferOperationTest, AbortEndsAStalledUploadWithoutACommandInsideIt) {
    // The script sends the greeting, reads PASV, opens a data listener, reads STOR, accepts the
    // data connection without ever reading from it, replies 150 and then only reads commands.
    ScriptedServer server([](ScriptedSession& s) {
        s.Reply("220 ready");
        s.ReadLine();
        const int port = s.ListenForData();
        s.Reply("227 Entering Passive Mode (" + ScriptedSession::PassiveNumbers("127.0.0.1", port) + ")");
        s.ReadLine();
        ScriptedConnection data = s.AcceptData();
        s.Reply("150 go");
        try {
            // The loop ends only when a read fails, which happens once the client has
            // disconnected.
            for (;;)
                s.ReadLine(60000);  // the data connection is never read, and nothing is answered
        } catch (const std::exception&) {
            // the client has left
        }
    });
    ConnectClientOnly(server.Port(), 20000, true);
    session->ShowConnectionState(true);
    // A 1 s abort timer lets the follow-ups happen well inside the 5 s bound checked below.
    session->findChild<QTimer*>("AbortTimer")->setInterval(1000);
    const std::string local = fs::path(testenv::MakeTempDir("stalled")) / "big.bin";
    // 32 MiB is sent over a data connection the server never reads, so the upload stalls.
    std::ofstream(local, std::ios::binary) << std::string(32 << 20, 'x');
    // The queued No answers the deletion prompt that follows the failed upload.
    ui.QueuePrompt(TPromptForm::ResultNo);  // keep the partial file

    transfer->BeginTransferOperation(TransferOperation::Upload, 1, 32 << 20, false, true);
    transfer->SetCurrentFileTotal(32 << 20);
    // The abort is requested 200 ms in, while the upload is blocked.
    QTimer::singleShot(200, transfer.get(), [this] { transfer->RequestAbort(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session->FTP_PUT(local, "big.bin", 0, true, true));
    // The whole upload must end within 5 s, far sooner than the script's 60 s reads.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    transfer->EndTransferOperation();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].caption, "Confirm File Deletion");
    session->Client().Disconnect();
    // Finish returns each line the script read: just the two commands, PASV and STOR.
    EXPECT_EQ(server.Finish(), (std::vector<std::string>{"PASV", "STOR big.bin"}));
}

}  // namespace
