#include "ErrorDialogRecorder.h"
#include "ExpressionGenerator.h"

#include "core/QVXCalendarSyntaxParser.h"

#include "sandbox/calendar/CalendarEvaluator.h"

#include <gtest/gtest.h>

namespace {

using sandbox::calendar::Calendar;
using sandbox::calendar::CalendarError;

// The first 20 run times after a fixed start as the sandbox's own evaluator computes them, or the
// error number it gives.
QStringList runTimes(const QString& text)
{
    const QDateTime start(QDate(2026, 3, 27), QTime(10, 17, 23), Qt::UTC);
    QStringList runs;
    try {
        const Calendar calendar = Calendar::parse(text);
        QDateTime after = start;
        for (int i = 0; i < 20; ++i) {
            const std::optional<QDateTime> next = calendar.next(start, after);
            if (!next)
                break;
            runs << next->toString(Qt::ISODate);
            after = *next;
        }
    } catch (const CalendarError& e) {
        // The code only: a message may quote a name in the case it was typed.
        runs = QStringList{QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'))};
    }
    return runs;
}

class CalendarSandboxCrossCheck : public ErrorDialogRecorder
{};

TEST_F(CalendarSandboxCrossCheck, RebuiltTextRunsLikeTheOriginal)
{
    calendartest::ExpressionGenerator gen(4711);
    int evaluated = 0;
    int rejected = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString canonical = gen.next();
        // Every other text with white space and letter case varied around the separators.
        const QString text = i % 2 ? gen.vary(canonical) : canonical;
        TOraCalendarParser parser;
        const TClndrParseResult r = parser.ParseClndrExpression(text);
        takeDialogs();
        if (r == Tcpr_UnknownOrInvalid || r == Tcpr_FreeExpression || r == Tcpr_FreePLSQLExpression)
            continue;
        QString built;
        ASSERT_EQ(parser.BuildClndrExpression(built), Tcer_OK);
        const QStringList original = runTimes(text);
        EXPECT_EQ(runTimes(built), original)
            << "[" << text.toStdString() << "] rebuilt as [" << built.toStdString() << "]";
        if (original.size() == 20)
            ++evaluated;
        else if (original.size() == 1 && original.front().startsWith(QLatin1String("ORA-")))
            ++rejected;
    }
    // Most of the compared texts must really run, or the comparison proves little; some are rejected
    // by the server on both sides. Texts the server would reject for a weekday number or a named
    // frequency stay as typed and are not compared here.
    EXPECT_GE(evaluated, 500);
    EXPECT_GE(rejected, 20);
}

} // namespace

namespace {

// Dates with an offset or a span: the client's parser takes exactly the forms the server
// evaluates, keeps their text, and reports only what the server refuses too.
TEST_F(CalendarSandboxCrossCheck, ShiftedDatesAreTakenWhereTheServerTakesThem)
{
    const char* const dates[] = {"0310", "0301", "20261224", "0229", "1231"};
    const char* const shifts[] = {
        "",           "+SPAN:3D",   "-SPAN:2D", "^SPAN:5D",   "+OFFSET:1D", "-OFFSET:1D",   "+2D",
        "-1W",        "+OFFSET:2W", "^span:1w", "+SPAN:366D", "+offset:7d", "+OFFSET:367D", "+SPAN:0D",
        "^OFFSET:1D", "^3D",        "+SPAN:3",  "+",          "+SPAN:53W",  "*3D"};
    int accepted = 0;
    for (const char* date : dates) {
        for (const char* shift : shifts) {
            for (const char* freq : {"FREQ=YEARLY;BYDATE=", "freq=daily; bydate="}) {
                const QString text = QString::fromLatin1(freq) + QString::fromLatin1(date) + QString::fromLatin1(shift);
                SCOPED_TRACE("[" + text.toStdString() + "]");
                const QStringList server = runTimes(text);
                const bool serverTakes = !(server.size() == 1 && server.front().startsWith(QLatin1String("ORA-")));
                TOraCalendarParser parser;
                const TClndrParseResult r = parser.ParseClndrExpression(text);
                const QStringList dialogs = takeDialogs();
                EXPECT_EQ(r != Tcpr_UnknownOrInvalid, serverTakes) << server.join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(dialogs.size(), r == Tcpr_UnknownOrInvalid ? 1 : 0);
                if (r == Tcpr_UnknownOrInvalid)
                    continue;
                ++accepted;
                QString built;
                ASSERT_EQ(parser.BuildClndrExpression(built), Tcer_OK);
                if (*shift)
                    EXPECT_EQ(built, text);
            }
        }
    }
    EXPECT_GE(accepted, 60);
}

} // namespace
