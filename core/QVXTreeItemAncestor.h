#pragma once

#include "QVXConst.h"

#include "platform/widgets/TreeView.h"

#include <QString>

class TSQLConnection;

// Base of every object a node of the connection tree carries.
class TTreeObject : public TTreeNodeData
{
public:
    ~TTreeObject() override = default;

    TSQLConnection* DBEXPConnection() const { return GetDBEXPConnection(); }
    // Virtual operations, in the order the tree and the page dispatch rely on.
    virtual void SetDBEXPConnection(TSQLConnection* Value);
    virtual QString GetTreeText() = 0;
    virtual QString ObjectName();
    virtual TqvxType Objecttype();
    virtual void SetTreeIcon(TTreeView* Tree) = 0;
    virtual void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) = 0;

    // The user name as typed for the connection (not upper-cased).
    QString ObjectOwner() const;
    int OracleVersion() const;
    bool OracleIsXE() const;
    void SelectInTree(TTreeView* Tree);

protected:
    // A connection object answers with its own connection instead of the base field.
    virtual TSQLConnection* GetDBEXPConnection() const { return FOraConn; }
    // The first node, in index order, that carries this object.
    TTreeNode* FindOwnNode(TTreeView* Tree) const;

    TSQLConnection* FOraConn = nullptr;
};
