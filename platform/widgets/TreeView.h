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
    int m_imageIndex = -1;
    int m_selectedIndex = -1;
    int m_expandedIndex = -1;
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

    QVector<QIcon> m_images;
    int m_deleting = 0;
    bool m_changePending = false;
};
