/*
 * Drives the job dialog and the job wizard against a sandbox server holding the SCOTT demo
 * scheduler objects, and checks the scheduler calls each one produces. Each test puts the form
 * into new or edit mode through prepareNew or prepareEdit, changes widgets the way a user would,
 * then compares what the "SQL.." preview records with what OK sends, both flattened to one line
 * per call by call. Modal answers are queued with ModalService::pushAnswer before the click or
 * Execute that opens the modal, so a queued action runs inside that modal's loop. Helpers build
 * the exact call texts expected, so create checks compare whole calls, while the alter checks test
 * only relative order and absence through indexOf.
 */
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"

#include "EditorSandboxFixture.h"

#include "core/CoreHost.h"
#include "core/QVXConnections.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"
#include "views/QVXSQLScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The call of a block as one line.
QString call(const QString& text)
{
    // simplified trims both ends and turns every run of whitespace, line breaks included, into one
    // space, so a block typed over several lines compares equal to the same block on one line.
    QString s = text.simplified();
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

// Applies call to each text in order, keeping duplicates and order, so two lists of calls compare
// element by element; an empty input gives an empty list.
QStringList calls(const QStringList& texts)
{
    QStringList r;
    for (const QString& t : texts)
        r << call(t);
    return r;
}

// The job dialog on a sandbox with the demo objects of SCOTT.
class JobEditor : public EditorSandboxFixture<>
{
public:
    // The form is stored both in the global QVXJobForm and in the member form. call is handed to
    // the fixture's recorder so that what lands in sent has the same one-line shape as preview's
    // result, which lets tests compare the two lists directly.
    void SetUp() override
    {
        openDemoSandbox(QStringLiteral("jobdialog"));
        QVXJobForm = new TQVXJobForm();
        form = QVXJobForm;
        recordSchedulerCalls(call);
    }
    void TearDown() override
    {
        // The form is deleted before the fixture's own teardown runs, while the sandbox connection
        // it was given still exists.
        delete QVXJobForm;
        EditorSandboxFixture::TearDown();
    }

    // The connection is set before the mode, and the template SQL block is loaded last; the create
    // tests expect its text, 'BEGIN NULL; END;', as the job action when nothing else is typed.
    void prepareNew()
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmNew);
        form->Frameprogram1->SetTextSQLBlockToNew();
    }
    // Returns ReadJobData's result: false for a job that does not exist or whose read the server
    // refuses, and in that case OK and "SQL.." stay disabled, as AFailedLoadKeepsSavingDisabled
    // shows.
    bool prepareEdit(const QString& job)
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmEdit);
        return form->ReadJobData(job);
    }
    // The answer has to be queued before Execute, because Execute blocks in the modal loop; the
    // queued callback then runs the optional action and clicks OK from inside it. action is
    // captured by value, so a temporary lambda passed by a caller is still alive when the callback
    // runs. Returns what Execute returns, mrOk after a successful save.
    int executeWithOk(std::function<void()> action = {})
    {
        ModalService::pushAnswer(clicking([this, action](QDialog*) {
            if (action)
                action();
            form->BOk->click();
        }));
        return form->Execute();
    }
    // The queued ok() dismisses the window the "SQL.." button opens, so the click returns; the
    // scheduler calls it produced are then read back from TSQLScript's log and flattened with
    // call.
    QStringList preview()
    {
        ModalService::pushAnswer(ok());
        form->BShowSQL->click();
        return calls(TSQLScript::instance().SQLLog());
    }
    // What the server keeps of a job, dates with their zone.
    QStringList stored(const QString& job)
    {
        // Reads USER_SCHEDULER_JOBS, with both dates formatted with their zone offset, so a save
        // that rewrote a date into another zone shows up as a changed row.
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral(
            "select JOB_TYPE, JOB_ACTION, PROGRAM_OWNER, PROGRAM_NAME, SCHEDULE_OWNER, SCHEDULE_NAME, SCHEDULE_TYPE, "
            "to_char(START_DATE, 'DD.MM.YYYY HH24:MI:SS TZH:TZM') S, to_char(END_DATE, 'DD.MM.YYYY HH24:MI:SS "
            "TZH:TZM') E, REPEAT_INTERVAL, NUMBER_OF_ARGUMENTS, ENABLED, AUTO_DROP, RESTARTABLE, MAX_RUNS, "
            "MAX_FAILURES, JOB_PRIORITY, LOGGING_LEVEL, COMMENTS, EVENT_CONDITION from USER_SCHEDULER_JOBS where "
            "JOB_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(job);
        q.Open();
        QStringList r;
        // An empty list means no such job; tests rely on this to check that a job exists or was
        // created.
        if (q.IsEmpty())
            return r;
        // Each column becomes NAME=value, and a null is written as <null>, so a null and an empty
        // string give different entries and a change between them is seen.
        for (int i = 0; i < q.FieldCount(); ++i)
            r << q.Fields(i).FieldName() + QLatin1Char('=') +
                     (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
        // The job's argument values are appended as argN=value in position order, so changed
        // argument values also make two snapshots differ.
        TSQLQuery a;
        a.SetSQLConnection(conn);
        a.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION, VALUE from USER_SCHEDULER_JOB_ARGS where "
                                           "JOB_NAME = :N order by ARGUMENT_POSITION")};
        a.ParamByName(QStringLiteral("N")).SetAsString(job);
        a.Open();
        for (a.First(); !a.Eof(); a.Next())
            r << QStringLiteral("arg%1=%2").arg(a.Fields(0).AsString(), a.Fields(1).AsString());
        return r;
    }

    // Points at the same object as the global QVXJobForm created in SetUp; tests use this member.
    TQVXJobForm* form = nullptr;
};

QString disable(const char* name);

} // namespace

