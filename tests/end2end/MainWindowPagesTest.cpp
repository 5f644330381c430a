/*
 * End-to-end tests of the main form's job, schedule and program pages against the fixture's
 * sandbox. Each test starts with the server clock at 2024-03-05 14:30 UTC with a zone offset of 0,
 * an extra BROKEN job "RAN" with run counts and dates, and a connection "Main" to "mw_main"
 * already connected as SCOTT. The tests select tree nodes and then read labels on the job detail
 * page by object name, inspect the jobs grid and the global column tables JobsColumnDescs, and
 * check layout, tooltips and the clipboard on a window that is shown. Tests that change a global
 * column table restore it before they end.
 */
#include "MainWindowFixture.h"

#include "platform/IniFile.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QToolTip>

namespace {
class MainWindowPages : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A fixed offset and a fixed clock make the relative texts exact: the next run 06.03
        // 16:31:05 minus now 05.03 14:30:00 is 1 day, 2 hours, 1 minute and 5 seconds.
        server->setTimeZoneOffset(0);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone::utc()));
        // RAN's failure count equals its maximum (3 of 3) and its state is BROKEN. It is added
        // before connecting, so the jobs list read on connect holds three jobs: J1, J2 and RAN.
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
        // The connection's node, whose children the tests open by the texts "Jobs", "Schedules"
        // and "Programs".
        node = window->FindNodeByObject(conn);
    }

    QString text(const char* label) const
    {
        // Looks up a label on the job detail page by its object name.
        return window->JobDetailPage()->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    QString style(const char* label) const
    {
        return window->JobDetailPage()->findChild<QLabel*>(QString::fromLatin1(label))->styleSheet();
    }
    // The jobs list grid on the jobs page, found by the object name "DBGJobs".
    TDBGrid* jobsGrid() const { return window->JobsPage()->findChild<TDBGrid*>(QStringLiteral("DBGJobs")); }

    TORAConnection* conn = nullptr;
    TTreeNode* node = nullptr;
};
} // namespace

TEST_F(MainWindowPages, JobQuickOverviewTexts)
{
    // Selecting a job node fills the detail page's quick overview from that job.
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("RAN")));
    EXPECT_EQ(text("LBJobName"), QStringLiteral("RAN"));
    EXPECT_EQ(text("LBQOState"), QStringLiteral("BROKEN"));
    EXPECT_EQ(text("LBQOLastRun"), QStringLiteral("04.03.2024 02:00:00"));
    EXPECT_EQ(text("LBQONextRun"), QStringLiteral("06.03.2024 16:31:05"));
    // The leading space is part of the expected label text, as in the failure count and limit
    // below.
    EXPECT_EQ(text("LBQOTotalRun"), QStringLiteral(" 7 times"));
    EXPECT_EQ(text("LBQOTotalCrashed"), QStringLiteral(" 3 times"));
    EXPECT_EQ(text("LBQOFailureLimit"), QStringLiteral(" 3 "));
    // 16:31:05 on the 6th minus the clock's 14:30:00 on the 5th.
    EXPECT_EQ(text("LBQRemainToRun"), QStringLiteral("1 days, 2 hours, 1 min. and 5 sec."));
    EXPECT_EQ(text("LBWarning"), QStringLiteral("Warning! Job is in BROKEN state."));

    // A job that never ran: "Never" in red.
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("J2")));
    // J2 has no LAST_START_DATE.
    EXPECT_EQ(text("LBQOLastRun"), QStringLiteral("Never"));
    EXPECT_TRUE(style("LBQOLastRun").contains(QStringLiteral("red")));
    EXPECT_EQ(text("LBWarning"), QStringLiteral("Warning! Job is in DISABLED state."));

    // A job dropped behind the program's back: every value shows "?", none of the previous job's.
    TTreeNode* j1 = child(child(node, QStringLiteral("Jobs")), QStringLiteral("J1"));
    // RAN is selected first so the labels hold real values that a failed read must not leave
    // behind.
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("RAN")));
    // The row is deleted in the server's storage directly, so the tree still shows J1 and the form
    // does not know it is gone.
    server->execStorage(QStringLiteral("delete from SB_JOBS where JOB_NAME = 'J1'"));
    QString headline;
    // The read error opens an error dialog; its headline is captured here before J1 is selected.
    ModalService::pushAnswer(recordError(&headline));
    window->TVMain()->SetSelected(j1);
    EXPECT_EQ(headline, QStringLiteral("Job \"J1\" Read Error!"));
    for (const char* l : {"LBJobName", "LBQOState", "LBQOLastRun", "LBQONextRun", "LBQOTotalRun", "LBQOTotalCrashed",
                          "LBQOFailureLimit", "LBQRemainToRun"})
        EXPECT_EQ(text(l), QStringLiteral("?")) << l;
    EXPECT_EQ(text("LBWarning"), QStringLiteral("Can not read Job detail!"));
}

