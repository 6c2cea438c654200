// Where the session and the panes meet the window: header, status bar, log
// pane, connection state and synchronised browsing.
#include "ui/TFormFTP.h"

#include "local/LocalPane.h"
#include "local/SyncBrowsing.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "session/FtpSession.h"
#include "ui/LogPaneFeed.h"
#include "ui/SiteCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The header label reacts to the pointer: a fresh hint on entering, a click to connect or show the welcome.
class HeaderEvents : public QObject {
public:
    // The label is the filter's parent, so the filter is deleted together with the label.
    HeaderEvents(QObject* parent, std::function<void()> entered, std::function<void()> clicked)
        : QObject(parent), entered_(std::move(entered)), clicked_(std::move(clicked)) {}

protected:
    // The hint is refreshed on each Enter, just before the tooltip shows, so it reflects the
    // current welcome text.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter)
            entered_();
        else if (event->type() == QEvent::MouseButtonRelease)
            clicked_();
        // The base result (false) lets the label still receive every event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> entered_;
    std::function<void()> clicked_;
};

}  // namespace

// Dereferences session_, remote_, local_, syncBrowse_ and the actions, so it must run after all of
// them exist.
void TFormFTP::WireSession() {
    FtpSession& session = *session_;
    connect(&session, &FtpSession::remoteHeaderChanged, lblRemoteHeader, &QLabel::setText);
    connect(&session, &FtpSession::statusTextChanged, this,
            [this](int panel, const QString& text) { SetStatusText(panel, text.toStdString()); });
    connect(&session, &FtpSession::connectStarted, this, [this] { actionQuickConnect->setEnabled(false); });
    connect(&session, &FtpSession::connectionStateChanged, this, &TFormFTP::OnConnectionStateChanged);
    connect(&session, &FtpSession::sessionClosed, this, [this] {
        lblRemoteHeader->setToolTip(QString());
        UpdateRemoteListColour();
    });
    // Log lines and log clearing reach memoLog only through this feed.
    auto* logFeed = new LogPaneFeed(memoLog);
    connect(&session, &FtpSession::logLineAdded, logFeed, &LogPaneFeed::Add);
    connect(&session, &FtpSession::logCleared, logFeed, &LogPaneFeed::Clear);
    // Each change of the session's busy mark re-evaluates which remote commands are enabled.
    connect(&session.Busy(), &BusyMark::changed, this, &TFormFTP::UpdateRemoteCommands);
    connect(actionDisconnect, &QAction::triggered, &session, &FtpSession::OnDisconnect);
    connect(btnClearLog, &QPushButton::clicked, &session, &FtpSession::ClearServerLog);
    connect(btnSaveLog, &QPushButton::clicked, &session, &FtpSession::SaveServerLog);
    lblRemoteHeader->installEventFilter(new HeaderEvents(
        lblRemoteHeader,
        [this] { lblRemoteHeader->setToolTip(QString::fromStdString(session_->WelcomeHint()).trimmed()); },
        [this] {
            // A click while connected shows the server's messages; otherwise it triggers the
            // connect action as the menu would.
            if (session_->Client().Connected())
                session_->ShowServerMessages();
            else
                actionConnect->trigger();
        }));

    // Entering a remote folder informs sync browsing, and the folder it asks for in return goes to
    // ChangeRemoteFolder.
    connect(remote_, &RemotePane::folderEntered, syncBrowse_, &SyncBrowsing::RemoteFolderEntered);
    connect(syncBrowse_, &SyncBrowsing::remoteFolderWanted, this,
            [this](const QString& folder) { remote_->ChangeRemoteFolder(folder.toStdString(), true, false); });
    connect(syncBrowse_, &SyncBrowsing::changed, this, &TFormFTP::ShowSyncBrowsing);
    connect(actionSyncBrowse, &QAction::triggered, syncBrowse_, &SyncBrowsing::SetOn);
    connect(remote_, &RemotePane::selectionSettled, this, &TFormFTP::UpdateRemoteCommands);

    // The window parents SiteCommands, which therefore lives as long as the window.
    auto* site = new SiteCommands(session, *remote_, this);
    connect(actionSitePassword, &QAction::triggered, site, &SiteCommands::OnSiteChangePassword);
    connect(actionViewSite, &QAction::triggered, site, &SiteCommands::OnSiteWindow);
    connect(local_, &LocalPane::commandsUpdated, this, &TFormFTP::UpdateLocalCommands);
}

// Compression is enabled when connected only if the site is not read-only, and is enabled again on
// disconnect.
void TFormFTP::OnConnectionStateChanged(bool connected) {
    const ConnectionDetails& details = session_->Details();
    UpdateRemoteListColour();
    // Not while the window is first shown: layout requests handled then fix a minimum width the
    // half-built window needed for a moment, and the window could not get narrower again.
    if (!inFirstShow_)
        QCoreApplication::processEvents();
    // Runs after the pending events, so the command states switch once queued updates are handled.
    SetConnectionCommands(connected);
    if (connected) {
        actionCompress->setEnabled(!details.ReadOnly);
    } else {
        actionCompress->setEnabled(true);
    }
}
