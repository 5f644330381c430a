#include "OciLibrary.h"

#include "platform/db/DbTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <link.h>
#endif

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
    resolve(lib, "OCIDateTimeGetTimeZoneName", api->DateTimeGetTimeZoneName, &missing);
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

// Loads the first of the places that loads into lib and returns it (the bare name when the system
// search found it); empty when none loads, with the reason for each place in tried.
QString loadFirst(const QStringList& places, QLibrary& lib, QStringList* tried)
{
    for (const QString& candidate : places) {
        const bool bare = candidate == fileName();
        // A named file that is not there is not worth the loader's time; a bare name goes to the
        // system search.
        if (!bare && !QFileInfo::exists(candidate)) {
            tried->append(QDir::toNativeSeparators(candidate) + QStringLiteral(" (not found)"));
            continue;
        }
        lib.setFileName(candidate);
        // Never unloaded: the client keeps threads and handlers of its own.
        if (lib.load())
            return candidate;
        tried->append((bare ? QStringLiteral("the system library search path") : QDir::toNativeSeparators(candidate)) +
                      QStringLiteral(" (") + lib.errorString() + QLatin1Char(')'));
    }
    return QString();
}

// Where the system loader found a library that is loaded under its bare name.
QString loadedFile(const QString& bareName)
{
#if defined(Q_OS_LINUX)
    void* handle = ::dlopen(QFile::encodeName(bareName).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return QString();
    QString file;
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        file = QFile::decodeName(map->l_name);
    ::dlclose(handle); // only the reference taken here
    return file;
#else
    Q_UNUSED(bareName);
    return QString();
#endif
}

} // namespace

QString clientFolder()
{
    return clientFolder(programFolder(), qEnvironmentVariable("ORACLE_HOME"));
}

QString clientFolder(const QString& programDir, const QString& oracleHome)
{
    QLibrary lib;
    QStringList tried;
    QString file = loadFirst(candidates(programDir, oracleHome), lib, &tried);
    if (file == fileName())
        file = loadedFile(file);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

std::shared_ptr<const OciApi> load()
{
    return load(programFolder(), qEnvironmentVariable("ORACLE_HOME"));
}

std::shared_ptr<const OciApi> load(const QString& programDir, const QString& oracleHome)
{
    QLibrary lib;
    QStringList tried;
    const QString loaded = loadFirst(candidates(programDir, oracleHome), lib, &tried);
    if (!loaded.isEmpty())
        return resolveAll(lib, loaded);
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
