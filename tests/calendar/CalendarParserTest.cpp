#include "ErrorDialogRecorder.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXOraErrorDialog.h"

#include "platform/Exception.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

const char* resultName(TClndrParseResult r)
{
    switch (r) {
    case Tcpr_UnknownOrInvalid:
        return "Tcpr_UnknownOrInvalid";
    case Tcpr_StyleWindowsAsDay:
        return "Tcpr_StyleWindowsAsDay";
    case Tcpr_StyleWindowsAsWeek:
        return "Tcpr_StyleWindowsAsWeek";
    case Tcpr_StyleWindowsAsMonth:
        return "Tcpr_StyleWindowsAsMonth";
    case Tcpr_SimplePeriod:
        return "Tcpr_SimplePeriod";
    case Tcpr_FreeExpression:
        return "Tcpr_FreeExpression";
    case Tcpr_FreePLSQLExpression:
        return "Tcpr_FreePLSQLExpression";
    }
    return "?";
}

struct ParseCase
{
    QString text;
    TClndrParseResult result;
    QString built;        // empty: the text itself comes back
    QString errorMessage; // the detail of the one error dialog, empty when none is expected
};

class CalendarParser : public ErrorDialogRecorder
{
protected:
    void check(const ParseCase& c)
    {
        SCOPED_TRACE("[" + c.text.toStdString() + "]");
        TOraCalendarParser parser;
        const TClndrParseResult r = parser.ParseClndrExpression(c.text);
        EXPECT_STREQ(resultName(r), resultName(c.result));
        EXPECT_EQ(parser.LastParseResult(), r);
        EXPECT_EQ(parser.OriginalExpression(), c.text);
        EXPECT_EQ(parser.IsPLSQLExpression(), r == Tcpr_FreeExpression || r == Tcpr_FreePLSQLExpression);

        const QStringList dialogs = takeDialogs();
        if (c.errorMessage.isEmpty()) {
            EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(dialogs, QStringList{QStringLiteral("Calendar Syntax Error!\n") + c.errorMessage});
        }

        QString out = QStringLiteral("untouched");
        EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_OK);
        EXPECT_EQ(out, c.built.isEmpty() ? c.text : c.built);
    }
};

