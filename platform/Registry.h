#pragma once

#include "platform/Exception.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// Raised when a value exists but cannot be read as the type asked for.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

// Read-only view of the machine part of the registry (HKEY_LOCAL_MACHINE). Key paths are
// separated by backslashes and compared without regard to case, as the registry does.
class RegistryReader
{
public:
    virtual ~RegistryReader() = default;

    // Fills names with the sub-keys of key in the registry's own order; false when the key cannot
    // be opened.
    virtual bool GetKeyNames(const QString& key, QStringList& names) const = 0;
    // False when the key cannot be opened or has no such value. Throws ERegistryException when the
    // value exists but is no string.
    virtual bool ReadString(const QString& key, const QString& name, QString& value) const = 0;
};

// In-memory registry: the fake that tests inject. Sub-keys keep the order in which they were added.
class MemoryRegistry : public RegistryReader
{
public:
    void AddKey(const QString& key);
    void SetString(const QString& key, const QString& name, const QString& value);
    // A value of another type (a DWORD in the real registry).
    void SetInteger(const QString& key, const QString& name, int value);

    bool GetKeyNames(const QString& key, QStringList& names) const override;
    bool ReadString(const QString& key, const QString& name, QString& value) const override;

private:
    struct Value
    {
        QString name;
        bool isString = true;
        QString text;
    };
    struct Key
    {
        QString path;
        QStringList subKeys;
        QVector<Value> values;
    };
    Key& ensureKey(const QString& key);
    const Key* findKey(const QString& key) const;
    void setValue(const QString& key, Value value);

    QHash<QString, Key> m_keys; // by upper-case path
};

// Linux has no registry: the Oracle homes are presented under the key names the Windows client
// uses. SOFTWARE\ORACLE holds one KEY_OraClient_ORACLE_HOME sub-key for the ORACLE_HOME variable
// (when set) and one KEY_OraDB_<SID> sub-key per distinct home listed in oratab, each with the
// string value ORACLE_HOME. Every call reads the environment and the file anew.
class OracleHomesRegistry : public RegistryReader
{
public:
    explicit OracleHomesRegistry(QString oratabFileName = QStringLiteral("/etc/oratab"));

    bool GetKeyNames(const QString& key, QStringList& names) const override;
    bool ReadString(const QString& key, const QString& name, QString& value) const override;

private:
    MemoryRegistry snapshot() const;

    QString m_oratab;
};

// The registry the program reads: the platform's own unless a test has put another in place.
const RegistryReader& Registry();

// Puts a registry in place for the lifetime of the object and restores the previous one after.
class ScopedRegistry
{
public:
    explicit ScopedRegistry(std::shared_ptr<RegistryReader> registry);
    ~ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

private:
    std::shared_ptr<RegistryReader> m_previous;
};
