#include "platform/widgets/TreeView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
struct Counted : TTreeNodeData
{
    explicit Counted(QStringList* log, QString name) : log(log), name(std::move(name)) {}
    ~Counted() override { log->append(QStringLiteral("free ") + name); }
    QStringList* log;
    QString name;
};

// Images told apart by their cache keys: node icons are copies of the view's images.
QVector<QIcon> colouredImages(std::initializer_list<Qt::GlobalColor> colours)
{
    QVector<QIcon> r;
    for (Qt::GlobalColor c : colours) {
        QPixmap p(16, 16);
        p.fill(c);
        r.append(QIcon(p));
    }
    return r;
}

qint64 shownImage(const TTreeNode* n)
{
    return n->icon(0).cacheKey();
}

QStringList childTexts(const TTreeNode* n)
{
    QStringList r;
    for (int i = 0; i < n->Count(); ++i)
        r << n->Item(i)->Text();
    return r;
}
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
    const QMetaObject::Connection watch = QObject::connect(&tv, &TTreeView::Change, [&](TTreeNode* c) {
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

// A fill puts its nodes in at once, each first, so they end in the reverse of the order of the adds, every
// one with the icon of its image index; the node to select is selected once all are in.
TEST(TreeView, AFillInsertsItsNodesTogetherEachFirstWithTheirIcons)
{
    TTreeView tv;
    const QVector<QIcon> images = colouredImages({Qt::red, Qt::green, Qt::blue});
    tv.SetImages(images);
    TTreeNode* root = tv.AddChild(nullptr, QStringLiteral("root"), nullptr, false);
    TTreeNode* folder = tv.AddChild(root, QStringLiteral("folder"), nullptr, false);
    tv.AddChild(folder, QStringLiteral("old"), nullptr, false);
    tv.DeleteChildren(folder);

    int changes = 0;
    const QMetaObject::Connection watch = QObject::connect(&tv, &TTreeView::Change, [&](TTreeNode* c) {
        ++changes;
        EXPECT_EQ(c ? c->Text() : QString(), QStringLiteral("b"));
        EXPECT_EQ(folder->Count(), 3) << "selected before every node was in";
    });
    {
        TTreeFill fill(&tv, folder);
        const struct
        {
            const char* text;
            int image;
        } adds[] = {{"a", 2}, {"b", 1}, {"c", -1}};
        for (const auto& a : adds) {
            TTreeNode* n = fill.AddChildFirst(QLatin1String(a.text), nullptr, false);
            n->SetImageIndex(a.image);
            n->SetSelectedIndex(a.image);
            n->SetExpandedIndex(a.image);
            if (a.image == 1)
                fill.Select(n);
        }
        EXPECT_EQ(folder->Count(), 0);
        fill.Commit();
    }
    EXPECT_EQ(childTexts(folder), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(shownImage(folder->Item(0)), QIcon().cacheKey());
    EXPECT_EQ(shownImage(folder->Item(1)), images[1].cacheKey());
    EXPECT_EQ(shownImage(folder->Item(2)), images[2].cacheKey());
    EXPECT_EQ(tv.Selected(), folder->Item(1));
    EXPECT_EQ(changes, 1);
    QObject::disconnect(watch);

    // Cut short by an exception, a fill still leaves what it made in the tree (owned, freed with it), and
    // selects nothing.
    QStringList log;
    try {
        TTreeFill fill(&tv, root);
        fill.Select(fill.AddChildFirst(QStringLiteral("read"), new Counted(&log, QStringLiteral("read")), true));
        throw std::runtime_error("fetch failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(childTexts(root), (QStringList{"read", "folder"}));
    EXPECT_EQ(tv.Selected(), folder->Item(1));
    tv.DeleteChildren(root);
    EXPECT_EQ(log, QStringList{"free read"});
}

// A node shows its selected or expanded image only in that state, whichever way the state changes.
TEST(TreeView, IconsFollowSelectionAndExpansion)
{
    TTreeView tv;
    const QVector<QIcon> images = colouredImages({Qt::red, Qt::green, Qt::blue});
    tv.SetImages(images);
    TTreeNode* root = tv.AddChild(nullptr, QStringLiteral("root"), nullptr, false);
    TTreeNode* n = tv.AddChild(root, QStringLiteral("n"), nullptr, false);
    tv.AddChild(n, QStringLiteral("child"), nullptr, false);
    n->SetImageIndex(0);
    n->SetSelectedIndex(1);
    n->SetExpandedIndex(2);
    EXPECT_EQ(shownImage(n), images[0].cacheKey());
    n->Expand();
    EXPECT_EQ(shownImage(n), images[2].cacheKey());
    tv.SetSelected(n);
    EXPECT_EQ(shownImage(n), images[1].cacheKey());
    tv.SetSelected(root);
    EXPECT_EQ(shownImage(n), images[2].cacheKey());
    tv.collapseItem(n);
    EXPECT_EQ(shownImage(n), images[0].cacheKey());

    // New images replace the shown ones.
    const QVector<QIcon> others = colouredImages({Qt::black, Qt::white, Qt::gray});
    tv.SetImages(others);
    EXPECT_EQ(shownImage(n), others[0].cacheKey());
}

// The tree's own expand-everything key leaves an index behind for every node; emptying such a folder and
// the whole tree still announces every node once and frees every owned object once.
TEST(TreeView, AnExpandedTreeIsEmptiedAndFreedOnce)
{
    QStringList log;
    TTreeView tv;
    tv.OnDeletion = [&](TTreeNode* n) { log.append(QStringLiteral("announce ") + n->Text()); };
    TTreeNode* root = tv.AddChild(nullptr, QStringLiteral("root"), nullptr, false);
    TTreeNode* folder = tv.AddChild(root, QStringLiteral("folder"), new Counted(&log, QStringLiteral("folder")), true);
    for (const char* name : {"j1", "j2", "j3"}) {
        TTreeNode* j = tv.AddChild(folder, QLatin1String(name), new Counted(&log, QLatin1String(name)), true);
        tv.AddChild(j, QLatin1String(name) + QStringLiteral("a"), nullptr, false);
    }
    tv.show();
    tv.SetSelected(root);
    QTest::keyClick(&tv, Qt::Key_Asterisk);
    ASSERT_TRUE(folder->Expanded());
    ASSERT_TRUE(folder->Item(2)->Expanded());
    tv.SetSelected(folder->Item(1)->Item(0));

    tv.DeleteChildren(folder);
    EXPECT_EQ(log, (QStringList{"announce j3a", "announce j3", "announce j2a", "announce j2", "announce j1a",
                                "announce j1", "free j3", "free j2", "free j1"}));
    EXPECT_EQ(tv.Selected(), folder);
    EXPECT_TRUE(folder->Expanded());
    EXPECT_EQ(folder->Count(), 0);
    QApplication::processEvents();

    log.clear();
    tv.ClearAll();
    EXPECT_EQ(log, (QStringList{"announce folder", "announce root", "free folder"}));
    EXPECT_EQ(tv.Selected(), nullptr);
    EXPECT_EQ(tv.NodeCount(), 0);
}
