#include "MainWindowFixture.h"

#include "platform/IniFile.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>

namespace {
class MainWindowPages : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        server->setTimeZoneOffset(0);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone::utc()));
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("RAN"),
                       {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                        {QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                        {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                        {QStringLiteral("STATE"), QStringLiteral("BROKEN")},
                        {QStringLiteral("RUN_COUNT"), 7},
                        {QStringLiteral("FAILURE_COUNT"), 3},
                        {QStringLiteral("MAX_FAILURES"), 3},
                        {QStringLiteral("LAST_START_DATE"), QDateTime(QDate(2024, 3, 4), QTime(2, 0, 0))},
                        {QStringLiteral("NEXT_RUN_DATE"), QDateTime(QDate(2024, 3, 6), QTime(16, 31, 5))}});
        conn = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("tiger"));
        node = window->FindNodeByObject(conn);
    }

    QString text(const char* label) const
    {
        return window->JobDetailPage()->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    QString style(const char* label) const
    {
        return window->JobDetailPage()->findChild<QLabel*>(QString::fromLatin1(label))->styleSheet();
    }
    TDBGrid* jobsGrid() const { return window->JobsPage()->findChild<TDBGrid*>(QStringLiteral("DBGJobs")); }

    TORAConnection* conn = nullptr;
    TTreeNode* node = nullptr;
};
} // namespace

TEST_F(MainWindowPages, JobQuickOverviewTexts)
{
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("RAN")));
    EXPECT_EQ(text("LBJobName"), QStringLiteral("RAN"));
    EXPECT_EQ(text("LBQOState"), QStringLiteral("BROKEN"));
    EXPECT_EQ(text("LBQOLastRun"), QStringLiteral("04.03.2024 02:00:00"));
    EXPECT_EQ(text("LBQONextRun"), QStringLiteral("06.03.2024 16:31:05"));
    EXPECT_EQ(text("LBQOTotalRun"), QStringLiteral(" 7 times"));
    EXPECT_EQ(text("LBQOTotalCrashed"), QStringLiteral(" 3 times"));
    EXPECT_EQ(text("LBQOFailureLimit"), QStringLiteral(" 3 "));
    EXPECT_EQ(text("LBQRemainToRun"), QStringLiteral("1 days, 2 hours, 1 min. and 5 sec."));
    EXPECT_EQ(text("LBWarning"), QStringLiteral("Warning! Job is in BROKEN state."));

    // A job that never ran: "Never" in red.
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("J2")));
    EXPECT_EQ(text("LBQOLastRun"), QStringLiteral("Never"));
    EXPECT_TRUE(style("LBQOLastRun").contains(QStringLiteral("red")));
    EXPECT_EQ(text("LBWarning"), QStringLiteral("Warning! Job is in DISABLED state."));

    // A job dropped behind the program's back: every value shows "?", none of the previous job's.
    TTreeNode* j1 = child(child(node, QStringLiteral("Jobs")), QStringLiteral("J1"));
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("RAN")));
    server->execStorage(QStringLiteral("delete from SB_JOBS where JOB_NAME = 'J1'"));
    QString headline;
    ModalService::pushAnswer(recordError(&headline));
    window->TVMain()->SetSelected(j1);
    EXPECT_EQ(headline, QStringLiteral("Job \"J1\" Read Error!"));
    for (const char* l : {"LBJobName", "LBQOState", "LBQOLastRun", "LBQONextRun", "LBQOTotalRun", "LBQOTotalCrashed",
                          "LBQOFailureLimit", "LBQRemainToRun"})
        EXPECT_EQ(text(l), QStringLiteral("?")) << l;
    EXPECT_EQ(text("LBWarning"), QStringLiteral("Can not read Job detail!"));
}

TEST_F(MainWindowPages, JobsGridIconColumnFiltersAndRememberedWidths)
{
    window->TVMain()->SetSelected(child(node, QStringLiteral("Jobs")));
    TDBGrid* grid = jobsGrid();
    ASSERT_GT(grid->ColumnCount(), 1);
    EXPECT_EQ(grid->ColumnWidth(0), 20);
    EXPECT_EQ(grid->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" "));
    EXPECT_FALSE(grid->Model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(grid->Model()->index(0, 1).data(Qt::DecorationRole).isNull());

    // The state filter narrows the list.
    auto* state = window->JobsPage()->findChild<QComboBox*>(QStringLiteral("CBFilterByState"));
    state->setCurrentIndex(jsBROKEN);
    emit state->activated(jsBROKEN);
    EXPECT_EQ(grid->Model()->rowCount(), 1);
    state->setCurrentIndex(0);
    emit state->activated(0);
    EXPECT_EQ(grid->Model()->rowCount(), 3);

    // A width the user sets is remembered by column name and survives a re-read and the ini file.
    int jobName = -1;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (grid->ColumnFieldName(c) == QLatin1String("JOB_NAME"))
            jobName = c;
    ASSERT_GE(jobName, 0);
    const int untouched = JobsColumnDescs[13].ColSize; // START_DATE
    grid->SetColumnWidth(jobName, 177);
    EXPECT_EQ(JobsColumnDescs[2].ColSize, 177);
    window->RefreshJobsGrid(QString());
    EXPECT_EQ(grid->ColumnWidth(jobName), 177);
    window->SaveColumsSizeToInifile(nullptr);
    EXPECT_EQ(TIniFile(GetSettingsFileName())
                  .ReadInteger(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), QStringLiteral("JOB_NAME"), 0),
              177);
    EXPECT_EQ(JobsColumnDescs[13].ColSize, untouched);
    JobsColumnDescs[2].ColSize = 91;

    // Other grids keep theirs in a section named after the grid and its tag.
    grid->Tag = 1;
    window->SaveColumsSizeToInifile(grid);
    EXPECT_TRUE(TIniFile(GetSettingsFileName()).SectionExists(QStringLiteral("DBGRID_DBGJobs1")));
    grid->Tag = 0;
}

TEST_F(MainWindowPages, DetailCellsAreCopiedWithCtrlCOnly)
{
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("J1")));
    auto* grid = window->JobDetailPage()->findChild<QTableWidget*>(QStringLiteral("SGJobDetail"));
    ASSERT_GT(grid->rowCount(), 0);
    grid->setCurrentCell(0, 0);
    const QString cell = grid->item(0, 0)->text();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), cell);
}