// Opening every demo job and pressing OK without a change must leave its stored row and arguments
// exactly as they were.
TEST_F(JobEditor, SavingADemoJobUnchangedKeepsItsRow)
{
    // J_ZONED gets a start and an end in two different zone offsets, +05:00 and +02:00, so a save
    // that wrote both dates in one zone would alter the stored row.
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_ZONED', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin null; end;', start_date => TO_TIMESTAMP_TZ('01.03.2030 07:30:00 +05:00', "
                        "'DD.MM.YYYY HH24:MI:SS TZH:TZM'), repeat_interval => 'FREQ=DAILY', end_date => "
                        "TO_TIMESTAMP_TZ('01.06.2030 07:30:00 +02:00', 'DD.MM.YYYY HH24:MI:SS TZH:TZM'), enabled => "
                        "FALSE); end;"));
    for (const char* job :
         {"J_CLEANUP", "J_STATS", "J_ARCHIVE", "J_ONCE", "J_FAILING", "J_BACKUP", "J_ADHOC", "J_ON_ORDER", "J_ZONED"}) {
        SCOPED_TRACE(job);
        const QStringList before = stored(QString::fromLatin1(job));
        ASSERT_FALSE(before.isEmpty());
        // sent is cleared before loading and again before OK, so only the calls of the save itself
        // are compared.
        sent.clear();
        ASSERT_TRUE(prepareEdit(QString::fromLatin1(job)));
        ASSERT_TRUE(form->BOk->isEnabled());
        // Nothing was changed, so nothing is recorded or sent.
        const QStringList recorded = preview();
        EXPECT_EQ(recorded, QStringList()) << recorded.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(QString::fromLatin1(job)), before);
        sent.clear();
        EXPECT_EQ(executeWithOk(), mrOk);
        // OK must send exactly what the preview recorded, here nothing at all.
        EXPECT_EQ(sent, recorded);
        EXPECT_FALSE(form->LastSaveFailed()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(QString::fromLatin1(job)), before) << sent.join(QLatin1Char('\n')).toStdString();
    }
}

namespace {

// Quotes owner and name and wraps the result as a SQL string literal: J_NEW gives
// '"SCOTT"."J_NEW"' with the outer single quotes.
QString job(const char* name)
{
    return QStringLiteral("'\"SCOTT\".\"%1\"'").arg(QString::fromLatin1(name));
}
// value is inserted as it stands, so callers pass string values with their own quotes, such as
// "'Chained'", and numbers, booleans and package constants bare. Spacing such as "( name=> " must
// match the dialog's text exactly, because the comparisons are on whole strings.
QString setAttr(const char* name, const char* attribute, const QString& value)
{
    return QStringLiteral("sys.dbms_scheduler.set_attribute( name=> %1 , attribute => '%2', value=>%3);")
        .arg(job(name), QString::fromLatin1(attribute), value);
}
QString setNull(const char* name, const char* attribute)
{
    return QStringLiteral("sys.dbms_scheduler.set_attribute_null( name=> %1 , attribute => '%2');")
        .arg(job(name), QString::fromLatin1(attribute));
}
QString enable(const char* name)
{
    return QStringLiteral("sys.dbms_scheduler.enable( name => %1);").arg(job(name));
}
QString disable(const char* name)
{
    return QStringLiteral("sys.dbms_scheduler.disable( name => %1);").arg(job(name));
}
// The value is always wrapped in single quotes, so an empty value gives argument_value => '',
// which is how an argument without a value is expected to be sent.
QString argValue(const char* name, int position, const QString& value)
{
    return QStringLiteral(
               "sys.dbms_scheduler.set_job_argument_value(job_name=> %1 , argument_position => %2, argument_value => "
               "'%3' );")
        .arg(job(name))
        .arg(position)
        .arg(value);
}
// What every create sends after the create call when the third page is left as preset.
QStringList presetProperties(const char* name)
{
    // Priority 1, logging off and restartable False are the preset values of the third page, and
    // they are sent even when the user leaves them unchanged.
    return {setAttr(name, "job_priority", QStringLiteral("1")),
            setAttr(name, "logging_level", QStringLiteral("dbms_scheduler.LOGGING_OFF")),
            setAttr(name, "restartable", QStringLiteral("False"))};
}
// The start literal the dialog writes for the test's time of 01.03.2030 07:30:00, without a zone,
// unlike the TO_TIMESTAMP_TZ an edited stored date gets in DatesKeepTheirZoneUnlessChanged.
const QString kAt = QStringLiteral("TO_TIMESTAMP('01.03.2030 07:30:00', 'dd.mm.YYYY, HH24:MI:SS' )");

} // namespace

