#pragma once

#include "QVXTreeItemAncestor.h"

#include <memory>

class TSimpleDataSet;

// The programs list for a server of this version and edition, ordered by SortColumn. A column set
// outside 0..7 selects no column, which the server then rejects.
QString programsListStatement(int oracleVersion, bool isXE, TOwnerScope OwnerScope, int ColumnScope,
                              const QString& SortColumn);
// Every program of the scope, for the tree.
QString programsTreeStatement(TOwnerScope OwnerScope);

// The Programs folder of a connection: its program nodes and the list of the programs grid.
class TQVXPrograms : public TTreeObject
{
public:
    TQVXPrograms();
    ~TQVXPrograms() override;

    // The main window binds its programs grid to this dataset.
    TSimpleDataSet* ProgramsDataset() const { return m_programsDataset.get(); }

    void SetDBEXPConnection(TSQLConnection* Value) override;
    QString GetTreeText() override;
    void SetTreeIcon(TTreeView* Tree) override;
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    bool CanUseColl(const TProgramsColumnDesc& C) const;
    void ReadPrograms(TOwnerScope OwnerScope, int ColumnScope, const QString& SortColumn,
                      const QString& SelectedProgramName);

private:
    std::unique_ptr<TSimpleDataSet> m_programsDataset;
};
