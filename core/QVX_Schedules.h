#pragma once

#include "QVXTreeItemAncestor.h"

#include <memory>

class TSimpleDataSet;

// The list of calendar and one-time schedules for a server of this version and edition, ordered by
// SortColumn. A column set outside 0..7 selects no column, which the server then rejects.
QString schedulesListStatement(int oracleVersion, bool isXE, TOwnerScope OwnerScope, int ColumnScope,
                               const QString& SortColumn);
// Every schedule of the scope, of any type, for the tree.
QString schedulesTreeStatement(TOwnerScope OwnerScope);

// The Schedules folder of a connection: its schedule nodes and the list of the schedules grid.
class TQVXSchedules : public TTreeObject
{
public:
    TQVXSchedules();
    ~TQVXSchedules() override;

    // The main window binds its schedules grid to this dataset.
    TSimpleDataSet* SchedulesDataset() const { return m_schedulesDataset.get(); }

    void SetDBEXPConnection(TSQLConnection* Value) override;
    QString GetTreeText() override;
    void SetTreeIcon(TTreeView* Tree) override;
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    bool CanUseColl(const TSchedulseColumnDesc& C) const;
    void ReadSchedules(TOwnerScope OwnerScope, int ColumnScope, const QString& SortColumn,
                       const QString& SelectedSchedule);

private:
    std::unique_ptr<TSimpleDataSet> m_schedulesDataset;
};
