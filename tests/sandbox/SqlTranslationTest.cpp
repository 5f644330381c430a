#include "SandboxFixture.h"

#include "sandbox/SqlTranslator.h"

// Oracle SQL as the sandbox answers it. The sandbox clock stands at 05.03.2024 14:30:00 +01:00.
class SqlTranslationTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }
    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(SqlTranslationTest, ExpressionsGiveOracleValues)
{
    struct Case
    {
        const char* expression;
        const char* expected; // AsString of the single column
    };
    const Case cases[] = {
        // NULL rules: '' is NULL, || skips NULL, DECODE matches NULL with NULL.
        {"'' || 'a' || null", "a"},
        {"nvl('', 'empty')", "empty"},
        {"decode(null, null, 'matched', 'other')", "matched"},
        {"decode('B', 'A', 1, 'B', 2, 3)", "2"},
        {"decode('Z', 'A', 1, 'B', 2)", ""},
        // Texts match by their characters only: case, spaces and non-ASCII letters count; a number matches by value.
        {"decode('a', 'A', 1, 'a ', 2, 'a', 3, 0)", "3"},
        {"decode('été', 'ete', 1, 'été', 2, 0)", "2"},
        {"decode('été', 'étè', 1, 0)", "0"},
        {"decode('1', 2, 'two', 1, 'one', 'none')", "one"},
        {"decode('A', '', 'empty', 'other') || decode('', null, 'null', 'other')", "othernull"},
        {"upper('abc') || replace('a-b-c', '-') || substr('abcdef', 2, 3)", "ABCabcbcd"},
        {"substr('abcdef', -2)", "ef"},
        {"lpad('7', 3, '0') || rpad('ab', 4, '.') || lpad('abcdef', 3)", "007ab..abc"},
        {"greatest(0, -5, 3)", "3"},
        {"round(2.5) || '/' || round(1.2345, 2)", "3/1.23"},
        {"1/4", "0.25"},
        {"0.5 || ''", ".5"},
        {"case when 1 = 2 then 'yes' else 'no' end", "no"},
        // Masks, the session's default formats and the lenient punctuation of TO_DATE.
        {"to_char(to_date('05.03.2024 14:30:00', 'dd.mm.YYYY, HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS')",
         "2024-03-05 14:30:00"},
        {"to_char(sysdate, 'dd.mm.yyyy hh24.mi.ss')", "05.03.2024 14.30.00"},
        {"to_char(sysdate)", "05-MAR-24"},
        {"to_char(systimestamp)", "05-MAR-24 02.30.00.000000 PM +01:00"},
        {"to_char(to_timestamp('05.03.2024 09:05:07', 'dd.mm.YYYY, HH24:MI:SS'), 'Mon DD HH:MI AM')",
         "Mar 05 09:05 AM"},
        {"cast(to_date('05.03.2024', 'dd.mm.yyyy') as varchar2(20))", "05-MAR-24"},
        // Case follows the mask's element; FM drops the padding of the elements after it.
        {"to_char(to_timestamp('05.03.2024 21:05:07', 'dd.mm.yyyy hh24:mi:ss'), 'mon fmdd hh:mi:ss pm')",
         "mar 5 9:5:7 pm"},
        {"to_char(to_timestamp('05.03.2024 21:05:07', 'dd.mm.yyyy hh24:mi:ss'), 'DD-MON-YYYY HH24.MI.SSXFF3')",
         "05-MAR-2024 21.05.07.000"},
        {"to_char(to_timestamp_tz('01.03.2030 07:30:00 -03:30', 'DD.MM.YYYY HH24:MI:SS TZH:TZM'))",
         "01-MAR-30 07.30.00.000000 AM -03:30"},
        // A zone's sign survives the punctuation before it.
        {"to_char(to_timestamp_tz('01.03.2030 07:30:00 -03:00', 'DD.MM.YYYY HH24:MI:SS TZH:TZM'), 'TZH:TZM')",
         "-03:00"},
        {"to_char(to_timestamp_tz('01.03.2030 07:30:00 +05:30', 'DD.MM.YYYY HH24:MI:SS TZH:TZM'), 'TZH:TZM')",
         "+05:30"},

        // Arithmetic on dates and time stamps.
        {"to_char(to_date('28.02.2024', 'dd.mm.yyyy') + 1, 'dd.mm.yyyy')", "29.02.2024"},
        {"to_date('10.03.2024', 'dd.mm.yyyy') - to_date('05.03.2024', 'dd.mm.yyyy')", "5"},
        {"extract(day from (systimestamp - to_timestamp('04.03.2024 12:00:00', 'dd.mm.yyyy hh24:mi:ss')))", "1"},
        {"extract(hour from (systimestamp - to_timestamp('04.03.2024 12:00:00', 'dd.mm.yyyy hh24:mi:ss')))", "2"},
        {"extract(minute from (systimestamp - to_timestamp('04.03.2024 12:00:00', 'dd.mm.yyyy hh24:mi:ss')))", "30"},
        {"extract(timezone_hour from systimestamp)", "1"},
        // Time left until a next run in the past is none, never negative.
        {"to_char(TO_DATE('30.12.1899 00:00:00','dd.mm.yyyy hh24.mi.ss') + GREATEST(0, extract(day from "
         "(cast(to_timestamp('01.03.2024', 'dd.mm.yyyy') as timestamp with time zone) - cast(systimestamp as "
         "timestamp)))), 'dd.mm.yyyy hh24:mi:ss')",
         "30.12.1899 00:00:00"},
        {"extract(day from (to_timestamp('01.03.2024', 'dd.mm.yyyy') - systimestamp))", "-4"},
        {"to_char(5, '00') || '|' || to_char(3.14159, 'FM990.00') || '|' || to_char(0.5, 'FM9.9')", " 05|3.14|.5"},
        {"to_char(trunc(to_date('17.03.2024 15:00', 'dd.mm.yyyy hh24:mi'), 'MM'), 'dd.mm.yyyy')", "01.03.2024"},
        {"to_char(round(to_date('05.03.2024 14:00', 'dd.mm.yyyy hh24:mi')), 'dd.mm.yyyy')", "06.03.2024"},
        {"upper(to_date('05.03.2024', 'dd.mm.yyyy'))", "05-MAR-24"},
        {"sys_context('USERENV', 'SESSION_USER')", "SCOTT"},
        {"'It''s' || ' a :colon'", "It's a :colon"},
        // Characters by their codes, as scripts build line ends.
        {"'a' || chr(13) || chr(10) || 'b' || chr(9) || chr(39)", "a\r\nb\t'"},
        {"nvl(chr(null), 'null') || chr(65.7) || chr('66')", "nullAB"},
        {"length(chr(10) || chr(10))", "2"},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("select %1 V from dual").arg(QLatin1String(c.expression));
        try {
            EXPECT_EQ(scalar(scott, text).toStdString(), c.expected) << c.expression;
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << c.expression << ": " << e.Message().toStdString();
        }
    }
}

