// What the local pane shows: its widgets, its commands and their states, and the folder box.
#include "local/LocalPane.h"

#include "facade/UiFacade.h"
#include "model/FileListView.h"
#include "model/KeyFilter.h"
#include "model/PaneLayout.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One row per pane command: its object name, caption, "category" property and icons.
struct CommandLook {
    LocalPane::Command command;
    const char* name;
    const char* caption;
    const char* category;
    std::optional<QStyle::StandardPixmap> builtInIcon;
    const char* themeIcon;  // a freedesktop name; the built-in icon stays when the theme lacks it
};

// Each Command value must appear exactly once and be smaller than the number of rows, because
// CreateActions stores each action at that index in a vector of this size.
const CommandLook kCommands[] = {
    {LocalPane::Command::Refresh, "actionRefreshLocal", "Refresh", "Local", QStyle::SP_BrowserReload, "view-refresh"},
    {LocalPane::Command::NavigateUp, "actionNavigateUpLocal", "Navigate Up", "Local", QStyle::SP_FileDialogToParent,
     "go-up"},
    {LocalPane::Command::Delete, "actionDeleteLocal", "Delete", "Local", QStyle::SP_TrashIcon, "edit-delete"},
    {LocalPane::Command::Rename, "actionRenameLocal", "Rename", "Local", QStyle::SP_FileLinkIcon, "edit-rename"},
    {LocalPane::Command::NewFolder, "actionNewFolderLocal", "New Folder", "Local", QStyle::SP_FileDialogNewFolder,
     "folder-new"},
    {LocalPane::Command::Open, "actionOpen", "Open", "Local", std::nullopt, "document-open"},
    {LocalPane::Command::Properties, "actionProperties", "Properties", "Local", std::nullopt, "document-properties"},
    {LocalPane::Command::ViewList, "actionViewListLocal", "List", "Local", std::nullopt, nullptr},
    {LocalPane::Command::ViewDetails, "actionViewReportLocal", "Details", "Local", std::nullopt, nullptr},
    {LocalPane::Command::ShellMenu, "actionShellMenu", "Shell menu", "File", std::nullopt, nullptr},
    {LocalPane::Command::ShowHidden, "actionShowHidden", "Show hidden files", "View", std::nullopt, "view-hidden"},
    {LocalPane::Command::Explorer, "actionExplorer", "Open containing folder", "Local", std::nullopt, nullptr},
};

// "~" is the home folder; a relative path is taken from the folder shown.
QString TypedFolder(const QString& typed, const std::string& shownFolder) {
    // For example, with shownFolder "/home/u", " docs/../pics " is trimmed to "docs/../pics",
    // joined to "/home/u/docs/../pics" and cleaned to "/home/u/pics".
    QString path = typed.trimmed();
    // Only "~" and "~/" are expanded; a form such as "~name" stays a relative path.
    if (path == "~" || path.startsWith("~/"))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path))
        path = QDir(QString::fromStdString(shownFolder)).filePath(path);
    return QDir::cleanPath(path);
}

}  // namespace

