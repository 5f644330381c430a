#include "SandboxFixture.h"

// Columns SQLite cannot type (literals of set operators, aggregates of date-times) take their type from
// their values. The sandbox clock stands at 05.03.2024 14:30:00 +01:00.
class ResultTypesTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J"),
                       {{QStringLiteral("START_DATE"), QDateTime(QDate(2024, 3, 5), QTime(15, 0), QTimeZone(3600))}});
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }
    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(ResultTypesTest, UntypedColumnTakesTheTypeOfItsValues)
{
    struct Case
    {
        const char* select;
        TFieldType type;
        QStringList values; // AsString of each row
    };
    const Case cases[] = {
        {"select null V from dual union all select 1 from dual union all select 2 from dual",
         ftInteger,
         {"", "1", "2"}},
        {"select null V from dual union all select 1 from dual union all select 2.5 from dual",
         ftFloat,
         {"", "1", "2.5"}},
        {"select null V from dual union all select 1 from dual union all select 'a' from dual",
         ftString,
         {"", "1", "a"}},
        {"select null V from dual union all select 2.5 from dual union all select 'a' from dual",
         ftString,
         {"", "2.5", "a"}},
        {"select 'a' V from dual union all select null from dual", ftString, {"a", ""}},
        {"select max(START_DATE) V from USER_SCHEDULER_JOBS", ftTimeStampTZ, {"05-MAR-24 03.00.00.000000 PM +01:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        auto q = open(scott, QLatin1String(c.select));
        EXPECT_EQ(q->Fields(0).DataType(), c.type);
        // Every value is held as the column's type says, not as SQLite handed it over.
        const DbValue::Kind kind = c.type == ftInteger  ? DbValue::Integer
                                   : c.type == ftFloat  ? DbValue::Float
                                   : c.type == ftString ? DbValue::Text
                                                        : DbValue::DateTime;
        QStringList values;
        for (; !q->Eof(); q->Next()) {
            values << q->Fields(0).AsString();
            if (!q->Fields(0).IsNull())
                EXPECT_EQ(q->Fields(0).Value().kind, kind) << values.last().toStdString();
        }
        EXPECT_EQ(values, c.values);
    }
}
