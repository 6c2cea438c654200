#include "ui/TFormFTP.h"

#include "local/LocalPane.h"
#include "local/SyncBrowsing.h"
#include "model/FileListView.h"
#include "model/IconCache.h"
#include "model/RemoteColumnWidths.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "transfer/TransferService.h"
#include "ui/DragDrop.h"
#include "ui/InputHold.h"
#include "ui/PromptForm.h"
#include "ui/ScreenshotHook.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace {

QTimer* MakeTimer(QObject* owner, const char* name, int intervalMs, bool singleShot) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    return timer;
}

}  // namespace

TFormFTP::TFormFTP(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FormFTP");
    setWindowTitle("Parvane");
    session_ = new FtpSession(this);
    iconCache_ = std::make_unique<IconCache>();
    BuildLayout();
    CreateActions();
    BuildMenusAndToolBars();
    CreateTimers();
    RestoreSplitters();
    nbRemote->setCurrentWidget(pageTree);
    syncBrowse_ = new SyncBrowsing(*session_, *local_, this);
    WireSession();
    WireTransfers();
    LogSystemInfo();
    WireCompression();
    SetUpTransferCommands();
    SetUpEditCommands();
    new DragDrop(*this);
    SetUpDesktopCommands();
    InstallConnectDialogs();
    InstallTransferFilter();
    session_->Busy().SetInputHold(new InputHold(this, &remote_->AbortButton()));
}

TFormFTP::~TFormFTP() {
    local_->List().SetAcceptDrops(false);
    SaveSplitters();
    // The panes and the session go before the widgets they drive, and the drag handling that
    // watches those widgets before them.
    delete findChild<DragDrop*>();
    delete transfers_;  // its editor watches end before the copies they watch go
    delete syncBrowse_;
    delete local_;
    delete remote_;
    delete session_;
}

bool TFormFTP::IsConnected() const { return session_->IsConnected(); }

void TFormFTP::CreateTimers() {
    mStartupTimer = MakeTimer(this, "mStartupTimer", 2000, true);
    connect(mStartupTimer, &QTimer::timeout, this, &TFormFTP::OnStartupTimer);
}

void TFormFTP::SetStatusText(int panel, const std::string& text) {
    statusPanels_[panel == 0 ? 0 : 1]->setText(QString::fromStdString(text));
}

std::string TFormFTP::StatusText(int panel) const {
    return statusPanels_[panel == 0 ? 0 : 1]->text().toStdString();
}

void TFormFTP::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    RestoreLayout();
    session_->Busy().Reset();
    SetInitialCommandStates();
    ApplySettings();
    inFirstShow_ = true;
    session_->ShowConnectionState(false);
    inFirstShow_ = false;
    local_->SetViewStyle(local_->List().CurrentStyle() == FileListView::Style::Details);
    remote_->SetViewStyle(remote_->List().CurrentStyle() == FileListView::Style::Details);
    mStartupTimer->start();
    ArmScreenshotHook(*this);
}

void TFormFTP::closeEvent(QCloseEvent* event) {
    if (IsConnected() &&
        !AskQuestion("Confirm Program Exit",
                     "You are currently still connected to a remote site.\n\n"
                     "Are you sure that you want to disconnect and exit the program?",
                     "Disconnect and &Exit", "Leave &Connected")) {
        event->ignore();
        return;
    }
    if (session_->Busy().IsBusy()) {
        // The running operation waits further down this very stack: closing now would leave it running
        // behind a closed window. End it, and close once it has unwound.
        if (IsConnected())
            SaveRemoteColumnWidths();
        session_->AbandonOperation();
        event->ignore();
        if (!closeWhenIdle_) {
            closeWhenIdle_ = new QTimer(this);
            closeWhenIdle_->setInterval(50);
            connect(closeWhenIdle_, &QTimer::timeout, this, [this] {
                if (session_->Busy().IsBusy())
                    return;
                closeWhenIdle_->stop();
                close();
            });
        }
        closeWhenIdle_->start();
        return;
    }
    EndWithoutQuestions();
    event->accept();
}

void TFormFTP::SaveRemoteColumnWidths() {
    ConnectionDetails record = session_->Details();
    SaveColumnWidths(record, *remote_->List().DetailsView(), true);
    session_->SetColumnWidths(record.ColumnWidths);
}

void TFormFTP::EndWithoutQuestions() {
    if (IsConnected()) {
        SaveRemoteColumnWidths();
        session_->OnDisconnect();
    }
    SaveLayout();
}

void TFormFTP::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A bound, not a fixed width: a fixed one would keep the window from getting narrower.
    statusPanels_[0]->setMaximumWidth(event->size().width() * 8 / 10);
    // Once shown, the parts have their style and fonts and may need more room than at the start.
    KeepWhatThePanesNeed();
}
