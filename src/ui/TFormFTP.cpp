#include "ui/TFormFTP.h"

#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "model/IconCache.h"
#include "ui/FileListView.h"

#include <QLabel>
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
    BuildLayout();
    CreateActions();
    BuildMenusAndToolBars();
    CreateTimers();
    SetViewStyle(lvLocal, actionViewListLocal, actionViewReportLocal, true);
    SetViewStyle(lvRemote, actionViewListRemote, actionViewReportRemote, true);
    nbRemote->setCurrentWidget(pageTree);
    SetUpRemoteBrowsing();
    SetUpLocalPane();
}

TFormFTP::~TFormFTP() = default;

void TFormFTP::CreateTimers() {
    mStartupTimer = MakeTimer(this, "mStartupTimer", 2000, true);
    oTimerAliveCheck = MakeTimer(this, "oTimerAliveCheck", 60000, false);
    oLeftSizeTimer = MakeTimer(this, "oLeftSizeTimer", 100, true);
    oRightSizeTimer = MakeTimer(this, "oRightSizeTimer", 100, true);
    oRefreshTimer = MakeTimer(this, "oRefreshTimer", 50, true);
    AbortTimer = MakeTimer(this, "AbortTimer", 5000, true);
    pleaseWaitBlink_ = MakeTimer(this, "pleaseWaitBlink", 500, false);
    connect(pleaseWaitBlink_, &QTimer::timeout, this,
            [this] { lblPleaseWait->setVisible(busy_ && !lblPleaseWait->isVisible()); });
    connect(lvLocal, &FileListView::selectionChanged, oLeftSizeTimer, qOverload<>(&QTimer::start));
    connect(lvRemote, &FileListView::selectionChanged, oRightSizeTimer, qOverload<>(&QTimer::start));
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
    SetInitialCommandStates();
    mStartupTimer->start();
}

void TFormFTP::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }

void TFormFTP::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    statusPanels_[0]->setFixedWidth(event->size().width() * 8 / 10);
}