// A new job of each job type and schedule type: the create call chosen by both, the properties, the
// argument values and the enable, exactly as the preview records them and OK sends them.
TEST_F(JobEditor, CreateSequencesByJobTypeAndScheduleType)
{
    // Built with the same wall time as kAt, so setting it in a case yields that literal in the
    // expected create call.
    const TDateTime at = kalyx::encodeDateTime(2030, 3, 1, 7, 30, 0);
    const struct
    {
        const char* title;
        // Index into CBJobType's items; from the case titles 0 is the PL/SQL block, 2 a named
        // program and 3 an executable, and 0 is left as the new dialog already has it.
        int jobType;
        // Index into CBScheduleType's items; from the case titles 0 is Immediate, 1 Once, 2 a
        // named schedule and 3 Repeating, matching the order used in
        // ScheduleTypeArrangesTheSchedulingPage.
        int scheduleType;
        std::function<void(JobEditor*)> change;
        QStringList expected;
    } cases[] = {
        {"PL/SQL block at once, nothing ticked",
         0,
         0,
         {},
         QStringList{"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J_NEW\"', job_type => 'PLSQL_BLOCK', "
                     "job_Action => 'BEGIN NULL; END;', number_of_arguments => 0, start_date => null, "
                     "repeat_interval => NULL, end_date => null, job_class => 'sys.default_job_class', enabled => "
                     "False, auto_drop => False, comments => '' );"} +
             presetProperties("J_NEW")},
        // The date frame is hidden for Immediate: what it still holds is not sent.
        {"Immediate with a start left ticked", 0, 0,
         [at](JobEditor* t) {
             t->form->FrameSchedule1->FrameStartEndDate1->SetStartDate(at);
             t->form->FrameSchedule1->FrameStartEndDate1->CHBStart()->setChecked(true);
             t->form->FrameSchedule1->FrameStartEndDate1->CHBStop()->setChecked(true);
         },
         QStringList{"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J_NEW\"', job_type => 'PLSQL_BLOCK', "
                     "job_Action => 'BEGIN NULL; END;', number_of_arguments => 0, start_date => null, "
                     "repeat_interval => NULL, end_date => null, job_class => 'sys.default_job_class', enabled => "
                     "False, auto_drop => False, comments => '' );"} +
             presetProperties("J_NEW")},
        {"enabled, once, with limits and full logging", 0, 1,
         [at](JobEditor* t) {
             // Even with the job ticked enabled, the create call carries enabled => False and the
             // enable call comes last, after every set_attribute, as the expected list of this
             // case shows.
             t->form->CHBJobEnabled->setChecked(true);
             t->form->FrameSchedule1->FrameStartEndDate1->SetStartDate(at);
             // Nonzero run and failure limits are sent as their own set_attribute calls; priority
             // 4 takes the place of the preset 1.
             t->form->SPMaxRuns->SetValue(5);
             t->form->SPMaxFailures->SetValue(2);
             t->form->SPJobPriority->SetValue(4);
             // Index 3 of the log level list comes out as dbms_scheduler.LOGGING_FULL in the
             // expected calls.
             t->form->CBLogLevel->setCurrentIndex(3);
             t->form->CHBrestartable->setChecked(true);
             t->form->CHBautodrop->setChecked(true);
             // The apostrophe is doubled in the comments literal, giving 'It''s new'.
             t->form->EDJobDesc->setText(QStringLiteral("It's new"));
         },
         QStringList{"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J_NEW\"', job_type => 'PLSQL_BLOCK', "
                     "job_Action => 'BEGIN NULL; END;', number_of_arguments => 0, start_date => " +
                         kAt +
                         ", repeat_interval => NULL, end_date => null, job_class => 'sys.default_job_class', "
                         "enabled => False, auto_drop => True, comments => 'It''s new' );",
                     setAttr("J_NEW", "max_runs", "5"), setAttr("J_NEW", "max_failures", "2"),
                     setAttr("J_NEW", "job_priority", "4"),
                     setAttr("J_NEW", "logging_level", "dbms_scheduler.LOGGING_FULL"),
                     setAttr("J_NEW", "restartable", "True"), enable("J_NEW")}},
        {"own action on a named schedule", 0, 2,
         [](JobEditor* t) { t->userPick(t->form->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\"")); },
         QStringList{"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J_NEW\"', schedule_name => "
                     "'\"SCOTT\".\"S_NIGHTLY\"', job_type => 'PLSQL_BLOCK', job_action => 'BEGIN NULL; END;', "
                     "number_of_arguments => 0, job_class => 'sys.default_job_class', enabled => False, auto_drop => "
                     "False, comments => '' );"} +
             presetProperties("J_NEW")},
        {"executable repeating by a typed expression, with one argument", 3, 3,
         [](JobEditor* t) {
             t->form->Frameprogram1->EDExecuteFile->setText(QStringLiteral("/bin/run.sh"));
             // Adding an argument without a value raises number_of_arguments to 1 and adds an
             // argument call with an empty value after the properties.
             t->form->Frameprogram1->SBAddExecArgument->click();
             // On the complex page the typed text is sent as repeat_interval as it stands.
             t->form->FrameRepeat1->PGCPeriod->setCurrentWidget(t->form->FrameRepeat1->TBComplex);
             t->form->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=DAILY;BYHOUR=4"));
         },
         QStringList{"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J_NEW\"', job_type => 'EXECUTABLE', "
                     "job_Action => '/bin/run.sh', number_of_arguments => 1, start_date => null, repeat_interval => "
                     "'FREQ=DAILY;BYHOUR=4', end_date => null, job_class => 'sys.default_job_class', enabled => "
                     "False, auto_drop => False, comments => '' );"} +
             presetProperties("J_NEW") + QStringList{argValue("J_NEW", 1, QString())}},
        // Of a named program's arguments only the one edited is sent.
        {"named program on a named schedule, one argument edited", 2, 2,
         [](JobEditor* t) {
             t->userPick(t->form->CBProgramName, QStringLiteral("\"SCOTT\".\"P_ARCHIVE\""));
             // The program's argument list is edited directly: only the value at position 2 is
             // changed, and only that position is expected among the argument calls.
             TClientDataSet* list = t->form->Frameprogram1->SDSPArgList();
             ASSERT_TRUE(list->Locate(QStringLiteral("POSITION"), QStringLiteral("2")));
             list->Edit();
             list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(QStringLiteral("ARCH"));
             list->Post();
             t->userPick(t->form->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\""));
         },
         QStringList{"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J_NEW\"', program_name => "
                     "'\"SCOTT\".\"P_ARCHIVE\"', schedule_name => '\"SCOTT\".\"S_NIGHTLY\"', job_class => "
                     "'sys.default_job_class', enabled => False, auto_drop => False, comments => '' );"} +
             presetProperties("J_NEW") + QStringList{argValue("J_NEW", 2, QStringLiteral("ARCH"))}},
        {"named program with its own schedule", 2, 1,
         [at](JobEditor* t) {
             // With a named program on a schedule of its own, the create call carries program_name
             // together with the start date, interval and end date.
             t->userPick(t->form->CBProgramName, QStringLiteral("\"SCOTT\".\"P_CLEANUP\""));
             t->form->FrameSchedule1->FrameStartEndDate1->SetStartDate(at);
         },
         QStringList{"sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J_NEW\"', program_name => "
                     "'\"SCOTT\".\"P_CLEANUP\"', start_date => " +
                     kAt +
                     ", repeat_interval => NULL, end_date => null, job_class => 'sys.default_job_class', enabled "
                     "=> False, auto_drop => False, comments => '' );"} +
             presetProperties("J_NEW")},
    };
    // Every case reuses the same form, so each one begins with prepareNew and resets what an
    // earlier case may have changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        prepareNew();
        // Enabled and the start box are unticked so each case starts from the same state whatever
        // the previous case left.
        form->CHBJobEnabled->setChecked(false);
        form->FrameSchedule1->FrameStartEndDate1->CHBStart()->setChecked(false);
        form->EDJobName->setText(QStringLiteral("J_NEW"));
        // The new dialog is on "PL/SQL Block" with the template.
        if (c.jobType != 0)
            userPick(form->CBJobType, form->CBJobType->itemText(c.jobType));
        // The schedule type is always picked as a user would, so its handler runs even when the
        // index is already 0.
        userPick(form->CBScheduleType, form->CBScheduleType->itemText(c.scheduleType));
        if (c.change)
            c.change(this);
        ASSERT_TRUE(form->BOk->isEnabled());
        // The preview must match the expected list exactly, and the OK below must send the same
        // list.
        EXPECT_EQ(preview(), c.expected);
        sent.clear();
        EXPECT_EQ(executeWithOk(), mrOk);
        EXPECT_EQ(sent, c.expected);
        // The job is dropped so the next case can create J_NEW again; a second create of an
        // existing name fails, as AFailedCreateKeepsTheDialogOpen shows.
        exec(QStringLiteral("begin sys.dbms_scheduler.drop_job('J_NEW'); end;"));
    }
}

