#include "model/FtpTreeView.h"

#include "model/NameCompare.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr int kStaleRole = Qt::UserRole + 1;

// Children are ordered by name without regard to case; names equal that way
// are then ordered case-sensitively, so "Docs" and "docs" keep a fixed order.
class FolderNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const std::string mine = text(0).toStdString();
        const std::string theirs = other.text(0).toStdString();
        const int noCase = CompareNamesNoCase(mine, theirs);
        return noCase != 0 ? noCase < 0 : mine < theirs;
    }
};

std::string ToBackslash(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// "\pub\docs\" -> "", "pub", "docs": the leading empty piece stands for the root.
std::vector<std::string> SplitPath(const std::string& anyPath) {
    const std::string path = ToBackslash(anyPath);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('\\', start);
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

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

FtpTreeView::FtpTreeView(QTreeWidget* tree) : tree_(tree) {
    QStyle* style = QApplication::style();
    nodeIcon_ = style->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    for (const QSize& size : open.availableSizes())
        nodeIcon_.addPixmap(open.pixmap(size), QIcon::Selected);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_, [this](QTreeWidgetItem* current) {
        if (detached_ == 0 && OnChange)
            OnChange(current);
    });
    Reset();
}

void FtpTreeView::WithChange(bool raiseChange, const std::function<void()>& operation) {
    if (!raiseChange)
        ++detached_;
    operation();
    if (!raiseChange)
        --detached_;
}

void FtpTreeView::Reset() {
    WithChange(false, [this] {
        tree_->clear();
        tree_->addTopLevelItem(new FolderNode(QStringList{QStringLiteral("\\")}));
        tree_->topLevelItem(0)->setIcon(0, nodeIcon_);
    });
}

FtpTreeView::Node* FtpTreeView::Root() const { return tree_->topLevelItem(0); }

FtpTreeView::Node* FtpTreeView::ChildNamed(const Node* parent, const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == wanted)
            return parent->child(i);
    }
    return nullptr;
}

FtpTreeView::Node* FtpTreeView::NewChild(Node* parent, const std::string& name) {
    Node* child = new FolderNode(QStringList{QString::fromStdString(name)});
    child->setIcon(0, nodeIcon_);
    parent->addChild(child);
    return child;
}

FtpTreeView::Node* FtpTreeView::FindNode(const std::string& path) const {
    Node* node = Root();
    if (!node || ToBackslash(path) == "\\")
        return node;
    const std::vector<std::string> pieces = SplitPath(path);
    for (std::size_t i = 1; node && i < pieces.size(); ++i)
        node = ChildNamed(node, pieces[i]);
    return node;
}

FtpTreeView::Node* FtpTreeView::EnsureChildNode(const std::string& anyFolder, const std::string& name) {
    if (IsDotName(name))
        return nullptr;
    const std::string folder = ToBackslash(anyFolder);
    const std::string childPath = (!folder.empty() && folder.back() == '\\') ? folder + name : folder + "\\" + name;
    if (Node* existing = FindNode(childPath))
        return existing;
    Node* parent = FindNode(folder);
    if (!parent) {
        std::vector<std::string> pieces = SplitPath(folder);
        if (pieces.size() < 2)
            return nullptr;
        const std::string lastName = pieces.back();
        pieces.pop_back();
        std::string grandParent;
        for (const std::string& piece : pieces)
            grandParent += piece + "\\";
        parent = EnsureChildNode(grandParent, lastName);
        if (!parent)
            return nullptr;
    }
    return NewChild(parent, name);
}

FtpTreeView::Node* FtpTreeView::FindOrCreateNode(const std::string& path) {
    if (Node* node = FindNode(path))
        return node;
    std::vector<std::string> pieces = SplitPath(path);
    if (pieces.size() < 2)
        return nullptr;
    const std::string name = pieces.back();
    pieces.pop_back();
    std::string parent;
    for (const std::string& piece : pieces)
        parent += piece + "\\";
    return EnsureChildNode(parent, name);
}