TEST_F(SqlTranslationTest, DateColumnsReadAsClientDateTimes)
{
    auto q =
        open(scott, QStringLiteral("select sysdate D, TO_DATE('30.12.1899 00:00:00','dd.mm.yyyy hh24.mi.ss') + 1.5 Z, "
                                   "systimestamp T from dual"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("D")).DataType(), ftDateTime);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("D")).AsDateTime(), kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0));
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("Z")).AsDateTime(), 1.5);
    EXPECT_EQ(q->FieldByName(QStringLiteral("T")).DataType(), ftTimeStampTZ);
    EXPECT_EQ(q->FieldByName(QStringLiteral("T")).AsString(), QStringLiteral("05-MAR-24 02.30.00.000000 PM +01:00"));
}

// A date-time before 1899-12-30 with a time of day reaches the program as that day and time, and a
// bound one is stored as the day and time it names, on both sides of the epoch.
TEST_F(SqlTranslationTest, DateTimesBeforeTheEpochKeepTheirDayAndTimeBothWays)
{
    const struct
    {
        const char* text; // YYYY-MM-DD HH24:MI:SS
        QDate date;
        QTime time;
    } cases[] = {
        {"1850-06-01 12:00:00", QDate(1850, 6, 1), QTime(12, 0)},
        {"1899-12-29 18:00:00", QDate(1899, 12, 29), QTime(18, 0)},
        {"1899-12-29 00:00:01", QDate(1899, 12, 29), QTime(0, 0, 1)},
        {"1899-12-30 06:00:00", QDate(1899, 12, 30), QTime(6, 0)},
        {"1900-01-01 23:59:59", QDate(1900, 1, 1), QTime(23, 59, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TDateTime expected = kalyx::toDateTime(c.date, c.time);
        auto q = open(scott, QStringLiteral("select TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS') D, TO_TIMESTAMP_TZ('%1 "
                                            "Europe/London', 'YYYY-MM-DD HH24:MI:SS TZR') Z from dual")
                                 .arg(QLatin1String(c.text)));
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("D")).AsDateTime(), expected);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("Z")).AsDateTime(), expected);
        auto bound = open(scott, QStringLiteral("select to_char(:V, 'YYYY-MM-DD HH24:MI:SS') T from dual"),
                          {{QStringLiteral("V"), expected}});
        EXPECT_EQ(bound->FieldByName(QStringLiteral("T")).AsString(), QLatin1String(c.text));
    }
}

