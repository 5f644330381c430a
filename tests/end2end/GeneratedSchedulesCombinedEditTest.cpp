/*
 * Edits server-side schedules through the schedule dialog and checks what the server stored
 * afterwards. The fixture adds two helpers: a server-side comparison of two shown dates, and a
 * recorder of the message boxes a save raises. The first test creates the generated schedules and
 * gives each up to two rounds. A round snapshots the schedule, works out what the dialog shows,
 * picks changes that both queue UI steps and write the expected columns, predicts any refusal,
 * saves, and diffs the snapshot against those expectations. The second test creates new schedules
 * under a foreign desktop zone. Both tests run for each session offset.
 */
#include "GeneratedSchedules.h"

#include <QLabel>
#include <QScopeGuard>

// The generated schedules edited as a user goes on: two to four changes in one OK (the dates, the kind of
// schedule, the interval on another page or typed, the description), the dialog opened again on what was
// saved and changed again, and new schedules made under a desktop zone other than the session's. Exactly
// what the user set must come back in every column, and a refused save must leave everything as it was.

namespace {

// Each test adds the session offset to this seed, and the second test adds 7 more, so every run
// draws its own repeatable sequence; the trace prints the seed used.
const unsigned kCombinedSeed = 20261217u;

// The schedules the generated intervals name.
const QString kCalendars = QStringLiteral(
    "begin sys.dbms_scheduler.create_schedule('SG_HOLIDAYS', repeat_interval => 'FREQ=YEARLY;BYDATE=0101,0501,1225');\n"
    "sys.dbms_scheduler.create_schedule('SG_QUARTERS', repeat_interval => "
    "'FREQ=MONTHLY;BYMONTH=1,4,7,10;BYMONTHDAY=1'); "
    "end;");

// A date as the dialog shows it while the user works: set or not, its wall time, the fraction it keeps and
// its zone.
struct ShownDate
{
    // When false the box is unticked, and the wall time and fraction are not compared.
    bool set = false;
    QDateTime wall;
    // The time pickers set whole seconds only, so the expected value carries the stored fraction
    // forward.
    QString fraction = QStringLiteral("000000");
    // Taken from the stored date, else the other date's zone, else the session's zone;
    // serverReading and endsBefore read the wall time in this zone.
    QString zone;
    // Only touched dates get expected columns, and only a touched date makes the end-before-start
    // check run.
    bool touched = false;
};

// The order must match the names in changeName. kCount is the number of real changes: it sizes the
// random pick and the coverage loop at the end of the first test.
enum class Change
{
    Comment,
    StartMoved,
    StartSet,
    StartCleared,
    EndMoved,
    EndSet,
    EndCleared,
    OtherPage,
    Typed,
    OnceToRepeat,
    BothDatesLater,
    RepeatToOnce,
    kCount
};

// Indexes the table by enum value. The result is both trace text and the key of the coverage
// counts, so two changes sharing a name would pool their counts.
const char* changeName(Change c)
{
    static const char* const names[] = {"comment",
                                        "start moved",
                                        "start set",
                                        "start cleared",
                                        "end moved",
                                        "end set",
                                        "end cleared",
                                        "interval on another page",
                                        "interval typed",
                                        "once made repeating",
                                        "both dates years later",
                                        "repeating made to run once"};
    return names[int(c)];
}

} // namespace