// Puts the folder tree in the top half of a vertical splitter. The bottom half holds the toolbar,
// the folder row, the file list and the item and size footer. The toolbar and list must exist
// before BuildToolBarAndMenus runs.
void LocalPane::BuildWidgets() {
    auto* paneColumn = TightColumn(this);
    // Folder tree above the list.
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName("SplitterLeft");
    // The window lays the pane out as it would the bare split.
    setSizePolicy(splitter_->sizePolicy());
    paneColumn->addWidget(splitter_);
    tree_ = new QTreeView(splitter_);
    tree_->setObjectName("tvShell");
    tree_->setHeaderHidden(true);

    auto* listSide = new QWidget(splitter_);
    auto* listColumn = TightColumn(listSide);
    toolBar_ = new QToolBar("Local", listSide);
    toolBar_->setObjectName("tbLocal");
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* folderRow = TightRow();
    auto* folderLabel = new QLabel("Current Folder", listSide);
    folderBox_ = new QLineEdit(listSide);
    folderBox_->setObjectName("editLocalFolder");
    folderBox_->setToolTip("The folder listed below; type another one and press Enter to go there");
    folderLabel->setBuddy(folderBox_);
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(folderBox_, 1);
    // The hourglass's words, for the length of a refill.
    refreshingLabel_ = new QLabel(QStringLiteral("Refreshing view ...."), listSide);
    refreshingLabel_->setObjectName("lblLocalRefreshing");
    refreshingLabel_->hide();
    folderRow->addWidget(refreshingLabel_);
    list_ = new FileListView(listSide);
    list_->setObjectName("lvLocal");
    list_->SetFillColumn(0);  // Name takes the width the window gains
    auto* footer = TightRow();
    filesLabel_ = FooterValue("Number of items in current folder, or the number of selected files", listSide);
    filesLabel_->setObjectName("lblLocalFiles");
    bytesLabel_ = FooterValue("Number of bytes in current folder, or in the selected files", listSide);
    bytesLabel_->setObjectName("lblLocalBytes");
    footer->addWidget(new QLabel("Items", listSide));
    footer->addWidget(filesLabel_);
    footer->addWidget(new QLabel("Size", listSide));
    footer->addWidget(bytesLabel_);
    footer->addStretch();
    listColumn->addWidget(toolBar_);
    listColumn->addLayout(folderRow);
    listColumn->addWidget(list_, 1);
    listColumn->addLayout(footer);
    // Extra height is split 2:3, so 500 extra pixels give the tree 200 and the list 300.
    splitter_->setStretchFactor(0, 2);
    splitter_->setStretchFactor(1, 3);
}

void LocalPane::CreateActions() {
    // The vector is sized first so that each action can be stored at its command's index with
    // at().
    actions_.resize(std::size(kCommands));
    for (const CommandLook& look : kCommands) {
        auto* action = new QAction(QString::fromUtf8(look.caption), this);
        action->setObjectName(look.name);
        action->setProperty("category", QString::fromUtf8(look.category));
        const QIcon builtIn = look.builtInIcon ? style()->standardIcon(*look.builtInIcon) : QIcon();
        // The theme icon is used when the theme has one, otherwise the built-in icon. A row with
        // neither gets an empty icon.
        action->setIcon(look.themeIcon ? QIcon::fromTheme(QString::fromLatin1(look.themeIcon), builtIn) : builtIn);
        actions_.at(static_cast<std::size_t>(look.command)) = action;
    }
    // Only ShowHidden is checkable, so each trigger flips its checked state.
    Action(Command::ShowHidden)->setCheckable(true);

    connect(Action(Command::Refresh), &QAction::triggered, this, &LocalPane::OnRefreshLocal);
    connect(Action(Command::NavigateUp), &QAction::triggered, this, &LocalPane::OnNavigateUpLocal);
    connect(Action(Command::Open), &QAction::triggered, this, &LocalPane::OnOpenShellItem);
    connect(Action(Command::Delete), &QAction::triggered, this, &LocalPane::OnDeleteLocal);
    connect(Action(Command::Properties), &QAction::triggered, this, &LocalPane::OnFileProperties);
    connect(Action(Command::Rename), &QAction::triggered, this, &LocalPane::OnRenameLocal);
    connect(Action(Command::NewFolder), &QAction::triggered, this, &LocalPane::OnNewFolderLocal);
    connect(Action(Command::ShellMenu), &QAction::triggered, this, &LocalPane::OnShellMenu);
    connect(Action(Command::ShowHidden), &QAction::triggered, this, &LocalPane::OnToggleHiddenFiles);
    connect(Action(Command::Explorer), &QAction::triggered, this, &LocalPane::OnExplorer);
    // Both view commands go through SetViewStyle, which also disables the command for the style
    // now shown.
    connect(Action(Command::ViewList), &QAction::triggered, this, [this] { SetViewStyle(false); });
    connect(Action(Command::ViewDetails), &QAction::triggered, this, [this] { SetViewStyle(true); });
}

