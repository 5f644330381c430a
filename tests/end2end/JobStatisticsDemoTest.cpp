/*
 * End-to-end tests of the job statistics window against the demo sandbox server. Each test gets a
 * fresh TFormJobStat and TFrmPurgeLog on top of DemoSandboxFixture. The helpers open the window
 * for one owner and job, then read back the six figure labels, columns of the log data set and the
 * x values of the chart series. Tests drive RunAnalyze, ReadLog and the window's buttons, then
 * check labels, chart, grid, the settings file, the error log and the server's query plans. The
 * server's seeded runs, its queued failures, the Clock source and the ModalService answer queue
 * are shared state between the window and the test, so they are set before the call that consumes
 * them.
 */
#include "DemoSandboxFixture.h"

#include "mainwindow/JobRunChart.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVX_JobStatistics.h"
#include "ui_QVXPurgeLogDialog.h"
#include "ui_QVX_JobStatistics.h"
#include "views/QVXHelpDialog.h"

#include "core/QVXConst.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "sandbox/SqlTranslator.h"

#include <QComboBox>
#include <QDateTimeAxis>
#include <QFile>
#include <QHeaderView>
#include <QLineSeries>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

using namespace kalyx;

// The job statistics window on the demo schema: the payroll run of 26 hours (HR), the nightly load
// with four weeks of runs and four failures, and jobs that never ran.
class JobStatisticsDemo : public DemoSandboxFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so the sandbox exists before either window is built.
        DemoSandboxFixture::SetUp();
        FormJobStat = new TFormJobStat();
        FrmPurgeLog = new TFrmPurgeLog();
    }
    void TearDown() override
    {
        // Windows are deleted before the base TearDown, which removes the sandbox they were using.
        // FormHelp is only created by the help button, and deleting it while it is still null does
        // nothing.
        delete FrmPurgeLog;
        delete FormJobStat;
        delete FormHelp;
        DemoSandboxFixture::TearDown();
    }

    Ui::FormJobStat* ui() { return FormJobStat->ui(); }

    // Opens the window for the job as the main window does, over the last daysBack days up to the
    // end of today.
    void open(const QString& user, const QString& job, int daysBack = 40, int tab = 0)
    {
        // The connection and job name are set before Prepare, which clears the labels and picks
        // the page: tab 0 is the statistics page and 1 is the log page. The dates are set after
        // Prepare, because Prepare keeps whatever interval was there before. With daysBack 40, the
        // interval runs from midnight 40 days ago to 23:59:59 today.
        FormJobStat->SQLCon = connectAs(user);
        FormJobStat->SetJobName(job);
        FormJobStat->Prepare(tab);
        const QDate today = QDate::currentDate();
        ui()->DTStart->setDate(today.addDays(-daysBack));
        ui()->DTTStart->setTime(QTime(0, 0));
        ui()->DTEnd->setDate(today);
        ui()->DTTEnd->setTime(QTime(23, 59, 59));
    }

    // Returns the six figures in the order max, min and total duration, then max, min and total
    // CPU. The Case tables list their values in the same order.
    QStringList statistics()
    {
        QStringList r;
        for (QLabel* l : {ui()->LBMAxDuration, ui()->LBMinDuration, ui()->LBTotalDuration, ui()->LBMAxCPU,
                          ui()->LBMinCPU, ui()->LBTotalCPU})
            r.append(l->text());
        return r;
    }

    // The values of one column of the log grid, top to bottom.
    QStringList logColumn(const QString& field)
    {
        QStringList r;
        TDataSet* ds = FormJobStat->SDLog();
        // A closed data set gives an empty list instead of walking a set that has no rows.
        if (!ds->Active())
            return r;
        // Walks the shared cursor and leaves it at Eof, so other code must not rely on the cursor
        // position afterwards.
        for (ds->First(); !ds->Eof(); ds->Next())
            r.append(ds->FieldByName(field).AsString());
        return r;
    }
    QVector<TDateTime> logDates()
    {
        QVector<TDateTime> r;
        TDataSet* ds = FormJobStat->SDLog();
        // Active is tested in the loop condition, so a closed data set yields no dates.
        for (ds->First(); ds->Active() && !ds->Eof(); ds->Next())
            r.append(ds->FieldByName(QStringLiteral("LOG_DATE")).AsDateTime());
        return r;
    }

    // The x values are milliseconds since the epoch, as the comparison with toMSecsSinceEpoch in
    // the ordering test relies on.
    static QVector<qreal> xs(QLineSeries* s)
    {
        QVector<qreal> r;
        for (const QPointF& p : s->points())
            r.append(p.x());
        return r;
    }
};

