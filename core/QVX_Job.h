#pragma once

#include "QVXTreeItemAncestor.h"

#include "platform/DateTime.h"

#include <memory>

class QTableWidget;
class TSQLQuery;

// The job row with its computed columns, the job's name bound as :JOB_NAME. Always the USER view.
QString jobRowStatement();

// One job node: reads its own dictionary row and fills the job detail grid.
class TQVXJob : public TTreeObject
{
public:
    TQVXJob(const QString& JobName, TJobsState JobState);
    ~TQVXJob() override;

    QString JobName() const { return m_jobName; }
    TSQLQuery* JobDataset() const { return m_jobDataset.get(); }
    bool SuccessfullyRead() const { return m_successfullyRead; }

    // The state known from the tree rebuild or the last successful read; decides the icon.
    TJobsState FJobState;

    // The current row of JobDataset; valid after a successful ReadJob, otherwise they throw.
    QString JobState() const;
    TDateTime JobLastRun() const;
    TDateTime JobNextRun() const;
    // The zones those two wall times are in, as the server names them.
    QString JobLastRunZone() const;
    QString JobNextRunZone() const;
    qint64 JobRunCount() const;
    qint64 JobFailureCount() const;
    qint64 JobFailureLimit() const;
    TDateTime JobRemainToRun() const; // a span in days

    void SetDBEXPConnection(TSQLConnection* Value) override;
    QString GetTreeText() override;
    QString ObjectName() override;
    TqvxType Objecttype() override;
    void SetTreeIcon(TTreeView* Tree) override;
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    // The icon on a node already known to carry this object (the folder rebuild sets thousands).
    void setNodeIcon(TTreeNode* Node) const;

    void ReadJob(const QString& JobName);
    void RefreshDataInGrig(QTableWidget* Grid, int ColumnScope);

private:
    QString m_jobName;
    std::unique_ptr<TSQLQuery> m_jobDataset;
    bool m_successfullyRead = false;
};
