#include "TreeView.h"

TTreeNode::~TTreeNode()
{
    while (childCount() > 0)
        delete takeChild(childCount() - 1);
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

void TTreeNode::UpdateIcon()
{
    TTreeView* tv = TreeView();
    if (!tv)
        return;
    // The view is asked last: finding an item's index is linear in its siblings, and most nodes have
    // no image of their own for the state.
    int index = m_imageIndex;
    if (m_selectedIndex >= 0 && isSelected())
        index = m_selectedIndex;
    else if (m_expandedIndex >= 0 && isExpanded())
        index = m_expandedIndex;
    setIcon(0, tv->Image(index));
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
    for (TTreeNode* n : Nodes())
        n->UpdateIcon();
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

void TTreeView::DeleteChildren(TTreeNode* node)
{
    if (!node)
        return;
    beginDeletion();
    for (int i = node->Count() - 1; i >= 0; --i)
        announceSubtree(this, node->Item(i));
    // The current node may be one of the children: move it to their parent first, so the selection
    // never rests on a node whose object is already freed.
    for (QTreeWidgetItem* c = currentItem(); c; c = c->parent())
        if (c->parent() == node) {
            setCurrentItem(node);
            break;
        }
    while (node->childCount() > 0)
        delete node->takeChild(node->childCount() - 1);
    endDeletion();
}

void TTreeView::ClearAll()
{
    beginDeletion();
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        announceSubtree(this, static_cast<TTreeNode*>(topLevelItem(i)));
    while (topLevelItemCount() > 0)
        delete takeTopLevelItem(topLevelItemCount() - 1);
    endDeletion();
}

void TTreeView::NotifyDeletion(TTreeNode* node)
{
    if (OnDeletion)
        OnDeletion(node);
}