TEST_F(JobStatisticsDemo, StatisticsOfTheDemoJobs)
{
    // Compared word for word with the text the window puts in LBDataInfo when the interval holds
    // no runs.
    const QString noData =
        QStringLiteral("There isn't any data in the USER_SCHEDULER_JOB_RUN_DETAILS view at the choised interval.");
    struct Case
    {
        const char* user;
        const char* job;
        // max, min and total duration, max, min and total CPU
        QStringList values;
        QString dataInfo;
        int points;
    };
    // The single payroll run of 26 hours gives 26 × 3600 = 93600 seconds for max, min and total
    // alike. The three clean-up runs of 5, 4 and 3 seconds give a total of 12, and three CPU
    // values of 0.4 sum to 1.2. J_STATS never ran, so it shows zeros and no points.
    const std::vector<Case> cases = {
        // A run of 26 hours counts its whole day.
        {"HR", "J_PAYROLL", {"93600", "93600", "93600", "4000", "4000", "4000"}, "Samples: 1", 1},
        {"SCOTT", "J_CLEANUP", {"5", "3", "12", "0.4", "0.4", "1.2"}, "Samples: 3", 3},
        {"SCOTT", "J_STATS", {"0", "0", "0", "0", "0", "0"}, noData, 0},
    };
    // Each case reopens the window through open, so nothing carries over from the previous job.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        open(QLatin1String(c.user), QLatin1String(c.job));
        // RunAnalyze completes within the call, so the progress bar is hidden again by the time
        // the checks run.
        FormJobStat->RunAnalyze();
        EXPECT_EQ(statistics(), c.values);
        EXPECT_EQ(ui()->LBDataInfo->text(), c.dataInfo);
        EXPECT_FALSE(ui()->LBDataInfo->isHidden());
        EXPECT_TRUE(ui()->PProgress->isHidden());
        // Each sample gives one point in both series: Series1 holds the CPU and Series2 the
        // duration.
        EXPECT_EQ(ui()->ChartStat->Series1()->count(), c.points);
        EXPECT_EQ(ui()->ChartStat->Series2()->count(), c.points);
        // The boxes stay disabled until an analysis finds runs.
        EXPECT_EQ(ui()->CHBViewCPU->isEnabled(), c.points > 0);
        EXPECT_EQ(ui()->CHBViewDuration->isEnabled(), c.points > 0);
        // The labels show the interval the analysis actually used, formatted the same way as
        // DateTimeText.
        EXPECT_EQ(ui()->LBStartDate->text(), DateTimeText(FormJobStat->GetStartInterval()));
        EXPECT_EQ(ui()->LBEnddate->text(), DateTimeText(FormJobStat->GetEndInterval()));
    }
}

// J_LOAD has 28 daily runs over the four weeks.
TEST_F(JobStatisticsDemo, TheLongestAndShortestOfFourWeeksOfRuns)
{
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"));
    FormJobStat->RunAnalyze();
    // The run of nine hours and the shortest of the failures.
    EXPECT_EQ(ui()->LBMAxDuration->text(), QStringLiteral("33660"));
    EXPECT_EQ(ui()->LBMinDuration->text(), QStringLiteral("49"));
    EXPECT_EQ(ui()->LBDataInfo->text(), QStringLiteral("Samples: 28"));
    // CPU shown, duration hidden, as the boxes say.
    EXPECT_TRUE(ui()->ChartStat->Series1()->isVisible());
    EXPECT_FALSE(ui()->ChartStat->Series2()->isVisible());
    // Each click toggles its box, so the two series swap visibility.
    ui()->CHBViewDuration->click();
    ui()->CHBViewCPU->click();
    EXPECT_FALSE(ui()->ChartStat->Series1()->isVisible());
    EXPECT_TRUE(ui()->ChartStat->Series2()->isVisible());
}

