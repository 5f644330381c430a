/*
 * Drives the job dialog and the job wizard through generated edits and new jobs, then compares
 * what the server stored with what each edit should have left. The fixture's plan method reads a
 * job's stored columns and argument rows and draws two to four compatible changes. Each change
 * comes as a closure run inside the open dialog, together with the columns that must, may or must
 * not change. The first test applies these plans for up to three rounds per job, each round
 * starting from what the previous OK saved. The other two tests create jobs in a shifted desktop
 * zone, and enabled jobs whose named program cannot run.
 */
#include "GeneratedJobs.h"

#include "editors/QVXJobWizard.h"

#include <QScopeGuard>

// The generated jobs edited as a user goes on: two to four changes in one OK, among them a change of what
// the job runs (PL/SQL block, stored procedure, named program, executable) or of when it runs (immediately,
// once, a calendar or PL/SQL expression of its own, a named schedule); then the dialog opened again on what
// was saved and changed again; and new jobs made in the dialog and the wizard under a desktop zone other
// than the session's. Every column and every argument row must come back with exactly what the user set;
// a refused save must leave the job exactly as it was.

namespace {

// Base seed. The first test adds the session-zone parameter, and the new-jobs test adds 11 more,
// so each test and each zone replays its own fixed sequence.
const unsigned kCombinedSeed = 20261217u;

// The order matters: isWhat and isWhen compare by position, changeName indexes its table by value,
// and kCount bounds the random draw in plan.
enum class Change
{
    // What the job runs: one of these in an OK.
    ToBlock,
    ToProcedure,
    ToProgram,
    ToExecutable,
    Action,
    Argument,
    // When it runs: one of these in an OK.
    ToImmediate,
    ToOnce,
    ToCalendar,
    ToPlsqlExpression,
    ToNamed,
    // Beside them.
    StartDay,
    EndSet,
    EndCleared,
    Comment,
    LogLevel,
    Priority,
    Restartable,
    MaxRuns,
    Enabled,
    // Known to stop part-way today: run only by the disabled test below.
    OnceAfterStoredEnd,
    kCount
};

// The table must follow the enum entry for entry. Its text is also the key under which the first
// test counts how often each change was planned, so two changes must never share a name.
const char* changeName(Change c)
{
    static const char* const names[] = {"to PL/SQL block",
                                        "to stored procedure",
                                        "to named program",
                                        "to executable",
                                        "action",
                                        "argument value",
                                        "to immediate",
                                        "to once",
                                        "to calendar",
                                        "to PL/SQL expression",
                                        "to named",
                                        "start day",
                                        "end set",
                                        "end cleared",
                                        "comment",
                                        "log level",
                                        "priority",
                                        "restartable",
                                        "max runs",
                                        "enabled box",
                                        "to once after the stored end"};
    // Only values below kCount are valid here; Change::kCount itself would read past the 21 names.
    return names[int(c)];
}

bool isWhat(Change c)
{
    // True for the six enumerators from ToBlock to Argument, the changes to what the job runs;
    // plan allows at most one of them per OK.
    return c <= Change::Argument;
}
bool isWhen(Change c)
{
    // OnceAfterStoredEnd sits after the others in the enum, so it is added by hand to the group of
    // changes to when the job runs.
    return (c >= Change::ToImmediate && c <= Change::ToNamed) || c == Change::OnceAfterStoredEnd;
}

// What one OK must leave: the job row's columns as Expected says, and its argument rows exactly these
// (position -> value; a null value: a row with any value).
struct Plan
{
    // Names of the planned changes in the order applied; used in the trace and counted in seen,
    // and a plan with fewer than two is skipped.
    QStringList what;
    // Run one after another in the open dialog before OK. The enabled box, when planned, is always
    // last.
    QVector<std::function<void()>> changes;
    // must: columns that have to end with the given value, where a null QString accepts any new
    // value; is: columns read back and compared after the save; may: columns allowed to change
    // without being checked.
    Expected e;
    // Starts as the stored rows, so a plan that leaves the arguments alone expects them back
    // unchanged.
    QMap<int, QString> arguments;
    bool argumentsTouched = false;
    // The save must be refused before anything is sent.
    bool refused = false;
    // Becomes the job the next round plans from, so every field a change affects must be updated
    // here as well.
    Job after; // the job as the OK leaves it
};

} // namespace

// Adds the planner and the argument-row reader to the shared fixture; it is parameterised by the
// session's zone offset in minutes.
class GeneratedJobsCombinedEdit : public GeneratedJobsEdit
{
protected:
    // The argument rows of the job in a snapshot: position -> value.
    static QMap<int, QString> argumentRows(const QMap<QString, QString>& snap, const QString& job)
    {
        QMap<int, QString> r;
        // The '#' right after the name keeps job J1 from picking up the rows of J10. For a key
        // ending in "J1#2", position 2 is read from the text after the prefix.
        const QString prefix = QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.") + job + QLatin1Char('#');
        // The value is taken from the text after the first separator plus "VALUE=" up to the next
        // separator; a row without that field yields an empty value.
        for (auto it = snap.cbegin(); it != snap.cend(); ++it)
            if (it.key().startsWith(prefix))
                r.insert(
                    it.key().mid(prefix.size()).toInt(),
                    it.value().section(kColumnSeparator + QStringLiteral("VALUE="), 1).section(kColumnSeparator, 0, 0));
        return r;
    }

    // Plans 2 to 4 changes for the job as it is stored now.
    Plan plan(const Job& j, const QMap<QString, QString>& before, Generator& g);
};

