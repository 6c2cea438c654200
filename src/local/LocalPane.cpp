#include "app/ConfigStores.h"
#include "app/DebugLog.h"
#include "config/Config.h"
#include "local/LocalFill.h"
#include "model/DataItem.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/KeyFilter.h"
#include "model/SizeText.h"
#include "ui/FileListView.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <sys/stat.h>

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

}  // namespace

void TFormFTP::SetUpLocalPane() {
    if (!iconCache)
        iconCache = std::make_unique<IconCache>();
    localListModel = new CDataItemListModel(CDataItemListModel::Side::Local, localEntries, *iconCache, lvLocal);
    localListModel->SizeInBytes = [] { return TheProgramSettings().SizeInBytes(); };
    localListModel->OnCaptionEdited = [this](int row, const std::string& caption) {
        return lvLocalEdited(row, caption);
    };
    lvLocal->setModel(localListModel);
    lvLocal->DetailsView()->setColumnWidth(0, 200);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(lvLocal->DetailsView()),
                                    static_cast<QAbstractItemView*>(lvLocal->ListView())}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        KeyFilter::Install(view, [this](QKeyEvent* event) { return lvLocalKeyDown(event); });
    }
    connect(lvLocal->DetailsView()->header(), &QHeaderView::sectionClicked, this, &TFormFTP::lvLocalColumnClick);
    connect(lvLocal, &FileListView::activated, this, [this](int) { lvLocalDblClick(); });

    lblLocalRefreshing = new QLabel(QStringLiteral("Refreshing view ...."), lblLocalFiles->parentWidget());
    lblLocalRefreshing->setObjectName("lblLocalRefreshing");
    lblLocalRefreshing->hide();
    if (auto* footer = lblLocalBytes->parentWidget()->findChild<QHBoxLayout*>())
        footer->addWidget(lblLocalRefreshing);

    const bool showHidden = SettingsStore().ReadBool(kMainForm, kShowHiddenKey, false);
    actionShowHidden = new QAction(QStringLiteral("Show hidden files"), this);
    actionShowHidden->setObjectName("actionShowHidden");
    actionShowHidden->setCheckable(true);
    actionShowHidden->setChecked(showHidden);
    actionShowHidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    actionShowHidden->setShortcutContext(Qt::WindowShortcut);
    addAction(actionShowHidden);
    connect(actionShowHidden, &QAction::triggered, this, &TFormFTP::OnToggleHiddenFiles);
    actionExplorer = new QAction(QStringLiteral("Open containing folder"), this);
    actionExplorer->setObjectName("actionExplorer");
    connect(actionExplorer, &QAction::triggered, this, &TFormFTP::OnExplorer);
    if (mnuView)
        mnuView->addAction(actionShowHidden);

    shellModel = new QFileSystemModel(tvShell);
    shellModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | (showHidden ? QDir::Hidden : QDir::Filters()));
    shellModel->setRootPath(QStringLiteral("/"));
    // Connected before the view's selection model, so the mark is up when that moves the selection.
    const auto beginChange = [this] { ++shellModelChanging; };
    const auto endChange = [this] {
        --shellModelChanging;
        SelectShellFolder();
    };
    connect(shellModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, beginChange);
    connect(shellModel, &QAbstractItemModel::rowsRemoved, this, endChange);
    connect(shellModel, &QAbstractItemModel::layoutAboutToBeChanged, this, beginChange);
    connect(shellModel, &QAbstractItemModel::layoutChanged, this, endChange);
    connect(shellModel, &QAbstractItemModel::modelAboutToBeReset, this, beginChange);
    connect(shellModel, &QAbstractItemModel::modelReset, this, endChange);
    // Rows loaded above the current folder push it out of sight; keep it shown.
    connect(shellModel, &QFileSystemModel::directoryLoaded, this, [this] {
        SelectShellFolder();
        tvShell->scrollTo(tvShell->selectionModel()->currentIndex());
    });
    connect(shellModel, &QFileSystemModel::fileRenamed, this,
            [this](const QString& folder, const QString& oldName, const QString& newName) {
                const QString renamed = QDir(folder).filePath(oldName);
                if (QString::fromStdString(currentLocalFolder) == renamed)
                    ChangeLocalFolder(QDir(folder).filePath(newName).toStdString());
            });
    tvShell->setModel(shellModel);
    for (int column = 1; column < shellModel->columnCount(); ++column)
        tvShell->hideColumn(column);
    tvShell->setHeaderHidden(true);
    // Folders are renamed in the tree (F2); nothing is dragged or dropped there.
    shellModel->setReadOnly(false);
    tvShell->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvShell->setDragDropMode(QAbstractItemView::NoDragDrop);
    KeyFilter::Install(tvShell, [this](QKeyEvent* event) { return tvShellKeyDown(event); });
    connect(tvShell->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // The model reloads folders in the background; a selection it moves is not the user's choice.
        if (shellModelChanging > 0)
            return;
        const std::string path = shellModel->filePath(index).toStdString();
        if (!path.empty() && path != currentLocalFolder) {
            currentLocalFolder = path;
            oFolderChange();
        }
    });

    localWatcher = new QFileSystemWatcher(this);
    connect(localWatcher, &QFileSystemWatcher::directoryChanged, this, &TFormFTP::OnShellNotify);
    connect(oRefreshTimer, &QTimer::timeout, this, &TFormFTP::onRefreshTimer);
    connect(oLeftSizeTimer, &QTimer::timeout, this, &TFormFTP::UpdateLocalTotals);

    connect(actionRefreshLocal, &QAction::triggered, this, &TFormFTP::OnRefreshLocal);
    connect(actionNavigateUpLocal, &QAction::triggered, this, &TFormFTP::OnNavigateUpLocal);
    connect(actionOpen, &QAction::triggered, this, &TFormFTP::OnOpenShellItem);
    connect(actionDeleteLocal, &QAction::triggered, this, &TFormFTP::OnDeleteLocal);
    connect(actionProperties, &QAction::triggered, this, &TFormFTP::OnFileProperties);
    connect(actionRenameLocal, &QAction::triggered, this, &TFormFTP::OnRenameLocal);
    connect(actionNewFolderLocal, &QAction::triggered, this, &TFormFTP::OnNewFolderLocal);
    connect(actionShellMenu, &QAction::triggered, this, &TFormFTP::OnShellMenu);

    ChangeLocalFolder(QDir::homePath().toStdString());
}

