/*
 * Keeps a tree of remote folders in a QStandardItemModel under a single root node whose text is
 * "/", and finds nodes by splitting a "/"-separated path and walking child names down from the
 * root. A listing refreshes a folder's children in three steps: MarkChildrenStale flags them,
 * AddChildFolder clears the flag on each folder still listed and creates new ones, and
 * RemoveStaleChildren drops the rest. A change of the current node calls OnChange unless it
 * happens inside WithChange with raiseChange off. BeginUpdate and EndUpdate nest through
 * updateDepth_, and the outermost EndUpdate re-sorts children with FolderNode's ordering.
 */
#include "model/FtpTreeView.h"

#include "model/NameCompare.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

// Set by MarkChildrenStale and cleared by AddChildFolder; a node that never had it set reads as
// not stale.
constexpr int kStaleRole = Qt::UserRole + 1;

// Children are ordered by name without regard to case; names equal that way
// are then ordered case-sensitively, so "Docs" and "docs" keep a fixed order.
class FolderNode : public QStandardItem {
public:
    // Nodes are read-only in the view; renames go through RenameChildNode.
    FolderNode(const std::string& name, const QIcon& icon) : QStandardItem(icon, QString::fromStdString(name)) {
        setEditable(false);
    }
    bool operator<(const QStandardItem& other) const override {
        const std::string mine = text().toStdString();
        const std::string theirs = other.text().toStdString();
        const int noCase = CompareNamesNoCase(mine, theirs);
        // E.g. "Docs" and "docs" tie without case, then byte order puts "Docs" first because "D"
        // sorts before "d".
        return noCase != 0 ? noCase < 0 : mine < theirs;
    }
};

// "/pub/docs/" -> "", "pub", "docs": the leading empty piece stands for the root.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // After a trailing "/", start reaches path.size() and the npos branch adds nothing;
    // "/pub/docs" without the trailing slash also gives "", "pub", "docs".
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            if (start < path.size())
                pieces.push_back(path.substr(start));
            break;
        }
        pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The parent part of split pieces, each piece followed by "/".
std::string JoinParent(const std::vector<std::string>& pieces) {
    std::string parent;
    // E.g. "", "pub", "docs" gives "/pub/": the empty root piece becomes the leading "/".
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        parent += pieces[i] + "/";
    return parent;
}

// Names "." and ".." from a listing never become nodes.
bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

FtpTreeView::FtpTreeView(QTreeView* tree) : tree_(tree), model_(new QStandardItemModel(tree)) {
    QStyle* style = QApplication::style();
    nodeIcon_ = style->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    // The closed-folder icon is the normal look; the open-folder pixmaps added for Selected mode
    // make the selected node show an open folder.
    for (const QSize& size : open.availableSizes())
        nodeIcon_.addPixmap(open.pixmap(size), QIcon::Selected);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The handler runs only while no WithChange call has detached it; the tree is the connection's
    // context, so the connection ends with the tree.
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, tree_,
                     [this](const QModelIndex& current) {
                         if (detached_ == 0 && OnChange)
                             OnChange(model_->itemFromIndex(current));
                     });
    Reset();
}

// A counter rather than a flag, so a detached operation nested inside another keeps the handler
// off until the outer one finishes.
void FtpTreeView::WithChange(bool raiseChange, const std::function<void()>& operation) {
    if (!raiseChange)
        ++detached_;
    operation();
    if (!raiseChange)
        --detached_;
}

void FtpTreeView::Reset() {
    // The root is recreated without raising a change, even though clearing drops the current node.
    WithChange(false, [this] {
        model_->clear();
        model_->appendRow(new FolderNode("/", nodeIcon_));
    });
}

// The root is the model's only top-level item.
FtpTreeView::Node* FtpTreeView::Root() const { return model_->item(0); }

// Exact, case-sensitive text match; the first match wins.
FtpTreeView::Node* FtpTreeView::ChildNamed(const Node* parent, const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (int i = 0; i < parent->rowCount(); ++i) {
        if (parent->child(i)->text() == wanted)
            return parent->child(i);
    }
    return nullptr;
}

FtpTreeView::Node* FtpTreeView::NewChild(Node* parent, const std::string& name) {
    Node* child = new FolderNode(name, nodeIcon_);
    parent->appendRow(child);
    return child;
}

// The first split piece is taken as the root and skipped; each later piece must name an existing
// child, or the result is null. E.g. "/pub/docs" walks from the root to "pub" to "docs".
FtpTreeView::Node* FtpTreeView::FindNode(const std::string& path) const {
    Node* node = Root();
    if (!node || path == "/")
        return node;
    const std::vector<std::string> pieces = SplitPath(path);
    for (std::size_t i = 1; node && i < pieces.size(); ++i)
        node = ChildNamed(node, pieces[i]);
    return node;
}

