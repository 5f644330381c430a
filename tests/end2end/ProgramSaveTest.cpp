#include "EditorSaveFixture.h"

#include "editors/QVXProgramFrame.h"

#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/db/ClientDataSet.h"
#include "platform/widgets/DBEditGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One argument definition as a creating block gives it: an empty name or default is none.
struct ArgumentDef
{
    int position;
    QString name; // as written into the call: ARG, "Quoted", or empty for none
    QString type;
    QString defaultValue; // as written into the call: 'text', or NULL
};

// A program as a user could have created it with DBMS_SCHEDULER, outside the dialog.
struct ProgramDef
{
    QString name; // as written into the call
    QString type;
    QString action;
    int declared;
    QVector<ArgumentDef> args;
    bool enabled;
    QString comments; // as written into the call: 'text' or NULL
    QString stored;   // the name as the dictionary keeps it
};

QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString createBlock(const ProgramDef& p)
{
    QString b = QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_program(program_name => %1, program_type => %2, "
                               "program_action => %3, number_of_arguments => %4, enabled => FALSE, comments => %5);\n")
                    .arg(literal(p.name), literal(p.type), literal(p.action))
                    .arg(p.declared)
                    .arg(p.comments);
    for (const ArgumentDef& a : p.args)
        b += QStringLiteral("  sys.dbms_scheduler.define_program_argument(program_name => %1, argument_position => %2, "
                            "argument_name => %3, argument_type => %4, default_value => %5);\n")
                 .arg(literal(p.name))
                 .arg(a.position)
                 .arg(a.name.isEmpty() ? QStringLiteral("NULL") : literal(a.name), literal(a.type), a.defaultValue);
    if (p.enabled)
        b += QStringLiteral("  sys.dbms_scheduler.enable(%1);\n").arg(literal(p.name));
    return b + QStringLiteral("END;");
}

