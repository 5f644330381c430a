// Connects, lists the jobs and disconnects through the OCI driver and the fake client, many times,
// for a memory checker to watch (scripts/oci-memcheck.sh).

#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/oci/OciDriver.h"
#include "sandbox/Server.h"

#include <QCoreApplication>

#include <cstdio>

#include <dlfcn.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 1000;
    qputenv("ORACLE_HOME", KALYX_FAKE_ORACLE_HOME);
    registerOciDriver();
    {
        auto server = sandbox::Server::create();
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        for (int i = 0; i < 20; ++i)
            server->addJob(QStringLiteral("SCOTT"), QStringLiteral("JOB_%1").arg(i));
        server->registerAs(QStringLiteral("LEAKDB"));
        int rows = 0;
        for (int i = 0; i < iterations; ++i) {
            TSQLConnection c;
            c.Params.SetValues(QStringLiteral("Database"), QStringLiteral("LEAKDB"));
            c.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
            c.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
            try {
                c.Open();
                TSQLQuery q;
                q.SetSQLConnection(&c);
                q.SQL << QStringLiteral("select JOB_NAME, ENABLED, START_DATE, LAST_RUN_DURATION, RUN_COUNT from "
                                        "USER_SCHEDULER_JOBS order by JOB_NAME");
                q.Open();
                rows += q.RecordCount();
                q.Close();
                c.Close();
            } catch (const EDatabaseError& e) {
                std::fprintf(stderr, "iteration %d: %s\n", i, qPrintable(e.Message()));
                return 1;
            }
        }
        sandbox::Server::unregister(QStringLiteral("LEAKDB"));
        // Handles the driver forgot stay reachable from the client; the client counts them.
        void* lib = dlopen(KALYX_FAKE_ORACLE_HOME "/lib/libclntsh.so", RTLD_NOW | RTLD_NOLOAD);
        auto live = lib ? reinterpret_cast<int (*)()>(dlsym(lib, "kalyxFakeOciLiveObjects")) : nullptr;
        const int handles = live ? live() : -1;
        if (lib)
            dlclose(lib);
        std::printf("%d iterations, %d rows listed, %d client handles left\n", iterations, rows, handles);
        if (handles != 0)
            return 1;
    }
    DbDriverRegistry::unregisterDriver(QStringLiteral("oci"));
    return 0;
}
