#include "QVX_JobStatistics.h"

#include "JobRunChart.h"
#include "QVXMainForm.h"
#include "QVXPurgeLogDialog.h"
#include "TreeImages.h"
#include "ui_QVX_JobStatistics.h"
#include "views/QVXHelpDialog.h"

#include "core/QVXConst.h"
#include "core/QVXMisc.h"
#include "core/ZonedTime.h"
#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/EnterKey.h"
#include "platform/widgets/GridText.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineSeries>
#include <QScopedValueRollback>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace kalyx;

TFormJobStat* FormJobStat = nullptr;

namespace {

const QString kRunDetails = QStringLiteral("USER_SCHEDULER_JOB_RUN_DETAILS");

// The seconds of an interval column, whole days included: a run of more than a day is not cut
// down to its hours.
QString secondsOf(const QString& column)
{
    return QStringLiteral("(extract( second from %1)  + extract ( minute from %1) * 60 +  extract ( hour   from  %1 ) "
                          "* 3600 + extract ( day from %1 ) * 86400)")
        .arg(column);
}

const QStringList kJobStateSQL = {
    QStringLiteral("select SJ.*, "),
    QStringLiteral("  decode (JOB_TYPE, null, PROGRAM_NAME, 'STORED_PROCEDURE', JOB_ACTION, 'EXECUTABLE', JOB_ACTION,  "
                   "'')  PRG_NAME,  "),
    QStringLiteral("  decode (SCHEDULE_TYPE, 'NAMED', SCHEDULE_NAME,'') SCHED_NAME  "),
    QStringLiteral("from USER_SCHEDULER_JOBS SJ"),
    QString(),
    QStringLiteral("where JOB_NAME=  :JOB_NAME"),
};

QStringList statSQL()
{
    const QString du = secondsOf(QStringLiteral("RUN_DURATION"));
    const QString cpu = secondsOf(QStringLiteral("CPU_USED"));
    return {
        QStringLiteral("select JOB_NAME, COUNT(*) C,"),
        QStringLiteral("  max%1 MAX_DU_SEC,").arg(du),
        QStringLiteral("  min%1 MIN_DU_SEC,").arg(du),
        QStringLiteral("  sum%1 SUM_DU_SEC,").arg(du),
        QStringLiteral("  max%1 MAX_CPU_SEC,").arg(cpu),
        QStringLiteral("  min%1 MIN_CPU_SEC,").arg(cpu),
        QStringLiteral("  sum%1 SUM_CPU_SEC,").arg(cpu),
        QStringLiteral("  sum(decode(STATUS, 'SUCCEEDED', 1, 'COMPLETED', 1, 0)) COUNT_OK,"),
        QStringLiteral("  sum(decode(STATUS, 'BROKEN', 1, 'FAILED', 1, 0)) COUNT_ERR"),
        QStringLiteral("from USER_SCHEDULER_JOB_RUN_DETAILS"),
        QStringLiteral("where LOG_DATE between  :START_DATE and :END_DATE"),
        QStringLiteral("  and JOB_NAME= :JOB_NAME"),
        QStringLiteral("group by JOB_NAME"),
    };
}

QStringList statDataSQL()
{
    return {
        QStringLiteral("select LOG_DATE, ACTUAL_START_DATE,"),
        QStringLiteral("  %1 DU_SEC,").arg(secondsOf(QStringLiteral("RUN_DURATION"))),
        QStringLiteral("  %1 CPU_SEC").arg(secondsOf(QStringLiteral("CPU_USED"))),
        QStringLiteral("from USER_SCHEDULER_JOB_RUN_DETAILS"),
        QStringLiteral("where LOG_DATE between  :START_DATE and :END_DATE"),
        QStringLiteral("  and JOB_NAME= :JOB_NAME"),
    };
}

// The run time's standard float-to-text conversion: up to 15 significant digits, no locale.
QString floatText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

TFormJobStat::TFormJobStat(QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::FormJobStat>()), m_SQLJobState(std::make_unique<TSQLQuery>()),
      m_SQLStat(std::make_unique<TSQLQuery>()), m_SQLStatData(std::make_unique<TSQLQuery>()),
      m_SDLog(std::make_unique<TSimpleDataSet>()), m_colResizeTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormJobStat"));
    // A long log or a dense chart reads better in a larger window: it can be resized and maximised, and
    // the chart and the log grid take the room it gains.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(680, 739);
    m_stateImages = SharedTreeImages();
    m_ui->PProgress->hide();
    // The line above the chart is as tall with the progress panel as without it: the panel coming and going
    // would resize the chart, and laying out and painting again the runs it shows is the costly part.
    m_ui->layoutChartHead->addStrut(m_ui->PProgress->sizeHint().height());
    m_ui->PProgressLog->hide();
    m_ui->LBDataInfo->hide();
    m_ui->IMJobState->hide();
    m_ui->RGLogSource->SetItems({kRunDetails, QStringLiteral("USER_SCHEDULER_JOB_LOG")});
    m_ui->DBGridLog->SetDataSet(m_SDLog.get());
    // The STATUS column shows the state's icon beside its text, as the jobs grid does.
    m_ui->DBGridLog->Model()->CellImage = [this](int row, int column) -> QIcon {
        const TDataSet* ds = m_ui->DBGridLog->DataSet();
        if (!ds || m_ui->DBGridLog->ColumnFieldName(column) != QLatin1String("STATUS"))
            return QIcon();
        const int status = ds->ColumnIndex(QStringLiteral("STATUS"));
        if (status < 0 || row < 0 || row >= ds->Rows().size())
            return QIcon();
        const auto& values = ds->Rows().at(row);
        if (status >= values.size())
            return QIcon();
        const TJobsState state = StrToJobState(values.at(status).text());
        return state == jsALL ? QIcon() : m_stateImages.value(JobStateImageIndex(state));
    };
    m_colResizeTimer->setSingleShot(true);
    m_colResizeTimer->setInterval(kColResizeSettleMs);

