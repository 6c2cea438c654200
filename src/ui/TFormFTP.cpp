#include "ui/TFormFTP.h"

#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/RemoteColumnWidths.h"
#include "ui/FileListView.h"
#include "ui/PromptForm.h"
#include "ui/ScreenshotHook.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const char* const kPleaseWaitStyle = "color: #c00000;";
const char* const kPleaseWaitDimStyle = "color: transparent;";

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
    // Copies of remote documents go to a private folder that only this user can read.
    temporaryDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/parvane-XXXXXX");
    temporaryFolder = temporaryDir_->isValid() ? temporaryDir_->path().toStdString() : QDir::tempPath().toStdString();
    BuildLayout();
    CreateActions();
    BuildMenusAndToolBars();
    CreateTimers();
    RestoreSplitters();
    SetUpFtpSession();
    SetViewStyle(lvLocal, actionViewListLocal, actionViewReportLocal, true);
    SetViewStyle(lvRemote, actionViewListRemote, actionViewReportRemote, true);
    nbRemote->setCurrentWidget(pageTree);
    LogSystemInfo();
    SetUpRemoteBrowsing();
    SetUpLocalPane();
}

TFormFTP::~TFormFTP() {
    lvLocal->setAcceptDrops(false);
    SaveSplitters();
    DeleteTemporaryFiles();
    // The entries go before the views do; the views must not draw them meanwhile.
    remoteListModel->SetRowCount(0);
    localListModel->SetRowCount(0);
}

void TFormFTP::CreateTimers() {
    mStartupTimer = MakeTimer(this, "mStartupTimer", 2000, true);
    connect(mStartupTimer, &QTimer::timeout, this, &TFormFTP::OnStartupTimer);
    oTimerAliveCheck = MakeTimer(this, "oTimerAliveCheck", 60000, false);
    oLeftSizeTimer = MakeTimer(this, "oLeftSizeTimer", 100, true);
    oRightSizeTimer = MakeTimer(this, "oRightSizeTimer", 100, true);
    oRefreshTimer = MakeTimer(this, "oRefreshTimer", 50, true);
    AbortTimer = MakeTimer(this, "AbortTimer", 5000, true);
    pleaseWaitBlink_ = MakeTimer(this, "pleaseWaitBlink", 500, false);
    connect(pleaseWaitBlink_, &QTimer::timeout, this, [this] {
        const bool dim = lblPleaseWait->styleSheet() == kPleaseWaitStyle;
        lblPleaseWait->setStyleSheet(dim ? kPleaseWaitDimStyle : kPleaseWaitStyle);
    });
    connect(lvLocal, &FileListView::selectionChanged, oLeftSizeTimer, qOverload<>(&QTimer::start));
    connect(lvRemote, &FileListView::selectionChanged, oRightSizeTimer, qOverload<>(&QTimer::start));
    connect(oLeftSizeTimer, &QTimer::timeout, this, &TFormFTP::UpdateLocalCommands);
    connect(oRightSizeTimer, &QTimer::timeout, this, &TFormFTP::UpdateRemoteCommands);
    oRefreshTimer->start();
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
    statusPanels_[0]->setFixedWidth(width() * 8 / 10);
    busyCounter_ = 0;
    SetInitialCommandStates();
    ApplySettings();
    SetConnectionCommands(false);
    const bool localDetails = lvLocal->CurrentStyle() == FileListView::Style::Details;
    SetViewStyle(lvLocal, actionViewListLocal, actionViewReportLocal, localDetails);
    const bool remoteDetails = lvRemote->CurrentStyle() == FileListView::Style::Details;
    SetViewStyle(lvRemote, actionViewListRemote, actionViewReportRemote, remoteDetails);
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
    if (IsConnected()) {
        SaveColumnWidths(connectionDetails, *lvRemote->DetailsView(), true);
        OnDisconnect();
    }
    SaveLayout();
    event->accept();
}

void TFormFTP::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    statusPanels_[0]->setFixedWidth(event->size().width() * 8 / 10);
}

void TFormFTP::DeleteTemporaryFiles() {
    for (const std::string& path : temporaryFiles) QFile::remove(QString::fromStdString(path));
    temporaryFiles.clear();
}
