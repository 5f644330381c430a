#pragma once

#include "QVXTreeItemAncestor.h"

#include <memory>

class QTableWidget;
class TSQLQuery;

// The program's row, its name bound as :PROGRAM_NAME. Always the USER view.
QString programRowStatement();

// One program node: reads its own dictionary row and fills the program detail grid.
class TQVXProgram : public TTreeObject
{
public:
    TQVXProgram(const QString& ProgramName, bool IsEnabled);
    ~TQVXProgram() override;

    QString ProgramName() const { return m_programName; }
    // Known from the tree rebuild or the last successful read; decides the icon.
    bool ProgramEnabled() const { return m_programEnabled; }
    QString ProgramTypeDesc() const { return m_programTypeDesc; }
    TSQLQuery* ProgramDataset() const { return m_programDataset.get(); }
    bool SuccessfullyRead() const { return m_successfullyRead; }

    void SetDBEXPConnection(TSQLConnection* Value) override;
    QString GetTreeText() override;
    QString ObjectName() override;
    TqvxType Objecttype() override;
    void SetTreeIcon(TTreeView* Tree) override;
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    // The icon on a node already known to carry this object (the folder rebuild sets thousands).
    void setNodeIcon(TTreeNode* Node) const;

    void ReadProgram(const QString& ProgramName);
    void RefreshDataInGrig(QTableWidget* Grid, int ColumnScope);

private:
    QString m_programName;
    bool m_programEnabled;
    QString m_programTypeDesc;
    std::unique_ptr<TSQLQuery> m_programDataset;
    bool m_successfullyRead = false;
};