namespace {

// The position of the first call that starts with the text, -1 when none does.
int indexOf(const QStringList& calls, const QString& start)
{
    // Matches by prefix, so a caller can look for a call up to its attribute name whatever value
    // follows.
    for (int i = 0; i < calls.size(); ++i)
        if (calls[i].startsWith(start))
            return i;
    return -1;
}

} // namespace

// Editing: the calls the alter sequence records for a change, in the order they must come, and those
// it must not send at all.
TEST_F(JobEditor, AlterSequencesKeepTheirOrder)
{
    // Adds a chain job straight to the sandbox server, a job type the dialog's type list has no
    // entry for.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_CHAIN"),
                   {{"JOB_TYPE", QStringLiteral("CHAIN")},
                    {"JOB_ACTION", QStringLiteral("MY_CHAIN")},
                    {"START_DATE", QStringLiteral("2030-03-01 07:30:00.000000 +00:00")},
                    {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY")},
                    {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                    {"ENABLED", QStringLiteral("TRUE")}});
    // The logging level stored here is not one of the values the dialog's list holds.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_ODDLOG"),
                   {{"JOB_TYPE", QStringLiteral("PLSQL_BLOCK")},
                    {"JOB_ACTION", QStringLiteral("begin null; end;")},
                    {"LOGGING_LEVEL", QStringLiteral("SOMETHING NEW")}});
    // Builds a set_attribute call only up to the attribute name, leaving out the value, so indexOf
    // finds the attribute whatever value is sent.
    auto attr = [](const char* job, const char* attribute) {
        return QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"%1\"' , attribute => '%2'")
            .arg(QString::fromLatin1(job), QString::fromLatin1(attribute));
    };
    auto null = [](const char* job, const char* attribute) { return setNull(job, attribute); };
    const struct
    {
        const char* job;
        std::function<void(JobEditor*)> change;
        QStringList inOrder;
        // Calls, given as prefixes, that must not appear anywhere in the preview.
        QStringList never;
    } cases[] = {
        // A named program's job made a PL/SQL block: the program goes first.
        {"J_CLEANUP",
         [](JobEditor* t) {
             t->userPick(t->form->CBJobType, QStringLiteral("PL/SQL Block"));
             t->form->Frameprogram1->EDSQLBlock->setPlainText(QStringLiteral("begin null; end;"));
         },
         {disable("J_CLEANUP"), null("J_CLEANUP", "program_name"), attr("J_CLEANUP", "job_type"),
          attr("J_CLEANUP", "job_action"), attr("J_CLEANUP", "number_of_arguments"), enable("J_CLEANUP")},
         // The schedule the user left alone is not sent.
         {attr("J_CLEANUP", "schedule_name")}},
        // A job with its own schedule put on a named one: its own dates and interval go first.
        {"J_STATS",
         [](JobEditor* t) {
             t->userPick(t->form->CBScheduleType, QStringLiteral("Named Schedule"));
             t->userPick(t->form->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\""));
         },
         {disable("J_STATS"), null("J_STATS", "start_date"), null("J_STATS", "repeat_interval"),
          null("J_STATS", "end_date"), setAttr("J_STATS", "schedule_name", "'\"SCOTT\".\"S_NIGHTLY\"'"),
          enable("J_STATS")},
         {}},
        // Limits of 0 are cleared, not set to 0; a limit that changes neither what nor when the job runs
        // is set on the job as it is, without disabling it.
        {"J_FAILING",
         [](JobEditor* t) { t->form->SPMaxFailures->SetValue(0); },
         {null("J_FAILING", "max_failures")},
         {attr("J_FAILING", "max_failures"), null("J_FAILING", "max_runs"), disable("J_FAILING"), enable("J_FAILING")}},
        // What a chain job runs is left alone while no job type was chosen.
        {"J_CHAIN",
         [](JobEditor* t) { t->form->EDJobDesc->setText(QStringLiteral("Chained")); },
         {setAttr("J_CHAIN", "comments", "'Chained'")},
         {attr("J_CHAIN", "job_type"), attr("J_CHAIN", "job_action"), attr("J_CHAIN", "number_of_arguments"),
          null("J_CHAIN", "job_type"), "sys.dbms_scheduler.set_job_argument_value",
          "sys.dbms_scheduler.reset_job_argument_value", attr("J_CHAIN", "start_date"), disable("J_CHAIN"),
          enable("J_CHAIN")}},
        // ... and is replaced once the user chooses a type.
        {"J_CHAIN",
         [](JobEditor* t) {
             t->userPick(t->form->CBJobType, QStringLiteral("PL/SQL Block"));
             t->form->Frameprogram1->EDSQLBlock->setPlainText(QStringLiteral("begin null; end;"));
         },
         {setAttr("J_CHAIN", "job_type", "'PLSQL_BLOCK'"), setAttr("J_CHAIN", "job_action", "'begin null; end;'")},
         {}},
        // A logging level the list does not hold is not sent as a broken expression.
        {"J_ODDLOG",
         [](JobEditor* t) { t->form->EDJobDesc->setText(QStringLiteral("Odd")); },
         {setAttr("J_ODDLOG", "comments", "'Odd'")},
         {attr("J_ODDLOG", "logging_level")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        ASSERT_TRUE(prepareEdit(QString::fromLatin1(c.job)));
        if (c.change)
            c.change(this);
        ASSERT_TRUE(form->BOk->isEnabled());
        const QStringList recorded = preview();
        // last starts at -1, so the first expected call only needs to be present at index 0 or
        // later.
        int last = -1;
        for (const QString& expected : c.inOrder) {
            // A missing call gives -1 and fails the comparison; taking the max keeps last from
            // falling back after such a failure. Example: positions 0, 3, 5 pass; 0, 3, 1 fail at
            // the third.
            const int at = indexOf(recorded, expected);
            EXPECT_GT(at, last) << expected.toStdString() << "\n" << recorded.join(QLatin1Char('\n')).toStdString();
            last = std::max(last, at);
        }
        for (const QString& absent : c.never)
            EXPECT_EQ(indexOf(recorded, absent), -1) << absent.toStdString();
        // The preview never closes the dialog and sends nothing.
        EXPECT_TRUE(form->AllowCloseWindow);
    }
}

