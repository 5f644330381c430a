#pragma once

// Programs made at random with a seeded generator, the edits the program dialog offers on each, and
// the suite that saves them through the dialog.

#include "EditorSaveFixture.h"

#include "editors/QVXFrameExecutableWizard.h"
#include "editors/QVXProgramFrame.h"

#include "platform/db/ClientDataSet.h"
#include "platform/widgets/DBEditGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {

// One definition as the dictionary keeps it.
struct Arg
{
    std::optional<QString> name;
    QString type;
    std::optional<QString> defaultValue;
};

// A procedure the demo schema holds, with its arguments as ALL_ARGUMENTS describes them.
struct Procedure
{
    const char* schema;
    const char* entry; // as the procedure list names it
    QVector<std::pair<const char*, const char*>> arguments;
};

inline const QVector<Procedure>& procedures()
{
    static const QVector<Procedure> list = {
        {"SCOTT", "REFRESH_STATS", {}},
        {"SCOTT", "ARCHIVE_ORDERS", {{"P_DAYS", "NUMBER"}, {"P_TARGET", "VARCHAR2"}}},
        {"SCOTT", "LOAD_ORDERS", {{"P_BATCH", "NUMBER"}}},
        {"SCOTT", "PKG_REPORTS.DAILY_REPORT", {{"P_DATE", "DATE"}}},
        {"SCOTT", "PKG_REPORTS.SEND_MAIL", {{"P_TO", "VARCHAR2"}, {"P_SUBJECT", "VARCHAR2"}}},
        {"SCOTT", "PKG_LOAD.LOAD_ORDERS", {{"P_DAY", "DATE"}}},
        {"HR", "PAYROLL_RUN", {{"P_MONTH", "NUMBER"}}},
        {"HR", "PKG_HR.SYNC_EMPLOYEES", {}},
    };
    return list;
}

// A program as the dictionary keeps it, and what was made around it.
struct Program
{
    QString name; // as stored
    QString type;
    QString action;
    int declared = 0;
    QMap<int, Arg> arguments;
    bool enabled = false;
    std::optional<QString> comments;
    int procedure = -1;       // the listed procedure it runs, or none
    bool enabledJob = false;  // an enabled job runs it: it cannot be disabled without force
    bool hiddenJob = false;   // an enabled job the user cannot see runs it: only the server knows
    bool seededBelow = false; // definitions above the declared count, as only a damaged store has them
    QStringList jobs;         // the jobs on it

    bool complete() const
    {
        for (int p = 1; p <= declared; ++p)
            if (!arguments.contains(p))
                return false;
        return true;
    }
    std::string describe() const
    {
        QString d =
            QStringLiteral("%1 %2 action=[%3] declared=%4 enabled=%5 comments=%6")
                .arg(name, type, action.left(80))
                .arg(declared)
                .arg(enabled)
                .arg(comments ? QLatin1Char('[') + comments->left(60) + QLatin1Char(']') : QStringLiteral("<null>"));
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
            d += QStringLiteral("\n  #%1 %2 %3 %4")
                     .arg(it.key())
                     .arg(it->name ? QLatin1Char('[') + *it->name + QLatin1Char(']') : QStringLiteral("<unnamed>"),
                          it->type,
                          it->defaultValue ? QLatin1Char('[') + it->defaultValue->left(60) + QLatin1Char(']')
                                           : QStringLiteral("<null>"));
        if (!jobs.isEmpty())
            d += QStringLiteral("\n  jobs: ") + jobs.join(QLatin1Char(' ')) + (enabledJob ? " (one enabled)" : "");
        if (hiddenJob)
            d += QStringLiteral("\n  an enabled job of HR");
        return d.toStdString();
    }
};

inline QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
inline QString literalOrNull(const std::optional<QString>& text)
{
    return text ? literal(*text) : QStringLiteral("NULL");
}
inline QString quotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Texts of every kind a stored object or a user may hold.
inline QStringList oddTexts()
{
    return {QStringLiteral("plain"),
            QStringLiteral("trailing blanks   "),
            QStringLiteral("  leading"),
            QStringLiteral("first\r\nsecond\r\n"),
            QStringLiteral("only\nLF"),
            QStringLiteral("it's \"quoted\""),
            QStringLiteral("null"),
            QStringLiteral("NULL"),
            QStringLiteral("Příliš žluťoučký kůň — 日本語 ✓"),
            QString(3990, QLatin1Char('w')) + QStringLiteral("0123456789"),
            QStringLiteral(" "),
            QStringLiteral("O'Neil; -- not a comment")};
}