// Needs BuildWidgets and CreateActions first, since it uses toolBar_, list_ and Action.
void LocalPane::BuildToolBarAndMenus() {
    toolBar_->addAction(Action(Command::NavigateUp));
    toolBar_->addAction(Action(Command::Refresh));
    toolBar_->addSeparator();
    toolBar_->addAction(Action(Command::Rename));
    toolBar_->addAction(Action(Command::Delete));
    toolBar_->addAction(Action(Command::NewFolder));

    // "Explorer" opens the current folder in the desktop's file manager.
    auto* explorer = new QAction("Explorer", this);
    explorer->setObjectName("mnuExplorer");
    // The menu entry has its own caption and object name and simply triggers the Explorer command.
    connect(explorer, &QAction::triggered, Action(Command::Explorer), &QAction::trigger);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->DetailsView()),
                                    static_cast<QAbstractItemView*>(list_->ListView())}) {
        // ActionsContextMenu makes the view's actions, in the order added, its right-click menu.
        // Both views get the same menu, so it stays the same whichever style is shown.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addActions({Action(Command::Open), Action(Command::ShellMenu), explorer, Action(Command::Rename),
                          Action(Command::Delete), Action(Command::NewFolder), Action(Command::Refresh),
                          Action(Command::NavigateUp), Action(Command::ViewList), Action(Command::ViewDetails),
                          Action(Command::Properties)});
    }
}

QAction* LocalPane::Action(Command command) const { return actions_.at(static_cast<std::size_t>(command)); }

void LocalPane::InsertListCommand(QAction* action, Command before) {
    // The action goes before the given command in the menus of both views.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->DetailsView()),
                                    static_cast<QAbstractItemView*>(list_->ListView())})
        view->insertAction(Action(before), action);
}

void LocalPane::AddToolBarCommand(QAction* action, std::optional<Command> after) {
    if (!after) {
        toolBar_->addSeparator();
        toolBar_->addAction(action);
        return;
    }
    const QList<QAction*> shown = toolBar_->actions();
    // If after sits at index 2 of 6 entries, the action goes before index 3. If after is last or
    // missing, next is out of range or 0, and nullptr appends the action at the end.
    const qsizetype next = shown.indexOf(Action(*after)) + 1;
    toolBar_->insertAction(next > 0 && next < shown.size() ? shown.at(next) : nullptr, action);
}

void LocalPane::UpdateCommands() {
    // Exactly one selected row enables Rename, Properties and Open; any selection enables Delete
    // and Shell menu.
    const QList<int> selected = list_->SelectedRows();
    const bool one = selected.size() == 1;
    for (const Command command : {Command::Delete, Command::ShellMenu})
        Action(command)->setEnabled(!selected.isEmpty());
    for (const Command command : {Command::Rename, Command::Properties, Command::Open})
        Action(command)->setEnabled(one);
    Action(Command::NewFolder)->setEnabled(CanCreateFolderHere());
    // Emitted only after every state above is set.
    emit commandsUpdated();
}

void LocalPane::SetViewStyle(bool details) {
    list_->SetStyle(details ? FileListView::Style::Details : FileListView::Style::List);
    // The command for the style already shown is disabled, leaving only the switch to the other
    // style.
    Action(Command::ViewList)->setEnabled(details);
    Action(Command::ViewDetails)->setEnabled(!details);
}

void LocalPane::WireFolderBox() {
    connect(folderBox_, &QLineEdit::returnPressed, this, [this] {
        const QString folder = TypedFolder(folderBox_->text(), currentFolder_);
        // A path that is not a folder stays in the box, selected, and the pane does not change.
        if (!QFileInfo(folder).isDir()) {
            ErrorBox("The folder '" + folder.toStdString() + "' does not exist.");
            folderBox_->selectAll();
            return;
        }
        ChangeLocalFolder(folder.toStdString());
        // After a successful change, focus moves back to the list.
        list_->ActiveView()->setFocus(Qt::OtherFocusReason);
    });
    KeyFilter::Install(folderBox_, [this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Escape)
            return false;
        // Escape restores the folder that is shown and consumes the key; every other key passes
        // on.
        folderBox_->setText(QString::fromStdString(currentFolder_));
        return true;
    });
}