TEST_F(JobStatisticsDemo, CaptionsOfProgramScheduleAndState)
{
    struct Case
    {
        const char* job;
        const char* jobType;
        const char* schedType;
        const char* state;
        const char* comment;
        bool lastRun;
    };
    // The named program shows its name in parentheses, and the named schedule shows its name
    // followed by a space inside the parentheses. A nullptr state means that case's state label is
    // not checked.
    const std::vector<Case> cases = {
        {"J_CLEANUP", "NAMED PROGRAM (P_CLEANUP)", "NAMED (S_NIGHTLY )", "SCHEDULED", "Nightly clean-up", true},
        {"J_STATS", "STORED_PROCEDURE (SCOTT.REFRESH_STATS)", "CALENDAR", "SCHEDULED", "Statistics every four hours",
         false},
        {"J_BACKUP", "EXECUTABLE (/usr/local/bin/backup.sh)", "NAMED (S_WORKDAYS )", nullptr, "Disabled backup", false},
        {"J_FAILING", "PLSQL_BLOCK", "PLSQL", "BROKEN", "", false},
        // A job that is gone: empty labels and a named program without name.
        {"NO_SUCH_JOB", "NAMED PROGRAM", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        open(QStringLiteral("SCOTT"), QLatin1String(c.job));
        FormJobStat->RunAnalyze();
        EXPECT_EQ(ui()->LBJobType->text(), QLatin1String(c.jobType));
        EXPECT_EQ(ui()->LBShedType->text(), QLatin1String(c.schedType));
        if (c.state)
            EXPECT_EQ(ui()->LBJobState->text(), QLatin1String(c.state));
        EXPECT_EQ(ui()->LBCOmment->text(), QLatin1String(c.comment));
        // Only J_CLEANUP has a last run date.
        EXPECT_EQ(ui()->LBLastRundate->text().isEmpty(), !c.lastRun);
        // The state image is shown with a pixmap in every case, including the job that does not
        // exist.
        EXPECT_FALSE(ui()->IMJobState->isHidden());
        EXPECT_FALSE(ui()->IMJobState->pixmap().isNull());
    }
}

TEST_F(JobStatisticsDemo, AFailedOrEmptyReanalysisLeavesNothingOfThePreviousOne)
{
    struct Case
    {
        const char* label;
        // The text is a regular expression matched against the statement text; the next statement
        // that matches fails with ORA-00942.
        const char* failing; // the statement made to fail; nullptr: none fails
        int daysBack;        // the interval of the second analysis
        QStringList values;
        bool dataInfoShown;
    };
    const QStringList empty = {"", "", "", "", "", ""};
    // MAX_DU_SEC hits the figures statement, ") CPU_SEC" hits the samples statement and "SJ.*"
    // hits the job's state statement. When values has only two entries, only the max and min
    // duration are compared.
    const std::vector<Case> cases = {
        {"the statistics fail", "MAX_DU_SEC", 40, empty, false},
        {"the samples fail", "\\) CPU_SEC", 40, {"33660", "49"}, false},
        {"the job's state fails", "SJ\\.\\*", 40, empty, false},
        {"an interval without runs", nullptr, 0, {"0", "0", "0", "0", "0", "0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"));
        // A successful first analysis fills every label and series, so any leftovers would show up
        // after the second one.
        FormJobStat->RunAnalyze();
        ASSERT_EQ(ui()->LBDataInfo->text(), QStringLiteral("Samples: 28"));
        if (c.failing)
            server->failNext(QRegularExpression(QLatin1String(c.failing)),
                             QStringLiteral("ORA-00942: table or view does not exist"));
        // daysBack 0 moves the start to today, leaving an interval in which the test expects no
        // J_LOAD runs.
        ui()->DTStart->setDate(QDate::currentDate().addDays(-c.daysBack));
        FormJobStat->RunAnalyze();
        QStringList shown = statistics();
        if (c.values.size() == 2)
            shown = shown.mid(0, 2);
        EXPECT_EQ(shown, c.values);
        EXPECT_EQ(!ui()->LBDataInfo->isHidden(), c.dataInfoShown);
        // Hiding the info label is not enough; it must also have been emptied.
        if (!c.dataInfoShown)
            EXPECT_EQ(ui()->LBDataInfo->text(), QString());
        // The chart is cleared in every case, both when the statement fails and when the interval
        // is empty.
        EXPECT_EQ(ui()->ChartStat->Series1()->count(), 0);
        // The start label follows the new interval even when the analysis failed.
        EXPECT_EQ(ui()->LBStartDate->text(), DateTimeText(FormJobStat->GetStartInterval()));
        EXPECT_TRUE(ui()->PProgress->isHidden());
    }
}

TEST_F(JobStatisticsDemo, ChartPointsRunInTimeOrderWhateverOrderTheyArriveIn)
{
    // A run of an earlier day recorded after all others comes last from the server.
    sandbox::RunSeed late;
    late.owner = QStringLiteral("SCOTT");
    late.jobName = QStringLiteral("J_LOAD");
    // This run lies in the middle of the 40-day interval but is stored after all the seeded runs.
    late.start = QDateTime(QDate::currentDate().addDays(-20), QTime(13, 0));
    late.durationSeconds = 100;
    late.cpuSeconds = 50;
    server->addRun(late);
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"));
    FormJobStat->RunAnalyze();
    for (QLineSeries* s : {ui()->ChartStat->Series1(), ui()->ChartStat->Series2()}) {
        const QVector<qreal> x = xs(s);
        // 28 seeded runs plus the late one give 29 points.
        ASSERT_EQ(x.size(), 29);
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    }
    // The late run sits among the others with its own values.
    const QList<QPointF> cpu = ui()->ChartStat->Series1()->points();
    // A point's x is its run's start in milliseconds, so the late run can be found by exact
    // equality.
    const qreal at = qreal(late.start.toMSecsSinceEpoch());
    const auto it = std::find_if(cpu.begin(), cpu.end(), [at](const QPointF& p) { return p.x() == at; });
    ASSERT_NE(it, cpu.end());
    EXPECT_EQ(it->y(), 50);
    // The same index in Series2 belongs to the same run, so the two series stay aligned point by
    // point after sorting: CPU 50 and duration 100.
    EXPECT_EQ(ui()->ChartStat->Series2()->at(int(it - cpu.begin())).y(), 100);
}

TEST_F(JobStatisticsDemo, LogOfEitherSourceFilteredByStateAndOrdered)
{
    const QStringList fourFailed(4, QStringLiteral("FAILED"));
    struct Case
    {
        const char* label;
        // 0 reads the run details (which have RUN_DURATION) and 1 reads the job log (which has
        // OPERATION). Both have ADDITIONAL_INFO.
        int source;
        const char* state;
        bool descending;
        QStringList statuses; // empty: only the count is checked
        int rows;
        // Defaults to J_LOAD, so only the last two cases give a job name.
        const char* job = "J_LOAD";
    };
    const std::vector<Case> cases = {
        {"failed runs, oldest first", 0, "FAILED", false, fourFailed, 4},
        {"failed log entries, newest first", 1, "FAILED", true, fourFailed, 4},
        {"all runs", 0, "All", true, {}, 28},
        {"all entries, oldest first", 1, "All", false, {}, 28},
        {"no broken runs", 0, "BROKEN", true, {}, 0},
        // The name is compared as it is: another spelling names no job.
        {"the name in small letters", 0, "All", true, {}, 0, "j_load"},
        {"the name in small letters, job log", 1, "All", true, {}, 0, "j_load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Opening on tab 1 must land on the log page before anything is read.
        open(QStringLiteral("SCOTT"), QLatin1String(c.job), 40, 1);
        EXPECT_EQ(ui()->PGC->ActivePage(), ui()->TBLog);
        ui()->RGLogSource->SetItemIndex(c.source);
        // The filter is chosen by its shown text; "All" keeps every state.
        ui()->CBFilterByState->setCurrentIndex(ui()->CBFilterByState->findText(QLatin1String(c.state)));
        ui()->CHBdesc->setChecked(c.descending);
        // SpeedButton2 reads the log with the chosen source, state and order.
        ui()->SpeedButton2->click();
        ASSERT_TRUE(FormJobStat->SDLog()->Active());
        EXPECT_EQ(FormJobStat->SDLog()->RecordCount(), c.rows);
        if (!c.statuses.isEmpty())
            EXPECT_EQ(logColumn(QStringLiteral("STATUS")), c.statuses);
        const QVector<TDateTime> dates = logDates();
        // Reverse iterators turn a descending list into an ascending one, so both orders are
        // checked with is_sorted.
        if (c.descending)
            EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));
        else
            EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
        EXPECT_EQ(FormJobStat->SDLog()->HasField(QStringLiteral("RUN_DURATION")), c.source == 0);
        EXPECT_EQ(FormJobStat->SDLog()->HasField(QStringLiteral("OPERATION")), c.source == 1);
        EXPECT_TRUE(FormJobStat->SDLog()->HasField(QStringLiteral("ADDITIONAL_INFO")));
        EXPECT_TRUE(ui()->PProgressLog->isHidden());
    }
    // A failed run tells why in its additional information.
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"), 40, 1);
    ui()->CBFilterByState->setCurrentIndex(ui()->CBFilterByState->findText(QStringLiteral("FAILED")));
    FormJobStat->ReadLog();
    EXPECT_EQ(logColumn(QStringLiteral("ADDITIONAL_INFO")).value(0), QStringLiteral("ORA-20002: Staging area full"));
}