class Generator
{
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}
    int below(int n) { return int(m_rng() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const QVector<T>& v) { return v.at(below(v.size())); }
    QString pick(const QStringList& v) { return v.at(below(v.size())); }
    std::mt19937& rng() { return m_rng; }

private:
    std::mt19937 m_rng;
};

inline std::optional<QString> someDefault(Generator& g)
{
    if (g.chance(25))
        return std::nullopt;
    const QString t = g.pick(oddTexts());
    return t.trimmed().isEmpty() && g.chance(50) ? std::optional<QString>() : std::optional<QString>(t);
}

const QStringList kExecTypes = {QStringLiteral("VARCHAR2"),
                                QStringLiteral("CHAR"),
                                QStringLiteral("NCHAR"),
                                QStringLiteral("NVARCHAR2"),
                                QStringLiteral("NUMBER"),
                                QStringLiteral("DATE"),
                                QStringLiteral("TIMESTAMP WITH TIME ZONE")};

inline Program makeProgram(Generator& g, int i)
{
    Program p;
    p.name =
        g.chance(20) ? QStringLiteral("Pg Mixed %1").arg(i) : QStringLiteral("PG_%1").arg(i, 3, 10, QLatin1Char('0'));
    if (g.chance(70))
        p.comments = g.pick(oddTexts());
    const int kind = i % 3;
    if (kind == 0) {
        p.type = QStringLiteral("PLSQL_BLOCK");
        const QStringList blocks = {QStringLiteral("begin null; end;"),
                                    QStringLiteral("BEGIN\r\n  dbms_output.put_line('a''b');\r\nEND;"),
                                    QStringLiteral("begin\n  null; -- trailing  \nend;   "),
                                    QStringLiteral("null"),
                                    QStringLiteral("begin dbms_output.put_line('Zürich ✓'); end;"),
                                    QStringLiteral("begin null; end;") + QString(3984, QLatin1Char(' '))};
        p.action = g.pick(blocks);
        p.enabled = g.chance(50);
        return p;
    }
    if (kind == 1) {
        p.type = QStringLiteral("EXECUTABLE");
        const QStringList files = {
            QStringLiteral("/usr/bin/env"), QStringLiteral("C:\\Program Files\\Tool\\run it.exe"),
            QStringLiteral("/opt/tools/export  "), QStringLiteral("/bin/echo 'x'"), QStringLiteral("/opt/Žluť/run.sh")};
        p.action = g.pick(files);
        p.declared = g.below(6);
        const bool gaps = g.chance(35);
        int n = 0;
        for (int pos = 1; pos <= p.declared; ++pos) {
            if (gaps && g.chance(40))
                continue;
            Arg a;
            const int style = g.below(4);
            if (style == 1)
                a.name = QStringLiteral("A%1_%2").arg(i).arg(pos);
            else if (style == 2)
                a.name = QStringLiteral("Mix%1 arg").arg(pos);
            else if (style == 3)
                a.name = QStringLiteral("x%1").arg(++n);
            a.type = g.pick(kExecTypes);
            a.defaultValue = someDefault(g);
            p.arguments.insert(pos, a);
        }
        p.enabled = p.complete() && g.chance(60);
        return p;
    }
    p.type = QStringLiteral("STORED_PROCEDURE");
    const int which = g.below(procedures().size() + 2);
    if (which >= procedures().size()) {
        // A procedure the list does not hold: kept as stored.
        p.action =
            which == procedures().size() ? QStringLiteral("SCOTT.NOT_THERE") : QStringLiteral("SYSTEM.HIDDEN_ONE");
        p.declared = g.below(3);
        for (int pos = 1; pos <= p.declared; ++pos)
            p.arguments.insert(pos, {QStringLiteral("Q%1").arg(pos), QStringLiteral("VARCHAR2"), someDefault(g)});
        p.enabled = false;
        return p;
    }
    p.procedure = which;
    const Procedure& proc = procedures().at(which);
    const QString entry = QString::fromLatin1(proc.entry);
    const QString schema = QString::fromLatin1(proc.schema);
    // The action as a user may have written it.
    const int spelling = g.below(3);
    if (spelling == 0)
        p.action = schema + QLatin1Char('.') + entry;
    else if (spelling == 1 && schema == QLatin1String("SCOTT"))
        p.action = entry.toLower();
    else
        p.action = quotedName(schema) + QLatin1Char('.') + entry;
    p.declared = proc.arguments.size() + (g.chance(15) ? 1 : 0);
    for (int pos = 1; pos <= p.declared; ++pos) {
        if (g.chance(20))
            continue;
        Arg a;
        if (pos <= proc.arguments.size() && g.chance(70))
            a.name = QString::fromLatin1(proc.arguments.at(pos - 1).first);
        else if (g.chance(50))
            a.name = QStringLiteral("Other%1").arg(pos);
        a.type = pos <= proc.arguments.size() ? QString::fromLatin1(proc.arguments.at(pos - 1).second)
                                              : QStringLiteral("VARCHAR2");
        a.defaultValue = someDefault(g);
        p.arguments.insert(pos, a);
    }
    p.enabled = p.complete() && g.chance(60);
    return p;
}