// Next and last run are the wall time of the stored value in its own zone, as the jobs grid's text
// shows it, with that zone named where it is not the desktop's, and the remaining time agrees with both.
TEST_F(MainWindowPages, OverviewTimesAreTheWallTimeInTheValuesOwnZone)
{
    // With an offset of 60 minutes, the clock below reads 15:30 at +01:00.
    server->setTimeZoneOffset(60);
    server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone::utc())); // 15:30 +01:00
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("ZONED"),
                   {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                    {QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                    {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                    {QStringLiteral("STATE"), QStringLiteral("SCHEDULED")},
                    {QStringLiteral("LAST_START_DATE"), QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0))},
                    {QStringLiteral("NEXT_RUN_DATE"), QDateTime(QDate(2024, 3, 6), QTime(8, 0, 0))}});
    // The jobs list is read again so that ZONED appears in the grid and in the tree.
    window->RefreshListNode<TQVXJobs>(QString(), conn->DBEXPConnection());
    window->TVMain()->SetSelected(child(node, QStringLiteral("Jobs")));
    TDataSet* list = jobsGrid()->DataSet();
    ASSERT_TRUE(list->Locate(QStringLiteral("JOB_NAME"), QStringLiteral("ZONED")));
    // The grid shows the raw timestamp text with its own +01:00 zone.
    EXPECT_EQ(list->FieldByName(QStringLiteral("NEXT_RUN_DATE")).AsString(),
              QStringLiteral("06-MAR-24 08.00.00.000000 AM +01:00"));

    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("ZONED")));
    // The zone is named beside each, unless it is the desktop's own fixed clock.
    const QTimeZone desktop = QTimeZone::systemTimeZone();
    // True only when the desktop zone has no daylight saving and sits at +3600 seconds on that
    // date; then the labels carry no zone suffix.
    const bool desktopsClock =
        !desktop.hasDaylightTime() && desktop.offsetFromUtc(QDateTime(QDate(2024, 3, 5), QTime(8, 0), desktop)) == 3600;
    const QString zone = desktopsClock ? QString() : QStringLiteral(" +01:00");
    EXPECT_EQ(text("LBQOLastRun"), QStringLiteral("05.03.2024 08:00:00") + zone);
    EXPECT_EQ(text("LBQONextRun"), QStringLiteral("06.03.2024 08:00:00") + zone);
    // 08:00 on the 6th minus 15:30 on the 5th, both at +01:00, is 16 h 30 min.
    EXPECT_EQ(text("LBQRemainToRun"), QStringLiteral("0 days, 16 hours, 30 min. and 0 sec."));
}