class GeneratedSchedulesCombinedEdit : public GeneratedSchedulesEdit
{
protected:
    // Whether the end lies before the start, as the server compares the two moments.
    bool endsBefore(const ShownDate& start, const ShownDate& end)
    {
        // Each date becomes a timestamp literal carrying its region name, so the server works out
        // that zone's offset at that moment, daylight saving included.
        const auto spelled = [](const ShownDate& d) {
            return QStringLiteral("TO_TIMESTAMP_TZ('%1.%2 %3', 'YYYY-MM-DD HH24:MI:SS.FF TZR')")
                .arg(d.wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), d.fraction, d.zone);
        };
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        // Parameter scanning is off because the literals and format masks contain colons.
        q.ParamCheck = false;
        q.SQL = QStringList{
            QStringLiteral("select case when %1 < %2 then 1 else 0 end B from dual").arg(spelled(end), spelled(start))};
        q.Open();
        return q.FieldByName(QStringLiteral("B")).AsInteger() == 1;
    }

    // Boxes a save shows, by caption.
    QStringList boxes;
    // The answer records a box instead of dismissing it: an error dialog gives its label text, any
    // other dialog its window title. The caller clears boxes before each save and expects exactly
    // the refusal text.
    ModalAnswer box()
    {
        ModalAnswer a;
        a.action = [this](QDialog* d) {
            auto* error = qobject_cast<TOraErrorDialog*>(d);
            boxes << (error ? error->LBText()->text() : d->windowTitle());
        };
        return a;
    }
};