TEST_F(CalendarParser, ClassifiesAndRebuilds)
{
    const std::vector<ParseCase> cases = {
        // No FREQ: a PL/SQL date expression, kept as typed.
        {"", Tcpr_FreePLSQLExpression, "", ""},
        {"SYSDATE+1", Tcpr_FreePLSQLExpression, "", ""},
        {"trunc(sysdate) + 1/24", Tcpr_FreePLSQLExpression, "", ""},
        {"FREQ=;BYHOUR=8", Tcpr_FreePLSQLExpression, "", ""},
        // A leading blank becomes part of the first keyword.
        {" FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreePLSQLExpression, "", ""},

        // The style pages.
        {"freq = weekly ; byday = mon , fri ; byhour=8; byminute=0; bysecond=0", Tcpr_StyleWindowsAsWeek,
         "FREQ=WEEKLY; BYDAY=MON,FRI; BYHOUR=8; BYMINUTE=0; BYSECOND=0;", ""},
        {"FREQ=DAILY;\r\nINTERVAL=2;\r\n  BYHOUR=8;\n\tBYMINUTE=30;\nBYSECOND=0\r\n", Tcpr_StyleWindowsAsDay,
         "FREQ=DAILY; INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;", ""},
        // A line break after the last value, as a memo leaves it.
        {"FREQ=DAILY;BYMINUTE=0;BYSECOND=0;BYHOUR=8\r\n", Tcpr_StyleWindowsAsDay,
         "FREQ=DAILY; BYHOUR=8; BYMINUTE=0; BYSECOND=0;", ""},
        // Control characters up to code 20 count as blanks; code 21 is an ordinary character.
        {QStringLiteral("FREQ=DAILY;\x14"
                        "BYHOUR=8;BYMINUTE=0;\x01"
                        "BYSECOND=0"),
         Tcpr_StyleWindowsAsDay, "FREQ=DAILY; BYHOUR=8; BYMINUTE=0; BYSECOND=0;", ""},
        {QStringLiteral("FREQ=DAILY;\x15"
                        "BYHOUR=8;BYMINUTE=0;BYSECOND=0"),
         Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYHOUR=08;BYMINUTE=05;BYSECOND=00", Tcpr_StyleWindowsAsDay,
         "FREQ=DAILY; BYHOUR=08; BYMINUTE=05; BYSECOND=00;", ""},
        {"FREQ=DAILY;BYDAY=MON;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_StyleWindowsAsDay,
         "FREQ=DAILY; BYDAY=MON; BYHOUR=8; BYMINUTE=0; BYSECOND=0;", ""},
        {"FREQ=MONTHLY;BYMONTH=JAN,JUL;BYDAY=FRI;BYHOUR=6;BYMINUTE=0;BYSECOND=0;BYSETPOS=-1;", Tcpr_StyleWindowsAsMonth,
         "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;", ""},
        {"FREQ=MONTHLY;BYMONTH=1,7;BYMONTHDAY=1,15,-1;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_StyleWindowsAsMonth,
         "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYMONTHDAY=1,15,-1; BYHOUR=6; BYMINUTE=0; BYSECOND=0;", ""},
        {"FREQ=MONTHLY;BYDAY=-1FRI;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_StyleWindowsAsMonth,
         "FREQ=MONTHLY; BYDAY=-1FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0;", ""},
        // Clauses come out in the builder's order, whatever order they were typed in.
        {"FREQ=WEEKLY;BYSECOND=0;BYMINUTE=15;BYHOUR=23;BYDAY=SUN;INTERVAL=3", Tcpr_StyleWindowsAsWeek,
         "FREQ=WEEKLY; INTERVAL=3; BYDAY=SUN; BYHOUR=23; BYMINUTE=15; BYSECOND=0;", ""},

        // Simple periods: no BY clause except BYSETPOS.
        {"FREQ=HOURLY;INTERVAL=4", Tcpr_SimplePeriod, "FREQ=HOURLY; INTERVAL=4;", ""},
        {"FREQ=HOURLY;INTERVAL=4;BYSETPOS=1", Tcpr_SimplePeriod, "FREQ=HOURLY; INTERVAL=4; BYSETPOS=1;", ""},
        {"FREQ=HOURLY;INTERVAL=4;", Tcpr_SimplePeriod, "FREQ=HOURLY; INTERVAL=4;", ""},
        {"FREQ=HOURLY;INTERVAL=4 \n", Tcpr_SimplePeriod, "FREQ=HOURLY; INTERVAL=4;", ""},
        {"FREQ=DAILY;INTERVAL=1", Tcpr_SimplePeriod, "FREQ=DAILY;", ""},
        {"FREQ=DAILY;INTERVAL=999", Tcpr_SimplePeriod, "FREQ=DAILY; INTERVAL=999;", ""},
        {"FREQ=minutely;interval=+05", Tcpr_SimplePeriod, "FREQ=MINUTELY; INTERVAL=5;", ""},

        // What the style pages cannot hold stays as typed.
        {"FREQ=DAILY;BYHOUR=8,20;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"freq=daily;byhour=8,20", Tcpr_FreeExpression, "", ""},
        {"FREQ=MONTHLY;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=YEARLY;BYDAY=20 MON;BYHOUR=0;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=YEARLY;BYDATE=0101,0704", Tcpr_FreeExpression, "", ""},
        {"FREQ=YEARLY;BYDATE=0310+SPAN:3D", Tcpr_FreeExpression, "", ""},
        {"freq=yearly; bydate=0301-offset:1d, 1224^SPAN:1W", Tcpr_FreeExpression, "", ""},
        // A shifted date is no plain date that the daily page could leave out.
        {"FREQ=DAILY;BYDATE=0301-OFFSET:1D;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYHOUR=X;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=WEEKLY;BYDAY=MON;BYHOUR=8;BYMINUTE=0;BYSECOND=zero", Tcpr_FreeExpression, "", ""},
        {"FREQ=MONTHLY;BYMONTHDAY=1,;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=MONTHLY;BYDAY=FRI;BYHOUR=6;BYMINUTE=0;BYSECOND=0;BYSETPOS=last", Tcpr_FreeExpression, "", ""},
        {"FREQ=MONTHLY;BYDAY=FRI;BYHOUR=6;BYMINUTE=0;BYSECOND=0;BYSETPOS=,-1", Tcpr_FreeExpression, "", ""},
        // Nothing the builder would drop: unknown, repeated or value-less clauses, a clause without "=".
        {"FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0;BYFOO=1", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0;EXTRA", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0;BYHOUR=9", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;FREQ=WEEKLY", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYHOUR=", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;INTERVAL=;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;INTERVAL 2", Tcpr_FreeExpression, "", ""},
        // Nor what the server would read otherwise than the rebuilt text: FREQ not in front, an empty
        // clause inside, quotes and "~" that the splitting takes away.
        {"BYHOUR=8;BYMINUTE=0;BYSECOND=0;FREQ=DAILY", Tcpr_FreeExpression, "", ""},
        {";FREQ=HOURLY", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0;;", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYHOUR=\"8\";BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=MONTHLY;BYDAY=2~MON;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=HOURLY;INTERVAL=4~", Tcpr_FreeExpression, "", ""},

        // Errors: one dialog, and the text comes back as typed.
        {"FREQ=DAILY;INTERVAL=x", Tcpr_UnknownOrInvalid, "", "Invalid INTERVAL value. It must be in 1..999!"},
        {"FREQ=DAILY;INTERVAL=0", Tcpr_UnknownOrInvalid, "", "Invalid INTERVAL value. It must be in 1..999!"},
        {"FREQ=DAILY;INTERVAL=1000", Tcpr_UnknownOrInvalid, "", "Invalid INTERVAL value. It must be in 1..999!"},
        {"FREQ=DAILY;INTERVAL=-3", Tcpr_UnknownOrInvalid, "", "Invalid INTERVAL value. It must be in 1..999!"},
        {"FREQ=DAILY;INTERVAL=99999999999", Tcpr_UnknownOrInvalid, "", "Invalid INTERVAL value. It must be in 1..999!"},
        {"FREQ=DAILY;INTERVAL=2.5", Tcpr_UnknownOrInvalid, "", "Invalid INTERVAL value. It must be in 1..999!"},
        {"FREQ=DAILY;BYHOUR=25", Tcpr_UnknownOrInvalid, "", "Hour must be in 0..23!"},
        {"FREQ=MONTHLY;BYMONTH=JAN;BYDAY=6 MON", Tcpr_UnknownOrInvalid, "",
         "Invalid Weekdaynum for MONTHLY Frequency!"},
        {"FREQ=WEEKLY;BYDAY=MON,,FRI;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_UnknownOrInvalid, "", "Invalid day name!"},
        {"FREQ=YEARLY;BYMONTH=january", Tcpr_UnknownOrInvalid, "", "JANUARY is invalid month format!"},
        {"FREQ=YEARLY;BYDATE=0230", Tcpr_UnknownOrInvalid, "", "Invalid short MMDD date format!"},
        {"FREQ=YEARLY;BYDATE=0310+SPAN:0D", Tcpr_UnknownOrInvalid, "",
         "Invalid date offset or span! It must be like +OFFSET:2D, -1W or +SPAN:3D."},
        {"FREQ=DAILY;BYHOUR=1.5", Tcpr_UnknownOrInvalid, "", "'1.5' is not a valid integer value"},
        // A BY clause is checked before an unsupported clause keeps the text.
        {"FREQ=DAILY;BYHOUR=25;INCLUDE=HOLIDAYS", Tcpr_UnknownOrInvalid, "", "Hour must be in 0..23!"},
        {"FREQ=DAILY;BYFOO=1;BYHOUR=25", Tcpr_UnknownOrInvalid, "", "Hour must be in 0..23!"},
    };
    for (const ParseCase& c : cases)
        check(c);
}

// Texts the server judges otherwise than the editor could show them are not turned into another
// valid expression: they stay as typed, for the server to accept or reject.
TEST_F(CalendarParser, MistakenExpressionsKeepTheirText)
{
    const std::vector<ParseCase> cases = {
        // A weekday number 0, in either written form and with any sign or leading zeros.
        {"FREQ=MONTHLY;BYDAY=0MON;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=MONTHLY;BYDAY=FRI,0 MON;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=MONTHLY;BYMONTHDAY=1;BYDAY=-0fri;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYDAY=+00SUN;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=WEEKLY;BYDAY=0TUE;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=YEARLY;BYDAY=0MON", Tcpr_FreeExpression, "", ""},
        // A numbered day under a frequency that counts no days within a month or a year.
        {"FREQ=WEEKLY;BYDAY=2MON;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=WEEKLY;BYDAY=MON,-1 FRI;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"freq=weekly;interval=2;byday=+1wed;byhour=8;byminute=0;bysecond=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY;BYDAY=1MON;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=HOURLY;BYDAY=-5SAT;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=MINUTELY;BYDAY=3THU", Tcpr_FreeExpression, "", ""},
        {"FREQ=SECONDLY;BYDAY=2 TUE", Tcpr_FreeExpression, "", ""},
        // A named schedule as the frequency.
        {"FREQ=MY_FISCAL_YEAR", Tcpr_FreeExpression, "", ""},
        {"freq=my_fiscal_year;interval=2", Tcpr_FreeExpression, "", ""},
        {"FREQ=SCOTT.FISCAL_QUARTERS;BYSETPOS=1", Tcpr_FreeExpression, "", ""},
        {"FREQ=FORTNIGHTLY;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_FreeExpression, "", ""},
        {"FREQ=DAILY X;INTERVAL=2", Tcpr_FreeExpression, "", ""},

        // Numbered days where the server takes them still reach the style page or the builder.
        {"FREQ=MONTHLY;BYDAY=2MON;BYHOUR=6;BYMINUTE=0;BYSECOND=0", Tcpr_StyleWindowsAsMonth,
         "FREQ=MONTHLY; BYDAY=2MON; BYHOUR=6; BYMINUTE=0; BYSECOND=0;", ""},
        {"FREQ=DAILY;INTERVAL=3", Tcpr_SimplePeriod, "FREQ=DAILY; INTERVAL=3;", ""},
        {"FREQ=SECONDLY", Tcpr_SimplePeriod, "FREQ=SECONDLY;", ""},
        // A clause check still fails first.
        {"FREQ=WEEKLY;BYDAY=6MON;BYHOUR=8;BYMINUTE=0;BYSECOND=0", Tcpr_UnknownOrInvalid, "",
         "Invalid Weekdaynum for MONTHLY Frequency!"},
        {"FREQ=MONTHLY;BYDAY=0FUNDAY", Tcpr_UnknownOrInvalid, "", "Invalid day name!"},
        {"FREQ=MY_FISCAL_YEAR;BYHOUR=25", Tcpr_UnknownOrInvalid, "", "Hour must be in 0..23!"},
    };
    for (const ParseCase& c : cases)
        check(c);
}

// The server documents a numbered day with its number directly before the day (2MON, -1FRI); both
// that form and one with a blank between are read, and the builder writes the documented one.
TEST_F(CalendarParser, NumberedDaysAreWrittenWithoutBlank)
{
    struct DayCase
    {
        const char* freq;
        QString typed;
        QString written;
    };
    const std::vector<DayCase> cases = {
        {"MONTHLY", "2 MON", "2MON"},
        {"MONTHLY", "2MON", "2MON"},
        {"MONTHLY", "-1  fri", "-1FRI"},
        {"MONTHLY", "+02 wed,sun,-5SAT", "2WED,SUN,-5SAT"},
        {"YEARLY", "-53 SUN,20mon", "-53SUN,20MON"},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(std::string(c.freq) + " [" + c.typed.toStdString() + "]");
        // Through a parse: monthly texts reach the style page and are built from the elements.
        if (QLatin1String(c.freq) == QLatin1String("MONTHLY")) {
            TOraCalendarParser parser;
            EXPECT_EQ(parser.ParseClndrExpression("FREQ=MONTHLY;BYDAY=" + c.typed + ";BYHOUR=6;BYMINUTE=0;BYSECOND=0"),
                      Tcpr_StyleWindowsAsMonth);
            QString out;
            EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_OK);
            EXPECT_EQ(out, "FREQ=MONTHLY; BYDAY=" + c.written + "; BYHOUR=6; BYMINUTE=0; BYSECOND=0;");
        }
        // Through a parser filled item by item, as the repeat frame fills it.
        TOraCalendarParser parser;
        parser.Reset();
        parser.SetFreq(QString::fromLatin1(c.freq));
        parser.ByDay.SetFrequency(QString::fromLatin1(c.freq));
        for (const QString& item : c.typed.split(QLatin1Char(',')))
            parser.ByDay.AddItemAsUniversalStringExpr(item);
        QString out;
        EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_OK);
        EXPECT_EQ(out, "FREQ=" + QString::fromLatin1(c.freq) + "; BYDAY=" + c.written + ";");
    }
    EXPECT_TRUE(takeDialogs().isEmpty());
}

TEST_F(CalendarParser, UnsupportedClausesKeepTheText)
{
    for (const char* keyword : {"BYTIME", "INCLUDE", "EXCLUDE", "INTERSECT", "OFFSET", "SPAN", "PERIODS", "BYPERIOD"}) {
        const QString name = QString::fromLatin1(keyword);
        check({"FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0;" + name + "=X", Tcpr_FreeExpression, "", ""});
        check({"FREQ=HOURLY; " + name.toLower() + " = x", Tcpr_FreeExpression, "", ""});
    }
}

TEST_F(CalendarParser, ErrorDialogShowsHeadlineAndMessage)
{
    TOraCalendarParser parser;
    EXPECT_EQ(parser.ParseClndrExpression(QStringLiteral("FREQ=DAILY;BYHOUR=25")), Tcpr_UnknownOrInvalid);
    ASSERT_EQ(takeDialogs().size(), 1);
    ASSERT_NE(OraErrorDialog, nullptr);
    EXPECT_EQ(OraErrorDialog->LBText()->text(), QStringLiteral("Calendar Syntax Error!"));
    EXPECT_EQ(OraErrorDialog->MErrTextDetail()->toPlainText(), QStringLiteral("Hour must be in 0..23!"));
}

TEST_F(CalendarParser, FailedParseKeepsWhatWasReadButBuildsTheTextAsTyped)
{
    const QString text = QStringLiteral("FREQ=WEEKLY;INTERVAL=3;BYMONTH=JAN;BYDAY=MON;BYHOUR=7,25");
    TOraCalendarParser parser;
    EXPECT_EQ(parser.ParseClndrExpression(text), Tcpr_UnknownOrInvalid);
    EXPECT_EQ(takeDialogs().size(), 1);
    EXPECT_EQ(parser.Freq(), QStringLiteral("WEEKLY"));
    EXPECT_EQ(parser.Interval(), 3);
    EXPECT_EQ(parser.ByMonth.Values, QStringList{"1"});
    EXPECT_EQ(parser.ByDay.Values, QStringList{"MON"});
    EXPECT_EQ(parser.ByHour.Values, (QStringList{"7", ""}));
    EXPECT_FALSE(parser.IsPLSQLExpression());
    QString out;
    EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_OK);
    EXPECT_EQ(out, text);
}

// The repeat frame resets a parser and fills it from its controls; an earlier parse must not leak
// into the text it builds.
TEST_F(CalendarParser, ResetParserBuildsFromItsElements)
{
    const std::vector<QString> earlier = {
        QStringLiteral("FREQ=DAILY;BYHOUR=8,20"), // free
        QStringLiteral("SYSDATE+1"),              // PL/SQL
        QStringLiteral("FREQ=DAILY;BYHOUR=25"),   // failed
    };
    for (const QString& text : earlier) {
        SCOPED_TRACE(text.toStdString());
        TOraCalendarParser parser;
        parser.ParseClndrExpression(text);
        takeDialogs();
        parser.Reset();
        EXPECT_EQ(parser.LastParseResult(), Tcpr_UnknownOrInvalid);
        EXPECT_EQ(parser.OriginalExpression(), QString());
        parser.SetFreq(QStringLiteral("WEEKLY"));
        parser.SetInterval(2);
        parser.ByDay.AddItemAsUniversalStringExpr(ClndrDayNames[0]);
        parser.ByDay.AddItemAsUniversalStringExpr(ClndrDayNames[4]);
        parser.SetByHourByMinBySecAsDateTime(kalyx::encodeTime(8, 30, 0));
        QString out;
        EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_OK);
        EXPECT_EQ(out, QStringLiteral("FREQ=WEEKLY; INTERVAL=2; BYDAY=MON,FRI; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"));
    }
}

TEST_F(CalendarParser, BuildsFromFilledElements)
{
    struct FillCase
    {
        std::function<void(TOraCalendarParser&)> fill;
        QString built;
    };
    const std::vector<FillCase> cases = {
        {[](TOraCalendarParser& p) {
             p.SetInterval(2);
             p.SetByHourByMinBySecAsDateTime(kalyx::encodeTime(8, 30, 0));
         },
         "FREQ=DAILY; INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"},
        {[](TOraCalendarParser& p) {
             p.SetFreq(QStringLiteral("MONTHLY"));
             p.ByMonth.AddItemAsUniversalStringExpr(QStringLiteral("JAN"));
             p.ByMonth.AddItemAsUniversalStringExpr(QStringLiteral("JUL"));
             p.ByDay.AddItemAsUniversalStringExpr(QStringLiteral("FRI"));
             p.BySetPos.AddItemAsUniversalStringExpr(QStringLiteral("-1"));
             p.SetByHourByMinBySecAsDateTime(kalyx::encodeTime(6, 0, 0));
         },
         "FREQ=MONTHLY; BYMONTH=JAN,JUL; BYDAY=FRI; BYHOUR=6; BYMINUTE=0; BYSECOND=0; BYSETPOS=-1;"},
        {[](TOraCalendarParser& p) {
             p.SetFreq(QStringLiteral("MONTHLY"));
             for (const char* d : {"1", "15", "31"})
                 p.ByMonthDay.AddItemAsUniversalStringExpr(QString::fromLatin1(d));
             p.ByMonth.AddItemAsUniversalStringExpr(QStringLiteral("DEC"));
             p.SetByHourByMinBySecAsDateTime(kalyx::encodeTime(23, 59, 59, 999));
         },
         "FREQ=MONTHLY; BYMONTH=DEC; BYMONTHDAY=1,15,31; BYHOUR=23; BYMINUTE=59; BYSECOND=59;"},
        // Every clause, in the builder's order; the frequency is written as set.
        {[](TOraCalendarParser& p) {
             p.SetFreq(QStringLiteral("yearly"));
             p.BySetPos.AddItemAsUniversalStringExpr(QStringLiteral("1"));
             p.ByWeekNo.AddItemAsUniversalStringExpr(QStringLiteral("-1"));
             p.BySecond.AddItemAsUniversalStringExpr(QStringLiteral("3"));
             p.ByMinute.AddItemAsUniversalStringExpr(QStringLiteral("2"));
             p.ByHour.AddItemAsUniversalStringExpr(QStringLiteral("1"));
             p.ByDay.AddItemAsUniversalStringExpr(QStringLiteral("SAT"));
             p.ByYearDay.AddItemAsUniversalStringExpr(QStringLiteral("100"));
             p.ByMonthDay.AddItemAsUniversalStringExpr(QStringLiteral("-2"));
             p.ByMonth.AddItemAsUniversalStringExpr(QStringLiteral("3"));
             p.ByDate.AddItemAsUniversalStringExpr(QStringLiteral("0704"));
         },
         "FREQ=yearly; BYDATE=0704; BYMONTH=MAR; BYMONTHDAY=-2; BYYEARDAY=100; BYDAY=SAT; BYHOUR=1; BYMINUTE=2; "
         "BYSECOND=3; BYWEEKNO=-1; BYSETPOS=1;"},
    };
    for (const FillCase& c : cases) {
        TOraCalendarParser parser;
        parser.Reset();
        c.fill(parser);
        QString out;
        EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_OK);
        EXPECT_EQ(out, c.built);
    }
}

TEST_F(CalendarParser, BuildErrorLeavesTheOutputAlone)
{
    TOraCalendarParser parser;
    parser.ByMonth.Values << QString();
    QString out = QStringLiteral("before");
    EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_Error);
    EXPECT_EQ(out, QStringLiteral("before"));
}