TEST_F(JobStatisticsDemo, ColumnWidthsAreKeptPerSourceAndSavedOnceAResizeSettles)
{
    const QString file = GetSettingsFileName();
    // Reads the saved width of one column from the section for that source. -1 means nothing was
    // saved.
    auto saved = [&](int source, int column) {
        return TIniFile(file).ReadInteger(QStringLiteral("DBGRID_DBGridLog") + QString::number(source),
                                          QStringLiteral("C") + QString::number(column), -1);
    };
    QHeaderView* header = ui()->DBGridLog->horizontalHeader();
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"), 40, 1);

    // Reading the log sets the widths itself and saves nothing.
    FormJobStat->ReadLog();
    ASSERT_TRUE(FormJobStat->SDLog()->Active());
    EXPECT_FALSE(QFile::exists(file));

    // A drag in steps: nothing is written until the widths have stayed put.
    for (int w : {110, 130, 150})
        header->resizeSection(1, w);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(FormJobStat->ColResizeTimer()->isActive());
    // qWait runs the event loop, so the timer can fire. The extra 200 ms is a margin beyond the
    // settle time.
    QTest::qWait(TFormJobStat::kColResizeSettleMs + 200);
    EXPECT_EQ(saved(0, 1), 150);

    // The other source keeps widths of its own.
    ui()->RGLogSource->SetItemIndex(1);
    // Changing the source closes the log data set.
    EXPECT_FALSE(FormJobStat->SDLog()->Active());
    FormJobStat->ReadLog();
    EXPECT_NE(ui()->DBGridLog->ColumnWidth(1), 150);
    header->resizeSection(1, 70);
    // Switching before the resize settled still saves it, for the source it was made on.
    ui()->RGLogSource->SetItemIndex(0);
    EXPECT_EQ(saved(1, 1), 70);
    EXPECT_EQ(saved(0, 1), 150);

    // Reading again applies the saved widths of whichever source is current.
    FormJobStat->ReadLog();
    EXPECT_EQ(ui()->DBGridLog->ColumnWidth(1), 150);
    ui()->RGLogSource->SetItemIndex(1);
    FormJobStat->ReadLog();
    EXPECT_EQ(ui()->DBGridLog->ColumnWidth(1), 70);

    // A resize of a closed grid is not the user's width of any source.
    ui()->RGLogSource->SetItemIndex(0);
    // The grid is closed after the switch, so this resize is not stored and source 0 keeps 150.
    header->resizeSection(1, 33);
    QTest::qWait(TFormJobStat::kColResizeSettleMs + 200);
    EXPECT_EQ(saved(0, 1), 150);
}

TEST_F(JobStatisticsDemo, PrepareResetsForTheNextJobAndKeepsTheInterval)
{
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"));
    FormJobStat->RunAnalyze();
    FormJobStat->ReadLog();
    ui()->CBFilterByState->setCurrentIndex(7);
    ui()->RGLogSource->SetItemIndex(1);
    ui()->CHBdesc->setChecked(false);
    // Kept so the test can show that Prepare leaves the interval alone.
    const TDateTime start = FormJobStat->GetStartInterval();

    // A new job and Prepare(1) must clear every result of J_LOAD and reset the log controls to
    // their defaults.
    FormJobStat->SetJobName(QStringLiteral("J_STATS"));
    FormJobStat->Prepare(1);
    EXPECT_EQ(ui()->LBJobName->text(), QStringLiteral("J_STATS"));
    EXPECT_EQ(ui()->LBLogJobName->text(), QStringLiteral("J_STATS"));
    for (QLabel* l : {ui()->LBStartDate, ui()->LBEnddate, ui()->LBLastRundate, ui()->LBJobState, ui()->LBShedType,
                      ui()->LBJobType, ui()->LBCOmment})
        EXPECT_EQ(l->text(), QString()) << l->objectName().toStdString();
    EXPECT_EQ(statistics(), QStringList(6, QString()));
    EXPECT_TRUE(ui()->IMJobState->isHidden());
    EXPECT_TRUE(ui()->LBDataInfo->isHidden());
    EXPECT_EQ(ui()->ChartStat->Series1()->count(), 0);
    // CPU shown, duration not, with both boxes disabled until an analysis finds runs.
    EXPECT_TRUE(ui()->CHBViewCPU->isChecked());
    EXPECT_FALSE(ui()->CHBViewDuration->isChecked());
    EXPECT_FALSE(ui()->CHBViewCPU->isEnabled());
    EXPECT_FALSE(ui()->CHBViewDuration->isEnabled());
    EXPECT_FALSE(FormJobStat->SDLog()->Active());
    EXPECT_EQ(ui()->CBFilterByState->currentText(), QStringLiteral("All"));
    EXPECT_EQ(ui()->RGLogSource->ItemIndex(), 0);
    EXPECT_TRUE(ui()->CHBdesc->isChecked());
    EXPECT_EQ(ui()->PGC->ActivePage(), ui()->TBLog);
    // The interval is the one thing Prepare keeps.
    EXPECT_EQ(FormJobStat->GetStartInterval(), start);
    FormJobStat->Prepare(0);
    EXPECT_EQ(ui()->PGC->ActivePage(), ui()->TBStat);
}

