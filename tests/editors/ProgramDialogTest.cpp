/*
 * Exercises the scheduler program dialog and its program frame against a demo sandbox, across
 * server versions and the XE flag. The ProgramEditor fixture opens the sandbox, creates the
 * program form and the executable wizard, and records every scheduler call into sent. prepareNew
 * and prepareEdit set the form's mode; executeWithOk and preview drive the modal dialog through
 * queued answers. stored and storedArguments read the saved rows back from the sandbox. call,
 * calls and rows flatten sent blocks and grid rows into one-line strings, so each expectation
 * compares plain text.
 */
#include "editors/QVXFrameExecutableWizard.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXProgramFrame.h"
#include "ui_QVXFrameExecutableWizard.h"

#include "EditorSandboxFixture.h"

#include "core/CoreHost.h"
#include "core/QVXConnections.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Exception.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/DBEditGrid.h"
#include "platform/widgets/PageControl.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"
#include "views/QVXSQLScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString block(const QString& call)
{
    return QStringLiteral("BEGIN\r\n  ") + call + QStringLiteral("\r\nEND;\r\n");
}

// The call of a block as one line, the way the rows below spell it.
QString call(const QString& text)
{
    // simplified turns every run of whitespace, CRLFs included, into one space. Blocks therefore
    // compare equal however their lines are broken.
    QString s = text.simplified();
    if (s.startsWith(QLatin1String("BEGIN ")) && s.endsWith(QLatin1String(" END;")))
        s = s.mid(6, s.size() - 11);
    return s;
}

QStringList calls(const QStringList& texts)
{
    QStringList r;
    for (const QString& t : texts)
        r << call(t);
    return r;
}

// The program dialog and its frame on a sandbox with the demo objects: SCOTT owns the programs
// P_CLEANUP (PL/SQL), P_ARCHIVE (SCOTT.ARCHIVE_ORDERS, two arguments) and P_BACKUP (executable),
// the procedures ARCHIVE_ORDERS (two arguments), REFRESH_STATS (none) and the package PKG_REPORTS.
class ProgramEditor : public EditorSandboxFixture<>
{
public:
    // Tests start on a release 12 sandbox that is not XE. Tests that need another release call
    // open() again.
    void SetUp() override { open(12, false); }
    void open(int version, bool xe)
    {
        // open() closes whatever is open first, so a test can switch release or XE mid-loop
        // without leaking forms or sandboxes.
        close();
        sandbox::ServerOptions o;
        o.version = version;
        o.xe = xe;
        // The sandbox name encodes the options, for example "prog12" or "prog11xe", so each
        // combination gets its own sandbox.
        openDemoSandbox(QStringLiteral("prog%1%2").arg(version).arg(xe ? "xe" : ""), o);
        ora->XE = xe;
        QvxProgramForm = new TQvxProgramForm();
        FrmExecWizard = new TFrmExecWizard();
        form = QvxProgramForm;
        frame = form->Frameprogram1;
        // From here on, scheduler calls are appended to sent. Tests clear it between steps to see
        // only the calls of one OK.
        recordSchedulerCalls();
    }
    void close()
    {
        // Returns when no server is up. This lets SetUp's first open() and TearDown after an open
        // that never completed both pass through safely.
        if (!server)
            return;
        // The forms are deleted before the sandbox closes, because they hold its connection.
        delete QvxProgramForm;
        delete FrmExecWizard;
        closeSandbox();
    }
    void TearDown() override { close(); }

    void prepareNew()
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmNew);
        // Starts on the PL/SQL page with an empty name and a fresh block. A form reused across
        // cases then carries no name or action from the previous program.
        frame->PGProgram->SetActivePage(frame->TBPLSQLBlock);
        form->EDProgramName->clear();
        frame->SetTextSQLBlockToNew();
    }
    bool prepareEdit(const QString& program)
    {
        form->SetSQLConnection(conn);
        form->SetDialogMode(gdmEdit);
        // The result of ReadNamedProgramData is passed on. The tests show it is false when a read
        // fails, but true for a name with no row.
        return form->ReadNamedProgramData(program);
    }
    int executeWithOk(std::function<void()> action = {})
    {
        // The action is captured by value because the lambda runs later, inside Execute's modal
        // loop. An empty action just clicks OK.
        ModalService::pushAnswer(clicking([this, action](QDialog*) {
            if (action)
                action();
            form->BOk->click();
        }));
        return form->Execute();
    }
    QStringList preview()
    {
        // ok() answers the window that the show-SQL button opens. The statements come from the
        // script log, not from sent, which the preview test expects to stay empty.
        ModalService::pushAnswer(ok());
        form->BShowSQL->click();
        return TSQLScript::instance().SQLLog();
    }
    // The user picks a tab, a schema entry or a procedure entry.
    void userPage(QWidget* page) { frame->PGProgram->setCurrentWidget(page); }
    QStringList items(QComboBox* box)
    {
        QStringList r;
        for (int i = 0; i < box->count(); ++i)
            r << box->itemText(i);
        return r;
    }
    // The rows of a list as "name|type|value|position".
    static QStringList rows(TClientDataSet* list, const char* positionField)
    {
        QStringList r;
        if (!list->Active())
            return r;
        // The loop moves the cursor, so the current record is restored afterwards. Tests such as
        // the move-up check read the current row right after calling rows(). keep is only restored
        // when it is positive.
        const int keep = list->RecNo();
        for (list->First(); !list->Eof(); list->Next())
            r << QStringList{list->FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString(),
                             list->FieldByName(QStringLiteral("DATA_TYPE")).AsString(),
                             list->FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString(),
                             list->FieldByName(QString::fromLatin1(positionField)).AsString()}
                     .join(QLatin1Char('|'));
        if (keep > 0)
            list->SetRecNo(keep);
        return r;
    }
    // The row is found by its position. Edit is called only while browsing, because a row already
    // in edit or insert can take the value directly. Post then commits it to the list.
    void setValue(TClientDataSet* list, const char* positionField, int position, const QString& value)
    {
        // ASSERT_TRUE in this void helper ends only the helper. The calling test goes on and
        // reports the failure.
        ASSERT_TRUE(list->Locate(QString::fromLatin1(positionField), QString::number(position)));
        if (list->State() == dsBrowse)
            list->Edit();
        list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(value);
        list->Post();
    }
    // With no row the map stays empty, so value() yields an empty string and comparisons against
    // "TRUE" or a count fail visibly.
    QVariantMap stored(const QString& program)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral("select * from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :N")};
        q.ParamByName(QStringLiteral("N")).SetAsString(program);
        q.Open();
        QVariantMap r;
        if (q.IsEmpty())
            return r;
        for (const char* f : {"PROGRAM_TYPE", "PROGRAM_ACTION", "NUMBER_OF_ARGUMENTS", "ENABLED", "COMMENTS"})
            r[QString::fromLatin1(f)] = q.FieldByName(QString::fromLatin1(f)).AsString();
        return r;
    }
    // A null default is written as "<null>" so it is told apart from an empty string. Rows are
    // ordered by position, so moves and renumbering show up in the list.
    QStringList storedArguments(const QString& program)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn);
        q.SQL = QStringList{QStringLiteral("select * from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = :N "
                                           "order by ARGUMENT_POSITION")};
        q.ParamByName(QStringLiteral("N")).SetAsString(program);
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << QStringList{q.FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsString(),
                             q.FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString(),
                             q.FieldByName(QStringLiteral("ARGUMENT_TYPE")).AsString(),
                             q.FieldByName(QStringLiteral("DEFAULT_VALUE")).IsNull()
                                 ? QStringLiteral("<null>")
                                 : q.FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString()}
                     .join(QLatin1Char('|'));
        return r;
    }

    TQvxProgramForm* form = nullptr;
    TFrameprogram* frame = nullptr;
};

