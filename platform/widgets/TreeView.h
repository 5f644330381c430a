#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <QVector>

#include <functional>

// What a tree node carries. A node that owns its data frees it when the node goes.
class TTreeNodeData
{
public:
    virtual ~TTreeNodeData() = default;
};

class TTreeView;

// A node keeping the original control's three image indexes and its data pointer.
class TTreeNode : public QTreeWidgetItem
{
public:
    TTreeNode() = default;
    ~TTreeNode() override;

    QString Text() const { return text(0); }
    void SetText(const QString& t) { setText(0, t); }
    int ImageIndex() const { return m_imageIndex; }
    int SelectedIndex() const { return m_selectedIndex; }
    int ExpandedIndex() const { return m_expandedIndex; }
    void SetImageIndex(int i);
    void SetSelectedIndex(int i);
    void SetExpandedIndex(int i);

    TTreeNodeData* Data() const { return m_data; }
    // The node frees owned data in its destructor.
    void SetData(TTreeNodeData* data, bool owns);
    bool OwnsData() const { return m_owns; }

    TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
    int Count() const { return childCount(); }
    TTreeNode* Item(int i) const { return static_cast<TTreeNode*>(child(i)); }
    int Level() const;
    void Expand(bool recurse = false);
    bool Expanded() const { return isExpanded(); }
    TTreeView* TreeView() const;

    void UpdateIcon();

private:
    friend class TTreeView;

    // The image the node shows in a state; the view is asked for the state only when it matters, as finding
    // a node's index in the view is linear in its siblings.
    int shownIndex() const;
    void showImage(const TTreeView* tv, int index);

    int m_imageIndex = -1;
    int m_selectedIndex = -1;
    int m_expandedIndex = -1;
    // The image index the node's icon was last set from; -2 while it has none from a view.
    int m_shownIndex = -2;
    TTreeNodeData* m_data = nullptr;
    bool m_owns = false;
};

// The tree view: nodes in index order (depth first), an image list and a deletion notification
// that runs before a node and its data go.
class TTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TTreeView(QWidget* parent = nullptr);
    ~TTreeView() override;

    void SetImages(QVector<QIcon> images);
    QIcon Image(int index) const;

    int NodeCount() const;
    TTreeNode* Node(int index) const; // index order: depth first, parents before children
    QVector<TTreeNode*> Nodes() const;

    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);

    TTreeNode* Add(TTreeNode* sibling, const QString& text, TTreeNodeData* data, bool owns);
    TTreeNode* AddChild(TTreeNode* parent, const QString& text, TTreeNodeData* data, bool owns);
    TTreeNode* AddChildFirst(TTreeNode* parent, const QString& text, TTreeNodeData* data, bool owns);
    // Inserts nodes not yet in any tree as the first children of parent (the top level for none), in one call
    // and in the order given, each with the icon of its image index.
    void InsertChildrenFirst(TTreeNode* parent, const QList<TTreeNode*>& nodes);
    void DeleteNode(TTreeNode* node);
    void DeleteChildren(TTreeNode* node);
    void ClearAll();

    // Called for every node about to be deleted, children first, before its data is freed.
    std::function<void(TTreeNode*)> OnDeletion;

    void NotifyDeletion(TTreeNode* node);

signals:
    // The selection changed (by the user or by code), as the original change event.
    void Change(TTreeNode* node);

private:
    // While nodes are being deleted the selection may pass over nodes that are about to go; the
    // change is reported once, after the deletion, for the node that is then current.
    void beginDeletion();
    void endDeletion();

    // Announces every node below parent, then takes them all out of the tree in one call and frees them.
    void deleteChildrenOf(QTreeWidgetItem* parent);

    QVector<QIcon> m_images;
    int m_deleting = 0;
    bool m_changePending = false;
};

// The children of one node, made before they enter the tree and inserted in one call. Each node added
// comes first, as if it had been inserted first in turn, so the children end in the reverse of the order
// of the adds. The nodes enter the tree at Commit; when the fill ends without it (an exception part-way),
// what was added so far enters the tree then, as node-by-node inserts would have left it.
class TTreeFill
{
public:
    TTreeFill(TTreeView* tree, TTreeNode* parent);
    ~TTreeFill();
    TTreeFill(const TTreeFill&) = delete;
    TTreeFill& operator=(const TTreeFill&) = delete;

    TTreeNode* AddChildFirst(const QString& text, TTreeNodeData* data, bool owns);
    // The node Commit selects once the nodes are in the tree.
    void Select(TTreeNode* node) { m_select = node; }
    void Commit();

private:
    TTreeView* m_tree;
    TTreeNode* m_parent;
    QList<TTreeNode*> m_nodes;
    TTreeNode* m_select = nullptr;
};
