/*
 * Checks that saving a scheduler job through the job dialog changes exactly the catalog columns
 * that the user's edit touches. One constant-seeded generator makes 200 jobs, and the test also
 * records six broken jobs by hand. For each job it picks an untouched save and three edits from
 * the controls the job's stored state offers. Before every save after the first real edit, the job
 * is dropped and rebuilt, so each edit starts from the job as made. An `Expected` lists the
 * columns that must change (with their values), those that may change, and those that must end
 * equal to a value. The before and after snapshots, the preview's recorded SQL and the statements
 * OK sent are then compared against it.
 */
#include "GeneratedJobs.h"

// Jobs of every kind a DBA leaves behind, made by a seeded generator: own actions and named programs
// with gaps in their arguments, named schedules of several owners, calendar and PL/SQL intervals or none,
// dates in offsets and regions next to their clock changes, with fractions, an end alone or no date,
// every option and odd texts. Each is saved untouched through the job dialog, then with one control
// changed the way a user changes it: exactly the columns of that change may move.

namespace {

// The order of the enumerators matters. The when, what and argument edits are recognised by the
// ranges ToImmediate..RepeatMonthDay, ToPlsqlBlock..Argument and ArgumentAdded..ArgumentDown.
// editName indexes its table by position. EndHour comes after ArgumentDown, so it lies outside the
// when range and gets its next-run allowance separately.
enum class Edit
{
    Comment,
    Enabled,
    ToPlsqlBlock,
    Action,
    Procedure,
    Program,
    Argument,
    ToImmediate,
    ToOnce,
    ToRepeating,
    ToNamed,
    NamedSchedule,
    StartDay,
    StartHour,
    StartSet,
    StartCleared,
    EndSet,
    EndDay,
    EndCleared,
    EndBeforeStart,
    RepeatCalendar,
    RepeatPlsql,
    RepeatDailyInterval,
    RepeatDailyTime,
    RepeatWeekday,
    RepeatWeeklyInterval,
    RepeatWeeklyTime,
    RepeatSimpleInterval,
    RepeatMonthDay,
    ArgumentAdded,
    ArgumentDeleted,
    ArgumentUp,
    ArgumentDown,
    EndHour,
    Restartable,
    AutoDrop,
    MaxRuns,
    MaxFailures,
    Priority,
    LogLevel,
};

// Maps an edit to the label used in the scoped trace. The forty labels run parallel to the forty
// enumerators, so a new enumerator needs a label at the same position, or the index runs past the
// table or names the wrong edit.
const char* editName(Edit e)
{
    static const char* const names[] = {
        "comment",          "enabled box",    "to PL/SQL block", "action",      "procedure",
        "program",          "argument",       "to immediate",    "to once",     "to repeating",
        "to named",         "named schedule", "start day",       "start hour",  "start set",
        "start cleared",    "end set",        "end day",         "end cleared", "end before start",
        "repeat calendar",  "repeat PL/SQL",  "daily interval",  "daily time",  "weekday",
        "weekly interval",  "weekly time",    "simple interval", "month day",   "argument added",
        "argument deleted", "argument up",    "argument down",   "end hour",    "restartable",
        "auto drop",        "max runs",       "max failures",    "priority",    "log level"};
    return names[int(e)];
}

// One generated job: how it was made, and what the dialog shows of it.

} // namespace