    auto guarded = [this](void (TFormJobStat::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, guarded(&TFormJobStat::SpeedButton1Click));
    connect(m_ui->SpeedButton2, &QToolButton::clicked, this, guarded(&TFormJobStat::SpeedButton2Click));
    connect(m_ui->SpeedButton3, &QToolButton::clicked, this, guarded(&TFormJobStat::SpeedButton3Click));
    connect(m_ui->SpeedButton4, &QToolButton::clicked, this, guarded(&TFormJobStat::SpeedButton4Click));
    connect(m_ui->SBPurgeLog, &QToolButton::clicked, this, guarded(&TFormJobStat::SBPurgeLogClick));
    connect(m_ui->Label17, &QLabel::linkActivated, this, guarded(&TFormJobStat::Label17Click));
    connect(m_ui->RGLogSource, &TRadioGroup::Click, this, guarded(&TFormJobStat::RGLogSourceClick));
    connect(m_ui->CHBViewCPU, &QCheckBox::toggled, this, guarded(&TFormJobStat::CHBViewCPUClick));
    connect(m_ui->CHBViewDuration, &QCheckBox::toggled, this, guarded(&TFormJobStat::CHBViewDurationClick));
    connect(m_colResizeTimer, &QTimer::timeout, this, guarded(&TFormJobStat::SaveColumnWidths));
    // Close, Esc and the window's close button all leave the same way.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { reject(); }); });
    // Close is no default: Enter in a field does not close the window.
    EnterKey::Install(this);
    FormCreate();
}

TFormJobStat::~TFormJobStat()
{
    if (FormJobStat == this)
        FormJobStat = nullptr;
}

void TFormJobStat::FormCreate()
{
    const TDateTime now = Clock::nowDateTime();
    m_ui->DTStart->setDate(toQDateTime(std::nearbyint(now) - 7).date());
    m_ui->DTTStart->setTime(QTime(0, 0, 0));
    EndAtNow();
    for (QDateTimeEdit* end : {static_cast<QDateTimeEdit*>(m_ui->DTEnd), static_cast<QDateTimeEdit*>(m_ui->DTTEnd)})
        connect(end, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (!m_settingEnd)
                m_endSetByUser = true;
        });
    ShowInterval();
    for (const QString& s : JobsStateNames)
        m_ui->CBFilterByState->addItem(s);
    m_ui->CBFilterByState->setCurrentIndex(0);
    m_ui->RGLogSource->SetItemIndex(0);
    m_ui->DBGridLog->Tag = m_ui->RGLogSource->ItemIndex();
    connect(m_ui->DBGridLog, &TDBGrid::ColumnResized, this,
            [this](int, int) { RunGuarded([this] { DBGridLogColResize(); }); });
    DisabledColResize = false;
}

void TFormJobStat::SetJobName(const QString& name)
{
    FJobName = name;
    m_ui->LBJobName->setText(name);
    m_ui->LBLogJobName->setText(name);
}

void TFormJobStat::EndAtNow()
{
    if (m_endSetByUser)
        return;
    const QScopedValueRollback<bool> setting(m_settingEnd, true);
    const QDateTime now = toQDateTime(Clock::nowDateTime());
    m_ui->DTEnd->setDate(now.date());
    m_ui->DTTEnd->setTime(now.time());
}

