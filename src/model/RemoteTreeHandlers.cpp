/*
 * Wires the form's remote folder tree, its folder history combo box and the tree's context menu to
 * remote folder changes. SetUpRemoteTree has to run first, because it creates remoteTree and
 * folderHistory, which every later handler dereferences. Selecting a tree node, activating the
 * combo box, pressing Return in it and choosing the menu's folder item all end in
 * ChangeRemoteFolder, with a path taken from a tree node or from the history text. The popup
 * handler stores the node under the cursor in remoteTreePopupNode so the menu's actions can read
 * it; the node is cleared once the menu closes.
 */
#include "model/FolderHistory.h"
#include "model/FtpTreeView.h"
#include "ui/TFormFTP.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItem>
#include <QTreeView>

void TFormFTP::SetUpRemoteTree() {
    remoteTree = std::make_unique<FtpTreeView>(tvRemote);
    // Every node change on the tree is routed here, and tvRemoteChange ignores it while the form
    // is busy.
    remoteTree->OnChange = [this](QStandardItem* node) { tvRemoteChange(node); };
    folderHistory = std::make_unique<FolderHistory>(lbCurrentFolder);
    connect(lbCurrentFolder, qOverload<int>(&QComboBox::activated), this, [this] { OnSelectCurrentDir(); });
    connect(lbCurrentFolder->lineEdit(), &QLineEdit::returnPressed, this, &TFormFTP::lbCurrentFolderKeyPress);

    mnuTVRemote = new QMenu(tvRemote);
    optionChangeDirectory = mnuTVRemote->addAction(QStringLiteral("View folder"), this,
                                                   &TFormFTP::OnChangeDirectoryClick);
    optionDeleteFolder = mnuTVRemote->addAction(QStringLiteral("Delete folder"));
    optionNewFolderHere = mnuTVRemote->addAction(QStringLiteral("New folder here"));
    mnuTVRemote->addSeparator();
    mnuExpandAll = mnuTVRemote->addAction(QStringLiteral("Expand all"), this, &TFormFTP::mnuExpandAllClick);
    mnuExpandAll->setStatusTip(QStringLiteral("Expand all nodes of the tree view"));
    mnuCollapseAll = mnuTVRemote->addAction(QStringLiteral("Collapse all"), this, &TFormFTP::mnuCollapseAllClick);
    mnuCollapseAll->setStatusTip(QStringLiteral("Collapse all nodes of the tree view"));
    tvRemote->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvRemote, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        OnTVRemotePopup(position);
        // exec blocks until the menu closes, so the node stored by OnTVRemotePopup is still set
        // when a triggered action reads it; it is reset afterward.
        mnuTVRemote->exec(tvRemote->viewport()->mapToGlobal(position));
        remoteTreePopupNode = nullptr;
    });
}

void TFormFTP::AddFolderHistory(const std::string& folder) { folderHistory->AddFolderHistory(folder); }

void TFormFTP::tvRemoteChange(QStandardItem* node) {
    if (IsBusy() || !node)
        return;
    const std::string path = remoteTree->NodePath(node);
    // CurrentFolder never ends in "\" below the root; a node's path always does.
    const std::string current = connectionDetails.CurrentFolder == "\\" ? "\\" : connectionDetails.CurrentFolder + "\\";
    // Selecting the node of the folder already shown does nothing: CurrentFolder "\pub" becomes
    // "\pub\", which equals that node's path.
    if (!path.empty() && path != current)
        ChangeRemoteFolder(path);
}

void TFormFTP::OnTVRemotePopup(const QPoint& position) {
    remoteTreePopupNode = remoteTree->NodeAt(position.x(), position.y());
    // Opening needs a connected, idle session; deleting and making folders also need a connection
    // that is not read-only.
    const bool ready = IsConnected() && !IsBusy();
    const bool writable = ready && !connectionDetails.ReadOnly;
    if (remoteTreePopupNode) {
        const QString name = remoteTreePopupNode->text();
        optionChangeDirectory->setText(QStringLiteral("Open '%1'").arg(name));
        optionDeleteFolder->setText(QStringLiteral("Delete '%1'").arg(name));
        optionChangeDirectory->setEnabled(ready);
        // The root node can never be deleted from this menu.
        optionDeleteFolder->setEnabled(writable && remoteTreePopupNode != remoteTree->Root());
        optionNewFolderHere->setEnabled(writable);
    } else {
        // On empty space the generic captions come back and all three node actions are disabled;
        // Expand all and Collapse all stay enabled in both cases.
        optionChangeDirectory->setText(QStringLiteral("View folder"));
        optionDeleteFolder->setText(QStringLiteral("Delete folder"));
        for (QAction* option : {optionChangeDirectory, optionDeleteFolder, optionNewFolderHere})
            option->setEnabled(false);
    }
}

void TFormFTP::OnChangeDirectoryClick() {
    if (!remoteTreePopupNode)
        return;
    const std::string path = remoteTree->NodePath(remoteTreePopupNode);
    if (!path.empty())
        ChangeRemoteFolder(path);
}

void TFormFTP::mnuExpandAllClick() { remoteTree->ExpandAll(); }

void TFormFTP::mnuCollapseAllClick() { remoteTree->CollapseAll(); }

void TFormFTP::OnSelectCurrentDir() {
    // Activating a history entry is ignored while busy but does not check the connection; the
    // Return key handler below checks the connection instead.
    if (!IsBusy())
        ChangeRemoteFolder(folderHistory->Text());
}

void TFormFTP::lbCurrentFolderKeyPress() {
    if (IsConnected())
        ChangeRemoteFolder(folderHistory->Text());
}