// This is the quoted owner prefix the calls put before a program name. kScott + "\"P_STATS\"'"
// reads '"SCOTT"."P_STATS"'.
const QString kScott = QStringLiteral("'\"SCOTT\".");

} // namespace

// The schema list starts with an empty entry and defaults to SCOTT. Each schema's list holds its
// procedures and its package members as PACKAGE.PROCEDURE, the same on 12 and on 11 XE. After a
// schema pick no procedure is selected, so the frame is not OK.
TEST_F(ProgramEditor, ProcedureListsOfEachSchemaAndEdition)
{
    const struct
    {
        int version;
        bool xe;
        const char* schema;
        QStringList procedures;
    } cases[] = {
        {12,
         false,
         "SCOTT",
         {"ARCHIVE_ORDERS", "LOAD_ORDERS", "REFRESH_STATS", "PKG_LOAD.LOAD_ORDERS", "PKG_REPORTS.DAILY_REPORT",
          "PKG_REPORTS.SEND_MAIL"}},
        {12, false, "HR", {"PAYROLL_RUN", "PKG_HR.SYNC_EMPLOYEES"}},
        {11,
         true,
         "SCOTT",
         {"ARCHIVE_ORDERS", "LOAD_ORDERS", "REFRESH_STATS", "PKG_LOAD.LOAD_ORDERS", "PKG_REPORTS.DAILY_REPORT",
          "PKG_REPORTS.SEND_MAIL"}},
        {11, true, "HR", {"PAYROLL_RUN", "PKG_HR.SYNC_EMPLOYEES"}},
    };
    // Each case reopens the sandbox with its release and XE flag before the new form is prepared.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.xe ? " XE " : " ") + c.schema);
        open(c.version, c.xe);
        prepareNew();
        userPage(frame->TBStoredProc);
        ASSERT_EQ(frame->PGProgram->currentWidget(), frame->TBStoredProc);
        EXPECT_EQ(items(frame->CBSchema).first(), QString());
        EXPECT_EQ(frame->CBSchema->currentText(), QStringLiteral("SCOTT"));
        userPick(frame->CBSchema, QString::fromLatin1(c.schema));
        EXPECT_EQ(items(frame->CBProcedure), c.procedures);
        EXPECT_EQ(frame->CBProcedure->currentIndex(), -1);
        EXPECT_FALSE(frame->IsOK());
    }
}

TEST_F(ProgramEditor, AProcedureWithoutArgumentsGetsNoneOnEveryRelease)
{
    // The dictionary describes a procedure without arguments differently on each release, and the
    // frame must report zero arguments on all three.
    for (int version : {10, 11, 12}) {
        SCOPED_TRACE(version);
        open(version, false);
        // A record argument's members are no arguments of their own.
        server->addProcedure(QStringLiteral("SCOTT"), QStringLiteral("PKG_REC"), QStringLiteral("RUN_WITH"),
                             {{QStringLiteral("P_OPTIONS"), QStringLiteral("PL/SQL RECORD")},
                              {QStringLiteral("MAX_ROWS"), QStringLiteral("NUMBER"), 1},
                              {QStringLiteral("LABEL"), QStringLiteral("VARCHAR2"), 1},
                              {QStringLiteral("P_DAY"), QStringLiteral("DATE")}});
        // As the releases describe such a procedure: one nameless row before 12, none on 12.
        TSQLQuery q;
        q.SetSQLConnection(conn);
        // On releases before 12, REFRESH_STATS has one nameless row in all_arguments; on 12 it has
        // none. Both must end up as zero arguments.
        q.SQL = QStringList{QStringLiteral("select count(*) N from all_arguments where object_name = 'REFRESH_STATS'")};
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), version < 12 ? 1 : 0);
        q.Close();
        prepareNew();
        form->EDProgramName->setText(QStringLiteral("P_STATS"));
        userPage(frame->TBStoredProc);
        userPick(frame->CBProcedure, QStringLiteral("REFRESH_STATS"));
        EXPECT_TRUE(rows(frame->SDSPArgList(), "POSITION").isEmpty());
        EXPECT_EQ(frame->ActualArgCount(), 0);
        userPick(frame->CBProcedure, QStringLiteral("PKG_REC.RUN_WITH"));
        EXPECT_EQ(rows(frame->SDSPArgList(), "POSITION"),
                  (QStringList{"P_OPTIONS|PL/SQL RECORD|null|1", "P_DAY|DATE|null|2"}));

        // Going back to REFRESH_STATS must drop the record procedure's rows, so the create says
        // zero arguments.
        userPick(frame->CBProcedure, QStringLiteral("REFRESH_STATS"));
        EXPECT_EQ(executeWithOk(), mrOk);
        // A new program is created with enabled => False and, with the box unchecked, disabled
        // once more. No argument is defined for a procedure without arguments.
        EXPECT_EQ(calls(sent),
                  (QStringList{"sys.dbms_scheduler.create_program(program_name=> " + kScott +
                                   "\"P_STATS\"' , program_action => '\"SCOTT\".REFRESH_STATS', program_type => "
                                   "'STORED_PROCEDURE', number_of_arguments => 0, comments => '', enabled => False "
                                   ");",
                               "sys.dbms_scheduler.disable( name => " + kScott + "\"P_STATS\"');"}));
        EXPECT_EQ(stored(QStringLiteral("P_STATS")).value("NUMBER_OF_ARGUMENTS").toString(), QStringLiteral("0"));
    }
}

