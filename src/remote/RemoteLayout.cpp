// The pane's widgets and commands, and how it shows the busy mark.
#include "remote/RemotePane.h"

#include "model/FileListView.h"
#include "model/PaneLayout.h"
#include "session/FtpSession.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSizePolicy>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace {

// The blink timer switches between these two sheets by comparing the current one with
// kPleaseWaitStyle. Transparent text keeps the label's size, so the row does not jump while it
// blinks.
const char* const kPleaseWaitStyle = "color: #c00000;";
const char* const kPleaseWaitDimStyle = "color: transparent;";

// The list's share of the split and the upper page's.
constexpr int kUpperStretch = 1;
// With 1 and 3, extra height goes a quarter to the upper pane and three quarters to the list.
constexpr int kListStretch = 3;

}  // namespace

void RemotePane::BuildLayout() {
    auto* column = TightColumn(this);
    auto* topBar = TightRow();
    folderLabel_ = new QLabel("Current Folder", this);
    folderBox_ = new QComboBox(this);
    folderBox_->setObjectName("lbCurrentFolder");
    folderBox_->setEditable(true);
    // The box is editable so a path can be typed, and NoInsert stops the box from adding typed
    // text to its own list.
    folderBox_->setInsertPolicy(QComboBox::NoInsert);
    folderBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    folderLabel_->setBuddy(folderBox_);
    pleaseWait_ = new QLabel("Please Wait....", this);
    pleaseWait_->setObjectName("lblPleaseWait");
    QFont waitFont = pleaseWait_->font();
    waitFont.setBold(true);
    pleaseWait_->setFont(waitFont);
    pleaseWait_->setStyleSheet(kPleaseWaitStyle);
    pleaseWait_->hide();
    topBar->addWidget(folderLabel_);
    topBar->addWidget(folderBox_, 1);
    // The notice and the folder box get equal stretch in the same row; ShowBusyState shows only
    // one of them, which then takes the row's free space.
    topBar->addWidget(pleaseWait_, 1);
    pleaseWaitBlink_ = new QTimer(this);
    pleaseWaitBlink_->setObjectName("pleaseWaitBlink");
    // At 500 ms the notice changes every half second, making one full blink per second.
    pleaseWaitBlink_->setInterval(500);
    connect(pleaseWaitBlink_, &QTimer::timeout, this, [this] {
        const bool dim = pleaseWait_->styleSheet() == kPleaseWaitStyle;
        pleaseWait_->setStyleSheet(dim ? kPleaseWaitDimStyle : kPleaseWaitStyle);
    });

    // By itself the pane shows its folder tree above the list; the window puts a page of its own there.
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName("SplitterRight");
    // The tree sits at splitter index 0 until SetUpperPane inserts a page before it.
    treeView_ = new QTreeView(splitter_);
    treeView_->setObjectName("tvRemote");
    treeView_->setHeaderHidden(true);

    auto* listPane = new QWidget(splitter_);
    auto* listColumn = TightColumn(listPane);
    list_ = new FileListView(listPane);
    list_->setObjectName("lvRemote");
    auto* footer = TightRow();
    files_ = FooterValue("Number of items in current directory, or the number of selected items", listPane);
    files_->setObjectName("lblFiles");
    bytes_ = FooterValue("Number of bytes in current directory", listPane);
    bytes_->setObjectName("lblBytes");
    totalSize_ = FooterValue("The size of items shown including contained folders", listPane);
    totalSize_->setObjectName("lblTotalSize");
    // Total Size starts blank and shows a value only after a size run.
    totalSize_->setText("");
    totalSizeButton_ = new QPushButton("Remote Size", listPane);
    totalSizeButton_->setObjectName("btnTotalSize");
    abortButton_ = new QPushButton("&Abort", listPane);
    abortButton_->setObjectName("btnAbort");
    abortButton_->setToolTip("Stop calculating the size of the files on remote system");
    // The abort button starts hidden; ShowBusyState shows it only for busy states that can be
    // aborted.
    abortButton_->hide();
    footer->addWidget(new QLabel("Items", listPane));
    footer->addWidget(files_);
    footer->addWidget(new QLabel("Size", listPane));
    footer->addWidget(bytes_);
    footer->addWidget(new QLabel("Total Size", listPane));
    footer->addWidget(totalSize_);
    footer->addWidget(totalSizeButton_);
    footer->addStretch();
    footer->addWidget(abortButton_);
    listColumn->addWidget(list_, 1);
    listColumn->addLayout(footer);
    // Here index 0 is the tree and index 1 the list pane.
    splitter_->setStretchFactor(0, kUpperStretch);
    splitter_->setStretchFactor(1, kListStretch);

    column->addLayout(topBar);
    column->addWidget(splitter_, 1);
}

void RemotePane::SetUpperPane(QWidget* page) {
    splitter_->insertWidget(0, page);
    // setStretchFactor stores the factor in the widget at that index, so the inserted page gets 1
    // while the widgets already there keep their own factors.
    splitter_->setStretchFactor(0, kUpperStretch);
}

