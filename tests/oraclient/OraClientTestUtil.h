#pragma once

#include "core/ZVK_Ora_Support.h"
#include "platform/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace oraclient_test {

// One sub-key of SOFTWARE\ORACLE; a home that is no string stands for a value of another type.
struct HomeKey
{
    QString key;
    QString home;
    bool isString = true;
};

inline std::shared_ptr<MemoryRegistry> oracleRegistry(const std::vector<HomeKey>& keys)
{
    auto reg = std::make_shared<MemoryRegistry>();
    reg->AddKey(QStringLiteral("SOFTWARE\\ORACLE"));
    for (const HomeKey& k : keys) {
        const QString path = QStringLiteral("SOFTWARE\\ORACLE\\") + k.key;
        if (k.isString)
            reg->SetString(path, QStringLiteral("ORACLE_HOME"), k.home);
        else
            reg->SetInteger(path, QStringLiteral("ORACLE_HOME"), 1);
    }
    return reg;
}

enum class Form
{
    Windows,
    Linux
};

// An environment in either platform's form whose file system holds exactly the given files.
inline TOraClientEnv clientEnv(Form form, const QString& path, const QString& tnsAdmin, const QStringList& files)
{
    TOraClientEnv env;
    env.Path = path;
    env.TnsAdmin = tnsAdmin;
    env.ListSeparator = form == Form::Windows ? QLatin1Char(';') : QLatin1Char(':');
    env.DirSeparator = form == Form::Windows ? QLatin1Char('\\') : QLatin1Char('/');
    const Qt::CaseSensitivity cs = form == Form::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    env.FileExists = [files, cs](const QString& f) { return files.contains(f, cs); };
    env.ClientLibraryFolder = [] { return QString(); }; // no client library loadable
    return env;
}

// Sets or unsets an environment variable for the lifetime of the object.
class EnvVar
{
public:
    EnvVar(const char* name, const QString& value, bool set = true)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value.toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~EnvVar()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

inline bool writeFile(const QString& name, const QByteArray& content)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace oraclient_test
