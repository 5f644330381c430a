#include "GeneratedSchedules.h"

// A few hundred schedules made by a seeded generator: dates in fixed offsets from -12:00 to +14:00, in
// regions next to their clock changes or in the zone of the session that made them, with fractions, an
// end alone or no dates; repeat intervals the structured editor shows on its pages, spelled as a user
// types them, and ones it keeps as text; odd comments and quoted mixed-case names; jobs on them, and
// other owners' schedules of the same names. Each is saved untouched, then changed one control at a time
// in the schedule dialog or in its repeat-interval dialog: exactly that change must come back, with the
// next runs of the jobs on the schedule where the server moves them, and nothing else.

namespace {

enum class Edit
{
    Untouched,
    CommentTyped,
    StartDateMoved,
    StartTimeMoved,
    StartCleared,
    StartSet,
    EndDateMoved,
    EndTimeMoved,
    EndCleared,
    EndSet,
    RepeatConfirmedUnchanged,
    RepeatCancelled,
    RepeatPageControl,
    RepeatOtherPage,
    RepeatTyped,
    OnceToRepeat,
    kCount
};

const char* editName(Edit e)
{
    static const char* const names[] = {"untouched",
                                        "comment typed",
                                        "start date moved",
                                        "start time moved",
                                        "start cleared",
                                        "start set",
                                        "end date moved",
                                        "end time moved",
                                        "end cleared",
                                        "end set",
                                        "repeat dialog confirmed unchanged",
                                        "repeat dialog changed and cancelled",
                                        "one control of the interval's page",
                                        "interval set on another page",
                                        "interval typed as text",
                                        "one-time schedule made repeating"};
    return names[int(e)];
}

} // namespace

