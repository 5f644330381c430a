#pragma once

#include "sandbox/Server.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// The jobs the benchmarks measure against: SCOTT (password tiger, allowed to create jobs) owns `jobs` daily
// jobs, JOB_00000 onwards, due at every hour of the day in turn.
inline void seedBenchmarkJobs(sandbox::Server& server, int jobs)
{
    server.addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    server.grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
    server.execStorage(QStringLiteral("BEGIN"));
    for (int i = 0; i < jobs; ++i)
        server.addJob(QStringLiteral("SCOTT"), QStringLiteral("JOB_%1").arg(i, 5, 10, QLatin1Char('0')),
                      {{QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("CALENDAR")},
                       {QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=DAILY;BYHOUR=%1").arg(i % 24)},
                       {QStringLiteral("START_DATE"), QDateTime(QDate(2024, 3, 5), QTime(i % 24, 0))},
                       {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                       {QStringLiteral("STATE"), QStringLiteral("SCHEDULED")},
                       {QStringLiteral("COMMENTS"), QStringLiteral("benchmark job %1").arg(i)}});
    server.execStorage(QStringLiteral("COMMIT"));
}