TEST_F(ProgramEditor, StoredProcedureActionsSelectTheirSchemaAndProcedure)
{
    // HR gets its own ARCHIVE_ORDERS with one argument, granted to SCOTT. A schema-qualified
    // action must therefore read HR's single argument, not SCOTT's two.
    server->addProcedure(QStringLiteral("HR"), QString(), QStringLiteral("ARCHIVE_ORDERS"),
                         {{QStringLiteral("P_YEAR"), QStringLiteral("NUMBER")}});
    server->grantObject(QStringLiteral("HR"), QStringLiteral("ARCHIVE_ORDERS"), QStringLiteral("SCOTT"));
    server->addProcedure(QStringLiteral("SCOTT"), QString(), QStringLiteral("MixedCase"),
                         {{QStringLiteral("P_TEXT"), QStringLiteral("VARCHAR2")}});
    const struct
    {
        const char* action;
        const char* schema;
        const char* procedure; // "" none selected
        int arguments;
    } cases[] = {
        {"ARCHIVE_ORDERS", "SCOTT", "ARCHIVE_ORDERS", 2},
        {"HR.ARCHIVE_ORDERS", "HR", "ARCHIVE_ORDERS", 1},
        // Not a schema but a package of the connection's schema.
        {"PKG_REPORTS.DAILY_REPORT", "SCOTT", "PKG_REPORTS.DAILY_REPORT", 1},
        {"\"SCOTT\".\"PKG_REPORTS\".\"SEND_MAIL\"", "SCOTT", "PKG_REPORTS.SEND_MAIL", 2},
        {"\"PKG_REPORTS\".\"SEND_MAIL\"", "SCOTT", "PKG_REPORTS.SEND_MAIL", 2},
        // A quoted name keeps its letters.
        {"\"MixedCase\"", "SCOTT", "MixedCase", 1},
        {"\"SCOTT\".\"MixedCase\"", "SCOTT", "MixedCase", 1},
        {"A.B.C.D", "SCOTT", "", 0},
    };
    // A frame hosted as in the job dialog, standing alone. SetProgramtype selects the page, schema
    // and procedure from an action string.
    TFrameprogram job(TProgramFrameHost::JobDialog);
    job.SetSQLConnection(conn);
    job.SetDialogMode(gdmNew);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Unquoted names are matched as upper case, and a quoted name keeps its case. An action
        // with too many dotted parts, like A.B.C.D, selects no procedure and reads no arguments.
        job.SetProgramtype(jtSTORED_PROCEDURE, QString::fromLatin1(c.action));
        EXPECT_EQ(job.PGProgram->currentWidget(), job.TBStoredProc);
        EXPECT_EQ(job.CBSchema->currentText(), QString::fromLatin1(c.schema));
        EXPECT_EQ(job.CBProcedure->currentText(), QString::fromLatin1(c.procedure));
        EXPECT_EQ(job.LastReadArgCount(), c.arguments);
        // The frame is OK exactly when a procedure was selected, that is, when the expected
        // procedure is not empty.
        EXPECT_EQ(job.IsOK(), *c.procedure != 0);
        // Only the tab of the job's type shows outside the program dialog.
        EXPECT_FALSE(job.PGProgram->TabVisible(job.TBPLSQLBlock));
        EXPECT_TRUE(job.PGProgram->TabVisible(job.TBStoredProc));
    }
    // The action names the schema in double quotes unless it is one character long; the empty
    // schema entry gives the procedure alone.
    job.SetProgramtype(jtSTORED_PROCEDURE, QStringLiteral("HR.ARCHIVE_ORDERS"));
    // Rebuilding the action quotes the schema: HR becomes "HR".ARCHIVE_ORDERS.
    EXPECT_EQ(job.GetProgramAction(), QStringLiteral("\"HR\".ARCHIVE_ORDERS"));
    job.CBSchema->setCurrentIndex(0);
    // Entry 0 is the empty schema, so the action is the procedure name alone.
    EXPECT_EQ(job.GetProgramAction(), QStringLiteral("ARCHIVE_ORDERS"));
    job.CBSchema->addItem(QStringLiteral("X"));
    job.CBSchema->setCurrentIndex(job.CBSchema->count() - 1);
    // A one-character schema such as X is left unquoted.
    EXPECT_EQ(job.GetProgramAction(), QStringLiteral("X.ARCHIVE_ORDERS"));
    // A name the scheduler would upper-case is quoted.
    job.SetProgramtype(jtSTORED_PROCEDURE, QStringLiteral("\"MixedCase\""));
    // A mixed-case procedure is quoted, and so is the schema the frame fills in.
    EXPECT_EQ(job.GetProgramAction(), QStringLiteral("\"SCOTT\".\"MixedCase\""));
}