TEST_F(MainWindowPages, JobsGridIconColumnFiltersAndRememberedWidths)
{
    window->TVMain()->SetSelected(child(node, QStringLiteral("Jobs")));
    TDBGrid* grid = jobsGrid();
    ASSERT_GT(grid->ColumnCount(), 1);
    // Column 0 is a 20-pixel icon column with a " " caption; only that column carries a
    // decoration.
    EXPECT_EQ(grid->ColumnWidth(0), 20);
    EXPECT_EQ(grid->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" "));
    EXPECT_FALSE(grid->Model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(grid->Model()->index(0, 1).data(Qt::DecorationRole).isNull());

    // The state filter narrows the list.
    auto* state = window->JobsPage()->findChild<QComboBox*>(QStringLiteral("CBFilterByState"));
    state->setCurrentIndex(jsBROKEN);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand for the
    // page's handler to run; only RAN is BROKEN, so one row remains.
    emit state->activated(jsBROKEN);
    EXPECT_EQ(grid->Model()->rowCount(), 1);
    state->setCurrentIndex(0);
    emit state->activated(0);
    // Index 0 shows all three jobs again.
    EXPECT_EQ(grid->Model()->rowCount(), 3);

    // A width the user sets is remembered by column name and survives a re-read and the ini file.
    int jobName = -1;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (grid->ColumnFieldName(c) == QLatin1String("JOB_NAME"))
            jobName = c;
    ASSERT_GE(jobName, 0);
    // Read before the resize, to show that only the resized column's entry changes.
    const int untouched = JobsColumnDescs[13].ColSize; // START_DATE
    grid->SetColumnWidth(jobName, 177);
    // Entry 2 of the global table is JOB_NAME; resizing the column writes the new width into it at
    // once.
    EXPECT_EQ(JobsColumnDescs[2].ColSize, 177);
    window->RefreshJobsGrid(QString());
    EXPECT_EQ(grid->ColumnWidth(jobName), 177);
    window->SaveColumsSizeToInifile(nullptr);
    // The width is saved under the section SCHEDULER_JOBS_COLUMNS with the column name as key; 0
    // means it is missing.
    EXPECT_EQ(TIniFile(GetSettingsFileName())
                  .ReadInteger(QStringLiteral("SCHEDULER_JOBS_COLUMNS"), QStringLiteral("JOB_NAME"), 0),
              177);
    EXPECT_EQ(JobsColumnDescs[13].ColSize, untouched);
    // Set to 91 so the width of 177 does not carry into later tests in the same process.
    JobsColumnDescs[2].ColSize = 91;

    // Other grids keep theirs in a section named after the grid and its tag.
    grid->Tag = 1;
    window->SaveColumsSizeToInifile(grid);
    EXPECT_TRUE(TIniFile(GetSettingsFileName()).SectionExists(QStringLiteral("DBGRID_DBGJobs1")));
    grid->Tag = 0;
}

// At 1280 pixels and at the window's restore size every page button shows its whole caption inside
// its page, the overview panels show their labels whole, and the page control's hint does not
// cover the pages.
TEST_F(MainWindowPages, PagesAreReadableAtOrdinaryWindowSizes)
{
    window->TVMain()->SetSelected(child(node, QStringLiteral("Jobs")));
    TTreeNode* jobs = child(node, QStringLiteral("Jobs"));
    const QVector<TTreeNode*> nodes = {jobs,
                                       child(jobs, QStringLiteral("RAN")),
                                       child(node, QStringLiteral("Schedules")),
                                       child(child(node, QStringLiteral("Schedules")), QStringLiteral("S1")),
                                       child(node, QStringLiteral("Programs")),
                                       child(child(node, QStringLiteral("Programs")), QStringLiteral("P1"))};
    // Read before show(), while the form still has its designed size.
    const QSize restoreSize = window->size(); // as the form was designed, before any showing
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const QSize size : {QSize(1280, 800), restoreSize}) {
        window->resize(size);
        for (TTreeNode* n : nodes) {
            ASSERT_NE(n, nullptr);
            window->TVMain()->SetSelected(n);
            // A changed text asks its layout again, and that one its parent's, one request at a time.
            for (int i = 0; i < 10; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QApplication::processEvents();
            }
            QWidget* page = window->PGMain()->ActivePage();
            const std::string where =
                (QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + n->Text()).toStdString();
            // Guards against the resize being clamped, which would make the checks below test some
            // other width.
            ASSERT_EQ(window->width(), size.width()) << where;
            int buttons = 0;
            // Each visible tool button must be at least as wide as its size hint and its caption,
            // and must lie wholly inside the page.
            for (QToolButton* b : page->findChildren<QToolButton*>()) {
                if (!b->isVisible())
                    continue;
                ++buttons;
                const QRect onPage(b->mapTo(page, QPoint(0, 0)), b->size());
                EXPECT_GE(b->width(), b->sizeHint().width()) << where << " " << b->objectName().toStdString();
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()))
                    << where << " " << b->objectName().toStdString();
                EXPECT_TRUE(page->rect().contains(onPage)) << where << " " << b->objectName().toStdString();
            }
            // At least one visible button per page, so the loop above really checked something.
            EXPECT_GT(buttons, 0) << where;
            // A panel that is missing or hidden on this page is skipped.
            for (const char* name : {"PJobQuickOverview", "PProgramQuickOverview"}) {
                auto* panel = page->findChild<QFrame*>(QString::fromLatin1(name));
                if (!panel || !panel->isVisible())
                    continue;
                for (QLabel* l : panel->findChildren<QLabel*>()) {
                    // Word-wrapped labels are skipped, since they may break their text instead of
                    // needing its full width.
                    if (!l->isVisible() || l->wordWrap())
                        continue;
                    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
                        << where << " " << l->objectName().toStdString() << " [" << l->text().toStdString() << "]";
                    EXPECT_TRUE(panel->rect().contains(QRect(l->mapTo(panel, QPoint(0, 0)), l->size())))
                        << where << " " << l->objectName().toStdString() << " [" << l->text().toStdString() << "]";
                }
            }
        }
    }

    // The hint of the page control is not shown over a page's controls that have none of their own.
    window->TVMain()->SetSelected(jobs);
    QApplication::processEvents();
    QWidget* viewport = jobsGrid()->viewport();
    // The tooltip request at (5, 5) of the grid's viewport must not show the page control's
    // "Refresh Jobs List" hint.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &help);
    EXPECT_NE(QToolTip::text(), QStringLiteral("Refresh Jobs List"));
    // Hides any tooltip that was shown, so it cannot leak into later tests.
    QToolTip::hideText();
}