// Builds one OK from the stored state in before, not from the Job struct alone, so the
// expectations follow what the server really holds. It draws random changes and rejects any that
// conflict with the job or with an earlier pick. Then it may add the enabled box, judged on the
// job as the other changes leave it.
Plan GeneratedJobsCombinedEdit::plan(const Job& j, const QMap<QString, QString>& before, Generator& g)
{
    Plan p;
    p.after = j;
    Expected& e = p.e;
    const QString key = QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.") + j.name;
    // All of these readings are taken once from the snapshot, before any change is planned, so
    // each change is judged against the stored job and not against earlier picks.
    const bool enabledNow = column(before, key, "ENABLED") == QLatin1String("TRUE");
    const bool hasStart = column(before, key, "START_DATE") != QLatin1String("<null>");
    const bool hasEnd = column(before, key, "END_DATE") != QLatin1String("<null>");
    const QString storedRepeat = column(before, key, "REPEAT_INTERVAL");
    // The zone is the last space-separated word of the stored TZR text. It stays "<null>" when the
    // date is absent.
    const QString endZoneNow = column(before, key, "END_DATE_TZR").section(QLatin1Char(' '), -1);
    const QString startZoneNow = column(before, key, "START_DATE_TZR").section(QLatin1Char(' '), -1);
    // A new start is expected in the stored end's zone when there is one, otherwise in the
    // session's; newEndZone mirrors this for a new end.
    const QString newStartZone = endZoneNow != QLatin1String("<null>") ? endZoneNow : sessionZone();
    const QString newEndZone = startZoneNow != QLatin1String("<null>") ? startZoneNow : sessionZone();
    p.arguments = argumentRows(before, j.name);

    // Any change to what or when the job runs, or to its dates, may move the next-run columns and
    // STATE, so these are tolerated but not checked.
    const auto mayNextRun = [&] {
        for (const QString& c : kNextRun)
            e.may << c;
        e.may << QStringLiteral("STATE");
    };
    // serverReading gives the text the server should store for this wall time, fraction and zone,
    // plus its offset. The text is required and the offset is read back; the bare column and TZH
    // may change.
    const auto dateChange = [&](bool onStart, const QString& wall, const QString& fraction, const QString& zone) {
        const auto [text, offset] = serverReading(wall, fraction, zone);
        const QString c = onStart ? QStringLiteral("START_DATE") : QStringLiteral("END_DATE");
        e.must[c + QStringLiteral("_TZR")] = text;
        e.is[c + QStringLiteral("_TZH")] = offset;
        e.may << c << c + QStringLiteral("_TZH");
    };
    // Requires the column and its TZR and TZH parts to end as null, and takes them out of is and
    // may so no earlier dateChange can contradict the clearing.
    const auto dateCleared = [&](bool onStart) {
        const QString c = onStart ? QStringLiteral("START_DATE") : QStringLiteral("END_DATE");
        for (const QString& s : {QString(), QStringLiteral("_TZR"), QStringLiteral("_TZH")}) {
            e.must[c + s] = QStringLiteral("<null>");
            e.is.remove(c + s);
            e.may.remove(c + s);
        }
    };
    // Leaving a named schedule must empty both the schedule's name and its owner; a job that had
    // none expects nothing here.
    const auto namedGone = [&] {
        if (j.when == When::Named)
            e.must[QStringLiteral("SCHEDULE_NAME")] = e.must[QStringLiteral("SCHEDULE_OWNER")] =
                QStringLiteral("<null>");
    };

    // what and when ensure at most one change of each kind. enabledBox is not read again in the
    // planning shown.
    bool what = false, when = false, enabledBox = false;
    // Where the job's dates stand after a change of when it runs.
    bool startShown = hasStart, ownDates = j.when != When::Named && j.when != When::Immediate;
    const bool repeating = j.when == When::Calendar || j.when == When::Plsql;
    // Two to four changes. The 60 attempts bound the loop when most draws are rejected, so a plan
    // can end with fewer than count.
    const int count = 2 + g.below(3);
    for (int attempt = 0; p.what.size() < count && attempt < 60; ++attempt) {
        const Change c = Change(g.below(int(Change::kCount)));
        // A second change of the same kind would override the first in the dialog, so it is drawn
        // again.
        if ((isWhat(c) && what) || (isWhen(c) && when))
            continue;
        std::function<void()> change;
        switch (c) {
        case Change::ToBlock: {
            // Only planned on a disabled job that does not already run a block.
            if (j.what == What::Block || enabledNow)
                continue;
            const QString block = QStringLiteral("begin\n  null; -- combined %1\nend;").arg(j.name);
            change = [block] {
                choose(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
                QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(block);
            };
            e.must[QStringLiteral("JOB_TYPE")] = QStringLiteral("PLSQL_BLOCK");
            e.must[QStringLiteral("JOB_ACTION")] = block;
            // A block always stores zero declared arguments; NUMBER_OF_ARGUMENTS is also listed in
            // may so the change itself is not flagged.
            e.is[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QStringLiteral("0");
            e.may << QStringLiteral("NUMBER_OF_ARGUMENTS");
            if (j.what == What::Program)
                e.must[QStringLiteral("PROGRAM_OWNER")] = e.must[QStringLiteral("PROGRAM_NAME")] =
                    QStringLiteral("<null>");
            // A block takes no arguments: every value set for the old action goes.
            p.arguments.clear();
            p.argumentsTouched = true;
            p.after.what = What::Block;
            p.after.action = block;
            p.after.program = nullptr;
            p.after.declared = 0;
            p.after.values.clear();
            break;
        }
        case Change::ToProcedure: {
            if (enabledNow || j.broken)
                continue;
            // One with two arguments, a value typed at the first; or one without.
            const bool two = !j.action.endsWith(QLatin1String("ARCHIVE_ORDERS")) && g.chance(60);
            const QString next = two ? QStringLiteral("ARCHIVE_ORDERS") : QStringLiteral("REFRESH_STATS");
            if (j.what == What::Procedure && j.action.endsWith(next))
                continue;
            // The "✓" checks that non-Latin-1 text survives the round trip through the argument
            // rows.
            const QString value = two ? QStringLiteral("typed ✓ %1").arg(g.below(100)) : QString();
            change = [next, value, j] {
                // The type combo is only touched when the type really changes, so a
                // procedure-to-procedure edit keeps the stored type.
                if (j.what != What::Procedure)
                    choose(QVXJobForm->CBJobType, QStringLiteral("Stored Procedure"));
                TFrameprogram* f = QVXJobForm->Frameprogram1;
                choose(f->CBSchema, QStringLiteral("SCOTT"));
                choose(f->CBProcedure, next);
                if (!value.isEmpty())
                    typeArgument(f, 1, value);
            };
            if (j.what != What::Procedure)
                e.must[QStringLiteral("JOB_TYPE")] = QStringLiteral("STORED_PROCEDURE");
            if (j.what == What::Program)
                e.must[QStringLiteral("PROGRAM_OWNER")] = e.must[QStringLiteral("PROGRAM_NAME")] =
                    QStringLiteral("<null>");
            // The schema is quoted but the procedure name is not: SCOTT with ARCHIVE_ORDERS gives
            // "\"SCOTT\".ARCHIVE_ORDERS".
            e.must[QStringLiteral("JOB_ACTION")] = QStringLiteral("\"SCOTT\".") + next;
            e.is[QStringLiteral("NUMBER_OF_ARGUMENTS")] = two ? QStringLiteral("2") : QStringLiteral("0");
            e.may << QStringLiteral("NUMBER_OF_ARGUMENTS");
            p.arguments.clear();
            if (two) {
                p.arguments[1] = value;
                // A null value for the second argument: its row must exist, with any value.
                p.arguments[2] = QString();
            }
            p.argumentsTouched = true;
            p.after.what = What::Procedure;
            p.after.action = QStringLiteral("\"SCOTT\".") + next;
            // Both the procedure's own count and the declared count become 2 or 0, so the next
            // round's plan sees the arguments just set.
            p.after.procedureArgs = p.after.declared = two ? 2 : 0;
            p.after.unlisted = false;
            p.after.lowered = -1;
            p.after.program = nullptr;
            p.after.values.clear();
            if (two)
                p.after.values[1] = value;
            break;
        }
        case Change::ToProgram: {
            if (enabledNow || j.broken)
                continue;
            // PG_PROC: enabled, both arguments with defaults, a value typed at the first; P_CLEANUP: none.
            const bool proc = !(j.program && QLatin1String(j.program->name) == QLatin1String("PG_PROC"));
            const char* listed = proc ? "\"SCOTT\".\"PG_PROC\"" : "\"SCOTT\".\"P_CLEANUP\"";
            const QString value = proc && g.chance(60) ? QStringLiteral("typed %1").arg(g.below(100)) : QString();
            change = [listed, value, j] {
                if (j.what != What::Program)
                    choose(QVXJobForm->CBJobType, QStringLiteral("Named Program"));
                choose(QVXJobForm->CBProgramName, QString::fromLatin1(listed));
                if (!value.isEmpty())
                    typeArgument(QVXJobForm->Frameprogram1, 1, value);
            };
            e.must[QStringLiteral("PROGRAM_NAME")] = proc ? QStringLiteral("PG_PROC") : QStringLiteral("P_CLEANUP");
            // The owner only has to change when the old program was not SCOTT's; otherwise the
            // stored owner already holds the value.
            if (!j.program || QLatin1String(j.program->owner) != QLatin1String("SCOTT"))
                e.must[QStringLiteral("PROGRAM_OWNER")] = QStringLiteral("SCOTT");
            // What a named program runs is the program's: the job's own type and action go.
            e.may << QStringLiteral("JOB_TYPE") << QStringLiteral("JOB_ACTION")
                  << QStringLiteral("NUMBER_OF_ARGUMENTS");
            p.arguments.clear();
            if (!value.isEmpty())
                p.arguments[1] = value;
            p.argumentsTouched = true;
            // Points after.program at the kPrograms entry itself, so the next round compares names
            // through the same table.
            for (const NamedProgram& np : kPrograms)
                if (QLatin1String(np.listed) == QLatin1String(listed))
                    p.after.program = &np;
            p.after.what = What::Program;
            p.after.values.clear();
            if (!value.isEmpty())
                p.after.values[1] = value;
            break;
        }
        case Change::ToExecutable: {
            if (j.what == What::Executable || enabledNow || j.broken)
                continue;
            // The number keeps the new path apart from the stored one in most draws, so JOB_ACTION
            // normally changes.
            const QString file = QStringLiteral("/opt/combined/run %1").arg(g.below(100));
            QStringList values;
            // Zero to two arguments, each numbered from its position and cut to 20 characters; the
            // first reads "x1 " followed by an odd text.
            for (int n = g.below(3); n > 0; --n)
                values << QStringLiteral("x%1 ").arg(values.size() + 1) +
                              kOddTexts[g.below(int(std::size(kOddTexts)))].left(20);
            change = [file, values] {
                choose(QVXJobForm->CBJobType, QStringLiteral("Executable"));
                TFrameprogram* f = QVXJobForm->Frameprogram1;
                f->EDExecuteFile->setText(file);
                for (int k = 0; k < values.size(); ++k) {
                    // Each row has to be added before it can be typed into, and row k+1 is the one
                    // just added.
                    f->SBAddExecArgument->click();
                    typeArgument(f, k + 1, values.at(k));
                }
            };
            e.must[QStringLiteral("JOB_TYPE")] = QStringLiteral("EXECUTABLE");
            e.must[QStringLiteral("JOB_ACTION")] = file;
            e.is[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QString::number(values.size());
            e.may << QStringLiteral("NUMBER_OF_ARGUMENTS");
            if (j.what == What::Program)
                e.must[QStringLiteral("PROGRAM_OWNER")] = e.must[QStringLiteral("PROGRAM_NAME")] =
                    QStringLiteral("<null>");
            p.arguments.clear();
            for (int k = 0; k < values.size(); ++k)
                p.arguments[k + 1] = values.at(k);
            p.argumentsTouched = true;
            p.after.what = What::Executable;
            p.after.action = file;
            p.after.declared = int(values.size());
            p.after.lowered = -1;
            p.after.program = nullptr;
            p.after.values.clear();
            for (int k = 0; k < values.size(); ++k)
                p.after.values[k + 1] = values.at(k);
            break;
        }
        case Change::Action: {
            QString next;
            // Only a block or an executable keeps its action in an editable field; other kinds of
            // job reject this change.
            if (j.what == What::Block) {
                next = QStringLiteral("begin\n  null; -- again ✓ %1\nend;").arg(g.below(1000));
                change = [next] { QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(next); };
            } else if (j.what == What::Executable) {
                next = QStringLiteral("/opt/again/run '%1'").arg(g.below(1000));
                change = [next] { QVXJobForm->Frameprogram1->EDExecuteFile->setText(next); };
            } else {
                continue;
            }
            e.must[QStringLiteral("JOB_ACTION")] = next;
            p.after.action = next;
            break;
        }
        case Change::Argument: {
            const QList<int> shown = shownPositions(j);
            if (shown.isEmpty() || j.broken)
                continue;
            // Picks one of the positions the dialog shows for this job.
            const int at = shown[g.below(int(shown.size()))];
            QString value = kOddTexts[g.below(int(std::size(kOddTexts)))];
            // "null" or blank text is replaced so the stored value can be told apart from an empty
            // row; at position 3 it becomes "typed 3".
            if (value == QLatin1String("null") || value.trimmed().isEmpty())
                value = QStringLiteral("typed %1").arg(at);
            // A value equal to the stored one would be no change, so a '!' is appended.
            if (p.arguments.value(at) == value)
                value += QLatin1Char('!');
            change = [at, value] { typeArgument(QVXJobForm->Frameprogram1, at, value); };
            p.arguments[at] = value;
            p.argumentsTouched = true;
            p.after.values[at] = value;
            break;
        }
        case Change::ToImmediate:
            // Not planned on an enabled job, on one already immediate, or on a broken one.
            if (enabledNow || j.when == When::Immediate || j.broken)
                continue;
            change = [] { choose(QVXJobForm->CBScheduleType, QStringLiteral("Immediate")); };
            // SCHEDULE_TYPE goes in is, not must, so it is checked after the save even when the
            // stored type already reads IMMEDIATE.
            e.is[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("IMMEDIATE");
            e.may << QStringLiteral("SCHEDULE_TYPE");
            namedGone();
            if (hasStart)
                dateCleared(true);
            if (hasEnd)
                dateCleared(false);
            if (storedRepeat != QLatin1String("<null>"))
                e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("<null>");
            startShown = ownDates = false;
            p.after.when = When::Immediate;
            p.after.schedule = nullptr;
            p.after.repeat.clear();
            break;
        case Change::ToOnce:
        case Change::OnceAfterStoredEnd: {
            // Both enumerators share this branch. OnceAfterStoredEnd sets a start later than a
            // stored end, so it needs a repeating job with both dates.
            if (j.broken || j.when == When::Once)
                continue;
            // From a schedule of its own the start shown stays in its zone; a job without one gets a new one.
            const bool afterEnd = c == Change::OnceAfterStoredEnd;
            if (afterEnd && !(repeating && hasEnd && hasStart))
                continue;
            // An enabled job with its own repeating schedule is never turned into a run-once one
            // by this plan.
            if (!afterEnd && enabledNow && j.when != When::Named && j.when != When::Immediate)
                continue;
            // These are fixed wall times in the zone the dialog shows. The later one lies past any
            // stored end in the generated jobs that OnceAfterStoredEnd needs.
            const QDateTime at = afterEnd ? QDateTime(QDate(2034, 6, 1), QTime(7, 8, 9))
                                          : QDateTime(QDate(2031, 1, 2), QTime(10, 20, 30));
            change = [at] {
                choose(QVXJobForm->CBScheduleType, QStringLiteral("Once"));
                dates()->DPStart()->setDate(at.date());
                dates()->TPStart()->setTime(at.time());
            };
            e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("ONCE");
            namedGone();
            // A stored start on a schedule of its own keeps its fraction and zone. If the stored
            // text is "… 01:02:03.250000 Z", the fraction is "250000" and the zone is Z; otherwise
            // "000000" and newStartZone are expected.
            const bool keepsZone = hasStart && ownDates;
            dateChange(
                true, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                keepsZone
                    ? column(before, key, "START_DATE_TZR").section(QLatin1Char('.'), 1).section(QLatin1Char(' '), 0, 0)
                    : QStringLiteral("000000"),
                keepsZone ? startZoneNow : newStartZone);
            // Run once: no interval, and the Once page shows no end.
            if (storedRepeat != QLatin1String("<null>"))
                e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("<null>");
            // Only a repeating job can carry an end that the Once page hides, so only then must
            // the end be cleared.
            if (hasEnd && repeating)
                dateCleared(false);
            startShown = true;
            ownDates = true;
            p.after.when = When::Once;
            p.after.schedule = nullptr;
            p.after.repeat.clear();
            break;
        }
        case Change::ToCalendar:
        case Change::ToPlsqlExpression: {
            // Only from an immediate, once or named job that is disabled; a job that already
            // repeats is left to EndSet and EndCleared.
            if (enabledNow || repeating || j.broken)
                continue;
            const bool calendar = c == Change::ToCalendar;
            // Example: a draw of 3 gives FREQ=HOURLY;INTERVAL=5 or SYSTIMESTAMP + 5, since the
            // number is 2 plus a draw below 10.
            const QString next = calendar ? QStringLiteral("FREQ=HOURLY;INTERVAL=%1").arg(2 + g.below(10))
                                          : QStringLiteral("SYSTIMESTAMP + %1").arg(2 + g.below(10));
            change = [next] {
                choose(QVXJobForm->CBScheduleType, QStringLiteral("Repeating"));
                TFrameRepeat* r = QVXJobForm->FrameRepeat1;
                // The free-text tab has to be current before its text is read as the interval.
                r->PGCPeriod->setCurrentWidget(r->TBComplex);
                r->MComplex->setPlainText(next);
            };
            e.must[QStringLiteral("SCHEDULE_TYPE")] = calendar ? QStringLiteral("CALENDAR") : QStringLiteral("PLSQL");
            e.must[QStringLiteral("REPEAT_INTERVAL")] = next;
            namedGone();
            // The type clears both dates' boxes; the server starts a repeating job without a start when its
            // interval is set.
            for (const char* col : {"START_DATE", "START_DATE_TZR", "START_DATE_TZH"})
                e.may << QLatin1String(col);
            if (hasEnd)
                dateCleared(false);
            startShown = false;
            ownDates = true;
            p.after.when = calendar ? When::Calendar : When::Plsql;
            p.after.schedule = nullptr;
            p.after.repeat = next;
            break;
        }
        case Change::ToNamed: {
            if (j.broken)
                continue;
            QString next;
            // Draws again until the schedule differs from the current one; jobs without a named
            // schedule accept the first draw.
            do
                next = QString::fromLatin1(g.pick(kSchedules));
            while (j.schedule && next == QLatin1String(j.schedule));
            change = [next, j] {
                if (j.when != When::Named)
                    choose(QVXJobForm->CBScheduleType, QStringLiteral("Named Schedule"));
                choose(QVXJobForm->CBNamedSchedules, next);
            };
            // From "\"SCOTT\".\"S_NIGHTLY\"", the name is "S_NIGHTLY" and the owner "SCOTT".
            e.must[QStringLiteral("SCHEDULE_NAME")] = next.section(QLatin1Char('.'), 1).remove(QLatin1Char('"'));
            // The owner must only change when the stored schedule did not start with the same
            // quoted owner.
            if (!j.schedule || !QString::fromLatin1(j.schedule).startsWith(next.section(QLatin1Char('.'), 0, 0)))
                e.must[QStringLiteral("SCHEDULE_OWNER")] =
                    next.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('"'));
            // Moving from one named schedule to another keeps the type, and there are no dates or
            // interval to clear.
            if (j.when != When::Named) {
                e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("NAMED");
                if (hasStart)
                    dateCleared(true);
                if (hasEnd)
                    dateCleared(false);
                if (storedRepeat != QLatin1String("<null>"))
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("<null>");
            }
            startShown = ownDates = false;
            // Keeps a pointer into kSchedules, not into the QString, so after.schedule stays valid
            // after plan returns.
            for (const char* const& s : kSchedules)
                if (QLatin1String(s) == next)
                    p.after.schedule = s;
            p.after.when = When::Named;
            p.after.repeat.clear();
            break;
        }
        case Change::StartDay: {
            // The stored start, a day later, in its own zone with its fraction.
            if (when || !ownDates || !hasStart || j.broken)
                continue;
            // The wall time is the stored TZR text before the '.', so the fraction and zone from
            // the stored text are passed on unchanged.
            const QDateTime wall = wallOf(column(before, key, "START_DATE_TZR").section(QLatin1Char('.'), 0, 0));
            change = [] { dates()->DPStart()->setDate(dates()->DPStart()->date().addDays(1)); };
            dateChange(
                true, wall.addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                column(before, key, "START_DATE_TZR").section(QLatin1Char('.'), 1).section(QLatin1Char(' '), 0, 0),
                startZoneNow);
            // Kept so that a change of when it runs that follows cannot come between.
            when = true;
            break;
        }
        case Change::EndSet:
            // Only a repeating job without an end gets one, at a fixed wall time in newEndZone
            // with no fraction.
            if (when || !repeating || hasEnd || j.broken)
                continue;
            change = [] {
                dates()->CHBStop()->setChecked(true);
                dates()->DPEnd()->setDate(QDate(2034, 1, 15));
                dates()->TPEnd()->setTime(QTime(18, 45));
            };
            dateChange(false, QStringLiteral("2034-01-15 18:45:00"), QStringLiteral("000000"), newEndZone);
            when = true;
            break;
        case Change::EndCleared:
            // Only a repeating job with a stored end has an end box to untick.
            if (when || !repeating || !hasEnd || j.broken)
                continue;
            change = [] { dates()->CHBStop()->setChecked(false); };
            dateCleared(false);
            when = true;
            break;
        case Change::Comment: {
            const QString text = kOddTexts[g.below(int(std::size(kOddTexts)))];
            // The literal text "null" is swapped out, so a typed comment can never read like the
            // empty column.
            const QString typed = text == QLatin1String("null") ? QStringLiteral("typed by hand") : text;
            const QString old = column(before, key, "COMMENTS");
            // With a 20% chance, and whenever the drawn text equals the stored comment, the box is
            // emptied instead.
            const QString next = old == typed || g.chance(20) ? QString() : typed;
            change = [next] { QVXJobForm->EDJobDesc->setText(next); };
            e.must.remove(QStringLiteral("COMMENTS"));
            // Emptying a comment that is already null changes nothing, so no value is required; an
            // emptied non-null comment must become "<null>".
            if (next != old && !(next.isEmpty() && old == QLatin1String("<null>")))
                e.must[QStringLiteral("COMMENTS")] = next.isEmpty() ? QStringLiteral("<null>") : next;
            break;
        }
        case Change::LogLevel: {
            const QString old = column(before, key, "LOGGING_LEVEL");
            QString next;
            do
                next = QString::fromLatin1(g.pick(kLogLevels));
            while (next == old);
            change = [next] {
                // The combo shows the level with a prefix and underscores: a level "A B" is chosen
                // as "LOGGING_A_B".
                choose(QVXJobForm->CBLogLevel, QStringLiteral("LOGGING_") + QString(next).replace(' ', '_'));
            };
            e.must[QStringLiteral("LOGGING_LEVEL")] = next;
            break;
        }
        case Change::Priority: {
            const QString old = column(before, key, "JOB_PRIORITY");
            int next;
            do
                next = 1 + g.below(5);
            while (QString::number(next) == old);
            change = [next] { QVXJobForm->SPJobPriority->SetValue(next); };
            e.must[QStringLiteral("JOB_PRIORITY")] = QString::number(next);
            break;
        }
        case Change::Restartable: {
            const bool now = column(before, key, "RESTARTABLE") == QLatin1String("TRUE");
            // The box is set to the opposite of the stored flag, so RESTARTABLE always has to
            // flip.
            change = [now] { QVXJobForm->CHBrestartable->setChecked(!now); };
            e.must[QStringLiteral("RESTARTABLE")] = now ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
            break;
        }
        case Change::MaxRuns: {
            const QString old = column(before, key, "MAX_RUNS");
            int next = 1 + g.below(1000);
            // Bumping by one keeps MAX_RUNS a real change; the value can then reach 1001.
            if (QString::number(next) == old)
                ++next;
            change = [next] { QVXJobForm->SPMaxRuns->SetValue(next); };
            e.must[QStringLiteral("MAX_RUNS")] = QString::number(next);
            break;
        }
        case Change::Enabled:
            // Planned last, on what the other changes leave.
            continue;
        case Change::kCount:
            continue;
        }
        // Cases that planned nothing have already continued; this only guards against a case
        // leaving change empty.
        if (!change)
            continue;
        if (isWhat(c))
            what = true;
        if (isWhen(c))
            when = true;
        p.what << QLatin1String(changeName(c));
        p.changes << change;
        // StartDay, EndSet and EndCleared move dates without counting as a when change, but the
        // next run may move as well.
        if (isWhat(c) || isWhen(c) || c == Change::StartDay || c == Change::EndSet || c == Change::EndCleared)
            mayNextRun();
    }
    // The enabled box, now and then, on the job as the other changes leave it: a disabled one is enabled
    // when it then runs a block at a start or on a schedule, or when the check before the first call must
    // refuse it because a procedure's argument has no value.
    if (!j.broken && p.what.size() < 4 && g.chance(35)) {
        // Judged on p.after and startShown, so a block or schedule planned in this same OK counts.
        const bool runsABlock = p.after.what == What::Block;
        // A named schedule always waits, and so does a job with its own dates while a start still
        // shows. An immediate job never waits.
        const bool waits = p.after.when == When::Named || (p.after.when != When::Immediate && startShown);
        // A procedure's argument without a row: the server cannot run the job. A new procedure's rows
        // are set, empty, and count.
        bool valueMissing = false;
        // A listed procedure with declared arguments: position 2 of a new ARCHIVE_ORDERS holds a
        // null value, which still counts as present, so only positions without any row make
        // valueMissing true.
        if (p.after.what == What::Procedure && !p.after.unlisted)
            for (int at = 1; at <= p.after.declared; ++at)
                valueMissing = valueMissing || !p.arguments.contains(at);
        const bool actionChanged = p.e.must.contains(QStringLiteral("JOB_ACTION"));
        // An enabled job is always disabled here. A disabled job is only enabled when it would
        // wait and then either run a block or lack an argument value.
        if (enabledNow || (waits && (runsABlock || valueMissing))) {
            const bool on = !enabledNow;
            p.what << QLatin1String(changeName(Change::Enabled));
            p.changes << [on] { QVXJobForm->CHBJobEnabled->setChecked(on); };
            mayNextRun();
            // Enabling a procedure that lacks an argument value must be refused before anything
            // reaches the server; ENABLED, STATE and after stay as stored.
            if (on && valueMissing) {
                p.refused = true;
            } else {
                e.must[QStringLiteral("ENABLED")] = on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                // STATE is read back, so it must end as SCHEDULED or DISABLED even though
                // mayNextRun also lists it.
                e.is[QStringLiteral("STATE")] = on ? QStringLiteral("SCHEDULED") : QStringLiteral("DISABLED");
                p.after.enabled = on;
            }
        }
    }
    return p;
}

TEST_P(GeneratedJobsCombinedEdit, SeveralChangesInOneOkAndEditAfterEditComeBackWithExactlyThose)
{
    // The named programs and schedules must exist before any job refers to them; exec returns an
    // empty string when the statement succeeds.
    ASSERT_EQ(exec(programsAndSchedules()), QString());
    // Each session zone gets its own set of jobs and plans from the shared base seed.
    const unsigned seed = kCombinedSeed + unsigned(GetParam());
    SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
    Generator maker(seed);
    QVector<Job> jobs;
    for (int i = 0; i < 120; ++i) {
        Job j = maker.job(i);
        ASSERT_EQ(exec(made(j)), QString()) << made(j).toStdString();
        // Enabling can fail for a job that cannot run, so j.enabled records what the server
        // accepted, not what was asked.
        if (j.wantEnabled)
            j.enabled = exec(QStringLiteral("begin sys.dbms_scheduler.enable(%1); end;").arg(lit(j.spelled))).isEmpty();
        jobs << j;
    }
    // Set after the jobs are made, so only the dialog's edits run in the shifted session zone; 60
    // and -300 are minutes.
    demo->setTimeZoneOffset(GetParam());
    // How often each change name was planned, across all jobs and rounds; it is checked at the
    // end.
    std::map<std::string, int> seen;
    for (int index = 0; index < jobs.size(); ++index) {
        Job& j = jobs[index];
        // Each job's plans from a generator of its own, so that both tests plan the same for it.
        Generator g(seed * 1000u + unsigned(index));
        const QString key = QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.") + j.name;
        const QString argKey = QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.") + j.name + QLatin1Char('#');
        // Edit after edit: the dialog opens on what the last OK saved.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(QStringLiteral("round %1 on %2").arg(round).arg(describe(j)).toStdString());
            const QMap<QString, QString> before = snapshot(j.name, Kind::Job);
            ASSERT_TRUE(before.contains(key)) << "the job is gone";
            const Plan p = plan(j, before, g);
            SCOPED_TRACE("changes: " + p.what.join(QStringLiteral("; ")).toStdString());
            // A plan with fewer than two changes is not a combined edit; the round is skipped but
            // the job stays for the next one.
            if (p.what.size() < 2)
                continue;
            for (const QString& w : p.what)
                ++seen[w.toStdString()];
            QStringList boxes;
            // Opens the job, runs the closures before OK, and returns an empty string when the
            // dialog closed; otherwise a text saying why not.
            const QString blocked = saveThroughTheLauncher(Kind::Job, j.name, [&] {
                for (const auto& change : p.changes)
                    change();
                // "SQL.." says it in a box, recorded here; OK again, answered as the script window would be.
                if (p.refused) {
                    // Pushed only for a refused save, so the error box is answered and its text
                    // kept in boxes.
                    ModalAnswer box;
                    box.action = [&boxes](QDialog* d) {
                        auto* error = qobject_cast<TOraErrorDialog*>(d);
                        boxes << (error ? error->LBText()->text() : d->windowTitle());
                    };
                    ModalService::pushAnswer(box);
                }
            });
            // Every box was answered, every answer taken.
            EXPECT_EQ(drainAnswers(), 0);
            const QMap<QString, QString> after = snapshot(j.name, Kind::Job);
            // A refused save ends this job's rounds: the job stays as stored, so further rounds
            // would only replay the same planning state.
            if (p.refused) {
                // One box for "SQL..", one for OK; nothing sent, nothing changed.
                EXPECT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(blocked, QStringLiteral("the dialog stayed open after OK"));
                EXPECT_EQ(recorded, QStringList());
                EXPECT_EQ(sent, QStringList());
                EXPECT_EQ(described(differences(before, after)), QString());
                break;
            }
            EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
            QStringList sentTexts = sent;
            // Statements that failed are recorded with a "failed: " prefix in sent; removing those
            // 8 characters lets every executed text be compared with recorded.
            for (QString& t : sentTexts)
                if (t.startsWith(QLatin1String("failed: ")))
                    t = t.mid(8);
            EXPECT_EQ(sentTexts, recorded);

            QStringList unexpected, wrong;
            QMap<QString, QString> must = p.e.must;
            // Broken::MayEndDisabled is passed so that a broken job ending disabled is not
            // reported as a difference.
            const QMap<QString, QString> changed = differences(before, after, Broken::MayEndDisabled);
            for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
                // Argument rows are checked as a whole further down, not column by column.
                if (it.key().startsWith(argKey))
                    continue;
                // Strips the job key and the two characters after it, leaving the column name used
                // in must and may.
                const QString c = it.key().mid(key.size() + 2);
                if (must.contains(c)) {
                    // take removes the column from must, so whatever is left afterwards lists the
                    // required changes that never happened.
                    const QString want = must.take(c);
                    // The new value is read from after " -> ", past its first '='. A null want
                    // accepts any new value.
                    const QString is = it.value().section(QStringLiteral(" -> "), 1).section(QLatin1Char('='), 1);
                    if (!want.isNull() && is != want)
                        wrong << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(", wanted ") + want;
                } else if (!p.e.may.contains(c)) {
                    unexpected << it.key() + QStringLiteral(": ") + it.value();
                }
            }
            // A column asked for that already had the value is no change.
            for (auto it = must.begin(); it != must.end();)
                it =
                    column(before, key, it.key().toLatin1().constData()) == it.value() ? must.erase(it) : std::next(it);
            EXPECT_EQ(unexpected, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(wrong, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(must.keys(), QStringList()) << "did not change\n" << sent.join(QLatin1Char('\n')).toStdString();
            // is entries are compared with the stored value whether the column changed or not.
            for (auto it = p.e.is.cbegin(); it != p.e.is.cend(); ++it)
                EXPECT_EQ(column(after, key, it.key().toLatin1().constData()), it.value()) << it.key().toStdString();
            // The argument rows: exactly the values the user left, and rows with any value where a new
            // procedure's are set empty.
            const QMap<int, QString> rows = argumentRows(after, j.name);
            // The positions must match exactly, with no extra rows and none missing, before the
            // values are compared.
            bool argumentsRight = rows.keys() == p.arguments.keys();
            for (auto it = p.arguments.cbegin(); it != p.arguments.cend(); ++it)
                argumentsRight = argumentsRight && (it.value().isNull() || rows.value(it.key()) == it.value());
            QStringList shownRows, wantedRows;
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                shownRows << QStringLiteral("#%1=%2").arg(it.key()).arg(it.value());
            for (auto it = p.arguments.cbegin(); it != p.arguments.cend(); ++it)
                wantedRows << QStringLiteral("#%1=%2").arg(it.key()).arg(it.value().isNull() ? "<any>" : it.value());
            EXPECT_TRUE(argumentsRight) << "argument rows " << shownRows.join(QLatin1Char(' ')).toStdString()
                                        << ", wanted " << wantedRows.join(QLatin1Char(' ')).toStdString() << "\n"
                                        << sent.join(QLatin1Char('\n')).toStdString();
            // Once a round goes wrong, later rounds would start from an unknown state, so the job
            // is left.
            if (!unexpected.isEmpty() || !wrong.isEmpty() || !must.isEmpty() || !argumentsRight)
                break;
            j = p.after;
            // ENABLED is read back because a broken job may end disabled even when plan expected
            // otherwise.
            j.enabled = column(after, key, "ENABLED") == QLatin1String("TRUE");
        }
    }
    // Every change is planned several times; a start moved past a stored end needs a repeating job with both
    // dates, which few jobs are.
    for (int c = 0; c < int(Change::kCount); ++c)
        EXPECT_GE(seen[changeName(Change(c))], Change(c) == Change::OnceAfterStoredEnd ? 1 : 3)
            << changeName(Change(c));
}

// New jobs, in the dialog and in the wizard, with the desktop in a zone the session does not have: what
// each control showed at OK is stored, the dates typed as wall times of the session's zone.
TEST_P(GeneratedJobsCombinedEdit, NewJobsInTheDialogAndTheWizardStoreWhatWasEntered)
{
    ASSERT_EQ(exec(programsAndSchedules()), QString());
    // TZ is saved so the guard can restore it, or unset it if it was absent, even when an
    // assertion returns early.
    const QByteArray desktopZone = qgetenv("TZ");
    // A desktop zone that neither session offset shares, so any date typed as desktop time would
    // show up as wrong.
    qputenv("TZ", "Asia/Kathmandu");
    const auto restoreZone = qScopeGuard([&] {
        if (desktopZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", desktopZone);
    });
    demo->setTimeZoneOffset(GetParam());
    auto wizard = std::make_unique<TQVXJobWizardForm>();
    // The tests reach the wizard through the global pointer, so it is set here and nulled by the
    // guard before the wizard is destroyed.
    QVXJobWizardForm = wizard.get();
    const auto noWizard = qScopeGuard([] { QVXJobWizardForm = nullptr; });
    const unsigned seed = kCombinedSeed + 11u + unsigned(GetParam());
    SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
    Generator g(seed);
    for (int i = 0; i < 48; ++i) {
        // Even indices go through the dialog and odd ones through the wizard, 24 of each.
        const bool byWizard = i % 2 == 1;
        // The wizard is used through the dialog's form type, so one enter lambda fills either.
        TQVXJobForm* form = byWizard ? static_cast<TQVXJobForm*>(QVXJobWizardForm) : QVXJobForm;
        const QString name = QStringLiteral("JN_%1").arg(i);
        const What what = What(g.below(4));
        const When when = When(g.below(6));
        // The desktop's own wall time is never what is typed: the session's zone is the one shown.
        const QDateTime start(QDate(2031, 1 + g.below(12), 1 + g.below(28)),
                              QTime(g.below(24), g.below(60), g.below(60)));
        const QDateTime end = start.addDays(30 + g.below(300));
        // Only repeating jobs may get an end, with a 50% chance.
        const bool withEnd = (when == When::Calendar || when == When::Plsql) && g.chance(50);
        const QString repeat = when == When::Calendar ? QStringLiteral("FREQ=DAILY;BYHOUR=%1").arg(g.below(24))
                               : when == When::Plsql  ? QStringLiteral("SYSTIMESTAMP + %1").arg(1 + g.below(9))
                                                      : QString();
        const QString schedule = QString::fromLatin1(g.pick(kSchedules));
        const QString comments = g.chance(70) ? kOddTexts[g.below(int(std::size(kOddTexts)))] : QString();
        const QStringList values =
            what == What::Executable ? QStringList{QStringLiteral("one"), QStringLiteral("two ✓")} : QStringList();
        const QString block = QStringLiteral("begin\n  null; -- new %1\nend;").arg(i);
        // Enabled where it then waits for its start or its schedule and can run.
        const bool waits =
            when == When::Named || when == When::Once || ((when == When::Calendar || when == When::Plsql));
        // Procedure jobs are never enabled here, and any other job that waits is enabled with a
        // 50% chance.
        const bool enabled = waits && what != What::Procedure && g.chance(50);
        const int priority = 1 + g.below(5);
        const QString level = QString::fromLatin1(g.pick(kLogLevels));
        // types is indexed by What and schedules by When, so both follow those enums' order; Once
        // appears twice to match two When values.
        static const char* const types[] = {"PL/SQL Block", "Stored Procedure", "Executable", "Named Program"};
        static const char* const schedules[] = {"Immediate", "Once",      "Once",
                                                "Repeating", "Repeating", "Named Schedule"};
        SCOPED_TRACE(QStringLiteral("%1 by %2: %3, %4, start %5, end %6, repeat [%7], schedule %8, %9")
                         .arg(name, byWizard ? QStringLiteral("the wizard") : QStringLiteral("the dialog"),
                              QLatin1String(types[int(what)]), QLatin1String(schedules[int(when)]),
                              start.toString(Qt::ISODate), withEnd ? end.toString(Qt::ISODate) : QStringLiteral("none"),
                              repeat, schedule, enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                         .toStdString());
        // The trace is set before skipping, but a job with this When is not entered at all.
        if (when == When::EndOnly)
            continue;
        QString startLabel;
        // The lambda runs while the dialog or wizard is open, before OK; in the wizard each BNext
        // click moves to the next page, so the fields are filled page by page.
        const auto enter = [&] {
            form->EDJobName->setText(name);
            form->EDJobDesc->setText(comments);
            TFrameprogram* f = form->Frameprogram1;
            switch (what) {
            // No type is chosen for a block; the block text is typed straight into the editor.
            case What::Block:
                f->EDSQLBlock->setPlainText(block);
                break;
            case What::Procedure:
                choose(form->CBJobType, QStringLiteral("Stored Procedure"));
                choose(f->CBSchema, QStringLiteral("SCOTT"));
                choose(f->CBProcedure, QStringLiteral("REFRESH_STATS"));
                break;
            case What::Executable:
                choose(form->CBJobType, QStringLiteral("Executable"));
                f->EDExecuteFile->setText(QStringLiteral("/opt/new/run"));
                for (int k = 0; k < values.size(); ++k) {
                    f->SBAddExecArgument->click();
                    typeArgument(f, k + 1, values.at(k));
                }
                break;
            case What::Program:
                choose(form->CBJobType, QStringLiteral("Named Program"));
                choose(form->CBProgramName, QStringLiteral("\"SCOTT\".\"P_CLEANUP\""));
                break;
            }
            form->CHBJobEnabled->setChecked(enabled);
            if (byWizard)
                QVXJobWizardForm->BNext->click();
            TFrameStartEndDate* d = form->FrameSchedule1->FrameStartEndDate1;
            choose(form->CBScheduleType, QLatin1String(schedules[int(when)]));
            if (when == When::Named) {
                choose(form->CBNamedSchedules, schedule);
            } else if (when != When::Immediate) {
                if (!repeat.isEmpty()) {
                    TFrameRepeat* r = form->FrameRepeat1;
                    r->PGCPeriod->setCurrentWidget(r->TBComplex);
                    r->MComplex->setPlainText(repeat);
                }
                // The start box is ticked and filled for every dated job, including a repeating
                // one, so START_DATE is always stored.
                d->CHBStart()->setChecked(true);
                d->DPStart()->setDate(start.date());
                d->TPStart()->setTime(start.time());
                if (withEnd) {
                    d->CHBStop()->setChecked(true);
                    d->DPEnd()->setDate(end.date());
                    d->TPEnd()->setTime(end.time());
                }
                // The zone label next to the start must read the session's zone, not the
                // desktop's; it is checked after the save.
                startLabel = d->LBStartZone()->text();
            }
            if (byWizard)
                QVXJobWizardForm->BNext->click();
            form->SPJobPriority->SetValue(priority);
            choose(form->CBLogLevel, QStringLiteral("LOGGING_") + QString(level).replace(' ', '_'));
        };
        // The wizard is opened through the main window and saved with its own OK and SQL buttons;
        // the dialog goes through the launcher.
        const QString blocked = byWizard ? saveThrough(
                                               QVXJobWizardForm, QVXJobWizardForm->BOk, QVXJobWizardForm->BShowSQL,
                                               [this] { window->NewJobByWizard(); }, enter)
                                         : saveNewThroughTheLauncher(Kind::Job, enter);
        EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(sent, recorded);
        // Only dated jobs set startLabel, so jobs on immediate or named schedules skip this check.
        if (!startLabel.isEmpty())
            EXPECT_EQ(startLabel, sessionZone());
        const QMap<QString, QString> snap = snapshot(name, Kind::Job);
        const QString key = QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.") + name;
        ASSERT_TRUE(snap.contains(key)) << sent.join(QLatin1Char('\n')).toStdString();
        const auto is = [&](const char* c) { return column(snap, key, c); };
        // The expected stored text for a start or end typed as a wall time in the session's zone,
        // with no fraction.
        const auto reading = [&](const QDateTime& w) {
            return serverReading(w.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("000000"),
                                 sessionZone())
                .first;
        };
        // Three entries, indexed by What; a program job never reads this table since it is checked
        // by PROGRAM_NAME instead.
        static const char* const jobTypes[] = {"PLSQL_BLOCK", "STORED_PROCEDURE", "EXECUTABLE"};
        if (what == What::Program) {
            EXPECT_EQ(is("PROGRAM_NAME"), QStringLiteral("P_CLEANUP"));
        } else {
            EXPECT_EQ(is("JOB_TYPE"), QLatin1String(jobTypes[int(what)]));
            EXPECT_EQ(is("JOB_ACTION"), what == What::Block       ? block
                                        : what == What::Procedure ? QStringLiteral("\"SCOTT\".REFRESH_STATS")
                                                                  : QStringLiteral("/opt/new/run"));
            // A procedure or block stores zero arguments and an executable its two typed values.
            EXPECT_EQ(is("NUMBER_OF_ARGUMENTS"), QString::number(values.size()));
        }
        QMap<int, QString> wantedRows;
        for (int k = 0; k < values.size(); ++k)
            wantedRows[k + 1] = values.at(k);
        // Only the executable's two rows are expected; every other job must have none.
        EXPECT_EQ(argumentRows(snap, name), wantedRows);
        static const char* const scheduleTypes[] = {"IMMEDIATE", "ONCE", "ONCE", "CALENDAR", "PLSQL", "NAMED"};
        EXPECT_EQ(is("SCHEDULE_TYPE"), QLatin1String(scheduleTypes[int(when)]));
        const bool dated = when != When::Immediate && when != When::Named;
        // A start is stored for every schedule except immediate and named, always read back in the
        // session's zone.
        EXPECT_EQ(is("START_DATE_TZR"), dated ? reading(start) : QStringLiteral("<null>"));
        EXPECT_EQ(is("END_DATE_TZR"), withEnd ? reading(end) : QStringLiteral("<null>"));
        EXPECT_EQ(is("REPEAT_INTERVAL"), repeat.isEmpty() ? QStringLiteral("<null>") : repeat);
        EXPECT_EQ(is("SCHEDULE_NAME"), when == When::Named
                                           ? schedule.section(QLatin1Char('.'), 1).remove(QLatin1Char('"'))
                                           : QStringLiteral("<null>"));
        EXPECT_EQ(is("COMMENTS"), comments.isEmpty() ? QStringLiteral("<null>") : comments);
        EXPECT_EQ(is("ENABLED"), enabled ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        EXPECT_EQ(is("JOB_PRIORITY"), QString::number(priority));
        EXPECT_EQ(is("LOGGING_LEVEL"), level);
    }
}

// A new enabled job on a program it cannot run (an argument without a default or value, or the program
// disabled), in the dialog and in the wizard: one box and nothing created.
TEST_P(GeneratedJobsCombinedEdit, NewEnabledJobsThatCannotRunAreNotCreated)
{
    ASSERT_EQ(exec(programsAndSchedules()), QString());
    demo->setTimeZoneOffset(GetParam());
    auto wizard = std::make_unique<TQVXJobWizardForm>();
    QVXJobWizardForm = wizard.get();
    const auto noWizard = qScopeGuard([] { QVXJobWizardForm = nullptr; });
    // P_ARCHIVE: argument 2 has no default; PG_EXEC_GAP: disabled; PG_ABOVE: disabled, argument 1 undefaulted.
    const char* const programs[] = {"\"SCOTT\".\"P_ARCHIVE\"", "\"SCOTT\".\"PG_EXEC_GAP\"", "\"SCOTT\".\"PG_ABOVE\""};
    int i = 0;
    // Three programs, each through the dialog and then the wizard: six jobs, JF_0 to JF_5.
    for (const char* program : programs)
        for (const bool byWizard : {false, true}) {
            const QString name = QStringLiteral("JF_%1").arg(i++);
            SCOPED_TRACE(QStringLiteral("%1 on %2 by %3")
                             .arg(name, QLatin1String(program),
                                  byWizard ? QStringLiteral("the wizard") : QStringLiteral("the dialog"))
                             .toStdString());
            TQVXJobForm* form = byWizard ? static_cast<TQVXJobForm*>(QVXJobWizardForm) : QVXJobForm;
            QStringList boxes;
            const auto enter = [&] {
                form->EDJobName->setText(name);
                choose(form->CBJobType, QStringLiteral("Named Program"));
                choose(form->CBProgramName, QLatin1String(program));
                form->CHBJobEnabled->setChecked(true);
                if (byWizard)
                    QVXJobWizardForm->BNext->click();
                choose(form->CBScheduleType, QStringLiteral("Named Schedule"));
                choose(form->CBNamedSchedules, QStringLiteral("\"SCOTT\".\"S_NIGHTLY\""));
                if (byWizard)
                    QVXJobWizardForm->BNext->click();
                // "SQL.." says it in a box, recorded here; OK again, answered as the script window would be.
                ModalAnswer box;
                box.action = [&boxes](QDialog* d) {
                    auto* error = qobject_cast<TOraErrorDialog*>(d);
                    boxes << (error ? error->LBText()->text() : d->windowTitle());
                };
                ModalService::pushAnswer(box);
            };
            const QString blocked = byWizard ? saveThrough(
                                                   QVXJobWizardForm, QVXJobWizardForm->BOk, QVXJobWizardForm->BShowSQL,
                                                   [this] { window->NewJobByWizard(); }, enter)
                                             : saveNewThroughTheLauncher(Kind::Job, enter);
            EXPECT_EQ(drainAnswers(), 0);
            // Exactly one box must appear, and the form must stay open with nothing recorded or
            // sent.
            EXPECT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(blocked, QStringLiteral("the dialog stayed open after OK"));
            EXPECT_EQ(recorded, QStringList());
            EXPECT_EQ(sent, QStringList());
            // No job row may exist under the name afterwards.
            EXPECT_FALSE(snapshot(name, Kind::Job).contains(QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.") + name))
                << sent.join(QLatin1Char('\n')).toStdString();
        }
}

// The parameter is the session's offset in minutes: plus one hour and minus five hours, named to
// match.
INSTANTIATE_TEST_SUITE_P(SessionZones, GeneratedJobsCombinedEdit, ::testing::Values(60, -5 * 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param > 0 ? std::string("SessionPlus1") : std::string("SessionMinus5");
                         });