// The block that makes it, as a user would run it.
inline QString createBlock(const Program& p)
{
    QString b = QStringLiteral("begin\n  sys.dbms_scheduler.create_program(program_name => %1, program_type => %2, "
                               "program_action => %3, number_of_arguments => %4, enabled => FALSE, comments => %5);\n")
                    .arg(literal(quotedName(p.name)), literal(p.type), literal(p.action))
                    .arg(p.declared)
                    .arg(literalOrNull(p.comments));
    for (auto it = p.arguments.cbegin(); it != p.arguments.cend(); ++it)
        b += QStringLiteral("  sys.dbms_scheduler.define_program_argument(program_name => %1, argument_position => "
                            "%2, argument_name => %3, argument_type => %4, default_value => %5);\n")
                 .arg(literal(quotedName(p.name)))
                 .arg(it.key())
                 .arg(it->name ? literal(quotedName(*it->name)) : QStringLiteral("NULL"), literal(it->type),
                      literalOrNull(it->defaultValue));
    if (p.enabled)
        b += QStringLiteral("  sys.dbms_scheduler.enable(%1);\n").arg(literal(quotedName(p.name)));
    return b + QStringLiteral("end;");
}

// What a user types, and what the server then keeps.
struct Edit
{
    QString what;
    std::function<void()> change;
    Program expected;
    enum Outcome
    {
        Saved,
        // The dialog knows the server would refuse it: one box for "SQL.." and one for OK, nothing sent.
        RefusedBeforeSending,
        // Only the server knows: its refusal in one box, the dialog stays open, nothing changed.
        RefusedByServer,
        // OK stays off until the user completes it.
        OkOff
    } outcome = Saved;
    // Where it is one attribute: the calls it takes (none when typed as stored, else one).
    std::optional<int> calls;
};

class GeneratedProgramsEdit : public EditorSaveFixture
{
protected:
    GeneratedProgramsEdit() : EditorSaveFixture(QStringLiteral("generated_programs")) {}

    void seed(sandbox::Server& server) override
    {
        // No job falls due while the tests look.
        server.setClock(QDateTime(QDate(2026, 2, 3), QTime(10, 0), QTimeZone::utc()));
    }

    void SetUp() override
    {
        EditorSaveFixture::SetUp();
        FrmExecWizard = new TFrmExecWizard();
    }
    void TearDown() override
    {
        delete FrmExecWizard;
        FrmExecWizard = nullptr;
        EditorSaveFixture::TearDown();
    }

    TQvxProgramForm* form() const { return QvxProgramForm; }
    TFrameprogram* frame() const { return QvxProgramForm->Frameprogram1; }

