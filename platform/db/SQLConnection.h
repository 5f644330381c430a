#pragma once

#include "DbTypes.h"

#include <functional>
#include <memory>

// Connection parameters: an ordered name=value list, names compared without regard to case.
class TConnectionParams
{
public:
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);
    int IndexOfName(const QString& name) const;
    int Count() const { return int(m_items.size()); }
    QString Name(int index) const { return m_items.at(index).first; }
    void Clear() { m_items.clear(); }

private:
    QVector<QPair<QString, QString>> m_items;
};

// A database connection: one driver session while connected. The driver is chosen from the
// Database parameter when the connection opens.
class TSQLConnection
{
public:
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    QString DriverName;
    TConnectionParams Params;
    bool LoginPrompt = false;
    // Back pointer to the object that owns this connection (0 for none).
    void* Tag = nullptr;
    std::function<void(TSQLConnection*)> AfterConnect;
    std::function<void(TSQLConnection*)> AfterDisconnect;

    bool Connected() const { return m_session != nullptr; }
    void SetConnected(bool value);
    // Opens the session and runs AfterConnect. A logon warning is raised as an EDatabaseError with
    // IsWarning() after the connection is up (AfterConnect has run; Connected() is true).
    void Open();
    // Closes the session; AfterDisconnect runs only when the connection was open.
    void Close();

    // Runs one request on the open session and announces it. Throws EDatabaseError.
    DbResult Run(const DbRequest& request);

    // Expires when the connection is freed. Work that lets pending window messages run (a click
    // there may delete the connection) checks it before it touches the connection again.
    std::weak_ptr<const void> Life() const { return m_life; }

private:
    std::unique_ptr<IDbSession> m_session;
    std::shared_ptr<const void> m_life = std::make_shared<char>(0);
};