TEST_F(SqlTranslationTest, LabelsAreUpperCaseUnlessQuoted)
{
    auto q = open(scott, QStringLiteral("select 1 a, 2 as \"Mixed\", dummy, count(*) from dual group by dummy"));
    EXPECT_EQ(q->FieldNames(), (QStringList{"A", "Mixed", "DUMMY", "COUNT(*)"}));
}

TEST_F(SqlTranslationTest, BindsByNameOneValuePerName)
{
    const QString text = QStringLiteral("select :V || '-' || :v || ':x' R from dual where :V = 'a'");
    EXPECT_EQ(scalar(scott, text, {{QStringLiteral("V"), QStringLiteral("a")}}), QStringLiteral("a-a:x"));
    EXPECT_EQ(scalar(scott, text, {{QStringLiteral("V"), QStringLiteral("b")}}), QStringLiteral("<no row>"));
}

TEST_F(SqlTranslationTest, SetOperatorsWithParenthesisedOperands)
{
    auto q =
        open(scott, QStringLiteral("select X from (select 'b' X from dual union select 'a' X from dual) "
                                   "minus (select 'b' X from dual) union (select 'c' X from dual) order by X desc"));
    QStringList values;
    for (; !q->Eof(); q->Next())
        values << q->Fields(0).AsString();
    EXPECT_EQ(values, (QStringList{"c", "a"}));
}

TEST_F(SqlTranslationTest, EachOperandOfASetOperatorHasItsOwnAggregates)
{
    for (const char* text : {"select dummy V from dual union all select count(*) from dual",
                             "select count(*) V from dual union all select dummy from dual"}) {
        SCOPED_TRACE(text);
        auto q = open(scott, QLatin1String(text));
        QStringList values;
        for (; !q->Eof(); q->Next())
            values << q->Fields(0).AsString();
        values.sort();
        EXPECT_EQ(values, (QStringList{"1", "X"}));
    }
}