    // The rows snapshot() gives for the program as the model says, its program row taken from before
    // (the columns no edit touches).
    QMap<QString, QString> expectedRows(const Program& p, const QMap<QString, QString>& before)
    {
        QMap<QString, QString> r;
        const QString programKey = QStringLiteral("ALL_SCHEDULER_PROGRAMS SCOTT.") + p.name;
        QStringList columns = before.value(programKey).split(kColumnSeparator);
        const QMap<QString, QString> set = {
            {QStringLiteral("PROGRAM_ACTION"), p.action},
            {QStringLiteral("NUMBER_OF_ARGUMENTS"), QString::number(p.declared)},
            {QStringLiteral("ENABLED"), p.enabled ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
            {QStringLiteral("COMMENTS"), p.comments.value_or(QStringLiteral("<null>"))}};
        for (QString& c : columns) {
            const QString column = c.section(QLatin1Char('='), 0, 0);
            if (set.contains(column))
                c = column + QLatin1Char('=') + set.value(column);
        }
        r[programKey] = columns.join(kColumnSeparator);
        for (auto it = p.arguments.cbegin(); it != p.arguments.cend(); ++it) {
            const QMap<QString, QString> values = {
                {QStringLiteral("OWNER"), QStringLiteral("SCOTT")},
                {QStringLiteral("PROGRAM_NAME"), p.name},
                {QStringLiteral("ARGUMENT_NAME"), it->name.value_or(QStringLiteral("<null>"))},
                {QStringLiteral("ARGUMENT_POSITION"), QString::number(it.key())},
                {QStringLiteral("ARGUMENT_TYPE"), it->type},
                {QStringLiteral("METADATA_ATTRIBUTE"), QStringLiteral("<null>")},
                {QStringLiteral("DEFAULT_VALUE"), it->defaultValue.value_or(QStringLiteral("<null>"))},
                {QStringLiteral("OUT_ARGUMENT"), QStringLiteral("FALSE")}};
            QStringList row;
            for (const QString& c : argumentColumns())
                row << c + QLatin1Char('=') + values.value(c, QStringLiteral("?"));
            r[QStringLiteral("ALL_SCHEDULER_PROGRAM_ARGS SCOTT.%1#%2").arg(p.name).arg(it.key())] =
                row.join(kColumnSeparator);
        }
        return r;
    }
    const QStringList& argumentColumns()
    {
        if (m_argumentColumns.isEmpty()) {
            TSQLQuery q;
            q.SetSQLConnection(conn->DBEXPConnection());
            q.SQL = QStringList{QStringLiteral("select * from ALL_SCHEDULER_PROGRAM_ARGS where 1 = 0")};
            q.Open();
            for (int c = 0; c < q.FieldCount(); ++c)
                m_argumentColumns << q.Fields(c).FieldName();
        }
        return m_argumentColumns;
    }

    // Programs from the generator, each made by a block as a user runs it; jobs on some (disabled ones, and
    // enabled ones where every argument has a value) and, on a few, another owner's enabled job.
    void makePrograms(Generator& g, int count, QVector<Program>& programs)
    {
        int job = 0;
        for (int i = 0; i < count; ++i) {
            Program p = makeProgram(g, i);
            // A twin whose name differs only in letter case.
            if (i % 10 == 1 && programs.last().name.startsWith(QLatin1String("PG_")))
                p.name = programs.last().name.toLower();
            const QString error = exec(createBlock(p));
            ASSERT_TRUE(error.isEmpty()) << p.describe() << "\n" << error.toStdString();
            // Jobs on some: disabled ones, and enabled ones where every argument has a value.
            if (g.chance(30)) {
                bool runnable = p.enabled;
                for (int pos = 1; pos <= p.declared; ++pos)
                    runnable = runnable && p.arguments.value(pos).defaultValue.has_value();
                const bool on = runnable && g.chance(60);
                const QString name = QStringLiteral("JG_%1").arg(++job);
                ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => '%1', program_name => "
                                              "%2, schedule_name => 'S_NIGHTLY', enabled => %3); end;")
                                   .arg(name, literal(quotedName(p.name)), on ? "TRUE" : "FALSE")),
                          QString())
                    << p.describe();
                p.jobs << name;
                p.enabledJob = on;
                // A value of the job's own: it stays whatever becomes of the program's arguments.
                if (!on && p.declared > 0)
                    ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.set_job_argument_value('%1', 1, %2); end;")
                                       .arg(name, literal(g.pick(oddTexts())))),
                              QString());
            }
            // Another owner's enabled job on it, which the user cannot see.
            if (p.enabled && !p.enabledJob && g.chance(8)) {
                demo->addJob(QStringLiteral("HR"), QStringLiteral("JH_%1").arg(i),
                             {{"PROGRAM_OWNER", QStringLiteral("SCOTT")},
                              {"PROGRAM_NAME", p.name},
                              {"JOB_TYPE", QVariant()},
                              {"JOB_ACTION", QVariant()},
                              {"NUMBER_OF_ARGUMENTS", p.declared},
                              {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                              {"START_DATE", QStringLiteral("2099-01-01 00:00:00.000000 +00:00")},
                              {"REPEAT_INTERVAL", QStringLiteral("FREQ=YEARLY")},
                              {"ENABLED", QStringLiteral("TRUE")},
                              {"STATE", QStringLiteral("SCHEDULED")}});
                p.hiddenJob = true;
            }
            programs << p;
        }
    }

    // The edits this program's dialog offers, one of which is chosen.
    QVector<Edit> editsFor(const Program& p, Generator& g);

    QStringList m_argumentColumns;
};

