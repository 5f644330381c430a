#include "core/QVXCalendarSyntaxParser.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<std::unique_ptr<TByElement>(const QString&)>;

template <typename T> Factory make()
{
    return [](const QString& freq) { return std::make_unique<T>(freq); };
}

struct FillCase
{
    const char* clause;
    Factory factory;
    const char* frequency;
    QString input;
    QStringList values; // after the fill, also after a rejected item
    QString error;      // the message of the rejected item, empty when accepted
    QString namedClause;
};

// Fills one element the way the parser does and reports the outcome.
void runFill(const FillCase& c)
{
    SCOPED_TRACE(std::string(c.clause) + " " + c.frequency + " [" + c.input.toStdString() + "]");
    std::unique_ptr<TByElement> e = c.factory(QString::fromLatin1(c.frequency));
    QString error;
    try {
        e->FillValues(c.input);
    } catch (const Exception& ex) {
        error = ex.Message();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(e->Values, c.values);
    if (c.error.isEmpty()) {
        EXPECT_EQ(e->GetClauseAsString(true), c.namedClause);
    }
}

const QString kWeekdaynum = QStringLiteral("Weekdaynum must be positive or negative number 1 through 53 /* if "
                                           "frequency is yearly */ or 1 through 5  /* if frequency is monthly */");

const QString kDateShift = QStringLiteral("Invalid date offset or span! It must be like +OFFSET:2D, -1W or +SPAN:3D.");

TEST(ClauseElements, FillChecksAndStoresItems)
{
    const QString monthly = QStringLiteral("Invalid Weekdaynum for MONTHLY Frequency!");
    const std::vector<FillCase> cases = {
        // Day items: number and name, in any case, with or without a blank between them, stored and
        // written with the number directly before the day (2MON), as the server documents them.
        {"BYDAY",
         make<TByDay>(),
         "MONTHLY",
         "mon, 2 tue ,-1  fri",
         {"MON", "2TUE", "-1FRI"},
         "",
         " BYDAY=MON,2TUE,-1FRI;"},
        {"BYDAY", make<TByDay>(), "MONTHLY", "6 MON", {""}, monthly, ""},
        {"BYDAY", make<TByDay>(), "YEARLY", "6 MON", {"6MON"}, "", " BYDAY=6MON;"},
        {"BYDAY",
         make<TByDay>(),
         "YEARLY",
         "-53 SUN,54 MON",
         {"-53SUN", ""},
         "Invalid Weekdaynum for YEARLY Frequency!",
         ""},
        {"BYDAY", make<TByDay>(), "WEEKLY", "6 MON", {""}, monthly, ""},
        {"BYDAY", make<TByDay>(), "MONTHLY", "-1FRI,+2mon", {"-1FRI", "2MON"}, "", " BYDAY=-1FRI,2MON;"},
        {"BYDAY", make<TByDay>(), "YEARLY", "-53sun,53MON", {"-53SUN", "53MON"}, "", " BYDAY=-53SUN,53MON;"},
        {"BYDAY", make<TByDay>(), "MONTHLY", "6MON", {""}, monthly, ""},
        // A weekday number 0 is kept, not dropped: the parser leaves such a text to the server.
        {"BYDAY", make<TByDay>(), "MONTHLY", "+02 wed,0 SUN", {"2WED", "0SUN"}, "", " BYDAY=2WED,0SUN;"},
        {"BYDAY", make<TByDay>(), "YEARLY", "0MON,-00fri", {"0MON", "0FRI"}, "", " BYDAY=0MON,0FRI;"},
        {"BYDAY", make<TByDay>(), "MONTHLY", "x MON", {""}, kWeekdaynum, ""},
        {"BYDAY", make<TByDay>(), "MONTHLY", "FRIDAY", {""}, "Invalid day name!", ""},
        {"BYDAY", make<TByDay>(), "MONTHLY", "-1", {""}, "Invalid day name!", ""},
        {"BYDAY", make<TByDay>(), "MONTHLY", "MON,", {"MON", ""}, "Invalid day name!", ""},
        // Months: numbers as typed, names as their numbers, written back as names.
        {"BYMONTH", make<TByMonth>(), "YEARLY", "jan,3,Dec", {"1", "3", "12"}, "", " BYMONTH=JAN,MAR,DEC;"},
        {"BYMONTH", make<TByMonth>(), "YEARLY", "05,+7", {"05", "+7"}, "", " BYMONTH=MAY,JUL;"},
        {"BYMONTH", make<TByMonth>(), "YEARLY", "1,13", {"1", ""}, "13 is invalid month format!", ""},
        {"BYMONTH", make<TByMonth>(), "YEARLY", "1.5", {""}, "1.5 is invalid month format!", ""},
        {"BYMONTH", make<TByMonth>(), "YEARLY", "january", {""}, "january is invalid month format!", ""},
        {"BYMONTH", make<TByMonth>(), "YEARLY", "0", {""}, "0 is invalid month format!", ""},
        // Numeric clauses: a non-number is ignored, a number out of range rejected, a valid one kept as typed.
        {"BYHOUR", make<TByHour>(), "DAILY", "0,23,+3,08", {"0", "23", "+3", "08"}, "", " BYHOUR=0,23,+3,08;"},
        {"BYHOUR", make<TByHour>(), "DAILY", "24", {""}, "Hour must be in 0..23!", ""},
        {"BYHOUR", make<TByHour>(), "DAILY", "-1", {""}, "Hour must be in 0..23!", ""},
        {"BYHOUR", make<TByHour>(), "DAILY", "8,x,9", {"8", "", "9"}, "", " BYHOUR=8,,9;"},
        {"BYHOUR", make<TByHour>(), "DAILY", "1,24,3", {"1", "", ""}, "Hour must be in 0..23!", ""},
        {"BYHOUR", make<TByHour>(), "DAILY", "1.5", {""}, "'1.5' is not a valid integer value", ""},
        {"BYHOUR", make<TByHour>(), "DAILY", "1e1", {""}, "'1e1' is not a valid integer value", ""},
        {"BYHOUR", make<TByHour>(), "DAILY", "2147483648", {""}, "'2147483648' is not a valid integer value", ""},
        {"BYHOUR", make<TByHour>(), "DAILY", "1,2,", {"1", "2", ""}, "", " BYHOUR=1,2,;"},
        {"BYHOUR", make<TByHour>(), "DAILY", "  8  ", {"8"}, "", " BYHOUR=8;"},
        {"BYMINUTE", make<TByMinute>(), "DAILY", "0,59", {"0", "59"}, "", " BYMINUTE=0,59;"},
        {"BYMINUTE", make<TByMinute>(), "DAILY", "60", {""}, "Hour/Second must be in 0..59!", ""},
        {"BYSECOND", make<TBySecond>(), "DAILY", "60", {""}, "Hour/Second must be in 0..59!", ""},
        {"BYSECOND", make<TBySecond>(), "DAILY", "30", {"30"}, "", " BYSECOND=30;"},
        {"BYWEEKNO",
         make<TByWeekNo>(),
         "YEARLY",
         "1,53,-53,-1",
         {"1", "53", "-53", "-1"},
         "",
         " BYWEEKNO=1,53,-53,-1;"},
        {"BYWEEKNO", make<TByWeekNo>(), "YEARLY", "0", {""}, "Week number must be in 1..53 or -53..-1!", ""},
        {"BYWEEKNO", make<TByWeekNo>(), "YEARLY", "-54", {""}, "Week number must be in 1..53 or -53..-1!", ""},
        {"BYYEARDAY", make<TByYearDay>(), "YEARLY", "366,-366", {"366", "-366"}, "", " BYYEARDAY=366,-366;"},
        {"BYYEARDAY", make<TByYearDay>(), "YEARLY", "367", {""}, "Yer Day number must be in 1..366 or -366..-1!", ""},
        {"BYMONTHDAY", make<TByMonthDay>(), "MONTHLY", "31,-31", {"31", "-31"}, "", " BYMONTHDAY=31,-31;"},
        {"BYMONTHDAY", make<TByMonthDay>(), "MONTHLY", "0", {""}, "Month Day number must be in 1..31 or -31..-1!", ""},
        {"BYMONTHDAY",
         make<TByMonthDay>(),
         "MONTHLY",
         "-32",
         {""},
         "Month Day number must be in 1..31 or -31..-1!",
         ""},
        // Dates: MMDD in a leap year, YYYYMMDD as a real date.
        {"BYDATE", make<TByDate>(), "YEARLY", "0229,20240229", {"0229", "20240229"}, "", " BYDATE=0229,20240229;"},
        {"BYDATE", make<TByDate>(), "YEARLY", "0230", {""}, "Invalid short MMDD date format!", ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "1301", {""}, "Invalid short MMDD date format!", ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "20240230", {""}, "Invalid long YYYYMMDD date format!", ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "20230229", {""}, "Invalid long YYYYMMDD date format!", ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "00000101", {""}, "Invalid long YYYYMMDD date format!", ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "123", {""}, "Invalid date format! It must be MMDD or YYYYMMDD.", ""},
        {"BYDATE",
         make<TByDate>(),
         "YEARLY",
         "0101,",
         {"0101", ""},
         "Invalid date format! It must be MMDD or YYYYMMDD.",
         ""},
        // Dates with an offset or a span, kept as typed.
        {"BYDATE",
         make<TByDate>(),
         "YEARLY",
         "0310+SPAN:3D,0301-OFFSET:1D,20261224-2d,1225^span:1w,0101+OFFSET:366D",
         {"0310+SPAN:3D", "0301-OFFSET:1D", "20261224-2d", "1225^span:1w", "0101+OFFSET:366D"},
         "",
         " BYDATE=0310+SPAN:3D,0301-OFFSET:1D,20261224-2d,1225^span:1w,0101+OFFSET:366D;"},
        {"BYDATE", make<TByDate>(), "YEARLY", "0230+SPAN:3D", {""}, "Invalid short MMDD date format!", ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310x", {""}, "Invalid date format! It must be MMDD or YYYYMMDD.", ""},
        {"BYDATE",
         make<TByDate>(),
         "YEARLY",
         "+SPAN:3D",
         {""},
         "Invalid date format! It must be MMDD or YYYYMMDD.",
         ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310+SPAN:0D", {""}, kDateShift, ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310+OFFSET:367D", {""}, kDateShift, ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310+OFFSET:53W", {""}, kDateShift, ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310^OFFSET:1D", {""}, kDateShift, ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310^3D", {""}, kDateShift, ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310+SPAN:3", {""}, kDateShift, ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310+", {""}, kDateShift, ""},
        {"BYDATE", make<TByDate>(), "YEARLY", "0310+3D+1D", {""}, kDateShift, ""},
        // Set positions are not checked; quoted parts keep their commas.
        {"BYSETPOS", make<TBySetPos>(), "MONTHLY", "-1,last", {"-1", "last"}, "", " BYSETPOS=-1,last;"},
        {"BYSETPOS", make<TBySetPos>(), "MONTHLY", "\"a,b\",c", {"a,b", "c"}, "", " BYSETPOS=a,b,c;"},
    };
    for (const FillCase& c : cases)
        runFill(c);
}

TEST(ClauseElements, CreationSetsNameAndUpperCaseFrequency)
{
    const std::vector<std::pair<Factory, QString>> cases = {
        {make<TByMonth>(), "BYMONTH"},   {make<TByWeekNo>(), "BYWEEKNO"},     {make<TByYearDay>(), "BYYEARDAY"},
        {make<TByDate>(), "BYDATE"},     {make<TByMonthDay>(), "BYMONTHDAY"}, {make<TByDay>(), "BYDAY"},
        {make<TByHour>(), "BYHOUR"},     {make<TByMinute>(), "BYMINUTE"},     {make<TBySecond>(), "BYSECOND"},
        {make<TBySetPos>(), "BYSETPOS"},
    };
    for (const auto& [factory, name] : cases) {
        std::unique_ptr<TByElement> e = factory(QStringLiteral("weekly"));
        EXPECT_EQ(e->Name(), name);
        EXPECT_EQ(e->Frequency(), QStringLiteral("WEEKLY"));
        EXPECT_EQ(e->Count(), 0);
        EXPECT_FALSE(e->IsSet());
        EXPECT_EQ(e->IsSetAsNum(), 0);
        EXPECT_EQ(e->GetClauseAsString(true), QString());
    }
}

TEST(ClauseElements, ResetEmptiesAndReturnsToDaily)
{
    TByDay day(QStringLiteral("YEARLY"));
    day.FillValues(QStringLiteral("20 MON,FRI"));
    EXPECT_EQ(day.IsSetAsNum(), 1);
    day.Reset();
    EXPECT_EQ(day.Count(), 0);
    EXPECT_EQ(day.Frequency(), QStringLiteral("DAILY"));
    EXPECT_EQ(day.GetClauseAsString(true), QString());
    // The frequency now limits weekday numbers to 1..5.
    EXPECT_THROW(day.AddItemAsUniversalStringExpr(QStringLiteral("20 MON")), Exception);
}

TEST(ClauseElements, OrdinalsAndNumberedClauses)
{
    TBySetPos setPos(QStringLiteral("MONTHLY"));
    setPos.FillValues(QStringLiteral("-1"));
    EXPECT_EQ(setPos.GetItemAsOrdinalExpr(0), -1);

    TByDay day(QStringLiteral("MONTHLY"));
    day.FillValues(QStringLiteral("-1 FRI,MON,SUN"));
    EXPECT_EQ(day.GetItemAsOrdinalExpr(0), 5);
    EXPECT_EQ(day.GetItemAsOrdinalExpr(1), 1);
    EXPECT_EQ(day.GetItemAsOrdinalExpr(2), 7);
    day.Values << QStringLiteral("XYZ");
    EXPECT_EQ(day.GetItemAsOrdinalExpr(3), -1);
    // Day items are always written by name.
    day.DeleteItem(3);
    EXPECT_EQ(day.GetClauseAsString(false), QStringLiteral(" BYDAY=-1FRI,MON,SUN;"));

    TByMonth month(QStringLiteral("YEARLY"));
    month.FillValues(QStringLiteral("JAN,jul"));
    EXPECT_EQ(month.GetClauseAsString(false), QStringLiteral(" BYMONTH=1,7;"));
    EXPECT_EQ(month.GetItemAsStringExpr(1), QStringLiteral("JUL"));
}

TEST(ClauseElements, EmptyItemsFailWhenReadAsNumbers)
{
    TByHour hour(QStringLiteral("DAILY"));
    hour.AddItemAsUniversalStringExpr(QStringLiteral("x")); // ignored: one empty item
    ASSERT_EQ(hour.Values, QStringList{QString()});
    EXPECT_THROW(hour.GetItemAsOrdinalExpr(0), EConvertError);
    EXPECT_THROW(hour.GetClauseAsString(false), EConvertError);

    TByMonth month(QStringLiteral("YEARLY"));
    month.Values << QString();
    EXPECT_THROW(month.GetItemAsStringExpr(0), EConvertError);
    EXPECT_THROW(month.GetClauseAsString(true), EConvertError);
}

TEST(ClauseElements, AddAndDeleteItems)
{
    TByDay day(QStringLiteral("MONTHLY"));
    day.AddItemAsUniversalStringExpr(QStringLiteral("mon"));
    day.AddItemAsUniversalStringExpr(QStringLiteral("2  fri"));
    day.AddItemAsUniversalStringExpr(QStringLiteral("SUN"));
    EXPECT_EQ(day.Values, (QStringList{"MON", "2FRI", "SUN"}));
    day.DeleteItem(0);
    EXPECT_EQ(day.Values, (QStringList{"2FRI", "SUN"}));
    // A rejected item leaves its new, empty place behind.
    EXPECT_THROW(day.AddItemAsUniversalStringExpr(QStringLiteral("Funday")), Exception);
    EXPECT_EQ(day.Values, (QStringList{"2FRI", "SUN", ""}));
    EXPECT_THROW(day.DeleteItem(3), Exception);
}

TEST(ClauseElements, NameTables)
{
    EXPECT_EQ(ClndrDayNames.front(), QStringLiteral("MON"));
    EXPECT_EQ(ClndrDayNames.back(), QStringLiteral("SUN"));
    EXPECT_EQ(ClndrMonthNames[8], QStringLiteral("SEP"));
    EXPECT_EQ(ClndrMonthNames.back(), QStringLiteral("DEC"));
    EXPECT_EQ(ClndrFreqNames[4], QStringLiteral("HOURLY"));

    EXPECT_EQ(IndexOfTextInArray(ClndrFreqNames, 6, QStringLiteral("daily")), 3);
    EXPECT_EQ(IndexOfTextInArray(ClndrFreqNames, 6, QStringLiteral("Secondly")), 6);
    EXPECT_EQ(IndexOfTextInArray(ClndrFreqNames, 5, QStringLiteral("SECONDLY")), -1);
    EXPECT_EQ(IndexOfTextInArray(ClndrFreqNames, 6, QStringLiteral("FORTNIGHTLY")), -1);
    // Only ASCII letters change case: a dotless small i is no i.
    EXPECT_EQ(IndexOfTextInArray(ClndrDayNames, 6, QString::fromUtf8("fr\u0131")), -1);
}

} // namespace
