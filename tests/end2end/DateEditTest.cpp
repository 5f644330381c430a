#include "EditorSaveFixture.h"

#include "editors/QVXJobWizard.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXStartEndFrame.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <QTimeZone>

#include <gtest/gtest.h>

// Stored jobs and schedules whose dates lie in zones from -12:00 to +14:00, in regions next to their
// clock changes, with fractions, before 1900 or with an end alone, edited one change at a time with
// the pickers of the job and schedule dialogs under two session zones. Each change must store the wall
// time the user set, in the zone the date has, with its fraction; nothing else may change.

namespace {

using Kind = EditedKind;

// A stored date: wall time, the six digits of its fraction, and its zone as the server writes it.
struct Stored
{
    const char* wall = nullptr; // YYYY-MM-DD HH24:MI:SS; nullptr: no date
    const char* fraction = "000000";
    const char* zone = "";
};

struct Object
{
    Kind kind;
    const char* name;
    Stored start;
    Stored end;
    bool repeating;
    // One day later lies in the hour the region's clock skips.
    bool startDayInGap = false;
    // The offset one day later, where the region's clock decides it; nullptr: not checked.
    const char* startDayOffset = nullptr;
};

const Object kObjects[] = {
    {Kind::Job, "JD_NY", {"2030-07-01 08:00:00", "000000", "AMERICA/NEW_YORK"}, {}, true, false, "-04:00 EDT"},
    {Kind::Job,
     "JD_PLUS3",
     {"2030-03-10 06:00:00", "250000", "+03:00"},
     {"2031-01-01 00:00:00", "000000", "-12:00"},
     true},
    {Kind::Job, "JD_PLUS14", {"2030-02-01 23:30:00", "123456", "+14:00"}, {}, false},
    {Kind::Job, "JD_END_ONLY", {}, {"2031-02-03 23:59:59", "500000", "+05:45"}, false},
    {Kind::Job, "JD_PRAGUE", {"2030-03-30 02:30:00", "000000", "EUROPE/PRAGUE"}, {}, true, true},
    {Kind::Job, "JD_SYDNEY", {"2030-04-06 02:30:00", "750000", "AUSTRALIA/SYDNEY"}, {}, true},
    {Kind::Job, "JD_1850", {"1850-06-01 12:00:00", "000000", "+00:00"}, {}, true},
    {Kind::Job,
     "JD_1899",
     {"1899-12-29 18:00:00", "500000", "-03:00"},
     {"1899-12-31 06:00:00", "000000", "EUROPE/LONDON"},
     true},
    {Kind::Schedule, "SD_NY", {"2030-01-15 08:00:00", "000000", "AMERICA/NEW_YORK"}, {}, true},
    {Kind::Schedule,
     "SD_MINUS12",
     {"2030-06-30 23:00:00", "999999", "-12:00"},
     {"2031-06-30 12:00:00", "000001", "+14:00"},
     true},
    {Kind::Schedule, "SD_END_ONLY", {}, {"2031-02-03 23:59:59", "500000", "+05:45"}, true},
    {Kind::Schedule, "SD_NO_DATES", {}, {}, true},
    {Kind::Schedule, "SD_PRAGUE", {"2030-03-30 02:30:00", "120000", "EUROPE/PRAGUE"}, {}, true, true},
    // One day later lies in the hour that repeats when summer time ends: its standard-time pass.
    {Kind::Schedule,
     "SD_LONDON_OVERLAP",
     {"2030-10-26 01:30:00", "000000", "EUROPE/LONDON"},
     {"2030-10-28 01:30:00", "000000", "EUROPE/LONDON"},
     true,
     false,
     "+00:00 GMT"},
    {Kind::Schedule, "SD_1850", {"1850-06-01 12:00:00", "000000", "EUROPE/LONDON"}, {}, true},
    {Kind::Schedule, "SD_ONCE", {"2030-05-05 05:05:05", "123456", "-09:30"}, {}, false},
};

QString spelled(const Stored& d)
{
    return QStringLiteral("TO_TIMESTAMP_TZ('%1.%2 %3', 'YYYY-MM-DD HH24:MI:SS.FF TZR')")
        .arg(QLatin1String(d.wall), QLatin1String(d.fraction), QLatin1String(d.zone));
}

QString made(const Object& o)
{
    QStringList args;
    if (o.kind == Kind::Job)
        args << QStringLiteral("job_name => '%1', job_type => 'PLSQL_BLOCK', job_action => 'begin null; end;'")
                    .arg(QLatin1String(o.name));
    else
        args << QStringLiteral("schedule_name => '%1'").arg(QLatin1String(o.name));
    if (o.start.wall)
        args << QStringLiteral("start_date => ") + spelled(o.start);
    if (o.repeating)
        args << QStringLiteral("repeat_interval => 'FREQ=DAILY'");
    if (o.end.wall)
        args << QStringLiteral("end_date => ") + spelled(o.end);
    if (o.kind == Kind::Job)
        args << QStringLiteral("enabled => FALSE");
    return QStringLiteral("begin sys.dbms_scheduler.%1(%2); end;")
        .arg(o.kind == Kind::Job ? QStringLiteral("create_job") : QStringLiteral("create_schedule"),
             args.join(QStringLiteral(", ")));
}

enum class Change
{
    StartOneDayLater,
    TimeMoved, // the start's an hour later, else the end's
    EndSet,    // to 2032-01-15 18:45:00
    EndCleared,
};

const char* changeName(Change c)
{
    switch (c) {
    case Change::StartOneDayLater:
        return "start one day later";
    case Change::TimeMoved:
        return "time moved";
    case Change::EndSet:
        return "end set";
    default:
        return "end cleared";
    }
}

QDateTime wallOf(const Stored& d)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(d.wall).left(10), Qt::ISODate),
                     QTime::fromString(QString::fromLatin1(d.wall).mid(11), QStringLiteral("HH:mm:ss")));
}

} // namespace

