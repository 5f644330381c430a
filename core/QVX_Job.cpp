#include "QVX_Job.h"

#include "QVXOraErrorDialog.h"

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/GridText.h"

#include <QTableWidget>

namespace {
// Time left until the next run, never negative, as a date counted from the client's zero date, so
// that its value read as a date-time is the span in days.
const QString kRemainTime = QStringLiteral(
    "TO_DATE('30.12.1899 00:00:00','dd.mm.yyyy hh24.mi.ss')+  GREATEST (0,  ( "
    "EXTRACT (DAY    FROM (cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as timestamp)))"
    "*24*60*60+   "
    "EXTRACT (HOUR   FROM (cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as timestamp)))"
    "*60*60+   "
    "EXTRACT (MINUTE FROM (cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as timestamp)))"
    "*60+   "
    "EXTRACT (SECOND FROM (cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as timestamp))) "
    ") * (1/24/60/60) )");
} // namespace

QString jobRowStatement()
{
    // The wall time of each time stamp in its own zone, as the grid's text of it shows: adding the
    // zone's hours on top would move it once more.
    return QStringLiteral("select J.*, "
                          "cast(NEXT_RUN_DATE as DATE) NEXT_RUN_DATE_ASDATE, "
                          "cast(LAST_START_DATE as DATE) LAST_START_DATE_ASDATE, "
                          "sysdate SERVER_TIME, ") +
           kRemainTime +
           QStringLiteral(" REMAIN_TIME, "
                          "TO_CHAR(NEXT_RUN_DATE) NEXT_RUN_DATE_FMT, "
                          "TO_CHAR(LAST_START_DATE) LAST_START_DATE_FMT, "
                          "TO_CHAR(START_DATE) START_DATE_FMT, "
                          "TO_CHAR(END_DATE) END_DATE_FMT, "
                          "TO_CHAR(NEXT_RUN_DATE, 'TZR') NEXT_RUN_DATE_TZR, "
                          "TO_CHAR(LAST_START_DATE, 'TZR') LAST_START_DATE_TZR "
                          "from USER_SCHEDULER_JOBS J where J.JOB_NAME = :JOB_NAME");
}

TQVXJob::TQVXJob(const QString& JobName, TJobsState JobState)
    : FJobState(JobState), m_jobName(JobName), m_jobDataset(std::make_unique<TSQLQuery>())
{}

TQVXJob::~TQVXJob() = default;

QString TQVXJob::JobState() const
{
    return m_jobDataset->FieldByName(QStringLiteral("STATE")).AsString();
}

TDateTime TQVXJob::JobLastRun() const
{
    return m_jobDataset->FieldByName(QStringLiteral("LAST_START_DATE_ASDATE")).AsDateTime();
}

TDateTime TQVXJob::JobNextRun() const
{
    return m_jobDataset->FieldByName(QStringLiteral("NEXT_RUN_DATE_ASDATE")).AsDateTime();
}

QString TQVXJob::JobLastRunZone() const
{
    return m_jobDataset->FieldByName(QStringLiteral("LAST_START_DATE_TZR")).AsString();
}

QString TQVXJob::JobNextRunZone() const
{
    return m_jobDataset->FieldByName(QStringLiteral("NEXT_RUN_DATE_TZR")).AsString();
}

qint64 TQVXJob::JobRunCount() const
{
    return m_jobDataset->FieldByName(QStringLiteral("RUN_COUNT")).AsInteger();
}

qint64 TQVXJob::JobFailureCount() const
{
    return m_jobDataset->FieldByName(QStringLiteral("FAILURE_COUNT")).AsInteger();
}

qint64 TQVXJob::JobFailureLimit() const
{
    return m_jobDataset->FieldByName(QStringLiteral("MAX_FAILURES")).AsInteger();
}

TDateTime TQVXJob::JobRemainToRun() const
{
    return m_jobDataset->FieldByName(QStringLiteral("REMAIN_TIME")).AsDateTime();
}

void TQVXJob::SetDBEXPConnection(TSQLConnection* Value)
{
    TTreeObject::SetDBEXPConnection(Value);
    m_jobDataset->SetSQLConnection(Value);
}

QString TQVXJob::GetTreeText()
{
    return m_jobName;
}

QString TQVXJob::ObjectName()
{
    return m_jobName;
}

TqvxType TQVXJob::Objecttype()
{
    return qvxJob;
}

void TQVXJob::setNodeIcon(TTreeNode* Node) const
{
    const int i = JobStateImageIndex(FJobState);
    Node->SetImageIndex(i);
    Node->SetSelectedIndex(i);
    Node->SetExpandedIndex(i);
}

void TQVXJob::SetTreeIcon(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree)) {
        setNodeIcon(n);
        Tree->viewport()->update();
    }
}

void TQVXJob::ReadToTreeView(TTreeView*, TOwnerScope, const QString&)
{
    throw EAbstractError(); // a job has no children
}

void TQVXJob::ReadJob(const QString& JobName)
{
    m_successfullyRead = false;
    m_jobDataset->Close();
    try {
        m_jobDataset->SQL = QStringList{jobRowStatement()};
        m_jobDataset->ParamByName(QStringLiteral("JOB_NAME")).SetAsString(JobName);
        m_jobDataset->Open();
        // A job dropped meanwhile has no row; showing it as read would show an empty job.
        if (m_jobDataset->IsEmpty()) {
            m_jobDataset->Close();
            throw Exception(QStringLiteral("Job \"%1\" does not exist.").arg(JobName));
        }
        m_successfullyRead = true;
        FJobState = StrToJobState(m_jobDataset->FieldByName(QStringLiteral("STATE")).AsString());
    } catch (const std::exception& e) {
        m_successfullyRead = false;
        ShowOraError(QStringLiteral("Job \"%1\" Read Error!").arg(JobName), e);
    }
}

void TQVXJob::RefreshDataInGrig(QTableWidget* Grid, int ColumnScope)
{
    ReadJob(m_jobName);
    // The header is the grid's one fixed row; the body starts empty.
    Grid->clear();
    Grid->setColumnCount(3);
    Grid->setRowCount(0);
    Grid->setColumnWidth(0, GridText::DesignWidth(Grid, 200));
    Grid->setColumnWidth(1, GridText::DesignWidth(Grid, 200));
    Grid->setColumnWidth(2, GridText::DesignWidth(Grid, 400));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Description")});
    if (!m_successfullyRead)
        return;
    for (const TJobsColumnDesc& c : JobsColumnDescs) {
        if (!InViewScope(c.ViewScope, ColumnScope) || !m_jobDataset->HasField(c.Name))
            continue;
        // A time stamp with time zone shows the server's text of it, zone included.
        const QString valueColumn = c.IsTimeStampWithZone ? c.Name + QStringLiteral("_FMT") : c.Name;
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        Grid->setItem(row, 0, new QTableWidgetItem(c.Name));
        Grid->setItem(row, 1, new QTableWidgetItem(m_jobDataset->FieldByName(valueColumn).AsString()));
        Grid->setItem(row, 2, new QTableWidgetItem(c.Desc));
    }
}
