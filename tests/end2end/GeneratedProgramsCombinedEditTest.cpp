// The generated programs edited as a user goes on: several fields changed before one OK, the dialog
// opened again on what was saved and changed again, and new programs of every type made in the dialog.
// Each save must leave exactly what the user set in every column and argument row; a refused one nothing.

#include "GeneratedPrograms.h"

#include <QScopeGuard>

namespace {

const unsigned kCombinedSeed = 20261217u;

// The edits of one OK, each chosen among those the program offers as the ones before it left it.
struct Combined
{
    QStringList what;
    QVector<std::function<void()>> changes;
    Program expected;
    Edit::Outcome outcome = Edit::Saved;
    QString described() const { return what.join(QStringLiteral("; ")); }
};

} // namespace

class GeneratedProgramsCombinedEdit : public GeneratedProgramsEdit
{};

TEST_F(GeneratedProgramsCombinedEdit, SeveralFieldsInOneOkAndEditAfterEditComeBackWithExactlyThose)
{
    SCOPED_TRACE(QStringLiteral("seed %1").arg(kCombinedSeed).toStdString());
    Generator g(kCombinedSeed);
    QVector<Program> programs;
    makePrograms(g, 150, programs);
    ASSERT_FALSE(HasFatalFailure());
    std::map<std::string, int> seen;
    for (Program& p : programs) {
        // Edit after edit: the dialog opens on what the last OK saved.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(QStringLiteral("round %1 on\n").arg(round).toStdString() + p.describe());
            Combined c;
            c.expected = p;
            const int count = 2 + g.below(3);
            for (int k = 0; k < count && c.outcome == Edit::Saved; ++k) {
                QVector<Edit> edits = editsFor(c.expected, g);
                // OK stays off until the user completes it; the combination goes on from a dialog OK takes.
                edits.removeIf([](const Edit& e) { return e.outcome == Edit::OkOff; });
                Edit e = edits.at(g.below(edits.size()));
                // Another procedure's list is read afresh: what was typed in the one before goes with it,
                // the stored defaults show at their positions, and the procedure as loaded comes back as stored.
                if (e.outcome == Edit::Saved && e.what.startsWith(QLatin1String("procedure :="))) {
                    if (p.procedure >= 0 && e.expected.procedure == p.procedure) {
                        e.expected.action = p.action;
                        e.expected.arguments = p.arguments;
                        e.expected.declared = p.declared;
                    } else {
                        for (auto it = e.expected.arguments.begin(); it != e.expected.arguments.end(); ++it)
                            it->defaultValue = p.arguments.contains(it.key()) ? p.arguments.value(it.key()).defaultValue
                                                                              : std::nullopt;
                    }
                }
                c.what << e.what;
                c.changes << e.change;
                c.outcome = e.outcome;
                if (e.outcome == Edit::Saved)
                    c.expected = e.expected;
                ++seen[e.what.section(QLatin1Char(' '), 0, 0).toStdString()];
            }
            SCOPED_TRACE("changes: " + c.described().toStdString());
            ++seen[c.outcome == Edit::Saved ? "saved" : "refused"];
            const QMap<QString, QString> before = snapshot(p.name, EditedKind::Program);
            // One box for OK; a refusal made before sending is said by "SQL.." too, in the place of the script.
            const int boxes = c.outcome == Edit::RefusedBeforeSending || c.outcome == Edit::RefusedByServer ? 1 : 0;
            const QString blocked = saveThroughTheLauncher(EditedKind::Program, p.name, [&, boxes] {
                // A text typed back to what the dialog showed when it opened is no change.
                const QString shownComments = form()->EDProgramDesc->text();
                const QString shownBlock = frame()->EDSQLBlock->toPlainText();
                for (const auto& change : c.changes)
                    change();
                if (form()->EDProgramDesc->text() == shownComments)
                    c.expected.comments = p.comments;
                if (p.type == QLatin1String("PLSQL_BLOCK") && frame()->EDSQLBlock->toPlainText() == shownBlock)
                    c.expected.action = p.action;
                // So is a default typed back to the text read at its position: it goes back as read.
                const bool procedure = p.type == QLatin1String("STORED_PROCEDURE");
                TClientDataSet* list = procedure ? frame()->SDSPArgList() : frame()->SDExecArgList();
                if (list->Active() && p.type != QLatin1String("PLSQL_BLOCK"))
                    for (list->First(); !list->Eof(); list->Next()) {
                        const int at = list->FieldByName(procedure ? QStringLiteral("POSITION")
                                                                   : QStringLiteral("ARGUMENT_POSITION"))
                                           .AsInteger();
                        const QString value = list->FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString();
                        if (value == list->FieldByName(QStringLiteral("DEFAULT_VALUE_BCK")).AsString() &&
                            p.arguments.contains(at) && c.expected.arguments.contains(at) &&
                            value == p.arguments.value(at).defaultValue.value_or(QString()))
                            c.expected.arguments[at].defaultValue = p.arguments.value(at).defaultValue;
                    }
                for (int b = 0; b < boxes; ++b) {
                    ModalAnswer shown;
                    shown.result = mrOk;
                    ModalService::pushAnswer(shown);
                }
            });
            // Every box was answered, every answer taken.
            EXPECT_EQ(drainAnswers(), 0);
            const QMap<QString, QString> after = snapshot(p.name, EditedKind::Program);
            if (c.outcome != Edit::Saved) {
                // Refused: the program exactly as before, the dialog open, one box for each click.
                EXPECT_EQ(described(differences(before, after)), QString())
                    << sent.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(blocked.contains(QLatin1String("stayed open"))) << blocked.toStdString();
                if (c.outcome == Edit::RefusedBeforeSending) {
                    EXPECT_EQ(sent, QStringList());
                    EXPECT_EQ(recorded, QStringList());
                } else {
                    // Only the server knows: the call it refuses is the first sent.
                    EXPECT_TRUE(!sent.isEmpty() && sent.first().startsWith(QLatin1String("failed: ")))
                        << sent.join(QLatin1Char('\n')).toStdString();
                }
                continue;
            }
            EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
            QStringList calls = sent;
            if (p.seededBelow)
                for (QString& call : calls)
                    if (call.startsWith(QLatin1String("failed: ")) &&
                        call.contains(QLatin1String("drop_program_argument")))
                        call = call.mid(8);
            EXPECT_EQ(calls, recorded);
            const QMap<QString, QString> wrong = differences(expectedRows(c.expected, before), after);
            EXPECT_EQ(described(wrong), QString()) << "sent:\n" << sent.join(QLatin1Char('\n')).toStdString();
            if (!wrong.isEmpty())
                break;
            p = c.expected;
        }
    }
    for (const char* edit : {"comments", "enable", "disable", "block", "file", "default", "name", "type", "move",
                             "delete", "add", "wizard", "value", "procedure", "saved", "refused"})
        EXPECT_GE(seen[edit], 5) << edit;
}