TEST_F(CalendarParser, CreatedParserDefaults)
{
    TOraCalendarParser parser;
    EXPECT_EQ(parser.Freq(), QStringLiteral("DAILY"));
    EXPECT_EQ(parser.Interval(), 1);
    EXPECT_TRUE(parser.PrefferedNamedValues());
    EXPECT_FALSE(parser.IsPLSQLExpression());
    EXPECT_EQ(parser.LastParseResult(), Tcpr_UnknownOrInvalid);
    EXPECT_EQ(parser.GetMainClauseAsString(), QStringLiteral("FREQ=DAILY;"));
    const TByElement* elements[] = {&parser.ByMonth,   &parser.ByMonthDay, &parser.ByDay,  &parser.ByWeekNo,
                                    &parser.ByYearDay, &parser.ByDate,     &parser.ByHour, &parser.ByMinute,
                                    &parser.BySecond,  &parser.BySetPos};
    for (const TByElement* e : elements) {
        EXPECT_EQ(e->Frequency(), QStringLiteral("DAILY")) << e->Name().toStdString();
        EXPECT_EQ(e->Count(), 0) << e->Name().toStdString();
    }
    QString out;
    EXPECT_EQ(parser.BuildClndrExpression(out), Tcer_OK);
    EXPECT_EQ(out, QStringLiteral("FREQ=DAILY;"));
}

