#include "TreeView.h"

#include <algorithm>
#include <utility>

TTreeNode::~TTreeNode()
{
    // All children leave in one call: one by one, each removal would walk the view's persistent indexes.
    const QList<QTreeWidgetItem*> children = takeChildren();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        delete *it;
    // Leave the tree while still a whole node with its data: the tree moves its current item off a
    // node that goes, and the handlers of that change take the old item for a TTreeNode.
    if (QTreeWidgetItem* p = parent())
        p->removeChild(this);
    else if (QTreeWidget* tree = treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(this));
    if (m_owns)
        delete m_data;
    m_data = nullptr;
}

void TTreeNode::SetImageIndex(int i)
{
    m_imageIndex = i;
    UpdateIcon();
}

void TTreeNode::SetSelectedIndex(int i)
{
    m_selectedIndex = i;
    UpdateIcon();
}

void TTreeNode::SetExpandedIndex(int i)
{
    m_expandedIndex = i;
    UpdateIcon();
}

void TTreeNode::SetData(TTreeNodeData* data, bool owns)
{
    if (m_owns && m_data != data)
        delete m_data;
    m_data = data;
    m_owns = owns;
}

int TTreeNode::Level() const
{
    int l = 0;
    for (const QTreeWidgetItem* p = parent(); p; p = p->parent())
        ++l;
    return l;
}

void TTreeNode::Expand(bool recurse)
{
    setExpanded(true);
    if (recurse)
        for (int i = 0; i < childCount(); ++i)
            Item(i)->Expand(true);
    UpdateIcon();
}

TTreeView* TTreeNode::TreeView() const
{
    return qobject_cast<TTreeView*>(treeWidget());
}

int TTreeNode::shownIndex() const
{
    // Most nodes show one image in every state: then the view is not asked at all.
    const bool selectedDiffers = m_selectedIndex >= 0 && m_selectedIndex != m_imageIndex;
    const bool expandedDiffers = m_expandedIndex >= 0 && m_expandedIndex != m_imageIndex;
    if (!selectedDiffers && !expandedDiffers)
        return m_imageIndex;
    if (m_selectedIndex >= 0 && isSelected())
        return m_selectedIndex;
    if (m_expandedIndex >= 0 && isExpanded())
        return m_expandedIndex;
    return m_imageIndex;
}

void TTreeNode::showImage(const TTreeView* tv, int index)
{
    // Setting an icon makes the view look the node up; an unchanged image is not set again.
    if (index == m_shownIndex)
        return;
    m_shownIndex = index;
    setIcon(0, tv->Image(index));
}

void TTreeNode::UpdateIcon()
{
    if (TTreeView* tv = TreeView())
        showImage(tv, shownIndex());
}

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        // While nodes are deleted the node left is one of them: it is not touched any more.
        if (auto* p = static_cast<TTreeNode*>(previous); p && m_deleting == 0)
            p->UpdateIcon();
        if (auto* c = static_cast<TTreeNode*>(current))
            c->UpdateIcon();
        if (m_deleting > 0) {
            m_changePending = true;
            return;
        }
        emit Change(static_cast<TTreeNode*>(current));
    });
    connect(this, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem* i) { static_cast<TTreeNode*>(i)->UpdateIcon(); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* i) { static_cast<TTreeNode*>(i)->UpdateIcon(); });
}

TTreeView::~TTreeView()
{
    // No selection changes reach handlers of a view that is going away.
    blockSignals(true);
    ClearAll();
}

void TTreeView::SetImages(QVector<QIcon> images)
{
    m_images = std::move(images);
    for (TTreeNode* n : Nodes()) {
        n->m_shownIndex = -2;
        n->UpdateIcon();
    }
}

QIcon TTreeView::Image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QIcon();
}

namespace {
void collect(QTreeWidgetItem* item, QVector<TTreeNode*>* out)
{
    out->append(static_cast<TTreeNode*>(item));
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), out);
}

// The node `left` places on from item in the order of collect, counting down the nodes it passes; null when
// the subtree ends first.
TTreeNode* nodeAt(QTreeWidgetItem* item, int& left)
{
    if (left-- == 0)
        return static_cast<TTreeNode*>(item);
    for (int i = 0; i < item->childCount(); ++i)
        if (TTreeNode* n = nodeAt(item->child(i), left))
            return n;
    return nullptr;
}
} // namespace

QVector<TTreeNode*> TTreeView::Nodes() const
{
    QVector<TTreeNode*> r;
    for (int i = 0; i < topLevelItemCount(); ++i)
        collect(topLevelItem(i), &r);
    return r;
}

int TTreeView::NodeCount() const
{
    return int(Nodes().size());
}

TTreeNode* TTreeView::Node(int index) const
{
    // Walks only as far as the node: the root is asked for often, in trees of thousands of nodes.
    if (index < 0)
        return nullptr;
    int left = index;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (TTreeNode* n = nodeAt(topLevelItem(i), left))
            return n;
    return nullptr;
}

TTreeNode* TTreeView::Selected() const
{
    return static_cast<TTreeNode*>(currentItem());
}

void TTreeView::SetSelected(TTreeNode* node)
{
    setCurrentItem(node);
}