// Hand-made programs of each kind a save once changed, then a generated variety of the rest.
QVector<ProgramDef> programs()
{
    const QString archive = QStringLiteral("SCOTT.ARCHIVE_ORDERS");
    QVector<ProgramDef> r = {
        // Unnamed arguments, enabled.
        {"P_UNNAMED",
         "EXECUTABLE",
         "/bin/run.sh",
         2,
         {{1, "", "VARCHAR2", "'-v'"}, {2, "", "NUMBER", "NULL"}},
         true,
         "NULL",
         "P_UNNAMED"},
        // A gap in the positions, and a count above the defined ones.
        {"P_GAP",
         "EXECUTABLE",
         "/bin/gap",
         3,
         {{1, "FIRST", "VARCHAR2", "'a'"}, {3, "THIRD", "VARCHAR2", "'c'"}},
         false,
         "'gap'",
         "P_GAP"},
        {"P_DECLARED", "EXECUTABLE", "/bin/x", 4, {{1, "ONLY", "VARCHAR2", "NULL"}}, false, "NULL", "P_DECLARED"},
        // Stored procedures as written by hand: the action's spelling, other names, types and defaults,
        // definitions missing.
        {"P_ARCH_PLAIN",
         "STORED_PROCEDURE",
         archive,
         2,
         {{1, "P_DAYS", "NUMBER", "'30'"}, {2, "P_TARGET", "VARCHAR2", "NULL"}},
         true,
         "'Archives'",
         "P_ARCH_PLAIN"},
        {"P_ARCH_RENAMED",
         "STORED_PROCEDURE",
         "scott.archive_orders",
         2,
         {{1, "DAYS", "VARCHAR2", "' 30 '"}, {2, "", "CLOB", "' '"}},
         true,
         "'null'",
         "P_ARCH_RENAMED"},
        {"P_ARCH_MISSING",
         "STORED_PROCEDURE",
         "ARCHIVE_ORDERS",
         2,
         {{2, "P_TARGET", "VARCHAR2", "'t'"}},
         false,
         "NULL",
         "P_ARCH_MISSING"},
        {"P_ARCH_QUOTED",
         "STORED_PROCEDURE",
         "\"SCOTT\".\"ARCHIVE_ORDERS\"",
         3,
         {{1, "P_DAYS", "NUMBER", "'null'"}, {2, "P_TARGET", "VARCHAR2", "'NULL'"}, {3, "EXTRA", "DATE", "NULL"}},
         true,
         "'NULL'",
         "P_ARCH_QUOTED"},
        // Procedures the list does not hold: a package of another schema named without it, one that is
        // gone, one of a schema the user cannot see.
        {"P_STATS",
         "STORED_PROCEDURE",
         "DBMS_STATS.GATHER_SCHEMA_STATS",
         2,
         {{1, "OWNNAME", "VARCHAR2", "'SCOTT'"}, {2, "CASCADE", "BOOLEAN", "NULL"}},
         true,
         "'Statistics'",
         "P_STATS"},
        {"P_GONE",
         "STORED_PROCEDURE",
         "SCOTT.NO_LONGER_THERE",
         1,
         {{1, "P_DAYS", "NUMBER", "'30'"}},
         false,
         "NULL",
         "P_GONE"},
        {"P_HIDDEN", "STORED_PROCEDURE", "SYSTEM.PRIVATE_PROC", 0, {}, true, "NULL", "P_HIDDEN"},
        // Overloads and packages.
        {"P_LOAD_OWN",
         "STORED_PROCEDURE",
         "LOAD_ORDERS",
         1,
         {{1, "P_BATCH", "NUMBER", "'7'"}},
         true,
         "NULL",
         "P_LOAD_OWN"},
        {"P_LOAD_PKG",
         "STORED_PROCEDURE",
         "SCOTT.PKG_LOAD.LOAD_ORDERS",
         1,
         {{1, "P_DAY", "DATE", "'SYSDATE'"}},
         true,
         "NULL",
         "P_LOAD_PKG"},
        {"P_MAIL",
         "STORED_PROCEDURE",
         "PKG_REPORTS.SEND_MAIL",
         2,
         {{1, "P_TO", "VARCHAR2", "'dba@x'"}},
         false,
         "'mail'",
         "P_MAIL"},
        {"P_PAYROLL_OF_HR",
         "STORED_PROCEDURE",
         "HR.PAYROLL_RUN",
         1,
         {{1, "P_MONTH", "NUMBER", "'12'"}},
         true,
         "NULL",
         "P_PAYROLL_OF_HR"},
        // Names that differ only in letter case, quoted and mixed-case names.
        {"\"p_clash\"", "EXECUTABLE", "/bin/lower", 1, {{1, "\"lower\"", "VARCHAR2", "'l'"}}, true, "NULL", "p_clash"},
        {"P_CLASH",
         "EXECUTABLE",
         "/bin/upper",
         2,
         {{1, "U1", "VARCHAR2", "'u'"}, {2, "\"Mixed Name\"", "VARCHAR2", "NULL"}},
         true,
         "NULL",
         "P_CLASH"},
        {"\"Mixed Prog\"",
         "EXECUTABLE",
         "C:\\Tools\\run me.exe",
         1,
         {{1, "\"a\"", "NCHAR", "'x'"}},
         false,
         "'Zürich – ünïcødé'",
         "Mixed Prog"},
        // PL/SQL blocks and comments that read "null".
        {"P_BLOCK_NULL", "PLSQL_BLOCK", "null", 0, {}, false, "'null'", "P_BLOCK_NULL"},
        {"P_BLOCK_LINES", "PLSQL_BLOCK", "BEGIN\r\n  NULL;\n\nEND;", 0, {}, true, "'  two  blanks  '", "P_BLOCK_LINES"},
    };
    // Defaults of every kind, types of every kind, every type of program, enabled where complete.
    const QStringList defaults = {
        "NULL",         "' '", "'null'", "'it''s'", "'" + QString(300, QLatin1Char('x')) + "'",
        "'  padded  '", "'0'", "'NuLl'"};
    const QStringList types = {"VARCHAR2", "NUMBER",  "DATE",        "TIMESTAMP WITH TIME ZONE",
                               "CLOB",     "BOOLEAN", "SYS.ANYDATA", "NVARCHAR2"};
    const QStringList comments = {"NULL", "'null'", "'O''Brien'", "' '", "'" + QString(200, QLatin1Char('c')) + "'"};
    const QStringList names = {"", "A", "\"b\"", "\"Ca Se\"", "ARG"};
    for (int i = 0; i < 40; ++i) {
        ProgramDef p;
        p.name = p.stored = QStringLiteral("P_GEN%1").arg(i, 2, 10, QLatin1Char('0'));
        const int kind = i % 3;
        p.comments = comments[i % comments.size()];
        if (kind == 0) {
            p.type = QStringLiteral("PLSQL_BLOCK");
            p.action = QStringLiteral("begin dbms_output.put_line('%1'); end;").arg(i);
            p.declared = 0;
            p.enabled = i % 2 == 0;
        } else if (kind == 1) {
            p.type = QStringLiteral("EXECUTABLE");
            p.action = QStringLiteral("/opt/gen/%1.sh").arg(i);
            p.declared = i % 5;
            for (int pos = 1; pos <= p.declared; ++pos) {
                // Every fourth program leaves a position out.
                if (i % 4 == 0 && pos == 2)
                    continue;
                const QString n = names[(i + pos) % names.size()];
                p.args.append({pos, n.isEmpty() || n.startsWith(QLatin1Char('"')) ? n : n + QString::number(pos),
                               types[(i + pos) % types.size()], defaults[(i * 3 + pos) % defaults.size()]});
            }
            p.enabled = p.args.size() == p.declared && i % 2 == 1;
        } else {
            p.type = QStringLiteral("STORED_PROCEDURE");
            const bool mail = i % 4 == 2;
            p.action = mail ? QStringLiteral("PKG_REPORTS.SEND_MAIL") : QStringLiteral("SCOTT.ARCHIVE_ORDERS");
            p.declared = 2 + i % 2;
            for (int pos = 1; pos <= p.declared; ++pos)
                if (pos != 2 || i % 5 != 0)
                    p.args.append({pos, QStringLiteral("G%1").arg(pos), types[(i + pos) % types.size()],
                                   defaults[(i + pos) % defaults.size()]});
            p.enabled = p.args.size() == p.declared && i % 3 != 0;
        }
        r.append(p);
    }
    return r;
}