void TFormJobStat::ShowInterval()
{
    m_ui->LBStartDate->setText(DateTimeText(GetStartInterval()));
    m_ui->LBEnddate->setText(DateTimeText(GetEndInterval()));
}

void TFormJobStat::FormShow()
{
    // An opening analyses up to the moment it is opened, and says so before anything is run.
    EndAtNow();
    ShowInterval();
}

TDateTime TFormJobStat::GetStartInterval() const
{
    return toDateTime(m_ui->DTStart->date(), m_ui->DTTStart->time());
}

TDateTime TFormJobStat::GetEndInterval() const
{
    return toDateTime(m_ui->DTEnd->date(), m_ui->DTTEnd->time());
}

void TFormJobStat::ClearStatistics()
{
    for (QLabel* l : {m_ui->LBMinDuration, m_ui->LBMinCPU, m_ui->LBMAxDuration, m_ui->LBMAxCPU, m_ui->LBTotalDuration,
                      m_ui->LBTotalCPU, m_ui->LBDataInfo})
        l->clear();
    m_ui->LBDataInfo->hide();
}

void TFormJobStat::Prepare(int TabIndex)
{
    FlushColumnWidths();
    m_ui->LBJobName->setText(FJobName);
    for (QLabel* l : {m_ui->LBStartDate, m_ui->LBEnddate, m_ui->LBLastRundate, m_ui->LBJobState, m_ui->LBShedType,
                      m_ui->LBJobType, m_ui->LBCOmment})
        l->clear();
    ClearStatistics();
    m_ui->IMJobState->hide();
    m_ui->ChartStat->Clear();
    m_ui->CHBViewCPU->setChecked(true);
    m_ui->CHBViewDuration->setChecked(false);
    m_ui->CHBViewCPU->setEnabled(false);
    m_ui->CHBViewDuration->setEnabled(false);
    m_SDLog->Close();
    m_ui->CBFilterByState->setCurrentIndex(0);
    m_ui->RGLogSource->SetItemIndex(0);
    m_ui->CHBdesc->setChecked(true);
    m_ui->PGC->SetActivePage(m_ui->PGC->widget(TabIndex == 1 ? 1 : 0));
}

void TFormJobStat::OpenQuery(TSQLQuery& query, const QStringList& sql)
{
    query.Close();
    query.SetSQLConnection(SQLCon);
    query.SQL = sql;
    query.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(FJobName);
    if (query.Params().FindParam(QStringLiteral("START_DATE"))) {
        query.ParamByName(QStringLiteral("START_DATE")).SetAsDateTime(GetStartInterval());
        query.ParamByName(QStringLiteral("END_DATE")).SetAsDateTime(GetEndInterval());
    }
    query.Open();
}

bool TFormJobStat::DelayWithMessagesKeeping(TSQLConnection*& connection)
{
    // Closed meanwhile, the window frees the main window, where a click may delete the connection.
    const bool had = connection != nullptr;
    const std::weak_ptr<const void> alive = had ? connection->Life() : std::weak_ptr<const void>();
    DelayWithMessages(20);
    if (!had || !alive.expired())
        return true;
    connection = nullptr;
    return false;
}

