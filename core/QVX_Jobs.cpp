#include "QVX_Jobs.h"

#include "QVXOraErrorDialog.h"
#include "QVX_Job.h"

#include "platform/db/DataSet.h"

#include <QStringList>

QString jobsListStatement(int oracleVersion, bool isXE, TOwnerScope OwnerScope, int ColumnScope,
                          TJobsType JobsTypeFilter, TJobsState JobsStateFilter, TScheduleType SchedulerTypeFilter)
{
    // The first column holds one blank: the grid draws the state icon in it.
    QString s = QStringLiteral(" select ' ' x, ");
    for (const TJobsColumnDesc& c : JobsColumnDescs) {
        if (!ColumnExistsOn(c.Flags(), oracleVersion, isXE) || !InViewScope(c.ViewScope, ColumnScope))
            continue;
        // The USER views have no owner column, and the DBA scope leaves it out as well.
        if (c.Name == QLatin1String("OWNER") && OwnerScope != osAll)
            continue;
        if (c.IsTimeStampWithZone)
            s += QStringLiteral(" TO_CHAR(") + c.Name + QStringLiteral(") ") + c.Name + QLatin1Char(',');
        else
            s += c.Name + QLatin1Char(',');
    }
    s.chop(1);
    s += QStringLiteral(" from ") + OwnerScopePrefixes.at(OwnerScope) + QStringLiteral("_SCHEDULER_JOBS");

    if (JobsTypeFilter != jtALL || JobsStateFilter != jsALL || SchedulerTypeFilter != schtALL) {
        s += QStringLiteral(" where ");
        bool any = false;
        if (JobsTypeFilter != jtALL) {
            s += QStringLiteral(" JOB_TYPE= '%1' ").arg(JobsTypeNames.at(JobsTypeFilter));
            any = true;
        }
        if (JobsStateFilter != jsALL) {
            s += (any ? QStringLiteral(" and STATE= '%1' ") : QStringLiteral(" STATE= '%1' "))
                     .arg(JobStateFilterText(JobsStateFilter));
            any = true;
        }
        if (SchedulerTypeFilter != schtALL)
            s += (any ? QStringLiteral(" and SCHEDULE_TYPE= '%1' ") : QStringLiteral(" SCHEDULE_TYPE= '%1' "))
                     .arg(ScheduleTypeNames.at(SchedulerTypeFilter));
    }
    s += QStringLiteral(" order by JOB_NAME");
    return s;
}

QString jobsTreeStatement(TOwnerScope OwnerScope)
{
    return QStringLiteral("select * from %1_SCHEDULER_JOBS").arg(OwnerScopePrefixes.at(OwnerScope));
}

TQVXJobs::TQVXJobs() : m_jobsDataset(std::make_unique<TSimpleDataSet>()) {}

TQVXJobs::~TQVXJobs()
{
    m_jobsDataset->Close();
}

void TQVXJobs::SetDBEXPConnection(TSQLConnection* Value)
{
    TTreeObject::SetDBEXPConnection(Value);
    m_jobsDataset->SetConnection(Value);
}

QString TQVXJobs::GetTreeText()
{
    return QStringLiteral("Jobs");
}

void TQVXJobs::SetTreeIcon(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree)) {
        n->SetImageIndex(3);
        n->SetSelectedIndex(3);
        n->SetExpandedIndex(3);
    }
}

bool TQVXJobs::CanUseColl(const TJobsColumnDesc& C) const
{
    return ColumnExistsOn(C.Flags(), OracleVersion(), OracleIsXE());
}

void TQVXJobs::ReadJobs(TOwnerScope OwnerScope, int ColumnScope, TJobsType JobsTypeFilter, TJobsState JobsStateFilter,
                        TScheduleType SchedulerTypeFilter, const QString& SortColumn, const QString& SelectedJobName)
{
    Q_UNUSED(SortColumn);
    if (!m_jobsDataset)
        return;
    m_jobsDataset->Close();
    try {
        m_jobsDataset->SetCommandText(jobsListStatement(OracleVersion(), OracleIsXE(), OwnerScope, ColumnScope,
                                                        JobsTypeFilter, JobsStateFilter, SchedulerTypeFilter));
        m_jobsDataset->Open();
    } catch (const std::exception& e) {
        m_jobsDataset->Close();
        ShowOraError(QStringLiteral("Jobs list read error!"), e);
        return;
    }
    if (!SelectedJobName.isEmpty()) {
        try {
            m_jobsDataset->Locate(QStringLiteral("JOB_NAME"), SelectedJobName, true);
        } catch (...) {
            // A failed search leaves the list on its first record.
        }
    }
}

void TQVXJobs::ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName)
{
    try {
        TSQLQuery q;
        q.SetSQLConnection(DBEXPConnection());
        q.SQL = QStringList{jobsTreeStatement(OwnerScope)};
        q.Open();

        TTreeNode* folder = FindOwnNode(TreeView);
        if (!folder)
            return;
        // The nodes own their job objects; the tree announces each before it goes.
        TreeView->DeleteChildren(folder);

        // The nodes are made outside the tree and go in together: one by one, each insert and each icon
        // would make the view walk all the folder's nodes.
        TTreeFill fill(TreeView, folder);

        const TField nameField = q.FieldByName(QStringLiteral("JOB_NAME"));
        const TField stateField = q.FieldByName(QStringLiteral("STATE"));
        for (q.First(); !q.Eof(); q.Next()) {
            auto* job = new TQVXJob(nameField.AsString(), StrToJobState(stateField.AsString()));
            job->SetDBEXPConnection(DBEXPConnection());
            TTreeNode* node = fill.AddChildFirst(job->GetTreeText(), job, true);
            job->setNodeIcon(node);
            if (job->JobName() == LocateByName)
                fill.Select(node);
        }
        fill.Commit();
        if (!LocateByName.isEmpty())
            folder->Expand();
    } catch (const std::exception& e) {
        ShowOraError(QStringLiteral("Jobs list read error!"), e);
    }
}