TEST_P(GeneratedJobsEdit, EachControlChangesItsColumnsAndNothingElse)
{
    // The programs and schedules must exist before any job names them. exec yields an empty string
    // when the block succeeds, so comparing it to QString() prints the server's error on failure.
    ASSERT_EQ(exec(programsAndSchedules()), QString());
    // This one generator first makes the jobs and later draws every job's edits. Drawing one value
    // more or fewer anywhere therefore shifts every later job and choice.
    Generator g(20261216u);
    QVector<Job> jobs;
    for (int i = 0; i < 200; ++i) {
        Job j = g.job(i);
        const QString block = made(j);
        // made(j) builds the creating PL/SQL block. It is streamed on failure so the failing text
        // shows in the report.
        ASSERT_EQ(exec(block), QString()) << block.toStdString();
        if (j.wantEnabled)
            j.enabled = exec(QStringLiteral("begin sys.dbms_scheduler.enable(%1); end;").arg(lit(j.spelled))).isEmpty();
        jobs << j;
    }
    // These six broken jobs are not created by this loop. Their records describe them for the
    // offer logic and for seedBroken when one is rebuilt. For example, i=1 gives a PL/SQL
    // interval, a +02:00 start, 4 max failures and kOddTexts[1] as comment. i=0 gives FREQ=DAILY,
    // a start in EUROPE/LONDON, and neither max failures nor comment.
    for (int i = 0; i < 6; ++i) {
        Job j;
        // The name ends in the single digit i. The rebuild below reads it back with right(1),
        // which works only while there are fewer than ten.
        j.name = j.spelled = QStringLiteral("JG_BROKEN_%1").arg(i);
        j.action = QString::fromUtf8(kBlocks[i % 4]);
        j.when = i % 2 ? When::Plsql : When::Calendar;
        j.repeat = i % 2 ? QStringLiteral("SYSTIMESTAMP + 1") : QStringLiteral("FREQ=DAILY");
        j.start =
            i % 3 ? Moment{QStringLiteral("2030-01-01 00:00:00"), QStringLiteral("250000"), QStringLiteral("+02:00")}
                  : Moment{QStringLiteral("2030-07-01 08:00:00"), QStringLiteral("500000"),
                           QStringLiteral("EUROPE/LONDON")};
        j.broken = true;
        // An empty QVariant stands for no limit, so even i sets none.
        j.maxFailures = i % 2 ? QVariant(3 + i) : QVariant();
        j.logLevel = QString::fromLatin1(kLogLevels[i % 4]);
        j.comments = i % 3 ? QVariant(kOddTexts[i]) : QVariant();
        j.priority = 3;
        jobs << j;
    }
    // The parameter, 60 or -300, puts the session at plus one or minus five hours. Dates typed
    // without another date to follow take this zone.
    demo->setTimeZoneOffset(GetParam());
    // Lists the edits that change one attribute, with the attribute name that set_attribute sends
    // for them. After such a save, any other sent attribute is an error. Edits of what or when the
    // job runs, Enabled and the argument edits are absent, so they are not checked this way.
    const QMap<Edit, const char*> attributeOf{
        {Edit::Comment, "comments"},
        {Edit::Restartable, "restartable"},
        {Edit::AutoDrop, "auto_drop"},
        {Edit::MaxRuns, "max_runs"},
        {Edit::MaxFailures, "max_failures"},
        {Edit::Priority, "job_priority"},
        {Edit::LogLevel, "logging_level"},
        {Edit::StartDay, "start_date"},
        {Edit::StartHour, "start_date"},
        {Edit::StartCleared, "start_date"},
        {Edit::EndSet, "end_date"},
        {Edit::EndDay, "end_date"},
        {Edit::EndCleared, "end_date"},
        {Edit::EndHour, "end_date"},
        {Edit::RepeatCalendar, "repeat_interval"},
        {Edit::RepeatPlsql, "repeat_interval"},
        {Edit::RepeatDailyInterval, "repeat_interval"},
        {Edit::RepeatDailyTime, "repeat_interval"},
        {Edit::RepeatWeekday, "repeat_interval"},
        {Edit::RepeatWeeklyInterval, "repeat_interval"},
        {Edit::RepeatWeeklyTime, "repeat_interval"},
        {Edit::RepeatSimpleInterval, "repeat_interval"},
        {Edit::RepeatMonthDay, "repeat_interval"},
    };

    for (const Job& j : jobs) {
        // The description is traced so every failure names the job it happened on.
        const QString desc = describe(j);
        SCOPED_TRACE(desc.toStdString());
        // The job's row in a snapshot is keyed by this prefix. Its columns follow as "prefix:
        // COLUMN".
        const QString key = QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.") + j.name;
        // Argument rows are keyed by this prefix plus the position. mid(argKey.size() - 1) keeps
        // the '#', so a key ending in "#2: VALUE" becomes "#2: VALUE", the form the expectations
        // use.
        const QString argKey = QStringLiteral("ALL_SCHEDULER_JOB_ARGS SCOTT.") + j.name + QLatin1Char('#');
        // own means the job carries its own dates rather than a named schedule. repeating means it
        // has a calendar or PL/SQL interval of its own.
        const bool own = j.when != When::Named;
        const bool repeating = j.when == When::Calendar || j.when == When::Plsql;

        // The edits this job offers.
        const QList<Edit> options{Edit::Restartable, Edit::AutoDrop, Edit::MaxRuns,
                                  Edit::MaxFailures, Edit::Priority, Edit::LogLevel};
        // The options count as one choice, so that the other controls are chosen as often.
        QList<Edit> offered{Edit::Comment, Edit::Priority};
        // Enabling is offered on a healthy job that is already enabled, or on a PL/SQL block with
        // a start or a named schedule. Other disabled jobs never get this box.
        if (!j.broken && (j.enabled || (j.what == What::Block && (j.start.isSet() || j.when == When::Named))))
            offered << Edit::Enabled;
        // Enabling a broken job schedules it again, its failures forgotten.
        if (j.broken)
            offered << Edit::Enabled;
        // Broken jobs are only re-enabled, commented or given other options. Changes to what or
        // when they run are not offered. Changes of the job's type (block, procedure, program,
        // immediate, repeating) are offered only while the job is disabled.
        if (!j.broken) {
            if (j.what != What::Block && !j.enabled)
                offered << Edit::ToPlsqlBlock;
            if (j.what != What::Program)
                offered << Edit::Action;
            if (j.what == What::Procedure && !j.enabled)
                offered << Edit::Procedure;
            if (j.what == What::Program && !j.enabled)
                offered << Edit::Program;
            // shownPositions lists the argument rows the dialog displays for this job. Without
            // one, no argument can be typed.
            if (!shownPositions(j).isEmpty())
                offered << Edit::Argument;
            if (!j.enabled && j.when != When::Immediate)
                offered << Edit::ToImmediate;
            // Once is reached from an immediate job, or from a named schedule when disabled.
            if (j.when == When::Immediate || (j.when == When::Named && !j.enabled))
                offered << Edit::ToOnce;
            if (!j.enabled && !repeating)
                offered << Edit::ToRepeating;
            if (j.when != When::Named)
                offered << Edit::ToNamed;
            else
                offered << Edit::NamedSchedule;
        }
        // The server starts a repeating job made without a start when it is made.
        const QMap<QString, QString> asMade = snapshot(j.name, Kind::Job);
        // Read from the stored row rather than j.start, so a start the server filled in counts as
        // present.
        const bool hasStart = column(asMade, key, "START_DATE") != QLatin1String("<null>");
        const bool hasEnd = column(asMade, key, "END_DATE") != QLatin1String("<null>");
        if (own && hasStart)
            offered << Edit::StartDay << Edit::StartHour;
        // A start can be set on a repeating or end-only job that has none, but only while the job
        // is disabled.
        if ((repeating || j.when == When::EndOnly) && !hasStart && !j.enabled)
            offered << Edit::StartSet;
        if (repeating && hasStart && !j.enabled)
            offered << Edit::StartCleared;
        // An end can be set on any repeating job without one. One that has an end offers moving it
        // by a day or an hour, or clearing it.
        if (repeating && !hasEnd)
            offered << Edit::EndSet;
        if (repeating && hasEnd)
            offered << Edit::EndDay << Edit::EndHour << Edit::EndCleared;
        // An end an hour before the start needs both dates stored.
        if (repeating && hasEnd && hasStart)
            offered << Edit::EndBeforeStart;
        if (repeating)
            offered << Edit::RepeatCalendar << Edit::RepeatPlsql;
        // The page edits are offered only when the stored interval is exactly the text one of the
        // simple pages shows. Their expected results below keep that page's other fields, for
        // example BYHOUR=6; BYMINUTE=30 on the daily page.
        if (j.repeat.startsWith(QLatin1String("FREQ=DAILY; INTERVAL=2")))
            offered << Edit::RepeatDailyInterval << Edit::RepeatDailyTime;
        if (j.repeat.startsWith(QLatin1String("FREQ=WEEKLY; BYDAY")))
            offered << Edit::RepeatWeekday << Edit::RepeatWeeklyInterval << Edit::RepeatWeeklyTime;
        if (j.repeat.startsWith(QLatin1String("FREQ=HOURLY; INTERVAL=6;")))
            offered << Edit::RepeatSimpleInterval;
        if (j.repeat.startsWith(QLatin1String("FREQ=MONTHLY; BYMONTH=JAN,JUL; BYMONTHDAY=1,15;")))
            offered << Edit::RepeatMonthDay;
        // The page's own controls are chosen as often as the rest together.
        for (const Edit pageEdit :
             {Edit::RepeatDailyInterval, Edit::RepeatDailyTime, Edit::RepeatWeekday, Edit::RepeatWeeklyInterval,
              Edit::RepeatWeeklyTime, Edit::RepeatSimpleInterval, Edit::RepeatMonthDay})
            if (offered.contains(pageEdit))
                for (int n = 0; n < 6; ++n)
                    offered << pageEdit;
        // The executable's own list: a row added, the last deleted, the last moved up.
        if (!j.broken && j.what == What::Executable && j.lowered < 0) {
            offered << Edit::ArgumentAdded;
            // Deleting needs at least one declared row.
            if (j.declared > 0)
                offered << Edit::ArgumentDeleted;
            // Moving needs values at the last two positions that differ, so swapping them is
            // visible in the stored values.
            if (j.values.contains(j.declared) && j.values.contains(j.declared - 1) &&
                j.values[j.declared] != j.values[j.declared - 1])
                offered << Edit::ArgumentUp << Edit::ArgumentDown;
        }

        // The plan's first entry saves the job untouched. Three draws follow, with repeats
        // allowed. A drawn Priority becomes one of the six options, so the options together are
        // drawn as often as one other control.
        QList<std::optional<Edit>> plan{std::nullopt};
        for (int n = 0; n < 3; ++n) {
            const Edit e = offered[g.below(int(offered.size()))];
            plan << (e == Edit::Priority ? options[g.below(int(options.size()))] : e);
        }

        // Set after a save that carried an edit. The next entry then drops and rebuilds the job
        // first. A skipped edit leaves it as it was.
        bool edited = false;
        for (const std::optional<Edit>& edit : plan) {
            SCOPED_TRACE(edit ? editName(*edit) : "untouched");
            // Each edit starts from the job as made.
            if (edited && j.broken) {
                ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.drop_job(%1, force => TRUE); end;")
                                   .arg(lit(j.spelled))),
                          QString());
                seedBroken(*demo, j.name.right(1).toInt());
            } else if (edited) {
                // force => TRUE drops the job even if it is running. It is then made again and
                // re-enabled when it was enabled at first.
                ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.drop_job(%1, force => TRUE); end;")
                                   .arg(lit(j.spelled))),
                          QString());
                ASSERT_EQ(exec(made(j)), QString());
                if (j.enabled) {
                    ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.enable(%1); end;").arg(lit(j.spelled))),
                              QString());
                }
            }
            // Every expectation below is measured against this snapshot, not against the generated
            // record.
            const QMap<QString, QString> before = snapshot(j.name, Kind::Job);
            ASSERT_TRUE(before.contains(key)) << "the job is gone";
            Expected e;
            std::function<void()> change;
            // The stored interval and enabled state decide several expectations. They are read
            // from the server because it may differ from what the record asked for.
            const QString storedRepeat = column(before, key, "REPEAT_INTERVAL");
            const bool enabledNow = column(before, key, "ENABLED") == QLatin1String("TRUE");
            // Dates: what to type, and how the server reads it.
            const auto dateChange = [&](bool onStart, const QString& wall, const QString& fraction,
                                        const QString& zone) {
                const auto [text, offset] = serverReading(wall, fraction, zone);
                const QString c = onStart ? QStringLiteral("START_DATE") : QStringLiteral("END_DATE");
                e.must[c + QStringLiteral("_TZR")] = text;
                e.is[c + QStringLiteral("_TZH")] = offset;
                e.may << c << c + QStringLiteral("_TZH");
                e.zoneLabel = zone;
            };
            // Clearing a date must null the date, its region and its offset.
            const auto dateCleared = [&](bool onStart) {
                const QString c = onStart ? QStringLiteral("START_DATE") : QStringLiteral("END_DATE");
                for (const QString& s : {QString(), QStringLiteral("_TZR"), QStringLiteral("_TZH")})
                    e.must[c + s] = QStringLiteral("<null>");
            };
            // Each argument row present before must vanish. The null QString accepts any final
            // value, because only the row's going is checked.
            const auto argsGone = [&] {
                for (auto it = before.cbegin(); it != before.cend(); ++it)
                    if (it.key().startsWith(argKey))
                        e.must[it.key().mid(argKey.size() - 1) + QStringLiteral(": gone")] = QString();
            };
            // The zone a newly set date takes: the other date's, else the session's.
            const QString endZoneNow = column(before, key, "END_DATE_TZR").section(QLatin1Char(' '), -1);
            const QString startZoneNow = column(before, key, "START_DATE_TZR").section(QLatin1Char(' '), -1);
            const QString newStartZone = endZoneNow != QLatin1String("<null>") ? endZoneNow : sessionZone();
            const QString newEndZone = startZoneNow != QLatin1String("<null>") ? startZoneNow : sessionZone();
            // The stored fraction and wall time of a date.
            const auto storedWall = [&](const char* c) {
                return column(before, key, c).section(QLatin1Char('.'), 0, 0);
            };
            const auto storedFraction = [&](const char* c) {
                return column(before, key, c).section(QLatin1Char('.'), 1).section(QLatin1Char(' '), 0, 0);
            };
            // These ranges rely on the enumerator order above.
            const bool whenChange = edit && *edit >= Edit::ToImmediate && *edit <= Edit::RepeatMonthDay;
            const bool argumentChange = edit && *edit >= Edit::ArgumentAdded && *edit <= Edit::ArgumentDown;
            // EndHour lies outside the when range, so its allowance for the next-run columns is
            // added here.
            if (edit && *edit == Edit::EndHour)
                for (const QString& c : kNextRun)
                    e.may << c;
            const bool whatChange = edit && *edit >= Edit::ToPlsqlBlock && *edit <= Edit::Argument;
            // Changing what or when the job runs, its arguments or its enabled state may move the
            // next run. Those columns are allowed to change but are not required to.
            if (whenChange || whatChange || argumentChange || (edit && *edit == Edit::Enabled))
                for (const QString& c : kNextRun)
                    e.may << c;
            // An enabled job is disabled while what or when it runs changes, and enabled again.
            if (edit) {
                switch (*edit) {
                case Edit::Comment: {
                    // A pick of the word null is replaced by a fixed text before typing.
                    const QString text = kOddTexts[g.below(int(std::size(kOddTexts)))];
                    const QString typed = text == QLatin1String("null") ? QStringLiteral("typed by hand") : text;
                    const QString old = column(before, key, "COMMENTS");
                    // Emptied, now and then.
                    const QString next = old == typed || g.chance(20) ? QString() : typed;
                    change = [next] { QVXJobForm->EDJobDesc->setText(next); };
                    if (next != old && !(next.isEmpty() && old == QLatin1String("<null>")))
                        e.must[QStringLiteral("COMMENTS")] = next.isEmpty() ? QStringLiteral("<null>") : next;
                    break;
                }
                case Edit::Enabled:
                    // The box is flipped from the stored state, not from the record. A broken
                    // job's failure count must return to 0 on enabling.
                    change = [enabledNow] { QVXJobForm->CHBJobEnabled->setChecked(!enabledNow); };
                    e.must[QStringLiteral("ENABLED")] = enabledNow ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
                    if (j.broken)
                        e.must[QStringLiteral("FAILURE_COUNT")] = QStringLiteral("0");
                    e.must[QStringLiteral("STATE")] =
                        enabledNow ? QStringLiteral("DISABLED") : QStringLiteral("SCHEDULED");
                    break;
                case Edit::ToPlsqlBlock: {
                    // The job's name is put in the block so every rebuilt job gets a distinct
                    // text.
                    const QString block = QStringLiteral("begin\n  null; -- was %1\nend;").arg(j.name);
                    change = [block] {
                        choose(QVXJobForm->CBJobType, QStringLiteral("PL/SQL Block"));
                        QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(block);
                    };
                    e.must[QStringLiteral("JOB_TYPE")] = QStringLiteral("PLSQL_BLOCK");
                    e.must[QStringLiteral("JOB_ACTION")] = block;
                    // The argument count may move but must end at 0. Program jobs must also lose
                    // their program owner and name.
                    e.is[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QStringLiteral("0");
                    e.may << QStringLiteral("NUMBER_OF_ARGUMENTS");
                    if (j.what == What::Program) {
                        e.must[QStringLiteral("PROGRAM_OWNER")] = QStringLiteral("<null>");
                        e.must[QStringLiteral("PROGRAM_NAME")] = QStringLiteral("<null>");
                    }
                    // A block takes no arguments; the values set for the old action are no longer read.
                    for (auto it = before.cbegin(); it != before.cend(); ++it)
                        if (it.key().startsWith(argKey))
                            e.may << it.key().mid(argKey.size() - 1) + QStringLiteral(": gone");
                    break;
                }
                case Edit::Action: {
                    QString next;
                    if (j.what == What::Block) {
                        next = QStringLiteral("begin\n  null; -- edited ✓\nend;");
                        change = [next] { QVXJobForm->Frameprogram1->EDSQLBlock->setPlainText(next); };
                    } else if (j.what == What::Executable) {
                        next = QStringLiteral("/opt/edited/run 'it'");
                        change = [next] { QVXJobForm->Frameprogram1->EDExecuteFile->setText(next); };
                    } else {
                        // The procedure is chosen in its own list.
                        e.skip = true;
                        break;
                    }
                    e.must[QStringLiteral("JOB_ACTION")] = next;
                    break;
                }
                case Edit::Procedure: {
                    // To one without arguments: the values go with the old one.
                    const bool same = j.action.endsWith(QLatin1String("REFRESH_STATS"));
                    const QString next = same ? QStringLiteral("ARCHIVE_ORDERS") : QStringLiteral("REFRESH_STATS");
                    change = [next] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        choose(f->CBSchema, QStringLiteral("SCOTT"));
                        choose(f->CBProcedure, next);
                    };
                    e.must[QStringLiteral("JOB_ACTION")] = QStringLiteral("\"SCOTT\".") + next;
                    e.must[QStringLiteral("NUMBER_OF_ARGUMENTS")] = same ? QStringLiteral("2") : QStringLiteral("0");
                    argsGone();
                    // The new procedure's arguments are set, empty, as a new job's are.
                    if (same)
                        e.must[QStringLiteral("#1: new")] = e.must[QStringLiteral("#2: new")] = QString();
                    break;
                }
                case Edit::Program: {
                    // The program alternates between PG_BLOCK and P_CLEANUP. The owner must change
                    // only when the old program was not SCOTT's. The argument count may change
                    // with the program.
                    const bool same = j.program->name == QLatin1String("PG_BLOCK");
                    const QString next = same ? QStringLiteral("P_CLEANUP") : QStringLiteral("PG_BLOCK");
                    change = [next] {
                        choose(QVXJobForm->CBProgramName, QStringLiteral("\"SCOTT\".\"%1\"").arg(next));
                    };
                    e.must[QStringLiteral("PROGRAM_NAME")] = next;
                    if (QLatin1String(j.program->owner) != QLatin1String("SCOTT"))
                        e.must[QStringLiteral("PROGRAM_OWNER")] = QStringLiteral("SCOTT");
                    e.may << QStringLiteral("NUMBER_OF_ARGUMENTS");
                    argsGone();
                    break;
                }
                case Edit::Argument: {
                    const QList<int> shown = shownPositions(j);
                    // A random displayed position gets a random odd text. Null or blank picks
                    // become "typed" plus the position.
                    const int p = shown[g.below(int(shown.size()))];
                    QString value = kOddTexts[g.below(int(std::size(kOddTexts)))];
                    if (value == QLatin1String("null") || value.trimmed().isEmpty())
                        value = QStringLiteral("typed %1").arg(p);
                    const QString k = argKey + QString::number(p);
                    // A value equal to the stored one gets a '!' appended so the save has
                    // something to send. "x" becomes "x!".
                    if (column(before, k, "VALUE") == value)
                        value += QLatin1Char('!');
                    change = [p, value] { typeArgument(QVXJobForm->Frameprogram1, p, value); };
                    // An existing row must get the new value, and its name may be filled in too. A
                    // position without a row must gain one.
                    if (before.contains(k)) {
                        e.must[QStringLiteral("#%1: VALUE").arg(p)] = value;
                        e.may << QStringLiteral("#%1: ARGUMENT_NAME").arg(p);
                    } else {
                        e.must[QStringLiteral("#%1: new").arg(p)] = QString();
                    }
                    break;
                }
                case Edit::ToImmediate:
                    change = [] { choose(QVXJobForm->CBScheduleType, QStringLiteral("Immediate")); };
                    // SCHEDULE_TYPE must end IMMEDIATE but is only allowed to move, not required
                    // to. The dates and interval must clear only where they were set, because a
                    // null staying null shows no difference and would be reported as unchanged.
                    e.is[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("IMMEDIATE");
                    e.may << QStringLiteral("SCHEDULE_TYPE");
                    if (j.when == When::Named)
                        e.must[QStringLiteral("SCHEDULE_NAME")] = e.must[QStringLiteral("SCHEDULE_OWNER")] =
                            QStringLiteral("<null>");
                    if (column(before, key, "START_DATE") != QLatin1String("<null>"))
                        dateCleared(true);
                    if (column(before, key, "END_DATE") != QLatin1String("<null>"))
                        dateCleared(false);
                    if (storedRepeat != QLatin1String("<null>"))
                        e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("<null>");
                    break;
                case Edit::ToOnce:
                    // A start set on a job that had no date: in the session's zone.
                    change = [] {
                        choose(QVXJobForm->CBScheduleType, QStringLiteral("Once"));
                        dates()->DPStart()->setDate(QDate(2031, 1, 2));
                        dates()->TPStart()->setTime(QTime(10, 20, 30));
                    };
                    e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("ONCE");
                    if (j.when == When::Named)
                        e.must[QStringLiteral("SCHEDULE_NAME")] = e.must[QStringLiteral("SCHEDULE_OWNER")] =
                            QStringLiteral("<null>");
                    dateChange(true, QStringLiteral("2031-01-02 10:20:30"), QStringLiteral("000000"), newStartZone);
                    break;
                case Edit::ToRepeating: {
                    // Entered on the complex page as free text, which is stored exactly as typed.
                    const QString next = QStringLiteral("FREQ=HOURLY;INTERVAL=4");
                    change = [next] {
                        choose(QVXJobForm->CBScheduleType, QStringLiteral("Repeating"));
                        TFrameRepeat* r = QVXJobForm->FrameRepeat1;
                        r->PGCPeriod->setCurrentWidget(r->TBComplex);
                        r->MComplex->setPlainText(next);
                    };
                    e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("CALENDAR");
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = next;
                    if (j.when == When::Named)
                        e.must[QStringLiteral("SCHEDULE_NAME")] = e.must[QStringLiteral("SCHEDULE_OWNER")] =
                            QStringLiteral("<null>");
                    // The type clears both dates' boxes; the server starts a repeating job without a
                    // start when its interval is set.
                    for (const char* c : {"START_DATE", "START_DATE_TZR", "START_DATE_TZH"})
                        e.may << QLatin1String(c);
                    // The end must clear when one was stored. The start may stay, vanish or be set
                    // by the server.
                    if (column(before, key, "END_DATE") != QLatin1String("<null>"))
                        dateCleared(false);
                    break;
                }
                case Edit::ToNamed:
                case Edit::NamedSchedule: {
                    QString next;
                    // Draws until the schedule differs from the current one. A job with no named
                    // schedule takes the first draw.
                    do
                        next = QString::fromLatin1(g.pick(kSchedules));
                    while (j.schedule && next == QLatin1String(j.schedule));
                    change = [next, edit] {
                        if (*edit == Edit::ToNamed)
                            choose(QVXJobForm->CBScheduleType, QStringLiteral("Named Schedule"));
                        choose(QVXJobForm->CBNamedSchedules, next);
                    };
                    // The choice reads "\"A\".\"B\"": the part before the dot, unquoted, is the
                    // owner A, and the part after it is the name B. The owner must change only
                    // when the old schedule's text does not begin with the new owner part.
                    const QString owner = next.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('"'));
                    e.must[QStringLiteral("SCHEDULE_NAME")] =
                        next.section(QLatin1Char('.'), 1).remove(QLatin1Char('"'));
                    if (!j.schedule ||
                        !QString::fromLatin1(j.schedule).startsWith(next.section(QLatin1Char('.'), 0, 0)))
                        e.must[QStringLiteral("SCHEDULE_OWNER")] = owner;
                    // Switching from the job's own dates to a named schedule must also null any
                    // dates and interval the job carried.
                    if (*edit == Edit::ToNamed) {
                        e.must[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("NAMED");
                        if (column(before, key, "START_DATE") != QLatin1String("<null>"))
                            dateCleared(true);
                        if (column(before, key, "END_DATE") != QLatin1String("<null>"))
                            dateCleared(false);
                        if (storedRepeat != QLatin1String("<null>"))
                            e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("<null>");
                    }
                    break;
                }
                case Edit::StartDay:
                case Edit::StartHour: {
                    // The new wall time keeps the stored fraction and zone, since the pickers
                    // change only the date or the time of day.
                    const QDateTime wall = wallOf(storedWall("START_DATE_TZR"));
                    const QDateTime next =
                        *edit == Edit::StartDay ? wall.addDays(1) : QDateTime(wall.date(), wall.time().addSecs(3600));
                    if (next.date() != wall.date() && *edit == Edit::StartHour) {
                        e.skip = true;
                        break;
                    }
                    change = [edit] {
                        if (*edit == Edit::StartDay)
                            dates()->DPStart()->setDate(dates()->DPStart()->date().addDays(1));
                        else
                            dates()->TPStart()->setTime(dates()->TPStart()->time().addSecs(3600));
                    };
                    dateChange(true, next.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               storedFraction("START_DATE_TZR"), startZoneNow);
                    break;
                }
                case Edit::StartSet:
                    change = [] {
                        dates()->CHBStart()->setChecked(true);
                        dates()->DPStart()->setDate(QDate(2031, 7, 4));
                        dates()->TPStart()->setTime(QTime(4, 5, 6));
                    };
                    dateChange(true, QStringLiteral("2031-07-04 04:05:06"), QStringLiteral("000000"), newStartZone);
                    // A job without a repeat becomes a one-time job when given a start. Its type
                    // must end ONCE, if it moves at all.
                    if (!repeating) {
                        e.is[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("ONCE");
                        e.may << QStringLiteral("SCHEDULE_TYPE");
                    }
                    break;
                case Edit::StartCleared:
                    change = [] { dates()->CHBStart()->setChecked(false); };
                    dateCleared(true);
                    break;
                case Edit::EndSet:
                    change = [] {
                        dates()->CHBStop()->setChecked(true);
                        dates()->DPEnd()->setDate(QDate(2034, 1, 15));
                        dates()->TPEnd()->setTime(QTime(18, 45));
                    };
                    // The fixed end takes the start's zone if one is stored, otherwise the
                    // session's.
                    dateChange(false, QStringLiteral("2034-01-15 18:45:00"), QStringLiteral("000000"), newEndZone);
                    break;
                case Edit::EndDay: {
                    const QDateTime wall = wallOf(storedWall("END_DATE_TZR"));
                    change = [] { dates()->DPEnd()->setDate(dates()->DPEnd()->date().addDays(1)); };
                    dateChange(false, wall.addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               storedFraction("END_DATE_TZR"), endZoneNow);
                    break;
                }
                case Edit::EndHour: {
                    // An hour past 23:00 wraps to early on the same date, which is earlier than
                    // before. For example 23:30 becomes 00:30, and the edit is skipped.
                    const QDateTime wall = wallOf(storedWall("END_DATE_TZR"));
                    const QDateTime next(wall.date(), wall.time().addSecs(3600));
                    if (next.time() < wall.time()) {
                        e.skip = true;
                        break;
                    }
                    change = [] { dates()->TPEnd()->setTime(dates()->TPEnd()->time().addSecs(3600)); };
                    dateChange(false, next.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               storedFraction("END_DATE_TZR"), endZoneNow);
                    break;
                }
                case Edit::EndCleared:
                    change = [] { dates()->CHBStop()->setChecked(false); };
                    dateCleared(false);
                    break;
                case Edit::EndBeforeStart: {
                    // The end's wall time an hour before the start's, in the end's own zone: before the
                    // start or not as the two zones have it.
                    const QDateTime start = wallOf(storedWall("START_DATE_TZR"));
                    // Example: a start at 10:00 in +02:00 is 08:00 UTC. The end typed at 09:00 in
                    // -05:00 is 14:00 UTC, which is after the start, so it is saved as an ordinary
                    // end change.
                    const QString wall = start.addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    const QString fraction = storedFraction("END_DATE_TZR");
                    const bool endFirst = endsBefore(wall, fraction, endZoneNow, column(before, key, "START_DATE_TZR"));
                    // When the end is first, a modal answer is queued before the pickers change.
                    // It records the error dialog's text, or any other dialog's title, in
                    // refusals.
                    change = [endFirst, start] {
                        if (endFirst) {
                            ModalAnswer box;
                            box.action = [](QDialog* d) {
                                auto* error = qobject_cast<TOraErrorDialog*>(d);
                                refusals << (error ? error->LBText()->text() : d->windowTitle());
                            };
                            ModalService::pushAnswer(box);
                        }
                        dates()->DPEnd()->setDate(start.addSecs(-3600).date());
                        dates()->TPEnd()->setTime(start.addSecs(-3600).time());
                    };
                    // A refused end expects that single message and no change at all.
                    if (endFirst)
                        e.refusal = QStringLiteral("The end date is before the start date.");
                    else
                        dateChange(false, wall, fraction, endZoneNow);
                    break;
                }
                case Edit::RepeatCalendar:
                case Edit::RepeatPlsql: {
                    const QString next = *edit == Edit::RepeatCalendar
                                             ? QStringLiteral("FREQ=WEEKLY;BYDAY=FRI;BYHOUR=17")
                                             : QStringLiteral("SYSTIMESTAMP + 7");
                    change = [next] {
                        TFrameRepeat* r = QVXJobForm->FrameRepeat1;
                        r->PGCPeriod->setCurrentWidget(r->TBComplex);
                        r->MComplex->setPlainText(next);
                    };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = next;
                    const QString type =
                        *edit == Edit::RepeatCalendar ? QStringLiteral("CALENDAR") : QStringLiteral("PLSQL");
                    // The type must change only when switching between calendar and PL/SQL forms.
                    if (column(before, key, "SCHEDULE_TYPE") != type)
                        e.must[QStringLiteral("SCHEDULE_TYPE")] = type;
                    break;
                }
                case Edit::RepeatDailyInterval:
                    // The interval moves from 2 to 5. The page's hour, minute and second stay as
                    // generated.
                    change = [] { QVXJobForm->FrameRepeat1->SEDailyRepeatInterval->SetValue(5); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=DAILY; INTERVAL=5; BYHOUR=6; BYMINUTE=30; BYSECOND=0;");
                    break;
                case Edit::RepeatDailyTime:
                    change = [] { QVXJobForm->FrameRepeat1->TPDaily->setTime(QTime(23, 15, 10)); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=DAILY; INTERVAL=2; BYHOUR=23; BYMINUTE=15; BYSECOND=10;");
                    break;
                case Edit::RepeatWeekday:
                    // Friday ticked beside Monday and Wednesday.
                    change = [] {
                        // The weekday list is checked by its visible label. A missing or doubled
                        // Friday fails the assertion inside the lambda.
                        TCheckListBox* days = QVXJobForm->FrameRepeat1->CHBLWeekDays;
                        const QList<QListWidgetItem*> friday =
                            days->findItems(QStringLiteral("Friday"), Qt::MatchExactly);
                        ASSERT_EQ(friday.size(), 1);
                        friday[0]->setCheckState(Qt::Checked);
                    };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=WEEKLY; BYDAY=MON,WED,FRI; BYHOUR=7; BYMINUTE=0; BYSECOND=0;");
                    break;
                case Edit::RepeatWeeklyInterval:
                    change = [] { QVXJobForm->FrameRepeat1->SEWeeklyRepeatInterval->SetValue(3); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=WEEKLY; INTERVAL=3; BYDAY=MON,WED; BYHOUR=7; BYMINUTE=0; BYSECOND=0;");
                    break;
                case Edit::RepeatWeeklyTime:
                    change = [] { QVXJobForm->FrameRepeat1->TPWeekly->setTime(QTime(19, 5)); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] =
                        QStringLiteral("FREQ=WEEKLY; BYDAY=MON,WED; BYHOUR=19; BYMINUTE=5; BYSECOND=0;");
                    break;
                case Edit::RepeatSimpleInterval:
                    change = [] { QVXJobForm->FrameRepeat1->SPSimpleInterval->SetValue(8); };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral("FREQ=HOURLY; INTERVAL=8;");
                    break;
                case Edit::RepeatMonthDay:
                    change = [] {
                        // Ticking the 10th inserts it in day order between the generated 1 and 15.
                        TCheckListBox* days = QVXJobForm->FrameRepeat1->CHBLDayOfMonth;
                        const QList<QListWidgetItem*> tenth = days->findItems(QStringLiteral("10"), Qt::MatchExactly);
                        ASSERT_EQ(tenth.size(), 1);
                        tenth[0]->setCheckState(Qt::Checked);
                    };
                    e.must[QStringLiteral("REPEAT_INTERVAL")] = QStringLiteral(
                        "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYMONTHDAY=1,10,15; BYHOUR=3; BYMINUTE=0; BYSECOND=0;");
                    break;
                case Edit::ArgumentAdded: {
                    // The new row follows the last declared one. Adding a row and typing into it
                    // must raise the count by one and create that row.
                    const int n = j.declared + 1;
                    change = [n] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        f->SBAddExecArgument->click();
                        typeArgument(f, n, QStringLiteral("added ✓"));
                    };
                    e.must[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QString::number(n);
                    e.must[QStringLiteral("#%1: new").arg(n)] = QString();
                    break;
                }
                case Edit::ArgumentDeleted: {
                    const int n = j.declared;
                    change = [] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        // Moves to the last row and deletes it. The count must drop by one. The
                        // stored value row must go only if one existed.
                        f->SDExecArgList()->Last();
                        f->SBDeleteExecArgument->click();
                    };
                    e.must[QStringLiteral("NUMBER_OF_ARGUMENTS")] = QString::number(n - 1);
                    if (before.contains(argKey + QString::number(n)))
                        e.must[QStringLiteral("#%1: gone").arg(n)] = QString();
                    break;
                }
                case Edit::ArgumentUp:
                case Edit::ArgumentDown: {
                    // The last two rows trade places, from either of them.
                    const int n = j.declared;
                    change = [edit, n] {
                        TFrameprogram* f = QVXJobForm->Frameprogram1;
                        ASSERT_TRUE(f->SDExecArgList()->Locate(QStringLiteral("ARGUMENT_POSITION"),
                                                               QString::number(*edit == Edit::ArgumentUp ? n : n - 1)));
                        (*edit == Edit::ArgumentUp ? f->SBUp : f->SBDown)->click();
                    };
                    e.must[QStringLiteral("#%1: VALUE").arg(n - 1)] = j.values[n];
                    e.must[QStringLiteral("#%1: VALUE").arg(n)] = j.values[n - 1];
                    break;
                }
                case Edit::Restartable:
                case Edit::AutoDrop: {
                    const char* c = *edit == Edit::Restartable ? "RESTARTABLE" : "AUTO_DROP";
                    // The box is flipped from the stored state.
                    const bool now = column(before, key, c) == QLatin1String("TRUE");
                    change = [edit, now] {
                        (*edit == Edit::Restartable ? QVXJobForm->CHBrestartable : QVXJobForm->CHBautodrop)
                            ->setChecked(!now);
                    };
                    e.must[QLatin1String(c)] = now ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
                    break;
                }
                case Edit::MaxRuns:
                case Edit::MaxFailures:
                case Edit::Priority: {
                    const char* c = *edit == Edit::MaxRuns       ? "MAX_RUNS"
                                    : *edit == Edit::MaxFailures ? "MAX_FAILURES"
                                                                 : "JOB_PRIORITY";
                    const QString old = column(before, key, c);
                    int next;
                    if (*edit == Edit::Priority) {
                        // A priority from 1 to 5 is drawn until it differs from the stored one.
                        do
                            next = 1 + g.below(5);
                        while (QString::number(next) == old);
                    } else {
                        // Cleared where one is set, half the time.
                        next = old != QLatin1String("<null>") && g.chance(50) ? 0 : 1 + g.below(1000);
                        if (QString::number(next) == old)
                            ++next;
                    }
                    change = [edit, next] {
                        (*edit == Edit::MaxRuns       ? QVXJobForm->SPMaxRuns
                         : *edit == Edit::MaxFailures ? QVXJobForm->SPMaxFailures
                                                      : QVXJobForm->SPJobPriority)
                            ->SetValue(next);
                    };
                    // Clearing a value that is already null must change nothing. Leaving must
                    // empty makes the save pass only if no column moves.
                    if (next == 0 && old == QLatin1String("<null>"))
                        break;
                    e.must[QLatin1String(c)] = next == 0 ? QStringLiteral("<null>") : QString::number(next);
                    break;
                }
                case Edit::LogLevel: {
                    const QString old = column(before, key, "LOGGING_LEVEL");
                    QString next;
                    // Drawn until it differs from the stored level.
                    do
                        next = QString::fromLatin1(g.pick(kLogLevels));
                    while (next == old);
                    change = [next] {
                        // The combo's item is the level prefixed with LOGGING_, with spaces as
                        // underscores: "A B" becomes "LOGGING_A_B".
                        choose(QVXJobForm->CBLogLevel, QStringLiteral("LOGGING_") + QString(next).replace(' ', '_'));
                    };
                    e.must[QStringLiteral("LOGGING_LEVEL")] = next;
                    break;
                }
                }
            }
            // A skipped edit opens no dialog, and edited keeps its previous value.
            if (e.skip)
                continue;
            edited = edit.has_value();
            QString shownZone;
            // The zone label is read as the dialog opened, before the change. It comes from the
            // start's side when the start's region is expected to change, otherwise the end's.
            const auto userChange = [&] {
                if (!e.zoneLabel.isEmpty())
                    shownZone = e.must.contains(QStringLiteral("START_DATE_TZR")) ? dates()->LBStartZone()->text()
                                                                                  : dates()->LBEndZone()->text();
                if (change)
                    change();
            };
            // Only the boxes shown during this save are compared.
            refusals.clear();
            // Returns an empty string when the dialog closed on OK, or a text saying why the save
            // was blocked.
            const QString blocked = saveThroughTheLauncher(Kind::Job, j.name, userChange);
            // After a refusal nothing may be recorded, sent or changed. The loop then moves on
            // with edited set, so the job is rebuilt anyway.
            if (!e.refusal.isEmpty()) {
                // The preview shows the one box and records nothing; OK shows it again and sends nothing.
                EXPECT_EQ(refusals, QStringList{e.refusal});
                EXPECT_EQ(blocked, QStringLiteral("the dialog stayed open after OK"));
                EXPECT_EQ(recorded, QStringList());
                EXPECT_EQ(sent, QStringList());
                const QMap<QString, QString> changed = differences(before, snapshot(j.name, Kind::Job));
                EXPECT_TRUE(changed.isEmpty()) << described(changed).toStdString();
                continue;
            }
            EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
            if (!blocked.isEmpty())
                continue;
            // What "SQL.." shows is what OK sends; an untouched job is sent nothing.
            // A call whose refusal the save ignores is sent as shown.
            QStringList sentTexts = sent;
            // Strips the eight characters of "failed: ", so a call whose error the save passes
            // over still matches its preview line.
            for (QString& t : sentTexts)
                if (t.startsWith(QLatin1String("failed: ")))
                    t = t.mid(8);
            EXPECT_EQ(sentTexts, recorded);
            // An edit of one attribute sends that attribute only, beside disabling and enabling the job.
            if (edit && attributeOf.contains(*edit)) {
                // The captured lowercase name is compared with the edit's attribute. Lines without
                // one pass only if they disable or enable the job.
                static const QRegularExpression attribute(QStringLiteral("attribute => '([a-z_]+)'"));
                QStringList others;
                for (const QString& t : sentTexts) {
                    const QRegularExpressionMatch m = attribute.match(t);
                    if (m.hasMatch() ? m.captured(1) != QLatin1String(attributeOf.value(*edit))
                                     : !t.contains(QLatin1String("dbms_scheduler.enable(")) &&
                                           !t.contains(QLatin1String("dbms_scheduler.disable(")))
                        others << t;
                }
                EXPECT_EQ(others, QStringList());
            }
            if (!edit) {
                // An untouched dialog must send no statement at all.
                EXPECT_EQ(sent, QStringList());
            }
            if (!e.zoneLabel.isEmpty()) {
                EXPECT_EQ(shownZone, e.zoneLabel);
            }

            const QMap<QString, QString> after = snapshot(j.name, Kind::Job);
            // Each changed column or argument row comes back as a key with its old and new text.
            const QMap<QString, QString> changed = differences(before, after, Broken::MayEndDisabled);
            QStringList unexpected, wrong;
            QMap<QString, QString> must = e.must;
            // Job columns are reduced to their bare name and argument rows to "#n: ...", the forms
            // the expectations use. A matched must entry is removed, so what remains afterwards
            // never changed.
            for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
                QString c;
                if (it.key().startsWith(key + QStringLiteral(": ")))
                    c = it.key().mid(key.size() + 2);
                else if (it.key().startsWith(argKey))
                    c = it.key().mid(argKey.size() - 1);
                if (must.contains(c)) {
                    const QString want = must.take(c);
                    // The new value is the text after " -> ", then after its first '='. A null
                    // expectation only requires the change, so its value is not compared.
                    const QString is = it.value().section(QStringLiteral(" -> "), 1).section(QLatin1Char('='), 1);
                    if (!want.isNull() && is != want)
                        wrong << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(", wanted ") + want;
                } else if (!e.may.contains(c)) {
                    unexpected << it.key() + QStringLiteral(": ") + it.value();
                }
            }
            EXPECT_EQ(unexpected, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(wrong, QStringList()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(must.keys(), QStringList()) << "did not change\n" << sent.join(QLatin1Char('\n')).toStdString();
            // These values are checked on the final row whether or not the column changed.
            for (auto it = e.is.cbegin(); it != e.is.cend(); ++it)
                EXPECT_EQ(column(after, key, it.key().toLatin1().constData()), it.value()) << it.key().toStdString();
            // An enabled job on a plain start runs first at its start.
            if (edit && (*edit == Edit::StartDay || *edit == Edit::StartHour) &&
                column(after, key, "ENABLED") == QLatin1String("TRUE") &&
                (j.when == When::Once || storedRepeat == QLatin1String("FREQ=DAILY"))) {
                EXPECT_EQ(column(after, key, "NEXT_RUN_DATE_TZR"), column(after, key, "START_DATE_TZR"));
            }
        }
    }
}

// Runs the whole test once per session zone, named by its sign.
INSTANTIATE_TEST_SUITE_P(SessionZones, GeneratedJobsEdit, ::testing::Values(60, -5 * 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param > 0 ? std::string("SessionPlus1") : std::string("SessionMinus5");
                         });