// make creates each action, tags it with a "category" property and files it in actions_ under its
// Command; calling make again for the same command would replace that entry.
void RemotePane::CreateActions() {
    const auto make = [this](Command command, const char* name, const char* caption, const char* category,
                             std::optional<QStyle::StandardPixmap> icon = std::nullopt) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(name);
        action->setProperty("category", QString::fromUtf8(category));
        // An action made without an icon argument gets no icon.
        if (icon)
            action->setIcon(style()->standardIcon(*icon));
        actions_[command] = action;
        return action;
    };
    connect(make(Command::Refresh, "actionRefreshRemote", "Refresh", "Remote", QStyle::SP_BrowserReload),
            &QAction::triggered, this, &RemotePane::OnRefreshRemote);
    connect(make(Command::NavigateUp, "actionNavigateUpRemote", "Navigate Up", "Remote",
                 QStyle::SP_FileDialogToParent),
            &QAction::triggered, this, &RemotePane::OnNavigateUpRemote);
    connect(make(Command::Rename, "actionRenameRemote", "Rename", "Remote"), &QAction::triggered, this,
            &RemotePane::OnRenameRemote);
    connect(make(Command::Delete, "actionDeleteRemote", "Delete", "Remote", QStyle::SP_TrashIcon),
            &QAction::triggered, this, &RemotePane::OnRemoteDeleteFiles);
    connect(make(Command::NewFolder, "actionNewFolderRemote", "New Folder", "Remote",
                 QStyle::SP_FileDialogNewFolder),
            &QAction::triggered, this, &RemotePane::OnNewFolderRemote);
    // Opening and editing download first: the window decides what they do.
    make(Command::Open, "actionOpenRemote", "Open", "Remote");
    // Edit is filed under the "File" category, while the other list commands here use "Remote",
    // "Site" or "Tools".
    make(Command::Edit, "actionEditRemote", "Edit", "File");
    connect(make(Command::ViewList, "actionViewListRemote", "List", "Remote"), &QAction::triggered, this,
            [this] { SetViewStyle(false); });
    connect(make(Command::ViewDetails, "actionViewReportRemote", "Details", "Remote"), &QAction::triggered,
            this, [this] { SetViewStyle(true); });
    connect(make(Command::StartupFolder, "actionRemoteStartup", "Set startup folder", "Remote"),
            &QAction::triggered, this, &RemotePane::OnRemoteStartup);
    QAction* chmod = make(Command::ChangeAttributes, "actionSiteChmod", "Change Attributes", "Site");
    chmod->setToolTip("Change the attributes of files on the server");
    connect(chmod, &QAction::triggered, this, &RemotePane::OnSiteChangeAttributes);
    QAction* size = make(Command::Size, "actionRemoteSize", "Remote Size", "Tools");
    size->setToolTip("Calculate the size of the selected items");
    connect(size, &QAction::triggered, this, &RemotePane::OnRemoteSize);
    // The footer button triggers the Size action, so the button and the menu item run the same
    // slot; the button's enabled state is set separately.
    connect(totalSizeButton_, &QPushButton::clicked, size, &QAction::trigger);
    connect(abortButton_, &QPushButton::clicked, this, &RemotePane::btnAbortClick);
}

void RemotePane::BuildListMenu() {
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->DetailsView()),
                                    static_cast<QAbstractItemView*>(list_->ListView())}) {
        // With ActionsContextMenu each view shows its own actions as the right-click menu, and
        // both views get the same commands in the same order.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (Command command :
             {Command::Open, Command::Edit, Command::Rename, Command::Delete, Command::NewFolder,
              Command::Refresh, Command::NavigateUp, Command::ChangeAttributes, Command::Size,
              Command::StartupFolder, Command::ViewList, Command::ViewDetails})
            view->addAction(Action(command));
    }
}

// at() throws std::out_of_range for a command that make never registered, for example when this is
// called before CreateActions.
QAction* RemotePane::Action(Command command) const { return actions_.at(command); }

void RemotePane::InsertListCommand(QAction* action, Command before) {
    // Qt places the action just before the given command in each view's menu, or at the end when
    // that command is not in the view.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->DetailsView()),
                                    static_cast<QAbstractItemView*>(list_->ListView())})
        view->insertAction(Action(before), action);
}

void RemotePane::SetViewStyle(bool details) {
    list_->SetStyle(details ? FileListView::Style::Details : FileListView::Style::List);
    Action(Command::ViewList)->setEnabled(details);
    Action(Command::ViewDetails)->setEnabled(!details);
}

// Busy hides the folder label and box and puts the blinking notice in their place; the abort
// button shows only when the state is both busy and abortable.
void RemotePane::ShowBusyState(bool busy, bool abortable) {
    pleaseWait_->setVisible(busy);
    folderLabel_->setVisible(!busy);
    folderBox_->setVisible(!busy);
    if (busy)
        pleaseWaitBlink_->start();
    else
        pleaseWaitBlink_->stop();
    abortButton_->setVisible(busy && abortable);
}
