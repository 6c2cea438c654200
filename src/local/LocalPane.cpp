/*
 * Builds the left pane and keeps its file list in step with the current folder. Choosing a folder
 * in the tree, typing it in the folder box, or a session request all end in ChangeLocalFolder,
 * which selects the folder in the tree and, through oFolderChange, moves the watches and refills
 * the list. Changes on disk reach OnShellNotify, which starts a short single-shot refresh timer
 * or, during a long transfer, only marks a refresh pending. The timer's refresh keeps the
 * selection by name. A second timer gathers bursts of selection changes into one update of the
 * totals and the commands, and refreshing_ keeps selection readers away while the list is rebuilt.
 */
#include "local/LocalPane.h"

#include "app/DebugLog.h"
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "local/FolderContentWatch.h"
#include "local/LocalFill.h"
#include "model/DataItem.h"
#include "model/FileListView.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/KeyFilter.h"
#include "model/SizeText.h"
#include "model/TypeAheadSelect.h"
#include "session/FtpSession.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace {

const char* const kMainForm = "MainForm";
const char* const kShowHiddenKey = "ShowHiddenFiles";
// Below this many rows a notification refreshes the list even during a transfer.
constexpr int kDeferDuringTransferRows = 50;

// The hourglass and the "Refreshing view ...." label for the length of a refill,
// taken down again also when the fill throws.
class RefreshingMark {
public:
    // Showing the label and the wait cursor in the constructor and removing them in the destructor
    // ties them to a scope, so an exception leaving the fill cannot leave them up.
    explicit RefreshingMark(QLabel* label) : label_(label) {
        label_->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RefreshingMark() {
        QApplication::restoreOverrideCursor();
        label_->hide();
    }
    RefreshingMark(const RefreshingMark&) = delete;
    RefreshingMark& operator=(const RefreshingMark&) = delete;

private:
    QLabel* label_;
};

// F5 is the list's own key, before the Refresh command's shortcut: it refreshes the list keeping
// the selection, where the command reads the folder tree again too.
bool RefreshKey(QKeyEvent* event) {
    // Keypad modifiers are masked out, so F5 counts with or without them, but Shift, Ctrl or Alt
    // with F5 pass on.
    return event->key() == Qt::Key_F5 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

LocalPane::LocalPane(FtpSession& session, IconCache& icons, QWidget* parent)
    : QWidget(parent), session_(session), icons_(icons) {
    BuildWidgets();
    CreateActions();
    BuildToolBarAndMenus();
    // Each selection change restarts this 100 ms timer, so a drag over many rows updates the
    // totals and the commands once, 100 ms after the last change.
    selectionTimer_ = new QTimer(this);
    selectionTimer_->setObjectName("oLeftSizeTimer");
    selectionTimer_->setInterval(100);
    selectionTimer_->setSingleShot(true);
    connect(list_, &FileListView::selectionChanged, selectionTimer_, qOverload<>(&QTimer::start));
    connect(selectionTimer_, &QTimer::timeout, this, &LocalPane::UpdateLocalTotals);
    connect(selectionTimer_, &QTimer::timeout, this, &LocalPane::UpdateCommands);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName("oRefreshTimer");
    refreshTimer_->setInterval(50);
    refreshTimer_->setSingleShot(true);

    // Created after BuildWidgets, since the model takes list_ as its parent and shows entries_,
    // which RefreshLocal fills.
    model_ = new CDataItemListModel(CDataItemListModel::Side::Local, entries_, icons_, list_);
    model_->SizeInBytes = [] { return TheProgramSettings().SizeInBytes(); };
    model_->OnCaptionEdited = [this](int row, const std::string& caption) { return lvLocalEdited(row, caption); };
    list_->setModel(model_);
    list_->DetailsView()->setColumnWidth(0, 200);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->DetailsView()),
                                    static_cast<QAbstractItemView*>(list_->ListView())}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        KeyFilter::Install(view, [this](QKeyEvent* event) { return lvLocalKeyDown(event); }, &RefreshKey);
    }
    connect(list_->DetailsView()->header(), &QHeaderView::sectionClicked, this, &LocalPane::lvLocalColumnClick);
    connect(list_, &FileListView::activated, this, [this](int) { lvLocalDblClick(); });
    SetViewStyle(true);

    // Read before the tree's model is made, so its first filter already honours the setting.
    showHidden_ = SettingsStore().ReadBool(kMainForm, kShowHiddenKey, false);
    Action(Command::ShowHidden)->setChecked(showHidden_);

    shellModel_ = new QFileSystemModel(tree_);
    shellModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | (showHidden_ ? QDir::Hidden : QDir::Filters()));
    shellModel_->setRootPath(QStringLiteral("/"));
    // Connected before the view's selection model, so the mark is up when that moves the selection.
    const auto beginChange = [this] { ++shellModelChanging_; };
    // Each end reselects the current folder, since the model may have moved or dropped the tree's
    // current row.
    const auto endChange = [this] {
        --shellModelChanging_;
        SelectShellFolder();
    };
    // The changes come in begin and end pairs and can overlap, so a counter rather than a flag
    // says whether one is under way.
    connect(shellModel_, &QAbstractItemModel::rowsAboutToBeRemoved, this, beginChange);
    connect(shellModel_, &QAbstractItemModel::rowsRemoved, this, endChange);
    connect(shellModel_, &QAbstractItemModel::layoutAboutToBeChanged, this, beginChange);
    connect(shellModel_, &QAbstractItemModel::layoutChanged, this, endChange);
    connect(shellModel_, &QAbstractItemModel::modelAboutToBeReset, this, beginChange);
    connect(shellModel_, &QAbstractItemModel::modelReset, this, endChange);
    // Rows loaded above the current folder push it out of sight; keep it shown.
    connect(shellModel_, &QFileSystemModel::directoryLoaded, this, [this] {
        SelectShellFolder();
        tree_->scrollTo(tree_->selectionModel()->currentIndex());
    });
    connect(shellModel_, &QFileSystemModel::fileRenamed, this,
            [this](const QString& folder, const QString& oldName, const QString& newName) {
                const QString renamed = QDir(folder).filePath(oldName);
                // Follows a rename of the folder shown in the tree, so the pane moves to the new
                // name instead of keeping a path that no longer exists.
                if (QString::fromStdString(currentFolder_) == renamed)
                    ChangeLocalFolder(QDir(folder).filePath(newName).toStdString());
            });
    tree_->setModel(shellModel_);
    // Only the name column of the model is shown.
    for (int column = 1; column < shellModel_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setHeaderHidden(true);
    // Folders are renamed in the tree (F2); nothing is dragged from it, and the window takes drops on it.
    shellModel_->setReadOnly(false);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
    KeyFilter::Install(tree_, [this](QKeyEvent* event) { return tvShellKeyDown(event); });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // The model reloads folders in the background; a selection it moves is not the user's choice.
        if (shellModelChanging_ > 0)
            return;
        const std::string path = shellModel_->filePath(index).toStdString();
        // Set directly rather than through ChangeLocalFolder: the tree already shows the folder,
        // so only the list side needs to follow.
        if (!path.empty() && path != currentFolder_) {
            currentFolder_ = path;
            oFolderChange();
        }
    });

    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &LocalPane::OnShellNotify);
    contentWatch_ = new FolderContentWatch(this);
    connect(contentWatch_, &FolderContentWatch::contentWritten, this, &LocalPane::OnShellNotify);
    connect(refreshTimer_, &QTimer::timeout, this, &LocalPane::onRefreshTimer);

    WireFolderBox();
    connect(&session_, &FtpSession::localFolderWanted, this,
            [this](const QString& folder) { ChangeLocalFolder(folder.toStdString()); });
    // Starts at the home folder; the refresh queued after it then lists it again through the
    // timer.
    ChangeLocalFolder(QDir::homePath().toStdString());
    refreshTimer_->start();
}