TEST_F(ProgramEditor, APlsqlActionComesBackAsStored)
{
    // The actions carry blank lines, a mix of CRLF and LF, a newline inside a string literal, and
    // a one-line block.
    const QString actions[] = {
        QStringLiteral("BEGIN\n\n  NULL;\n\nEND;"),
        QStringLiteral("begin\r\n  insert into t values ('a\n\nb');\r\nend;"),
        QStringLiteral("begin null; end;"),
    };
    int n = 0;
    for (const QString& action : actions) {
        SCOPED_TRACE(action.toStdString());
        const QString program = QStringLiteral("P_BLOCK%1").arg(++n);
        server->addProgram(QStringLiteral("SCOTT"), program, {{QStringLiteral("PROGRAM_ACTION"), action}});
        ASSERT_TRUE(prepareEdit(program));
        // Blank lines are shown as blank lines.
        EXPECT_EQ(frame->EDSQLBlock->toPlainText().count(QLatin1Char('\n')), action.count(QLatin1Char('\n')));
        sent.clear();
        EXPECT_EQ(executeWithOk(), mrOk);
        // An edit saved without changes must leave the action byte for byte as it was stored.
        EXPECT_EQ(stored(program).value("PROGRAM_ACTION").toString(), action);
    }
    // A changed block goes as the memo holds it.
    ASSERT_TRUE(prepareEdit(QStringLiteral("P_BLOCK1")));
    // A changed block is stored exactly as the memo holds it, blank line included.
    EXPECT_EQ(executeWithOk([this] { frame->EDSQLBlock->setPlainText(QStringLiteral("BEGIN\n\n  x;\nEND;")); }), mrOk);
    EXPECT_EQ(stored(QStringLiteral("P_BLOCK1")).value("PROGRAM_ACTION").toString(),
              QStringLiteral("BEGIN\n\n  x;\nEND;"));
}

TEST_F(ProgramEditor, NewProgramsOfEveryTypeAreCreatedDisabledThenSetAsTheBoxSays)
{
    // PL/SQL, box unchecked: created disabled and disabled again.
    prepareNew();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Create New Program"));
    // A new program starts with a minimal block that does nothing.
    EXPECT_EQ(frame->EDSQLBlock->toPlainText(), QStringLiteral("BEGIN\n  NULL;\nEND;"));
    EXPECT_EQ(executeWithOk([this] { form->EDProgramName->setText(QStringLiteral("P_NEW1")); }), mrOk);
    // Exactly two calls: the create with zero arguments and the disable the unchecked box asks
    // for.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(call(sent[0]).contains(QLatin1String("number_of_arguments => 0,")));
    EXPECT_EQ(call(sent[1]), "sys.dbms_scheduler.disable( name => " + kScott + "\"P_NEW1\"');");
    EXPECT_EQ(stored(QStringLiteral("P_NEW1")).value("ENABLED").toString(), QStringLiteral("FALSE"));

    // Stored procedure, box checked: defaults trimmed, the untouched placeholder sent as no value.
    sent.clear();
    prepareNew();
    EXPECT_EQ(executeWithOk([this] {
                  form->EDProgramName->setText(QStringLiteral("P_NEW2"));
                  // The apostrophes are doubled in the comments literal, as the check on the
                  // create call below shows.
                  form->EDProgramDesc->setText(QStringLiteral("O'Brien's"));
                  form->CHBEnabled->setChecked(true);
                  userPage(frame->TBStoredProc);
                  userPick(frame->CBProcedure, QStringLiteral("ARCHIVE_ORDERS"));
                  EXPECT_EQ(rows(frame->SDSPArgList(), "POSITION"),
                            (QStringList{"P_DAYS|NUMBER|null|1", "P_TARGET|VARCHAR2|null|2"}));
                  // Spaces around the typed default are trimmed, so '30' is sent. P_TARGET, left
                  // untouched, goes as default_value => NULL.
                  setValue(frame->SDSPArgList(), "POSITION", 1, QStringLiteral("  30 "));
              }),
              mrOk);
    // mid(1) skips the create, which is checked separately. The definitions follow in position
    // order, and the enable comes last.
    EXPECT_EQ(calls(sent).mid(1),
              (QStringList{"sys.dbms_scheduler.define_program_argument(program_name => " + kScott +
                               "\"P_NEW2\"', argument_name => '\"P_DAYS\"', argument_position => 1, argument_type => "
                               "'NUMBER', default_value => '30', out_argument => FALSE);",
                           "sys.dbms_scheduler.define_program_argument(program_name => " + kScott +
                               "\"P_NEW2\"', argument_name => '\"P_TARGET\"', argument_position => 2, argument_type => "
                               "'VARCHAR2', default_value => NULL, out_argument => FALSE);",
                           "sys.dbms_scheduler.enable( name => " + kScott + "\"P_NEW2\"');"}));
    EXPECT_TRUE(call(sent[0]).contains(QLatin1String("program_action => '\"SCOTT\".ARCHIVE_ORDERS'")));
    EXPECT_TRUE(call(sent[0]).contains(QLatin1String("comments => 'O''Brien''s'")));
    EXPECT_EQ(storedArguments(QStringLiteral("P_NEW2")),
              (QStringList{"1|P_DAYS|NUMBER|30", "2|P_TARGET|VARCHAR2|<null>"}));
    EXPECT_EQ(stored(QStringLiteral("P_NEW2")).value("ENABLED").toString(), QStringLiteral("TRUE"));

    // Executable: arguments added, moved and deleted in the list.
    sent.clear();
    prepareNew();
    EXPECT_EQ(executeWithOk([this] {
                  form->EDProgramName->setText(QStringLiteral("P_NEW3"));
                  // Three adds make ARG1 to ARG3 at positions 1 to 3. The executable path is the
                  // program action.
                  userPage(frame->TBExcutable);
                  frame->EDExecuteFile->setText(QStringLiteral("/bin/run.sh"));
                  for (int i = 0; i < 3; ++i)
                      frame->SBAddExecArgument->click();
                  setValue(frame->SDExecArgList(), "ARGUMENT_POSITION", 3, QStringLiteral("-v"));
                  // The third moves up: it takes position 2 and the grid shows the new order.
                  ASSERT_TRUE(frame->SDExecArgList()->Locate(QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("3")));
                  frame->SBUp->click();
                  EXPECT_EQ(rows(frame->SDExecArgList(), "ARGUMENT_POSITION"),
                            (QStringList{"ARG1|VARCHAR2||1", "ARG3|VARCHAR2|-v|2", "ARG2|VARCHAR2||3"}));
                  // Deleting the first renumbers the rest and keeps the move.
                  frame->SDExecArgList()->First();
                  frame->SBDeleteExecArgument->click();
                  EXPECT_EQ(rows(frame->SDExecArgList(), "ARGUMENT_POSITION"),
                            (QStringList{"ARG3|VARCHAR2|-v|1", "ARG2|VARCHAR2||2"}));
              }),
              mrOk);
    // The stored arguments follow the grid after the move and the delete: ARG3 first, then ARG2.
    EXPECT_EQ(storedArguments(QStringLiteral("P_NEW3")), (QStringList{"1|ARG3|VARCHAR2|-v", "2|ARG2|VARCHAR2|<null>"}));
    EXPECT_EQ(stored(QStringLiteral("P_NEW3")).value("PROGRAM_ACTION").toString(), QStringLiteral("/bin/run.sh"));
}

