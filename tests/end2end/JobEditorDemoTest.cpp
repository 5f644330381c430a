#include "MainWindowFixture.h"

#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"

#include "core/QVXConnections.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/SpinEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The job editors opened from the main window on the seeded demo schema of SCOTT: the change is
// saved, and the jobs grid, the tree and the job's detail page show it.
class JobEditorDemo : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        demo = sandbox::Server::create(o);
        demo->registerAs(QStringLiteral("jobs_demo"));
        names.append(QStringLiteral("jobs_demo"));
        conn = addConnection(QStringLiteral("Demo"), db(QStringLiteral("jobs_demo")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("scott"));
        ASSERT_TRUE(conn->IsConnected());
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QVXJobForm = new TQVXJobForm();
        QVXJobWizardForm = new TQVXJobWizardForm();
    }
    void TearDown() override
    {
        delete QVXJobForm;
        delete QVXJobWizardForm;
        delete QVXScheduleRepeatinDialog;
        MainWindowFixture::TearDown();
    }

    TTreeNode* nodeAt(const QString& path) { return nodeBelow(conn, path); }
    TDBGrid* jobsGrid() { return window->findChild<TDBGrid*>(QStringLiteral("DBGJobs")); }
    int column(TDBGrid* grid, const char* field)
    {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->ColumnFieldName(c) == QLatin1String(field))
                return c;
        return -1;
    }
    QString cell(TDBGrid* grid, int row, const char* field)
    {
        return grid->model()->index(row, column(grid, field)).data().toString();
    }
    void selectRow(const QString& job)
    {
        window->TVMain()->SetSelected(nodeAt(QStringLiteral("Jobs")));
        TDBGrid* grid = jobsGrid();
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (cell(grid, r, "JOB_NAME") == job) {
                grid->setCurrentIndex(grid->model()->index(r, column(grid, "JOB_NAME")));
                return;
            }
        FAIL() << "no row " << job.toStdString();
    }
    void fire(const char* name)
    {
        if (auto* a = window->findChild<QAction*>(QString::fromLatin1(name))) {
            ASSERT_TRUE(a->isEnabled()) << name;
            a->trigger();
        } else if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            ASSERT_TRUE(b->isEnabled()) << name;
            b->click();
        } else {
            FAIL() << "no command " << name;
        }
    }
    static ModalAnswer saving(TQVXJobForm* form, std::function<void()> change)
    {
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [form, change](QDialog* d) {
            EXPECT_EQ(d, form);
            change();
            form->BOk->click();
        };
        return a;
    }
    // What the server keeps of a job, dates with their zone.
    QVariantMap stored(const QString& job)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        q.SQL = QStringList{QStringLiteral(
            "select JOB_TYPE, JOB_ACTION, PROGRAM_NAME, SCHEDULE_NAME, SCHEDULE_TYPE, to_char(START_DATE, "
            "'DD.MM.YYYY HH24:MI:SS TZH:TZM') S, to_char(END_DATE, 'DD.MM.YYYY HH24:MI:SS TZH:TZM') E, "
            "REPEAT_INTERVAL, NUMBER_OF_ARGUMENTS, ENABLED, AUTO_DROP, RESTARTABLE, MAX_RUNS, MAX_FAILURES, "
            "JOB_PRIORITY, LOGGING_LEVEL, COMMENTS from USER_SCHEDULER_JOBS where JOB_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(job);
        q.Open();
        QVariantMap r;
        for (int i = 0; !q.IsEmpty() && i < q.FieldCount(); ++i)
            r[q.Fields(i).FieldName()] = q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString();
        return r;
    }
    bool detailShows(const QString& text)
    {
        auto* grid = window->findChild<QTableWidget*>(QStringLiteral("SGJobDetail"));
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c) && grid->item(r, c)->text() == text)
                    return true;
        return false;
    }

    std::shared_ptr<sandbox::Server> demo;
    TORAConnection* conn = nullptr;
};

} // namespace