// A value typed into a grid cell: blanks around it do not count, and neither empty nor "null" is a value.
inline std::optional<QString> typed(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return t;
}

inline void setCell(TClientDataSet* list, const char* positionField, int position, const char* field,
                    const QString& value)
{
    ASSERT_TRUE(list->Locate(QString::fromLatin1(positionField), QString::number(position)));
    list->Edit();
    list->FieldByName(QString::fromLatin1(field)).SetAsString(value);
    list->Post();
}

inline void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchFixedString);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

inline QVector<Edit> GeneratedProgramsEdit::editsFor(const Program& p, Generator& g)
{
    QVector<Edit> edits;
    // The description.
    {
        QString text = g.pick(oddTexts());
        if (g.chance(15))
            text.clear();
        Edit e{QStringLiteral("comments := [%1]").arg(text.left(40)),
               [this, text] { form()->EDProgramDesc->setText(text); }, p};
        // As in the other dialogs, a description typed as the word NULL clears it.
        const bool none = text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
        // Typed as it stands, it is no change.
        if (text != p.comments.value_or(QString()))
            e.expected.comments = none ? std::nullopt : std::optional<QString>(text);
        e.calls = text != p.comments.value_or(QString()) ? 1 : 0;
        edits << e;
    }
    // The enabled box.
    {
        Edit e{p.enabled ? QStringLiteral("disable") : QStringLiteral("enable"),
               [this, on = !p.enabled] { form()->CHBEnabled->setChecked(on); }, p};
        e.expected.enabled = !p.enabled;
        // An enabled job keeps its program from being disabled; an incomplete program cannot be enabled.
        if (p.enabled && p.hiddenJob)
            e.outcome = Edit::RefusedByServer;
        if (p.enabled && p.enabledJob)
            e.outcome = Edit::RefusedBeforeSending;
        if (!p.enabled && !p.complete())
            e.outcome = Edit::RefusedBeforeSending;
        if (e.outcome != Edit::Saved)
            e.expected = p;
        edits << e;
    }
    if (p.type == QLatin1String("PLSQL_BLOCK")) {
        QString text = g.pick(oddTexts());
        if (text.trimmed().isEmpty())
            text = QStringLiteral("begin\n  null;\nend;");
        Edit e{QStringLiteral("block := [%1]").arg(text.left(40)),
               [this, text] { frame()->EDSQLBlock->setPlainText(text); }, p};
        // A memo's lines end in LF; typed as it shows, the block stays as stored.
        auto memo = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
        if (memo(text) != memo(p.action))
            e.expected.action = memo(text);
        e.calls = e.expected.action != p.action ? 1 : 0;
        edits << e;
    }
    if (p.type == QLatin1String("EXECUTABLE")) {
        const QString file = g.pick(QStringList{
            QStringLiteral("/usr/local/bin/new run.sh"), QStringLiteral("run"), QStringLiteral("D:\\Tools\\Žluť.exe  "),
            QStringLiteral("/opt/it's/here"), QStringLiteral("/opt/") + QString(3995, QLatin1Char('p'))});
        Edit e{QStringLiteral("file := [%1]").arg(file), [this, file] { frame()->EDExecuteFile->setText(file); }, p};
        e.expected.action = file;
        e.calls = e.expected.action != p.action ? 1 : 0;
        edits << e;
        if (!p.arguments.isEmpty()) {
            const QList<int> positions = p.arguments.keys();
            const int at = positions.at(g.below(positions.size()));
            TClientDataSet* list = frame()->SDExecArgList();
            // A definition above the declared count is refused: a damaged store's are only deleted.
            if (!p.seededBelow) {
                // The default value.
                {
                    const QString value = g.pick(oddTexts());
                    Edit d{QStringLiteral("default #%1 := [%2]").arg(at).arg(value.left(40)),
                           [list, at, value] { setCell(list, "ARGUMENT_POSITION", at, "DEFAULT_VALUE", value); }, p};
                    // A line end inside a value stays; only blanks around it go.
                    if (value != p.arguments.value(at).defaultValue.value_or(QString()))
                        d.expected.arguments[at].defaultValue = typed(value);
                    edits << d;
                }
                // The name.
                {
                    const QString name = g.pick(QStringList{QStringLiteral("NEW_NAME"), QStringLiteral("Renamed Arg"),
                                                            QStringLiteral("lower_one"), QString()});
                    bool taken = false;
                    for (auto it = p.arguments.cbegin(); it != p.arguments.cend(); ++it)
                        taken |= it.key() != at && it->name == name;
                    Edit n{QStringLiteral("name #%1 := [%2]").arg(at).arg(name),
                           [list, at, name] { setCell(list, "ARGUMENT_POSITION", at, "ARGUMENT_NAME", name); }, p};
                    n.expected.arguments[at].name = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
                    if (!taken)
                        edits << n;
                }
                // The type.
                {
                    const QString type = g.pick(QStringList{QStringLiteral("CHAR"), QStringLiteral("VARCHAR2"),
                                                            QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR2")});
                    Edit t{QStringLiteral("type #%1 := %2").arg(at).arg(type),
                           [list, at, type] { setCell(list, "ARGUMENT_POSITION", at, "DATA_TYPE", type); }, p};
                    t.expected.arguments[at].type = type;
                    edits << t;
                }
                // Moving an argument up or down: it trades places with the one there, names and all.
                for (const int step : {-1, +1}) {
                    if (!p.arguments.contains(at + step))
                        continue;
                    Edit m{QStringLiteral("move #%1 %2").arg(at).arg(step < 0 ? "up" : "down"),
                           [this, list, at, step] {
                               ASSERT_TRUE(list->Locate(QStringLiteral("ARGUMENT_POSITION"), QString::number(at)));
                               (step < 0 ? frame()->SBUp : frame()->SBDown)->click();
                           },
                           p};
                    std::swap(m.expected.arguments[at], m.expected.arguments[at + step]);
                    edits << m;
                }
            }
            // Removing an argument: those after it move up one place, gaps and all, and one fewer is declared.
            {
                Edit r{QStringLiteral("delete #%1").arg(at),
                       [this, list, at] {
                           ASSERT_TRUE(list->Locate(QStringLiteral("ARGUMENT_POSITION"), QString::number(at)));
                           frame()->SBDeleteExecArgument->click();
                       },
                       p};
                r.expected.arguments.clear();
                for (auto it = p.arguments.cbegin(); it != p.arguments.cend(); ++it)
                    if (it.key() != at)
                        r.expected.arguments.insert(it.key() > at ? it.key() - 1 : it.key(), *it);
                r.expected.declared =
                    std::max(p.declared - 1, r.expected.arguments.isEmpty() ? 0 : r.expected.arguments.lastKey());
                edits << r;
            }
        }
        {
            // Adding an argument: behind every position the list holds, within the declared count if it is free.
            int next = p.arguments.size();
            if (!p.arguments.isEmpty())
                next = std::max(next, p.arguments.lastKey());
            ++next;
            Edit a{QStringLiteral("add #%1").arg(next), [this] { frame()->SBAddExecArgument->click(); }, p};
            // Named ARG and its position, or the next such name no other argument holds.
            QString name;
            for (int n = next; name.isEmpty(); ++n) {
                name = QStringLiteral("ARG%1").arg(n);
                for (const Arg& other : p.arguments)
                    if (other.name == name)
                        name.clear();
            }
            a.expected.arguments.insert(next, {name, QStringLiteral("VARCHAR2"), {}});
            a.expected.declared = std::max(p.declared, next);
            // An enabled program stays enabled only when it is complete.
            if (p.enabled && !a.expected.complete()) {
                a.outcome = Edit::RefusedBeforeSending;
                a.expected = p;
            }
            edits << a;
            // The wizard: the file and up to five arguments replace the program's own.
            const int count = g.below(4);
            QStringList values;
            for (int k = 0; k < count; ++k)
                values << g.pick(QStringList{QStringLiteral("-v"), QStringLiteral("two words"), QStringLiteral("it's"),
                                             QStringLiteral("Ω")});
            Edit w{QStringLiteral("wizard /opt/wizard/run %1").arg(values.join(QLatin1Char(' '))),
                   [values] {
                       ModalAnswer answer;
                       answer.useDialogResult = true;
                       answer.action = [values](QDialog* d) {
                           auto* wizard = qobject_cast<TFrmExecWizard*>(d);
                           ASSERT_NE(wizard, nullptr);
                           auto edit = [wizard](const char* name) {
                               return wizard->findChild<QLineEdit*>(QLatin1String(name));
                           };
                           wizard->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
                           edit("EDExecPath")->setText(QStringLiteral("/opt/wizard/run"));
                           for (int k = 0; k < values.size(); ++k)
                               edit(QStringLiteral("EDPar%1").arg(k + 1).toLatin1().constData())->setText(values.at(k));
                           wizard->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
                       };
                       ModalService::pushAnswer(answer);
                       QvxProgramForm->Frameprogram1->SBBrowse->click();
                   },
                   p};
            w.expected.action = QStringLiteral("/opt/wizard/run");
            w.expected.arguments.clear();
            for (int k = 0; k < values.size(); ++k)
                w.expected.arguments.insert(
                    k + 1, {QStringLiteral("ARG%1").arg(k + 1), QStringLiteral("VARCHAR2"), values.at(k)});
            // Each argument the wizard replaced took its position with it; the count grows only where
            // the wizard's arguments reach beyond what is left.
            w.expected.declared = std::max(p.declared - int(p.arguments.size()), int(values.size()));
            edits << w;
        }
    }
    if (p.type == QLatin1String("STORED_PROCEDURE")) {
        // An unlisted procedure shows no argument grid.
        const Procedure& proc = procedures().at(std::max(p.procedure, 0));
        // A value in the procedure's argument grid.
        if (p.procedure >= 0 && !proc.arguments.isEmpty() && !p.seededBelow) {
            const int at = 1 + g.below(proc.arguments.size());
            const QString value = g.pick(oddTexts());
            Edit d{QStringLiteral("value #%1 := [%2]").arg(at).arg(value.left(40)),
                   [this, at, value] { setCell(frame()->SDSPArgList(), "POSITION", at, "DEFAULT_VALUE", value); }, p};
            const std::optional<QString> stored =
                p.arguments.contains(at) ? p.arguments.value(at).defaultValue : std::nullopt;
            if (value != stored.value_or(QString())) {
                if (p.arguments.contains(at))
                    d.expected.arguments[at].defaultValue = typed(value);
                else
                    d.expected.arguments.insert(at,
                                                {QString::fromLatin1(proc.arguments.at(at - 1).first),
                                                 QString::fromLatin1(proc.arguments.at(at - 1).second), typed(value)});
            }
            if (!(p.enabled && !d.expected.complete()))
                edits << d;
        }
        // Another schema alone: its procedures are listed, none chosen, so OK stays off.
        {
            const QString schema = g.chance(50) ? QStringLiteral("HR") : QStringLiteral("SCOTT");
            Edit o{QStringLiteral("schema := %1").arg(schema), [this, schema] { choose(frame()->CBSchema, schema); },
                   p};
            // The schema an unlisted procedure's action names, chosen again, changes nothing: it is still kept.
            const bool same = p.procedure < 0 && p.action.startsWith(schema + QLatin1Char('.'));
            o.outcome = same ? Edit::Saved : Edit::OkOff;
            if (same)
                o.calls = 0;
            edits << o;
        }
        // Another procedure: its own arguments are defined, the stored defaults at their positions kept.
        if (!p.seededBelow) {
            const int other = g.below(procedures().size());
            const Procedure& to = procedures().at(other);
            const QString schema = QString::fromLatin1(to.schema);
            const QString entry = QString::fromLatin1(to.entry);
            Edit c{QStringLiteral("procedure := %1.%2").arg(schema, entry),
                   [this, schema, entry] {
                       choose(frame()->CBSchema, schema);
                       choose(frame()->CBProcedure, entry);
                   },
                   p};
            c.expected.procedure = other;
            if (other != p.procedure) {
                c.expected.action = quotedName(schema) + QLatin1Char('.') + entry;
                c.expected.arguments.clear();
                for (int k = 0; k < to.arguments.size(); ++k) {
                    const std::optional<QString> kept =
                        p.arguments.contains(k + 1) ? p.arguments.value(k + 1).defaultValue : std::nullopt;
                    c.expected.arguments.insert(k + 1, {QString::fromLatin1(to.arguments.at(k).first),
                                                        QString::fromLatin1(to.arguments.at(k).second), kept});
                }
                c.expected.declared = to.arguments.size();
            }
            edits << c;
        }
    }
    return edits;
}

} // namespace