// New programs of the generator's kinds, made in the dialog under a desktop zone other than the session's:
// what was typed is stored, the arguments as the rows were entered.
TEST_F(GeneratedProgramsCombinedEdit, NewProgramsOfEveryTypeStoreWhatWasEntered)
{
    SCOPED_TRACE(QStringLiteral("seed %1").arg(kCombinedSeed + 1).toStdString());
    const QByteArray desktopZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kathmandu");
    const auto restoreZone = qScopeGuard([&] {
        if (desktopZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", desktopZone);
    });
    Generator g(kCombinedSeed + 1);
    for (int i = 0; i < 60; ++i) {
        Program model = makeProgram(g, i);
        model.name = QStringLiteral("PN_%1").arg(i);
        // Rows are entered one after the other: no gaps, and a program of an unlisted procedure is
        // made of a listed one.
        Program want = model;
        want.arguments.clear();
        std::function<void()> page;
        TFrameprogram* f = frame();
        if (model.type == QLatin1String("STORED_PROCEDURE")) {
            const int which = model.procedure >= 0 ? model.procedure : g.below(procedures().size());
            const Procedure& proc = procedures().at(which);
            want.procedure = which;
            want.action =
                QLatin1Char('"') + QLatin1String(proc.schema) + QStringLiteral("\".") + QLatin1String(proc.entry);
            QMap<int, QString> values;
            for (int k = 0; k < proc.arguments.size(); ++k) {
                const std::optional<QString> v = model.arguments.value(k + 1).defaultValue;
                if (v)
                    values.insert(k + 1, *v);
                want.arguments.insert(k + 1,
                                      {QString::fromLatin1(proc.arguments.at(k).first),
                                       QString::fromLatin1(proc.arguments.at(k).second), v ? typed(*v) : std::nullopt});
            }
            want.declared = proc.arguments.size();
            page = [this, f, proc, values] {
                f->PGProgram->setCurrentWidget(f->TBStoredProc);
                choose(f->CBSchema, QString::fromLatin1(proc.schema));
                choose(f->CBProcedure, QString::fromLatin1(proc.entry));
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    setCell(f->SDSPArgList(), "POSITION", it.key(), "DEFAULT_VALUE", it.value());
            };
        } else if (model.type == QLatin1String("EXECUTABLE")) {
            QVector<Arg> rows;
            for (const Arg& a : model.arguments)
                rows << a;
            for (int k = 0; k < rows.size(); ++k) {
                Arg a = rows.at(k);
                // A row added without a name is named by its position.
                if (!a.name)
                    a.name = QStringLiteral("ARG%1").arg(k + 1);
                a.defaultValue = a.defaultValue ? typed(*a.defaultValue) : std::nullopt;
                rows[k] = a;
                want.arguments.insert(k + 1, a);
            }
            want.declared = rows.size();
            page = [f, model, rows] {
                f->PGProgram->setCurrentWidget(f->TBExcutable);
                f->EDExecuteFile->setText(model.action);
                for (int k = 0; k < rows.size(); ++k) {
                    f->SBAddExecArgument->click();
                    setCell(f->SDExecArgList(), "ARGUMENT_POSITION", k + 1, "ARGUMENT_NAME", *rows.at(k).name);
                    setCell(f->SDExecArgList(), "ARGUMENT_POSITION", k + 1, "DATA_TYPE", rows.at(k).type);
                    if (rows.at(k).defaultValue)
                        setCell(f->SDExecArgList(), "ARGUMENT_POSITION", k + 1, "DEFAULT_VALUE",
                                *rows.at(k).defaultValue);
                }
            };
        } else {
            // A block is typed in the memo, whose lines end in LF.
            want.action = QString(model.action).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (want.action.trimmed().isEmpty())
                want.action = QStringLiteral("begin null; end;");
            page = [f, want] {
                f->PGProgram->setCurrentWidget(f->TBPLSQLBlock);
                f->EDSQLBlock->setPlainText(want.action);
            };
        }
        // A new program's description goes as typed, the word NULL too; an empty one is none.
        if (want.comments && want.comments->isEmpty())
            want.comments.reset();
        SCOPED_TRACE(want.describe());
        const QString blocked = saveNewThroughTheLauncher(EditedKind::Program, [&] {
            form()->EDProgramName->setText(model.name);
            form()->EDProgramDesc->setText(model.comments.value_or(QString()));
            page();
            form()->CHBEnabled->setChecked(want.enabled);
        });
        EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(sent, recorded);
        const QMap<QString, QString> after = snapshot(want.name, EditedKind::Program);
        ASSERT_TRUE(after.contains(QStringLiteral("ALL_SCHEDULER_PROGRAMS SCOTT.") + want.name))
            << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(described(differences(expectedRows(want, after), after)), QString())
            << "sent:\n"
            << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(after.value(QStringLiteral("ALL_SCHEDULER_PROGRAMS SCOTT.") + want.name)
                      .section(kColumnSeparator + QStringLiteral("PROGRAM_TYPE="), 1)
                      .section(kColumnSeparator, 0, 0),
                  want.type);
    }
}
