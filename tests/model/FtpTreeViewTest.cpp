/*
 * Drives FtpTreeView over a real QTreeView. The fixture records the path of each node passed to
 * OnChange, and List replays a folder listing between BeginUpdate and EndUpdate. The tests cover
 * node paths ending in a slash, creation of missing ancestors, case-sensitive lookup, child order,
 * renames and deletes, and when selection changes raise OnChange.
 */
#include "model/FtpTreeView.h"

#include <gtest/gtest.h>

#include <QStandardItem>
#include <QTreeView>

#include <vector>

namespace {

class FtpTreeViewTest : public ::testing::Test {
protected:
    QTreeView widget;
    FtpTreeView tree{&widget};
    std::vector<std::string> changes;

    void SetUp() override {
        tree.OnChange = [this](FtpTreeView::Node* node) { changes.push_back(tree.NodePath(node)); };
    }

    // The refresh cycle a listing of folder runs.
    void List(const std::string& folder, const std::vector<std::string>& subFolders) {
        tree.BeginUpdate();
        FtpTreeView::Node* node = tree.FindOrCreateNode(folder);
        // Children not re-added after this are still marked when RemoveStaleChildren runs, so they
        // are dropped, as b is on the second listing.
        tree.MarkChildrenStale(folder);
        for (const std::string& name : subFolders)
            tree.AddChildFolder(node, name);
        tree.RemoveStaleChildren(folder);
        tree.EndUpdate();
    }

    std::vector<std::string> ChildTexts(const std::string& path) {
        std::vector<std::string> texts;
        FtpTreeView::Node* node = tree.FindNode(path);
        // A missing node ends the loop at once, so an unknown path reads as having no children.
        for (int i = 0; node && i < node->rowCount(); ++i)
            texts.push_back(node->child(i)->text().toStdString());
        return texts;
    }
};

TEST_F(FtpTreeViewTest, ListingGrowsAndPrunesTheTree) {
    // Dot entries are never added as children, and FindNode accepts a path with or without its
    // trailing slash.
    List("/pub", {"a", "b", ".", ".."});
    ASSERT_NE(tree.FindNode("/pub/a/"), nullptr);
    EXPECT_EQ(tree.NodePath(tree.FindNode("/pub/b")), "/pub/b/");
    EXPECT_EQ(ChildTexts("/pub"), (std::vector<std::string>{"a", "b"}));

    List("/pub", {"a"});
    EXPECT_EQ(tree.FindNode("/pub/b/"), nullptr);
    EXPECT_NE(tree.FindNode("/pub/a/"), nullptr);
    EXPECT_FALSE(FtpTreeView::IsStale(tree.FindNode("/pub/a")));
}

TEST_F(FtpTreeViewTest, EnsureChildNodeCreatesMissingAncestors) {
    FtpTreeView::Node* z = tree.EnsureChildNode("/x/y", "z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(tree.NodePath(z), "/x/y/z/");
    EXPECT_EQ(tree.EnsureChildNode("/x", "y"), tree.FindNode("/x/y"));
    // A child named .. is refused with null.
    EXPECT_EQ(tree.EnsureChildNode("/x", ".."), nullptr);
    FtpTreeView::Node* q = tree.FindOrCreateNode("/p/q");
    EXPECT_EQ(q, tree.FindNode("/p/q/"));
}

TEST_F(FtpTreeViewTest, FindNodeIsCaseSensitive) {
    tree.EnsureChildNode("/", "pub");
    EXPECT_EQ(tree.FindNode("/Pub"), nullptr);
    EXPECT_EQ(tree.FindNode("/"), tree.Root());
    EXPECT_EQ(tree.NodePath(tree.Root()), "/");
    EXPECT_EQ(tree.Root()->text(), "/");
}

TEST_F(FtpTreeViewTest, ChildrenSortedWithoutCaseThenWithCase) {
    // Names are ordered without case first; only names that differ just in case are ordered by
    // case, putting Alpha before alpha.
    List("/", {"beta", "Alpha", "alpha", "Gamma"});
    EXPECT_EQ(ChildTexts("/"), (std::vector<std::string>{"Alpha", "alpha", "beta", "Gamma"}));
}

TEST_F(FtpTreeViewTest, ChangeRaisedOnlyWhenAsked) {
    List("/", {"pub"});
    // With false the selection moves silently; with true OnChange fires once, here with the root's
    // path.
    tree.SelectPath("/pub", false);
    EXPECT_TRUE(changes.empty());
    tree.SelectNode(tree.Root(), true);
    EXPECT_EQ(changes, (std::vector<std::string>{"/"}));

    changes.clear();
    tree.SelectPath("/pub", false);
    tree.DeleteNodePath("/pub", false);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(tree.FindNode("/pub"), nullptr);
}

TEST_F(FtpTreeViewTest, RenameAndDeleteChild) {
    List("/", {"old", "other"});
    tree.RenameChildNode("/", "old", "new");
    EXPECT_NE(tree.FindNode("/new"), nullptr);
    tree.DeleteChildNode("/", "other", false);
    EXPECT_EQ(ChildTexts("/"), (std::vector<std::string>{"new"}));
}

TEST_F(FtpTreeViewTest, CollapseAllMovesHiddenSelectionToRootAndRaisesChange) {
    List("/pub", {"a"});
    tree.ExpandAll();
    tree.SelectPath("/pub/a", false);
    // Collapsing hides the selected /pub/a, so the root becomes selected and OnChange fires even
    // though no call asked for it.
    tree.CollapseAll();
    EXPECT_EQ(tree.Selected(), tree.Root());
    EXPECT_EQ(changes, (std::vector<std::string>{"/"}));
}

}  // namespace
