#include "SandboxFixture.h"

#include "sandbox/OraValue.h"
#include "sandbox/SqlTranslator.h"

#include <sqlite3.h>

// A select whose aggregates share an argument reads each argument once per row, in a subquery beside the
// aggregates. It answers exactly what the statement as written answers: values, nulls, column types, errors,
// and the rows (none for no group).
class AggregateArgumentsTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
        struct Run
        {
            const char* owner;
            const char* job;
            const char* status;
            QVariant error;
            qint64 durationMs; // negative: none
            qint64 cpuMs;      // negative: none
            QVariant info;
        };
        const QVariant none;
        const Run runs[] = {
            {"SCOTT", "J1", "SUCCEEDED", 0, 65000, 500, QStringLiteral("1")},
            {"SCOTT", "J1", "FAILED", 20002, 86401500, -1, QStringLiteral("2.5")},
            {"SCOTT", "J1", "SUCCEEDED", 0, 30000, 2000, none},
            {"SCOTT", "J2", "", none, -1, -1, none},
            {"SCOTT", "J2", "BROKEN", 1, -1, -1, none},
            {"SCOTT", "J3", "SUCCEEDED", 0, 1000, 0, QStringLiteral("7")},
            {"SCOTT", "J3", "SUCCEEDED", 0, 2000, 0, QStringLiteral("abc")},
            // Another owner's run of the same name: the USER_ view leaves it out.
            {"HR", "J1", "FAILED", 3, 5000, 5000, QStringLiteral("9")},
        };
        // From 05.03.2024 12:00 UTC on, a run a minute, before the sandbox's clock.
        const qint64 start = sandbox::microsOf({2024, 3, 5, 12, 0, 0, 0}).value_or(0);
        int id = 0;
        for (const Run& r : runs) {
            const qint64 at = start + qint64(id) * 60000000LL;
            auto interval = [](qint64 ms) {
                return ms < 0 ? QVariant() : QVariant(sandbox::storeTime(sandbox::makeInterval(ms * 1000)));
            };
            server->storageExec(
                QStringLiteral("INSERT INTO SB_JOB_RUN_DETAILS (LOG_ID, LOG_DATE, OWNER, JOB_NAME, STATUS, \"ERROR#\", "
                               "ACTUAL_START_DATE, RUN_DURATION, CPU_USED, ADDITIONAL_INFO) VALUES (?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?)"),
                {++id, sandbox::storeTime(sandbox::makeTimestampTz(at + 1000000, 60)), QLatin1String(r.owner),
                 QLatin1String(r.job), *r.status ? QVariant(QLatin1String(r.status)) : QVariant(), r.error,
                 sandbox::storeTime(sandbox::makeTimestampTz(at, 60)), interval(r.durationMs), interval(r.cpuMs),
                 r.info});
        }
    }

    // Every field's name and type and every row's values as one text, or the error.
    QString answer(const QString& text, const QVector<QPair<QString, QVariant>>& binds)
    {
        try {
            auto q = open(scott, text, binds);
            QStringList lines;
            QStringList head;
            for (int i = 0; i < q->FieldCount(); ++i)
                head << QStringLiteral("%1:%2").arg(q->Fields(i).FieldName()).arg(int(q->Fields(i).DataType()));
            lines << head.join(QLatin1Char(' '));
            for (; !q->Eof(); q->Next()) {
                QStringList row;
                for (int i = 0; i < q->FieldCount(); ++i)
                    row << (q->Fields(i).IsNull() ? QStringLiteral("<null>") : q->Fields(i).AsString());
                lines << row.join(QStringLiteral(" | "));
            }
            return lines.join(QLatin1Char('\n'));
        } catch (const EDatabaseError& e) {
            return QStringLiteral("error: ") + e.Message();
        }
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

namespace {

const QString kSeconds = QStringLiteral("(extract(second from %1) + extract(minute from %1) * 60 + extract(hour from "
                                        "%1) * 3600 + extract(day from %1) * 86400)");

QString secondsOf(const char* column)
{
    return kSeconds.arg(QLatin1String(column));
}

} // namespace

TEST_F(AggregateArgumentsTest, ArgumentsReadOnceGiveWhatTheStatementAsWrittenGives)
{
    const QString du = secondsOf("RUN_DURATION");
    const QString cpu = secondsOf("CPU_USED");
    struct Case
    {
        QString text;
        bool once;         // the arguments are read once
        QString reference; // the same statement in a form that is not rewritten; empty: with a HAVING always true
    };
    const QString from = QStringLiteral(" from USER_SCHEDULER_JOB_RUN_DETAILS ");
    // A repeated argument: worth reading once.
    const QString twice = QStringLiteral("max(ERROR# + 1) M, min(ERROR# + 1) M2");
    const Case cases[] = {
        // The run statistics: nulls, a job's one group or none.
        {QStringLiteral("select JOB_NAME, COUNT(*) C, max%1 MAX_DU, min%1 MIN_DU, sum%1 SUM_DU, max%2 MAX_CPU, "
                        "min%2 MIN_CPU, sum%2 SUM_CPU, sum(decode(STATUS, 'SUCCEEDED', 1, 'COMPLETED', 1, 0)) OK, "
                        "sum(decode(STATUS, 'BROKEN', 1, 'FAILED', 1, 0)) ERR")
                 .arg(du, cpu) +
             from + QStringLiteral("where LOG_DATE > sysdate - 1 and JOB_NAME = :J group by JOB_NAME"),
         true,
         {}},
        // No GROUP BY: one row, for no rows too.
        {QStringLiteral("select count(*) N, max(nvl(ERROR#, 0) + 1) M, avg(nvl(ERROR#, 0) + 1) A, sum(ERROR# * 2) S") +
             from + QStringLiteral("where JOB_NAME = :J"),
         true,
         {}},
        // count(*), count of an expression, count(distinct ...).
        {QStringLiteral("select count(*) N, count(nvl(STATUS, ERROR#)) C, count(distinct upper(STATUS)) D, "
                        "count(distinct STATUS) S, max(lower(STATUS)) L, min(lower(STATUS)) L2") +
             from + QStringLiteral("where JOB_NAME = :J"),
         true,
         {}},
        // Qualified names through an alias, the literal on the left, two group columns held by the WHERE, a plain
        // column as argument beside computed ones.
        {QStringLiteral("select d.JOB_NAME, STATUS, max(d.LOG_DATE) L, max(d.ERROR# * 2) E, min(d.ERROR# * 2) E2") +
             from + QStringLiteral("d where 'SUCCEEDED' = d.STATUS and d.JOB_NAME = :J group by d.JOB_NAME, STATUS"),
         true,
         {}},
        // Aggregates inside an expression of the select list.
        {QStringLiteral("select nvl(max(ERROR# + 1), -1) || '/' || sum(ERROR# + 1) || '/' || count(*) V, JOB_NAME") +
             from + QStringLiteral("where JOB_NAME = :J group by JOB_NAME"),
         true,
         {}},
        // An argument whose function fails on one row of J3.
        {QStringLiteral("select sum(to_number(ADDITIONAL_INFO)) S, max(to_number(ADDITIONAL_INFO)) M") + from +
             QStringLiteral("where JOB_NAME = :J"),
         true,
         {}},
        // An argument that fails whatever the row, or when there is none.
        {QStringLiteral("select count(*) N, max(to_number('x')) M, min(to_number('x')) M2") + from +
             QStringLiteral("where JOB_NAME = :J"),
         true,
         {}},
        // A column the ORDER BY names that the select list does not read: the statement runs as written.
        {QStringLiteral("select ") + twice + from + QStringLiteral("where JOB_NAME = :J order by LOG_DATE"), true, {}},
        // Each operand of a set operator on its own; the second has no aggregates.
        {QStringLiteral("select ") + twice + from + QStringLiteral("where JOB_NAME = :J union all select ERROR#, 0") +
             from + QStringLiteral("where JOB_NAME = 'J2'"),
         true,
         QStringLiteral("select ") + twice + from +
             QStringLiteral("where JOB_NAME = :J having count(*) > -1 union all select ERROR#, 0") + from +
             QStringLiteral("where JOB_NAME = 'J2'")},

        // Several groups: the grouping stays.
        {QStringLiteral("select JOB_NAME, ") + twice + from +
             QStringLiteral("where JOB_NAME >= :J group by JOB_NAME order by JOB_NAME"),
         false,
         {}},
        {QStringLiteral("select JOB_NAME, ") + twice + from +
             QStringLiteral("where JOB_NAME = :J or JOB_NAME = 'J2' group by JOB_NAME order by JOB_NAME"),
         false,
         {}},
        {QStringLiteral("select STATUS, ") + twice + from +
             QStringLiteral("where JOB_NAME = :J group by STATUS order by STATUS"),
         false,
         {}},
        // HAVING, DISTINCT, two tables, a subquery, a name of the select list in the WHERE, ROWNUM.
        {QStringLiteral("select ") + twice + from + QStringLiteral("where JOB_NAME = :J having count(*) > 1"),
         false,
         {}},
        {QStringLiteral("select distinct ") + twice + from + QStringLiteral("where JOB_NAME = :J"), false, {}},
        {QStringLiteral("select ") + twice + from + QStringLiteral("d, dual where JOB_NAME = :J"), false, {}},
        {QStringLiteral("select ") + twice + from + QStringLiteral("where JOB_NAME in (select :J from dual)"),
         false,
         {}},
        {QStringLiteral("select ") + twice + from + QStringLiteral("where JOB_NAME = :J and M > 0"), false, {}},
        {QStringLiteral("select ") + twice + from + QStringLiteral("where JOB_NAME = :J and rownum < 3"), false, {}},
        // Nothing to gain: no argument takes work, or none comes twice.
        {QStringLiteral("select count(*) N, max(ERROR#) M, min(LOG_DATE) L") + from +
             QStringLiteral("where JOB_NAME = :J"),
         false,
         {}},
        {QStringLiteral("select count(*) N, max(ERROR# + 1) M, min(ERROR# + 2) M2") + from +
             QStringLiteral("where JOB_NAME = :J"),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        sandbox::Translation tr;
        try {
            tr = sandbox::translateSelect(c.text);
        } catch (const sandbox::OraError& e) {
            ADD_FAILURE() << e.text.toStdString();
            continue;
        }
        EXPECT_EQ(tr.sql.contains(QLatin1String("LIMIT -1)")), c.once) << tr.sql.toStdString();
        EXPECT_EQ(!tr.asWritten.isEmpty(), c.once);
        if (!c.once)
            continue;
        const QString reference = !c.reference.isEmpty() ? c.reference
                                  : c.text.contains(QLatin1String(" order by "))
                                      ? QString(c.text).replace(QStringLiteral(" order by "),
                                                                QStringLiteral(" having count(*) > -1 order by "))
                                      : c.text + QStringLiteral(" having count(*) > -1");
        ASSERT_TRUE(sandbox::translateSelect(reference).asWritten.isEmpty());
        for (const char* job : {"J1", "J2", "J3", "NONE"}) {
            SCOPED_TRACE(job);
            const QVector<QPair<QString, QVariant>> binds = {{QStringLiteral("J"), QString::fromLatin1(job)}};
            EXPECT_EQ(answer(c.text, binds).toStdString(), answer(reference, binds).toStdString());
        }
    }
}

TEST_F(AggregateArgumentsTest, TheSubqueryPassesOnTheColumnsOfTheSelectListAndRunsBesideTheAggregates)
{
    const sandbox::Translation tr = sandbox::translateSelect(
        QStringLiteral("select JOB_NAME, count(*) C, max(ERROR# * 2) M, sum(ERROR# * 2) S, min(LOG_DATE) L from "
                       "USER_SCHEDULER_JOB_RUN_DETAILS where LOG_DATE > :D and JOB_NAME = :J group by JOB_NAME"));
    EXPECT_EQ(tr.sql.toStdString(),
              "SELECT \"JOB_NAME\" AS \"JOB_NAME\", count(*) AS \"C\", max(\"sb\"\"arg1\") AS \"M\", "
              "sum(\"sb\"\"arg1\") AS \"S\", min(\"LOG_DATE\") AS \"L\" FROM (SELECT \"JOB_NAME\", \"LOG_DATE\", "
              "sb_mul(\"ERROR#\", 2) AS \"sb\"\"arg1\" FROM \"USER_SCHEDULER_JOB_RUN_DETAILS\" WHERE \"LOG_DATE\" > "
              "sb_bind(:D) AND \"JOB_NAME\" = sb_bind(:J) LIMIT -1) AS \"USER_SCHEDULER_JOB_RUN_DETAILS\" HAVING "
              "count(*) > 0");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(server->db(), ("EXPLAIN QUERY PLAN " + tr.sql).toUtf8().constData(), -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(server->db());
    QStringList steps;
    while (sqlite3_step(st) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    ASSERT_EQ(steps.size(), 3) << steps.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(steps[0], QStringLiteral("CO-ROUTINE USER_SCHEDULER_JOB_RUN_DETAILS"));
    EXPECT_TRUE(steps[1].startsWith(QLatin1String("SEARCH SB_JOB_RUN_DETAILS USING INDEX "))) << steps[1].toStdString();
    EXPECT_EQ(steps[2], QStringLiteral("SCAN USER_SCHEDULER_JOB_RUN_DETAILS"));
}
