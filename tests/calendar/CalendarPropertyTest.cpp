#include "ErrorDialogRecorder.h"
#include "ExpressionGenerator.h"

#include "core/QVXCalendarSyntaxParser.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int kExpressions = 4000;

struct Outcome
{
    TClndrParseResult result = Tcpr_UnknownOrInvalid;
    TClndrEncodeResult encoded = Tcer_Error;
    QString built;
    QStringList dialogs;
};

bool isStyleOrSimple(TClndrParseResult r)
{
    return r == Tcpr_StyleWindowsAsDay || r == Tcpr_StyleWindowsAsWeek || r == Tcpr_StyleWindowsAsMonth ||
           r == Tcpr_SimplePeriod;
}

class CalendarProperties : public ErrorDialogRecorder
{
protected:
    Outcome run(const QString& text)
    {
        Outcome o;
        TOraCalendarParser parser;
        EXPECT_NO_THROW(o.result = parser.ParseClndrExpression(text));
        EXPECT_NO_THROW(o.encoded = parser.BuildClndrExpression(o.built));
        o.dialogs = takeDialogs();
        return o;
    }
};

TEST_F(CalendarProperties, GeneratedExpressions)
{
    calendartest::ExpressionGenerator gen(20261215);
    std::map<TClndrParseResult, int> seen;
    for (int i = 0; i < kExpressions; ++i) {
        const QString text = gen.next();
        SCOPED_TRACE("[" + text.toStdString() + "]");
        const Outcome o = run(text);
        ++seen[o.result];

        // Every parse can be built, and only a failed parse reports, exactly once.
        EXPECT_EQ(o.encoded, Tcer_OK);
        // The quiet look for a FREQ clause tells PL/SQL from calendaring syntax as the parse does.
        EXPECT_EQ(TOraCalendarParser::HasFreqClause(text), o.result != Tcpr_FreePLSQLExpression);
        EXPECT_EQ(o.dialogs.size(), o.result == Tcpr_UnknownOrInvalid ? 1 : 0);
        if (o.dialogs.size() == 1) {
            EXPECT_TRUE(o.dialogs.front().startsWith(QStringLiteral("Calendar Syntax Error!\n")));
        }

        // What the editor cannot hold comes back byte for byte.
        if (!isStyleOrSimple(o.result)) {
            EXPECT_EQ(o.built, text);
        }

        // White space and letter case around the separators change nothing.
        const QString variant = gen.vary(text);
        const Outcome v = run(variant);
        EXPECT_EQ(v.result, o.result) << "variant [" << variant.toStdString() << "]";
        EXPECT_EQ(TOraCalendarParser::HasFreqClause(variant), v.result != Tcpr_FreePLSQLExpression);
        if (isStyleOrSimple(o.result)) {
            EXPECT_EQ(v.built, o.built) << "variant [" << variant.toStdString() << "]";
        } else {
            EXPECT_EQ(v.built, variant);
        }
        EXPECT_EQ(v.dialogs, o.dialogs) << "variant [" << variant.toStdString() << "]";

        // A rebuilt text parses to itself.
        if (isStyleOrSimple(o.result)) {
            const Outcome again = run(o.built);
            EXPECT_EQ(again.result, o.result) << "rebuilt [" << o.built.toStdString() << "]";
            EXPECT_EQ(again.built, o.built);
            EXPECT_TRUE(again.dialogs.isEmpty());
        }
    }
    // The generator must reach every classification, or the checks above prove little.
    for (TClndrParseResult r :
         {Tcpr_UnknownOrInvalid, Tcpr_StyleWindowsAsDay, Tcpr_StyleWindowsAsWeek, Tcpr_StyleWindowsAsMonth,
          Tcpr_SimplePeriod, Tcpr_FreeExpression, Tcpr_FreePLSQLExpression})
        EXPECT_GE(seen[r], 20) << "result " << int(r);
}

// Arbitrary characters, not only calendaring syntax: nothing throws and only failures report.
TEST_F(CalendarProperties, ArbitraryText)
{
    std::mt19937 rng(7);
    const QString alphabet = QStringLiteral("FREQ=DAILYBYHOURMINTESCWKLJ0123456789-+;,=\" ~\t\r\n.x");
    for (int i = 0; i < kExpressions; ++i) {
        QString text = QStringLiteral("FREQ=");
        const int n = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int k = 0; k < n; ++k)
            text += alphabet.at(std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(rng));
        if (i % 3 == 0)
            text += QChar(char16_t(std::uniform_int_distribution<int>(1, 0x2FF)(rng)));
        SCOPED_TRACE("[" + text.toStdString() + "]");
        const Outcome o = run(text);
        EXPECT_EQ(o.encoded, Tcer_OK);
        EXPECT_EQ(o.dialogs.size(), o.result == Tcpr_UnknownOrInvalid ? 1 : 0);
        if (!isStyleOrSimple(o.result)) {
            EXPECT_EQ(o.built, text);
        }
    }
}

} // namespace
