// The remote folder tree, its pop-up menu and the folder history box.
#include "remote/RemotePane.h"

#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "session/FtpSession.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItem>
#include <QTreeView>

// Must run before the other handlers below: they use tree_, history_, treeMenu_ and the three
// option actions without checking them for null.
void RemotePane::SetUpRemoteTree() {
    tree_ = std::make_unique<FtpTreeView>(treeView_);
    tree_->OnChange = [this](QStandardItem* node) { tvRemoteChange(node); };
    history_ = std::make_unique<FolderHistory>(folderBox_);
    // Picking an entry in the history box changes folder only when not busy. Pressing Return in
    // its edit line is checked against the connection instead.
    connect(folderBox_, qOverload<int>(&QComboBox::activated), this, [this] { OnSelectCurrentDir(); });
    connect(folderBox_->lineEdit(), &QLineEdit::returnPressed, this, &RemotePane::lbCurrentFolderKeyPress);

    treeMenu_ = new QMenu(treeView_);
    optionChangeDirectory_ = treeMenu_->addAction(QStringLiteral("View folder"), this,
                                                   &RemotePane::OnChangeDirectoryClick);
    // The lambda reads treePopupNode_ when the action fires. That happens inside treeMenu_->exec,
    // after OnTVRemotePopup has set the node for this pop-up.
    optionDeleteFolder_ = treeMenu_->addAction(QStringLiteral("Delete folder"), this,
                                               [this] { OnDeleteFolderClick(treePopupNode_); });
    optionNewFolderHere_ = treeMenu_->addAction(QStringLiteral("New folder here"), this,
                                                [this] { OnNewRemoteFolderHere(treePopupNode_); });
    treeMenu_->addSeparator();
    QAction* expandAll = treeMenu_->addAction(QStringLiteral("Expand all"), this, [this] { tree_->ExpandAll(); });
    expandAll->setStatusTip(QStringLiteral("Expand all nodes of the tree view"));
    QAction* collapseAll =
        treeMenu_->addAction(QStringLiteral("Collapse all"), this, [this] { tree_->CollapseAll(); });
    collapseAll->setStatusTip(QStringLiteral("Collapse all nodes of the tree view"));
    treeView_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Order matters here. OnTVRemotePopup picks the node and enables the options, exec blocks
    // until the menu closes and runs any chosen action, and the node is then cleared so no later
    // trigger acts on a stale node.
    connect(treeView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        OnTVRemotePopup(position);
        treeMenu_->exec(treeView_->viewport()->mapToGlobal(position));
        treePopupNode_ = nullptr;
    });
}

void RemotePane::AddFolderHistory(const std::string& folder) { history_->AddFolderHistory(folder); }

// Ignored while busy or for a null node. Otherwise the remote folder changes only when the node is
// not the folder already shown.
void RemotePane::tvRemoteChange(QStandardItem* node) {
    if (IsBusy() || !node)
        return;
    const std::string path = tree_->NodePath(node);
    // CurrentFolder never ends in "/" below the root; a node's path always does.
    const std::string& folder = session_.Details().CurrentFolder;
    // For example, a CurrentFolder of "/pub" becomes "/pub/", which equals the node path "/pub/",
    // so no change follows. The root "/" is used as it is.
    const std::string current = folder == "/" ? folder : folder + "/";
    if (!path.empty() && path != current)
        ChangeRemoteFolder(path);
}

void RemotePane::OnTVRemotePopup(const QPoint& position) {
    // A right-click on empty space gives a null node. The menu still opens, with generic texts and
    // every option disabled.
    treePopupNode_ = tree_->NodeAt(position.x(), position.y());
    const bool ready = session_.IsConnected() && !IsBusy();
    const bool writable = ready && !session_.Details().ReadOnly;
    if (treePopupNode_) {
        const QString name = treePopupNode_->text();
        optionChangeDirectory_->setText(QStringLiteral("Open '%1'").arg(name));
        optionDeleteFolder_->setText(QStringLiteral("Delete '%1'").arg(name));
        optionChangeDirectory_->setEnabled(ready);
        // The root node can never be deleted. Deleting and creating folders also need a connection
        // that is not read-only and not busy.
        optionDeleteFolder_->setEnabled(writable && treePopupNode_ != tree_->Root());
        optionNewFolderHere_->setEnabled(writable);
    } else {
        optionChangeDirectory_->setText(QStringLiteral("View folder"));
        optionDeleteFolder_->setText(QStringLiteral("Delete folder"));
        for (QAction* option : {optionChangeDirectory_, optionDeleteFolder_, optionNewFolderHere_})
            option->setEnabled(false);
    }
}

void RemotePane::OnChangeDirectoryClick() {
    if (!treePopupNode_)
        return;
    const std::string path = tree_->NodePath(treePopupNode_);
    if (!path.empty())
        ChangeRemoteFolder(path);
}

void RemotePane::OnSelectCurrentDir() {
    if (!IsBusy())
        ChangeRemoteFolder(history_->Text());
}

void RemotePane::lbCurrentFolderKeyPress() {
    if (session_.IsConnected())
        ChangeRemoteFolder(history_->Text());
}