// The built-in column widths grow to the system font so that every caption fits; a width the user
// stored stays as stored.
TEST_F(MainWindowPages, DefaultColumnWidthsFitTheirCaptions)
{
    // Set before the jobs page is filled, so the grid is built with it as a stored width.
    JobsColumnDescs[2].ColSize = 40; // JOB_NAME, narrower than its caption, as a user left it
    window->TVMain()->SetSelected(child(node, QStringLiteral("Jobs")));
    // Each scope is applied through activated as in the filter test, and the grid is looked up
    // again after each switch.
    for (const int scope : {int(jcvsAll), int(jcvActivity)}) {
        auto* box = window->JobsPage()->findChild<QComboBox*>(QStringLiteral("CBShowJobsStyle_Jobs"));
        box->setCurrentIndex(scope);
        emit box->activated(scope);
        TDBGrid* grid = jobsGrid();
        QHeaderView* header = grid->horizontalHeader();
        // The header margin is counted on both sides of the caption.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        ASSERT_GT(grid->ColumnCount(), 1);
        // Starts at 1 to skip the icon column.
        for (int c = 1; c < grid->ColumnCount(); ++c) {
            const QString name = grid->ColumnFieldName(c);
            if (name == QLatin1String("JOB_NAME")) {
                EXPECT_EQ(grid->ColumnWidth(c), 40);
                continue;
            }
            const QString caption = grid->Model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(grid->ColumnWidth(c), header->fontMetrics().horizontalAdvance(caption) + margin)
                << scope << " " << name.toStdString();
        }
    }
    // Fitting does not count as the user's resizing: the tables keep their built-in widths.
    for (size_t i = 0; i < JobsColumnDescs.size(); ++i)
        if (i != 2)
            EXPECT_EQ(JobsColumnDescs[i].ColSize, DefaultJobsColumnDescs[i].ColSize) << i;
    JobsColumnDescs[2].ColSize = DefaultJobsColumnDescs[2].ColSize;
}

TEST_F(MainWindowPages, DetailCellsAreCopiedWithCtrlCOnly)
{
    window->TVMain()->SetSelected(child(child(node, QStringLiteral("Jobs")), QStringLiteral("J1")));
    auto* grid = window->JobDetailPage()->findChild<QTableWidget*>(QStringLiteral("SGJobDetail"));
    ASSERT_GT(grid->rowCount(), 0);
    grid->setCurrentCell(0, 0);
    const QString cell = grid->item(0, 0)->text();
    // The clipboard is set to a marker text, so any write to it would show.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Ctrl+Shift+C must leave the clipboard untouched; only plain Ctrl+C copies the current cell's
    // text.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), cell);
}