TEST_F(JobStatisticsDemo, ButtonsOfTheWindow)
{
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"));
    // "Show Log": the run details of all states, read at once.
    ui()->RGLogSource->SetItemIndex(1);
    // Source and filter are changed first, so the link has something to reset.
    ui()->CBFilterByState->setCurrentIndex(7);
    // The link's signal is emitted directly, as a click on the "log" link would emit it.
    emit ui()->Label17->linkActivated(QStringLiteral("log"));
    EXPECT_EQ(ui()->PGC->ActivePage(), ui()->TBLog);
    EXPECT_EQ(ui()->RGLogSource->ItemIndex(), 0);
    EXPECT_EQ(ui()->CBFilterByState->currentText(), QStringLiteral("All"));
    // The link also reads the log: 28 runs of all states.
    EXPECT_EQ(FormJobStat->SDLog()->RecordCount(), 28);

    // "Run statistics" and "Read log".
    ui()->SpeedButton1->click();
    EXPECT_EQ(ui()->LBDataInfo->text(), QStringLiteral("Samples: 28"));

    // "Now" sets both end pickers to the present.
    const QDateTime now(QDate(2031, 5, 6), QTime(7, 8, 9));
    // Clock is pinned only around the click. The empty source given afterwards puts back the
    // default clock for the rest of the test.
    Clock::setSource([now] { return now; });
    ui()->SpeedButton4->click();
    Clock::setSource({});
    EXPECT_EQ(ui()->DTEnd->date(), now.date());
    EXPECT_EQ(ui()->DTTEnd->time(), now.time());

    // "Purge log.." opens the purge dialog for the job shown, on the window's connection.
    QString purgeJob;
    // The action runs while the dialog is shown modally, which is the only time its job name label
    // can be read.
    ModalAnswer purge;
    purge.action = [&purgeJob](QDialog* d) { purgeJob = static_cast<TFrmPurgeLog*>(d)->ui()->LBJobName->text(); };
    // The answer is queued and the record of past questions emptied before the click, so exactly
    // one question comes from this click.
    ModalService::pushAnswer(purge);
    ModalService::clearAsked();
    ui()->SBPurgeLog->click();
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().first().caption, QStringLiteral("Purge Job Log"));
    EXPECT_EQ(purgeJob, QStringLiteral("J_LOAD"));
    // Once the dialog has closed, its start timer no longer runs.
    EXPECT_FALSE(FrmPurgeLog->TMStart()->isActive());

    // The help on zooming and scrolling, beside the window.
    ui()->SpeedButton3->click();
    ASSERT_NE(FormHelp, nullptr);
    EXPECT_TRUE(FormHelp->isVisible());
    // The help text must mention zooming, in any letter case.
    EXPECT_TRUE(FormHelp->RE()->toPlainText().contains(QStringLiteral("zoom"), Qt::CaseInsensitive));
}