void TFormJobStat::RunAnalyze()
{
    m_ui->PProgress->show();
    struct HideAtEnd
    {
        QWidget* panel;
        ~HideAtEnd() { panel->hide(); }
    } hide{m_ui->PProgress};
    if (!DelayWithMessagesKeeping(SQLCon))
        return;
    try {
        m_ui->ChartStat->Clear();
        EndAtNow();
        ShowInterval();
        // Nothing of an earlier analysis may stay beside the new interval, whatever this one finds.
        ClearStatistics();

        TSQLQuery& st = *m_SQLJobState;
        OpenQuery(st, kJobStateSQL);
        m_ui->LBCOmment->setText(st.FieldByName(QStringLiteral("COMMENTS")).AsString());
        const QString state = st.FieldByName(QStringLiteral("STATE")).AsString();
        m_ui->LBJobState->setText(state);
        const QString schedName = st.FieldByName(QStringLiteral("SCHED_NAME")).AsString();
        QString schedType = st.FieldByName(QStringLiteral("SCHEDULE_TYPE")).AsString();
        if (!schedName.isEmpty())
            schedType += QStringLiteral(" (") + schedName + QStringLiteral(" )");
        m_ui->LBShedType->setText(schedType);
        QString jobType = st.FieldByName(QStringLiteral("JOB_TYPE")).AsString();
        if (jobType.trimmed().isEmpty())
            jobType = QStringLiteral("NAMED PROGRAM");
        const QString program = st.FieldByName(QStringLiteral("PRG_NAME")).AsString();
        if (!program.isEmpty())
            jobType += QStringLiteral(" (") + program + QStringLiteral(")");
        m_ui->LBJobType->setText(jobType);
        const TField lastStart = st.FieldByName(QStringLiteral("LAST_START_DATE"));
        // A job that never ran has no last run to show.
        m_ui->LBLastRundate->setText(
            lastStart.IsNull() ? QString()
                               : ZonedTime::Text(lastStart.AsDateTime(), ZonedTime::ZoneOfText(lastStart.AsString())));
        m_ui->IMJobState->setPixmap(m_stateImages.value(JobStateImageIndex(StrToJobState(state))).pixmap(16, 16));
        m_ui->IMJobState->show();

        TSQLQuery& stat = *m_SQLStat;
        OpenQuery(stat, statSQL());
        const struct
        {
            const char* field;
            QLabel* label;
        } values[] = {{"MAX_DU_SEC", m_ui->LBMAxDuration},   {"MIN_DU_SEC", m_ui->LBMinDuration},
                      {"SUM_DU_SEC", m_ui->LBTotalDuration}, {"MAX_CPU_SEC", m_ui->LBMAxCPU},
                      {"MIN_CPU_SEC", m_ui->LBMinCPU},       {"SUM_CPU_SEC", m_ui->LBTotalCPU}};
        for (const auto& v : values)
            v.label->setText(floatText(stat.FieldByName(QString::fromLatin1(v.field)).AsFloat()));

        TSQLQuery& data = *m_SQLStatData;
        OpenQuery(data, statDataSQL());
        if (!data.IsEmpty()) {
            const TField start = data.FieldByName(QStringLiteral("ACTUAL_START_DATE"));
            const TField cpu = data.FieldByName(QStringLiteral("CPU_SEC"));
            const TField duration = data.FieldByName(QStringLiteral("DU_SEC"));
            QVector<TJobRunChart::Run> runs;
            runs.reserve(data.RecordCount());
            for (data.First(); !data.Eof(); data.Next()) {
                // A run without a start (a damaged log) has no place in time: as 0 it would stretch the
                // chart back to 1899. It still counts in the figures above and in the samples.
                if (!start.IsNull())
                    runs.append({start.AsDateTime(), cpu.AsFloat(), duration.AsFloat()});
            }
            m_ui->LBDataInfo->setText(QStringLiteral("Samples: ") + QString::number(data.RecordCount()));
            m_ui->LBDataInfo->show();
            // The line above the chart takes its final shape before the runs are drawn (the sample count
            // comes into it): laying out all their points is the costly part. Nothing is painted in between.
            m_ui->PProgress->hide();
            if (QLayout* l = m_ui->ChartStat->parentWidget()->layout())
                l->activate();
            // A line the check boxes hide is hidden before it gets its runs: it is then not laid out at all.
            CHBViewCPUClick();
            CHBViewDurationClick();
            m_ui->ChartStat->SetRuns(std::move(runs));
            m_ui->CHBViewCPU->setEnabled(true);
            m_ui->CHBViewDuration->setEnabled(true);
        } else {
            m_ui->LBDataInfo->setText(QStringLiteral(
                "There isn't any data in the USER_SCHEDULER_JOB_RUN_DETAILS view at the choised interval."));
            m_ui->LBDataInfo->show();
        }
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TFormJobStat.RunAnalyze"), &e, QStringLiteral("All scope"));
    }
}