TEST_P(GeneratedSchedulesCombinedEdit, SeveralChangesInOneOkAndEditAfterEditComeBackWithExactlyThose)
{
    // The calendars go in first because the generated intervals name them; an empty result means
    // exec reported no error.
    ASSERT_EQ(exec(kCalendars), QString());
    rng().seed(kCombinedSeed + unsigned(GetParam()));
    SCOPED_TRACE(QStringLiteral("seed %1").arg(kCombinedSeed + unsigned(GetParam())).toStdString());
    // Only entries with a block are created here, but the loop below edits every entry, the seeded
    // ones included.
    QList<Made> made = generated(90) + m_seeded;
    for (const Made& m : made)
        if (!m.block.isEmpty())
            ASSERT_EQ(exec(m.block), QString()) << m.block.toStdString();
    // The parameter is the session offset in minutes; the fixed clock makes each run repeat.
    demo->setTimeZoneOffset(GetParam());
    demo->setClock(kNow);

    TFrameSchedule* frame = QvxScheduleForm->FrameSchedule1;
    TFrameStartEndDate* dates = frame->FrameStartEndDate1;
    // Counts each change name, and each refused save, over all schedules and rounds; the test ends
    // by requiring at least three of each.
    std::map<std::string, int> seen;
    for (Made& m : made) {
        SCOPED_TRACE(m.description.toStdString());
        // Round 1 reopens the dialog on what round 0 saved, because the end of a successful round
        // copies repeat and rule into m. A refused or empty round leaves m as it was.
        for (int round = 0; round < 2; ++round) {
            const QMap<QString, QString> before = snapshot();
            const QString key = QStringLiteral("ALL_SCHEDULER_SCHEDULES SCOTT.") + m.name;
            ASSERT_TRUE(before.contains(key));
            const QMap<QString, QString> row = columnsOf(before.value(key), kColumnSeparator);
            SCOPED_TRACE(QStringLiteral("round %1, stored interval [%2], start [%3], end [%4]")
                             .arg(round)
                             .arg(row.value(QStringLiteral("REPEAT_INTERVAL")),
                                  row.value(QStringLiteral("START_DATE_TZR")),
                                  row.value(QStringLiteral("END_DATE_TZR")))
                             .toStdString());
            const Shown storedStart = shownOf(row.value(QStringLiteral("START_DATE_TZR")));
            const Shown storedEnd = shownOf(row.value(QStringLiteral("END_DATE_TZR")));
            // If the end is stored, a newly set start takes the end's zone; with neither date
            // stored, both fall back to the session zone.
            const QString otherZoneForStart = !storedEnd.null() ? storedEnd.zone : sessionZone();
            const QString otherZoneForEnd = !storedStart.null() ? storedStart.zone : sessionZone();
            bool repeating = !m.repeat.isEmpty();
            ShownDate start{!storedStart.null(), storedStart.wall, storedStart.fraction, storedStart.zone};
            if (start.zone.isEmpty())
                start.zone = otherZoneForStart;
            // A one-off schedule shows no end; Repeat shows its stored one again.
            ShownDate end{!storedEnd.null() && repeating, storedEnd.wall, storedEnd.fraction, storedEnd.zone};
            if (end.zone.isEmpty())
                end.zone = otherZoneForEnd;
            // Maps a column to its expected text. An empty value means the column may change but
            // its text is not checked, which is how the raw date columns are handled.
            QMap<QString, QString> expected;
            std::optional<Rule> rule = m.rule;
            QString repeat = m.repeat;
            // Once this is set the attempt loop stops, so a refusing change is always the last one
            // picked.
            QString refusal;
            QStringList what;
            // UI steps run later, in order, inside the save. The model (start, end, rule, repeat,
            // expected) is updated as each step is picked, so later picks see earlier ones.
            QVector<std::function<void()>> changes;

            // A wall time the date's region has, other than the one shown.
            const auto moved = [](const ShownDate& d, bool days) {
                const QTimeZone region = regionOf(d.zone);
                for (;;) {
                    QDateTime w = d.wall;
                    if (days)
                        w = w.addDays((1 + pick(40)) * (pick(2) ? 1 : -1));
                    else
                        w = QDateTime(w.date(), QTime(pick(24), pick(60), pick(60)));
                    if (w != d.wall && !inGap(region, w.date(), w.time()))
                        return w;
                }
            };
            // Draws until the wall time exists in the zone's region. Starts use 2027 to 2029 and
            // ends 2031 to 2035, so two fresh dates never cross.
            const auto freshWall = [](const QString& zone, int from, int to) {
                const QTimeZone region = regionOf(zone);
                QDateTime w = someWall({}, from, to);
                while (inGap(region, w.date(), w.time()))
                    w = someWall({}, from, to);
                return w;
            };
            // Returns a deferred step that ticks the box and sets the date and time; the fraction
            // is left alone.
            const auto typeDate = [dates](bool onStart, const QDateTime& w) {
                return [dates, onStart, w] {
                    if (onStart) {
                        dates->CHBStart()->setChecked(true);
                        dates->DPStart()->setDate(w.date());
                        dates->TPStart()->setTime(w.time());
                    } else {
                        dates->CHBStop()->setChecked(true);
                        dates->DPEnd()->setDate(w.date());
                        dates->TPEnd()->setTime(w.time());
                    }
                };
            };
            // The interval dialog opened from the frame, filled in, and confirmed.
            const auto inRepeatDialog = [frame](std::function<void(TFrameRepeat*)> fill) {
                return [frame, fill] {
                    ModalAnswer a;
                    a.useDialogResult = true;
                    a.action = [fill](QDialog*) {
                        fill(QVXScheduleRepeatinDialog->FrameRepeat1);
                        QVXScheduleRepeatinDialog->BOk->click();
                    };
                    ModalService::pushAnswer(a);
                    frame->SBShowRepeatIntervaldialog->click();
                };
            };
            // Captures by reference so that rule and repeat change for the steps picked after it.
            // With no current rule, as after a typed interval, any page is accepted.
            const auto pageFilled = [&] {
                // Chosen now, so that what follows knows it; filled in when the change is made.
                Rule r = someRule();
                while (rule && r.page == rule->page)
                    r = someRule();
                rule = r;
                repeat = r.text();
                changes << inRepeatDialog([r](TFrameRepeat* f) { fillPage(f, r); });
            };

            // Asks for two to four changes. The 40-attempt cap ends the loop for schedules where
            // most changes do not apply.
            const int count = 2 + pick(3);
            for (int attempt = 0; what.size() < count && refusal.isEmpty() && attempt < 40; ++attempt) {
                const Change c = Change(pick(int(Change::kCount)));
                // Schedules with m.event set are given no interval or repeat changes.
                const bool canRepeat = !m.event;
                switch (c) {
                case Change::Comment: {
                    QString text = pickOf(kTypedComments);
                    changes << [text] { QvxScheduleForm->EDScheduleDesc->setText(text); };
                    const bool none = text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
                    // A text typed back to what the dialog showed is no change: a stored "null" stays text.
                    const QString stored = row.value(QStringLiteral("COMMENTS"));
                    const QString shown = stored == QLatin1String("<null>") ? QString() : stored;
                    // Example: stored "<null>" with "" typed back stays "<null>". Typing "null"
                    // over some other text expects "<null>". Typing "null" over a stored "null"
                    // leaves it as text.
                    expected[QStringLiteral("COMMENTS")] = text == shown ? stored
                                                           : none        ? QStringLiteral("<null>")
                                                                         : text;
                    break;
                }
                case Change::StartMoved:
                case Change::EndMoved: {
                    ShownDate& d = c == Change::StartMoved ? start : end;
                    // A skipped pick still uses up an attempt and is neither recorded nor counted.
                    if (!d.set)
                        continue;
                    d.wall = moved(d, pick(2));
                    d.touched = true;
                    changes << typeDate(c == Change::StartMoved, d.wall);
                    break;
                }
                case Change::StartSet:
                    if (start.set)
                        continue;
                    // Cleared and set again, a stored start keeps its zone and fraction; a new one takes the
                    // end's zone, else the session's.
                    start = storedStart.null() ? ShownDate{true, freshWall(otherZoneForStart, 2027, 2029),
                                                           QStringLiteral("000000"), otherZoneForStart, true}
                                               : ShownDate{true, freshWall(storedStart.zone, 2027, 2029),
                                                           storedStart.fraction, storedStart.zone, true};
                    changes << typeDate(true, start.wall);
                    break;
                case Change::EndSet:
                    // A one-off schedule shows no end, so there is nothing to set.
                    if (end.set || !repeating)
                        continue;
                    end = storedEnd.null() ? ShownDate{true, freshWall(otherZoneForEnd, 2031, 2035),
                                                       QStringLiteral("000000"), otherZoneForEnd, true}
                                           : ShownDate{true, freshWall(storedEnd.zone, 2031, 2035), storedEnd.fraction,
                                                       storedEnd.zone, true};
                    changes << typeDate(false, end.wall);
                    break;
                case Change::StartCleared:
                    // A one-off schedule needs its start.
                    if (!start.set || !repeating)
                        continue;
                    // Marked touched, so the stored start columns are expected to turn null if
                    // they held a value.
                    start = ShownDate{false, {}, QStringLiteral("000000"), otherZoneForStart, true};
                    changes << [dates] { dates->CHBStart()->setChecked(false); };
                    break;
                case Change::EndCleared:
                    if (!end.set)
                        continue;
                    end = ShownDate{false, {}, QStringLiteral("000000"), otherZoneForEnd, true};
                    changes << [dates] { dates->CHBStop()->setChecked(false); };
                    break;
                case Change::BothDatesLater:
                    // The start moves past the stored end, the end later still.
                    if (!start.set || !end.set)
                        continue;
                    // The end gets one year more than the start, but endsBefore still decides,
                    // since earlier picks may already have reversed the dates. A wall time in a
                    // gap is pushed forward an hour at a time.
                    for (ShownDate* d : {&start, &end}) {
                        QDateTime w = d->wall.addYears(d == &start ? 5 : 6);
                        while (inGap(regionOf(d->zone), w.date(), w.time()))
                            w = w.addSecs(3600);
                        d->wall = w;
                        d->touched = true;
                    }
                    changes << typeDate(true, start.wall) << typeDate(false, end.wall);
                    break;
                case Change::OtherPage:
                    if (!repeating || !canRepeat)
                        continue;
                    pageFilled();
                    break;
                case Change::Typed: {
                    if (!repeating || !canRepeat)
                        continue;
                    QString typed = pickOf(kFreeIntervals);
                    while (typed.trimmed() == repeat.trimmed())
                        typed = pickOf(kFreeIntervals);
                    changes << inRepeatDialog([typed](TFrameRepeat* f) {
                        f->PGCPeriod->setCurrentWidget(f->TBComplex);
                        f->MComplex->setPlainText(typed);
                    });
                    // A typed interval belongs to no page, so a later page change may pick any
                    // page.
                    rule.reset();
                    // The expected interval has line breaks turned into spaces; "\r\n" is replaced
                    // first so that it gives one space, not two.
                    repeat = QString(typed)
                                 .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                 .replace(QLatin1Char('\n'), QLatin1Char(' '));
                    break;
                }
                case Change::OnceToRepeat:
                    if (repeating || !canRepeat)
                        continue;
                    repeating = true;
                    changes << [frame] { frame->RGRepeating->Button(1)->setChecked(true); };
                    // The end it has stored shows again, ticked.
                    end = ShownDate{!storedEnd.null(), storedEnd.wall, storedEnd.fraction,
                                    storedEnd.null() ? otherZoneForEnd : storedEnd.zone, end.touched};
                    pageFilled();
                    // Requires the stored type to become CALENDAR.
                    expected[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("CALENDAR");
                    break;
                case Change::RepeatToOnce:
                    // Run once needs a start, or OK stays off.
                    if (!repeating || m.repeat.isEmpty() || !canRepeat || !start.set)
                        continue;
                    changes << [frame] { frame->RGRepeating->Button(0)->setChecked(true); };
                    refusal = QStringLiteral("A repeating schedule cannot be made to run once.");
                    break;
                case Change::kCount:
                    continue;
                }
                // Only changes that were applied get this far.
                what << QLatin1String(changeName(c));
                ++seen[changeName(c)];
            }
            // A round with no applicable change saves nothing.
            if (what.isEmpty())
                continue;
            SCOPED_TRACE("changes: " + what.join(QStringLiteral("; ")).toStdString());
            const bool datesTouched = start.touched || end.touched;
            // The stored order of the dates is not rechecked unless a date was touched.
            if (refusal.isEmpty() && datesTouched && start.set && end.set && endsBefore(start, end))
                refusal = QStringLiteral("The end date is before the start date.");

            boxes.clear();
            // The box answer is queued only while OK is enabled, so a disabled OK queues nothing
            // and drainAnswers stays at zero.
            const QString blocked = saveThroughTheLauncher(EditedKind::Schedule, m.name, [&] {
                for (const auto& change : changes)
                    change();
                // "SQL.." says it in a box, recorded here; OK again, answered as the script window would be.
                if (!refusal.isEmpty() && QvxScheduleForm->BOk->isEnabled())
                    ModalService::pushAnswer(box());
            });
            // Every box was answered, every answer taken.
            EXPECT_EQ(drainAnswers(), 0);
            if (!refusal.isEmpty()) {
                ++seen["refused"];
                EXPECT_EQ(boxes, QStringList{refusal});
                EXPECT_EQ(blocked, QStringLiteral("the dialog stayed open after OK"));
                EXPECT_EQ(sent, QStringList());
                // A refused save must send no statement and leave every snapshot row unchanged.
                EXPECT_EQ(described(differences(before, snapshot())), QString());
                continue;
            }
            EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(sent, recorded);
            if (repeat != m.repeat)
                expected[QStringLiteral("REPEAT_INTERVAL")] = repeat;
            // A date changed, set or cleared: the wall time set in the zone the date has, its fraction kept.
            for (const auto& [column, d, stored] :
                 {std::tuple<QString, ShownDate, Shown>{QStringLiteral("START_DATE"), start, storedStart},
                  std::tuple<QString, ShownDate, Shown>{QStringLiteral("END_DATE"), end, storedEnd}}) {
                if (!d.touched)
                    continue;
                if (!d.set) {
                    if (!stored.null())
                        for (const char* s : {"", "_TZR", "_TZH"})
                            expected[column + QLatin1String(s)] = QStringLiteral("<null>");
                    continue;
                }
                const auto [text, offset] =
                    serverReading(d.wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), d.fraction, d.zone);
                expected[column + QStringLiteral("_TZR")] = text;
                expected[column] = QString();
                expected[column + QStringLiteral("_TZH")] = offset;
            }
            // Differences are keyed "row: column", and each expected column is taken out of them,
            // so whatever remains is a change nobody asked for.
            QMap<QString, QString> unexpected = differences(before, snapshot());
            QStringList wrong;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const QString was = unexpected.take(key + QStringLiteral(": ") + it.key());
                // A value the column already had, or a raw date column the test does not spell.
                const QString storedValue = row.value(it.key());
                // An unchanged column passes only if it already held the wanted value, as with a
                // comment typed back; an empty expectation passes either way.
                if (was.isEmpty()) {
                    if (!it.value().isEmpty() && storedValue != it.value())
                        wrong << it.key() + QStringLiteral(" stayed ") + storedValue + QStringLiteral(", wanted ") +
                                     it.value();
                    continue;
                }
                // The difference text after " -> " must read exactly COLUMN=value.
                if (!it.value().isEmpty() &&
                    was.section(QStringLiteral(" -> "), 1) != it.key() + QLatin1Char('=') + it.value())
                    wrong << was + QStringLiteral(", wanted ") + it.value();
            }
            // The next runs of the jobs on the schedule follow it.
            for (auto it = unexpected.begin(); it != unexpected.end();) {
                // Jobs named JG_<index>_ run on this schedule, so their next run date may move
                // with it.
                const bool jobOfThis =
                    it.key().startsWith(QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.JG_%1_").arg(m.index)) &&
                    it.key().contains(QLatin1String(": NEXT_RUN_DATE"));
                it = jobOfThis ? unexpected.erase(it) : std::next(it);
            }
            EXPECT_EQ(wrong, QStringList()) << "sent:\n" << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(described(unexpected), QString()) << "sent:\n" << sent.join(QLatin1Char('\n')).toStdString();
            // After a mismatch the stored state is unknown, so the second round for this schedule
            // is skipped.
            if (!wrong.isEmpty() || !unexpected.isEmpty())
                break;
            m.repeat = repeat;
            m.rule = rule;
        }
    }
    for (int c = 0; c < int(Change::kCount); ++c)
        EXPECT_GE(seen[changeName(Change(c))], 3) << changeName(Change(c));
    EXPECT_GE(seen["refused"], 3);
}

