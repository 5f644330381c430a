#include "MainWindowFixture.h"

#include "mainwindow/QVXDependenciDialog.h"
#include "mainwindow/QVXFrame_Object.h"
#include "mainwindow/QVXSplash.h"

#include "editors/QVXIntervalCheck.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "editors/QVXStartEndFrame.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVX_JobStatistics.h"
#include "ui_QVXDependenciDialog.h"
#include "ui_QVXFrame_Object.h"
#include "ui_QVXIntervalCheck.h"
#include "ui_QVXPurgeLogDialog.h"
#include "ui_QVX_JobStatistics.h"

#include "platform/db/StatementMonitor.h"
#include "platform/widgets/DBGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Every command of the main window given as the user gives it: a menu item or popup item triggered,
// a page button clicked, a view box changed with the keyboard. Each row checks what the command
// leads to: the questions and windows (the modal seam), the calls and reads sent (the statement
// monitor), the status line and whatever else it changes.
class MainWindowCommands : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // P2, GONE and S2 are there to be dropped; LONG runs for an hour once started, so it can be stopped.
        server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P2"),
                           {{QStringLiteral("PROGRAM_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                            {QStringLiteral("PROGRAM_ACTION"), QStringLiteral("begin null; end;")},
                            {QStringLiteral("ENABLED"), QStringLiteral("FALSE")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("LONG"),
                       {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                        {QStringLiteral("JOB_ACTION"), QStringLiteral("begin dbms_lock.sleep(3600); end;")},
                        {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                        {QStringLiteral("STATE"), QStringLiteral("SCHEDULED")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("GONE"),
                       {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                        {QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                        {QStringLiteral("ENABLED"), QStringLiteral("FALSE")},
                        {QStringLiteral("STATE"), QStringLiteral("DISABLED")}});
        server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S2"),
                            {{QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=WEEKLY")}});
        conn = addConnection(QStringLiteral("Main"), db(QStringLiteral("mw_main")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("tiger"));
        panel = window->findChild<QWidget*>(QStringLiteral("PInfoJobIsRunning"));
        FormIntervalCheck = new TFormIntervalCheck();
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        QvxProgramForm = new TQvxProgramForm();
        QVXJobForm = new TQVXJobForm();
        QVXJobWizardForm = new TQVXJobWizardForm();
        FormJobStat = new TFormJobStat();
        FrmPurgeLog = new TFrmPurgeLog();
        DialogSchedDepend = new TDialogSchedDepend();
        listener = StatementMonitor::addListener([this](const StatementEvent& e) {
            const QString k = kind(e.text);
            sent.append(e.ok ? k : k + QStringLiteral(" (failed)"));
            if (k.startsWith(QLatin1String("sys.dbms_scheduler.run_job")))
                panelShownDuringRun = panel && !panel->isHidden();
        });
    }
    void TearDown() override
    {
        StatementMonitor::removeListener(listener);
        delete FormSplash;
        delete FormIntervalCheck;
        delete QvxScheduleForm;
        delete QvxProgramForm;
        delete QVXJobForm;
        delete QVXJobWizardForm;
        delete QVXScheduleRepeatinDialog;
        delete FormJobStat;
        delete FrmPurgeLog;
        delete DialogSchedDepend;
        MainWindowFixture::TearDown();
    }

    // A statement in the words of the rows: a block as its call, a read by what it reads.
    static QString kind(const QString& text)
    {
        const QString s = text.simplified();
        if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
            return s.mid(6, s.size() - 11);
        const struct
        {
            const char* object;
            const char* what;
        } objects[] = {{"JOB", "jobs"}, {"PROGRAM", "programs"}, {"SCHEDULE", "schedules"}};
        for (const auto& o : objects) {
            const QString view = QStringLiteral("USER_SCHEDULER_") + QString::fromLatin1(o.object) + QLatin1Char('S');
            if (!s.contains(view))
                continue;
            const QString what = QString::fromLatin1(o.what);
            if (s == QStringLiteral("select * from ") + view)
                return what + QStringLiteral(" tree");
            if (s.contains(QLatin1Char(':') + QString::fromLatin1(o.object) + QStringLiteral("_NAME")))
                return what.chopped(1) + QStringLiteral(" row");
            if (s.contains(QLatin1String("order by")))
                return what + QStringLiteral(" list");
        }
        return s;
    }

    static QString summary(const ModalRequest& r)
    {
        if (r.kind == ModalRequest::Dialog)
            return QStringLiteral("window ") + r.caption;
        return r.caption + QStringLiteral(": ") + r.text;
    }

    TTreeNode* nodeAt(const QString& path) { return nodeBelow(conn, path); }

    // Where the user is when giving the command: a node, and on a list page a row of its grid.
    void goTo(const QString& path, const QString& row)
    {
        if (!conn->IsConnected()) {
            select(conn);
            connectSelected(QStringLiteral("tiger"));
        }
        window->TVMain()->SetSelected(window->GetRootNode());
        TTreeNode* n = nodeAt(path);
        ASSERT_NE(n, nullptr) << path.toStdString();
        window->TVMain()->SetSelected(n);
        if (row.isEmpty())
            return;
        TDBGrid* grid = nullptr;
        for (const char* name : {"DBGJobs", "DBGPrograms", "DBGSchedules"})
            if (auto* g = window->findChild<TDBGrid*>(QString::fromLatin1(name)); g && g->isVisibleTo(window.get()))
                grid = g;
        ASSERT_NE(grid, nullptr) << path.toStdString();
        const QString field = grid->objectName() == QLatin1String("DBGJobs")       ? QStringLiteral("JOB_NAME")
                              : grid->objectName() == QLatin1String("DBGPrograms") ? QStringLiteral("PROGRAM_NAME")
                                                                                   : QStringLiteral("SCHEDULE_NAME");
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->ColumnCount(); ++c)
                if (grid->ColumnFieldName(c) == field && grid->model()->index(r, c).data().toString() == row) {
                    grid->setCurrentIndex(grid->model()->index(r, c));
                    return;
                }
        FAIL() << "no row " << row.toStdString() << " under " << path.toStdString();
    }

    // Gives the command by its control, as the user would; a disabled control does nothing.
    void fire(const QString& name)
    {
        if (auto* a = window->findChild<QAction*>(name)) {
            EXPECT_TRUE(a->isEnabled()) << name.toStdString();
            a->trigger();
        } else if (auto* b = window->findChild<QAbstractButton*>(name)) {
            EXPECT_TRUE(b->isEnabled()) << name.toStdString();
            b->click();
        } else if (auto* cb = window->findChild<QComboBox*>(name)) {
            // Another entry picked with the keyboard; the view is set back afterwards without a refresh.
            const int before = cb->currentIndex();
            QTest::keyClick(cb, before > 0 ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_NE(cb->currentIndex(), before) << name.toStdString();
            const QSignalBlocker quiet(cb);
            cb->setCurrentIndex(before);
        } else {
            ADD_FAILURE() << "no command " << name.toStdString();
        }
    }

    TORAConnection* conn = nullptr;
    QWidget* panel = nullptr;
    int listener = -1;
    QStringList sent;
    bool panelShownDuringRun = false;
};

ModalAnswer answer(int result, bool checked = false)
{
    ModalAnswer a;
    a.result = result;
    a.checked = checked;
    return a;
}

const QString OK = QStringLiteral("OK: ");
} // namespace

TEST_F(MainWindowCommands, EveryCommandThroughItsControl)
{
    const QString desc = db(QStringLiteral("mw_main")) + QStringLiteral("/SCOTT");
    const QString runJ1 = QStringLiteral("Run Job: Are You sure to run job \"J1\"?");
    const QString dropJ1 = QStringLiteral("Drop Job: Are You sure to drop job \"J1\"?");
    const QString enableJ1 = QStringLiteral("Enable Job: Are You sure to enable job \"J1\"?");
    const QString stopJ1 = QStringLiteral("Stop Job: Are You sure to stop job \"J1\"?");
    const QString jobDisable =
        QStringLiteral("Job disable options: Do You want to disable job with FORCE option? If force option is not used "
                       "(NO) and the job is currently running, an error is returned. If force is used (YES) the job "
                       "is disabled, but the currently running instance is allowed to finish. Or click to cancel to "
                       "cancel this operation");
    const QString programDisable =
        QStringLiteral("Program disable options: Do You want to disable program with FORCE option? If force option "
                       "is not used (NO), the program must not be referenced by any job, otherwise an error will "
                       "occur. If force is used (YES), those jobs that point to the program will not be disabled, "
                       "however, they will fail at runtime because their program will not be valid. Or click to "
                       "cancel to cancel this operation");
    const QString dropP1 = QStringLiteral("Drop program: Are You sure to drop scheduler program \"P1\"?");
    const QString enableP1 = QStringLiteral("Enable Program: Are You sure to enable program \"P1\"?");
    const QString dropS1 = QStringLiteral("Drop Schedule: Are You sure to drop scheduler schedule \"S1\"?");
    const QString deleteConn = QStringLiteral("Delete Connection: Are you sure You want to delete the connection?");
    const QStringList jobsRefresh = {"jobs list", "jobs tree"};
    const QStringList programsRefresh = {"programs list", "programs tree"};
    const QStringList schedulesRefresh = {"schedules list", "schedules tree"};
    auto shows = [this](const char* page, const char* name) {
        return [this, page, name] {
            EXPECT_EQ(window->PGMain()->ActivePage(), window->Page(page));
            ASSERT_NE(window->TVMain()->Selected(), nullptr);
            EXPECT_EQ(window->TVMain()->Selected()->Text(), QString::fromLatin1(name));
        };
    };
    auto staleText = [this] { window->FindNodeByObject(conn)->SetText(QStringLiteral("stale")); };
    auto textRefreshed = [this] {
        EXPECT_EQ(window->FindNodeByObject(conn)->Text(), QStringLiteral("Main (as SCOTT)"));
    };
    auto disconnected = [this] { EXPECT_FALSE(conn->IsConnected()); };
    // "&Copy to Clipboard" copies the selected cell of the detail grid on show.
    auto pickCell = [this](const char* grid) {
        return [this, grid] {
            QApplication::clipboard()->clear();
            window->findChild<QTableWidget*>(QString::fromLatin1(grid))->setCurrentCell(1, 1);
        };
    };
    auto copied = [this](const char* grid) {
        return [this, grid] {
            QTableWidgetItem* cell = window->findChild<QTableWidget*>(QString::fromLatin1(grid))->item(1, 1);
            ASSERT_NE(cell, nullptr);
            EXPECT_FALSE(cell->text().isEmpty());
            EXPECT_EQ(QApplication::clipboard()->text(), cell->text());
        };
    };

    // The interval check opened for the object, its expression read from the server.
    auto intervalsOf = [](TEvaluateObjectType type, const char* name, const char* expression) {
        return [type, name, expression] {
            ASSERT_NE(FormIntervalCheck, nullptr);
            EXPECT_EQ(FormIntervalCheck->EvaluateType, type);
            EXPECT_EQ(FormIntervalCheck->ObjectOrExpression, QString::fromLatin1(name));
            EXPECT_EQ(FormIntervalCheck->ui()->EDCalndrExpr->toPlainText(), QString::fromLatin1(expression));
            EXPECT_EQ(FormIntervalCheck->ui()->LBObjectName->text(), QString::fromLatin1(name));
        };
    };
    const QStringList checkWindow = {"window Check Interval"};
    // The job dialog (or the wizard) that was shown, and the job it was opened on.
    auto shownJobDialog = std::make_shared<QDialog*>(nullptr);
    auto openedJob = [shownJobDialog](int result) {
        ModalAnswer a;
        a.result = result;
        a.action = [shownJobDialog](QDialog* d) { *shownJobDialog = d; };
        return a;
    };
    auto editingJob = [shownJobDialog](const char* name) {
        return [shownJobDialog, name] {
            ASSERT_NE(QVXJobForm, nullptr);
            EXPECT_EQ(*shownJobDialog, QVXJobForm);
            EXPECT_EQ(QVXJobForm->DialogMode(), gdmEdit);
            EXPECT_EQ(QVXJobForm->EDJobName->text(), QString::fromLatin1(name));
            EXPECT_FALSE(QVXJobForm->EDJobName->isEnabled());
        };
    };
    auto newJobIn = [shownJobDialog](bool wizard) {
        return [shownJobDialog, wizard] {
            TQVXJobForm* expected = wizard ? QVXJobWizardForm : QVXJobForm;
            EXPECT_EQ(*shownJobDialog, expected);
            EXPECT_EQ(expected->DialogMode(), gdmNew);
            EXPECT_TRUE(expected->EDJobName->text().isEmpty());
            EXPECT_EQ(expected->Frameprogram1->EDSQLBlock->toPlainText(), QStringLiteral("BEGIN\n  NULL;\nEND;"));
            if (wizard)
                EXPECT_EQ(QVXJobWizardForm->StepNumber, 0);
        };
    };
    auto savingJob = [](std::function<void()> change) {
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [change](QDialog*) {
            change();
            QVXJobForm->BOk->click();
        };
        return a;
    };
    auto pickScheduleType = [](TQVXJobForm* f, int index) {
        f->CBScheduleType->setCurrentIndex(index);
        emit f->CBScheduleType->activated(index);
    };
    // The schedule dialog opened on the schedule, loaded.
    auto editing = [](const char* name) {
        return [name] {
            ASSERT_NE(QvxScheduleForm, nullptr);
            EXPECT_EQ(QvxScheduleForm->DialogMode(), gdmEdit);
            EXPECT_EQ(QvxScheduleForm->EDScheduleName->text(), QString::fromLatin1(name));
        };
    };
    // The program dialog opened on the program, loaded.
    auto editingProgram = [](const char* name) {
        return [name] {
            ASSERT_NE(QvxProgramForm, nullptr);
            EXPECT_EQ(QvxProgramForm->DialogMode(), gdmEdit);
            EXPECT_EQ(QvxProgramForm->EDProgramName->text(), QString::fromLatin1(name));
        };
    };
    auto savingProgram = [](std::function<void()> change) {
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [change](QDialog*) {
            change();
            QvxProgramForm->BOk->click();
        };
        return a;
    };
    // The user changes the dialog and clicks OK.
    auto saving = [](std::function<void()> change) {
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [change](QDialog*) {
            change();
            QvxScheduleForm->BOk->click();
        };
        return a;
    };
    // The statistics window opened for the job on the current connection, on its statistics (0) or log (1) page.
    auto statsOf = [this](const char* name, int page) {
        return [this, name, page] {
            ASSERT_NE(FormJobStat, nullptr);
            EXPECT_EQ(FormJobStat->JobName(), QString::fromLatin1(name));
            EXPECT_EQ(FormJobStat->ui()->LBJobName->text(), QString::fromLatin1(name));
            EXPECT_EQ(FormJobStat->SQLCon, window->GetActualSQLConnection());
            EXPECT_EQ(FormJobStat->ui()->PGC->currentIndex(), page);
        };
    };
    const QStringList statsWindow = {"window Job Statistics"};
    auto purgeOf = [](const char* name) {
        return [name] {
            ASSERT_NE(FrmPurgeLog, nullptr);
            EXPECT_EQ(FrmPurgeLog->JobName(), QString::fromLatin1(name));
            EXPECT_EQ(FrmPurgeLog->ui()->LBJobName->text(), QString::fromLatin1(name));
            EXPECT_FALSE(FrmPurgeLog->TMStart()->isActive());
        };
    };
    const QStringList purgeWindow = {"window Purge Job Log"};

    // The dependency chart opened on the object's page, drawn for it.
    auto chartOf = [](TqvxType type, const char* name) {
        return [type, name] {
            ASSERT_NE(DialogSchedDepend, nullptr);
            Ui::DialogSchedDepend* d = DialogSchedDepend->ui();
            TFRSchedObj* box = type == qvxJob       ? d->FRJob
                               : type == qvxProgram ? d->FRProgramOnTBProgram
                                                    : d->FRSchedOnTBSched;
            QWidget* page = type == qvxJob ? d->TBJob : type == qvxProgram ? d->TBProgram : d->TBSchedule;
            EXPECT_EQ(d->PGSchema->ActivePage(), page);
            EXPECT_EQ(box->ui()->LBObjectName->text(), QString::fromLatin1(name));
            EXPECT_EQ(box->ui()->LBOwner->text(), QStringLiteral("SCOTT"));
        };
    };
    const QStringList chartWindow = {"window Object Dependencies Chart"};

    struct Row
    {
        const char* command;
        const char* path; // the selected node below the connection
        const char* row;  // the current row of a list page
        QVector<ModalAnswer> answers;
        QStringList asked;             // questions and windows, in order
        QStringList calls;             // the scheduler calls sent, in order
        QStringList reads;             // the reads sent, in order; not checked when empty
        QString status;                // what status panel 2 ends with; empty: unchanged
        std::function<void()> prepare; // after the selection, before the command
        std::function<void()> check;   // anything else the command leads to
    };
    const QVector<Row> rows = {
        // Connections: above the tree, the Connection menu, the connection popup, the Connection Info page.
        {"SBConnectDB", "", "", {answer(mrCancel)}, {"window Connect to DB"}},
        {"MMItemConnectDB", "", "", {answer(mrCancel)}, {"window Connect to DB"}},
        {"PMItemConnectDB", "", "", {answer(mrCancel)}, {"window Connect to DB"}},
        {"SBAddConnection", "", "", {answer(mrCancel)}, {"window New Oracle Connection"}},
        {"MMItemAddNewConnection", "", "", {answer(mrCancel)}, {"window New Oracle Connection"}},
        {"PMItemAddNewConnection", "", "", {answer(mrCancel)}, {"window New Oracle Connection"}},
        {"SBConnectionProp", "", "", {answer(mrCancel)}, {"window Edit Oracle Connection"}},
        {"MMItemConnectionProperties", "", "", {answer(mrCancel)}, {"window Edit Oracle Connection"}},
        {"PMItemConnectionProperties", "", "", {answer(mrCancel)}, {"window Edit Oracle Connection"}},
        {"SBEdConnection", "", "", {answer(mrCancel)}, {"window Edit Oracle Connection"}},
        {"SBDeleteConnection", "", "", {answer(mrNo)}, {deleteConn}},
        {"MMItemDeleteConnection", "", "", {answer(mrCancel)}, {deleteConn}},
        {"PMItemDeleteConnection", "", "", {answer(mrNo)}, {deleteConn}},
        {"MMItemRefresh", "", "", {}, {}, {}, {}, {}, staleText, textRefreshed},
        {"PMItemRefresh", "", "", {}, {}, {}, {}, {}, staleText, textRefreshed},
        {"SBRefreshConnection", "/", "", {}, {}, {}, {}, {}, staleText, textRefreshed},
        {"SBDisconnectDB", "", "", {}, {}, {}, {}, "Disconnected from database " + desc, {}, disconnected},
        {"MMItemDisconnectDB", "", "", {}, {}, {}, {}, "Disconnected from database " + desc, {}, disconnected},
        {"PMItemDisconnectDB", "", "", {}, {}, {}, {}, "Disconnected from database " + desc, {}, disconnected},
        {"AboutKalyx1",
         "",
         "",
         {},
         {},
         {},
         {},
         {},
         {},
         [] {
             ASSERT_NE(FormSplash, nullptr);
             EXPECT_TRUE(FormSplash->isVisible());
             EXPECT_TRUE(FormSplash->AllowClose());
             EXPECT_FALSE(FormSplash->SBClose()->isHidden());
         }},

        // The Jobs page: its buttons and view boxes, the job popup on the grid, the Jobs folder popup.
        {"SBRefreshJobs", "Jobs", "", {}, {}, {}, jobsRefresh},
        {"PMItemRefreshJobs", "Jobs", "", {}, {}, {}, jobsRefresh},
        {"CBShowJobsStyle_Jobs", "Jobs", "", {}, {}, {}, jobsRefresh},
        {"CBFilterByState", "Jobs", "", {}, {}, {}, jobsRefresh},
        {"CBFilterByType", "Jobs", "", {}, {}, {}, jobsRefresh},
        {"CBFilterByScheduleType", "Jobs", "", {}, {}, {}, jobsRefresh},
        {"PMItemRefreshJob", "Jobs", "J1", {}, {}, {}, {"jobs list"}}, // the tree is not re-read
        {"SBDropJob", "Jobs", "J1", {answer(mrNo)}, {dropJ1}},
        {"PMIDropJob", "Jobs", "J1", {answer(mrNo)}, {dropJ1}},
        {"SBEnableJob",
         "Jobs",
         "J2",
         {answer(mrYes), answer(mrOk)},
         {"Enable Job: Are You sure to enable job \"J2\"?", OK + "job has been successfully enabled."},
         {"sys.dbms_scheduler.enable( name => '\"SCOTT\".\"J2\"');"},
         {},
         "Job \"J2\" successfully enabled on " + desc},
        {"PMIEnableJob", "Jobs", "J1", {answer(mrCancel)}, {enableJ1}},
        {"SBDisablejobs",
         "Jobs",
         "J2",
         {answer(mrNo), answer(mrOk)},
         {jobDisable, OK + "Job has been successfully disabled."},
         {"sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J2\"');"},
         {},
         "Job \"J2\" successfully disabled on " + desc},
        {"PMIDisableJob", "Jobs", "J1", {answer(mrCancel)}, {jobDisable}},
        {"SBRunJob", "Jobs", "J1", {answer(mrNo)}, {runJ1}},
        {"PMIRunJob",
         "Jobs",
         "LONG",
         {answer(mrYes), answer(mrOk)},
         {"Run Job: Are You sure to run job \"LONG\"?",
          OK + "Job has been lunched. Please check the State to find out the job is still running or finished."},
         {"sys.dbms_scheduler.run_job(job_name=> '\"SCOTT\".\"LONG\"' , use_current_session => False );"},
         {},
         "Job \"LONG\" has been lunched. Please check the State to find out the job is still running or finished "
         "on " +
             desc,
         {},
         [this] { EXPECT_FALSE(panelShownDuringRun); }},
        {"SBStopJob",
         "Jobs",
         "LONG",
         {answer(mrYes), answer(mrOk)},
         {"Stop Job: Are You sure to stop job \"LONG\"?", OK + "Job has been stopped."},
         {"sys.dbms_scheduler.stop_job(job_name=> '\"SCOTT\".\"LONG\"' , force => False );"},
         {},
         "Job \"LONG\" has been stopped on " + desc},
        {"PMIStopJob", "Jobs", "J1", {answer(mrNo)}, {stopJ1}},
        {"PMiJobGotoDetail", "Jobs", "J1", {}, {}, {}, {}, {}, {}, shows("TBJobDetail", "J1")},
        {"SBCheckJobsIntervals",
         "Jobs",
         "J1",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotJob, "J1", "")},
        {"PMiCheckJobIntervals",
         "Jobs",
         "J2",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotJob, "J2", "")},
        {"PMiCheckJobIntervals",
         "Jobs/J1",
         "",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotJob, "J1", "")},
        {"SBCheckJobIntervalsFromDetail",
         "Jobs/J2",
         "",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotJob, "J2", "")},
        {"PMCheckIntervals", "Jobs", "J2", {answer(mrOk)}, checkWindow, {}, {}, {}, {}, intervalsOf(teotJob, "J2", "")},
        {"PMCheckIntervals",
         "Jobs/J1",
         "",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotJob, "J1", "")},
        {"SBCheckSchedulesIntervals",
         "Schedules",
         "S2",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotSchedule, "S2", "FREQ=WEEKLY")},
        {"PMeckScheduleIntervals",
         "Schedules",
         "S1",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotSchedule, "S1", "FREQ=DAILY;BYHOUR=2")},
        {"PMeckScheduleIntervals",
         "Schedules/S2",
         "",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotSchedule, "S2", "FREQ=WEEKLY")},
        {"SBSchdeuleExpressionTestFromDetail",
         "Schedules/S1",
         "",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotSchedule, "S1", "FREQ=DAILY;BYHOUR=2")},
        {"PMCheckIntervals",
         "Schedules",
         "S1",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotSchedule, "S1", "FREQ=DAILY;BYHOUR=2")},
        {"PMCheckIntervals",
         "Schedules/S2",
         "",
         {answer(mrOk)},
         checkWindow,
         {},
         {},
         {},
         {},
         intervalsOf(teotSchedule, "S2", "FREQ=WEEKLY")},

        // The statistics window, its log page and the purge-log dialog, from the Jobs and Job Detail pages.
        {"PMJobStat", "Jobs", "J1", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J1", 0)},
        {"PMJobStat", "Jobs/J2", "", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J2", 0)},
        {"PMIJobStat", "Jobs", "J1", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J1", 0)},
        {"PMIJobStat", "Jobs/J2", "", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J2", 0)},
        {"SBJobsStat", "Jobs", "J2", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J2", 0)},
        {"SBJobStat", "Jobs/J1", "", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J1", 0)},
        {"PMShowJobErrors", "Jobs", "J2", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J2", 1)},
        {"PMShowJobErrors", "Jobs/J1", "", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J1", 1)},
        {"PMIJobLog", "Jobs", "J2", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J2", 1)},
        {"PMIJobLog", "Jobs/J1", "", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J1", 1)},
        {"SBJobsLog", "Jobs", "J1", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J1", 1)},
        {"SBJobLog", "Jobs/J2", "", {answer(mrOk)}, statsWindow, {}, {}, {}, {}, statsOf("J2", 1)},
        {"PMIPurgeLog", "Jobs", "J2", {answer(mrOk)}, purgeWindow, {}, {}, {}, {}, purgeOf("J2")},
        {"PMIPurgeLog", "Jobs/J1", "", {answer(mrOk)}, purgeWindow, {}, {}, {}, {}, purgeOf("J1")},
        {"PMPurgeLog", "Jobs", "J2", {answer(mrOk)}, purgeWindow, {}, {}, {}, {}, purgeOf("J2")},
        {"PMPurgeLog", "Jobs/J1", "", {answer(mrOk)}, purgeWindow, {}, {}, {}, {}, purgeOf("J1")},

        // The Job Detail page: its buttons and view box, the job popup on the tree.
        {"SBDropJobFromDetail", "Jobs/J1", "", {answer(mrNo)}, {dropJ1}},
        {"SBEnableJobFromDetail", "Jobs/J1", "", {answer(mrCancel)}, {enableJ1}},
        {"SBDisableJobFromDetail", "Jobs/J1", "", {answer(mrCancel)}, {jobDisable}},
        {"SBRunJobFromDetail",
         "Jobs/J2",
         "",
         {answer(mrYes, true), answer(mrOk)},
         {"Run Job: Are You sure to run job \"J2\"?", OK + "Job has been finished"},
         {"sys.dbms_scheduler.run_job(job_name=> '\"SCOTT\".\"J2\"' , use_current_session => True );"},
         {},
         "Job \"J2\" Job has been finished on " + desc,
         {},
         [this] {
             // "Job is running, please wait to finish.." while the job runs, gone when it has finished.
             EXPECT_TRUE(panelShownDuringRun);
             EXPECT_TRUE(panel->isHidden());
         }},
        {"SBStopJobFromDetail", "Jobs/J1", "", {answer(mrNo)}, {stopJ1}},
        {"PMIDropJob", "Jobs/J1", "", {answer(mrNo)}, {dropJ1}},
        {"PMIEnableJob", "Jobs/J1", "", {answer(mrCancel)}, {enableJ1}},
        {"PMIDisableJob", "Jobs/J1", "", {answer(mrCancel)}, {jobDisable}},
        {"PMIRunJob", "Jobs/J1", "", {answer(mrNo)}, {runJ1}},
        {"PMIStopJob", "Jobs/J1", "", {answer(mrNo)}, {stopJ1}},
        {"SpeedButton1", "Jobs/J1", "", {}, {}, {}, {"job row"}},
        {"PMItemRefreshJob", "Jobs/J1", "", {}, {}, {}, {"job row"}},
        {"CBShowJobsStyle_Job", "Jobs/J1", "", {}, {}, {}, {"job row"}},
        {"PMICopyFromDetail", "Jobs/J1", "", {}, {}, {}, {}, {}, pickCell("SGJobDetail"), copied("SGJobDetail")},
        {"SBDropJobFromDetail",
         "Jobs/GONE",
         "",
         {answer(mrYes), answer(mrOk)},
         {"Drop Job: Are You sure to drop job \"GONE\"?", OK + "Job has been successfully droped."},
         {"sys.dbms_scheduler.drop_job(job_name=> '\"SCOTT\".\"GONE\"' , force => False );"},
         {},
         "Job \"GONE\" successfully droped from " + desc,
         {},
         [this] { EXPECT_FALSE(childTexts(nodeAt(QStringLiteral("Jobs"))).contains(QStringLiteral("GONE"))); }},

        // The main menu works on the selection, a row of a list or the shown object.
        {"PMDrop", "Jobs", "J1", {answer(mrNo)}, {dropJ1}},
        {"PMEnable", "Jobs", "J1", {answer(mrCancel)}, {enableJ1}},
        {"PMDisable", "Jobs", "J1", {answer(mrCancel)}, {jobDisable}},
        {"PMRunJob", "Jobs", "J1", {answer(mrNo)}, {runJ1}},
        {"PMStopJob", "Jobs", "J1", {answer(mrNo)}, {stopJ1}},
        {"PMRunJob", "Jobs/J1", "", {answer(mrNo)}, {runJ1}},
        {"PMStopJob", "Jobs/J1", "", {answer(mrNo)}, {stopJ1}},
        {"PMDrop", "Programs", "P1", {answer(mrNo)}, {dropP1}},
        {"PMEnable", "Programs/P1", "", {answer(mrCancel)}, {enableP1}},
        {"PMDisable", "Programs/P1", "", {answer(mrCancel)}, {programDisable}},
        {"PMDrop", "Schedules/S1", "", {answer(mrNo)}, {dropS1}},

        // The Programs page and the program popup.
        {"SBRefreshPrograms", "Programs", "", {}, {}, {}, programsRefresh},
        {"PMItemProgramsRefresh", "Programs", "", {}, {}, {}, programsRefresh},
        {"CBShowScheduleStyle_Programs", "Programs", "", {}, {}, {}, programsRefresh},
        {"Refresh3", "Programs", "P1", {}, {}, {}, programsRefresh},
        {"SBDropProgram", "Programs", "P1", {answer(mrNo)}, {dropP1}},
        {"SBEnableProgram", "Programs", "P1", {answer(mrCancel)}, {enableP1}},
        {"SBDisableProgram", "Programs", "P1", {answer(mrCancel)}, {programDisable}},
        {"PMIEnableProgram", "Programs", "P1", {answer(mrCancel)}, {enableP1}},
        {"PMIDisableProgram",
         "Programs",
         "P1",
         {answer(mrYes), answer(mrOk)},
         {programDisable, OK + "Program has been successfully disabled."},
         {"sys.dbms_scheduler.disable( name => '\"SCOTT\".\"P1\"', force => TRUE);"},
         {},
         "Program \"P1\" successfully disabled on " + desc},
        {"PMDropProgram",
         "Programs",
         "P2",
         {answer(mrYes), answer(mrOk)},
         {"Drop program: Are You sure to drop scheduler program \"P2\"?", OK + "Program has been successfully droped."},
         {"sys.dbms_scheduler.drop_program(program_name=> '\"SCOTT\".\"P2\"' );"},
         {},
         "Program \"P2\" successfully droped from " + desc,
         {},
         [this] { EXPECT_EQ(childTexts(nodeAt(QStringLiteral("Programs"))), QStringList{QStringLiteral("P1")}); }},
        {"PMiProgramGotoDetail", "Programs", "P1", {}, {}, {}, {}, {}, {}, shows("TBProgramDetail", "P1")},

        // The Program Detail page.
        {"SBDropProgramFromDetail", "Programs/P1", "", {answer(mrNo)}, {dropP1}},
        {"SBEnableProgramFromDetail",
         "Programs/P1",
         "",
         {answer(mrYes), answer(mrOk)},
         {enableP1, OK + "Program has been successfully enabled."},
         {"sys.dbms_scheduler.enable( name => '\"SCOTT\".\"P1\"');"},
         {},
         "Program \"P1\" successfully enabled on " + desc},
        {"SBDisableProgramFromDetail", "Programs/P1", "", {answer(mrCancel)}, {programDisable}},
        {"PMDropProgram", "Programs/P1", "", {answer(mrNo)}, {dropP1}},
        {"Refresh3", "Programs/P1", "", {}, {}, {}, {"program row", "programs tree", "programs list"}},
        {"SpeedButton9", "Programs/P1", "", {}, {}, {}, {"program row"}},
        {"CBShowProgramStyle_Job", "Programs/P1", "", {}, {}, {}, {"program row"}},
        {"PMICopyFromDetail",
         "Programs/P1",
         "",
         {},
         {},
         {},
         {},
         {},
         pickCell("SGProgramDetail"),
         copied("SGProgramDetail")},

        // The Schedules page, the Schedule Detail page and the schedule popup.
        {"SBRefreshSchedules", "Schedules", "", {}, {}, {}, schedulesRefresh},
        {"PMItemRefreshSchedules", "Schedules", "", {}, {}, {}, schedulesRefresh},
        {"CBShowScheduleStyle_Schedules", "Schedules", "", {}, {}, {}, schedulesRefresh},
        {"PMItemScheduleRefresh", "Schedules", "S1", {}, {}, {}, schedulesRefresh},
        {"SBDropSchedules", "Schedules", "S1", {answer(mrNo)}, {dropS1}},
        {"SBDropSchedules",
         "Schedules",
         "S2",
         {answer(mrYes), answer(mrOk)},
         {"Drop Schedule: Are You sure to drop scheduler schedule \"S2\"?",
          OK + "Schedule has been successfully droped."},
         {"sys.dbms_scheduler.drop_schedule( schedule_name => '\"SCOTT\".\"S2\"' );"},
         {},
         "Schedule \"S2\" successfully droped from " + desc,
         {},
         [this] { EXPECT_EQ(childTexts(nodeAt(QStringLiteral("Schedules"))), QStringList{QStringLiteral("S1")}); }},
        {"PMItemDropSchedule", "Schedules", "S1", {answer(mrNo)}, {dropS1}},
        {"PMiScheduleGotoDetail", "Schedules", "S1", {}, {}, {}, {}, {}, {}, shows("TBScheduleDetail", "S1")},
        {"SBDropSheduleFromDetail", "Schedules/S1", "", {answer(mrNo)}, {dropS1}},
        {"PMItemDropSchedule", "Schedules/S1", "", {answer(mrNo)}, {dropS1}},
        {"PMItemScheduleRefresh", "Schedules/S1", "", {}, {}, {}, {"schedule row", "schedules tree", "schedules list"}},
        {"SBRefreshSchedule", "Schedules/S1", "", {}, {}, {}, {"schedule row"}},
        {"CBShowScheduleStyle_Job", "Schedules/S1", "", {}, {}, {}, {"schedule row"}},
        {"PMICopyFromDetail",
         "Schedules/S1",
         "",
         {},
         {},
         {},
         {},
         {},
         pickCell("SGSheduleDetail"),
         copied("SGSheduleDetail")},

        // The schedule editor, new and edit.
        {"PMINewSchedule", "", "", {answer(mrCancel)}, {"window Create New Schedule"}},
        {"PMItemNewSchedule", "Schedules", "", {answer(mrCancel)}, {"window Create New Schedule"}},
        {"SBNewSchedules", "Schedules", "", {answer(mrCancel)}, {"window Create New Schedule"}},
        {"PMItemEditSchedule",
         "Schedules",
         "S1",
         {answer(mrCancel)},
         {"window Edit Schedule"},
         {},
         {"schedule row"},
         {},
         {},
         editing("S1")},
        {"SBEditSchedules",
         "Schedules",
         "S1",
         {answer(mrCancel)},
         {"window Edit Schedule"},
         {},
         {"schedule row"},
         {},
         {},
         editing("S1")},
        {"PMEdit",
         "Schedules",
         "S1",
         {answer(mrCancel)},
         {"window Edit Schedule"},
         {},
         {"schedule row"},
         {},
         {},
         editing("S1")},
        {"SBEditScheduleFromDetail",
         "Schedules/S1",
         "",
         {answer(mrCancel)},
         {"window Edit Schedule"},
         {},
         {"schedule row"},
         {},
         {},
         editing("S1")},
        {"PMItemEditSchedule",
         "Schedules/S1",
         "",
         {answer(mrCancel)},
         {"window Edit Schedule"},
         {},
         {"schedule row"},
         {},
         {},
         editing("S1")},
        {"PMEdit",
         "Schedules/S1",
         "",
         {answer(mrCancel)},
         {"window Edit Schedule"},
         {},
         {"schedule row"},
         {},
         {},
         editing("S1")},
        {"SBNewSchedules",
         "Schedules",
         "",
         {saving([] {
             QvxScheduleForm->EDScheduleName->setText(QStringLiteral("S3"));
             QvxScheduleForm->FrameSchedule1->MRepeatCalendarExpression->setPlainText(QStringLiteral("FREQ=DAILY"));
             QvxScheduleForm->FrameSchedule1->FrameStartEndDate1->CHBStart()->setChecked(false);
         })},
         {"window Create New Schedule"},
         {"sys.dbms_scheduler.create_schedule(schedule_name=> '\"SCOTT\".\"S3\"' , start_date => null, end_date => "
          "null, repeat_interval => 'FREQ=DAILY', comments => '' );"},
         {},
         "Schedule \"S3\" successfully created on " + desc,
         {},
         [this] {
             QStringList schedules = childTexts(nodeAt(QStringLiteral("Schedules")));
             schedules.sort();
             EXPECT_EQ(schedules, (QStringList{"S1", "S3"}));
             // The list was read again with the new schedule as its current row.
             auto* grid = window->findChild<TDBGrid*>(QStringLiteral("DBGSchedules"));
             int column = -1;
             for (int c = 0; c < grid->ColumnCount(); ++c)
                 if (grid->ColumnFieldName(c) == QLatin1String("SCHEDULE_NAME"))
                     column = c;
             ASSERT_GE(column, 0);
             EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), column).data().toString(),
                       QStringLiteral("S3"));
         }},
        {"SBEditSchedules",
         "Schedules",
         "S1",
         {saving([] {
             QvxScheduleForm->EDScheduleDesc->setText(QStringLiteral("Nightly"));
             QvxScheduleForm->FrameSchedule1->FrameStartEndDate1->CHBStart()->setChecked(false);
         })},
         {"window Edit Schedule"},
         {"sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"S1\"' , attribute => 'comments', "
          "value=>'Nightly');",
          "sys.dbms_scheduler.set_attribute_null( name=> '\"SCOTT\".\"S1\"' , attribute => 'start_date');"},
         {},
         "Schedule \"S1\" successfully changed on " + desc},
        // The job editor and the wizard, new and edit.
        {"PMINewJob", "", "", {openedJob(mrCancel)}, {"window Create New Job"}, {}, {}, {}, {}, newJobIn(false)},
        {"PMItemNewJob", "Jobs", "", {openedJob(mrCancel)}, {"window Create New Job"}, {}, {}, {}, {}, newJobIn(false)},
        {"SBNewJob", "Jobs", "", {openedJob(mrCancel)}, {"window Create New Job"}, {}, {}, {}, {}, newJobIn(false)},
        {"PMNewJobWizard", "", "", {openedJob(mrCancel)}, {"window Create New Job"}, {}, {}, {}, {}, newJobIn(true)},
        {"PMINewJobWizard",
         "Jobs",
         "",
         {openedJob(mrCancel)},
         {"window Create New Job"},
         {},
         {},
         {},
         {},
         newJobIn(true)},
        {"SBNewJobByWizard", "", "", {openedJob(mrCancel)}, {"window Create New Job"}, {}, {}, {}, {}, newJobIn(true)},
        {"PMItemEditJob", "Jobs", "J1", {openedJob(mrCancel)}, {"window Edit Job"}, {}, {}, {}, {}, editingJob("J1")},
        {"SBEditjob", "Jobs", "J2", {openedJob(mrCancel)}, {"window Edit Job"}, {}, {}, {}, {}, editingJob("J2")},
        {"PMEdit", "Jobs", "J1", {openedJob(mrCancel)}, {"window Edit Job"}, {}, {}, {}, {}, editingJob("J1")},
        {"SBEditJobFromDetail",
         "Jobs/J1",
         "",
         {openedJob(mrCancel)},
         {"window Edit Job"},
         {},
         {},
         {},
         {},
         editingJob("J1")},
        {"PMItemEditJob", "Jobs/J2", "", {openedJob(mrCancel)}, {"window Edit Job"}, {}, {}, {}, {}, editingJob("J2")},
        {"PMEdit", "Jobs/J1", "", {openedJob(mrCancel)}, {"window Edit Job"}, {}, {}, {}, {}, editingJob("J1")},
        {"SBNewJob",
         "Jobs",
         "",
         {savingJob([pickScheduleType] {
             QVXJobForm->EDJobName->setText(QStringLiteral("J3"));
             QVXJobForm->CHBJobEnabled->setChecked(false);
             pickScheduleType(QVXJobForm, 0);
         })},
         {"window Create New Job"},
         {"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J3\"', job_type => 'PLSQL_BLOCK', job_Action => "
          "'BEGIN NULL; END;', number_of_arguments => 0, start_date => null, repeat_interval => NULL, end_date => "
          "null, job_class => 'sys.default_job_class', enabled => False, auto_drop => False, comments => '' );",
          "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J3\"' , attribute => 'job_priority', value=>1);",
          "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J3\"' , attribute => 'logging_level', "
          "value=>dbms_scheduler.LOGGING_OFF);",
          "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J3\"' , attribute => 'restartable', value=>False);"},
         {},
         "Job \"J3\" successfully created on " + desc,
         {},
         [this] {
             QStringList jobs = childTexts(nodeAt(QStringLiteral("Jobs")));
             EXPECT_TRUE(jobs.contains(QStringLiteral("J3"))) << jobs.join(QLatin1Char(',')).toStdString();
         }},
        // Only what the user changed is sent; a comment is set on the job as it is.
        {"SBEditjob",
         "Jobs",
         "J2",
         {savingJob([] { QVXJobForm->EDJobDesc->setText(QStringLiteral("Tidy")); })},
         {"window Edit Job"},
         {"sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J2\"' , attribute => 'comments', value=>'Tidy');"},
         {},
         "Job \"J2\" successfully changed on " + desc},
        // A change whose final enable fails has been reported and is not called a success.
        {"SBEditjob",
         "Jobs",
         "J1",
         {savingJob([] {
              QVXJobForm->EDJobDesc->setText(QStringLiteral("Tidy"));
              QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(QStringLiteral("begin null; null; end;"));
          }),
          answer(mrOk)},
         {"window Edit Job", "window Error Message"},
         {"sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J1\"');",
          "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J1\"' , attribute => 'comments', value=>'Tidy');",
          "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J1\"' , attribute => 'job_action', value=>'begin "
          "null; null; end;');",
          "sys.dbms_scheduler.enable( name => '\"SCOTT\".\"J1\"'); (failed)"},
         {},
         {},
         [this] {
             server->failNext(QRegularExpression(QStringLiteral("dbms_scheduler\\.enable")),
                              QStringLiteral("ORA-27457: argument JOB_NAME of job \"SCOTT.J1\" has no value"));
         }},
        // The program editor, new and edit.
        {"PMINewProgram", "", "", {answer(mrCancel)}, {"window Create New Program"}},
        {"SBNewProgram", "Programs", "", {answer(mrCancel)}, {"window Create New Program"}},
        {"PMNewProgram", "Programs", "", {answer(mrCancel)}, {"window Create New Program"}},
        {"PMEditProgram",
         "Programs",
         "P1",
         {answer(mrCancel)},
         {"window Edit Program"},
         {},
         {},
         {},
         {},
         editingProgram("P1")},
        {"SBEditProgram",
         "Programs",
         "P1",
         {answer(mrCancel)},
         {"window Edit Program"},
         {},
         {},
         {},
         {},
         editingProgram("P1")},
        {"PMEdit", "Programs", "P1", {answer(mrCancel)}, {"window Edit Program"}, {}, {}, {}, {}, editingProgram("P1")},
        {"SBEditProgramFromDetail",
         "Programs/P1",
         "",
         {answer(mrCancel)},
         {"window Edit Program"},
         {},
         {},
         {},
         {},
         editingProgram("P1")},
        {"PMEditProgram",
         "Programs/P1",
         "",
         {answer(mrCancel)},
         {"window Edit Program"},
         {},
         {},
         {},
         {},
         editingProgram("P1")},
        {"PMEdit",
         "Programs/P1",
         "",
         {answer(mrCancel)},
         {"window Edit Program"},
         {},
         {},
         {},
         {},
         editingProgram("P1")},
        {"SBNewProgram",
         "Programs",
         "",
         {savingProgram([] { QvxProgramForm->EDProgramName->setText(QStringLiteral("P3")); })},
         {"window Create New Program"},
         {"sys.dbms_scheduler.create_program(program_name=> '\"SCOTT\".\"P3\"' , program_action => 'BEGIN NULL; "
          "END;', program_type => 'PLSQL_BLOCK', number_of_arguments => 0, comments => '', enabled => False );",
          "sys.dbms_scheduler.disable( name => '\"SCOTT\".\"P3\"');"},
         {},
         "Program \"P3\" successfully created on " + desc,
         {},
         [this] {
             QStringList programs = childTexts(nodeAt(QStringLiteral("Programs")));
             programs.sort();
             EXPECT_EQ(programs, (QStringList{"P1", "P3"}));
         }},
        {"SBEditProgram",
         "Programs",
         "P1",
         {savingProgram([] { QvxProgramForm->EDProgramDesc->setText(QStringLiteral("Tidy")); })},
         {"window Edit Program"},
         {"sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"P1\"' , attribute => 'comments', "
          "value=>'Tidy');"},
         {},
         "Program \"P1\" successfully changed on " + desc},
        // Every "Show Dependencies.." command: the chart of the row on a list page, of the shown object on
        // a detail page.
        {"PMShowDependencies", "Jobs", "J1", {answer(mrCancel)}, chartWindow, {}, {}, {}, {}, chartOf(qvxJob, "J1")},
        {"PMShowDependencies",
         "Programs/P1",
         "",
         {answer(mrCancel)},
         chartWindow,
         {},
         {},
         {},
         {},
         chartOf(qvxProgram, "P1")},
        {"PMiJobShowDepend", "Jobs", "J2", {answer(mrCancel)}, chartWindow, {}, {}, {}, {}, chartOf(qvxJob, "J2")},
        {"PMiJobShowDepend", "Jobs/J1", "", {answer(mrCancel)}, chartWindow, {}, {}, {}, {}, chartOf(qvxJob, "J1")},
        {"SBJobsShowDepend", "Jobs", "J1", {answer(mrCancel)}, chartWindow, {}, {}, {}, {}, chartOf(qvxJob, "J1")},
        {"SBJobShowDepend", "Jobs/J2", "", {answer(mrCancel)}, chartWindow, {}, {}, {}, {}, chartOf(qvxJob, "J2")},
        {"PMiProgramShowDepend",
         "Programs",
         "P1",
         {answer(mrCancel)},
         chartWindow,
         {},
         {},
         {},
         {},
         chartOf(qvxProgram, "P1")},
        {"SBProgramsShowDepend",
         "Programs",
         "P1",
         {answer(mrCancel)},
         chartWindow,
         {},
         {},
         {},
         {},
         chartOf(qvxProgram, "P1")},
        {"SBProgramShowDepend",
         "Programs/P1",
         "",
         {answer(mrCancel)},
         chartWindow,
         {},
         {},
         {},
         {},
         chartOf(qvxProgram, "P1")},
        {"PMiScheduleShowDepend",
         "Schedules",
         "S1",
         {answer(mrCancel)},
         chartWindow,
         {},
         {},
         {},
         {},
         chartOf(qvxSchedule, "S1")},
        {"SchdulesShowDepend",
         "Schedules",
         "S1",
         {answer(mrCancel)},
         chartWindow,
         {},
         {},
         {},
         {},
         chartOf(qvxSchedule, "S1")},
        {"SchduleShowDepend",
         "Schedules/S1",
         "",
         {answer(mrCancel)},
         chartWindow,
         {},
         {},
         {},
         {},
         chartOf(qvxSchedule, "S1")},
    };
    for (const Row& r : rows) {
        const QString label = QString::fromLatin1(r.command) + QStringLiteral(" on ") +
                              QString::fromLatin1(*r.path ? r.path : "the connection") +
                              (*r.row ? QStringLiteral(" row ") + QString::fromLatin1(r.row) : QString());
        SCOPED_TRACE(label.toStdString());
        goTo(QString::fromLatin1(r.path), QString::fromLatin1(r.row));
        if (r.prepare)
            r.prepare();
        for (const ModalAnswer& a : r.answers)
            ModalService::pushAnswer(a);
        ModalService::clearAsked();
        sent.clear();
        panelShownDuringRun = false;
        const QString statusBefore = window->StatusPanelText(2);

        fire(QString::fromLatin1(r.command));

        QStringList asked;
        for (const ModalRequest& q : ModalService::asked())
            asked.append(summary(q).simplified());
        EXPECT_EQ(asked, r.asked);
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
        QStringList calls, reads;
        for (const QString& s : sent)
            (s.startsWith(QLatin1String("sys.dbms_scheduler.")) ? calls : reads).append(s);
        EXPECT_EQ(calls, r.calls);
        if (!r.reads.isEmpty())
            EXPECT_EQ(reads, r.reads);
        if (r.status.isEmpty())
            EXPECT_EQ(window->StatusPanelText(2), statusBefore);
        else
            EXPECT_TRUE(window->StatusPanelText(2).endsWith(QStringLiteral("] last operation: ") + r.status))
                << window->StatusPanelText(2).toStdString();
        if (r.check)
            r.check();
        if (ModalService::pendingAnswers() > 0) {
            // An answer nobody asked for must not reach the next row.
            ModalService::beginScript([](const ModalRequest& q) {
                ADD_FAILURE() << "Unscripted modal prompt: " << summary(q).toStdString();
            });
        }
    }
}

TEST_F(MainWindowCommands, IntervalCheckOfAnObjectGoneOrWithoutConnectionOpensNoWindow)
{
    // The job went on the server after the list was read: the check says why and stays closed.
    goTo(QStringLiteral("Jobs"), QStringLiteral("J1"));
    server->storageExec(QStringLiteral("DELETE FROM SB_JOBS WHERE JOB_NAME = 'J1'"));
    ModalService::pushAnswer(answer(mrOk));
    ModalService::clearAsked();
    fire(QStringLiteral("SBCheckJobsIntervals"));
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().first().text,
              QStringLiteral("Can not obtain CalendarExpression and startdate from object: J1"));
    EXPECT_EQ(ModalService::asked().first().kind, ModalRequest::MessageBox);

    // Without a connection to ask, nothing opens and nothing is raised.
    goTo(QStringLiteral("Schedules"), QStringLiteral("S1"));
    window->LastSelectedObject = nullptr;
    ModalService::clearAsked();
    for (const char* command : {"SBCheckSchedulesIntervals", "PMCheckIntervals"}) {
        fire(QString::fromLatin1(command));
        EXPECT_TRUE(ModalService::asked().isEmpty()) << command;
    }
}

TEST_F(MainWindowCommands, JobStatisticsAndPurgeLogNameTheJobTheyAreFor)
{
    // A shown job is the one, whatever row the grid of its folder has.
    goTo(QStringLiteral("Jobs"), QStringLiteral("J1"));
    goTo(QStringLiteral("Jobs/J2"), QString());
    for (const char* command : {"PMIJobLog", "PMIPurgeLog"}) {
        ModalService::pushAnswer(answer(mrOk));
        fire(QString::fromLatin1(command));
    }
    EXPECT_EQ(FormJobStat->JobName(), QStringLiteral("J2"));
    EXPECT_EQ(FrmPurgeLog->JobName(), QStringLiteral("J2"));

    // Without a job, nothing opens: another folder, a connection, or no selection.
    ModalService::clearAsked();
    goTo(QStringLiteral("Schedules"), QStringLiteral("S1"));
    fire(QStringLiteral("PMIJobLog"));
    window->PMIPurgeLogClick();
    window->ShowJobStatistics(0);
    goTo(QString(), QString());
    window->ShowJobStatistics(1);
    window->PMIPurgeLogClick();
    window->TVMain()->SetSelected(nullptr);
    window->ShowJobStatistics(0);
    EXPECT_TRUE(ModalService::asked().isEmpty());
}

TEST_F(MainWindowCommands, ShowDependenciesWithoutARowOpensNoChart)
{
    // The list emptied on the server and read again: the always enabled popup item finds no row.
    server->storageExec(QStringLiteral("DELETE FROM SB_JOBS"));
    goTo(QStringLiteral("Jobs"), QString());
    fire(QStringLiteral("SBRefreshJobs"));
    ModalService::clearAsked();
    fire(QStringLiteral("PMiJobShowDepend"));
    EXPECT_TRUE(ModalService::asked().isEmpty());
    // Nor on the connection or the root.
    for (const char* path : {"", "/"}) {
        goTo(QString::fromLatin1(path), QString());
        window->findChild<QAction*>(QStringLiteral("PMiJobShowDepend"))->trigger();
        EXPECT_TRUE(ModalService::asked().isEmpty()) << path;
    }
}

TEST_F(MainWindowCommands, AJobChartWhoseReadFailsIsNotShown)
{
    goTo(QStringLiteral("Jobs"), QStringLiteral("J1"));
    server->failNext(QRegularExpression(QStringLiteral("ALL_SCHEDULER_JOBS JB")),
                     QStringLiteral("ORA-01089: immediate shutdown in progress"));
    ModalService::pushAnswer(answer(mrOk));
    ModalService::clearAsked();
    fire(QStringLiteral("SBJobsShowDepend"));
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().first().kind, ModalRequest::MessageBox);
    EXPECT_TRUE(ModalService::asked().first().text.contains(QLatin1String("ORA-01089")));
}
