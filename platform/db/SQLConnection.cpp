#include "SQLConnection.h"
#include "StatementMonitor.h"

QString TConnectionParams::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : m_items.at(i).second;
}

void TConnectionParams::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (i < 0)
        m_items.append({name, value});
    else
        m_items[i].second = value;
}

int TConnectionParams::IndexOfName(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TSQLConnection::TSQLConnection() = default;

TSQLConnection::~TSQLConnection()
{
    if (m_session) {
        try {
            m_session->disconnect();
        } catch (...) {
            // The session goes anyway.
        }
    }
}

void TSQLConnection::SetConnected(bool value)
{
    if (value)
        Open();
    else
        Close();
}

void TSQLConnection::Open()
{
    if (m_session)
        return;
    DbConnectParams p;
    p.database = Params.Values(QStringLiteral("Database"));
    p.userName = Params.Values(QStringLiteral("User_Name"));
    p.password = Params.Values(QStringLiteral("Password"));
    auto driver = DbDriverRegistry::driverFor(p.database);
    if (!driver)
        throw EDatabaseError(QStringLiteral("No database driver can open \"%1\".").arg(p.database));
    QStringList warnings;
    m_session = driver->connect(p, &warnings);
    if (!m_session)
        throw EDatabaseError(QStringLiteral("The driver returned no session for \"%1\".").arg(p.database));
    if (AfterConnect)
        AfterConnect(this);
    if (!warnings.isEmpty())
        throw EDatabaseError(warnings.join(QLatin1Char('\n')), 0, true);
}

void TSQLConnection::Close()
{
    if (!m_session)
        return;
    std::unique_ptr<IDbSession> s = std::move(m_session);
    QString error;
    try {
        s->disconnect();
    } catch (const EDatabaseError& e) {
        error = e.Message();
    }
    s.reset();
    if (AfterDisconnect)
        AfterDisconnect(this);
    if (!error.isEmpty())
        throw EDatabaseError(error);
}

DbResult TSQLConnection::Run(const DbRequest& request)
{
    StatementEvent ev;
    ev.connection = this;
    ev.database = Params.Values(QStringLiteral("Database"));
    ev.text = request.text;
    ev.binds = request.binds;
    if (!m_session) {
        ev.ok = false;
        ev.error = QStringLiteral("Not connected to the database");
        StatementMonitor::announce(ev);
        throw EDatabaseError(ev.error);
    }
    try {
        DbResult r = m_session->run(request);
        StatementMonitor::announce(ev);
        return r;
    } catch (const EDatabaseError& e) {
        ev.ok = false;
        ev.error = e.Message();
        StatementMonitor::announce(ev);
        throw;
    }
}