void TFormJobStat::ReadLog()
{
    FlushColumnWidths();
    m_ui->LBPProgressLog->setText(QStringLiteral("Reading log.."));
    m_ui->PProgressLog->show();
    struct AtEnd
    {
        TFormJobStat* w;
        ~AtEnd()
        {
            w->m_ui->PProgressLog->hide();
            w->DisabledColResize = false;
        }
    } atEnd{this};
    if (!DelayWithMessagesKeeping(SQLCon))
        return;
    DisabledColResize = true;
    m_ui->DBGridLog->Tag = m_ui->RGLogSource->ItemIndex();
    // The log, like the analysis, reaches up to now unless the user set its end.
    EndAtNow();
    try {
        m_SDLog->Close();
        m_SDLog->SetConnection(SQLCon);
        QStringList sql;
        if (m_ui->RGLogSource->ItemIndex() == 1)
            sql = {QStringLiteral("select LOG_DATE, OPERATION, STATUS,"),
                   QStringLiteral("  to_char(substr(ADDITIONAL_INFO, 1, 200)) ADDITIONAL_INFO"),
                   QStringLiteral("from USER_SCHEDULER_JOB_LOG")};
        else
            sql = {QStringLiteral("select LOG_DATE, REQ_START_DATE, ACTUAL_START_DATE, STATUS, ERROR#, RUN_DURATION, "
                                  "CPU_USED,"),
                   QStringLiteral("  to_char(substr(ADDITIONAL_INFO, 1, 200)) ADDITIONAL_INFO"),
                   QStringLiteral("from USER_SCHEDULER_JOB_RUN_DETAILS")};
        sql.append(QStringLiteral("where JOB_NAME = :JOB_NAME"));
        sql.append(QStringLiteral("  and LOG_DATE between %1 and %2")
                       .arg(OraDateLiteral(1, GetStartInterval()), OraDateLiteral(1, GetEndInterval())));
        const int state = m_ui->CBFilterByState->currentIndex();
        if (state > 0 && state < int(JobsStateNames.size()))
            sql.append(QStringLiteral("  and STATUS = '") + JobsStateNames[state] + QLatin1Char('\''));
        sql.append(m_ui->CHBdesc->isChecked() ? QStringLiteral("order by LOG_DATE desc")
                                              : QStringLiteral("order by LOG_DATE"));
        m_SDLog->SetCommandText(sql.join(QStringLiteral("\r\n")));
        m_SDLog->ParamByName(QStringLiteral("JOB_NAME")).SetAsString(FJobName);
        m_SDLog->Open();
        // Until the user has set widths of their own, each column is wide enough for its caption and its
        // longest text (up to a limit), the state column for its icon beside the whole state.
        TDBGrid* grid = m_ui->DBGridLog;
        for (int i = 0; i < grid->ColumnCount(); ++i) {
            grid->SetColumnWidth(i, std::max(grid->DefaultColumnWidth(), grid->horizontalHeader()->sectionSizeHint(i)));
            GridText::WidenToContent(grid, i);
        }
        if (QVXFormMain)
            QVXFormMain->LoadColumsSizeToInifile(m_ui->DBGridLog);
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TFormJobStat.ReadLog"), &e, QStringLiteral("all scope"));
    }
}

void TFormJobStat::DBGridLogColResize()
{
    if (DisabledColResize || !m_SDLog->Active())
        return;
    // A drag resizes a column many times; the widths are saved once it has come to rest.
    m_colResizeTimer->start();
}

void TFormJobStat::SaveColumnWidths()
{
    m_colResizeTimer->stop();
    if (m_SDLog->Active() && QVXFormMain)
        QVXFormMain->SaveColumsSizeToInifile(m_ui->DBGridLog);
}

void TFormJobStat::FlushColumnWidths()
{
    if (m_colResizeTimer->isActive())
        SaveColumnWidths();
}

void TFormJobStat::RGLogSourceClick()
{
    FlushColumnWidths();
    m_SDLog->Close();
    m_ui->DBGridLog->Tag = m_ui->RGLogSource->ItemIndex();
}

void TFormJobStat::Label17Click()
{
    m_ui->PGC->SetActivePage(m_ui->TBLog);
    m_ui->RGLogSource->SetItemIndex(0);
    m_ui->CBFilterByState->setCurrentIndex(0);
    ReadLog();
}

void TFormJobStat::SpeedButton3Click()
{
    ShowHelpRTF(QStringLiteral("Tchart-How-to-Zoom-and-Scroll-using-the-Mouse.rtf"));
}

void TFormJobStat::SpeedButton4Click()
{
    // The end is now, and goes on being now at each opening and analysis.
    m_endSetByUser = false;
    EndAtNow();
}

void TFormJobStat::SBPurgeLogClick()
{
    if (!FrmPurgeLog)
        return;
    FrmPurgeLog->PrepareJobInfo(FJobName, SQLCon);
    FrmPurgeLog->Execute();
}

void TFormJobStat::CHBViewCPUClick()
{
    m_ui->ChartStat->Series1()->setVisible(m_ui->CHBViewCPU->isChecked());
}

void TFormJobStat::CHBViewDurationClick()
{
    m_ui->ChartStat->Series2()->setVisible(m_ui->CHBViewDuration->isChecked());
}

void TFormJobStat::hideEvent(QHideEvent* event)
{
    FlushColumnWidths();
    TEditorDialog::hideEvent(event);
}
