// The sandbox's SQL translator and PL/SQL interpreter with execution: any statement text a session
// sends either runs or fails with the server's error, on a seeded in-memory database.
#include "FuzzSupport.h"

#include "sandbox/Server.h"

#include <QDateTime>
#include <QTimeZone>

#include <exception>

namespace {
struct Sandbox
{
    std::shared_ptr<sandbox::Server> server;
    std::unique_ptr<IDbSession> session;
};

Sandbox& sandboxOnce()
{
    static Sandbox s = [] {
        Sandbox r;
        r.server = sandbox::Server::create();
        r.server->setTimeZoneOffset(60);
        r.server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)));
        r.server->seedDemo();
        r.server->addUser(QStringLiteral("FUZZ"), QStringLiteral("fuzz"));
        for (const char* p : {"CREATE JOB", "CREATE EXTERNAL JOB", "MANAGE SCHEDULER", "SELECT ANY DICTIONARY"})
            r.server->grantSystemPrivilege(QStringLiteral("FUZZ"), QString::fromLatin1(p));
        r.session = r.server->logon(QStringLiteral("FUZZ"), QStringLiteral("fuzz"), nullptr);
        return r;
    }();
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sandbox& s = sandboxOnce();
    DbRequest request;
    request.text = fuzz::text(data, size);
    request.raw = true;
    for (bool rows : {true, false}) {
        request.wantRows = rows;
        try {
            (void)s.session->run(request);
        } catch (const std::exception&) {
            // The server's error: what the program shows the user.
        }
    }
    s.server->clearStatementLog();
    return 0;
}
