#pragma once

#include "QVXTreeItemAncestor.h"

#include <memory>

class TSimpleDataSet;

// The jobs list for a server of this version and edition. Filter values come only from the constant
// name tables; a column set outside 0..7 selects no column, which the server then rejects.
QString jobsListStatement(int oracleVersion, bool isXE, TOwnerScope OwnerScope, int ColumnScope,
                          TJobsType JobsTypeFilter, TJobsState JobsStateFilter, TScheduleType SchedulerTypeFilter);
// Every job of the scope, unfiltered and unordered, for the tree.
QString jobsTreeStatement(TOwnerScope OwnerScope);

// The Jobs folder of a connection: its job nodes and the jobs list of the jobs grid.
class TQVXJobs : public TTreeObject
{
public:
    TQVXJobs();
    ~TQVXJobs() override;

    // The main window binds its jobs grid to this dataset.
    TSimpleDataSet* JobsDataset() const { return m_jobsDataset.get(); }

    void SetDBEXPConnection(TSQLConnection* Value) override;
    QString GetTreeText() override;
    void SetTreeIcon(TTreeView* Tree) override;
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    bool CanUseColl(const TJobsColumnDesc& C) const;
    // SortColumn is not used: the list is always ordered by JOB_NAME.
    void ReadJobs(TOwnerScope OwnerScope, int ColumnScope, TJobsType JobsTypeFilter, TJobsState JobsStateFilter,
                  TScheduleType SchedulerTypeFilter, const QString& SortColumn, const QString& SelectedJobName);

private:
    std::unique_ptr<TSimpleDataSet> m_jobsDataset;
};
