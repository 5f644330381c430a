#include "editors/JobSavePlan.h"

#include <gtest/gtest.h>

namespace {
// Dates spelled as plain numbers: an end lies before a start when its number is smaller.
bool numberEndsBefore(const QString& end, const QString& start)
{
    return end.toInt() < start.toInt();
}

const char* orderName(TDateCallOrder order)
{
    switch (order) {
    case TDateCallOrder::StartFirst:
        return "start first";
    case TDateCallOrder::EndFirst:
        return "end first";
    case TDateCallOrder::None:
        return "none";
    }
    return "?";
}
} // namespace

// The date calls go in an order that never leaves an end before the start; where none does, or the
// dates after the save are refused, no order is given.
TEST(JobSavePlan, DateCallsGoInAnOrderTheServerAcceptsAtEveryCall)
{
    const struct
    {
        const char* what;
        TDatePair stored;
        TDatePair sent;
        bool sendStart;
        bool sendEnd;
        TDateCallOrder order;
    } cases[] = {
        {"both move later, the end past the old start",
         {"10", "20"},
         {"15", "25"},
         true,
         true,
         TDateCallOrder::StartFirst},
        {"the start moves past the stored end, the end goes",
         {"10", "20"},
         {"30", "null"},
         true,
         true,
         TDateCallOrder::EndFirst},
        {"the start moves past the stored end, the end moves later",
         {"10", "20"},
         {"30", "40"},
         true,
         true,
         TDateCallOrder::EndFirst},
        {"both move earlier, the end before the old start",
         {"10", "20"},
         {"2", "5"},
         true,
         true,
         TDateCallOrder::StartFirst},
        {"the end goes, an empty spelling", {"10", "20"}, {"30", ""}, true, true, TDateCallOrder::EndFirst},
        {"no stored dates", {"", ""}, {"30", "40"}, true, true, TDateCallOrder::StartFirst},
        {"the start goes", {"10", "20"}, {"null", "5"}, true, true, TDateCallOrder::StartFirst},
        {"an end equal to the start", {"10", "20"}, {"20", "20"}, true, true, TDateCallOrder::StartFirst},
        {"the end after the save lies before the start", {"10", "20"}, {"30", "25"}, true, true, TDateCallOrder::None},
        {"only the start, past a kept end", {"10", "20"}, {"30", "99"}, true, false, TDateCallOrder::None},
        {"only the start, before the kept end", {"10", "20"}, {"15", "99"}, true, false, TDateCallOrder::StartFirst},
        {"only the end, before the kept start", {"10", "20"}, {"99", "5"}, false, true, TDateCallOrder::None},
        {"only the end, cleared", {"10", "20"}, {"99", "NULL"}, false, true, TDateCallOrder::StartFirst},
        {"nothing sent", {"10", "5"}, {"1", "2"}, false, false, TDateCallOrder::StartFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(orderName(OrderDateCalls(c.stored, c.sent, c.sendStart, c.sendEnd, numberEndsBefore)),
                     orderName(c.order));
    }
}

// An empty or "null" date is never compared: the server reads it as none.
TEST(JobSavePlan, ADateThatIsNoneIsNeverCompared)
{
    QStringList compared;
    const TEndsBefore recording = [&](const QString& end, const QString& start) {
        compared << end + QLatin1Char('<') + start;
        return numberEndsBefore(end, start);
    };
    EXPECT_EQ(OrderDateCalls({"10", "null"}, {"", "30"}, true, true, recording), TDateCallOrder::StartFirst);
    EXPECT_EQ(compared, QStringList());
    EXPECT_EQ(OrderDateCalls({"10", "20"}, {"30", " null "}, true, true, recording), TDateCallOrder::EndFirst);
    EXPECT_EQ(compared, QStringList{QStringLiteral("20<30")});
}

// The argument values a job holds after a save: stored ones less those reset, plus those set.
TEST(JobSavePlan, ArgumentValuesAfterTheResetsAndSets)
{
    const struct
    {
        QSet<int> stored;
        QList<int> reset;
        QList<int> set;
        QSet<int> after;
    } cases[] = {
        {{1, 2, 3}, {}, {}, {1, 2, 3}},
        {{1, 2, 3}, {1, 2, 3}, {}, {}},
        {{1, 2, 3}, {1, 2, 3}, {2}, {2}},
        {{1}, {}, {3}, {1, 3}},
        {{}, {4}, {4}, {4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobArgumentValuesAfter(c.stored, c.reset, c.set), c.after);
}

// The server enables a job whose program is enabled and whose every declared argument has a value or
// a program default.
TEST(JobSavePlan, WhyAJobCannotRun)
{
    auto program = [](bool enabled, int count, QSet<int> defaults, QSet<int> values) {
        TJobRunnableState s;
        s.hasProgram = true;
        s.programOwner = QStringLiteral("SCOTT");
        s.programName = QStringLiteral("P_ARCHIVE");
        s.programEnabled = enabled;
        s.argumentCount = count;
        s.programDefaults = defaults;
        s.valuePositions = values;
        return s;
    };
    auto own = [](int count, QSet<int> values) {
        TJobRunnableState s;
        s.argumentCount = count;
        s.valuePositions = values;
        // Defaults are a program's: a job's own action has none.
        s.programDefaults = {1, 2, 3};
        return s;
    };
    TJobRunnableState unseen = program(false, 2, {}, {});
    unseen.programVisible = false;
    const struct
    {
        const char* what;
        TJobRunnableState state;
        const char* reason;
    } cases[] = {
        {"a value for the argument without a default", program(true, 2, {1}, {2}), ""},
        {"the argument without a default left empty", program(true, 2, {1}, {}),
         "the argument at position 2 has no value"},
        {"a disabled program", program(false, 2, {1}, {2}), "its program \"SCOTT\".\"P_ARCHIVE\" is disabled"},
        {"a program the user cannot see", unseen, ""},
        {"an action with every value", own(3, {1, 2, 3}), ""},
        {"an action missing values", own(3, {2}), "the arguments at the positions 1, 3 have no value"},
        {"a value beyond the count", own(1, {2}), "the argument at position 1 has no value"},
        {"no arguments", own(0, {}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JobNotRunnableReason(c.state), QString::fromLatin1(c.reason));
    }
}
