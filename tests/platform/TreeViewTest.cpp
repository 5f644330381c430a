#include "platform/widgets/TreeView.h"

#include <gtest/gtest.h>

namespace {
struct Counted : TTreeNodeData
{
    explicit Counted(QStringList* log, QString name) : log(log), name(std::move(name)) {}
    ~Counted() override { log->append(QStringLiteral("free ") + name); }
    QStringList* log;
    QString name;
};
} // namespace

TEST(TreeView, NodesInIndexOrderAndChildFirstInsertion)
{
    TTreeView tv;
    TTreeNode* root = tv.AddChild(nullptr, QStringLiteral("Connections"), nullptr, false);
    TTreeNode* a = tv.AddChild(root, QStringLiteral("A"), nullptr, false);
    tv.AddChild(a, QStringLiteral("A1"), nullptr, false);
    tv.AddChild(root, QStringLiteral("B"), nullptr, false);
    tv.AddChildFirst(root, QStringLiteral("First"), nullptr, false);
    QStringList order;
    for (TTreeNode* n : tv.Nodes())
        order.append(n->Text());
    EXPECT_EQ(order, (QStringList{"Connections", "First", "A", "A1", "B"}));
    EXPECT_EQ(tv.Node(3)->Level(), 2);
    EXPECT_EQ(tv.Node(3)->Parent(), a);
}

TEST(TreeView, DeletingASubtreeAnnouncesEveryNodeBeforeAnyDataIsFreed)
{
    QStringList log;
    TTreeView tv;
    tv.OnDeletion = [&](TTreeNode* n) { log.append(QStringLiteral("announce ") + n->Text()); };
    TTreeNode* root = tv.AddChild(nullptr, QStringLiteral("root"), nullptr, false);
    TTreeNode* conn = tv.AddChild(root, QStringLiteral("conn"), new Counted(&log, QStringLiteral("conn")), true);
    TTreeNode* jobs = tv.AddChild(conn, QStringLiteral("jobs"), new Counted(&log, QStringLiteral("jobs")), true);
    tv.AddChild(jobs, QStringLiteral("j1"), new Counted(&log, QStringLiteral("j1")), true);
    Counted notOwned(&log, QStringLiteral("shared"));
    tv.AddChild(jobs, QStringLiteral("j2"), &notOwned, false);

    tv.DeleteChildren(conn);
    EXPECT_EQ(log, (QStringList{"announce j2", "announce j1", "announce jobs", "free j1", "free jobs"}));
    log.clear();
    tv.DeleteNode(conn);
    EXPECT_EQ(log, (QStringList{"announce conn", "free conn"}));
    EXPECT_EQ(tv.NodeCount(), 1);
}

TEST(TreeView, ImageIndexesAndSelection)
{
    TTreeView tv;
    QPixmap p1(16, 16), p2(16, 16);
    p1.fill(Qt::red);
    p2.fill(Qt::blue);
    tv.SetImages({QIcon(p1), QIcon(p2)});
    TTreeNode* n = tv.AddChild(nullptr, QStringLiteral("n"), nullptr, false);
    n->SetImageIndex(0);
    n->SetSelectedIndex(1);
    n->SetExpandedIndex(0);
    EXPECT_EQ(n->ImageIndex(), 0);
    EXPECT_EQ(n->SelectedIndex(), 1);
    int changes = 0;
    QObject::connect(&tv, &TTreeView::Change, [&](TTreeNode* c) {
        ++changes;
        EXPECT_EQ(c, n);
    });
    tv.SetSelected(n);
    EXPECT_EQ(tv.Selected(), n);
    EXPECT_EQ(changes, 1);
}

// The tree moves its current item off a node that is deleted before any of it goes; whoever hears of
// that change still gets a whole node with its data, never the remains of one half destroyed.
TEST(TreeView, DeletingTheCurrentNodeReportsItAsAWholeNode)
{
    QStringList log;
    TTreeView tv;
    TTreeNode* root = tv.AddChild(nullptr, QStringLiteral("root"), nullptr, false);
    TTreeNode* conn = tv.AddChild(root, QStringLiteral("conn"), new Counted(&log, QStringLiteral("conn")), true);
    tv.AddChild(conn, QStringLiteral("jobs"), new Counted(&log, QStringLiteral("jobs")), true);
    QObject::connect(&tv, &QTreeWidget::currentItemChanged, [&](QTreeWidgetItem*, QTreeWidgetItem* previous) {
        if (!previous)
            return;
        auto* node = dynamic_cast<TTreeNode*>(previous);
        log.append(QStringLiteral("left ") + (node && node->Data() ? node->Text() : QStringLiteral("a dead node")));
    });
    tv.setCurrentItem(conn);
    log.clear();
    tv.DeleteNode(conn);
    EXPECT_EQ(log, (QStringList{"left conn", "free jobs", "free conn"}));
    EXPECT_EQ(tv.NodeCount(), 1);
}
