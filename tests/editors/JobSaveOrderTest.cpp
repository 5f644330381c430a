/*
 * Tests what a save from the job dialog and the job wizard sends to a sandboxed scheduler: in what
 * order, what it refuses before the first call, and what the server holds afterwards. The fixture
 * opens the demo sandbox and creates both forms. It records each scheduler call, normalised by
 * call(), into sent, and the tests compare that list with the script that "SQL.." logs. edit and
 * newJob prepare a form. preview and okCloses click inside a scripted modal run and clear the
 * asked dialogs and the recorded calls first, so each check covers only that click. rows,
 * storedJob and storedArgs read the catalog views back into plain strings, which the tests compare
 * with expected text.
 */
#include "editors/QVXJobDialog.h"
#include "editors/QVXJobWizard.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"

#include "EditorSandboxFixture.h"

#include "platform/DateTime.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// What a save of the job dialog and the wizard sends when what the job runs changes, when it would
// enable a job that cannot run, and when its dates move past each other.
namespace {

// simplified() collapses every run of whitespace to one space, so multi-line blocks compare as one
// line. Example: "BEGIN x; END;" has 13 characters, and mid(6, 13 - 11) drops the 6 of "BEGIN "
// and the 5 of " END;", leaving "x;". The match is case-sensitive, so a lowercase "begin ... end;"
// is kept whole.
QString call(const QString& text)
{
    QString s = text.simplified();
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

// Keeps only OraErrorDialog requests made since the last clearAsked, in the order asked. Their
// text has CRLF turned into LF, so expectations written with '\n' match. Other dialogs, such as
// the script window, are not counted.
QStringList errorBoxes()
{
    QStringList r;
    for (const ModalRequest& q : ModalService::asked())
        if (q.kind == ModalRequest::Dialog && q.dialogName == QLatin1String("OraErrorDialog"))
            r << QString(q.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return r;
}

// The first of the calls that contains the text, or -1.
qsizetype firstWith(const QStringList& calls, const char* text)
{
    // A plain substring match, so "'job_type'" also matches inside a longer call. The -1 for
    // "absent" sorts below every index, which lets callers take std::max over several lookups.
    for (qsizetype i = 0; i < calls.size(); ++i)
        if (calls[i].contains(QLatin1String(text)))
            return i;
    return -1;
}

// The position field differs by list: "POSITION" for a program's argument list and
// "ARGUMENT_POSITION" for an executable's. The row is found by the position as text. Because
// ASSERT_TRUE sits in a void helper, a failed Locate ends only this helper, and the caller goes
// on.
void setArgument(TClientDataSet* list, const char* positionField, int position, const QString& value)
{
    ASSERT_TRUE(list->Locate(QString::fromLatin1(positionField), QString::number(position)));
    list->Edit();
    list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(value);
    list->Post();
}

// Each test gets a fresh sandbox and fresh forms. Tests that loop over cases create and drop their
// own jobs, so every case starts from a known server state.
class JobSaveOrder : public EditorSandboxFixture<>
{
public:
    void SetUp() override
    {
        // The sandbox name keeps this suite's server state apart from other suites.
        openDemoSandbox(QStringLiteral("jobsaveorder"));
        QVXJobForm = new TQVXJobForm();
        QVXJobWizardForm = new TQVXJobWizardForm();
        // From here on, every scheduler call the forms send is appended to sent in its call()
        // form.
        recordSchedulerCalls(call);
    }
    void TearDown() override
    {
        // The forms are deleted and the shared pointers nulled, so nothing later reaches a freed
        // form. The base teardown runs last, after the forms that use its connection are gone.
        delete QVXJobWizardForm;
        delete QVXJobForm;
        QVXJobWizardForm = nullptr;
        QVXJobForm = nullptr;
        EditorSandboxFixture::TearDown();
    }

    void edit(const QString& job)
    {
        // The connection and mode must be set before ReadJobData. Calling edit again re-reads the
        // stored job and replaces whatever the user typed; the refused cases use this to start
        // their OK from the stored state.
        QVXJobForm->SetSQLConnection(conn);
        QVXJobForm->SetDialogMode(gdmEdit);
        ASSERT_TRUE(QVXJobForm->ReadJobData(job));
    }
    void newJob(TQVXJobForm* form)
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmNew);
        // A new job starts from a fresh block text and the name J_NEW, which the last test looks
        // up afterwards. Only the wizard is reset to its first step.
        form->Frameprogram1->SetTextSQLBlockToNew();
        form->EDJobName->setText(QStringLiteral("J_NEW"));
        if (form == QVXJobWizardForm)
            QVXJobWizardForm->SetStartOfWizard();
    }
    // "SQL..": the calls recorded; boxes holds what was asked meanwhile.
    QStringList preview(TQVXJobForm* form, QStringList* boxes = nullptr)
    {
        // Both logs are cleared so the result reflects this click only. The one ok() answers
        // whichever modal appears, either the script window or a refusal box. That is why a
        // refused preview shows exactly one asked dialog.
        ModalService::clearAsked();
        TSQLScript::instance().ClearSQLScript();
        ModalService::pushAnswer(ok());
        form->BShowSQL->click();
        if (boxes)
            *boxes = errorBoxes();
        QStringList r;
        // Entries are normalised like sent, so the positions found by firstWith can be compared
        // across both lists.
        for (const QString& t : TSQLScript::instance().SQLLog())
            r << call(t);
        return r;
    }
    // OK in the shown dialog after the input, the one box answered where one is expected; false when
    // the dialog stayed open. Cancel then closes it.
    bool okCloses(TQVXJobForm* form, const std::function<void()>& input, QStringList* boxes, bool box = false)
    {
        // closed stays true unless OK left the dialog open. The pushed answer runs while Execute
        // shows the dialog, so the input is made on the visible form. Asked dialogs and sent are
        // cleared after the input, so boxes and sent describe only the OK click.
        bool closed = true;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            input();
            ModalService::clearAsked();
            sent.clear();
            // An ok() answer is queued only when the caller expects a box. The check after Execute
            // confirms that every queued answer was taken.
            if (box)
                ModalService::pushAnswer(ok());
            form->BOk->click();
            *boxes = errorBoxes();
            // mrNone means OK was refused and the dialog is still open. Cancel then closes it, so
            // Execute returns and the loop can continue.
            closed = form->result() != mrNone;
            if (!closed)
                form->BitBtn2->click();
        }));
        form->Execute();
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
        return closed;
    }
    // Formats each row as "FIELD=value" joined by '|', with rows joined by '\n' and NULL shown as
    // "<null>". A query with no rows gives an empty string. Example: one argument row becomes
    // "ARGUMENT_POSITION=1|VALUE=only".
    QString rows(const QString& sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{sql};
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row << q.Fields(i).FieldName() + QLatin1Char('=') +
                           (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
            r << row.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n'));
    }
    QString storedJob(const QString& job)
    {
        // Dates are formatted to the minute with their offset, so comparisons do not depend on the
        // session's date format. ENABLED comes first, which the enabling test relies on with
        // startsWith.
        return rows(QStringLiteral("select ENABLED, JOB_TYPE, JOB_ACTION, PROGRAM_NAME, NUMBER_OF_ARGUMENTS, "
                                   "SCHEDULE_TYPE, to_char(START_DATE, 'DD.MM.YYYY HH24:MI TZH:TZM') S, "
                                   "to_char(END_DATE, 'DD.MM.YYYY HH24:MI TZH:TZM') E, REPEAT_INTERVAL from "
                                   "USER_SCHEDULER_JOBS where JOB_NAME = '%1'")
                        .arg(job));
    }
    QString storedArgs(const QString& job)
    {
        // Sorting by position makes a job with several values compare as one fixed multi-line
        // string.
        return rows(QStringLiteral("select ARGUMENT_POSITION, VALUE from USER_SCHEDULER_JOB_ARGS where JOB_NAME = "
                                   "'%1' order by ARGUMENT_POSITION")
                        .arg(job));
    }
    // The calls the server refused, but for the clearing of what a job's type may not let go, whose
    // refusal the save ignores by design.
    QStringList failed() const
    {
        // Only refusals are kept. A set_attribute_null refusal is excluded whatever it names, so a
        // failure there does not count against a test.
        QStringList r;
        for (const QString& s : sent)
            if (s.startsWith(QLatin1String("failed: ")) &&
                !s.startsWith(QLatin1String("failed: sys.dbms_scheduler.set_attribute_null(")))
                r << s;
        return r;
    }
};