// Each demo job shows as the kind it is: job type, schedule type, what the pages show.
TEST_F(JobEditor, LoadingShowsEveryJobKind)
{
    const struct
    {
        const char* job;
        const char* jobType;
        const char* scheduleType;
        const char* program;  // the selected named program, "" none shown
        const char* schedule; // the selected named schedule, "" none shown
        bool repeatShown;
        bool enabled;
    } cases[] = {
        {"J_CLEANUP", "Named Program", "Named Schedule", "\"SCOTT\".\"P_CLEANUP\"", "\"SCOTT\".\"S_NIGHTLY\"", false,
         true},
        {"J_STATS", "Stored Procedure", "Repeating", "", "", true, true},
        {"J_ARCHIVE", "Named Program", "Repeating", "\"SCOTT\".\"P_ARCHIVE\"", "", true, false},
        {"J_ONCE", "PL/SQL Block", "Once", "", "", false, true},
        {"J_FAILING", "PL/SQL Block", "Repeating", "", "", true, false},
        {"J_BACKUP", "Executable", "Named Schedule", "", "\"SCOTT\".\"S_WORKDAYS\"", false, false},
        {"J_ADHOC", "PL/SQL Block", "Immediate", "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        ASSERT_TRUE(prepareEdit(QString::fromLatin1(c.job)));
        // The form is shown because isVisible is false for every widget of a hidden window, which
        // would make the visibility checks meaningless.
        form->show();
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Job"));
        EXPECT_EQ(form->CBJobType->currentText(), QString::fromLatin1(c.jobType));
        EXPECT_EQ(form->CBScheduleType->currentText(), QString::fromLatin1(c.scheduleType));
        // The program list must be visible exactly when the case names a program; an empty string
        // means it is hidden.
        EXPECT_EQ(form->CBProgramName->isVisible(), *c.program != 0);
        if (*c.program)
            EXPECT_EQ(form->CBProgramName->currentText(), QString::fromLatin1(c.program));
        // The scheduling page is made active first, since widgets on a page that is not shown also
        // report not visible.
        form->PGJob->SetActivePage(form->TBJobScheduling);
        EXPECT_EQ(form->CBNamedSchedules->isVisible(), *c.schedule != 0);
        if (*c.schedule)
            EXPECT_EQ(form->CBNamedSchedules->currentText(), QString::fromLatin1(c.schedule));
        EXPECT_EQ(form->FrameRepeat1->isVisible(), c.repeatShown);
        EXPECT_EQ(form->CHBJobEnabled->isChecked(), c.enabled);
        EXPECT_TRUE(form->BOk->isEnabled());
        form->hide();
    }
    // The stored procedure's action and the program's arguments are in the frame.
    ASSERT_TRUE(prepareEdit(QStringLiteral("J_ARCHIVE")));
    // J_ARCHIVE's named program has two arguments, and both are loaded into the frame.
    EXPECT_EQ(form->Frameprogram1->ActualArgCount(), 2);
    ASSERT_TRUE(prepareEdit(QStringLiteral("J_ONCE")));
    // The action of J_ONCE is loaded as its stored PL/SQL text; its start is ticked with no end,
    // and auto drop is on.
    EXPECT_EQ(form->Frameprogram1->GetProgramAction(), QStringLiteral("begin dbms_lock.sleep(5); end;"));
    EXPECT_TRUE(form->FrameSchedule1->FrameStartEndDate1->CHBStart()->isChecked());
    EXPECT_FALSE(form->FrameSchedule1->FrameStartEndDate1->CHBStop()->isChecked());
    EXPECT_TRUE(form->CHBautodrop->isChecked());
}

// A job that could not be read is not saved: OK and "SQL.." stay disabled.
TEST_F(JobEditor, AFailedLoadKeepsSavingDisabled)
{
    const struct
    {
        const char* title;
        const char* fault; // a read to fail, or none: the job does not exist
    } cases[] = {{"missing job", nullptr}, {"read refused", "USER_SCHEDULER_JOBS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Answers the one error message the failed read shows.
        ModalService::pushAnswer(ok());
        // The refused read uses an existing job, so the failure comes from the refused query and
        // not from a missing row.
        const QString job = c.fault ? QStringLiteral("J_STATS") : QStringLiteral("NO_SUCH_JOB");
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmEdit);
        // Makes the next statement that matches USER_SCHEDULER_JOBS fail with the given server
        // error.
        if (c.fault)
            server->failNext(QRegularExpression(QString::fromLatin1(c.fault)),
                             QStringLiteral("ORA-01031: insufficient privileges"));
        EXPECT_FALSE(form->ReadJobData(job));
        ASSERT_EQ(ModalService::asked().size(), 1);
        EXPECT_TRUE(
            ModalService::asked().last().text.startsWith(QStringLiteral("Can not read an existing Job: ") + job))
            << ModalService::asked().last().text.toStdString();
        ModalService::clearAsked();
        // Typing into a field re-runs the form's checks; even so, OK and "SQL.." must stay
        // disabled after a failed load.
        form->EDJobDesc->setText(QStringLiteral("typed"));
        EXPECT_FALSE(form->BOk->isEnabled());
        EXPECT_FALSE(form->BShowSQL->isEnabled());
    }
}

// A repeating job whose interval builds to nothing, or that the user typed as null, is an input
// error: nothing is sent, and the dialog stays open.
TEST_F(JobEditor, AnEmptyRepeatIntervalIsAnInputError)
{
    // Blanks alone and a typed null, in both cases, are each tried on a new job and on an existing
    // one.
    for (const char* typed : {"   ", "null", "NULL"})
        for (const bool edit : {false, true}) {
            SCOPED_TRACE(std::string(edit ? "edit: " : "new: ") + typed);
            if (edit) {
                ASSERT_TRUE(prepareEdit(QStringLiteral("J_STATS")));
            } else {
                prepareNew();
                form->EDJobName->setText(QStringLiteral("J_NEW"));
                userPick(form->CBScheduleType, QStringLiteral("Repeating"));
            }
            form->FrameRepeat1->PGCPeriod->setCurrentWidget(form->FrameRepeat1->TBComplex);
            form->FrameRepeat1->MComplex->setPlainText(QString::fromLatin1(typed));
            sent.clear();
            ModalService::pushAnswer(ok());
            // AlterJob and CreateJob are called directly, so the save methods' own check is
            // exercised whether or not OK would have been enabled.
            if (edit)
                form->AlterJob();
            else
                form->CreateJob();
            EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
            // AllowCloseWindow false keeps the dialog open after the rejected save, and the
            // message shown is a dialog, not a question.
            EXPECT_FALSE(form->AllowCloseWindow);
            ASSERT_FALSE(ModalService::asked().isEmpty());
            EXPECT_EQ(ModalService::asked().last().kind, ModalRequest::Dialog);
            ModalService::clearAsked();
        }
}

// The "null" a stored-procedure argument shows until given a value is sent as no value.
TEST_F(JobEditor, AnUntouchedNullPlaceholderIsSentAsNoValue)
{
    prepareNew();
    form->EDJobName->setText(QStringLiteral("J_NEW"));
    userPick(form->CBJobType, QStringLiteral("Stored Procedure"));
    userPick(form->Frameprogram1->CBSchema, QStringLiteral("SCOTT"));
    // ARCHIVE_ORDERS has two arguments; only position 1 gets a value below, position 2 keeps the
    // placeholder.
    userPick(form->Frameprogram1->CBProcedure, QStringLiteral("ARCHIVE_ORDERS"));
    userPick(form->CBScheduleType, QStringLiteral("Immediate"));
    ASSERT_EQ(form->Frameprogram1->ActualArgCount(), 2);
    TClientDataSet* list = form->Frameprogram1->SDSPArgList();
    ASSERT_TRUE(list->Locate(QStringLiteral("POSITION"), QStringLiteral("1")));
    list->Edit();
    list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(QStringLiteral("30"));
    list->Post();
    const QStringList recorded = preview();
    // The last two recorded calls are the argument values: 30 for position 1 and '' for the
    // untouched position 2.
    EXPECT_EQ(recorded.mid(recorded.size() - 2),
              (QStringList{argValue("J_NEW", 1, QStringLiteral("30")), argValue("J_NEW", 2, QString())}));
}

// The wizard: one page per step, Back and Next by the page flags, OK only on the last step.
TEST_F(JobEditor, WizardSteps)
{
    // The wizard is held in the global QVXJobWizardForm and deleted at the end of the test.
    QVXJobWizardForm = new TQVXJobWizardForm();
    TQVXJobWizardForm* w = QVXJobWizardForm;
    w->SetSQLConnection(conn);
    w->SetDialogMode(gdmNew);
    w->Frameprogram1->SetTextSQLBlockToNew();
    w->SetStartOfWizard();
    w->show();
    // Step label, each button's enabled flag as 0 or 1, and the object name of the current page,
    // in one string so a whole state is compared at once.
    auto state = [w] {
        return QStringLiteral("%1 back=%2 next=%3 ok=%4 sql=%5 page=%6")
            .arg(w->LBStepNumber->text())
            .arg(w->BBack->isEnabled())
            .arg(w->BNext->isEnabled())
            .arg(w->BOk->isEnabled())
            .arg(w->BShowSQL->isEnabled())
            .arg(w->PGJob->currentWidget()->objectName());
    };
    EXPECT_EQ(state(), QStringLiteral("1 back=0 next=0 ok=0 sql=0 page=TBJobDefinition"));
    EXPECT_EQ(w->LBStepInfo->text(),
              QStringLiteral("Please specify task that will be executed by the Oracle Scheduler. Specify task "
                             "argument(s) value if any. Please type name of the job and specify state of the job "
                             "(enabled/disabled). Then click Next."));
    w->EDJobName->setText(QStringLiteral("J_WIZ"));
    EXPECT_EQ(state(), QStringLiteral("1 back=0 next=1 ok=0 sql=0 page=TBJobDefinition"));
    w->BNext->click();
    // On step 2 Next stays disabled until a schedule type is chosen.
    EXPECT_EQ(state(), QStringLiteral("2 back=1 next=0 ok=0 sql=0 page=TBJobScheduling"));
    const int once = w->CBScheduleType->findText(QStringLiteral("Once"));
    // setCurrentIndex does not emit activated, a signal Qt sends only on user interaction, so it
    // is emitted by hand to run the wizard's handler.
    w->CBScheduleType->setCurrentIndex(once);
    emit w->CBScheduleType->activated(once);
    EXPECT_EQ(state(), QStringLiteral("2 back=1 next=1 ok=0 sql=0 page=TBJobScheduling"));
    w->BNext->click();
    // On the last step Next is disabled but still visible, while OK and "SQL.." become enabled.
    EXPECT_EQ(state(), QStringLiteral("3 back=1 next=0 ok=1 sql=1 page=TBJobProperties"));
    EXPECT_TRUE(w->BNext->isVisible());
    EXPECT_EQ(w->LBStepInfo->text(),
              QStringLiteral("Please specify additional job properties and then click OK to finsh job wizard."));
    // Going back twice and clearing the name disables Next again on step 1.
    w->BBack->click();
    w->BBack->click();
    w->EDJobName->clear();
    EXPECT_EQ(state(), QStringLiteral("1 back=0 next=0 ok=0 sql=0 page=TBJobDefinition"));
    w->EDJobName->setText(QStringLiteral("J_WIZ"));
    // NextStep is called directly twice to reach the last step without clicking.
    w->NextStep();
    w->NextStep();
    // OK runs the inherited create sequence.
    ModalService::pushAnswer(clicking([w](QDialog*) { w->BOk->click(); }));
    sent.clear();
    EXPECT_EQ(w->Execute(), mrOk);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.first().startsWith(QStringLiteral("sys.dbms_scheduler.create_job(job_name => "
                                                       "'\"SCOTT\".\"J_WIZ\"', job_type => 'PLSQL_BLOCK'")))
        << sent.first().toStdString();
    // The created job must exist on the server afterwards.
    EXPECT_FALSE(stored(QStringLiteral("J_WIZ")).isEmpty());
    delete QVXJobWizardForm;
}

