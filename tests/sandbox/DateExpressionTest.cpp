#include "SandboxFixture.h"

// The date functions a PL/SQL repeat interval is commonly written with, and the runs the scheduler takes
// from such intervals. The clock stands at Tuesday 05.03.2024 14:30:00 in the session's zone +01:00.
class DateExpressionTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    }
    // The value of a date expression to the second, or the error's first line.
    QString value(const QString& expression)
    {
        try {
            return scalar(scott,
                          QStringLiteral("select to_char(%1, 'DD.MM.YYYY HH24:MI:SS') from dual").arg(expression));
        } catch (const EDatabaseError& e) {
            return e.Message().section(QLatin1Char('\n'), 0, 0);
        }
    }
    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

namespace {
struct Case
{
    const char* expression;
    const char* expected;
};

QString date(const char* text)
{
    return QStringLiteral("to_date('%1', 'DD.MM.YYYY HH24:MI:SS')").arg(QLatin1String(text));
}
} // namespace

TEST_F(DateExpressionTest, AddMonthsNextDayAndLastDay)
{
    // {d} stands for the date given after it.
    const struct
    {
        const char* call;
        const char* date;
        const char* expected;
    } cases[] = {
        // The same day of the month, the time of day kept.
        {"add_months({d}, 1)", "15.01.2024 10:20:30", "15.02.2024 10:20:30"},
        {"add_months({d}, -3)", "15.03.2024 00:00:00", "15.12.2023 00:00:00"},
        {"add_months({d}, 14)", "15.11.2023 08:00:00", "15.01.2025 08:00:00"},
        // A day the target month lacks, and a month's last day, give the target month's last day.
        {"add_months({d}, 1)", "31.01.2024 06:00:00", "29.02.2024 06:00:00"},
        {"add_months({d}, 1)", "31.01.2023 00:00:00", "28.02.2023 00:00:00"},
        {"add_months({d}, 1)", "29.02.2024 00:00:00", "31.03.2024 00:00:00"},
        {"add_months({d}, -3)", "31.05.2004 00:00:00", "29.02.2004 00:00:00"},
        {"add_months({d}, 2)", "31.12.2006 00:00:00", "28.02.2007 00:00:00"},
        {"add_months({d}, 1)", "30.04.2024 00:00:00", "31.05.2024 00:00:00"},
        // A fraction of a month is dropped.
        {"add_months({d}, 1.7)", "15.01.2024 00:00:00", "15.02.2024 00:00:00"},
        // The first named weekday later than the date, its time kept.
        {"next_day({d}, 'TUESDAY')", "02.02.2001 00:00:00", "06.02.2001 00:00:00"},
        {"next_day({d}, 'TUESDAY')", "15.10.2009 00:00:00", "20.10.2009 00:00:00"},
        {"next_day({d}, 'SATURDAY')", "20.05.2000 00:00:00", "27.05.2000 00:00:00"},
        {"next_day({d}, 'Sun')", "20.05.2000 00:00:00", "21.05.2000 00:00:00"},
        {"next_day({d}, 'monday')", "05.03.2024 14:30:00", "11.03.2024 14:30:00"},
        {"next_day({d}, 'TUE')", "05.03.2024 14:30:00", "12.03.2024 14:30:00"},
        {"next_day({d}, 'FRIDAYS')", "05.03.2024 09:00:00", "08.03.2024 09:00:00"},
        {"next_day({d}, 'TU')", "05.03.2024 09:00:00", "ORA-01846: not a valid day of the week"},
        {"next_day({d}, 'MONTAG')", "05.03.2024 09:00:00", "11.03.2024 09:00:00"},
        {"next_day({d}, 'LUNDI')", "05.03.2024 09:00:00", "ORA-01846: not a valid day of the week"},
        // The month's last day, its time kept.
        {"last_day({d})", "15.02.2024 10:00:00", "29.02.2024 10:00:00"},
        {"last_day({d})", "01.02.2023 00:00:00", "28.02.2023 00:00:00"},
        {"last_day({d})", "31.12.2024 23:59:59", "31.12.2024 23:59:59"},
        {"last_day({d})", "10.04.2024 00:00:00", "30.04.2024 00:00:00"},
    };
    for (const auto& c : cases) {
        const QString e = QString::fromLatin1(c.call).replace(QLatin1String("{d}"), date(c.date));
        EXPECT_EQ(value(e), QLatin1String(c.expected)) << e.toStdString();
    }
    // A null argument gives null; a time stamp gives a DATE (no fraction, no zone).
    EXPECT_EQ(scalar(scott, QStringLiteral("select nvl(to_char(add_months(null, 1)), 'null') || nvl(to_char(next_day("
                                           "null, 'MONDAY')), 'null') || nvl(to_char(last_day(null)), 'null') from "
                                           "dual")),
              QStringLiteral("nullnullnull"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select to_char(last_day(to_timestamp_tz('05.03.2024 10:00:00.750 -05:00', "
                                           "'DD.MM.YYYY HH24:MI:SS.FF TZH:TZM'))) from dual")),
              QStringLiteral("31-MAR-24"));
}

TEST_F(DateExpressionTest, RoundAndTruncToTheUnitOfEachFormat)
{
    // Tuesday 04.03.2025 14:30 and Tuesday 20.08.2024 14:30: the first lies before each unit's rounding point,
    // the second after most of them.
    const struct
    {
        const char* format;
        const char* date;
        const char* trunc;
        const char* round;
    } cases[] = {
        {"", "04.03.2025 14:30:00", "04.03.2025 00:00:00", "05.03.2025 00:00:00"},
        {"DD", "04.03.2025 11:59:59", "04.03.2025 00:00:00", "04.03.2025 00:00:00"},
        {"DDD", "04.03.2025 12:00:00", "04.03.2025 00:00:00", "05.03.2025 00:00:00"},
        {"J", "04.03.2025 14:30:00", "04.03.2025 00:00:00", "05.03.2025 00:00:00"},
        {"HH24", "04.03.2025 14:30:00", "04.03.2025 14:00:00", "04.03.2025 15:00:00"},
        {"HH", "04.03.2025 14:29:59", "04.03.2025 14:00:00", "04.03.2025 14:00:00"},
        {"HH12", "04.03.2025 23:45:00", "04.03.2025 23:00:00", "05.03.2025 00:00:00"},
        {"MI", "04.03.2025 14:30:31", "04.03.2025 14:30:00", "04.03.2025 14:31:00"},
        {"MM", "04.03.2025 14:30:00", "01.03.2025 00:00:00", "01.03.2025 00:00:00"},
        {"mm", "20.08.2024 14:30:00", "01.08.2024 00:00:00", "01.09.2024 00:00:00"},
        {"MON", "16.12.2024 00:00:00", "01.12.2024 00:00:00", "01.01.2025 00:00:00"},
        {"MONTH", "15.12.2024 23:59:59", "01.12.2024 00:00:00", "01.12.2024 00:00:00"},
        {"RM", "20.08.2024 14:30:00", "01.08.2024 00:00:00", "01.09.2024 00:00:00"},
        // A quarter rounds up on the sixteenth day of its second month.
        {"Q", "04.03.2025 14:30:00", "01.01.2025 00:00:00", "01.04.2025 00:00:00"},
        {"Q", "15.08.2024 23:00:00", "01.07.2024 00:00:00", "01.07.2024 00:00:00"},
        {"Q", "20.08.2024 14:30:00", "01.07.2024 00:00:00", "01.10.2024 00:00:00"},
        {"Q", "05.11.2024 00:00:00", "01.10.2024 00:00:00", "01.10.2024 00:00:00"},
        // A year rounds up on 1 July.
        {"YYYY", "04.03.2025 14:30:00", "01.01.2025 00:00:00", "01.01.2025 00:00:00"},
        {"YEAR", "20.08.2024 14:30:00", "01.01.2024 00:00:00", "01.01.2025 00:00:00"},
        {"SYYYY", "30.06.2024 23:59:59", "01.01.2024 00:00:00", "01.01.2024 00:00:00"},
        {"YY", "01.07.2024 00:00:00", "01.01.2024 00:00:00", "01.01.2025 00:00:00"},
        {"Y", "31.12.2024 12:00:00", "01.01.2024 00:00:00", "01.01.2025 00:00:00"},
        // The ISO year begins on the Monday of the week holding 4 January.
        {"IYYY", "04.03.2025 14:30:00", "30.12.2024 00:00:00", "30.12.2024 00:00:00"},
        {"IY", "01.01.2021 00:00:00", "30.12.2019 00:00:00", "30.12.2019 00:00:00"},
        {"I", "02.01.2025 10:00:00", "30.12.2024 00:00:00", "30.12.2024 00:00:00"},
        // The century of the year 2025 is 2001 to 2100.
        {"CC", "04.03.2025 14:30:00", "01.01.2001 00:00:00", "01.01.2001 00:00:00"},
        {"SCC", "15.06.2000 00:00:00", "01.01.1901 00:00:00", "01.01.2001 00:00:00"},
        {"CC", "01.01.2080 00:00:00", "01.01.2001 00:00:00", "01.01.2101 00:00:00"},
        // Weeks: the ISO week begins on Monday, WW on the weekday of 1 January (a Wednesday in 2025), W on the
        // weekday of the month's first (Saturday 01.03.2025), the territory's week on Sunday.
        {"IW", "04.03.2025 14:30:00", "03.03.2025 00:00:00", "03.03.2025 00:00:00"},
        {"IW", "07.03.2025 00:00:00", "03.03.2025 00:00:00", "10.03.2025 00:00:00"},
        {"IW", "09.03.2025 23:00:00", "03.03.2025 00:00:00", "10.03.2025 00:00:00"},
        {"WW", "04.03.2025 14:30:00", "26.02.2025 00:00:00", "05.03.2025 00:00:00"},
        {"W", "10.03.2025 08:00:00", "08.03.2025 00:00:00", "08.03.2025 00:00:00"},
        {"D", "04.03.2025 14:30:00", "02.03.2025 00:00:00", "02.03.2025 00:00:00"},
        {"DAY", "06.03.2025 00:00:00", "02.03.2025 00:00:00", "09.03.2025 00:00:00"},
        {"DY", "08.03.2025 10:00:00", "02.03.2025 00:00:00", "09.03.2025 00:00:00"},
    };
    for (const auto& c : cases) {
        const QString format = *c.format ? QStringLiteral(", '%1'").arg(QLatin1String(c.format)) : QString();
        const QString d = date(c.date);
        EXPECT_EQ(value(QStringLiteral("trunc(%1%2)").arg(d, format)), QLatin1String(c.trunc))
            << "trunc " << c.format << " " << c.date;
        EXPECT_EQ(value(QStringLiteral("round(%1%2)").arg(d, format)), QLatin1String(c.round))
            << "round " << c.format << " " << c.date;
    }
    EXPECT_EQ(value(QStringLiteral("trunc(sysdate, 'XX')")), QStringLiteral("ORA-01899: bad precision specifier"));
    // A time stamp is truncated in its own zone's wall time and gives a DATE.
    EXPECT_EQ(value(QStringLiteral("trunc(to_timestamp_tz('05.03.2024 23:30:00 -05:00', 'DD.MM.YYYY HH24:MI:SS "
                                   "TZH:TZM'), 'HH24')")),
              QStringLiteral("05.03.2024 23:00:00"));
    // Numbers still round and truncate as numbers.
    EXPECT_EQ(scalar(scott, QStringLiteral("select round(2.567, 2) || ' ' || trunc(-2.567, 1) from dual")),
              QStringLiteral("2.57 -2.5"));
}

TEST_F(DateExpressionTest, CommonRepeatIntervalsGiveTheRunsOracleComputes)
{
    // Each interval evaluated now, on Tuesday 05.03.2024 14:30:00.
    const Case cases[] = {
        {"TRUNC(SYSDATE) + 1 + 6/24", "06.03.2024 06:00:00"},
        {"NEXT_DAY(TRUNC(SYSDATE), 'MONDAY') + 6/24", "11.03.2024 06:00:00"},
        {"ADD_MONTHS(TRUNC(SYSDATE, 'MM'), 1)", "01.04.2024 00:00:00"},
        {"LAST_DAY(TRUNC(SYSDATE)) + 23/24", "31.03.2024 23:00:00"},
        {"SYSTIMESTAMP + INTERVAL '15' MINUTE", "05.03.2024 14:45:00"},
        {"SYSDATE + NUMTODSINTERVAL(30, 'MINUTE')", "05.03.2024 15:00:00"},
        {"TRUNC(SYSDATE, 'IW') + 7", "11.03.2024 00:00:00"},
        {"TRUNC(SYSDATE, 'HH24') + 1/24", "05.03.2024 15:00:00"},
        {"ROUND(SYSDATE, 'HH24') + INTERVAL '1' HOUR", "05.03.2024 16:00:00"},
        {"TRUNC(LAST_DAY(SYSDATE)) + 1", "01.04.2024 00:00:00"},
        {"ADD_MONTHS(TRUNC(SYSDATE, 'Q'), 3) + 1/24", "01.04.2024 01:00:00"},
        {"TRUNC(SYSDATE, 'MM') + INTERVAL '31 06:30:00' DAY TO SECOND", "01.04.2024 06:30:00"},
        {"SYSDATE + NUMTODSINTERVAL(2, 'HOUR') + INTERVAL '30' SECOND", "05.03.2024 16:30:30"},
    };
    int n = 0;
    for (const Case& c : cases) {
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)));
        const QString interval = QString::fromLatin1(c.expression);
        EXPECT_EQ(value(interval), QLatin1String(c.expected)) << c.expression;
        // The same interval as a job's: it runs at once, being enabled without a start date, and takes its
        // next run from the interval, evaluated as the run starts.
        const QString job = QStringLiteral("J_EXPR%1").arg(++n);
        ASSERT_EQ(execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_job(job_name => '%1', job_type => "
                                                "'PLSQL_BLOCK', job_action => 'begin null; end;', repeat_interval => "
                                                "'%2', enabled => true);\nEND;")
                                     .arg(job, QString(interval).replace(QLatin1String("'"), QLatin1String("''")))),
                  QString())
            << c.expression;
        server->advanceClock(0.5);
        EXPECT_EQ(scalar(scott, QStringLiteral("select RUN_COUNT || ' ' || to_char(NEXT_RUN_DATE, 'DD.MM.YYYY "
                                               "HH24:MI:SS') from USER_SCHEDULER_JOBS where JOB_NAME = '%1'")
                                    .arg(job)),
                  QStringLiteral("1 ") + QLatin1String(c.expected))
            << c.expression;
    }
}
