// Programs made at random (a fixed seed, so a failure comes back), each saved untouched and then edited
// one field at a time through the program dialog's own controls: every column of every view must come
// back with exactly that change.

#include "GeneratedPrograms.h"

TEST_F(GeneratedProgramsEdit, EachProgramSavedUntouchedOrWithOneFieldChangedComesBackWithExactlyThat)
{
    Generator g(20261216u);
    QVector<Program> programs;
    makePrograms(g, 400, programs);
    ASSERT_FALSE(HasFatalFailure());
    // Another owner's programs of the same names: they must not move.
    for (int i = 0; i < 6; ++i)
        demo->addProgram(QStringLiteral("HR"), programs.at(i).name,
                         {{"PROGRAM_TYPE", QStringLiteral("PLSQL_BLOCK")},
                          {"PROGRAM_ACTION", QStringLiteral("begin null; end;")},
                          {"COMMENTS", QStringLiteral("HR's twin")}});
    // Definitions above the declared count, as only a damaged store holds them.
    for (int i = 0; i < 10; ++i) {
        Program p;
        p.name = QStringLiteral("PG_BELOW_%1").arg(i);
        p.type = QStringLiteral("EXECUTABLE");
        p.action = QStringLiteral("/bin/below");
        p.declared = i % 2;
        p.seededBelow = true;
        p.comments = QStringLiteral("below");
        demo->addProgram(QStringLiteral("SCOTT"), p.name,
                         {{"PROGRAM_TYPE", p.type},
                          {"PROGRAM_ACTION", p.action},
                          {"NUMBER_OF_ARGUMENTS", p.declared},
                          {"ENABLED", QStringLiteral("FALSE")},
                          {"COMMENTS", *p.comments}});
        for (int pos = 1; pos <= 2 + i % 2; ++pos) {
            p.arguments.insert(pos, {QStringLiteral("B%1").arg(pos), QStringLiteral("VARCHAR2"), QStringLiteral("b")});
            demo->addProgramArgument(QStringLiteral("SCOTT"), p.name, pos,
                                     {{"ARGUMENT_NAME", QStringLiteral("B%1").arg(pos)},
                                      {"ARGUMENT_TYPE", QStringLiteral("VARCHAR2")},
                                      {"DEFAULT_VALUE", QStringLiteral("b")}});
        }
        programs << p;
    }
    const QMap<QString, QString> everything = snapshot();
    std::map<std::string, int> edited;
    for (Program& p : programs) {
        SCOPED_TRACE(p.name.toStdString());
        QMap<QString, QString> before = snapshot(p.name, EditedKind::Program);
        // The model says what the dictionary holds.
        ASSERT_EQ(described(differences(expectedRows(p, before), before)), QString());
        // Untouched.
        QString blocked = saveThroughTheLauncher(EditedKind::Program, p.name);
        EXPECT_EQ(blocked, QString());
        // Nothing is sent: also an enabled program is not enabled again.
        EXPECT_EQ(sent, QStringList());
        EXPECT_EQ(recorded, QStringList());
        EXPECT_EQ(described(differences(before, snapshot(p.name, EditedKind::Program))), QString())
            << sent.join(QLatin1Char('\n')).toStdString();
        // Three edits, one after the other.
        for (int k = 0; k < 3; ++k) {
            QVector<Edit> edits = editsFor(p, g);
            const Edit e = edits.at(g.below(edits.size()));
            SCOPED_TRACE(e.what.toStdString() + " on\n" + p.describe());
            ++edited[e.what.section(QLatin1Char(' '), 0, 0).toStdString()];
            const char* const outcomes[] = {"saved", "refused before sending", "refused by the server", "OK off"};
            ++edited[outcomes[e.outcome]];
            before = snapshot(p.name, EditedKind::Program);
            ModalService::clearAsked();
            std::function<void()> change = e.change;
            // One box for OK; a refusal made before sending is said by "SQL.." too, in the place of the script.
            const int boxes = e.outcome == Edit::RefusedBeforeSending || e.outcome == Edit::RefusedByServer ? 1 : 0;
            if (boxes)
                change = [&e, boxes] {
                    e.change();
                    // The refusal is said in a box; the answers are alike, so their order does not matter.
                    for (int b = 0; b < boxes; ++b) {
                        ModalAnswer shown;
                        shown.result = mrOk;
                        ModalService::pushAnswer(shown);
                    }
                };
            blocked = saveThroughTheLauncher(EditedKind::Program, p.name, change);
            const QMap<QString, QString> after = snapshot(p.name, EditedKind::Program);
            if (e.outcome != Edit::Saved) {
                EXPECT_EQ(described(differences(before, after)), QString());
                EXPECT_EQ(ModalService::pendingAnswers(), 0);
                if (e.outcome == Edit::OkOff) {
                    EXPECT_EQ(blocked, QStringLiteral("OK or \"SQL..\" disabled"));
                    EXPECT_EQ(sent, QStringList());
                } else {
                    EXPECT_TRUE(blocked.contains(QLatin1String("stayed open"))) << blocked.toStdString();
                }
                if (e.outcome == Edit::RefusedBeforeSending) {
                    EXPECT_EQ(sent, QStringList());
                    EXPECT_EQ(recorded, QStringList());
                }
                if (e.outcome == Edit::RefusedByServer) {
                    EXPECT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
                    EXPECT_TRUE(sent.value(0).startsWith(QLatin1String("failed: ")));
                }
                continue;
            }
            EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
            // A damaged store's definitions above the count go when the count is set; a drop of one of them
            // that follows finds none, an error the save ignores.
            QStringList calls = sent;
            if (p.seededBelow)
                for (QString& c : calls)
                    if (c.startsWith(QLatin1String("failed: ")) && c.contains(QLatin1String("drop_program_argument")))
                        c = c.mid(8);
            EXPECT_EQ(calls, recorded);
            if (e.calls)
                EXPECT_EQ(sent.size(), *e.calls) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(described(differences(expectedRows(e.expected, before), after)), QString())
                << "sent:\n"
                << sent.join(QLatin1Char('\n')).toStdString();
            // Go on from what the server holds.
            if (differences(expectedRows(e.expected, before), after).isEmpty())
                p = e.expected;
            else
                break;
        }
    }
    // Nothing else moved: the other owners' twins, the jobs (but for the count their programs declare).
    QMap<QString, QString> now = snapshot();
    QMap<QString, QString> was = everything;
    for (const Program& p : programs) {
        for (auto* m : {&now, &was})
            m->removeIf([&p](QMap<QString, QString>::iterator it) {
                return it.key() == QStringLiteral("ALL_SCHEDULER_PROGRAMS SCOTT.") + p.name ||
                       it.key().startsWith(QStringLiteral("ALL_SCHEDULER_PROGRAM_ARGS SCOTT.%1#").arg(p.name));
            });
        for (const QString& j : p.jobs) {
            const QString key = QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.") + j;
            QStringList columns = was.value(key).split(kColumnSeparator);
            for (QString& c : columns)
                if (c.startsWith(QLatin1String("NUMBER_OF_ARGUMENTS=")))
                    c = QStringLiteral("NUMBER_OF_ARGUMENTS=%1").arg(p.declared);
            was[key] = columns.join(kColumnSeparator);
        }
    }
    EXPECT_EQ(described(differences(was, now)), QString());
    // Every control was edited, many times.
    for (const char* control :
         {"comments", "enable", "disable", "block", "file", "default", "name", "type", "move", "delete", "add",
          "wizard", "value", "schema", "procedure", "refused before sending", "refused by the server", "OK off"})
        EXPECT_GE(edited[control], 5) << control;
}