// Enter in the wizard moves on to the next step where the step is complete, and nowhere else.
TEST_F(JobEditor, WizardEnterMeansNextWhereTheStepIsComplete)
{
    QVXJobWizardForm = new TQVXJobWizardForm();
    TQVXJobWizardForm* w = QVXJobWizardForm;
    w->SetSQLConnection(conn);
    w->SetDialogMode(gdmNew);
    w->Frameprogram1->SetTextSQLBlockToNew();
    w->SetStartOfWizard();
    w->show();
    QApplication::setActiveWindow(w);
    QTest::keyClick(w->EDJobName, Qt::Key_Return);
    // StepNumber counts from 0, while the step label shows steps from 1.
    EXPECT_EQ(w->StepNumber, 0) << "no name yet";
    w->EDJobName->setText(QStringLiteral("J_WIZ"));
    QTest::keyClick(w->EDJobName, Qt::Key_Return);
    EXPECT_EQ(w->StepNumber, 1);
    w->CBScheduleType->setFocus();
    // Next is disabled while no schedule type is chosen, so Return here must not move on.
    ASSERT_FALSE(w->BNext->isEnabled());
    QTest::keyClick(w->CBScheduleType, Qt::Key_Return);
    EXPECT_EQ(w->StepNumber, 1) << "no schedule type chosen";
    const int once = w->CBScheduleType->findText(QStringLiteral("Once"));
    w->CBScheduleType->setCurrentIndex(once);
    emit w->CBScheduleType->activated(once);
    QTest::keyClick(w->CBScheduleType, Qt::Key_Return);
    EXPECT_EQ(w->StepNumber, 2);
    // The last step has no next: there Enter is OK.
    EXPECT_TRUE(w->BOk->isDefault());
    EXPECT_FALSE(w->BNext->isDefault());
    w->hide();
    delete QVXJobWizardForm;
}