TEST_F(ProgramEditor, PreviewIsWhatOkSends)
{
    const struct
    {
        // An empty program name means a new program; any other name opens that program for
        // editing.
        const char* program; // "" a new one
        std::function<void(ProgramEditor*)> change;
    } cases[] = {
        {"",
         [](ProgramEditor* t) {
             t->form->EDProgramName->setText(QStringLiteral("P_PREVIEW"));
             t->userPage(t->frame->TBStoredProc);
             t->userPick(t->frame->CBProcedure, QStringLiteral("PKG_REPORTS.SEND_MAIL"));
         }},
        {"P_ARCHIVE", [](ProgramEditor* t) { t->setValue(t->frame->SDSPArgList(), "POSITION", 2, "ARCH"); }},
        {"P_CLEANUP", {}},
        {"P_BACKUP", [](ProgramEditor* t) { t->frame->SBAddExecArgument->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // A non-empty name opens that program, and an empty one prepares a new program.
        if (*c.program)
            ASSERT_TRUE(prepareEdit(QString::fromLatin1(c.program)));
        else
            prepareNew();
        if (c.change)
            c.change(this);
        sent.clear();
        // The preview must log what OK would send, without sending anything.
        const QStringList recorded = preview();
        // Untouched, an enabled program gets no call either.
        EXPECT_EQ(recorded.isEmpty(), !c.change);
        EXPECT_TRUE(sent.isEmpty());
        // The log-only mode must be switched off again after the preview, or the OK below would
        // send nothing.
        EXPECT_FALSE(DBMSScheduler->LogSQLOnly());
        EXPECT_EQ(executeWithOk(), mrOk);
        // OK sends exactly the statements the preview logged, in the same order.
        EXPECT_EQ(sent, recorded);
    }
}

TEST_F(ProgramEditor, EditingSendsOnlyWhatChangedAndLeavesTheStateTheBoxShows)
{
    // The program says three arguments, but only two are defined.
    server->storageExec(QStringLiteral("UPDATE SB_PROGRAMS SET NUMBER_OF_ARGUMENTS = 3, ENABLED = 'TRUE' WHERE "
                                       "PROGRAM_NAME = 'P_ARCHIVE'"));
    ASSERT_TRUE(prepareEdit(QStringLiteral("P_ARCHIVE")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Program"));
    EXPECT_FALSE(form->EDProgramName->isEnabled());
    EXPECT_TRUE(form->CHBEnabled->isChecked());
    EXPECT_EQ(rows(frame->SDSPArgList(), "POSITION"), (QStringList{"P_DAYS|NUMBER|30|1", "P_TARGET|VARCHAR2||2"}));
    // The count read is that of the defined rows (2), not the program's stated 3.
    EXPECT_EQ(frame->LastReadArgCount(), 2);
    // The type of an existing program cannot change.
    userPage(frame->TBPLSQLBlock);
    // An edit cannot switch the program's type: the frame stays on the stored-procedure page.
    EXPECT_EQ(frame->PGProgram->currentWidget(), frame->TBStoredProc);

    // Only the box was changed: only the state is sent, the count and the definitions stay.
    EXPECT_EQ(executeWithOk([this] { form->CHBEnabled->setChecked(false); }), mrOk);
    // Only unticking the box sends just a disable, with no argument calls.
    EXPECT_EQ(calls(sent), QStringList{"sys.dbms_scheduler.disable( name => " + kScott + "\"P_ARCHIVE\"');"});
    EXPECT_EQ(stored(QStringLiteral("P_ARCHIVE")).value("ENABLED").toString(), QStringLiteral("FALSE"));
    EXPECT_EQ(stored(QStringLiteral("P_ARCHIVE")).value("NUMBER_OF_ARGUMENTS").toString(), QStringLiteral("3"));
    EXPECT_EQ(storedArguments(QStringLiteral("P_ARCHIVE")),
              (QStringList{"1|P_DAYS|NUMBER|30", "2|P_TARGET|VARCHAR2|<null>"}));

    // A changed value redefines its own position in place; a disabled program left unticked gets
    // no state call.
    sent.clear();
    ASSERT_TRUE(prepareEdit(QStringLiteral("P_ARCHIVE")));
    // The typed " ARCH " is trimmed, and only position 2 is redefined. The program is now disabled
    // with the box unticked, so no state call follows.
    EXPECT_EQ(executeWithOk([this] { setValue(frame->SDSPArgList(), "POSITION", 2, QStringLiteral(" ARCH ")); }), mrOk);
    EXPECT_EQ(calls(sent),
              QStringList{"sys.dbms_scheduler.define_program_argument(program_name => " + kScott +
                          "\"P_ARCHIVE\"', argument_name => '\"P_TARGET\"', argument_position => 2, "
                          "argument_type => 'VARCHAR2', default_value => 'ARCH', out_argument => FALSE);"});
    EXPECT_EQ(storedArguments(QStringLiteral("P_ARCHIVE")),
              (QStringList{"1|P_DAYS|NUMBER|30", "2|P_TARGET|VARCHAR2|ARCH"}));

    // An edited PL/SQL program gets no argument count; a changed description goes alone.
    sent.clear();
    ASSERT_TRUE(prepareEdit(QStringLiteral("P_CLEANUP")));
    // A description typed as the word null is sent as set_attribute_null on comments, with no
    // argument count for a PL/SQL program.
    EXPECT_EQ(executeWithOk([this] { form->EDProgramDesc->setText(QStringLiteral("null")); }), mrOk);
    EXPECT_EQ(calls(sent), (QStringList{"sys.dbms_scheduler.set_attribute_null( name=> " + kScott +
                                        "\"P_CLEANUP\"' , attribute => 'comments');"}));
}

TEST_F(ProgramEditor, InvalidNamesAndFailedLoadsKeepSavingOff)
{
    prepareNew();
    // The name edit's background turns this colour for a rejected name.
    const QColor red(253, 190, 181);
    // A 31-character name, an empty name and one with a leading space are each rejected, while "P
    // OK", with a space inside, is accepted.
    for (const QString& n : {QString(31, QLatin1Char('P')), QString(), QStringLiteral(" P")}) {
        form->EDProgramName->setText(n);
        EXPECT_FALSE(form->BOk->isEnabled()) << n.toStdString();
        EXPECT_FALSE(form->BShowSQL->isEnabled());
        EXPECT_EQ(form->EDProgramName->palette().color(QPalette::Base), red);
    }
    form->EDProgramName->setText(QStringLiteral("P OK"));
    EXPECT_TRUE(form->BOk->isEnabled());

    // No row: an empty program, nothing to save under its empty name.
    EXPECT_TRUE(prepareEdit(QStringLiteral("P_NONE")));
    EXPECT_TRUE(form->EDProgramName->text().isEmpty());
    EXPECT_TRUE(form->EDProgramDesc->text().isEmpty());
    EXPECT_FALSE(form->CHBEnabled->isChecked());
    EXPECT_TRUE(frame->EDSQLBlock->toPlainText().isEmpty());
    EXPECT_FALSE(form->BOk->isEnabled());

    // A failed read leaves the previous program's values: saving stays off until the next opening.
    // One failure shows one box, the one of the read that failed.
    const struct
    {
        const char* read;
        const char* program;
        const char* box;
    } failures[] = {
        {"USER_SCHEDULER_PROGRAMS", "P_BACKUP", "Can not read an Existing scheduler Program P_BACKUP"},
        {"all_users", "P_ARCHIVE", "Can not read schemma list "},
        {"all_procedures", "P_ARCHIVE", "Can not read procedure list!"},
        {"all_arguments a,", "P_ARCHIVE", "Can not read argument list!"},
    };
    // Each failure is injected into one read, matched by its SQL text. The form first holds
    // P_CLEANUP, loaded successfully, so stale values are there to be kept.
    for (const auto& c : failures) {
        SCOPED_TRACE(c.read);
        const QString program = QString::fromLatin1(c.program);
        ASSERT_TRUE(prepareEdit(QStringLiteral("P_CLEANUP")));
        server->failNext(QRegularExpression(QRegularExpression::escape(QString::fromLatin1(c.read))),
                         QStringLiteral("ORA-03113: end-of-file on communication channel"));
        // The log of asked boxes is cleared so the count covers only this read's boxes. The one
        // box is answered with ok().
        ModalService::clearAsked();
        ModalService::pushAnswer(ok());
        EXPECT_FALSE(prepareEdit(program));
        ASSERT_EQ(ModalService::asked().size(), 1);
        EXPECT_TRUE(ModalService::asked()[0].text.startsWith(QString::fromLatin1(c.box)))
            << ModalService::asked()[0].text.toStdString();
        EXPECT_FALSE(form->BOk->isEnabled());
        EXPECT_FALSE(form->BShowSQL->isEnabled());
        // Typing into the stale form does not re-enable OK. Only a successful prepareEdit does.
        frame->EDSQLBlock->setPlainText(QStringLiteral("begin x; end;"));
        form->EDProgramDesc->setText(QStringLiteral("typed"));
        EXPECT_FALSE(form->BOk->isEnabled());
        EXPECT_TRUE(prepareEdit(program));
        EXPECT_TRUE(form->BOk->isEnabled());
    }
}

TEST_F(ProgramEditor, AFailedCallKeepsTheDialogOpenAndNoSuccessFollows)
{
    prepareNew();
    // The first define_program_argument fails. The create before it has already succeeded, so the
    // program exists.
    server->failNext(QRegularExpression(QStringLiteral("define_program_argument")),
                     QStringLiteral("ORA-27453: invalid argument"));
    bool open = false;
    ModalService::pushAnswer(clicking([&](QDialog*) {
        form->EDProgramName->setText(QStringLiteral("P_FAIL"));
        userPage(frame->TBStoredProc);
        userPick(frame->CBProcedure, QStringLiteral("ARCHIVE_ORDERS"));
        // Queued before the OK click so the error box that the failed call opens is answered.
        ModalService::pushAnswer(ok()); // the error dialog
        form->BOk->click();
        QCloseEvent close;
        // A close request sent while the error is pending must be refused, and the result must
        // stay mrNone. BitBtn2 then ends the dialog with mrCancel.
        QApplication::sendEvent(form, &close);
        open = form->result() == mrNone && !close.isAccepted();
        form->BitBtn2->click();
    }));
    EXPECT_EQ(form->Execute(), mrCancel);
    EXPECT_TRUE(open);
    // The created program stays, disabled; nothing followed the failed definition.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[1].startsWith(QLatin1String("failed: ")));
    EXPECT_EQ(stored(QStringLiteral("P_FAIL")).value("ENABLED").toString(), QStringLiteral("FALSE"));
}

// The program exists after a failed argument definition: the box says so, the dialog goes on as an edit
// of it, and the next OK defines only what is still missing, then enables it.
TEST_F(ProgramEditor, AProgramWhoseDefinitionFailedIsFinishedByTheNextOk)
{
    prepareNew();
    // Only the first definition fails. The second OK's calls succeed.
    server->failNext(QRegularExpression(QStringLiteral("define_program_argument")),
                     QStringLiteral("ORA-27453: invalid argument"));
    QString box;
    bool editAfterFirst = false;
    QStringList second;
    int rowsShown = 0;
    ModalService::pushAnswer(clicking([&](QDialog*) {
        form->EDProgramName->setText(QStringLiteral("P_FAIL"));
        form->CHBEnabled->setChecked(true);
        userPage(frame->TBStoredProc);
        userPick(frame->CBProcedure, QStringLiteral("ARCHIVE_ORDERS"));
        // The number of argument rows shown before the first OK; the second OK must define exactly
        // these.
        rowsShown = frame->SDSPArgList()->RecordCount();
        ModalService::clearAsked();
        ModalService::pushAnswer(ok()); // the error dialog
        form->BOk->click();
        for (const ModalRequest& r : ModalService::asked())
            if (r.dialogName == QLatin1String("OraErrorDialog"))
                box = r.text;
        // After the failure the form is in edit mode with the name locked, so the second OK edits
        // P_FAIL instead of creating it again.
        editAfterFirst = form->DialogMode() == gdmEdit && !form->EDProgramName->isEnabled();
        sent.clear();
        form->BOk->click();
        second = calls(sent);
        // Cancelling only when the second OK left the dialog open lets Execute return. The mrOk
        // expectation then fails.
        if (form->result() == mrNone)
            form->BitBtn2->click();
    }));
    EXPECT_EQ(form->Execute(), mrOk);
    EXPECT_TRUE(editAfterFirst);
    EXPECT_TRUE(box.startsWith(QLatin1String("The program P_FAIL was created, disabled"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QLatin1String("Not applied:"))) << box.toStdString();
    ASSERT_GT(rowsShown, 0);
    // Each argument once, then the enable; no second create.
    ASSERT_EQ(second.size(), rowsShown + 1) << second.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < rowsShown; ++i)
        EXPECT_TRUE(second[i].startsWith(QLatin1String("sys.dbms_scheduler.define_program_argument")))
            << second[i].toStdString();
    EXPECT_TRUE(second.last().startsWith(QLatin1String("sys.dbms_scheduler.enable"))) << second.last().toStdString();
    EXPECT_EQ(stored(QStringLiteral("P_FAIL")).value("ENABLED").toString(), QStringLiteral("TRUE"));
}

TEST_F(ProgramEditor, ExecutableListEditing)
{
    prepareNew();
    userPage(frame->TBExcutable);
    TClientDataSet* list = frame->SDExecArgList();
    // The executable list is open and empty for a new program, and delete stays off with nothing
    // to delete.
    EXPECT_TRUE(list->Active());
    EXPECT_TRUE(rows(list, "ARGUMENT_POSITION").isEmpty());
    EXPECT_FALSE(frame->SBDeleteExecArgument->isEnabled());
    frame->SBAddExecArgument->click();
    EXPECT_EQ(rows(list, "ARGUMENT_POSITION"), QStringList{"ARG1|VARCHAR2||1"});
    frame->SBAddExecArgument->click();
    frame->SBAddExecArgument->click();
    frame->SBAddExecArgument->click();
    EXPECT_EQ(rows(list, "ARGUMENT_POSITION").last(), QStringLiteral("ARG4|VARCHAR2||4"));
    // A row stored from the grid is numbered after the others; a typed name stays.
    list->Append();
    list->FieldByName(QStringLiteral("ARGUMENT_NAME")).SetAsString(QStringLiteral("MINE"));
    list->FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(99);
    list->Post();
    list->Append();
    list->Post();
    EXPECT_EQ(rows(list, "ARGUMENT_POSITION").mid(4), (QStringList{"MINE|||5", "ARG6|||6"}));

    // Moving the fourth up changes positions 3 and 4 only; the buttons follow the current row.
    ASSERT_TRUE(list->Locate(QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("4")));
    // Setcontrols is called by hand because moving the cursor from code is not a user action. The
    // buttons reflect the current row only after it runs.
    frame->Setcontrols();
    EXPECT_TRUE(frame->SBUp->isEnabled());
    frame->SBUp->click();
    EXPECT_EQ(rows(list, "ARGUMENT_POSITION").mid(2, 2), (QStringList{"ARG4|VARCHAR2||3", "ARG3|VARCHAR2||4"}));
    // After the move the cursor stays on the moved row, now at position 3.
    EXPECT_EQ(list->FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString(), QStringLiteral("ARG4"));
    list->First();
    frame->Setcontrols();
    EXPECT_FALSE(frame->SBUp->isEnabled());
    EXPECT_TRUE(frame->SBDown->isEnabled());
    list->Last();
    frame->Setcontrols();
    EXPECT_FALSE(frame->SBDown->isEnabled());

    // Without the right to add or delete nothing is added or deleted, silently.
    frame->SetAllowNowOrDeleteParam(false);
    EXPECT_FALSE(frame->SBAddExecArgument->isVisible() && frame->SBAddExecArgument->isVisibleTo(frame));
    const int before = list->RecordCount();
    // An append in this state may raise EAbort, a silent abort, which is caught. The record count
    // must not change.
    try {
        list->Append();
    } catch (const EAbort&) {
    }
    EXPECT_EQ(list->RecordCount(), before);
    frame->SetAllowNowOrDeleteParam(true);
    // Once adding is allowed again, the argument count equals the rows in the list.
    EXPECT_EQ(frame->ActualArgCount(), before);
}

TEST_F(ProgramEditor, TheWizardReplacesEveryArgument)
{
    prepareNew();
    userPage(frame->TBExcutable);
    // More rows than a bounded clearing would take.
    for (int i = 0; i < 120; ++i)
        frame->SBAddExecArgument->click();
    ASSERT_EQ(frame->SDExecArgList()->RecordCount(), 120);
    ModalService::pushAnswer(clicking([](QDialog*) {
        FrmExecWizard->ui()->CheckBox1->click();
        FrmExecWizard->ui()->EDExecPath->setText(QStringLiteral("/usr/bin/report"));
        FrmExecWizard->ui()->EDPar1->setText(QStringLiteral(" daily "));
        FrmExecWizard->ui()->EDPar3->setText(QStringLiteral("--quiet"));
        FrmExecWizard->ui()->BitBtn1->click();
    }));
    // The browse button opens the wizard modally, where the queued answer fills the path and two
    // parameters.
    frame->SBBrowse->click();
    EXPECT_EQ(frame->EDExecuteFile->text(), QStringLiteral("/usr/bin/report"));
    // Every old row is replaced. " daily " is trimmed, and the empty second parameter is skipped,
    // so --quiet becomes ARG2 at position 2.
    EXPECT_EQ(rows(frame->SDExecArgList(), "ARGUMENT_POSITION"),
              (QStringList{"ARG1|VARCHAR2|daily|1", "ARG2|VARCHAR2|--quiet|2"}));
}

TEST_F(ProgramEditor, AnotherOwnersProgramAndAJobsValuesKeepTheirPlaces)
{
    // SCOTT has a program of the same name as HR's, with other arguments.
    server->addProgram(QStringLiteral("HR"), QStringLiteral("P_SAME"),
                       {{QStringLiteral("PROGRAM_TYPE"), QStringLiteral("EXECUTABLE")},
                        {QStringLiteral("PROGRAM_ACTION"), QStringLiteral("/bin/hr")},
                        {QStringLiteral("NUMBER_OF_ARGUMENTS"), 2}});
    server->addProgramArgument(QStringLiteral("HR"), QStringLiteral("P_SAME"), 1,
                               {{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("A1")}});
    server->addProgramArgument(QStringLiteral("HR"), QStringLiteral("P_SAME"), 2,
                               {{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("A2")}});
    server->addProgram(
        QStringLiteral("SCOTT"), QStringLiteral("P_SAME"),
        {{QStringLiteral("PROGRAM_TYPE"), QStringLiteral("EXECUTABLE")}, {QStringLiteral("NUMBER_OF_ARGUMENTS"), 1}});
    server->addProgramArgument(QStringLiteral("SCOTT"), QStringLiteral("P_SAME"), 1,
                               {{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("MINE")}});
    server->grantObject(QStringLiteral("HR"), QStringLiteral("P_SAME"), QStringLiteral("SCOTT"));
    // The job uses HR's P_SAME, while SCOTT owns a different P_SAME. The job stores values at
    // positions 1 and 4, beyond the program's two arguments.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_SAME"),
                   {{QStringLiteral("PROGRAM_OWNER"), QStringLiteral("HR")},
                    {QStringLiteral("PROGRAM_NAME"), QStringLiteral("P_SAME")},
                    {QStringLiteral("NUMBER_OF_ARGUMENTS"), 2}});
    server->storageExec(QStringLiteral("INSERT INTO SB_JOB_ARGS (OWNER, JOB_NAME, ARGUMENT_POSITION, ARGUMENT_TYPE, "
                                       "VALUE) VALUES ('SCOTT', 'J_SAME', 1, 'VARCHAR2', 'x'), "
                                       "('SCOTT', 'J_SAME', 4, 'UNDEFINED', 'far')"));

    TFrameprogram job(TProgramFrameHost::JobDialog);
    job.SetSQLConnection(conn);
    job.SetDialogMode(gdmEdit);
    job.ProgramOwner = QStringLiteral("HR");
    job.ProgramName = QStringLiteral("P_SAME");
    job.SetProgramtype(jtEXECUTABLE, QStringLiteral("/bin/hr"));
    // The rows come from HR's program (A1, A2), not from SCOTT's same-named one with MINE.
    EXPECT_EQ(rows(job.SDExecArgList(), "ARGUMENT_POSITION"), (QStringList{"A1|VARCHAR2||1", "A2|VARCHAR2||2"}));
    // Values fill their own positions. Position 4 keeps 'far', and position 3 is filled with a row
    // named 3 and no value.
    job.FillArgValuesByJob(QStringLiteral("J_SAME"));
    // The value at position 4 stays there; the gap is filled.
    EXPECT_EQ(rows(job.SDExecArgList(), "ARGUMENT_POSITION"),
              (QStringList{"A1|VARCHAR2|x|1", "A2|VARCHAR2||2", "3|VARCHAR2||3", "4|VARCHAR2|far|4"}));
    QString before, after;
    // Position 1 reports a change to x. Position 2 is unchanged, and position 9 does not exist, so
    // both give false, and 9 leaves before and after empty.
    EXPECT_TRUE(job.GetIfArgumentValueChanged(1, before, after));
    EXPECT_EQ(after, QStringLiteral("x"));
    EXPECT_FALSE(job.GetIfArgumentValueChanged(2, before, after));
    EXPECT_FALSE(job.GetIfArgumentValueChanged(9, before, after));
    EXPECT_TRUE(before.isEmpty() && after.isEmpty());

    // On the PL/SQL page nothing is counted and nothing is read.
    job.SetProgramtype(jtPLSQL_BLOCK, QStringLiteral("begin null; end;"));
    // On the PL/SQL page the argument count is 0, and reading job values there is expected to add
    // nothing.
    EXPECT_EQ(job.ActualArgCount(), 0);
    job.FillArgValuesByJob(QStringLiteral("J_SAME"));
}