const char* const kBlock = "begin null; end;";

} // namespace

// Whatever the job runs next, a PL/SQL block included, none of its stored argument values stays: each
// is reset while the job still declares it, before its type and count change; "SQL.." lists the
// resets. A value the user left alone on a list still shown is set again after the reset.
TEST_F(JobSaveOrder, AJobThatRunsSomethingElseKeepsNoStoredArgumentValue)
{
    // Each case gives the job's creation clause, the user's change, a substring the job's stored
    // columns must contain after OK, and the exact stored arguments ("" means none). after is a
    // call run once the values are stored, used to lower the declared count beneath a stored
    // value.
    const struct
    {
        const char* title;
        const char* create;
        std::function<void(JobSaveOrder*)> change;
        const char* job; // the job's columns after OK, as far as they matter
        const char* args;
        const char* after = ""; // run once the values are stored
    } cases[] = {
        {"an executable with a value, to a PL/SQL block",
         "job_type => 'EXECUTABLE', job_action => '/bin/tool', number_of_arguments => 1",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
             QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(QString::fromLatin1(kBlock));
         },
         "JOB_TYPE=PLSQL_BLOCK|JOB_ACTION=begin null; end;|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=0", ""},
        {"a stored procedure with two values, to a PL/SQL block",
         "job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.ARCHIVE_ORDERS', number_of_arguments => 2",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
             QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(QString::fromLatin1(kBlock));
         },
         "JOB_TYPE=PLSQL_BLOCK|JOB_ACTION=begin null; end;|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=0", ""},
        {"a program job with two values, to a PL/SQL block", "program_name => 'P_ARCHIVE'",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
             QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(QString::fromLatin1(kBlock));
         },
         "JOB_TYPE=PLSQL_BLOCK|JOB_ACTION=begin null; end;|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=0", ""},
        {"an executable with a value, to a program",
         "job_type => 'EXECUTABLE', job_action => '/bin/tool', "
         "number_of_arguments => 1",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("Named Program"));
             t->userPick(QVXJobForm->CBProgramName, QStringLiteral("\"SCOTT\".\"P_ARCHIVE\""));
         },
         "JOB_TYPE=<null>|JOB_ACTION=<null>|PROGRAM_NAME=P_ARCHIVE|NUMBER_OF_ARGUMENTS=2", ""},
        {"an executable whose action changes, its value left alone",
         "job_type => 'EXECUTABLE', job_action => '/bin/tool', number_of_arguments => 1",
         [](JobSaveOrder*) { QVXJobForm->Frameprogram1->EDExecuteFile->setText(QStringLiteral("/bin/other")); },
         "JOB_TYPE=EXECUTABLE|JOB_ACTION=/bin/other|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=1",
         "ARGUMENT_POSITION=1|VALUE=only"},
        // A value stored beyond the count the job declares can be neither reset nor set: it stays.
        {"an executable whose action changes, a value stored beyond its count",
         "job_type => 'EXECUTABLE', job_action => '/bin/tool', number_of_arguments => 2",
         [](JobSaveOrder*) { QVXJobForm->Frameprogram1->EDExecuteFile->setText(QStringLiteral("/bin/other")); },
         "JOB_TYPE=EXECUTABLE|JOB_ACTION=/bin/other|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=1",
         "ARGUMENT_POSITION=1|VALUE=only\nARGUMENT_POSITION=2|VALUE=second",
         "sys.dbms_scheduler.set_attribute('J_ARGS', 'number_of_arguments', 1);"},
        // Of a job whose type changes, no value stays: the job first declares as many arguments as its
        // values reach, so that the server takes their resets.
        {"an executable with a value stored beyond its count, to a PL/SQL block",
         "job_type => 'EXECUTABLE', job_action => '/bin/tool', number_of_arguments => 2",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
             QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(QString::fromLatin1(kBlock));
         },
         "JOB_TYPE=PLSQL_BLOCK|JOB_ACTION=begin null; end;|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=0", "",
         "sys.dbms_scheduler.set_attribute('J_ARGS', 'number_of_arguments', 1);"},
        {"a stored procedure with a value stored beyond its count, to a program",
         "job_type => 'STORED_PROCEDURE', job_action => 'SCOTT.ARCHIVE_ORDERS', number_of_arguments => 2",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("Named Program"));
             t->userPick(QVXJobForm->CBProgramName, QStringLiteral("\"SCOTT\".\"P_ARCHIVE\""));
         },
         "JOB_TYPE=<null>|JOB_ACTION=<null>|PROGRAM_NAME=P_ARCHIVE|NUMBER_OF_ARGUMENTS=2", "",
         "sys.dbms_scheduler.set_attribute('J_ARGS', 'number_of_arguments', 0);"},
    };
    // Each case creates J_ARGS afresh and drops it at the end, so no values carry over from one
    // case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A second value is stored when the job runs P_ARCHIVE, which declares two arguments per
        // the expected NUMBER_OF_ARGUMENTS=2, or when its clause says "=> 2". Position 1 always
        // gets 'only', and position 2 gets 'second' only in these cases.
        const bool two = QByteArray(c.create).contains("P_ARCHIVE") || QByteArray(c.create).contains("=> 2");
        // The after call runs last. Example: with two values stored, setting number_of_arguments
        // to 1 leaves the value at position 2 beyond the declared count.
        exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_ARGS', %1, enabled => FALSE); "
                            "sys.dbms_scheduler.set_job_argument_value('J_ARGS', 1, 'only'); %2 %3 end;")
                 .arg(QString::fromLatin1(c.create),
                      two ? QStringLiteral("sys.dbms_scheduler.set_job_argument_value('J_ARGS', 2, 'second');")
                          : QString(),
                      QString::fromLatin1(c.after)));
        edit(QStringLiteral("J_ARGS"));
        c.change(this);
        const QStringList recorded = preview(QVXJobForm);
        // Checked on the preview, which sends nothing. The form keeps its input, so OK later saves
        // the same change.
        const qsizetype reset = firstWith(recorded, "reset_job_argument_value");
        // When no 'job_type' call is listed, the reset must come before the latest of the
        // 'program_name' and 'job_action' calls. Example: reset at 0 with job_action at 3 passes.
        // If none of the three appears, what is -1 and the check fails.
        const qsizetype what = std::max({firstWith(recorded, "'job_type'"), firstWith(recorded, "'program_name'"),
                                         firstWith(recorded, "'job_action'")});
        EXPECT_GE(reset, 0) << recorded.join(QLatin1Char('\n')).toStdString();
        EXPECT_LT(reset, firstWith(recorded, "'job_type'") < 0 ? what : firstWith(recorded, "'job_type'"))
            << recorded.join(QLatin1Char('\n')).toStdString();
        QStringList boxes;
        // The change was already made before the preview, so OK needs no further input, and no box
        // is expected.
        EXPECT_TRUE(okCloses(
            QVXJobForm, [] {}, &boxes))
            << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(boxes, QStringList());
        // No call the save sends may be refused, apart from the excluded set_attribute_null ones.
        EXPECT_EQ(failed(), QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(storedJob(QStringLiteral("J_ARGS")).contains(QLatin1String(c.job)))
            << storedJob(QStringLiteral("J_ARGS")).toStdString();
        // An empty c.args means the job keeps no argument row at all.
        EXPECT_EQ(storedArgs(QStringLiteral("J_ARGS")), QString::fromLatin1(c.args));
        // Dropping the job lets the next case create J_ARGS from scratch.
        exec(QStringLiteral("begin sys.dbms_scheduler.drop_job('J_ARGS'); end;"));
    }
}