// What the scheduling page shows for each schedule type.
TEST_F(JobEditor, ScheduleTypeArrangesTheSchedulingPage)
{
    const struct
    {
        const char* type;
        bool dates; // the schedule frame with the start and end dates
        // Item of RGRepeating: 0 for run once, 1 for repeating.
        int runOnceOrRepeat;
        bool startFixed; // the start is ticked and cannot be unticked
        bool named;      // the named-schedule list
        bool repeat;     // the repeat-interval frame
    } cases[] = {
        {"Immediate", false, 0, false, false, false},
        {"Once", true, 0, true, false, false},
        {"Named Schedule", false, 0, false, true, false},
        {"Repeating", true, 1, false, false, true},
    };
    prepareNew();
    form->show();
    form->PGJob->SetActivePage(form->TBJobScheduling);
    TFrameStartEndDate* dates = form->FrameSchedule1->FrameStartEndDate1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The end box is ticked before every pick, so the run-once cases prove that picking the
        // type unticks it.
        dates->CHBStop()->setChecked(true);
        userPick(form->CBScheduleType, QString::fromLatin1(c.type));
        EXPECT_EQ(form->FrameSchedule1->isVisible(), c.dates);
        EXPECT_EQ(form->FrameSchedule1->RGRepeating->ItemIndex(), c.runOnceOrRepeat);
        EXPECT_EQ(dates->CHBStart()->isEnabled(), !c.startFixed);
        if (c.startFixed)
            EXPECT_TRUE(dates->CHBStart()->isChecked());
        // Run Once has no end.
        if (c.runOnceOrRepeat == 0)
            EXPECT_FALSE(dates->CHBStop()->isChecked());
        EXPECT_EQ(form->CBNamedSchedules->isVisible(), c.named);
        EXPECT_EQ(form->FrameRepeat1->isVisible(), c.repeat);
    }
    // A named schedule must be picked before the page is complete.
    form->EDJobName->setText(QStringLiteral("J_NEW"));
    userPick(form->CBScheduleType, QStringLiteral("Named Schedule"));
    // The scheduling page is incomplete until a named schedule is picked, and complete right
    // after.
    EXPECT_FALSE(form->PageJobSchedulingISOK);
    userPick(form->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\""));
    EXPECT_TRUE(form->PageJobSchedulingISOK);
    EXPECT_TRUE(form->BOk->isEnabled());
    form->hide();
}

// The first page: a valid name, complete frame content and, for a named program, a program.
TEST_F(JobEditor, DefinitionPageNeedsNameAndContent)
{
    prepareNew();
    // Immediate completes the scheduling page, leaving the name as the only thing that decides OK.
    userPick(form->CBScheduleType, QStringLiteral("Immediate"));
    const struct
    {
        const char* name;
        bool ok;
    } names[] = {{"J", true},
                 {"", false},
                 {" J", false},
                 {"J ", false},
                 {"MY JOB", true},
                 {"J_NEW", true},
                 {"A23456789012345678901234567890", true},
                 {"A234567890123456789012345678901", false}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        form->EDJobName->setText(QString::fromLatin1(n.name));
        EXPECT_EQ(form->PageJobDefinitionIsOK, n.ok);
        EXPECT_EQ(form->BOk->isEnabled(), n.ok);
        // An invalid name tints the edit's base color (253, 190, 181); a valid one does not.
        EXPECT_EQ(form->EDJobName->palette().color(QPalette::Base) == QColor(253, 190, 181), !n.ok);
    }
    form->EDJobName->setText(QStringLiteral("J_NEW"));
    // A named program without a program picked leaves the first page incomplete.
    userPick(form->CBJobType, QStringLiteral("Named Program"));
    EXPECT_FALSE(form->PageJobDefinitionIsOK);
    userPick(form->CBProgramName, QStringLiteral("\"SCOTT\".\"P_BACKUP\""));
    EXPECT_TRUE(form->PageJobDefinitionIsOK);
    // Picking the program shows its action in the frame.
    EXPECT_EQ(form->Frameprogram1->GetProgramAction(), QStringLiteral("/usr/local/bin/backup.sh"));
    // A job whose program the user cannot see shows an empty entry; the program is kept as stored, and
    // the dialog says so, until the user picks another.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_HIDDEN"),
                   {{"PROGRAM_OWNER", QStringLiteral("NOBODY")},
                    {"PROGRAM_NAME", QStringLiteral("P_SECRET")},
                    {"JOB_TYPE", QVariant()},
                    {"JOB_ACTION", QVariant()}});
    ASSERT_TRUE(prepareEdit(QStringLiteral("J_HIDDEN")));
    // The program the user cannot see is shown as the empty first entry of the list.
    EXPECT_EQ(form->CBProgramName->currentIndex(), 0);
    EXPECT_TRUE(form->CBProgramName->currentText().isEmpty());
    auto* kept = form->findChild<QLabel*>(QStringLiteral("LBKeptWhatToRun"));
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isHidden());
    EXPECT_TRUE(kept->text().contains(QStringLiteral("\"NOBODY\".\"P_SECRET\""))) << kept->text().toStdString();
    EXPECT_TRUE(form->BOk->isEnabled());
    // While the program is kept, no program_name call is sent at all.
    EXPECT_EQ(indexOf(preview(), QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_HIDDEN\"' , "
                                                "attribute => 'program_name'")),
              -1);
    userPick(form->CBProgramName, QStringLiteral("\"SCOTT\".\"P_BACKUP\""));
    EXPECT_TRUE(kept->isHidden());
    // Once another program is picked, the note is hidden and program_name is set to the pick.
    EXPECT_TRUE(preview().contains(setAttr("J_HIDDEN", "program_name", "'\"SCOTT\".\"P_BACKUP\"'")));
}