TEST_F(CalendarParser, ParsedClausesTakeTheFrequency)
{
    TOraCalendarParser parser;
    EXPECT_EQ(parser.ParseClndrExpression(QStringLiteral("freq=yearly;byday=20 mon;bymonth=3")), Tcpr_FreeExpression);
    EXPECT_EQ(parser.Freq(), QStringLiteral("YEARLY"));
    EXPECT_EQ(parser.ByDay.Frequency(), QStringLiteral("YEARLY"));
    EXPECT_EQ(parser.ByMonth.Frequency(), QStringLiteral("YEARLY"));
    // Clauses that were not in the text keep the reset frequency.
    EXPECT_EQ(parser.ByHour.Frequency(), QStringLiteral("DAILY"));
    EXPECT_EQ(parser.ByDay.Values, QStringList{"20MON"});
}

TEST_F(CalendarParser, TimeOfDay)
{
    TOraCalendarParser parser;
    EXPECT_EQ(parser.GetByHourByMinBySecAsDateTime(), 0.0);
    ASSERT_EQ(parser.ParseClndrExpression(QStringLiteral("FREQ=DAILY;BYHOUR=08;BYMINUTE=30;BYSECOND=15")),
              Tcpr_StyleWindowsAsDay);
    EXPECT_DOUBLE_EQ(parser.ByHourMinSecAsDateTime(), kalyx::encodeTime(8, 30, 15));

    parser.Reset();
    parser.BySecond.AddItemAsUniversalStringExpr(QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(parser.GetByHourByMinBySecAsDateTime(), kalyx::encodeTime(0, 0, 45));

    // A date part and milliseconds are dropped; numbers go in without leading zeros.
    parser.SetByHourByMinBySecAsDateTime(kalyx::encodeDateTime(2024, 3, 5, 7, 8, 9, 999));
    EXPECT_EQ(parser.ByHour.Values, QStringList{"7"});
    EXPECT_EQ(parser.ByMinute.Values, QStringList{"8"});
    EXPECT_EQ(parser.BySecond.Values, QStringList{"9"});

    parser.ByMinute.Values = QStringList{QString()};
    EXPECT_THROW(parser.GetByHourByMinBySecAsDateTime(), EConvertError);
}

} // namespace