TEST_P(GeneratedSchedulesEdit, EachControlChangesExactlyItsColumns)
{
    ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.create_schedule('SG_HOLIDAYS', repeat_interval => "
                                  "'FREQ=YEARLY;BYDATE=0101,0501,1225');\n"
                                  "sys.dbms_scheduler.create_schedule('SG_QUARTERS', repeat_interval => "
                                  "'FREQ=MONTHLY;BYMONTH=1,4,7,10;BYMONTHDAY=1'); end;")),
              QString());
    // Each session zone has objects of its own, the same on every run.
    QList<Made> made = generated(150) + m_seeded;
    for (const Made& m : made)
        if (!m.block.isEmpty())
            ASSERT_EQ(exec(m.block), QString()) << m.block.toStdString();
    // SCOTT's jobs on the other owners' twins.
    ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'JG_HR_TWIN', job_type => "
                                  "'PLSQL_BLOCK', job_action => 'begin null; end;', schedule_name => 'HR.SG_000', "
                                  "enabled => TRUE);\nsys.dbms_scheduler.create_job(job_name => 'JG_SYSTEM_TWIN', "
                                  "job_type => 'PLSQL_BLOCK', job_action => 'begin null; end;', schedule_name => "
                                  "'SYSTEM.\"Sg_Mixed_1\"', enabled => TRUE); end;")),
              QString());
    // The session takes its zone; the clock stands at the same instant.
    demo->setTimeZoneOffset(GetParam());
    demo->setClock(kNow);

    TFrameSchedule* frame = QvxScheduleForm->FrameSchedule1;
    TFrameStartEndDate* dates = frame->FrameStartEndDate1;
    for (Made& m : made) {
        SCOPED_TRACE(m.description.toStdString());
        QList<Edit> edits{Edit::Untouched};
        for (int k = 0; k < 3; ++k)
            edits << Edit(1 + pick(int(Edit::kCount) - 1));
        for (const Edit edit : edits) {
            const QMap<QString, QString> before = snapshot();
            const QString key = QStringLiteral("ALL_SCHEDULER_SCHEDULES SCOTT.") + m.name;
            ASSERT_TRUE(before.contains(key));
            const QMap<QString, QString> row = columnsOf(before.value(key), kColumnSeparator);
            const Shown start = shownOf(row.value(QStringLiteral("START_DATE_TZR")));
            const Shown end = shownOf(row.value(QStringLiteral("END_DATE_TZR")));
            const bool repeating = !m.repeat.isEmpty();
            const QString storedComments = row.value(QStringLiteral("COMMENTS"));
            SCOPED_TRACE(
                QStringLiteral("stored interval [%1]").arg(row.value(QStringLiteral("REPEAT_INTERVAL"))).toStdString());

            // The edit, if it applies to the schedule as it is stored now: the columns it changes, with
            // their new values where the test can say them ("" where it cannot), and the dates changed.
            bool applies = true;
            QMap<QString, QString> expected;
            std::optional<Rule> newRule;
            std::optional<Rule> typedRule;
            QString newRepeat;
            bool derived = false; // the jobs' next runs may move
            struct DateChange
            {
                QString column;
                QDateTime wall;
                QString fraction;
                QString zone;
            };
            std::optional<DateChange> dateChange;
            std::function<void()> change;
            const QTimeZone startRegion = regionOf(start.zone), endRegion = regionOf(end.zone);
            const QString otherZoneForStart = !end.null() ? end.zone : sessionZone();
            const QString otherZoneForEnd = !start.null() ? start.zone : sessionZone();
            auto movedWall = [](const Shown& s, const QTimeZone& region, bool days) {
                for (;;) {
                    QDateTime w = s.wall;
                    if (days)
                        w = w.addDays((1 + pick(40)) * (pick(2) ? 1 : -1));
                    else
                        w = QDateTime(w.date(), QTime(pick(24), pick(60), pick(60)));
                    if (w != s.wall && !inGap(region, w.date(), w.time()))
                        return w;
                }
            };
            QString repeatPage;
            switch (edit) {
            case Edit::Untouched:
                break;
            case Edit::CommentTyped: {
                // Emptied, or typed to read null in any case, the description is cleared.
                const auto stored = [](const QString& typed) {
                    return typed.isEmpty() || typed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("<null>")
                               : typed;
                };
                QString text = pickOf(kTypedComments);
                const QString shown = storedComments == QLatin1String("<null>") ? QString() : storedComments;
                while (stored(text) == storedComments || text == shown)
                    text = pickOf(kTypedComments);
                expected[QStringLiteral("COMMENTS")] = stored(text);
                change = [text] { QvxScheduleForm->EDScheduleDesc->setText(text); };
                break;
            }
            case Edit::StartDateMoved:
            case Edit::StartTimeMoved:
                applies = !start.null();
                if (applies) {
                    const QDateTime w = movedWall(start, startRegion, edit == Edit::StartDateMoved);
                    dateChange = DateChange{QStringLiteral("START_DATE"), w, start.fraction, start.zone};
                    change = [dates, w, edit] {
                        if (edit == Edit::StartDateMoved)
                            dates->DPStart()->setDate(w.date());
                        else
                            dates->TPStart()->setTime(w.time());
                    };
                }
                break;
            case Edit::StartCleared:
                // A one-time schedule needs its start.
                applies = !start.null() && repeating;
                expected[QStringLiteral("START_DATE")] = expected[QStringLiteral("START_DATE_TZR")] =
                    expected[QStringLiteral("START_DATE_TZH")] = QStringLiteral("<null>");
                change = [dates] { dates->CHBStart()->setChecked(false); };
                break;
            case Edit::StartSet: {
                applies = start.null();
                const QTimeZone region = regionOf(otherZoneForStart);
                QDateTime w = someWall({}, 2027, 2029);
                while (inGap(region, w.date(), w.time()))
                    w = someWall({}, 2027, 2029);
                dateChange = DateChange{QStringLiteral("START_DATE"), w, QStringLiteral("000000"), otherZoneForStart};
                change = [dates, w] {
                    dates->CHBStart()->setChecked(true);
                    dates->DPStart()->setDate(w.date());
                    dates->TPStart()->setTime(w.time());
                };
                break;
            }
            case Edit::EndDateMoved:
            case Edit::EndTimeMoved:
                // A one-time schedule shows no end.
                applies = !end.null() && repeating;
                if (applies) {
                    const QDateTime w = movedWall(end, endRegion, edit == Edit::EndDateMoved);
                    dateChange = DateChange{QStringLiteral("END_DATE"), w, end.fraction, end.zone};
                    change = [dates, w, edit] {
                        if (edit == Edit::EndDateMoved)
                            dates->DPEnd()->setDate(w.date());
                        else
                            dates->TPEnd()->setTime(w.time());
                    };
                }
                break;
            case Edit::EndCleared:
                applies = !end.null() && repeating;
                expected[QStringLiteral("END_DATE")] = expected[QStringLiteral("END_DATE_TZR")] =
                    expected[QStringLiteral("END_DATE_TZH")] = QStringLiteral("<null>");
                change = [dates] { dates->CHBStop()->setChecked(false); };
                break;
            case Edit::EndSet: {
                applies = end.null() && repeating;
                const QTimeZone region = regionOf(otherZoneForEnd);
                QDateTime w = someWall({}, 2031, 2035);
                while (inGap(region, w.date(), w.time()))
                    w = someWall({}, 2031, 2035);
                dateChange = DateChange{QStringLiteral("END_DATE"), w, QStringLiteral("000000"), otherZoneForEnd};
                change = [dates, w] {
                    dates->CHBStop()->setChecked(true);
                    dates->DPEnd()->setDate(w.date());
                    dates->TPEnd()->setTime(w.time());
                };
                break;
            }
            case Edit::RepeatConfirmedUnchanged:
            case Edit::RepeatCancelled:
            case Edit::RepeatPageControl:
            case Edit::RepeatOtherPage:
            case Edit::RepeatTyped:
            case Edit::OnceToRepeat: {
                // An event schedule has no interval.
                applies = edit == Edit::OnceToRepeat ? !repeating && !m.event : repeating;
                if (edit == Edit::RepeatPageControl)
                    applies = applies && m.rule;
                if (!applies)
                    break;
                // What the user does in the repeat-interval dialog, and whether OK closes it.
                std::function<void(TFrameRepeat*)> inDialog;
                bool confirm = true;
                if (edit == Edit::RepeatConfirmedUnchanged) {
                    inDialog = [](TFrameRepeat*) {};
                } else if (edit == Edit::RepeatCancelled) {
                    confirm = false;
                    inDialog = [](TFrameRepeat* f) { fillAnotherPage(f, Rule::Page(-1)); };
                } else if (edit == Edit::RepeatPageControl) {
                    newRule = *m.rule;
                    inDialog = [&newRule](TFrameRepeat* f) { changeOneControl(f, &*newRule); };
                } else if (edit == Edit::RepeatTyped) {
                    // Free, or one a page could show: either is kept as typed.
                    QString typed;
                    do {
                        typedRule.reset();
                        if (pick(2)) {
                            typedRule = someRule();
                            typed = typedRule->typed();
                        } else {
                            typed = pickOf(kFreeIntervals);
                        }
                    } while (typed.trimmed() == m.repeat.trimmed());
                    // Sent on one line: each line break is one blank.
                    newRepeat = QString(typed)
                                    .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                    .replace(QLatin1Char('\n'), QLatin1Char(' '));
                    // Some users have the server check it first, which changes nothing.
                    const bool checked = pick(3) == 0;
                    inDialog = [typed, checked](TFrameRepeat* f) {
                        f->PGCPeriod->setCurrentWidget(f->TBComplex);
                        f->MComplex->setPlainText(typed);
                        if (!checked)
                            return;
                        ModalAnswer box;
                        box.result = mrOk;
                        ModalService::pushAnswer(box);
                        f->SBCheckSyntax->click();
                        ASSERT_FALSE(ModalService::asked().isEmpty());
                        EXPECT_EQ(ModalService::asked().last().text, QStringLiteral("syntax seems OK"))
                            << typed.toStdString();
                    };
                } else {
                    inDialog = [&newRule, &m](TFrameRepeat* f) {
                        newRule = fillAnotherPage(f, m.rule ? m.rule->page : Rule::Page(-1));
                    };
                }
                change = [frame, inDialog, confirm, edit, &repeatPage] {
                    if (edit == Edit::OnceToRepeat)
                        frame->RGRepeating->Button(1)->setChecked(true);
                    ModalAnswer a;
                    a.useDialogResult = true;
                    a.action = [&, inDialog, confirm](QDialog*) {
                        TFrameRepeat* f = QVXScheduleRepeatinDialog->FrameRepeat1;
                        repeatPage = f->PGCPeriod->currentWidget()->objectName();
                        inDialog(f);
                        (confirm ? QVXScheduleRepeatinDialog->BOk : QVXScheduleRepeatinDialog->BitBtn2)->click();
                    };
                    ModalService::pushAnswer(a);
                    frame->SBShowRepeatIntervaldialog->click();
                };
                break;
            }
            case Edit::kCount:
                break;
            }
            if (!applies)
                continue;
            SCOPED_TRACE(editName(edit));

            // What the dialog showed before the change: the stored wall times and the zone each date is in
            // or will get.
            QString startLabel, endLabel, shownStart, shownEnd;
            bool startChecked = false, endChecked = false;
            const auto userChange = [&] {
                startLabel = dates->LBStartZone()->text();
                endLabel = dates->LBEndZone()->text();
                startChecked = dates->CHBStart()->isChecked();
                endChecked = dates->CHBStop()->isChecked();
                shownStart = dates->DPStart()->date().toString(Qt::ISODate) + QLatin1Char(' ') +
                             dates->TPStart()->time().toString(QStringLiteral("HH:mm:ss"));
                shownEnd = dates->DPEnd()->date().toString(Qt::ISODate) + QLatin1Char(' ') +
                           dates->TPEnd()->time().toString(QStringLiteral("HH:mm:ss"));
                if (change)
                    change();
            };
            const QString blocked = saveThroughTheLauncher(EditedKind::Schedule, m.name, userChange);
            EXPECT_EQ(startLabel, (start.null() ? otherZoneForStart : start.zone).toUpper());
            EXPECT_EQ(endLabel, (end.null() ? otherZoneForEnd : end.zone).toUpper());
            EXPECT_EQ(startChecked, !start.null());
            if (!start.null())
                EXPECT_EQ(shownStart, start.wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            // A schedule without an interval shows no end.
            EXPECT_EQ(endChecked, !end.null() && repeating);
            if (endChecked)
                EXPECT_EQ(shownEnd, end.wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
            if (!blocked.isEmpty())
                continue;
            // What "SQL.." shows is what OK sends.
            EXPECT_EQ(sent, recorded);

            if (newRule)
                newRepeat = newRule->text();
            if (!newRepeat.isEmpty()) {
                expected[QStringLiteral("REPEAT_INTERVAL")] = newRepeat;
                if (edit == Edit::OnceToRepeat)
                    expected[QStringLiteral("SCHEDULE_TYPE")] = QStringLiteral("CALENDAR");
            }
            // The page the stored interval opened on.
            if (edit == Edit::RepeatPageControl || edit == Edit::RepeatConfirmedUnchanged)
                EXPECT_EQ(repeatPage, m.rule
                                          ? pageOf(QVXScheduleRepeatinDialog->FrameRepeat1, m.rule->page)->objectName()
                                          : QStringLiteral("TBComplex"));
            QString expectedTzh;
            if (dateChange) {
                const auto [text, offset] =
                    serverReading(dateChange->wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  dateChange->fraction, dateChange->zone);
                EXPECT_EQ(text, dateChange->wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.")) +
                                    dateChange->fraction + QLatin1Char(' ') + dateChange->zone);
                expected[dateChange->column + QStringLiteral("_TZR")] = text;
                expected[dateChange->column] = QString();
                expected[dateChange->column + QStringLiteral("_TZH")] = offset;
            }
            // Only the changed attribute is sent.
            const QString attribute =
                expected.contains(QStringLiteral("COMMENTS"))          ? QStringLiteral("comments")
                : expected.contains(QStringLiteral("REPEAT_INTERVAL")) ? QStringLiteral("repeat_interval")
                : expected.contains(QStringLiteral("START_DATE_TZR"))  ? QStringLiteral("start_date")
                : expected.contains(QStringLiteral("END_DATE_TZR"))    ? QStringLiteral("end_date")
                                                                       : QString();
            if (attribute.isEmpty()) {
                EXPECT_EQ(sent, QStringList());
            } else {
                EXPECT_EQ(sent.size(), 1);
                EXPECT_TRUE(!sent.isEmpty() && sent[0].contains(QStringLiteral("attribute => '%1'").arg(attribute)))
                    << sent.join(QLatin1Char('\n')).toStdString();
            }
            derived = expected.contains(QStringLiteral("REPEAT_INTERVAL")) || dateChange ||
                      expected.contains(QStringLiteral("START_DATE")) || expected.contains(QStringLiteral("END_DATE"));

            QMap<QString, QString> unexpected = differences(before, snapshot());
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const QString was = unexpected.take(key + QStringLiteral(": ") + it.key());
                // An offset the date keeps, or a raw column the test does not spell, may stay as it was.
                const bool mayStay = it.key().endsWith(QLatin1String("_TZH")) || it.value().isEmpty();
                if (was.isEmpty()) {
                    EXPECT_TRUE(mayStay) << it.key().toStdString() << " did not change; sent:\n"
                                         << sent.join(QLatin1Char('\n')).toStdString();
                    continue;
                }
                if (!it.value().isEmpty())
                    EXPECT_EQ(was.section(QStringLiteral(" -> "), 1), it.key() + QLatin1Char('=') + it.value());
            }
            if (derived)
                for (auto it = unexpected.begin(); it != unexpected.end();) {
                    const bool jobOfThis =
                        it.key().startsWith(QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.JG_%1_").arg(m.index)) &&
                        it.key().contains(QLatin1String(": NEXT_RUN_DATE"));
                    it = jobOfThis ? unexpected.erase(it) : std::next(it);
                }
            EXPECT_TRUE(unexpected.isEmpty()) << described(unexpected).toStdString() << "sent:\n"
                                              << sent.join(QLatin1Char('\n')).toStdString();
            // The enabled job on the schedule runs next when a job made on it now would.
            if (derived && m.jobs > 0) {
                ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.create_job(job_name => 'JG_PROBE', job_type "
                                              "=> 'PLSQL_BLOCK', job_action => 'begin null; end;', schedule_name => "
                                              "%1, enabled => TRUE); end;")
                                   .arg(m.literal)),
                          QString());
                const auto nextOf = [&](const QString& job) {
                    TSQLQuery q;
                    q.SetSQLConnection(conn->DBEXPConnection());
                    q.SQL = QStringList{QStringLiteral("select to_char(NEXT_RUN_DATE, 'YYYY-MM-DD HH24:MI:SS.FF TZR') "
                                                       "N from USER_SCHEDULER_JOBS where JOB_NAME = :J")};
                    q.ParamByName(QStringLiteral("J")).SetAsString(job);
                    q.Open();
                    return q.FieldByName(QStringLiteral("N")).IsNull() ? QStringLiteral("<null>")
                                                                       : q.FieldByName(QStringLiteral("N")).AsString();
                };
                EXPECT_EQ(nextOf(QStringLiteral("JG_%1_0").arg(m.index)), nextOf(QStringLiteral("JG_PROBE")));
                ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.drop_job('JG_PROBE'); end;")), QString());
            }
            if (!newRepeat.isEmpty()) {
                m.repeat = newRepeat;
                m.rule = newRule;
                if (edit == Edit::RepeatTyped)
                    m.rule = typedRule;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SessionZones, GeneratedSchedulesEdit, ::testing::Values(-5 * 60, 5 * 60 + 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("SessionMinus5") : std::string("SessionPlus0530");
                         });