// What keeps OK disabled is said beside the buttons, in words.
TEST_F(JobEditor, WhatBlocksOkIsSaid)
{
    prepareNew();
    auto* line = form->findChild<QLabel*>(QStringLiteral("LBSaveBlocked"));
    ASSERT_NE(line, nullptr);
    // The steps are applied one after another on the same form, each on top of the state the
    // earlier ones left.
    const struct
    {
        const char* title;
        std::function<void(JobEditor*)> step;
        const char* said; // empty: OK is enabled and nothing is said
    } steps[] = {
        {"no name", {}, "Type a job name of 1 to 30 characters without leading or trailing blanks."},
        {"a name", [](JobEditor* t) { t->form->EDJobName->setText(QStringLiteral("J_NEW")); },
         "Choose a schedule type."},
        {"named schedule", [](JobEditor* t) { t->userPick(t->form->CBScheduleType, QStringLiteral("Named Schedule")); },
         "Choose a named schedule."},
        {"a schedule",
         [](JobEditor* t) { t->userPick(t->form->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\"")); }, ""},
        {"named program", [](JobEditor* t) { t->userPick(t->form->CBJobType, QStringLiteral("Named Program")); },
         "Choose a named program."},
        {"a program",
         [](JobEditor* t) { t->userPick(t->form->CBProgramName, QStringLiteral("\"SCOTT\".\"P_CLEANUP\"")); }, ""},
        {"repeating without an interval",
         [](JobEditor* t) {
             t->userPick(t->form->CBScheduleType, QStringLiteral("Repeating"));
             t->form->FrameRepeat1->PGCPeriod->setCurrentWidget(t->form->FrameRepeat1->TBComplex);
             t->form->FrameRepeat1->MComplex->clear();
         },
         "Complete the repeat interval."},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.title);
        if (s.step)
            s.step(this);
        EXPECT_EQ(line->text(), QString::fromLatin1(s.said));
        // The line is hidden exactly when nothing is said, and OK is enabled exactly then.
        EXPECT_EQ(line->isHidden(), !*s.said);
        EXPECT_EQ(form->BOk->isEnabled(), !*s.said);
    }
}

// A create the server refuses keeps the dialog open with the input; nothing else is sent.
TEST_F(JobEditor, AFailedCreateKeepsTheDialogOpen)
{
    prepareNew();
    form->CHBJobEnabled->setChecked(true);
    form->EDJobName->setText(QStringLiteral("J_NEW"));
    userPick(form->CBScheduleType, QStringLiteral("Immediate"));
    // The next create_job statement fails with the error for an existing job.
    server->failNext(QRegularExpression(QStringLiteral("create_job")),
                     QStringLiteral("ORA-27477: \"SCOTT.J_NEW\" already exists"));
    bool openAfterOk = false;
    // Runs inside Execute's modal loop: queue the answer to the error message, press OK, then send
    // a close event to see whether the form would close.
    ModalService::pushAnswer(clicking([&](QDialog*) {
        ModalService::pushAnswer(ok()); // the error dialog
        form->BOk->click();
        QCloseEvent close;
        QApplication::sendEvent(form, &close);
        // Open means the result is still mrNone, the close event was refused and AllowCloseWindow
        // is false.
        openAfterOk = form->result() == mrNone && !close.isAccepted() && !form->AllowCloseWindow;
        // Cancel ends the modal loop, so Execute returns mrCancel.
        form->BitBtn2->click();
    }));
    EXPECT_EQ(form->Execute(), mrCancel);
    EXPECT_TRUE(openAfterOk);
    // Only the refused create is sent, marked "failed: ", and no property call follows it.
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.value(0).startsWith(QStringLiteral("failed: sys.dbms_scheduler.create_job")));
    EXPECT_EQ(form->EDJobName->text(), QStringLiteral("J_NEW"));
}

// A stored date the user left alone is not sent; a changed one goes as the wall time set, in the
// zone it was stored in.
TEST_F(JobEditor, DatesKeepTheirZoneUnlessChanged)
{
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_ZONED', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin null; end;', start_date => TO_TIMESTAMP_TZ('01.03.2030 07:30:00 +05:00', "
                        "'DD.MM.YYYY HH24:MI:SS TZH:TZM'), repeat_interval => 'FREQ=DAILY', enabled => FALSE); end;"));
    ASSERT_TRUE(prepareEdit(QStringLiteral("J_ZONED")));
    // Only the description changes, so the stored start date must not be sent.
    form->EDJobDesc->setText(QStringLiteral("Zoned"));
    QStringList recorded = preview();
    EXPECT_EQ(indexOf(recorded, QStringLiteral("sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_ZONED\"' , "
                                               "attribute => 'start_date'")),
              -1)
        << recorded.join(QLatin1Char('\n')).toStdString();
    // The start is moved to 08:00 wall time; it is expected as TO_TIMESTAMP_TZ in the stored
    // +05:00 zone with the TZR format, not as a plain TO_TIMESTAMP.
    form->FrameSchedule1->FrameStartEndDate1->SetStartDate(kalyx::encodeDateTime(2030, 3, 1, 8, 0, 0));
    recorded = preview();
    EXPECT_TRUE(recorded.contains(
        setAttr("J_ZONED", "start_date",
                "TO_TIMESTAMP_TZ('01.03.2030 08:00:00.000000 +05:00', 'DD.MM.YYYY HH24:MI:SS.FF TZR')")))
        << recorded.join(QLatin1Char('\n')).toStdString();
}

// "Check Syntax" of the repeat frame checks the typed expression once.
TEST_F(JobEditor, CheckSyntaxShowsOneResult)
{
    prepareNew();
    userPick(form->CBScheduleType, QStringLiteral("Repeating"));
    form->FrameRepeat1->PGCPeriod->setCurrentWidget(form->FrameRepeat1->TBComplex);
    form->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=DAILY"));
    // The queued ok() answers the result message; clearAsked empties the record so only this
    // click's messages are counted.
    ModalService::pushAnswer(ok());
    ModalService::clearAsked();
    form->FrameRepeat1->SBCheckSyntax->click();
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().first().text, QStringLiteral("syntax seems OK"));
}