TEST_F(JobStatisticsDemo, ReadingErrorsAreOnlyLogged)
{
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"), 40, 1);
    // The old error log is removed, so only this test's entries are read.
    QFile::remove(GetLogFileName());
    // The next statement that matches fails. The closed data set afterwards shows it was ReadLog's
    // statement.
    server->failNext(QRegularExpression(QStringLiteral("ERROR#")),
                     QStringLiteral("ORA-00942: table or view does not exist"));
    FormJobStat->ReadLog();
    EXPECT_FALSE(FormJobStat->SDLog()->Active());
    EXPECT_TRUE(ui()->PProgressLog->isHidden());
    // Matches the job's state statement of RunAnalyze.
    server->failNext(QRegularExpression(QStringLiteral("SJ\\.\\*")),
                     QStringLiteral("ORA-03114: not connected to ORACLE"));
    FormJobStat->RunAnalyze();
    QFile log(GetLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Each entry names the method it came from with the class prefix, and keeps the server's error
    // code.
    EXPECT_TRUE(text.contains(QStringLiteral("TFormJobStat.ReadLog")));
    EXPECT_TRUE(text.contains(QStringLiteral("TFormJobStat.RunAnalyze")));
    EXPECT_TRUE(text.contains(QStringLiteral("ORA-03114")));
    // Nothing was asked of the user.
    EXPECT_TRUE(ModalService::asked().isEmpty());
}

TEST_F(JobStatisticsDemo, ALostSessionIsReportedByEachWindowAndNoExceptionLeavesAHandler)
{
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"));
    // A first good run shows the window working before the session is lost.
    ui()->SpeedButton1->click();
    ASSERT_EQ(ui()->LBDataInfo->text(), QStringLiteral("Samples: 28"));
    // "." matches any statement text, so every following statement fails.
    server->failNext(QRegularExpression(QStringLiteral(".")),
                     QStringLiteral("ORA-03113: end-of-file on communication channel"), true);
    ModalService::clearAsked();
    // The statistics and the log only log their failures.
    EXPECT_NO_THROW(ui()->SpeedButton1->click());
    EXPECT_EQ(statistics(), QStringList(6, QString()));
    EXPECT_NO_THROW(ui()->SpeedButton2->click());
    EXPECT_FALSE(FormJobStat->SDLog()->Active());
    EXPECT_TRUE(ModalService::asked().isEmpty());

    // The purge dialog tells the user and closes itself.
    QString headline;
    ModalAnswer purge;
    // Runs while the purge dialog is up: it queues the answer that records the error's headline,
    // then waits in 20 ms steps, at most 250 of them, for that headline to arrive.
    purge.action = [&](QDialog*) {
        ModalService::pushAnswer(recordError(&headline));
        // The start timer's tick, once the dialog is up.
        EXPECT_TRUE(FrmPurgeLog->TMStart()->isActive());
        for (int waited = 0; headline.isEmpty() && waited < 5000; waited += 20)
            QTest::qWait(20);
    };
    ModalService::pushAnswer(purge);
    EXPECT_NO_THROW(ui()->SBPurgeLog->click());
    EXPECT_EQ(headline, QStringLiteral("Can't read USER_SCHEDULER_JOB_LOG view!"));
    // After the failed read, the purge button stays disabled.
    EXPECT_FALSE(FrmPurgeLog->ui()->SBPurge->isEnabled());
}

TEST_F(JobStatisticsDemo, TheFirstIntervalEndsNowAndStartsAWeekBeforeTheNearestMidnight)
{
    struct Case
    {
        QTime now;
        QDate start; // a week before the midnight nearest to now
    };
    const QDate today(2030, 3, 5);
    // A now up to 11:59:59 rounds to today's midnight, so the start is seven days before today. A
    // now from 12:00:01 rounds to tomorrow's midnight, so the start is six days before today.
    const std::vector<Case> cases = {
        {QTime(0, 0, 1), QDate(2030, 2, 26)},
        {QTime(11, 59, 59), QDate(2030, 2, 26)},
        {QTime(12, 0, 1), QDate(2030, 2, 27)},
        {QTime(23, 59, 59), QDate(2030, 2, 27)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        // The clock is pinned only while the window is built. The lambda captures c by reference,
        // which is valid because w is made before the loop moves on.
        Clock::setSource([&] { return QDateTime(today, c.now); });
        TFormJobStat w;
        Clock::setSource({});
        EXPECT_EQ(w.ui()->DTStart->date(), c.start);
        EXPECT_EQ(w.ui()->DTTStart->time(), QTime(0, 0));
        EXPECT_EQ(w.ui()->DTEnd->date(), today);
        EXPECT_EQ(w.ui()->DTTEnd->time(), c.now);
        // The start is midnight, and the end is exactly the pinned now.
        EXPECT_EQ(w.GetStartInterval(), toDateTime(c.start, QTime(0, 0)));
        EXPECT_EQ(w.GetEndInterval(), toDateTime(today, c.now));
        EXPECT_EQ(w.ui()->LBStartDate->text(), DateTimeText(w.GetStartInterval()));
        EXPECT_EQ(w.ui()->LBEnddate->text(), DateTimeText(w.GetEndInterval()));
        EXPECT_EQ(w.ui()->CBFilterByState->currentText(), QStringLiteral("All"));
        // The filter offers one entry per element of JobsStateNames.
        EXPECT_EQ(w.ui()->CBFilterByState->count(), int(JobsStateNames.size()));
        EXPECT_EQ(w.ui()->RGLogSource->ItemIndex(), 0);
    }
}

// While the user has not set the end of the interval, it is the moment the window is opened, shown
// before anything is run, and then the moment each analysis runs: runs that ended meanwhile count.
// An end the user sets stays until "Now".
TEST_F(JobStatisticsDemo, TheEndIsNowUntilTheUserSetsIt)
{
    // The simulated clock advances 3600 s in all, so starting three hours back keeps it behind the
    // real clock.
    QDateTime now = QDateTime::currentDateTime().addSecs(-3 * 3600);
    // Milliseconds are dropped, so the end compares exactly with values built at second precision.
    now = now.addMSecs(-now.time().msec());
    Clock::setSource([&now] { return now; });
    // Resets the clock on every exit, including an ASSERT that returns early.
    struct Restore
    {
        ~Restore() { Clock::setSource({}); }
    } restore;
    // Made when the program starts.
    delete FormJobStat;
    FormJobStat = new TFormJobStat();
    const QString job = QStringLiteral("J_LOAD");
    auto runAt = [&](const QDateTime& start) {
        sandbox::RunSeed run;
        run.owner = QStringLiteral("SCOTT");
        run.jobName = job;
        run.start = start;
        run.durationSeconds = 60;
        run.cpuSeconds = 10;
        server->addRun(run);
    };
    auto samples = [this] { return ui()->LBDataInfo->text(); };
    const auto sampleText = [](int n) { return QStringLiteral("Samples: ") + QString::number(n); };

    // The window is opened 30 minutes after it was made, so the end shown must be the opening
    // time, not the creation time.
    now = now.addSecs(1800);
    const QDateTime opened = now;
    FormJobStat->SQLCon = connectAs(QStringLiteral("SCOTT"));
    FormJobStat->SetJobName(job);
    FormJobStat->Prepare(0);
    QString endShown, startShown;
    int before = 0;
    ModalAnswer a;
    // Runs while Execute shows the window. section(' ', 1) takes the number after "Samples:", for
    // example 28 from "Samples: 28".
    a.action = [&](QDialog*) {
        endShown = ui()->LBEnddate->text();
        startShown = ui()->LBStartDate->text();
        FormJobStat->RunAnalyze();
        before = samples().section(QLatin1Char(' '), 1).toInt();
    };
    ModalService::pushAnswer(a);
    FormJobStat->Execute();
    // The clock did not move during the dialog, so the end is still the opening time.
    EXPECT_EQ(FormJobStat->GetEndInterval(), toDateTime(opened));
    EXPECT_EQ(endShown, DateTimeText(toDateTime(opened)));
    EXPECT_EQ(startShown, DateTimeText(FormJobStat->GetStartInterval()));
    ASSERT_GT(before, 0);

    // A run that ended after the opening counts in the next analysis.
    runAt(opened.addSecs(60));
    now = opened.addSecs(600);
    FormJobStat->RunAnalyze();
    EXPECT_EQ(FormJobStat->GetEndInterval(), toDateTime(now));
    EXPECT_EQ(ui()->LBEnddate->text(), DateTimeText(toDateTime(now)));
    EXPECT_EQ(samples(), sampleText(before + 1));

    // An end the user set stays: a later run is left out, at the next opening too.
    const QTime userEnd = now.time().addSecs(-300);
    ui()->DTTEnd->setTime(userEnd);
    runAt(now.addSecs(60));
    now = now.addSecs(600);
    FormJobStat->RunAnalyze();
    EXPECT_EQ(ui()->DTTEnd->time(), userEnd);
    EXPECT_EQ(samples(), sampleText(before + 1));
    // An empty answer just closes the reopened window. The user's end must survive the reopening.
    ModalService::pushAnswer(ModalAnswer());
    FormJobStat->Execute();
    EXPECT_EQ(ui()->DTTEnd->time(), userEnd);

    // "Now" follows the clock again.
    ui()->SpeedButton4->click();
    now = now.addSecs(600);
    FormJobStat->RunAnalyze();
    EXPECT_EQ(FormJobStat->GetEndInterval(), toDateTime(now));
    EXPECT_EQ(samples(), sampleText(before + 2));
}

TEST_F(JobStatisticsDemo, EveryStatementOnTheLogsFindsItsRowsThroughTheJobAndDateIndex)
{
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"), 40, 1);
    // Only statements issued from here on are examined.
    server->clearStatementLog();
    FormJobStat->RunAnalyze();
    for (int source : {0, 1}) {
        ui()->RGLogSource->SetItemIndex(source);
        FormJobStat->ReadLog();
        ASSERT_EQ(FormJobStat->SDLog()->RecordCount(), 28);
    }
    QStringList plans;
    for (const auto& entry : server->statementLog()) {
        // The job's state statement reads SJ.* and is not on the logs, so it is skipped.
        if (!entry.text.contains(QLatin1String("USER_SCHEDULER_JOB_")) || entry.text.contains(QLatin1String("SJ.*")))
            continue;
        // The statement is translated into the SQLite form the sandbox runs, so SQLite can plan
        // it.
        const sandbox::Translation tr = sandbox::translateSelect(entry.text);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(server->db(), ("EXPLAIN QUERY PLAN " + tr.sql).toUtf8().constData(), -1, &st, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(server->db());
        QStringList steps;
        while (sqlite3_step(st) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        plans << steps.join(QStringLiteral(" | "));
    }
    // The statistics, their samples, and the log of either source, each a range of one job's dates in the
    // index, in the order the log is shown; the statistics and their samples read nothing but the index. The
    // statistics read the rows in a co-routine that works out each aggregate's argument once, with no sorting
    // for the one job's group.
    const QString range = QStringLiteral("(OWNER=? AND JOB_NAME=? AND LOG_DATE>? AND LOG_DATE<?)");
    const QString samples =
        QStringLiteral("SEARCH SB_JOB_RUN_DETAILS USING COVERING INDEX SB_JOB_RUN_DETAILS_JOB_RUNS ") + range;
    const QString statistics = QStringLiteral("CO-ROUTINE USER_SCHEDULER_JOB_RUN_DETAILS | ") + samples +
                               QStringLiteral(" | SCAN USER_SCHEDULER_JOB_RUN_DETAILS");
    const QString details =
        QStringLiteral("SEARCH SB_JOB_RUN_DETAILS USING INDEX SB_JOB_RUN_DETAILS_JOB_RUNS ") + range;
    const QString log = QStringLiteral("SEARCH SB_JOB_LOG USING INDEX SB_JOB_LOG_JOB_DATE ") + range;
    // The order is RunAnalyze's figures and samples, then the log of source 0 and then of source
    // 1.
    EXPECT_EQ(plans, QStringList({statistics, samples, details, log}));
}

TEST_F(JobStatisticsDemo, RunsWithoutAStartAreLeftOffTheChartButStillCounted)
{
    open(QStringLiteral("SCOTT"), QStringLiteral("J_LOAD"));
    FormJobStat->RunAnalyze();
    const QStringList figures = statistics();
    ASSERT_EQ(ui()->ChartStat->Series1()->count(), 28);
    // The three oldest runs lose their start, as a damaged log holds them.
    server->execStorage(
        QStringLiteral("UPDATE SB_JOB_RUN_DETAILS SET ACTUAL_START_DATE = NULL WHERE LOG_ID IN (SELECT LOG_ID FROM "
                       "SB_JOB_RUN_DETAILS WHERE OWNER = 'SCOTT' AND JOB_NAME = 'J_LOAD' ORDER BY LOG_DATE LIMIT 3)"));
    FormJobStat->RunAnalyze();
    // The figures and the sample count do not change.
    EXPECT_EQ(statistics(), figures);
    EXPECT_EQ(ui()->LBDataInfo->text(), QStringLiteral("Samples: 28"));
    // The interval's start is the earliest x any point may have, so no run without a start can
    // appear before it.
    const qreal earliest = qreal(QDateTime(QDate::currentDate().addDays(-40), QTime(0, 0)).toMSecsSinceEpoch());
    for (QLineSeries* s : {ui()->ChartStat->Series1(), ui()->ChartStat->Series2()}) {
        const QVector<qreal> x = xs(s);
        // 28 runs less the three without a start leave 25 points.
        EXPECT_EQ(x.size(), 25);
        EXPECT_TRUE(std::all_of(x.begin(), x.end(), [earliest](qreal v) { return v >= earliest; }));
    }
    // The chart spans only the dated runs.
    EXPECT_GE(qreal(ui()->ChartStat->AxisX()->min().toMSecsSinceEpoch()), earliest);
    // The axis starts at the first dated point, not at the interval's start.
    EXPECT_EQ(qreal(ui()->ChartStat->AxisX()->min().toMSecsSinceEpoch()), xs(ui()->ChartStat->Series1()).first());
}

TEST_F(JobStatisticsDemo, FiguresChartAndLogOfTwoThousandRunsAmongOthers)
{
    constexpr int kRuns = 2000;
    // The job's runs and, over the same days, runs of a job of that name under another owner, every twenty
    // minutes going back.
    server->execStorage(QStringLiteral("BEGIN"));
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_MANY"));
    server->addJob(QStringLiteral("HR"), QStringLiteral("J_MANY"));
    const QDateTime last(QDate::currentDate().addDays(-1), QTime(12, 0));
    double sumDuration = 0, sumCpu = 0;
    for (const char* owner : {"SCOTT", "HR"})
        for (int i = 0; i < kRuns; i += QLatin1String(owner) == QLatin1String("HR") ? 4 : 1) {
            sandbox::RunSeed run;
            run.owner = QLatin1String(owner);
            run.jobName = QStringLiteral("J_MANY");
            run.start = last.addSecs(-1200LL * i);
            // SCOTT's durations are 1 + i % 50, from 1 to 50. HR's are 999, so a max of 50 shows
            // HR's runs were left out. CPU is (i % 7) × 0.25, from 0 to 1.5.
            run.durationSeconds = QLatin1String(owner) == QLatin1String("HR") ? 999 : 1 + i % 50;
            run.cpuSeconds = (i % 7) * 0.25;
            // Every tenth run fails: 200 of SCOTT's 2000.
            run.status = i % 10 == 0 ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED");
            server->addRun(run);
            // Only SCOTT's runs go into the expected totals.
            if (run.owner == QLatin1String("SCOTT")) {
                sumDuration += run.durationSeconds;
                sumCpu += run.cpuSeconds;
            }
        }
    server->execStorage(QStringLiteral("COMMIT"));
    // Counted straight from storage, to check that the 2000 rows are there before the window reads
    // them.
    const int direct = server
                           ->storageQuery(QStringLiteral("SELECT count(*) FROM SB_JOB_RUN_DETAILS WHERE OWNER = "
                                                         "'SCOTT' AND JOB_NAME = 'J_MANY'"))[0][0]
                           .toInt();
    ASSERT_EQ(direct, kRuns);

    open(QStringLiteral("SCOTT"), QStringLiteral("J_MANY"));
    FormJobStat->RunAnalyze();
    const QStringList shown = statistics();
    EXPECT_EQ(shown.mid(0, 2), QStringList({"50", "1"}));
    EXPECT_DOUBLE_EQ(shown[2].toDouble(), sumDuration);
    EXPECT_EQ(shown.mid(3, 2), QStringList({"1.5", "0"}));
    EXPECT_NEAR(shown[5].toDouble(), sumCpu, 1e-6);
    EXPECT_EQ(ui()->LBDataInfo->text(), QStringLiteral("Samples: %1").arg(direct));
    EXPECT_EQ(ui()->ChartStat->Series1()->count(), direct);
    EXPECT_EQ(ui()->ChartStat->Series2()->count(), direct);

    // The log page is made active before the log is read.
    ui()->PGC->SetActivePage(ui()->TBLog);
    FormJobStat->ReadLog();
    ASSERT_EQ(FormJobStat->SDLog()->RecordCount(), direct);
    EXPECT_EQ(ui()->DBGridLog->Model()->rowCount(), direct);
    const QVector<TDateTime> dates = logDates();
    // The log is newest first, since Prepare checks the descending box.
    EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));
    EXPECT_EQ(logColumn(QStringLiteral("STATUS")).count(QStringLiteral("FAILED")), kRuns / 10);
    // The grid shows the newest run first, as stored.
    const QModelIndex first = ui()->DBGridLog->Model()->index(0, 5);
    EXPECT_EQ(ui()->DBGridLog->Model()->data(first).toString(), QStringLiteral("+000 00:00:01"));
}