// A block made to run a program with a value at its second argument, saved, opened again and made a
// block again: no value is left.
TEST_F(JobSaveOrder, ABlockToAProgramAndBackKeepsNoValue)
{
    // A disabled PL/SQL block job with no arguments, used for the round trip below.
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_BLOCK', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin null; end;', enabled => FALSE); end;"));
    QStringList boxes;
    edit(QStringLiteral("J_BLOCK"));
    EXPECT_TRUE(okCloses(
        QVXJobForm,
        [this] {
            userPick(QVXJobForm->CBJobType, QStringLiteral("Named Program"));
            userPick(QVXJobForm->CBProgramName, QStringLiteral("\"SCOTT\".\"P_ARCHIVE\""));
            // Only position 2 gets a value, so the stored argument list shows a single row at
            // position 2.
            setArgument(QVXJobForm->Frameprogram1->SDSPArgList(), "POSITION", 2, QStringLiteral("/target"));
        },
        &boxes));
    EXPECT_EQ(boxes, QStringList());
    EXPECT_EQ(storedArgs(QStringLiteral("J_BLOCK")), QStringLiteral("ARGUMENT_POSITION=2|VALUE=/target"));
    // Reopening reads what the first save stored, so the second save starts from the server's
    // state and not from the form's earlier input.
    edit(QStringLiteral("J_BLOCK"));
    EXPECT_TRUE(okCloses(
        QVXJobForm,
        [this] {
            userPick(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
            QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(QString::fromLatin1(kBlock));
        },
        &boxes));
    EXPECT_EQ(boxes, QStringList());
    EXPECT_EQ(failed(), QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
    // An empty string means no argument row is left for J_BLOCK.
    EXPECT_EQ(storedArgs(QStringLiteral("J_BLOCK")), QString());
    EXPECT_TRUE(storedJob(QStringLiteral("J_BLOCK")).contains(QLatin1String("JOB_TYPE=PLSQL_BLOCK")))
        << storedJob(QStringLiteral("J_BLOCK")).toStdString();
}

// A save that would enable a job the server cannot run, as the whole save leaves it (its values with
// the user's changes, the program as chosen), sends nothing: one box, the dialog stays open, and
// "SQL.." shows the same box instead of a script.
TEST_F(JobSaveOrder, EnablingIsJudgedOnTheJobAsTheWholeSaveLeavesIt)
{
    // Both jobs are created once for all cases. Refused cases must leave them unchanged. "every
    // value given" comes last and is the only case that changes J_THREE, so it cannot disturb the
    // others. J_ARCHIVE is a job of the demo sandbox itself.
    exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'J_THREE', job_type => 'EXECUTABLE', "
                        "job_action => '/bin/tool', number_of_arguments => 3, enabled => FALSE); "
                        "sys.dbms_scheduler.create_job(job_name => 'J_BLOCK', job_type => 'PLSQL_BLOCK', "
                        "job_action => 'begin null; end;', enabled => FALSE); end;"));
    const struct
    {
        const char* title;
        const char* job;
        std::function<void(JobSaveOrder*)> change;
        const char* reason; // empty: the job is enabled
    } cases[] = {
        {"a value typed for the first of three arguments", "J_THREE",
         [](JobSaveOrder*) {
             setArgument(QVXJobForm->Frameprogram1->SDExecArgList(), "ARGUMENT_POSITION", 1, QStringLiteral("a"));
         },
         "the arguments at the positions 2, 3 have no value"},
        {"a typed repeat interval and a changed action", "J_THREE",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBScheduleType, QStringLiteral("Repeating"));
             QVXJobForm->FrameRepeat1->PGCPeriod->setCurrentWidget(QVXJobForm->FrameRepeat1->TBComplex);
             QVXJobForm->FrameRepeat1->MComplex->setPlainText(QStringLiteral("FREQ=DAILY"));
             QVXJobForm->Frameprogram1->EDExecuteFile->setText(QStringLiteral("/bin/other"));
         },
         "the arguments at the positions 1, 2, 3 have no value"},
        {"a program chosen, its argument without a default left empty", "J_BLOCK",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("Named Program"));
             t->userPick(QVXJobForm->CBProgramName, QStringLiteral("\"SCOTT\".\"P_ARCHIVE\""));
         },
         "the argument at position 2 has no value"},
        {"a disabled program chosen", "J_BLOCK",
         [](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBJobType, QStringLiteral("Named Program"));
             t->userPick(QVXJobForm->CBProgramName, QStringLiteral("\"SCOTT\".\"P_BACKUP\""));
         },
         "its program \"SCOTT\".\"P_BACKUP\" is disabled"},
        {"the demo job waiting for its target", "J_ARCHIVE", {}, "the argument at position 2 has no value"},
        {"every value given", "J_THREE",
         [](JobSaveOrder*) {
             for (int n = 1; n <= 3; ++n)
                 setArgument(QVXJobForm->Frameprogram1->SDExecArgList(), "ARGUMENT_POSITION", n, QString::number(n));
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QString name = QString::fromLatin1(c.job);
        // A snapshot of the job and its arguments, compared after a refused OK to prove that
        // nothing reached the server.
        const QString before = storedJob(name) + storedArgs(name);
        edit(name);
        // The change is made first, then the job is ticked enabled, so the check is judged on the
        // full input.
        auto input = [&] {
            if (c.change)
                c.change(this);
            QVXJobForm->CHBJobEnabled->setChecked(true);
        };
        // An empty reason has '\0' as its first character, so *c.reason != 0 is true only for
        // cases expected to be refused.
        const bool refused = *c.reason != 0;
        if (refused) {
            // The input is applied outside Execute for the preview. Re-reading the job afterwards
            // resets the form, so okCloses applies the same input again on the shown dialog.
            input();
            QStringList boxes;
            sent.clear();
            const QStringList recorded = preview(QVXJobForm, &boxes);
            EXPECT_EQ(recorded, QStringList()) << recorded.join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.first().startsWith(QLatin1String("The job can not be enabled!")));
            EXPECT_TRUE(boxes.first().contains(QLatin1String(c.reason))) << boxes.first().toStdString();
            // Nothing but the box was shown: no script.
            EXPECT_EQ(ModalService::asked().size(), 1);
            EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
            edit(name);
        }
        QStringList boxes;
        // A box is queued only for refused cases, because an accepted save must show none.
        const bool closed = okCloses(QVXJobForm, input, &boxes, refused);
        if (refused) {
            EXPECT_FALSE(closed);
            ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(boxes.first().contains(QLatin1String(c.reason))) << boxes.first().toStdString();
            EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(storedJob(name) + storedArgs(name), before);
        } else {
            EXPECT_TRUE(closed);
            EXPECT_EQ(boxes, QStringList());
            EXPECT_TRUE(storedJob(name).startsWith(QLatin1String("ENABLED=TRUE"))) << storedJob(name).toStdString();
            // This expectation fits only J_THREE with its three values, which is the only case not
            // refused.
            EXPECT_EQ(storedArgs(name), QStringLiteral("ARGUMENT_POSITION=1|VALUE=1\nARGUMENT_POSITION=2|VALUE=2\n"
                                                       "ARGUMENT_POSITION=3|VALUE=3"));
        }
    }
}

