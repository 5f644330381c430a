#include "QVXTreeItemAncestor.h"

#include "QVXConnections.h"
#include "QVXMisc.h"

#include "platform/db/SQLConnection.h"

void TTreeObject::SetDBEXPConnection(TSQLConnection* Value)
{
    FOraConn = Value;
}

QString TTreeObject::ObjectName()
{
    return QString();
}

TqvxType TTreeObject::Objecttype()
{
    return qvxOther;
}

QString TTreeObject::ObjectOwner() const
{
    const TSQLConnection* c = DBEXPConnection();
    return c ? c->Params.Values(QStringLiteral("user_name")) : QString();
}

int TTreeObject::OracleVersion() const
{
    const TORAConnection* c = ConnectionFromSQLConnection(DBEXPConnection());
    return c ? c->OraVersion : 10;
}

bool TTreeObject::OracleIsXE() const
{
    const TORAConnection* c = ConnectionFromSQLConnection(DBEXPConnection());
    return c ? c->XE : true;
}

TTreeNode* TTreeObject::FindOwnNode(TTreeView* Tree) const
{
    if (!Tree)
        return nullptr;
    for (TTreeNode* n : Tree->Nodes())
        if (n->Data() == this)
            return n;
    return nullptr;
}

void TTreeObject::SelectInTree(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree))
        Tree->SetSelected(n);
}