void TFormFTP::ChangeLocalFolder(const std::string& path) {
    const QString folder = QDir::cleanPath(QString::fromStdString(path));
    if (!QFileInfo(folder).isDir())
        return;
    currentLocalFolder = folder.toStdString();
    SelectShellFolder();
    oFolderChange();
}

void TFormFTP::SelectShellFolder() {
    const QModelIndex index = shellModel->index(QString::fromStdString(currentLocalFolder));
    if (!index.isValid() || index == tvShell->selectionModel()->currentIndex())
        return;
    const QSignalBlocker quiet(tvShell->selectionModel());
    tvShell->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tvShell->scrollTo(index);
    tvShell->expand(index);
    tvShell->viewport()->update();
}

void TFormFTP::oFolderChange() {
    if (currentLocalFolder == watchedFolder)
        return;
    if (!watchedFolder.empty())
        localWatcher->removePath(QString::fromStdString(watchedFolder));
    watchedFolder = currentLocalFolder;
    localWatcher->addPath(QString::fromStdString(watchedFolder));
    oLeftSizeTimer->start();
    RefreshLocal(currentLocalFolder);
    SortList(ListSide::Local, -1);
    if (actionSyncBrowse->isChecked())
        RemoteFollowsLocal();
}

void TFormFTP::RefreshLocal(const std::string& folder) {
    if (localRefreshing)
        return;
    localRefreshing = true;
    {
        const RefreshingMark mark(lblLocalRefreshing);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        localListModel->SetRowsIgnored(true);
        localListModel->SetRowCount(0);
        localEntries.Clear();
        try {
            const int count = _FillLocalList(folder);
            localListModel->SetRowsIgnored(false);
            localListModel->SetRowCount(count);
        } catch (const std::exception& error) {
            LOG_EXCEPTION(error);
            localListModel->SetRowsIgnored(false);
            localListModel->SetRowCount(localEntries.Count());
        }
    }
    localRefreshing = false;
}