// The other checks before the first call refuse a preview as they refuse OK: a job another session
// changed meanwhile shows that box instead of a script.
TEST_F(JobSaveOrder, APreviewOfAJobChangedMeanwhileShowsTheRefusal)
{
    // The dialog reads J_STATS and gets a change of its own before the server copy is changed
    // behind it.
    edit(QStringLiteral("J_STATS"));
    QVXJobForm->EDJobDesc->setText(QStringLiteral("mine"));
    exec(QStringLiteral("begin sys.dbms_scheduler.set_attribute('J_STATS', 'max_runs', 9); end;"));
    QStringList boxes;
    sent.clear();
    // An empty list means the refusal came before any call was logged.
    EXPECT_EQ(preview(QVXJobForm, &boxes), QStringList());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QLatin1String("The job was changed meanwhile!")))
        << boxes.first().toStdString();
    EXPECT_EQ(ModalService::asked().size(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

// The date calls go in an order whose every step the server accepts: an end that goes or moves past
// the new start is sent first. Where no order works, the save is refused before the first call.
TEST_F(JobSaveOrder, DateCallsNeverLeaveAnEndBeforeTheStart)
{
    // A template for the job: start 1 Mar 2030 and end 1 Jun 2030, enabled, with %1 as the repeat
    // interval ('FREQ=DAILY' or null).
    const QString daily = QStringLiteral(
        "begin sys.dbms_scheduler.create_job(job_name => 'J_DATES', job_type => 'PLSQL_BLOCK', job_action => "
        "'begin null; end;', start_date => TO_TIMESTAMP_TZ('01.03.2030 07:30:00 +00:00', 'DD.MM.YYYY HH24:MI:SS "
        "TZH:TZM'), repeat_interval => %1, end_date => TO_TIMESTAMP_TZ('01.06.2030 07:30:00 +00:00', 'DD.MM.YYYY "
        "HH24:MI:SS TZH:TZM'), enabled => TRUE); end;");
    // July lies after the stored end of 1 Jun, and September after July. Sending the July start
    // while June is still stored as the end would give an end before the start.
    const TDateTime july = kalyx::encodeDateTime(2030, 7, 1, 7, 30, 0);
    const TDateTime september = kalyx::encodeDateTime(2030, 9, 1, 7, 30, 0);
    const struct
    {
        const char* title;
        const char* repeat;
        std::function<void(JobSaveOrder*)> change;
        const char* stored; // empty: refused, nothing sent
    } cases[] = {
        {"a daily job made to run once, after its stored end", "'FREQ=DAILY'",
         [july](JobSaveOrder* t) {
             t->userPick(QVXJobForm->CBScheduleType, QStringLiteral("Once"));
             QVXJobForm->FrameSchedule1->FrameStartEndDate1->SetStartDate(july);
         },
         "ENABLED=TRUE|JOB_TYPE=PLSQL_BLOCK|JOB_ACTION=begin null; end;|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=0|"
         "SCHEDULE_TYPE=ONCE|S=01.07.2030 07:30 +00:00|E=<null>|REPEAT_INTERVAL=<null>"},
        {"both dates moved past the stored end", "'FREQ=DAILY'",
         [july, september](JobSaveOrder*) {
             TFrameStartEndDate* d = QVXJobForm->FrameSchedule1->FrameStartEndDate1;
             d->SetStartDate(july);
             d->SetEnddate(september);
         },
         "ENABLED=TRUE|JOB_TYPE=PLSQL_BLOCK|JOB_ACTION=begin null; end;|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=0|"
         "SCHEDULE_TYPE=CALENDAR|S=01.07.2030 07:30 +00:00|E=01.09.2030 07:30 +00:00|REPEAT_INTERVAL=FREQ=DAILY"},
        {"both dates moved before the stored start", "'FREQ=DAILY'",
         [](JobSaveOrder*) {
             TFrameStartEndDate* d = QVXJobForm->FrameSchedule1->FrameStartEndDate1;
             d->SetEnddate(kalyx::encodeDateTime(2030, 2, 1, 7, 30, 0));
             d->SetStartDate(kalyx::encodeDateTime(2030, 1, 1, 7, 30, 0));
         },
         "ENABLED=TRUE|JOB_TYPE=PLSQL_BLOCK|JOB_ACTION=begin null; end;|PROGRAM_NAME=<null>|NUMBER_OF_ARGUMENTS=0|"
         "SCHEDULE_TYPE=CALENDAR|S=01.01.2030 07:30 +00:00|E=01.02.2030 07:30 +00:00|REPEAT_INTERVAL=FREQ=DAILY"},
        // A one-off job keeps the end the page does not show: a start past it cannot be sent.
        {"a one-off job's start moved past the end it keeps", "null",
         [july](JobSaveOrder*) { QVXJobForm->FrameSchedule1->FrameStartEndDate1->SetStartDate(july); }, ""},
    };
    // Each case recreates J_DATES from the template and drops it at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        exec(daily.arg(QString::fromLatin1(c.repeat)));
        const QString before = storedJob(QStringLiteral("J_DATES"));
        edit(QStringLiteral("J_DATES"));
        QStringList boxes;
        // A box is expected only where stored is empty, that is, where the save must be refused.
        const bool closed = okCloses(
            QVXJobForm, [&] { c.change(this); }, &boxes, !*c.stored);
        // Every date call sent must be accepted, in either outcome. A refused save sends none, and
        // an accepted one must have ordered its calls so that each step holds. Example: moving
        // both dates to July and September works only if the end moves to September before the
        // start moves to July.
        EXPECT_EQ(failed(), QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
        if (*c.stored) {
            EXPECT_TRUE(closed);
            EXPECT_EQ(boxes, QStringList());
            // For the one-off change the expected row shows E=<null>: the end is gone, which lets
            // the July start be stored.
            EXPECT_EQ(storedJob(QStringLiteral("J_DATES")), QString::fromLatin1(c.stored))
                << sent.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_FALSE(closed);
            ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(boxes.first().startsWith(QLatin1String("The end date is before the start date.")))
                << boxes.first().toStdString();
            EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
            // A refused save leaves the row exactly as it was before the dialog opened.
            EXPECT_EQ(storedJob(QStringLiteral("J_DATES")), before);
        }
        exec(QStringLiteral("begin sys.dbms_scheduler.drop_job('J_DATES'); end;"));
    }
}

// A new job that could not be enabled is not created: one box, nothing sent, the dialog or wizard
// open with the input; "SQL.." shows the same box.
TEST_F(JobSaveOrder, ANewJobThatCouldNotBeEnabledIsNotCreated)
{
    const struct
    {
        const char* title;
        bool wizard;
        const char* program;
        const char* reason;
    } cases[] = {
        {"a program argument without a default left empty", false, "\"SCOTT\".\"P_ARCHIVE\"",
         "the argument at position 2 has no value"},
        {"a disabled program", false, "\"SCOTT\".\"P_BACKUP\"", "its program \"SCOTT\".\"P_BACKUP\" is disabled"},
        {"the wizard, a program argument left empty", true, "\"SCOTT\".\"P_ARCHIVE\"",
         "the argument at position 2 has no value"},
        {"the wizard, a disabled program", true, "\"SCOTT\".\"P_BACKUP\"",
         "its program \"SCOTT\".\"P_BACKUP\" is disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The same cases run once on the dialog and once on the wizard, and both must refuse in
        // the same way.
        TQVXJobForm* form = c.wizard ? QVXJobWizardForm : QVXJobForm;
        newJob(form);
        auto input = [&] {
            userPick(form->CBJobType, QStringLiteral("Named Program"));
            userPick(form->CBProgramName, QString::fromLatin1(c.program));
            userPick(form->CBScheduleType, QStringLiteral("Immediate"));
            form->CHBJobEnabled->setChecked(true);
            // The wizard is moved forward two steps before OK, because OK is clicked only after
            // these steps.
            if (c.wizard) {
                QVXJobWizardForm->NextStep();
                QVXJobWizardForm->NextStep();
            }
        };
        input();
        QStringList boxes;
        sent.clear();
        // The preview is refused: nothing is logged and exactly one box shows the reason.
        EXPECT_EQ(preview(form, &boxes), QStringList());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(QLatin1String(c.reason))) << boxes.first().toStdString();
        // The form is reset to a new job, and the input is then made again on the shown form.
        newJob(form);
        bool openWithInput = false;
        ModalService::pushAnswer(clicking([&](QDialog*) {
            input();
            ModalService::clearAsked();
            ModalService::pushAnswer(ok());
            form->BOk->click();
            boxes = errorBoxes();
            // Checks that the dialog stayed open in new-job mode with the enabled tick and the
            // chosen program kept, so the user can correct the input without retyping it.
            openWithInput = form->result() == mrNone && form->CHBJobEnabled->isChecked() &&
                            form->CBProgramName->currentText() == QLatin1String(c.program) &&
                            form->DialogMode() == gdmNew;
            form->BitBtn2->click();
        }));
        form->Execute();
        EXPECT_TRUE(openWithInput);
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes.first().startsWith(QLatin1String("The job can not be enabled!")));
        EXPECT_TRUE(boxes.first().contains(QLatin1String(c.reason))) << boxes.first().toStdString();
        EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
        // No J_NEW row exists, so rows() gives an empty string: the refused new job was never
        // created.
        EXPECT_EQ(storedJob(QStringLiteral("J_NEW")), QString());
    }
}
