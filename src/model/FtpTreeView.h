#pragma once

#include <QIcon>

#include <functional>
#include <string>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

// The remote folder tree: one node per folder seen on the server, grown as
// folders are listed and pruned when a listing no longer holds a child.
// Paths may use "/" or "\"; a node's path is its texts from the root joined
// with "\" and ending in "\" (the root is "\").
class FtpTreeView {
public:
    using Node = QStandardItem;

    // Puts its own model on the view.
    explicit FtpTreeView(QTreeView* tree);

    // The tree's change handler; runs when the selected node changes, unless
    // the operation that changed it was asked not to raise the change.
    std::function<void(Node*)> OnChange;

    void Reset();
    Node* Root() const;
    Node* FindNode(const std::string& path) const;
    Node* FindOrCreateNode(const std::string& path);
    Node* EnsureChildNode(const std::string& folder, const std::string& name);
    void AddChildFolder(Node* node, const std::string& name);
    void MarkChildrenStale(const std::string& path);
    void RemoveStaleChildren(const std::string& path);
    void DeleteNodePath(const std::string& path, bool raiseChange);
    void DeleteChildNode(const std::string& folder, const std::string& name, bool raiseChange);
    void RenameChildNode(const std::string& folder, const std::string& oldName, const std::string& newName);
    std::string NodePath(const Node* node) const;
    void SelectPath(const std::string& path, bool raiseChange);
    void SelectNode(Node* node, bool raiseChange);
    void ClearSelection(bool raiseChange);
    void MakeVisible(const std::string& path);
    void BeginUpdate();
    void EndUpdate();
    Node* Selected() const;
    Node* NodeAt(int x, int y) const;
    void Expand(Node* node);
    bool IsExpanded(const Node* node) const;
    void ExpandAll();
    void CollapseAll();

    static bool IsStale(const Node* node);

private:
    // Runs an operation with the change handler detached when raiseChange is off.
    void WithChange(bool raiseChange, const std::function<void()>& operation);
    Node* ChildNamed(const Node* parent, const std::string& name) const;
    Node* NewChild(Node* parent, const std::string& name);

    QTreeView* tree_;
    QStandardItemModel* model_;
    QIcon nodeIcon_;
    int detached_ = 0;
    int updateDepth_ = 0;
};