TTreeNode* TTreeView::Add(TTreeNode* sibling, const QString& text, TTreeNodeData* data, bool owns)
{
    auto* n = new TTreeNode();
    n->SetText(text);
    n->SetData(data, owns);
    if (sibling && sibling->parent())
        sibling->parent()->addChild(n);
    else
        addTopLevelItem(n);
    n->UpdateIcon();
    return n;
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const QString& text, TTreeNodeData* data, bool owns)
{
    if (!parent)
        return Add(nullptr, text, data, owns);
    auto* n = new TTreeNode();
    n->SetText(text);
    n->SetData(data, owns);
    parent->addChild(n);
    n->UpdateIcon();
    return n;
}

TTreeNode* TTreeView::AddChildFirst(TTreeNode* parent, const QString& text, TTreeNodeData* data, bool owns)
{
    auto* n = new TTreeNode();
    n->SetText(text);
    n->SetData(data, owns);
    if (parent)
        parent->insertChild(0, n);
    else
        insertTopLevelItem(0, n);
    n->UpdateIcon();
    return n;
}

void TTreeView::InsertChildrenFirst(TTreeNode* parent, const QList<TTreeNode*>& nodes)
{
    if (nodes.isEmpty())
        return;
    // Outside the tree a node is neither selected nor expanded, and its icon costs no look-up in the view.
    QList<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (TTreeNode* n : nodes) {
        n->showImage(this, n->shownIndex());
        items.append(n);
    }
    if (parent)
        parent->insertChildren(0, items);
    else
        insertTopLevelItems(0, items);
}

namespace {
// Every node of the subtree is announced, children first, before any of them is freed.
void announceSubtree(TTreeView* tv, TTreeNode* node)
{
    for (int i = node->Count() - 1; i >= 0; --i)
        announceSubtree(tv, node->Item(i));
    tv->NotifyDeletion(node);
}
} // namespace

void TTreeView::beginDeletion()
{
    ++m_deleting;
}

void TTreeView::endDeletion()
{
    if (--m_deleting == 0 && m_changePending) {
        m_changePending = false;
        emit Change(Selected());
    }
}

void TTreeView::DeleteNode(TTreeNode* node)
{
    if (!node)
        return;
    beginDeletion();
    announceSubtree(this, node);
    // The selection leaves the node before any of it is destroyed: to the node above, else the one
    // below, else the parent.
    QTreeWidgetItem* parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : indexOfTopLevelItem(node);
    for (QTreeWidgetItem* c = currentItem(); c; c = c->parent())
        if (c == node) {
            const int count = parent ? parent->childCount() : topLevelItemCount();
            const int next = index > 0 ? index - 1 : index + 1 < count ? index + 1 : -1;
            setCurrentItem(next < 0 ? parent : parent ? parent->child(next) : topLevelItem(next));
            break;
        }
    // Taken out whole, then destroyed: the view never reports a node that is half gone.
    if (parent)
        parent->takeChild(index);
    else
        takeTopLevelItem(index);
    delete node;
    endDeletion();
}

void TTreeView::deleteChildrenOf(QTreeWidgetItem* parent)
{
    beginDeletion();
    for (int i = parent->childCount() - 1; i >= 0; --i)
        announceSubtree(this, static_cast<TTreeNode*>(parent->child(i)));
    // The current node may be one of the children: move it to their parent first, so the selection
    // never rests on a node whose object is already freed.
    for (QTreeWidgetItem* c = currentItem(); c; c = c->parent())
        if (c->parent() == parent || (!c->parent() && parent == invisibleRootItem())) {
            setCurrentItem(parent == invisibleRootItem() ? nullptr : parent);
            break;
        }
    // Taken out in one call: removing them one by one walks every persistent index of the view each time,
    // and an expanded tree holds one for every node.
    const QList<QTreeWidgetItem*> children = parent->takeChildren();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        delete *it;
    endDeletion();
}

void TTreeView::DeleteChildren(TTreeNode* node)
{
    if (node)
        deleteChildrenOf(node);
}

void TTreeView::ClearAll()
{
    deleteChildrenOf(invisibleRootItem());
}

void TTreeView::NotifyDeletion(TTreeNode* node)
{
    if (OnDeletion)
        OnDeletion(node);
}

TTreeFill::TTreeFill(TTreeView* tree, TTreeNode* parent) : m_tree(tree), m_parent(parent) {}

TTreeFill::~TTreeFill()
{
    // Only an exception part-way gets here with nodes left: what was read so far goes into the tree, as
    // node-by-node inserts would have left it; nothing is selected on the way out.
    std::reverse(m_nodes.begin(), m_nodes.end());
    m_tree->InsertChildrenFirst(m_parent, m_nodes);
}

TTreeNode* TTreeFill::AddChildFirst(const QString& text, TTreeNodeData* data, bool owns)
{
    auto* n = new TTreeNode();
    n->SetText(text);
    n->SetData(data, owns);
    m_nodes.append(n);
    return n;
}

void TTreeFill::Commit()
{
    std::reverse(m_nodes.begin(), m_nodes.end());
    m_tree->InsertChildrenFirst(m_parent, std::exchange(m_nodes, {}));
    if (TTreeNode* n = std::exchange(m_select, nullptr))
        m_tree->SetSelected(n);
}
