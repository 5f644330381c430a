#include "MainWindowFixture.h"
#include "ReadableControls.h"

#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "editors/QVXStartEndFrame.h"
#include "views/QVXSQLScript.h"
#include "views/QVXSQLViewDialog.h"

#include "TestEnvironment.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridText.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/SynMemo.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimeZone>
#include <QToolButton>

// The texts the windows cut at the default font: a zone beside a date, a grid column at the width the
// design gives it, the detail grid beside the quick overview, a long status message and the SQL view's
// lines. Each shows whole, or where it cannot, its tool tip shows it whole. On the screens users have:
// the laptop, the common desktop, and the desktop with a 44-pixel panel at its bottom.
namespace {

struct Screen
{
    QSize size;
    int panel; // pixels of the screen's height a desktop panel takes
};

void PrintTo(const Screen& s, std::ostream* os)
{
    *os << s.size.width() << "x" << s.size.height() << "-" << s.panel;
}

class WholeTexts : public MainWindowFixture, public ::testing::WithParamInterface<Screen>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        demo = sandbox::Server::create(o);
        demo->registerAs(QStringLiteral("texts_demo"));
        names.append(QStringLiteral("texts_demo"));
        QScreen* shownOn = kalyx::test::screenOfSize(GetParam().size);
        ASSERT_TRUE(shownOn);
        // Maximised above the panel, frame and all.
        const QRect area = shownOn->availableGeometry().adjusted(0, 0, 0, -GetParam().panel);
        window->setGeometry(area);
        window->show();
        settle();
        const QRect frame = window->frameGeometry();
        window->setGeometry(window->geometry().adjusted(area.left() - frame.left(), area.top() - frame.top(),
                                                        area.right() - frame.right(), area.bottom() - frame.bottom()));
        settle();
        // A schedule in a region whose name is long beside the pickers.
        exec(QStringLiteral("begin sys.dbms_scheduler.create_schedule(schedule_name => 'S_PRAGUE', start_date => "
                            "TO_TIMESTAMP_TZ('2030-03-01 07:00:00 EUROPE/PRAGUE', 'YYYY-MM-DD HH24:MI:SS TZR'), "
                            "repeat_interval => 'FREQ=DAILY;BYHOUR=7'); end;"));
        // A job in a region that is not the desktop's, which has run: its overview names the region.
        const QString region = QTimeZone::systemTimeZoneId() == "America/New_York" ? QStringLiteral("ASIA/TOKYO")
                                                                                   : QStringLiteral("AMERICA/NEW_YORK");
        exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_ZONED', job_type => 'PLSQL_BLOCK', "
                            "job_action => 'begin null; end;', start_date => TO_TIMESTAMP_TZ('2030-07-01 08:00:00 "
                            "%1', 'YYYY-MM-DD HH24:MI:SS TZR'), repeat_interval => 'FREQ=DAILY', enabled => TRUE); "
                            "end;")
                 .arg(region));
        exec(QStringLiteral("begin sys.dbms_scheduler.run_job('J_ZONED'); end;"));
        conn = addConnection(QStringLiteral("Demo"), db(QStringLiteral("texts_demo")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("scott"));
        ASSERT_TRUE(conn->IsConnected());
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        FormSQLView = new TFormSQLView();
    }
    void TearDown() override
    {
        delete FormSQLView;
        delete QvxScheduleForm;
        delete QVXScheduleRepeatinDialog;
        MainWindowFixture::TearDown();
    }

    void exec(const QString& block)
    {
        TSQLConnection scott;
        scott.Params.SetValues(QStringLiteral("Database"), db(QStringLiteral("texts_demo")));
        scott.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        scott.Params.SetValues(QStringLiteral("Password"), QStringLiteral("scott"));
        scott.Open();
        TSQLQuery q;
        q.SetSQLConnection(&scott);
        q.ParamCheck = false;
        q.SQL = QStringList{block};
        q.ExecSQL();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void selectNode(const QString& path)
    {
        TTreeNode* n = nodeBelow(conn, path);
        ASSERT_TRUE(n) << path.toStdString();
        window->TVMain()->SetSelected(n);
        settle();
    }
    // The labels of the window that are narrower than their text and show no tool tip of it.
    static QStringList cutLabels(QWidget* root)
    {
        QStringList out;
        for (QLabel* l : root->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap())
                continue;
            const bool cut = l->width() < QFontMetrics(l->font()).horizontalAdvance(l->text()) + 2 * l->margin() +
                                              2 * l->frameWidth() + l->indent() * (l->indent() > 0);
            if (cut && l->toolTip() != l->text())
                out << QStringLiteral("%1 \"%2\": %3 wide").arg(readable::pathOf(l, root), l->text()).arg(l->width());
        }
        return out;
    }

    std::shared_ptr<sandbox::Server> demo;
    TORAConnection* conn = nullptr;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Screens, WholeTexts,
                         ::testing::Values(Screen{{1280, 800}, 0}, Screen{{1366, 768}, 0}, Screen{{1366, 768}, 44}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return "Screen" + std::to_string(info.param.size.width()) + "x" +
                                    std::to_string(info.param.size.height()) +
                                    (info.param.panel ? "Panel" + std::to_string(info.param.panel) : std::string());
                         });