TEST_F(SqlTranslationTest, UnsupportedOrWrongStatementsFailWithOracleErrors)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"select nosuch from dual", "ORA-00904: \"NOSUCH\": invalid identifier"},
        {"select d.nosuch from dual d", "ORA-00904: \"D\".\"NOSUCH\": invalid identifier"},
        {"select * from nosuch_table", "ORA-00942: table or view does not exist"},
        {"select frobnicate(1) from dual", "ORA-00904: \"FROBNICATE\": invalid identifier"},
        {"select 1 from dual connect by level < 3", "ORA-00933: SQL command not properly ended"},
        {"delete from dual", "ORA-00900: invalid SQL statement"},
        {"select to_char(1, 'L999') from dual", "ORA-03001: unimplemented feature"},
        {"select dummy, count(*) from dual", "ORA-00937: not a single-group group function"},
        {"select dummy, count(*) from dual group by 'x'", "ORA-00979: not a GROUP BY expression"},
        {"select 'x from dual", "ORA-01756: quoted string not properly terminated"},
        {"select to_date('31.02.2024', 'dd.mm.yyyy') from dual",
         "ORA-01847: day of month must be between 1 and last day of month"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(scott, QLatin1String(c.text)).toStdString(), c.error) << c.text;
    EXPECT_EQ(execRaw(scott, QStringLiteral("alter session set NLS_DATE_FORMAT='YYYY'")),
              QStringLiteral("ORA-03001: unimplemented feature"));
    EXPECT_EQ(execRaw(scott, QStringLiteral("alter session set NLS_NUMERIC_CHARACTERS")),
              QStringLiteral("ORA-00922: missing or invalid option"));
}

// A sum of one value's EXTRACT fields (the seconds of a run) is worked out by one call per row; it gives what
// the field-by-field sum gives, its errors and nulls included. "0 + " in front keeps the sum field by field.
TEST_F(SqlTranslationTest, ASumOfOneValuesFieldsGivesWhatTheFieldByFieldSumGives)
{
    const char* sources[] = {
        // Intervals: whole seconds, fractions, negative, more than a day.
        "(to_timestamp('05.03.2024 14:00:01', 'dd.mm.yyyy hh24:mi:ss') - to_timestamp('05.03.2024 13:59:00', "
        "'dd.mm.yyyy hh24:mi:ss'))",
        "(to_timestamp('05.03.2024 14:00:01.25', 'dd.mm.yyyy hh24:mi:ss.ff') - to_timestamp('01.03.2024', "
        "'dd.mm.yyyy'))",
        "(to_timestamp('01.03.2024', 'dd.mm.yyyy') - to_timestamp('05.03.2024 14:00:01.000001', "
        "'dd.mm.yyyy hh24:mi:ss.ff'))",
        "(to_timestamp('01.03.2024', 'dd.mm.yyyy') - to_timestamp('01.03.2024', 'dd.mm.yyyy'))",
        "(to_timestamp('31.12.9999', 'dd.mm.yyyy') - to_timestamp('01.01.0001', 'dd.mm.yyyy'))",
        // Time stamps: their own day of the month, hour, minute and second.
        "systimestamp",
        "to_timestamp('29.02.2024 23:59:59.999999', 'dd.mm.yyyy hh24:mi:ss.ff')",
        // A DATE has no hour field, a text no fields at all; a null gives null.
        "to_date('05.03.2024 14:00', 'dd.mm.yyyy hh24:mi')",
        "'not a date'",
        "to_timestamp(null)",
    };
    const char* sums[] = {
        "extract(second from %1) + extract(minute from %1) * 60 + extract(hour from %1) * 3600 + "
        "extract(day from %1) * 86400",
        "extract(day from %1) * 86400 + 3600 * extract(hour from %1)",
        "extract(minute from %1) + extract(minute from %1)",
        "extract(day from %1) * 100000000000000 + extract(day from %1) * 100000000000000",
    };
    auto answer = [this](const QString& expression) {
        try {
            return scalar(scott, QStringLiteral("select %1 V from dual").arg(expression));
        } catch (const EDatabaseError& e) {
            return QStringLiteral("error: ") + e.Message();
        }
    };
    for (const char* source : sources)
        for (const char* sum : sums) {
            const QString fused = QString::fromLatin1(sum).arg(QLatin1String(source));
            SCOPED_TRACE(fused.toStdString());
            // A text is refused before it is read, whichever way the sum is written.
            if (source[0] != '\'')
                ASSERT_TRUE(sandbox::translateSelect(QStringLiteral("select %1 V from dual").arg(fused))
                                .sql.contains(QLatin1String("sb_extract_sum(")));
            const QString expected = answer(QStringLiteral("0 + ") + fused);
            EXPECT_EQ(answer(fused).toStdString(), expected.toStdString());
        }
}