int TFormFTP::_FillLocalList(const std::string& folder) {
    return FillLocalEntries(folder, actionShowHidden->isChecked(), localEntries, *iconCache);
}

std::unique_ptr<CDataItem> TFormFTP::AddFileToList(const std::string& folder, const std::string& name,
                                                   bool fetchIcon) {
    return MakeLocalEntry(folder, name, actionShowHidden->isChecked(), fetchIcon ? iconCache.get() : nullptr);
}

std::uint32_t TFormFTP::AttributesOf(const std::string& path) const {
    const std::unique_ptr<CDataItem> item = CDataItem::NewFromPath(path);
    return item ? item->ShellAttributes : 0;
}

void TFormFTP::OnShellNotify() {
    // The watch ends when its folder is replaced; watching again keeps notifications coming.
    if (!watchedFolder.empty() && !localWatcher->directories().contains(QString::fromStdString(watchedFolder)))
        localWatcher->addPath(QString::fromStdString(watchedFolder));
    if (transferActive && localEntries.Count() >= kDeferDuringTransferRows)
        localRefreshPending = true;
    else
        oRefreshTimer->start();
}

void TFormFTP::RunPendingLocalRefresh() {
    if (localRefreshPending)
        oRefreshTimer->start();
}

void TFormFTP::onRefreshTimer() {
    oRefreshTimer->stop();
    localRefreshPending = false;
    const std::string folder = watchedFolder.empty() ? currentLocalFolder : watchedFolder;
    if (folder.empty())
        return;
    std::set<std::string> selectedNames;
    for (const CDataItem* item : SelectedLocalEntries())
        selectedNames.insert(item->Name);
    RefreshLocal(folder);
    SortList(ListSide::Local, -1);
    if (!selectedNames.empty()) {
        QItemSelection reselect;
        for (int row = 0; row < localEntries.Count(); ++row) {
            if (selectedNames.count(localEntries.Item(row)->Name))
                reselect.select(localListModel->index(row, 0),
                                localListModel->index(row, localListModel->columnCount() - 1));
        }
        lvLocal->selectionModel()->select(reselect, QItemSelectionModel::ClearAndSelect);
    }
    oLeftSizeTimer->start();
}

std::vector<CDataItem*> TFormFTP::SelectedLocalEntries() const {
    std::vector<CDataItem*> selected;
    if (localRefreshing)
        return selected;
    for (int row : lvLocal->SelectedRows()) {
        if (CDataItem* item = localEntries.Item(row))
            selected.push_back(item);
    }
    return selected;
}

void TFormFTP::UpdateLocalTotals() {
    if (localRefreshing)
        return;
    const std::vector<CDataItem*> selected = SelectedLocalEntries();
    int count = 0;
    std::int64_t bytes = 0;
    if (!selected.empty()) {
        for (const CDataItem* item : selected) {
            if (item->IsFile()) {
                ++count;
                bytes += item->Size;
            }
        }
    } else {
        for (const auto& item : localEntries) {
            ++count;
            bytes += item->Size;
        }
    }
    lblLocalFiles->setText(QString::number(count));
    lblLocalBytes->setText(QString::fromStdString(FormatSizeShort(static_cast<double>(bytes))));
}

void TFormFTP::lvLocalColumnClick(int section) {
    if (!localRefreshing)
        SortList(ListSide::Local, CDataItemListModel::SortNumberOfColumn(section));
}

void TFormFTP::OnNavigateUpLocal() {
    QDir folder(QString::fromStdString(currentLocalFolder));
    if (folder.cdUp())
        ChangeLocalFolder(folder.absolutePath().toStdString());
}

void TFormFTP::OnRefreshLocal() {
    // Re-reads the folder tree as well as the list.
    if (QFileSystemModel* model = shellModel) {
        const QString root = model->rootPath();
        model->setRootPath(QString());
        model->setRootPath(root);
    }
    watchedFolder.clear();
    ChangeLocalFolder(currentLocalFolder);
}

void TFormFTP::OnToggleHiddenFiles() {
    const bool show = actionShowHidden->isChecked();
    SettingsStore().WriteBool(kMainForm, kShowHiddenKey, show);
    shellModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | (show ? QDir::Hidden : QDir::Filters()));
    oRefreshTimer->start();
}