// A date's zone beside its pickers reads whole, as long as a region's name is.
TEST_P(WholeTexts, TheZoneBesideADate)
{
    selectNode(QStringLiteral("Schedules"));
    QString start, end;
    QStringList cut;
    ModalAnswer a;
    a.result = mrCancel;
    a.action = [&](QDialog* d) {
        d->show();
        settle();
        TFrameStartEndDate* dates = QvxScheduleForm->FrameSchedule1->FrameStartEndDate1;
        start = dates->LBStartZone()->text();
        end = dates->LBEndZone()->text();
        cut = cutLabels(d);
        d->hide();
    };
    ModalService::pushAnswer(a);
    window->EditSchedule(QStringLiteral("S_PRAGUE"));
    EXPECT_EQ(start, QStringLiteral("EUROPE/PRAGUE"));
    EXPECT_EQ(end, QStringLiteral("EUROPE/PRAGUE"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// A column at the width the design gives it shows what it showed at the original desktop's font: the
// demo's names and types whole.
TEST_P(WholeTexts, ListColumnsAtTheirDesignWidthsShowTheirValuesWhole)
{
    const struct
    {
        const char* folder;
        const char* grid;
        const char* field;
        const char* value;
    } cases[] = {
        {"Jobs", "DBGJobs", "JOB_TYPE", "PLSQL_BLOCK"},
        {"Jobs", "DBGJobs", "JOB_NAME", "J_PURGE_AUDIT"},
        {"Jobs", "DBGJobs", "SCHEDULE_TYPE", "CALENDAR"},
        {"Programs", "DBGPrograms", "PROGRAM_TYPE", "PLSQL_BLOCK"},
        {"Schedules", "DBGSchedules", "SCHEDULE_NAME", "S_WORKDAYS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        selectNode(QString::fromLatin1(c.folder));
        auto* grid = window->findChild<TDBGrid*>(QString::fromLatin1(c.grid));
        ASSERT_TRUE(grid);
        int column = -1;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            if (grid->ColumnFieldName(i) == QLatin1String(c.field))
                column = i;
        ASSERT_GE(column, 0);
        QModelIndex cell;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, column).data().toString() == QLatin1String(c.value))
                cell = grid->model()->index(r, column);
        ASSERT_TRUE(cell.isValid());
        EXPECT_GE(grid->columnWidth(column), readable::cellNeed(grid, cell));
    }
}

// A status message longer than its panel ends in "…" and is whole in the panel's tool tip; the status bar
// does not widen the window for it.
TEST_P(WholeTexts, ALongStatusMessage)
{
    const QString message = QStringLiteral("Job RT_J014_WITH_A_LONG_NAME has been successfully run, and its run has "
                                           "finished on sandbox:texts_demo/SCOTT at the time the server gave for it "
                                           "after a long while of work on many tables");
    const int width = window->width();
    window->UpdateStatusbar(message);
    settle();
    EXPECT_EQ(window->width(), width);
    const QString shown = window->StatusPanelText(2);
    EXPECT_TRUE(shown.endsWith(message));
    QLabel* panel = nullptr;
    for (QLabel* l : window->statusBar()->findChildren<QLabel*>())
        if (l->text() == shown)
            panel = l;
    ASSERT_TRUE(panel);
    const bool cut = panel->width() < panel->fontMetrics().horizontalAdvance(shown);
    EXPECT_EQ(panel->toolTip(), cut ? shown : QString());
    const QStringList faults = cutLabels(window->statusBar());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The SQL view opens wide enough for its longest line, up to most of the screen.
TEST_P(WholeTexts, TheSqlViewOpensAsWideAsItsLongestLine)
{
    const QString longLine =
        QStringLiteral("      start_date => TO_TIMESTAMP('01.03.2030 07:00:00', 'dd.mm.YYYY, HH24:MI:SS' ),");
    const struct
    {
        const char* title;
        QString script;
        bool whole; // fits within most of the screen
    } cases[] = {
        {"a block",
         QStringLiteral("BEGIN\n  DBMS_SCHEDULER.CREATE_SCHEDULE(\n") + longLine + QStringLiteral("\n  );\nEND;"),
         true},
        {"a line longer than the screen", QString(400, QLatin1Char('x')), false},
        {"a short line", QStringLiteral("BEGIN NULL; END;"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        int width = 0, scroll = 0;
        QRect area;
        ModalAnswer a;
        a.result = mrCancel;
        a.action = [&](QDialog* d) {
            d->show();
            settle();
            width = d->frameGeometry().width();
            area = ScreenFit::AvailableArea(d);
            scroll = FormSQLView->SynMemoSQL()->horizontalScrollBar()->maximum();
            d->hide();
        };
        ModalService::pushAnswer(a);
        FormSQLView->SynMemoSQL()->setPlainText(c.script);
        ModalService::execDialog(FormSQLView);
        // Shown through the seam, the dialog's own show placed and sized it.
        EXPECT_LE(width, area.width());
        if (c.whole)
            EXPECT_EQ(scroll, 0);
        else
            EXPECT_GE(width, area.width() * 8 / 10);
    }
}

// The quick overview takes the room its lines need, each value below its caption, and leaves the detail
// grid room to show its Name and Value columns and the Description caption beside them.
TEST_P(WholeTexts, TheDetailGridBesideTheQuickOverview)
{
    selectNode(QStringLiteral("Jobs/J_ZONED"));
    auto* grid = window->JobDetailPage()->findChild<QTableWidget*>(QStringLiteral("SGJobDetail"));
    auto* overview = window->JobDetailPage()->findChild<QWidget*>(QStringLiteral("PJobQuickOverview"));
    ASSERT_TRUE(grid && overview);
    EXPECT_LE(overview->width(), overview->sizeHint().width());
    const int description = grid->columnViewportPosition(2) + grid->horizontalHeader()->sectionSizeHint(2);
    EXPECT_LE(description, grid->viewport()->width());
    const QStringList cut = cutLabels(overview);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}