void FtpTreeView::AddChildFolder(Node* node, const std::string& name) {
    if (!node || IsDotName(name))
        return;
    Node* child = ChildNamed(node, name);
    if (!child)
        child = NewChild(node, name);
    child->setIcon(0, nodeIcon_);
    child->setData(0, kStaleRole, false);
}

bool FtpTreeView::IsStale(const Node* node) { return node && node->data(0, kStaleRole).toBool(); }

void FtpTreeView::MarkChildrenStale(const std::string& path) {
    if (Node* node = FindNode(path)) {
        for (int i = 0; i < node->childCount(); ++i)
            node->child(i)->setData(0, kStaleRole, true);
    }
}

void FtpTreeView::RemoveStaleChildren(const std::string& path) {
    Node* node = FindNode(path);
    if (!node)
        return;
    WithChange(false, [&] {
        for (int i = node->childCount() - 1; i >= 0; --i) {
            if (IsStale(node->child(i)))
                delete node->takeChild(i);
        }
    });
}

void FtpTreeView::DeleteNodePath(const std::string& path, bool raiseChange) {
    Node* node = FindNode(path);
    if (!node || node == Root())
        return;
    WithChange(raiseChange, [node] { delete node; });
}

void FtpTreeView::DeleteChildNode(const std::string& folder, const std::string& name, bool raiseChange) {
    if (Node* parent = FindNode(folder)) {
        if (Node* child = ChildNamed(parent, name))
            WithChange(raiseChange, [child] { delete child; });
    }
}

void FtpTreeView::RenameChildNode(const std::string& folder, const std::string& oldName,
                                  const std::string& newName) {
    if (Node* parent = FindNode(folder)) {
        if (Node* child = ChildNamed(parent, oldName))
            child->setText(0, QString::fromStdString(newName));
    }
}

std::string FtpTreeView::NodePath(const Node* node) const {
    if (!node)
        return {};
    std::string path;
    for (; node && node->parent(); node = node->parent())
        path = node->text(0).toStdString() + "\\" + path;
    return "\\" + path;
}

void FtpTreeView::SelectPath(const std::string& path, bool raiseChange) {
    if (Node* node = FindNode(path))
        SelectNode(node, raiseChange);
}

void FtpTreeView::SelectNode(Node* node, bool raiseChange) {
    WithChange(raiseChange, [&] { tree_->setCurrentItem(node); });
}

void FtpTreeView::ClearSelection(bool raiseChange) {
    WithChange(raiseChange, [&] {
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
    });
}

void FtpTreeView::MakeVisible(const std::string& path) {
    Node* node = FindNode(path);
    if (!node)
        return;
    for (Node* ancestor = node->parent(); ancestor; ancestor = ancestor->parent())
        ancestor->setExpanded(true);
    tree_->scrollToItem(node);
}

void FtpTreeView::BeginUpdate() {
    if (updateDepth_++ == 0)
        tree_->setUpdatesEnabled(false);
}

void FtpTreeView::EndUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    WithChange(false, [this] {
        if (Node* selected = Selected())
            selected->sortChildren(0, Qt::AscendingOrder);
        else
            SortAll(Root());
    });
    tree_->setUpdatesEnabled(true);
}

void FtpTreeView::SortAll(Node* node) {
    if (!node)
        return;
    node->sortChildren(0, Qt::AscendingOrder);
    for (int i = 0; i < node->childCount(); ++i)
        SortAll(node->child(i));
}

FtpTreeView::Node* FtpTreeView::Selected() const { return tree_->currentItem(); }

FtpTreeView::Node* FtpTreeView::NodeAt(int x, int y) const { return tree_->itemAt(x, y); }

void FtpTreeView::ExpandAll() { tree_->expandAll(); }

void FtpTreeView::CollapseAll() {
    Node* before = Selected();
    WithChange(false, [this] { tree_->collapseAll(); });
    // A collapsed tree can show only the root, so a hidden selection moves there.
    Node* visible = before;
    while (visible && visible->parent())
        visible = visible->parent();
    if (visible != before)
        SelectNode(visible, true);
}
