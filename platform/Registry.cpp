#include "Registry.h"

#include <QFile>

namespace {
QString normalizedPath(const QString& key)
{
    QString p = key;
    while (p.startsWith(QLatin1Char('\\')))
        p.remove(0, 1);
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

QString lookupName(const QString& key)
{
    return normalizedPath(key).toUpper();
}

const QString oracleKey = QStringLiteral("SOFTWARE\\ORACLE");
const QString oracleHomeValue = QStringLiteral("ORACLE_HOME");

std::shared_ptr<RegistryReader>& current()
{
    static std::shared_ptr<RegistryReader> registry = std::make_shared<OracleHomesRegistry>();
    return registry;
}
} // namespace

MemoryRegistry::Key& MemoryRegistry::ensureKey(const QString& key)
{
    const QString path = normalizedPath(key);
    auto it = m_keys.find(path.toUpper());
    if (it != m_keys.end())
        return *it;
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    if (cut > 0) {
        Key& parent = ensureKey(path.left(cut));
        parent.subKeys.append(path.mid(cut + 1));
    } else if (!path.isEmpty()) {
        ensureKey(QString()).subKeys.append(path);
    }
    Key k;
    k.path = path;
    return *m_keys.insert(path.toUpper(), k);
}

const MemoryRegistry::Key* MemoryRegistry::findKey(const QString& key) const
{
    auto it = m_keys.constFind(lookupName(key));
    return it == m_keys.constEnd() ? nullptr : &*it;
}

void MemoryRegistry::setValue(const QString& key, Value value)
{
    Key& k = ensureKey(key);
    for (Value& v : k.values) {
        if (v.name.compare(value.name, Qt::CaseInsensitive) == 0) {
            v = std::move(value);
            return;
        }
    }
    k.values.append(std::move(value));
}

void MemoryRegistry::AddKey(const QString& key)
{
    ensureKey(key);
}

void MemoryRegistry::SetString(const QString& key, const QString& name, const QString& value)
{
    setValue(key, Value{name, true, value});
}

void MemoryRegistry::SetInteger(const QString& key, const QString& name, int value)
{
    setValue(key, Value{name, false, QString::number(value)});
}

bool MemoryRegistry::GetKeyNames(const QString& key, QStringList& names) const
{
    const Key* k = findKey(key);
    if (!k)
        return false;
    names = k->subKeys;
    return true;
}

bool MemoryRegistry::ReadString(const QString& key, const QString& name, QString& value) const
{
    const Key* k = findKey(key);
    if (!k)
        return false;
    for (const Value& v : k->values) {
        if (v.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!v.isString)
            throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
        value = v.text;
        return true;
    }
    return false;
}

OracleHomesRegistry::OracleHomesRegistry(QString oratabFileName) : m_oratab(std::move(oratabFileName)) {}

MemoryRegistry OracleHomesRegistry::snapshot() const
{
    MemoryRegistry reg;
    reg.AddKey(oracleKey);
    const QString clientHome = qEnvironmentVariable("ORACLE_HOME");
    if (!clientHome.isEmpty())
        reg.SetString(oracleKey + QStringLiteral("\\KEY_OraClient_ORACLE_HOME"), oracleHomeValue, clientHome);

    // oratab lines read SID:HOME:FLAG; several instances may share one home, which is listed once.
    QFile file(m_oratab);
    if (!file.open(QIODevice::ReadOnly))
        return reg;
    QStringList homes;
    QStringList keyNames;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.size() < 2)
            continue;
        const QString sid = fields.at(0).trimmed();
        const QString home = fields.at(1).trimmed();
        if (home.isEmpty() || homes.contains(home))
            continue;
        QString keyName = QStringLiteral("KEY_OraDB_") + sid;
        for (int n = 2; keyNames.contains(keyName, Qt::CaseInsensitive); ++n)
            keyName = QStringLiteral("KEY_OraDB_%1_%2").arg(sid).arg(n);
        homes.append(home);
        keyNames.append(keyName);
        reg.SetString(oracleKey + QLatin1Char('\\') + keyName, oracleHomeValue, home);
    }
    return reg;
}

bool OracleHomesRegistry::GetKeyNames(const QString& key, QStringList& names) const
{
    return snapshot().GetKeyNames(key, names);
}

bool OracleHomesRegistry::ReadString(const QString& key, const QString& name, QString& value) const
{
    return snapshot().ReadString(key, name, value);
}

const RegistryReader& Registry()
{
    return *current();
}

ScopedRegistry::ScopedRegistry(std::shared_ptr<RegistryReader> registry) : m_previous(current())
{
    current() = std::move(registry);
}

ScopedRegistry::~ScopedRegistry()
{
    current() = std::move(m_previous);
}
