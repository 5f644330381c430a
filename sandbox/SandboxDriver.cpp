#include "SandboxDriver.h"

#include "Server.h"

#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <sys/stat.h>

namespace sandbox {

namespace {
// The sandbox folder and the settings folder above it hold password hashes: both are made the
// owner's only when this is the first to create them.
void makePrivateFolders(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    MakePrivateFolder(QFileInfo(cleaned).absolutePath());
    MakePrivateFolder(cleaned);
}
} // namespace

bool SandboxDriver::accepts(const QString& database) const
{
    return database.startsWith(QLatin1String("sandbox:"));
}

std::unique_ptr<IDbSession> SandboxDriver::connect(const DbConnectParams& params, QStringList* warnings)
{
    QString rest = params.database.mid(int(strlen("sandbox:")));
    ServerOptions options;
    options.seedDemo = true;
    const int q = rest.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        const QUrlQuery query(rest.mid(q + 1));
        for (const auto& [key, value] : query.queryItems()) {
            const QString k = key.toLower(), v = value.toUpper();
            if (k == QLatin1String("version") &&
                (v == QLatin1String("10") || v == QLatin1String("11") || v == QLatin1String("12")))
                options.version = v.toInt();
            else if (k == QLatin1String("edition") && (v == QLatin1String("XE") || v == QLatin1String("EE")))
                options.xe = v == QLatin1String("XE");
            else if (k == QLatin1String("seed") && (v == QLatin1String("DEMO") || v == QLatin1String("NONE")))
                options.seedDemo = v == QLatin1String("DEMO");
            else
                throw EDatabaseError(
                    QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"), 12154);
        }
        rest = rest.left(q);
    }
    std::shared_ptr<Server> server;
    if (rest == QLatin1String(":memory:")) {
        server = Server::create(options);
    } else if ((server = Server::registered(rest))) {
    } else {
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_.-]+$"));
        if (!valid.match(rest).hasMatch() || rest.startsWith(QLatin1Char('.')))
            throw EDatabaseError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"),
                                 12154);
        const QString folder = Server::folder();
        makePrivateFolders(folder);
        server = Server::create(options, folder + rest + QStringLiteral(".db"));
    }
    return server->logon(params.userName, params.password, warnings);
}

void registerSandboxDriver()
{
    DbDriverRegistry::registerDriver(std::make_shared<SandboxDriver>());
}

} // namespace sandbox