FtpTreeView::Node* FtpTreeView::EnsureChildNode(const std::string& folder, const std::string& name) {
    if (IsDotName(name))
        return nullptr;
    // E.g. folder "/pub" or "/pub/" with name "docs" both give "/pub/docs".
    const std::string childPath = (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
    if (Node* existing = FindNode(childPath))
        return existing;
    Node* parent = FindNode(folder);
    // A missing parent is created first by recursing up the path: folder "/a/b" splits into "",
    // "a", "b" and becomes EnsureChildNode("/a/", "b"), which in turn can create "a" under the
    // root.
    if (!parent) {
        const std::vector<std::string> pieces = SplitPath(folder);
        // With fewer than two pieces there is no parent and name to split off, so nothing is
        // created.
        if (pieces.size() < 2)
            return nullptr;
        parent = EnsureChildNode(JoinParent(pieces), pieces.back());
        if (!parent)
            return nullptr;
    }
    return NewChild(parent, name);
}

// E.g. a missing "/x/y" becomes EnsureChildNode("/x/", "y"), which also creates "x" if needed.
FtpTreeView::Node* FtpTreeView::FindOrCreateNode(const std::string& path) {
    if (Node* node = FindNode(path))
        return node;
    const std::vector<std::string> pieces = SplitPath(path);
    if (pieces.size() < 2)
        return nullptr;
    return EnsureChildNode(JoinParent(pieces), pieces.back());
}

// Reuses a child of that name or adds one, then resets its icon and clears its stale flag so that
// RemoveStaleChildren keeps it.
void FtpTreeView::AddChildFolder(Node* node, const std::string& name) {
    if (!node || IsDotName(name))
        return;
    Node* child = ChildNamed(node, name);
    if (!child)
        child = NewChild(node, name);
    child->setIcon(nodeIcon_);
    child->setData(false, kStaleRole);
}

bool FtpTreeView::IsStale(const Node* node) { return node && node->data(kStaleRole).toBool(); }

void FtpTreeView::MarkChildrenStale(const std::string& path) {
    if (Node* node = FindNode(path)) {
        for (int i = 0; i < node->rowCount(); ++i)
            node->child(i)->setData(true, kStaleRole);
    }
}

void FtpTreeView::RemoveStaleChildren(const std::string& path) {
    Node* node = FindNode(path);
    if (!node)
        return;
    WithChange(false, [&] {
        // Walking from the last row down keeps each removal from shifting rows not yet checked;
        // the change handler stays detached even if the current node is removed.
        for (int i = node->rowCount() - 1; i >= 0; --i) {
            if (IsStale(node->child(i)))
                node->removeRow(i);
        }
    });
}

void FtpTreeView::DeleteNodePath(const std::string& path, bool raiseChange) {
    Node* node = FindNode(path);
    // The root is never removed.
    if (!node || node == Root())
        return;
    WithChange(raiseChange, [node] { node->parent()->removeRow(node->row()); });
}

void FtpTreeView::DeleteChildNode(const std::string& folder, const std::string& name, bool raiseChange) {
    if (Node* parent = FindNode(folder)) {
        if (Node* child = ChildNamed(parent, name))
            WithChange(raiseChange, [parent, child] { parent->removeRow(child->row()); });
    }
}

void FtpTreeView::RenameChildNode(const std::string& folder, const std::string& oldName,
                                  const std::string& newName) {
    if (Node* parent = FindNode(folder)) {
        if (Node* child = ChildNamed(parent, oldName))
            child->setText(QString::fromStdString(newName));
    }
}

// Builds the path from the node upward and stops at the root, whose text is not used: a child
// "docs" of "pub" gives "/pub/docs/" and the root gives "/".
std::string FtpTreeView::NodePath(const Node* node) const {
    if (!node)
        return {};
    std::string path;
    for (; node && node->parent(); node = node->parent())
        path = node->text().toStdString() + "/" + path;
    return "/" + path;
}

void FtpTreeView::SelectPath(const std::string& path, bool raiseChange) {
    if (Node* node = FindNode(path))
        SelectNode(node, raiseChange);
}

void FtpTreeView::SelectNode(Node* node, bool raiseChange) {
    // A null node sets an invalid current index, which leaves no current node.
    WithChange(raiseChange, [&] {
        tree_->selectionModel()->setCurrentIndex(node ? node->index() : QModelIndex(),
                                                 QItemSelectionModel::ClearAndSelect);
    });
}

void FtpTreeView::ClearSelection(bool raiseChange) {
    WithChange(raiseChange, [&] { tree_->selectionModel()->clear(); });
}

void FtpTreeView::MakeVisible(const std::string& path) {
    Node* node = FindNode(path);
    if (!node)
        return;
    // Every ancestor is expanded so that the node's row is on screen before scrolling to it.
    for (Node* ancestor = node->parent(); ancestor; ancestor = ancestor->parent())
        tree_->expand(ancestor->index());
    tree_->scrollTo(node->index());
}

void FtpTreeView::BeginUpdate() {
    // Only the outermost BeginUpdate turns painting off.
    if (updateDepth_++ == 0)
        tree_->setUpdatesEnabled(false);
}

void FtpTreeView::EndUpdate() {
    // An unmatched EndUpdate is ignored, and inner ones only count down.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    // Sorts the selected node's children, or the root's when nothing is selected, without raising
    // a change.
    WithChange(false, [this] {
        Node* selected = Selected();
        (selected ? selected : Root())->sortChildren(0, Qt::AscendingOrder);
    });
    tree_->setUpdatesEnabled(true);
}

FtpTreeView::Node* FtpTreeView::Selected() const {
    return model_->itemFromIndex(tree_->selectionModel()->currentIndex());
}

// x and y are viewport coordinates, as indexAt expects; empty space gives no node.
FtpTreeView::Node* FtpTreeView::NodeAt(int x, int y) const {
    return model_->itemFromIndex(tree_->indexAt(QPoint(x, y)));
}

bool FtpTreeView::IsExpanded(const Node* node) const { return node && tree_->isExpanded(node->index()); }

void FtpTreeView::Expand(Node* node) {
    if (node)
        tree_->expand(node->index());
}

void FtpTreeView::ExpandAll() { tree_->expandAll(); }

void FtpTreeView::CollapseAll() {
    // The selection is read before collapsing, and the collapse itself raises no change.
    Node* before = Selected();
    WithChange(false, [this] { tree_->collapseAll(); });
    // A collapsed tree can show only the root, so a hidden selection moves there.
    Node* visible = before;
    // Climbs to the top-level node, the root; selecting it raises a change only when the old
    // selection lay below it.
    while (visible && visible->parent())
        visible = visible->parent();
    if (visible != before)
        SelectNode(visible, true);
}