class DateEdit : public EditorSaveFixture, public ::testing::WithParamInterface<int>
{
protected:
    DateEdit() : EditorSaveFixture(QStringLiteral("date_edit")) {}

    void seed(sandbox::Server& server) override
    {
        server.setTimeZoneOffset(GetParam());
        server.setClock(QDateTime(QDate(2026, 6, 15), QTime(9, 0), QTimeZone::utc()));
    }

    QString sessionZone() const
    {
        const int m = std::abs(GetParam());
        return QString::asprintf("%c%02d:%02d", GetParam() < 0 ? '-' : '+', m / 60, m % 60);
    }

    static TFrameStartEndDate* datesOf(Kind kind)
    {
        return kind == Kind::Job ? QVXJobForm->FrameSchedule1->FrameStartEndDate1
                                 : QvxScheduleForm->FrameSchedule1->FrameStartEndDate1;
    }

    // Opens the object, lets the user change it and clicks OK, whose save the server refuses: the
    // boxes shown are in boxes. Returns what went otherwise, in words, or nothing.
    QString refusedAtOk(Kind kind, const QString& name, const std::function<void()>& change, QStringList* boxes)
    {
        QDialog* form = kind == Kind::Job ? static_cast<QDialog*>(QVXJobForm) : static_cast<QDialog*>(QvxScheduleForm);
        QPushButton* ok = kind == Kind::Job ? QVXJobForm->BOk : QvxScheduleForm->BOk;
        QString otherwise;
        ModalAnswer box;
        box.result = mrOk;
        box.action = [boxes](QDialog* d) {
            auto* e = qobject_cast<TOraErrorDialog*>(d);
            boxes->append(e ? e->LBText()->text() + QLatin1Char(' ') + e->MErrTextDetail()->toPlainText()
                            : d->windowTitle());
        };
        ModalService::pushAnswer(clickingDialog([&](QDialog* d) {
            if (d != form) {
                otherwise = QStringLiteral("a box on opening");
                return;
            }
            change();
            sent.clear();
            // A second box finds no answer, which fails the test.
            ModalService::pushAnswer(box);
            ok->click();
            if (d->result() == QDialog::Accepted)
                otherwise = QStringLiteral("the dialog closed");
            d->reject();
        }));
        if (kind == Kind::Job)
            window->EditJob(name);
        else
            window->EditSchedule(name);
        return otherwise;
    }

    static ModalAnswer clickingDialog(std::function<void(QDialog*)> action)
    {
        ModalAnswer a;
        a.action = std::move(action);
        a.useDialogResult = true;
        return a;
    }

    // The stored value as the server reads the wall time in the zone: the text and the offset columns.
    QPair<QString, QString> serverReading(const QString& wall, const QString& fraction, const QString& zone)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        q.ParamCheck = false;
        const QString value =
            QStringLiteral("TO_TIMESTAMP_TZ('%1.%2 %3', 'YYYY-MM-DD HH24:MI:SS.FF TZR')").arg(wall, fraction, zone);
        q.SQL = QStringList{QStringLiteral("select to_char(%1, 'YYYY-MM-DD HH24:MI:SS.FF TZR') T, to_char(%1, "
                                           "'TZH:TZM TZD') H from dual")
                                .arg(value)};
        q.Open();
        return {q.FieldByName(QStringLiteral("T")).AsString(), q.FieldByName(QStringLiteral("H")).AsString()};
    }
};

