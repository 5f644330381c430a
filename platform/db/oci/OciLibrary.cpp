#include "OciLibrary.h"

#include "platform/db/DbTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace OciLibrary {

QString fileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("oci.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libclntsh.dylib");
#else
    return QStringLiteral("libclntsh.so");
#endif
}

QStringList candidates(const QString& programDir, const QString& oracleHome)
{
    QStringList out;
    if (!programDir.isEmpty())
        out << QDir(programDir).filePath(fileName());
    if (!oracleHome.isEmpty())
        out << QDir(QDir(oracleHome).filePath(QStringLiteral("lib"))).filePath(fileName());
    out << fileName();
    return out;
}

namespace {

template <typename F> bool resolve(QLibrary& lib, const char* name, F& target, QStringList* missing)
{
    target = reinterpret_cast<F>(lib.resolve(name));
    if (!target)
        missing->append(QString::fromLatin1(name));
    return target != nullptr;
}

std::shared_ptr<const OciApi> resolveAll(QLibrary& lib, const QString& path)
{
    auto api = std::make_shared<OciApi>();
    api->path = path;
    QStringList missing;
    resolve(lib, "OCIEnvNlsCreate", api->EnvNlsCreate, &missing);
    resolve(lib, "OCIHandleAlloc", api->HandleAlloc, &missing);
    resolve(lib, "OCIHandleFree", api->HandleFree, &missing);
    resolve(lib, "OCIDescriptorAlloc", api->DescriptorAlloc, &missing);
    resolve(lib, "OCIDescriptorFree", api->DescriptorFree, &missing);
    resolve(lib, "OCIAttrSet", api->AttrSet, &missing);
    resolve(lib, "OCIAttrGet", api->AttrGet, &missing);
    resolve(lib, "OCIServerAttach", api->ServerAttach, &missing);
    resolve(lib, "OCIServerDetach", api->ServerDetach, &missing);
    resolve(lib, "OCISessionBegin", api->SessionBegin, &missing);
    resolve(lib, "OCISessionEnd", api->SessionEnd, &missing);
    resolve(lib, "OCIStmtPrepare2", api->StmtPrepare2, &missing);
    resolve(lib, "OCIStmtRelease", api->StmtRelease, &missing);
    resolve(lib, "OCIStmtExecute", api->StmtExecute, &missing);
    resolve(lib, "OCIStmtFetch2", api->StmtFetch2, &missing);
    resolve(lib, "OCIBindByName", api->BindByName, &missing);
    resolve(lib, "OCIDefineByPos", api->DefineByPos, &missing);
    resolve(lib, "OCIParamGet", api->ParamGet, &missing);
    resolve(lib, "OCIErrorGet", api->ErrorGet, &missing);
    resolve(lib, "OCIDateTimeConstruct", api->DateTimeConstruct, &missing);
    resolve(lib, "OCIDateTimeGetDate", api->DateTimeGetDate, &missing);
    resolve(lib, "OCIDateTimeGetTime", api->DateTimeGetTime, &missing);
    resolve(lib, "OCIDateTimeGetTimeZoneOffset", api->DateTimeGetTimeZoneOffset, &missing);
    resolve(lib, "OCIIntervalGetDaySecond", api->IntervalGetDaySecond, &missing);
    resolve(lib, "OCILobGetLength2", api->LobGetLength2, &missing);
    resolve(lib, "OCILobRead2", api->LobRead2, &missing);
    if (!missing.isEmpty())
        throw EDatabaseError(
            QStringLiteral("The Oracle client library %1 lacks the entry points %2; a client of release 11.2 or later "
                           "is needed.")
                .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral(", "))));
    return api;
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

std::shared_ptr<const OciApi> load()
{
    return load(programFolder(), qEnvironmentVariable("ORACLE_HOME"));
}

std::shared_ptr<const OciApi> load(const QString& programDir, const QString& oracleHome)
{
    const QStringList places = candidates(programDir, oracleHome);
    QStringList tried;
    for (const QString& candidate : places) {
        const bool bare = candidate == fileName();
        // A named file that is not there is not worth the loader's time; a bare name goes to the
        // system search.
        if (!bare && !QFileInfo::exists(candidate)) {
            tried << QDir::toNativeSeparators(candidate) + QStringLiteral(" (not found)");
            continue;
        }
        QLibrary lib(candidate);
        // Never unloaded: the client keeps threads and handlers of its own.
        if (lib.load())
            return resolveAll(lib, candidate);
        tried << (bare ? QStringLiteral("the system library search path") : QDir::toNativeSeparators(candidate)) +
                     QStringLiteral(" (") + lib.errorString() + QLatin1Char(')');
    }
    QString home = oracleHome.isEmpty() ? QStringLiteral("ORACLE_HOME is not set") : QString();
    QString text =
        QStringLiteral("The Oracle client library %1 could not be loaded. Searched, in this order:\n").arg(fileName());
    for (const QString& t : tried)
        text += QStringLiteral("  ") + t + QLatin1Char('\n');
    if (!home.isEmpty())
        text += QStringLiteral("(%1.)\n").arg(home);
    text += QStringLiteral("Install the Oracle Instant Client and put it beside the program, in ORACLE_HOME/lib or on "
                           "the system library path.");
    throw EDatabaseError(text);
}

} // namespace OciLibrary