// New schedules, with the desktop in a zone the session does not have: the dates typed are wall times
// of the session's zone, which the dialog names, and are stored so.
TEST_P(GeneratedSchedulesCombinedEdit, NewSchedulesStoreWhatWasEntered)
{
    // The desktop zone is saved here and restored by the guard, even when an assertion returns
    // early.
    const QByteArray desktopZone = qgetenv("TZ");
    // A desktop zone whose offset matches neither session offset.
    qputenv("TZ", "Pacific/Chatham");
    const auto restoreZone = qScopeGuard([&] {
        if (desktopZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", desktopZone);
    });
    ASSERT_EQ(exec(kCalendars), QString());
    demo->setTimeZoneOffset(GetParam());
    demo->setClock(kNow);
    // Adding 7 separates this test's draws from the first test's under the same session offset.
    rng().seed(kCombinedSeed + 7 + unsigned(GetParam()));
    SCOPED_TRACE(QStringLiteral("seed %1").arg(kCombinedSeed + 7 + unsigned(GetParam())).toStdString());
    TFrameSchedule* frame = QvxScheduleForm->FrameSchedule1;
    TFrameStartEndDate* dates = frame->FrameStartEndDate1;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("SN_%1").arg(i);
        const bool repeating = pick(4) != 0;
        // Only a repeating schedule can have an end.
        const bool withEnd = repeating && pick(2);
        const QDateTime startWall = someWall({}, 2027, 2029);
        const QDateTime endWall = someWall({}, 2031, 2035);
        std::optional<Rule> rule;
        QString typed;
        // Repeating schedules either fill a page or type a free interval, at random.
        if (repeating && pick(2))
            rule = someRule();
        else if (repeating)
            typed = pickOf(kFreeIntervals);
        const QString comments = pickOf(kTypedComments);
        SCOPED_TRACE(QStringLiteral("%1: start %2, end %3, interval [%4], comments [%5]")
                         .arg(name, startWall.toString(Qt::ISODate),
                              withEnd ? endWall.toString(Qt::ISODate) : QStringLiteral("none"),
                              rule ? rule->text() : typed, comments.left(40))
                         .toStdString());
        QString startLabel, endLabel;
        const QString blocked = saveNewThroughTheLauncher(EditedKind::Schedule, [&] {
            QvxScheduleForm->EDScheduleName->setText(name);
            QvxScheduleForm->EDScheduleDesc->setText(comments);
            if (repeating) {
                frame->RGRepeating->Button(1)->setChecked(true);
                ModalAnswer a;
                a.useDialogResult = true;
                a.action = [&](QDialog*) {
                    TFrameRepeat* f = QVXScheduleRepeatinDialog->FrameRepeat1;
                    if (rule) {
                        // A page filled in as the user sees it.
                        *rule = fillAnotherPage(f, Rule::Page(-1));
                    } else {
                        f->PGCPeriod->setCurrentWidget(f->TBComplex);
                        f->MComplex->setPlainText(typed);
                    }
                    QVXScheduleRepeatinDialog->BOk->click();
                };
                ModalService::pushAnswer(a);
                frame->SBShowRepeatIntervaldialog->click();
            } else {
                frame->RGRepeating->Button(0)->setChecked(true);
            }
            dates->CHBStart()->setChecked(true);
            dates->DPStart()->setDate(startWall.date());
            dates->TPStart()->setTime(startWall.time());
            if (withEnd) {
                dates->CHBStop()->setChecked(true);
                dates->DPEnd()->setDate(endWall.date());
                dates->TPEnd()->setTime(endWall.time());
            } else {
                dates->CHBStop()->setChecked(false);
            }
            // The zone labels are read while the dialog is still open.
            startLabel = dates->LBStartZone()->text();
            endLabel = dates->LBEndZone()->text();
        });
        EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(sent, recorded);
        // Both labels must name the session zone, not the desktop zone.
        EXPECT_EQ(startLabel, sessionZone());
        EXPECT_EQ(endLabel, sessionZone());
        const QMap<QString, QString> snap = snapshot(name, EditedKind::Schedule);
        const QString key = QStringLiteral("ALL_SCHEDULER_SCHEDULES SCOTT.") + name;
        ASSERT_TRUE(snap.contains(key)) << sent.join(QLatin1Char('\n')).toStdString();
        const QMap<QString, QString> row = columnsOf(snap.value(key), kColumnSeparator);
        // Typed dates are read as session wall times with a zero fraction.
        EXPECT_EQ(row.value(QStringLiteral("START_DATE_TZR")),
                  serverReading(startWall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("000000"),
                                sessionZone())
                      .first);
        EXPECT_EQ(row.value(QStringLiteral("END_DATE_TZR")),
                  withEnd ? serverReading(endWall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                          QStringLiteral("000000"), sessionZone())
                                .first
                          : QStringLiteral("<null>"));
        // A typed interval is expected with its line breaks turned into spaces, as in the edit
        // test.
        const QString interval = rule ? rule->text()
                                      : QString(typed)
                                            .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(row.value(QStringLiteral("REPEAT_INTERVAL")), repeating ? interval : QStringLiteral("<null>"));
        EXPECT_EQ(row.value(QStringLiteral("SCHEDULE_TYPE")),
                  repeating ? QStringLiteral("CALENDAR") : QStringLiteral("ONCE"));
        // A new schedule's description goes as typed, the word NULL too; an empty one is none.
        EXPECT_EQ(row.value(QStringLiteral("COMMENTS")), comments.isEmpty() ? QStringLiteral("<null>") : comments);
    }
}

// Runs both tests for session offsets of minus five hours and plus five and a half hours, given in
// minutes.
INSTANTIATE_TEST_SUITE_P(SessionZones, GeneratedSchedulesCombinedEdit, ::testing::Values(-5 * 60, 5 * 60 + 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("SessionMinus5") : std::string("SessionPlus0530");
                         });