TEST_P(DateEdit, AChangedDateIsTheWallTimeSetInItsZoneAndNothingElseChanges)
{
    for (const Object& o : kObjects)
        ASSERT_EQ(exec(made(o)), QString()) << made(o).toStdString();
    for (const Object& o : kObjects) {
        for (const Change change : {Change::StartOneDayLater, Change::TimeMoved, Change::EndSet, Change::EndCleared}) {
            const bool hasStart = o.start.wall != nullptr;
            const bool hasEnd = o.end.wall != nullptr;
            // A one-time job shows no end: it keeps the one it has.
            const bool endShown = o.repeating || o.kind == Kind::Schedule;
            if ((change == Change::StartOneDayLater && !hasStart) ||
                (change == Change::TimeMoved && !hasStart && !(hasEnd && endShown)) ||
                (change == Change::EndSet && !o.repeating) || (change == Change::EndCleared && !(hasEnd && endShown)))
                continue;
            const QString name = QString::fromLatin1(o.name);
            SCOPED_TRACE(name.toStdString() + ": " + changeName(change));
            // Each change starts from the object as made.
            const QString drop = o.kind == Kind::Job ? QStringLiteral("drop_job") : QStringLiteral("drop_schedule");
            ASSERT_EQ(exec(QStringLiteral("begin sys.dbms_scheduler.%1('%2'); end;").arg(drop, name)), QString());
            ASSERT_EQ(exec(made(o)), QString());
            const QMap<QString, QString> before = snapshot(name, o.kind);
            ASSERT_FALSE(before.isEmpty());

            // The expected zone of each date: its own, else the other's, else the session's. A schedule
            // made without a start starts when it was made, in the session's zone.
            const QString row = before.first();
            auto zoneIn = [&](const char* column) {
                const QString value =
                    row.section(QLatin1String(column) + QStringLiteral("_TZR="), 1).section(kColumnSeparator, 0, 0);
                return value == QLatin1String("<null>") ? QString() : value.section(QLatin1Char(' '), -1);
            };
            const QString storedStartZone = zoneIn("START_DATE");
            const QString storedEndZone = zoneIn("END_DATE");
            if (hasStart)
                EXPECT_EQ(storedStartZone, QLatin1String(o.start.zone));
            if (hasEnd)
                EXPECT_EQ(storedEndZone, QLatin1String(o.end.zone));
            const QString startZone = !storedStartZone.isEmpty() ? storedStartZone
                                      : !storedEndZone.isEmpty() ? storedEndZone
                                                                 : sessionZone();
            const QString endZone = !storedEndZone.isEmpty()     ? storedEndZone
                                    : !storedStartZone.isEmpty() ? storedStartZone
                                                                 : sessionZone();
            // The column that changes and the value the user sets.
            const bool onStart = change == Change::StartOneDayLater || (change == Change::TimeMoved && hasStart);
            const Stored& date = onStart ? o.start : o.end;
            QDateTime wall;
            if (change == Change::StartOneDayLater)
                wall = wallOf(o.start).addDays(1);
            else if (change == Change::TimeMoved)
                wall = QDateTime(wallOf(date).date(), wallOf(date).time().addSecs(3600));
            else if (change == Change::EndSet)
                wall = QDateTime(QDate(2032, 1, 15), QTime(18, 45));
            const QString fraction = date.wall ? QLatin1String(date.fraction) : QStringLiteral("000000");
            const QString zone = onStart ? startZone : endZone;

            QString shownStart, shownEnd, startLabel, endLabel;
            const bool refused = change == Change::StartOneDayLater && o.startDayInGap;
            const auto userChange = [&] {
                TFrameStartEndDate* d = datesOf(o.kind);
                shownStart = d->DPStart()->date().toString(Qt::ISODate) + QLatin1Char(' ') +
                             d->TPStart()->time().toString(QStringLiteral("HH:mm:ss"));
                shownEnd = d->DPEnd()->date().toString(Qt::ISODate) + QLatin1Char(' ') +
                           d->TPEnd()->time().toString(QStringLiteral("HH:mm:ss"));
                startLabel = d->LBStartZone()->text();
                endLabel = d->LBEndZone()->text();
                switch (change) {
                case Change::StartOneDayLater:
                    d->DPStart()->setDate(d->DPStart()->date().addDays(1));
                    break;
                case Change::TimeMoved:
                    if (onStart)
                        d->TPStart()->setTime(d->TPStart()->time().addSecs(3600));
                    else
                        d->TPEnd()->setTime(d->TPEnd()->time().addSecs(3600));
                    break;
                case Change::EndSet:
                    d->CHBStop()->setChecked(true);
                    d->DPEnd()->setDate(QDate(2032, 1, 15));
                    d->TPEnd()->setTime(QTime(18, 45));
                    break;
                case Change::EndCleared:
                    d->CHBStop()->setChecked(false);
                    break;
                }
            };
            QStringList boxes;
            const QString blocked = refused ? refusedAtOk(o.kind, name, userChange, &boxes)
                                            : saveThroughTheLauncher(o.kind, name, userChange);

            // What the dialog showed: the stored wall times, and the zone each date is in or will get.
            if (hasStart)
                EXPECT_EQ(shownStart, QLatin1String(o.start.wall));
            if (hasEnd)
                EXPECT_EQ(shownEnd, QLatin1String(o.end.wall));
            EXPECT_EQ(startLabel, startZone);
            EXPECT_EQ(endLabel, endZone);

            const QMap<QString, QString> changes = differences(before, snapshot(name, o.kind));
            if (refused) {
                // One box with the server's own error; nothing sent, nothing changed, the dialog still open.
                EXPECT_EQ(blocked, QString());
                ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(boxes[0].contains(QLatin1String("ORA-01878"))) << boxes[0].toStdString();
                EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(changes.isEmpty()) << described(changes).toStdString();
                continue;
            }
            // What "SQL.." showed is what OK sent.
            EXPECT_EQ(sent, recorded);
            EXPECT_TRUE(blocked.isEmpty()) << blocked.toStdString() << "\n"
                                           << sent.join(QLatin1Char('\n')).toStdString();
            const QString prefix = (o.kind == Kind::Job ? QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.")
                                                        : QStringLiteral("ALL_SCHEDULER_SCHEDULES SCOTT.")) +
                                   name + QStringLiteral(": ");
            const QString column = onStart ? QStringLiteral("START_DATE") : QStringLiteral("END_DATE");
            QMap<QString, QString> unexpected = changes;
            if (change == Change::EndCleared) {
                EXPECT_TRUE(unexpected.take(prefix + QStringLiteral("END_DATE_TZR")).endsWith(QLatin1String("<null>")));
                unexpected.remove(prefix + QStringLiteral("END_DATE"));
                unexpected.remove(prefix + QStringLiteral("END_DATE_TZH"));
            } else {
                const auto [text, offset] =
                    serverReading(wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), fraction, zone);
                EXPECT_EQ(text,
                          wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.")) + fraction + QLatin1Char(' ') + zone);
                EXPECT_EQ(unexpected.take(prefix + column + QStringLiteral("_TZR")).section(QStringLiteral(" -> "), 1),
                          column + QStringLiteral("_TZR=") + text);
                const QString h = unexpected.take(prefix + column + QStringLiteral("_TZH"));
                if (!h.isEmpty())
                    EXPECT_EQ(h.section(QStringLiteral(" -> "), 1), column + QStringLiteral("_TZH=") + offset);
                if (change == Change::StartOneDayLater && o.startDayOffset)
                    EXPECT_EQ(offset, QLatin1String(o.startDayOffset));
                unexpected.remove(prefix + column);
            }
            // What follows from a job's start.
            if (o.kind == Kind::Job)
                for (const char* derived : {"NEXT_RUN_DATE", "NEXT_RUN_DATE_TZR", "NEXT_RUN_DATE_TZH"})
                    unexpected.remove(prefix + QLatin1String(derived));
            EXPECT_TRUE(unexpected.isEmpty()) << described(unexpected).toStdString() << "sent:\n"
                                              << sent.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// An end is judged against the start by the moments the two name, whatever zones they are in: an end
// whose wall time reads earlier than the start's may lie after it, and one that reads later before it.
TEST_P(DateEdit, AnEndIsJudgedAgainstTheStartByItsMoment)
{
    const struct
    {
        Kind kind;
        const char* name;
        Stored start, end;
        QTime endTime; // set on the start's day
        bool refused;
    } cases[] = {
        // 05:00 in New York is 10:00 UTC, after 06:00 +03:00 (03:00 UTC).
        {Kind::Job,
         "JE_LATER",
         {"2030-03-10 06:00:00", "000000", "+03:00"},
         {"2031-01-01 00:00:00", "000000", "AMERICA/NEW_YORK"},
         QTime(5, 0),
         false},
        {Kind::Schedule,
         "SE_LATER",
         {"2030-03-10 06:00:00", "000000", "+03:00"},
         {"2031-01-01 00:00:00", "000000", "AMERICA/NEW_YORK"},
         QTime(5, 0),
         false},
        // 07:00 +03:00 is 04:00 UTC, before 06:00 -10:00 (16:00 UTC).
        {Kind::Job,
         "JE_EARLIER",
         {"2030-03-10 06:00:00", "000000", "-10:00"},
         {"2031-01-01 00:00:00", "000000", "+03:00"},
         QTime(7, 0),
         true},
        {Kind::Schedule,
         "SE_EARLIER",
         {"2030-03-10 06:00:00", "000000", "-10:00"},
         {"2031-01-01 00:00:00", "000000", "+03:00"},
         QTime(7, 0),
         true},
    };
    for (const auto& c : cases) {
        const Object o{c.kind, c.name, c.start, c.end, true};
        SCOPED_TRACE(c.name);
        ASSERT_EQ(exec(made(o)), QString()) << made(o).toStdString();
        const QString name = QString::fromLatin1(c.name);
        const QMap<QString, QString> before = snapshot(name, c.kind);
        const auto change = [&] {
            TFrameStartEndDate* d = datesOf(c.kind);
            d->DPEnd()->setDate(QDate(2030, 3, 10));
            d->TPEnd()->setTime(c.endTime);
        };
        QStringList boxes;
        const QString blocked =
            c.refused ? refusedAtOk(c.kind, name, change, &boxes) : saveThroughTheLauncher(c.kind, name, change);
        EXPECT_EQ(blocked, QString()) << sent.join(QLatin1Char('\n')).toStdString();
        const QMap<QString, QString> changes = differences(before, snapshot(name, c.kind));
        const QString column = (c.kind == Kind::Job ? QStringLiteral("ALL_SCHEDULER_JOBS SCOTT.")
                                                    : QStringLiteral("ALL_SCHEDULER_SCHEDULES SCOTT.")) +
                               name + QStringLiteral(": END_DATE_TZR");
        if (c.refused) {
            ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(boxes[0].startsWith(QLatin1String("The end date is before the start date.")))
                << boxes[0].toStdString();
            EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(changes.isEmpty()) << described(changes).toStdString();
        } else {
            EXPECT_EQ(changes.value(column).section(QStringLiteral(" -> "), 1),
                      QStringLiteral("END_DATE_TZR=2030-03-10 %1.000000 %2")
                          .arg(c.endTime.toString(QStringLiteral("HH:mm:ss")), QLatin1String(c.end.zone)))
                << described(changes).toStdString();
        }
    }
}

// A new job, in the dialog or the wizard, and a new schedule have no dates yet: theirs will be in the
// session's zone, and each says so.
TEST_P(DateEdit, TheDatesOfANewObjectNameTheSessionZone)
{
    auto wizard = std::make_unique<TQVXJobWizardForm>();
    QVXJobWizardForm = wizard.get();
    const struct
    {
        const char* title;
        std::function<void()> open;
        std::function<TFrameStartEndDate*()> dates;
    } windows[] = {
        {"job", [this] { window->NewJob(); }, [] { return QVXJobForm->FrameSchedule1->FrameStartEndDate1; }},
        {"job wizard", [this] { window->NewJobByWizard(); },
         [] { return QVXJobWizardForm->FrameSchedule1->FrameStartEndDate1; }},
        {"schedule", [this] { window->NewSchedule(); },
         [] { return QvxScheduleForm->FrameSchedule1->FrameStartEndDate1; }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.title);
        QStringList labels;
        ModalService::pushAnswer(clickingDialog([&](QDialog* d) {
            labels << w.dates()->LBStartZone()->text() << w.dates()->LBEndZone()->text();
            d->reject();
        }));
        w.open();
        EXPECT_EQ(labels, QStringList({sessionZone(), sessionZone()}));
    }
    QVXJobWizardForm = nullptr;
}

INSTANTIATE_TEST_SUITE_P(SessionZones, DateEdit, ::testing::Values(60, -5 * 60),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param > 0 ? std::string("SessionPlus1") : std::string("SessionMinus5");
                         });
