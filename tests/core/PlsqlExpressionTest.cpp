#include "core/QVX_DBMS_Scheduler_Util.h"

#include <gtest/gtest.h>

// A PL/SQL date expression goes to the server between the parentheses of a select; nothing in it
// may close them early or end the statement.
TEST(PlsqlExpression, OnlyASingleExpressionIsSent)
{
    const struct
    {
        const char* text;
        bool single;
    } cases[] = {
        {"SYSTIMESTAMP + 1", true},
        {"trunc(sysdate) + 1/24", true},
        {"NEXT_DAY(TRUNC(SYSDATE),'MONDAY')+8/24", true},
        {"to_date('01.01.2030 (x;', 'dd.mm.yyyy \"(\"')", true}, // ( and ; inside a literal
        {"to_date('it''s)', 'x')", true},                        // a doubled apostrophe stays inside
        {"\"MY)FUNC\"(sysdate)", true},                          // a quoted name may hold a parenthesis
        {"(select sysdate from dual)", true},
        {"sysdate\n + 1", true},
        {"", false},
        {"   ", false},
        {"sysdate)", false},
        {"(sysdate", false},
        {"sysdate) AS DATE) X from dual union select CAST((sysdate", false},
        {"sysdate; drop table x", false},
        {"sysdate -- comment", false},
        {"sysdate /* comment */", false},
        {"'unclosed", false},
        {"\"unclosed", false},
        {"to_date('it''s)', 'x'", false},
        {"q'[it's]' || sysdate", false},
        {"NQ'{x}'", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSingleSqlExpression(QString::fromUtf8(c.text)), c.single) << c.text;
}