// The main window on the demo schema, as SCOTT, with the program dialog.
class ProgramSave : public EditorSaveFixture
{
protected:
    ProgramSave() : EditorSaveFixture(QStringLiteral("programs_demo")) {}

    void seed(sandbox::Server& server) override
    {
        // No job falls due while the tests look.
        server.setClock(QDateTime(QDate(2025, 3, 4), QTime(10, 0)));
    }
    void SetUp() override
    {
        EditorSaveFixture::SetUp();
        form = QvxProgramForm;
        frame = form ? form->Frameprogram1 : nullptr;
    }

    TSQLConnection* sql() { return conn->DBEXPConnection(); }
    void create(const ProgramDef& p)
    {
        const QString error = exec(createBlock(p));
        if (!error.isEmpty())
            FAIL() << p.name.toStdString() << ": " << error.toStdString();
    }
    // Every row of a view, each column as text (null marked), in key order.
    QStringList rows(const QString& view, const QString& order)
    {
        TSQLQuery q;
        q.SetSQLConnection(sql());
        q.SQL = QStringList{QStringLiteral("select * from %1 order by %2").arg(view, order)};
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cols;
            for (int i = 0; i < q.FieldCount(); ++i)
                cols << q.Fields(i).FieldName() + QLatin1Char('=') +
                            (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
            r << cols.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList storedArguments(const QString& program)
    {
        TSQLQuery q;
        q.SetSQLConnection(sql());
        q.SQL = QStringList{QStringLiteral("select * from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = :N "
                                           "order by ARGUMENT_POSITION")};
        q.ParamByName(QStringLiteral("N")).SetAsString(program);
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            auto text = [&q](const char* f) {
                return q.FieldByName(QString::fromLatin1(f)).IsNull()
                           ? QStringLiteral("<null>")
                           : q.FieldByName(QString::fromLatin1(f)).AsString();
            };
            r << QStringList{text("ARGUMENT_POSITION"), text("ARGUMENT_NAME"), text("ARGUMENT_TYPE"),
                             text("DEFAULT_VALUE")}
                     .join(QLatin1Char('|'));
        }
        return r;
    }
    QString programColumn(const QString& program, const char* column)
    {
        TSQLQuery q;
        q.SetSQLConnection(sql());
        q.SQL = QStringList{QStringLiteral("select %1 from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :N")
                                .arg(QString::fromLatin1(column))};
        q.ParamByName(QStringLiteral("N")).SetAsString(program);
        q.Open();
        return q.Fields(0).AsString();
    }

    // Opens the program as the main window's Edit command does; the user does what the action does,
    // then OK. Returns the dialog's result.
    int editWithOk(const QString& program, std::function<void()> action = {})
    {
        int result = mrNone;
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [this, action, &result](QDialog*) {
            if (action)
                action();
            EXPECT_TRUE(form->BOk->isEnabled()) << "OK is off";
            form->BOk->click();
            result = form->result();
            // A save that stopped keeps the dialog open.
            if (result != mrOk)
                form->BitBtn2->click();
        };
        ModalService::pushAnswer(a);
        window->EditProgram(program);
        return result;
    }
    QStringList preview()
    {
        ModalAnswer a;
        a.result = mrOk;
        ModalService::pushAnswer(a);
        form->BShowSQL->click();
        return TSQLScript::instance().SQLLog();
    }
    // The rows of the executable list as "name|value|position".
    QStringList execRows()
    {
        TClientDataSet* list = frame->SDExecArgList();
        QStringList r;
        for (int row = 0; row < list->RecordCount(); ++row) {
            QStringList cols;
            for (const char* f : {"ARGUMENT_NAME", "DEFAULT_VALUE", "ARGUMENT_POSITION"}) {
                const DbValue& v = list->Rows().at(row).at(list->ColumnIndex(QString::fromLatin1(f)));
                cols << (v.kind == DbValue::Integer ? QString::number(v.integer) : v.text());
            }
            r << cols.join(QLatin1Char('|'));
        }
        return r;
    }
    void setDefault(TClientDataSet* list, const char* positionField, int position, const QString& value)
    {
        ASSERT_TRUE(list->Locate(QString::fromLatin1(positionField), QString::number(position)));
        list->Edit();
        list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(value);
        list->Post();
    }

    TQvxProgramForm* form = nullptr;
    TFrameprogram* frame = nullptr;
};

} // namespace