// A job of each job type and each schedule type opened from the Jobs page, changed and saved.
TEST_F(JobEditorDemo, EditEachKindFromTheJobsPage)
{
    const QString desc = db(QStringLiteral("jobs_demo")) + QStringLiteral("/SCOTT");
    const struct
    {
        const char* job;
        const char* kind;
        std::function<void()> change;
        QVariantMap changed; // the stored columns the change sets
    } cases[] = {
        {"J_ADHOC",
         "PL/SQL block, immediate",
         [] { QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(QStringLiteral("begin null; end;")); },
         {{"JOB_ACTION", "begin null; end;"}}},
        {"J_STATS", "stored procedure, repeating", [] { QVXJobForm->SPMaxRuns->SetValue(7); }, {{"MAX_RUNS", "7"}}},
        {"J_CLEANUP",
         "named program, named schedule",
         [] {
             const int i = QVXJobForm->CBNamedSchedules->findText(QStringLiteral("\"SCOTT\".\"S_WORKDAYS\""));
             QVXJobForm->CBNamedSchedules->setCurrentIndex(i);
             emit QVXJobForm->CBNamedSchedules->activated(i);
         },
         {{"SCHEDULE_NAME", "S_WORKDAYS"}}},
        {"J_BACKUP",
         "executable, named schedule",
         [] { QVXJobForm->Frameprogram1->EDExecuteFile->setText(QStringLiteral("/usr/local/bin/backup2.sh")); },
         {{"JOB_ACTION", "/usr/local/bin/backup2.sh"}}},
        {"J_ONCE",
         "PL/SQL block, once",
         [] { QVXJobForm->CHBrestartable->setChecked(true); },
         {{"RESTARTABLE", "TRUE"}}},
        // The schedule the dialog cannot show is kept as it is.
        {"J_ON_FILE",
         "PL/SQL block, on a schedule started by an event",
         [] { QVXJobForm->SPMaxRuns->SetValue(7); },
         {{"MAX_RUNS", "7"}}},
        {"J_ON_ORDER",
         "PL/SQL block, started by its own event",
         [] { QVXJobForm->SPJobPriority->SetValue(1); },
         {{"JOB_PRIORITY", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.job) + ": " + c.kind);
        const QString job = QString::fromLatin1(c.job);
        QVariantMap expected = stored(job);
        ASSERT_FALSE(expected.isEmpty());
        const QString comment = QStringLiteral("Changed ") + job;
        expected[QStringLiteral("COMMENTS")] = comment;
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it)
            expected[it.key()] = it.value();
        selectRow(job);
        ModalService::pushAnswer(saving(QVXJobForm, [&c, comment] {
            QVXJobForm->EDJobDesc->setText(comment);
            c.change();
        }));
        fire("SBEditjob");
        EXPECT_EQ(stored(job), expected);
        EXPECT_TRUE(window->StatusPanelText(2).endsWith(QStringLiteral("Job \"") + job +
                                                        QStringLiteral("\" successfully changed on ") + desc))
            << window->StatusPanelText(2).toStdString();
        // The grid was read again with the job as its current row, showing the change.
        TDBGrid* grid = jobsGrid();
        const int row = grid->currentIndex().row();
        EXPECT_EQ(cell(grid, row, "JOB_NAME"), job);
        EXPECT_EQ(cell(grid, row, "COMMENTS"), comment);
        // The detail page of the job shows it too.
        window->TVMain()->SetSelected(nodeAt(QStringLiteral("Jobs/") + job));
        EXPECT_TRUE(detailShows(comment));
    }
}

// New jobs through the New Job button and the wizard: each appears in the grid and the tree.
TEST_F(JobEditorDemo, CreateFromTheButtonAndTheWizard)
{
    const QString desc = db(QStringLiteral("jobs_demo")) + QStringLiteral("/SCOTT");
    auto pick = [](QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    };
    selectRow(QStringLiteral("J_STATS"));
    ModalService::pushAnswer(saving(QVXJobForm, [pick] {
        QVXJobForm->EDJobName->setText(QStringLiteral("J_NEW_REPEAT"));
        pick(QVXJobForm->CBScheduleType, QStringLiteral("Repeating"));
        QVXJobForm->FrameRepeat1->PGCPeriod->setCurrentWidget(QVXJobForm->FrameRepeat1->TBComplex);
        QVXJobForm->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=HOURLY"));
    }));
    fire("SBNewJob");
    EXPECT_EQ(stored(QStringLiteral("J_NEW_REPEAT")).value(QStringLiteral("REPEAT_INTERVAL")),
              QStringLiteral("FREQ=HOURLY"));
    EXPECT_TRUE(
        window->StatusPanelText(2).endsWith(QStringLiteral("Job \"J_NEW_REPEAT\" successfully created on ") + desc));
    EXPECT_TRUE(childTexts(nodeAt(QStringLiteral("Jobs"))).contains(QStringLiteral("J_NEW_REPEAT")));
    EXPECT_EQ(cell(jobsGrid(), jobsGrid()->currentIndex().row(), "JOB_NAME"), QStringLiteral("J_NEW_REPEAT"));

    selectRow(QStringLiteral("J_STATS"));
    ModalService::pushAnswer(saving(QVXJobWizardForm, [pick] {
        TQVXJobWizardForm* w = QVXJobWizardForm;
        w->EDJobName->setText(QStringLiteral("J_NEW_WIZARD"));
        w->BNext->click();
        pick(w->CBScheduleType, QStringLiteral("Named Schedule"));
        pick(w->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\""));
        w->BNext->click();
    }));
    fire("SBNewJobByWizard");
    EXPECT_EQ(stored(QStringLiteral("J_NEW_WIZARD")).value(QStringLiteral("SCHEDULE_NAME")),
              QStringLiteral("S_NIGHTLY"));
    EXPECT_TRUE(
        window->StatusPanelText(2).endsWith(QStringLiteral("Job \"J_NEW_WIZARD\" successfully created on ") + desc));
    TDBGrid* grid = jobsGrid();
    EXPECT_EQ(cell(grid, grid->currentIndex().row(), "JOB_NAME"), QStringLiteral("J_NEW_WIZARD"));
}