LocalPane::~LocalPane() {
    // The views and their models go while the entries they show, and the state their signals
    // reach, are still here.
    delete splitter_;
}

void LocalPane::SetSort(int column, bool descending) {
    sortColumn_ = column;
    sortDescending_ = descending;
}

void LocalPane::SortList(int column) {
    SortShownList(*list_, *model_, entries_, sortColumn_, sortDescending_, column);
}

bool LocalPane::CanCreateFolderHere() const {
    struct stat status {};
    // Needs the path to be a folder that the process may both write in and enter: a folder without
    // write access gives false.
    return ::stat(currentFolder_.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(currentFolder_.c_str(), W_OK | X_OK) == 0;
}

void LocalPane::ChangeLocalFolder(const std::string& path) {
    const QString folder = QDir::cleanPath(QString::fromStdString(path));
    // A path that is not an existing folder is ignored, so the pane stays where it is.
    if (!QFileInfo(folder).isDir())
        return;
    currentFolder_ = folder.toStdString();
    SelectShellFolder();
    oFolderChange();
}

void LocalPane::SelectShellFolder() {
    const QModelIndex index = shellModel_->index(QString::fromStdString(currentFolder_));
    // Does nothing when the tree does not hold the folder yet or already has it as current.
    if (!index.isValid() || index == tree_->selectionModel()->currentIndex())
        return;
    // Blocking the selection model's signals keeps the currentChanged handler from running
    // oFolderChange a second time.
    const QSignalBlocker quiet(tree_->selectionModel());
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tree_->scrollTo(index);
    tree_->expand(index);
    tree_->viewport()->update();
}

void LocalPane::oFolderChange() {
    folderBox_->setText(QString::fromStdString(currentFolder_));
    // The same folder again only updates the box; OnRefreshLocal clears watchedFolder_ so that it
    // gets past this check.
    if (currentFolder_ == watchedFolder_)
        return;
    if (!watchedFolder_.empty())
        watcher_->removePath(QString::fromStdString(watchedFolder_));
    watchedFolder_ = currentFolder_;
    watcher_->addPath(QString::fromStdString(watchedFolder_));
    // Both watches move with the folder: the watcher for entries coming and going, contentWatch_
    // for writes into the files shown.
    contentWatch_->Watch(watchedFolder_);
    selectionTimer_->start();
    RefreshLocal(currentFolder_);
    SortList(-1);
    emit folderEntered();
}

void LocalPane::RefreshLocal(const std::string& folder) {
    // processEvents below can deliver a notification or timer that calls back in here, and this
    // guard stops a nested refill.
    if (refreshing_)
        return;
    refreshing_ = true;
    {
        const RefreshingMark mark(refreshingLabel_);
        // User input is left out, so no click or key acts on the list while it is being emptied.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The model is told to ignore its rows before entries_ is cleared, so the views read no
        // items that are being freed.
        model_->SetRowsIgnored(true);
        model_->SetRowCount(0);
        entries_.Clear();
        try {
            const int count = _FillLocalList(folder);
            model_->SetRowsIgnored(false);
            model_->SetRowCount(count);
        } catch (const std::exception& error) {
            LOG_EXCEPTION(error);
            model_->SetRowsIgnored(false);
            // After a throw the list shows the entries filled so far, not none.
            model_->SetRowCount(entries_.Count());
        }
    }
    refreshing_ = false;
}

int LocalPane::_FillLocalList(const std::string& folder) {
    return FillLocalEntries(folder, showHidden_, entries_, icons_);
}

std::unique_ptr<CDataItem> LocalPane::AddFileToList(const std::string& folder, const std::string& name,
                                                   bool fetchIcon) {
    return MakeLocalEntry(folder, name, showHidden_, fetchIcon ? &icons_ : nullptr);
}

std::uint32_t LocalPane::AttributesOf(const std::string& path) const {
    const std::unique_ptr<CDataItem> item = CDataItem::NewFromPath(path);
    // A path for which NewFromPath gives no item yields 0.
    return item ? item->ShellAttributes : 0;
}

void LocalPane::OnShellNotify() {
    // The watch ends when its folder is replaced; watching again keeps notifications coming.
    if (!watchedFolder_.empty() && !watcher_->directories().contains(QString::fromStdString(watchedFolder_)))
        watcher_->addPath(QString::fromStdString(watchedFolder_));
    // Small lists refresh at once even during a transfer; from 50 rows on, for example, the
    // refresh waits for RunPendingLocalRefresh.
    if (session_.Busy().TransferRunning() && entries_.Count() >= kDeferDuringTransferRows)
        refreshPending_ = true;
    else
        refreshTimer_->start();
}

void LocalPane::RunPendingLocalRefresh() {
    if (refreshPending_)
        refreshTimer_->start();
}

void LocalPane::onRefreshTimer() {
    // Stopping it means that a start queued earlier cannot refresh a second time when this is
    // called directly.
    refreshTimer_->stop();
    refreshPending_ = false;
    // The watched folder is what the notifications were about; the current folder is used only
    // before any watch exists.
    const std::string folder = watchedFolder_.empty() ? currentFolder_ : watchedFolder_;
    if (folder.empty())
        return;
    // Selection is kept by name, since a refill builds new items and row numbers can shift.
    std::set<std::string> selectedNames;
    for (const CDataItem* item : SelectedLocalEntries())
        selectedNames.insert(item->Name);
    RefreshLocal(folder);
    SortList(-1);
    if (!selectedNames.empty()) {
        QItemSelection reselect;
        for (int row = 0; row < entries_.Count(); ++row) {
            if (selectedNames.count(entries_.Item(row)->Name))
                reselect.select(model_->index(row, 0),
                                model_->index(row, model_->columnCount() - 1));
        }
        list_->selectionModel()->select(reselect, QItemSelectionModel::ClearAndSelect);
    }
    selectionTimer_->start();
}

std::vector<CDataItem*> LocalPane::SelectedLocalEntries() const {
    std::vector<CDataItem*> selected;
    // While the list is rebuilt no rows are reported, so callers see an empty selection instead of
    // items being replaced.
    if (refreshing_)
        return selected;
    for (int row : list_->SelectedRows()) {
        if (CDataItem* item = entries_.Item(row))
            selected.push_back(item);
    }
    return selected;
}

void LocalPane::UpdateLocalTotals() {
    if (refreshing_)
        return;
    const std::vector<CDataItem*> selected = SelectedLocalEntries();
    int count = 0;
    std::int64_t bytes = 0;
    // With a selection only its files are counted and summed; without one, every entry, folders
    // included, is counted and summed.
    if (!selected.empty()) {
        for (const CDataItem* item : selected) {
            if (item->IsFile()) {
                ++count;
                bytes += item->Size;
            }
        }
    } else {
        for (const auto& item : entries_) {
            ++count;
            bytes += item->Size;
        }
    }
    filesLabel_->setText(QString::number(count));
    bytesLabel_->setText(QString::fromStdString(FormatSizeShort(static_cast<double>(bytes))));
}

void LocalPane::lvLocalColumnClick(int section) {
    // The header section is mapped to the sort number SortList takes; clicks during a refill are
    // ignored.
    if (!refreshing_)
        SortList(CDataItemListModel::SortNumberOfColumn(section));
}

void LocalPane::OnNavigateUpLocal() {
    // From "/home/a/b" the pane goes to "/home/a" and then selects "b".
    QDir folder(QString::fromStdString(currentFolder_));
    const std::string left = folder.dirName().toStdString();
    // cdUp fails at the root, and then nothing changes.
    if (!folder.cdUp())
        return;
    ChangeLocalFolder(folder.absolutePath().toStdString());
    // The folder just left is where the user most likely goes on from.
    SelectEntryNamed(*list_, entries_, left);
}

void LocalPane::OnRefreshLocal() {
    // Re-reads the folder tree as well as the list.
    if (QFileSystemModel* model = shellModel_) {
        const QString root = model->rootPath();
        model->setRootPath(QString());
        model->setRootPath(root);
    }
    watchedFolder_.clear();
    ChangeLocalFolder(currentFolder_);
}

void LocalPane::OnToggleHiddenFiles() {
    // The tree is filtered again at once, but the list is refilled through the timer so its
    // selection is kept.
    showHidden_ = !showHidden_;
    Action(Command::ShowHidden)->setChecked(showHidden_);
    SettingsStore().WriteBool(kMainForm, kShowHiddenKey, showHidden_);
    shellModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | (showHidden_ ? QDir::Hidden : QDir::Filters()));
    refreshTimer_->start();
}