TEST_F(ProgramSave, EveryProgramSavedUntouchedComesBackAsItWas)
{
    const QVector<ProgramDef> defs = programs();
    for (const ProgramDef& p : defs)
        create(p);
    // Jobs on some of the programs: their argument counts must not move either.
    ASSERT_EQ(exec(QStringLiteral(
                  "BEGIN\n  sys.dbms_scheduler.create_job(job_name => 'J_ON_GAP', program_name => 'P_GAP');\n"
                  "  sys.dbms_scheduler.create_job(job_name => 'J_ON_CLASH', program_name => 'P_CLASH');\n"
                  "  sys.dbms_scheduler.create_job(job_name => 'J_ON_LOWER', program_name => '\"p_clash\"');\n"
                  "END;")),
              QString());
    for (const ProgramDef& p : defs) {
        SCOPED_TRACE(p.stored.toStdString());
        const QMap<QString, QString> before = snapshot();
        sent.clear();
        EXPECT_EQ(editWithOk(p.stored), mrOk);
        EXPECT_EQ(described(differences(before, snapshot())), QString()) << sent.join(QLatin1Char('\n')).toStdString();
        // An untouched program gets no more than its state.
        EXPECT_LE(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ProgramSave, ChangedArgumentsGoToTheirOwnPositions)
{
    const ProgramDef three{"P_THREE",
                           "EXECUTABLE",
                           "/bin/three",
                           3,
                           {{1, "A", "VARCHAR2", "'a'"}, {2, "B", "NUMBER", "'2'"}, {3, "C", "DATE", "NULL"}},
                           true,
                           "NULL",
                           "P_THREE"};
    const ProgramDef gap{"P_GAP2", "EXECUTABLE", "/bin/gap", 3, {{1, "A", "VARCHAR2", "'a'"}, {3, "", "NUMBER", "'3'"}},
                         false,    "NULL",       "P_GAP2"};
    const ProgramDef unnamed{"P_UNNAMED2", "EXECUTABLE", "/bin/u",    1, {{1, "", "VARCHAR2", "'old'"}},
                             true,         "NULL",       "P_UNNAMED2"};
    const ProgramDef archive{
        "P_ARCH2", "STORED_PROCEDURE", "scott.archive_orders", 2, {{1, "DAYS", "VARCHAR2", "'30'"}}, false,
        "NULL",    "P_ARCH2"};
    TClientDataSet* const execList = frame->SDExecArgList();
    auto locate = [execList](int position) {
        ASSERT_TRUE(execList->Locate(QStringLiteral("ARGUMENT_POSITION"), QString::number(position)));
    };
    const struct
    {
        const char* name;
        const ProgramDef* program;
        std::function<void()> change;
        QStringList arguments; // position|name|type|default afterwards
        const char* count;
    } cases[] = {
        {"an unnamed argument keeps no name",
         &unnamed,
         [&] { setDefault(execList, "ARGUMENT_POSITION", 1, QStringLiteral("new")); },
         {"1|<null>|VARCHAR2|new"},
         "1"},
        {"a value behind a gap keeps the gap and the count",
         &gap,
         [&] { setDefault(execList, "ARGUMENT_POSITION", 3, QStringLiteral(" 9 ")); },
         {"1|A|VARCHAR2|a", "3|<null>|NUMBER|9"},
         "3"},
        {"an argument added behind a gap takes the next position",
         &gap,
         [&] { frame->SBAddExecArgument->click(); },
         {"1|A|VARCHAR2|a", "3|<null>|NUMBER|3", "4|ARG4|VARCHAR2|<null>"},
         "4"},
        {"moved arguments trade their places, names and all",
         &three,
         [&] {
             locate(3);
             frame->SBUp->click();
         },
         {"1|A|VARCHAR2|a", "2|C|DATE|<null>", "3|B|NUMBER|2"},
         "3"},
        {"a deleted argument's followers move up",
         &three,
         [&] {
             locate(1);
             frame->SBDeleteExecArgument->click();
         },
         {"1|B|NUMBER|2", "2|C|DATE|<null>"},
         "2"},
        {"a changed procedure value keeps the stored name and type",
         &archive,
         [this] { setDefault(frame->SDSPArgList(), "POSITION", 1, QStringLiteral("60")); },
         {"1|DAYS|VARCHAR2|60"},
         "2"},
        {"a value given where the procedure's argument was not defined adds that definition only",
         &archive,
         [this] { setDefault(frame->SDSPArgList(), "POSITION", 2, QStringLiteral("T")); },
         {"1|DAYS|VARCHAR2|30", "2|P_TARGET|VARCHAR2|T"},
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("BEGIN sys.dbms_scheduler.drop_program('%1', TRUE); END;").arg(c.program->stored));
        create(*c.program);
        const QMap<QString, QString> before = snapshot();
        EXPECT_EQ(editWithOk(c.program->stored,
                             [&] {
                                 const QStringList recorded = preview();
                                 sent.clear();
                                 c.change();
                                 const QStringList changed = preview();
                                 EXPECT_TRUE(sent.isEmpty());
                                 EXPECT_NE(changed, recorded);
                             }),
                  mrOk);
        EXPECT_EQ(storedArguments(c.program->stored), c.arguments) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(programColumn(c.program->stored, "NUMBER_OF_ARGUMENTS"), QString::fromLatin1(c.count));
        // The action, as stored, and the other objects did not change.
        EXPECT_EQ(programColumn(c.program->stored, "PROGRAM_ACTION"), c.program->action);
        QMap<QString, QString> others = differences(before, snapshot());
        others.removeIf([](QMap<QString, QString>::iterator it) {
            return it.key().startsWith(QLatin1String("ALL_SCHEDULER_PROGRAM"));
        });
        EXPECT_EQ(described(others), QString());
    }
}

// A save cut off at any of its calls leaves every definition as it was or as the save wanted it:
// none is lost on the way.
TEST_F(ProgramSave, ASaveCutOffLosesNoDefinition)
{
    const ProgramDef five{"P_FIVE",
                          "EXECUTABLE",
                          "/bin/five",
                          5,
                          {{1, "A", "VARCHAR2", "'1'"},
                           {2, "B", "VARCHAR2", "'2'"},
                           {3, "C", "VARCHAR2", "'3'"},
                           {4, "D", "VARCHAR2", "'4'"},
                           {5, "E", "VARCHAR2", "'5'"}},
                          true,
                          "NULL",
                          "P_FIVE"};
    create(five);
    auto byPosition = [](const QStringList& rows) {
        QMap<int, QString> r;
        for (const QString& row : rows)
            r.insert(row.section(QLatin1Char('|'), 0, 0).toInt(), row);
        return r;
    };
    const QMap<int, QString> original = byPosition(storedArguments(QStringLiteral("P_FIVE")));
    // The user deletes the second argument and changes the value of the fourth, which becomes the third.
    auto change = [this] {
        TClientDataSet* list = frame->SDExecArgList();
        ASSERT_TRUE(list->Locate(QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("2")));
        frame->SBDeleteExecArgument->click();
        setDefault(list, "ARGUMENT_POSITION", 3, QStringLiteral("four"));
    };
    QStringList sequence;
    ASSERT_EQ(editWithOk(QStringLiteral("P_FIVE"),
                         [&] {
                             change();
                             sequence = preview();
                         }),
              mrOk);
    const QMap<int, QString> wanted = byPosition(storedArguments(QStringLiteral("P_FIVE")));
    EXPECT_EQ(wanted.values(),
              (QStringList{"1|A|VARCHAR2|1", "2|C|VARCHAR2|3", "3|D|VARCHAR2|four", "4|E|VARCHAR2|5"}));
    EXPECT_EQ(programColumn(QStringLiteral("P_FIVE"), "ENABLED"), QStringLiteral("TRUE"));
    ASSERT_GE(sequence.size(), 3);

    for (int cut = 0; cut < sequence.size(); ++cut) {
        SCOPED_TRACE(sequence[cut].toStdString());
        ASSERT_EQ(exec(QStringLiteral("BEGIN sys.dbms_scheduler.drop_program('P_FIVE', TRUE); END;")), QString());
        create(five);
        demo->failNext(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(sequence[cut])),
                       QStringLiteral("ORA-03113: end-of-file on communication channel"));
        ModalAnswer errorBox;
        errorBox.result = mrOk;
        EXPECT_EQ(editWithOk(QStringLiteral("P_FIVE"),
                             [&] {
                                 change();
                                 ModalService::pushAnswer(errorBox);
                             }),
                  mrNone);
        const QMap<int, QString> now = byPosition(storedArguments(QStringLiteral("P_FIVE")));
        for (int position : original.keys()) {
            const QString row = now.value(position);
            // On its way a definition may stand without its name for a moment, never without its value.
            QString unnamed = wanted.value(position);
            unnamed.replace(QRegularExpression(QStringLiteral("^(\\d+)\\|[^|]*\\|")), QStringLiteral("\\1|<null>|"));
            const bool kept = row == original.value(position) || row == wanted.value(position) ||
                              (!row.isEmpty() && row == unnamed) || (row.isEmpty() && !wanted.contains(position));
            EXPECT_TRUE(kept) << "position " << position << ": " << row.toStdString();
        }
    }
}

TEST_F(ProgramSave, ArgumentsOfAStandaloneProcedureOrOfAPackagesFirstOverload)
{
    // A standalone procedure next to a package with two overloads of the same name.
    demo->addProcedure(QStringLiteral("SCOTT"), QString(), QStringLiteral("DO_IT"),
                       {{QStringLiteral("P_OWN"), QStringLiteral("NUMBER")}});
    demo->addProcedure(QStringLiteral("SCOTT"), QStringLiteral("PKG_OVL"), QStringLiteral("DO_IT"),
                       {{QStringLiteral("P_ONE"), QStringLiteral("VARCHAR2")}});
    demo->addProcedure(
        QStringLiteral("SCOTT"), QStringLiteral("PKG_OVL"), QStringLiteral("DO_IT"),
        {{QStringLiteral("P_FIRST"), QStringLiteral("DATE")}, {QStringLiteral("P_SECOND"), QStringLiteral("DATE")}});
    const struct
    {
        const char* procedure;
        QStringList arguments; // name|position
    } cases[] = {
        {"DO_IT", {"P_OWN|1"}},
        {"PKG_OVL.DO_IT", {"P_ONE|1"}},
        {"LOAD_ORDERS", {"P_BATCH|1"}},
        {"PKG_LOAD.LOAD_ORDERS", {"P_DAY|1"}},
        {"ARCHIVE_ORDERS", {"P_DAYS|1", "P_TARGET|2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        form->SetSQLConnection(sql());
        form->SetDialogMode(gdmNew);
        frame->PGProgram->setCurrentWidget(frame->TBStoredProc);
        const int i = frame->CBProcedure->findText(QString::fromLatin1(c.procedure));
        ASSERT_GE(i, 0);
        frame->CBProcedure->setCurrentIndex(i);
        emit frame->CBProcedure->activated(i);
        QStringList listed;
        TClientDataSet* list = frame->SDSPArgList();
        for (list->First(); !list->Eof(); list->Next())
            listed << list->FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString() + QLatin1Char('|') +
                          list->FieldByName(QStringLiteral("POSITION")).AsString();
        EXPECT_EQ(listed, c.arguments);
        EXPECT_EQ(frame->ActualArgCount(), c.arguments.size());
    }
}

TEST_F(ProgramSave, OkStaysOffUntilTheArgumentListIsRead)
{
    form->SetSQLConnection(sql());
    form->SetDialogMode(gdmNew);
    form->EDProgramName->setText(QStringLiteral("P_NEVER"));
    frame->PGProgram->setCurrentWidget(frame->TBStoredProc);
    demo->failNext(QRegularExpression(QStringLiteral("all_arguments")),
                   QStringLiteral("ORA-03113: end-of-file on communication channel"));
    ModalAnswer errorBox;
    errorBox.result = mrOk;
    ModalService::pushAnswer(errorBox);
    ModalService::clearAsked();
    const int i = frame->CBProcedure->findText(QStringLiteral("ARCHIVE_ORDERS"));
    ASSERT_GE(i, 0);
    frame->CBProcedure->setCurrentIndex(i);
    emit frame->CBProcedure->activated(i);
    // One failure, one box.
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_TRUE(ModalService::asked().first().text.startsWith(QStringLiteral("Can not read argument list!")));
    EXPECT_FALSE(frame->IsOK());
    EXPECT_FALSE(form->BOk->isEnabled());
    EXPECT_FALSE(form->BShowSQL->isEnabled());
    // Read again, the list is there and OK with it.
    emit frame->CBProcedure->activated(i);
    EXPECT_TRUE(form->BOk->isEnabled());
}

// New program, executable page, three arguments, then the grid's own new row (Down on its last row).
TEST_F(ProgramSave, TheGridsButtonsWithANewRowPending)
{
    const QStringList three = {"ARG1||1", "ARG2||2", "ARG3||3"};
    const struct
    {
        const char* name;
        std::function<void(TFrameprogram*)> press;
        QStringList rows;
    } cases[] = {
        {"Delete drops the new row only", [](TFrameprogram* f) { f->SBDeleteExecArgument->click(); }, three},
        {"Down is refused", [](TFrameprogram* f) { f->SBDownClick(); }, three},
        {"Up is refused", [](TFrameprogram* f) { f->SBUpClick(); }, three},
        {"a new row given a name is stored and then moved",
         [](TFrameprogram* f) {
             TClientDataSet* list = f->SDExecArgList();
             list->FieldByName(QStringLiteral("ARGUMENT_NAME")).SetAsString(QStringLiteral("MINE"));
             f->SBUpClick();
         },
         {"ARG1||1", "ARG2||2", "MINE||3", "ARG3||4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->SetSQLConnection(sql());
        form->SetDialogMode(gdmNew);
        form->EDProgramName->setText(QStringLiteral("P_GRID"));
        frame->PGProgram->setCurrentWidget(frame->TBExcutable);
        frame->EDExecuteFile->setText(QStringLiteral("/bin/grid"));
        for (int n = 0; n < 3; ++n)
            frame->SBAddExecArgument->click();
        TDBEditGrid* grid = frame->DBExtArgs;
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(frame->SDExecArgList()->State(), dsInsert);
        EXPECT_TRUE(frame->SBDeleteExecArgument->isEnabled());
        EXPECT_FALSE(frame->SBUp->isEnabled());
        EXPECT_FALSE(frame->SBDown->isEnabled());
        c.press(frame);
        EXPECT_EQ(execRows(), c.rows);
    }
}

TEST_F(ProgramSave, MovesShowAtOnceAndADeleteKeepsThem)
{
    const ProgramDef gap{"P_MOVES",
                         "EXECUTABLE",
                         "/bin/m",
                         5,
                         {{1, "A", "VARCHAR2", "NULL"},
                          {2, "B", "VARCHAR2", "NULL"},
                          {3, "C", "VARCHAR2", "NULL"},
                          {5, "E", "VARCHAR2", "NULL"}},
                         false,
                         "NULL",
                         "P_MOVES"};
    create(gap);
    EXPECT_EQ(editWithOk(QStringLiteral("P_MOVES"),
                         [this] {
                             TClientDataSet* list = frame->SDExecArgList();
                             EXPECT_EQ(execRows(), (QStringList{"A||1", "B||2", "C||3", "E||5"}));
                             // No argument at 4: the move from 5 up, and from 3 down, is refused.
                             ASSERT_TRUE(list->Locate(QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("5")));
                             frame->Setcontrols();
                             EXPECT_FALSE(frame->SBUp->isEnabled());
                             frame->SBUpClick();
                             ASSERT_TRUE(list->Locate(QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("3")));
                             frame->Setcontrols();
                             EXPECT_FALSE(frame->SBDown->isEnabled());
                             frame->SBDownClick();
                             EXPECT_EQ(execRows(), (QStringList{"A||1", "B||2", "C||3", "E||5"}));
                             // Up from 3 twice: the grid shows the order at once, the moved row stays current.
                             frame->SBUp->click();
                             frame->SBUp->click();
                             EXPECT_EQ(execRows(), (QStringList{"C||1", "A||2", "B||3", "E||5"}));
                             EXPECT_EQ(list->FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString(),
                                       QStringLiteral("C"));
                             EXPECT_FALSE(frame->SBUp->isEnabled());
                             // A later delete keeps the order: the followers move up one place, the gap
                             // with them.
                             ASSERT_TRUE(list->Locate(QStringLiteral("ARGUMENT_NAME"), QStringLiteral("A")));
                             frame->SBDeleteExecArgument->click();
                             EXPECT_EQ(execRows(), (QStringList{"C||1", "B||2", "E||4"}));
                         }),
              mrOk);
    EXPECT_EQ(storedArguments(QStringLiteral("P_MOVES")),
              (QStringList{"1|C|VARCHAR2|<null>", "2|B|VARCHAR2|<null>", "4|E|VARCHAR2|<null>"}));
    EXPECT_EQ(programColumn(QStringLiteral("P_MOVES"), "NUMBER_OF_ARGUMENTS"), QStringLiteral("4"));
}

// A program on a procedure the list does not hold keeps its action and argument definitions, and a line
// says so, while the user chooses no other procedure; what the user changes is saved.
TEST_F(ProgramSave, AnUnlistedProcedureIsKeptAsStored)
{
    const ProgramDef stats{"P_KEPT",
                           "STORED_PROCEDURE",
                           "DBMS_STATS.GATHER_SCHEMA_STATS",
                           2,
                           {{1, "OWNNAME", "VARCHAR2", "'SCOTT'"}, {2, "CASCADE", "BOOLEAN", "NULL"}},
                           true,
                           "'Statistics'",
                           "P_KEPT"};
    auto pick = [](QComboBox* box, const char* text) {
        const int i = box->findText(QString::fromLatin1(text));
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
        emit box->activated(i);
    };
    auto line = [this](const char* name) { return form->findChild<QLabel*>(QString::fromLatin1(name)); };
    const struct
    {
        const char* name;
        std::function<void()> change;
        QStringList programColumns; // column=value of the program afterwards, where it changed
        QStringList arguments;      // position|name|type|default afterwards
    } cases[] = {
        {"the description alone",
         [this] { form->EDProgramDesc->setText(QStringLiteral("Nightly statistics")); },
         {"COMMENTS=Nightly statistics"},
         {"1|OWNNAME|VARCHAR2|SCOTT", "2|CASCADE|BOOLEAN|<null>"}},
        {"another schema without a procedure, then the stored one's again",
         [&, this] {
             pick(frame->CBSchema, "HR");
             EXPECT_FALSE(form->BOk->isEnabled());
             EXPECT_TRUE(line("LBKeptAction")->isHidden());
             EXPECT_FALSE(line("LBSaveBlocked")->isHidden());
             EXPECT_EQ(line("LBSaveBlocked")->text(), QStringLiteral("Choose a procedure."));
             pick(frame->CBSchema, "SCOTT");
             EXPECT_FALSE(line("LBKeptAction")->isHidden());
             EXPECT_TRUE(line("LBSaveBlocked")->isHidden());
         },
         {},
         {"1|OWNNAME|VARCHAR2|SCOTT", "2|CASCADE|BOOLEAN|<null>"}},
        {"a listed procedure chosen",
         [&, this] {
             pick(frame->CBProcedure, "REFRESH_STATS");
             EXPECT_TRUE(line("LBKeptAction")->isHidden());
         },
         {"PROGRAM_ACTION=\"SCOTT\".REFRESH_STATS", "NUMBER_OF_ARGUMENTS=0"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("BEGIN sys.dbms_scheduler.drop_program('P_KEPT', TRUE); END;"));
        create(stats);
        const QStringList before = rows("USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = 'P_KEPT'", "PROGRAM_NAME");
        ASSERT_EQ(before.size(), 1);
        EXPECT_EQ(editWithOk(QStringLiteral("P_KEPT"),
                             [&] {
                                 QLabel* kept = line("LBKeptAction");
                                 ASSERT_NE(kept, nullptr);
                                 EXPECT_FALSE(kept->isHidden());
                                 EXPECT_TRUE(kept->text().contains(QLatin1String("DBMS_STATS.GATHER_SCHEMA_STATS")));
                                 EXPECT_TRUE(form->BOk->isEnabled());
                                 // Untouched, neither the action nor a definition is sent.
                                 const QString untouched = preview().join(QLatin1Char('\n'));
                                 EXPECT_FALSE(untouched.contains(QLatin1String("program_action")));
                                 EXPECT_FALSE(untouched.contains(QLatin1String("program_argument")));
                                 c.change();
                             }),
                  mrOk);
        QStringList expected = before.first().split(QLatin1Char('|'));
        for (const QString& column : c.programColumns)
            for (QString& was : expected)
                if (was.section(QLatin1Char('='), 0, 0) == column.section(QLatin1Char('='), 0, 0))
                    was = column;
        EXPECT_EQ(rows("USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = 'P_KEPT'", "PROGRAM_NAME"),
                  QStringList{expected.join(QLatin1Char('|'))})
            << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(storedArguments(QStringLiteral("P_KEPT")), c.arguments) << sent.join(QLatin1Char('\n')).toStdString();
    }
    // The dialog is reused: a new program keeps nothing of the kept one.
    ASSERT_EQ(exec(QStringLiteral("BEGIN sys.dbms_scheduler.drop_program('P_KEPT', TRUE); END;")), QString());
    create(stats);
    form->SetSQLConnection(sql());
    form->SetDialogMode(gdmEdit);
    ASSERT_TRUE(form->ReadNamedProgramData(QStringLiteral("P_KEPT")));
    ASSERT_FALSE(line("LBKeptAction")->isHidden());
    form->SetDialogMode(gdmNew);
    EXPECT_TRUE(line("LBKeptAction")->isHidden());
    form->EDProgramName->setText(QStringLiteral("P_NEW"));
    frame->PGProgram->setCurrentWidget(frame->TBStoredProc);
    EXPECT_FALSE(form->BOk->isEnabled());
    EXPECT_EQ(line("LBSaveBlocked")->text(), QStringLiteral("Choose a procedure."));
}