// An interval as the sandbox stores it is read straight from its characters; anything else in that shape goes
// the way of every other text, so it reads as EXTRACT field by field reads it.
TEST_F(SqlTranslationTest, AStoredIntervalIsReadAsEachFieldReadsIt)
{
    const struct
    {
        const char* text;
        const char* seconds; // "error" where the text is no interval
    } cases[] = {
        {"+000000001 01:02:03.500000", "90123.5"},
        {"-000000001 01:02:03.500000", "-90123.5"},
        {"+000000000 00:00:07.000000", "7"},
        {"-000000000 00:00:00.000000", "0"},
        {"+099999999 23:59:59.999999", "8639999999999.999999"},
        {"+00000000x 01:02:03.500000", "error"},
        {"+000000001 01:02:03,500000", "error"},
        {"*000000001 01:02:03.500000", "error"},
        {"+000000001 01:02:0.3500000", "error"},
        {"+000000001 01:02:03.50000", "error"},
    };
    const QString sum = QStringLiteral("'DAY*86400+HOUR*3600+MINUTE*60+SECOND*1'");
    const QString fieldByField = QStringLiteral(
        "sb_extract('DAY', ?1) * 86400 + sb_extract('HOUR', ?1) * 3600 + sb_extract('MINUTE', ?1) * 60 + "
        "sb_extract('SECOND', ?1)");
    auto answer = [this](const QString& sql, const QString& text) {
        try {
            return server->storageQuery(sql, {text})[0][0].toString();
        } catch (const std::exception&) {
            return QStringLiteral("error");
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const QString fused = answer(QStringLiteral("SELECT sb_extract_sum(?1, %1)").arg(sum), text);
        EXPECT_EQ(fused, answer(QStringLiteral("SELECT ") + fieldByField, text));
        if (QLatin1String(c.seconds) == QLatin1String("error"))
            EXPECT_EQ(fused, QStringLiteral("error"));
        else
            EXPECT_DOUBLE_EQ(fused.toDouble(), QByteArray(c.seconds).toDouble());
    }
}

// The terms of a sum are read once while they stay the same; terms that change from row to row are read on
// every row, and a term the call does not know is refused.
TEST_F(SqlTranslationTest, ASumOfTermsTakenFromTheRowsReadsThemOnEveryRow)
{
    const struct
    {
        const char* terms;
        const char* expected;
    } rows[] = {
        {"SECOND*1+MINUTE*60", "123.5"},
        {"HOUR*3600+DAY*86400", "90000"},
        {"SECOND*2+SECOND*3", "17.5"},
        {"SECOND*2+SECOND*3", "17.5"},
        {"MINUTE*1+HOUR*1", "3"},
        {"SECOND*2+SECOND*3", "17.5"},
        {"DAY*0+MINUTE*60", "120"},
        {"MINUTE*1+HOUR*1", "3"},
        {"SECOND", "error"},
        {"WEEK*7", "error"},
        {"SECOND*x", "error"},
        {"", "error"},
    };
    const QString interval = QStringLiteral("+000000001 01:02:03.500000");
    // One statement reads all the good rows, each bad one is read on its own.
    QStringList good;
    for (const auto& r : rows)
        if (QLatin1String(r.expected) != QLatin1String("error"))
            good << QStringLiteral("('%1')").arg(QLatin1String(r.terms));
    const auto result = server->storageQuery(
        QStringLiteral("SELECT sb_extract_sum(?, column1) FROM (VALUES %1)").arg(good.join(QStringLiteral(", "))),
        {interval});
    int i = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.terms);
        if (QLatin1String(r.expected) == QLatin1String("error")) {
            EXPECT_THROW(server->storageQuery(QStringLiteral("SELECT sb_extract_sum(?, ?)"),
                                              {interval, QString::fromLatin1(r.terms)}),
                         std::exception);
            continue;
        }
        ASSERT_LT(i, result.size());
        EXPECT_DOUBLE_EQ(result[i++][0].toDouble(), QByteArray(r.expected).toDouble());
    }
    EXPECT_EQ(i, result.size());
}
