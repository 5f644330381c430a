#include "QVXConnections.h"

#include "CoreHost.h"
#include "QVXConnDialog.h"

#include "QVXMisc.h"

#include "platform/IniFile.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"

namespace {
const QString kRolePrivileges = QStringLiteral(
    "select distinct   SP.PRIVILEGE, RP.GRANTEE USR from   dba_sys_privs SP,   dba_role_privs RP where   "
    "RP.GRANTED_ROLE = SP.GRANTEE   and SP.PRIVILEGE in ('CREATE JOB', 'CREATE EXTERNAL JOB', 'CREATE ANY JOB', "
    "'EXECUTE ANY PROGRAM' , 'EXECUTE ANY CLASS', 'MANAGE SCHEDULER')   and RP.GRANTEE = :usr");

void addFoundPrivileges(TSQLQuery& q, TSchedSystemPrivs& privs)
{
    for (size_t i = 0; i < SchedSystemPrivNames.size(); ++i) {
        bool found = false;
        try {
            found = q.Locate(QStringLiteral("PRIVILEGE"), SchedSystemPrivNames[i]);
        } catch (...) {
            found = false; // a failing search counts as not found
        }
        if (found)
            privs.include(TSchedSystemPriv(i));
    }
}
} // namespace

TORAConnection::TORAConnection() : m_connection(std::make_unique<TSQLConnection>())
{
    m_connection->DriverName = QStringLiteral("Oracle");
    m_connection->LoginPrompt = false;
    m_connection->AfterConnect = [this](TSQLConnection* s) { OnAfterConnectDB(s); };
    m_connection->AfterDisconnect = [this](TSQLConnection* s) { OnAfterDisconnectDB(s); };
    m_connection->Tag = this;
}

TORAConnection::~TORAConnection()
{
    // No notifications from a connection that is going away.
    m_connection->AfterConnect = nullptr;
    m_connection->AfterDisconnect = nullptr;
    if (ConnectionDialog && ConnectionDialog->ORAConnection() == this)
        ConnectionDialog->SetORAConnection(nullptr);
}

bool TORAConnection::IsConnected() const
{
    return m_connection->Connected();
}

QString TORAConnection::ConnectDB()
{
    m_connection->Params.SetValues(QStringLiteral("Database"), DBAliasName);
    m_connection->Params.SetValues(QStringLiteral("User_Name"), DBUserName);
    m_connection->Params.SetValues(QStringLiteral("Password"), DBPass);
    try {
        m_connection->Open();
    } catch (const EDatabaseError& e) {
        // A warning comes once the server has let the user in and the after-connect steps have run.
        if (e.IsWarning() || e.Message().contains(QLatin1String("ORA-28002"))) {
            QStringList shown;
            for (const QString& line : e.Message().split(QLatin1Char('\n')))
                if (!line.contains(QLatin1String("ORA-28002")) && !line.trimmed().isEmpty())
                    shown << line;
            return shown.join(QLatin1Char('\n'));
        }
        // An error raised after the logon (by an after-connect step) leaves nothing connected either.
        if (IsConnected()) {
            try {
                DisconnectDB();
            } catch (...) {
            }
        }
        throw;
    }
    return QString();
}

void TORAConnection::DisconnectDB()
{
    m_connection->Close();
}

QString TORAConnection::GetTreeText()
{
    if (IsConnected())
        return ConnectionName + QStringLiteral(" (as %1)").arg(DBUserName);
    return ConnectionName;
}

void TORAConnection::SetTreeIcon(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree))
        SetNodeIcon(n);
}

void TORAConnection::SetNodeIcon(TTreeNode* Node)
{
    const int index = IsConnected() ? 2 : 1;
    Node->SetImageIndex(index);
    Node->SetSelectedIndex(index);
    Node->SetExpandedIndex(index);
}

void TORAConnection::ReadToTreeView(TTreeView*, TOwnerScope, const QString&)
{
    throw EAbstractError();
}

QString TORAConnection::SectionName(const QString& connectionName)
{
    return QStringLiteral("SQLConn ") + connectionName;
}

QString TORAConnection::storedSection(const QString& connectionName) const
{
    if (!m_storedSection.isEmpty() && connectionName == m_storedName)
        return m_storedSection;
    return SectionName(connectionName);
}

void TORAConnection::LoadFromIniFile()
{
    LoadFromIniFile(storedSection(ConnectionName));
}

void TORAConnection::LoadFromIniFile(const QString& SectionAsRead)
{
    LoadFromIniFile(TIniFile(GetIniFileName()), SectionAsRead);
}

void TORAConnection::LoadFromIniFile(const TIniFile& ini, const QString& SectionAsRead)
{
    DBAliasName = ini.ReadString(SectionAsRead, QStringLiteral("Database"), QString());
    DBUserName = ini.ReadString(SectionAsRead, QStringLiteral("User_Name"), QString());
    if (ini.SectionExists(SectionAsRead)) {
        m_storedName = ConnectionName;
        m_storedSection = SectionAsRead;
        m_storedAlias = DBAliasName;
        m_storedUser = DBUserName;
    }
}

void TORAConnection::writeSection(TIniFile& ini, const QString& OldConnName, bool replacing)
{
    const QString section = storedSection(ConnectionName);
    ini.BeginUpdate();
    if (replacing) {
        const QString old = storedSection(OldConnName);
        if (ini.SectionExists(old) && old.compare(section, Qt::CaseInsensitive) != 0) {
            ini.EraseSection(old);
        } else if (ini.SectionExists(old)) {
            // The same section under another spelling: respelled where it stands.
            ini.RenameSection(old, section);
        }
    }
    // The file trims what it gives back; the connection holds what the next start will read, once
    // the file holds it.
    const QString alias = DBAliasName.trimmed();
    const QString user = DBUserName.trimmed();
    // A value the user left as it was read keeps its line as the file holds it: the file may read it
    // otherwise now (its encoding is guessed from all its lines), and rewriting it would change its bytes.
    const bool sameSection = !m_storedSection.isEmpty() && ini.SectionExists(section) &&
                             ini.SectionExists(m_storedSection) &&
                             section.compare(m_storedSection, Qt::CaseInsensitive) == 0;
    const auto put = [&](const QString& key, const QString& value, const QString& stored) {
        if (sameSection && value == stored && ini.ValueExists(section, key))
            return;
        ini.WriteString(section, key, value);
    };
    put(QStringLiteral("Database"), alias, m_storedAlias);
    put(QStringLiteral("User_Name"), user, m_storedUser);
    ini.EndUpdate();
    DBAliasName = ini.ReadString(section, QStringLiteral("Database"), alias);
    DBUserName = ini.ReadString(section, QStringLiteral("User_Name"), user);
    m_storedName = ConnectionName;
    m_storedSection = section;
    m_storedAlias = DBAliasName;
    m_storedUser = DBUserName;
}

void TORAConnection::SaveToIniFile()
{
    ForceSettingsFolder();
    TIniFile ini(GetIniFileName());
    writeSection(ini, QString(), false);
}

void TORAConnection::SaveToIniFileReplacing(const QString& OldConnName)
{
    ForceSettingsFolder();
    TIniFile ini(GetIniFileName());
    writeSection(ini, OldConnName, true);
}

void TORAConnection::DeleteFromIniFileByOldConnName(const QString& OldConnName)
{
    TIniFile ini(GetIniFileName());
    ini.EraseSection(storedSection(OldConnName));
    if (OldConnName == m_storedName) {
        m_storedName.clear();
        m_storedSection.clear();
        m_storedAlias.clear();
        m_storedUser.clear();
    }
}

void TORAConnection::FillEditDialog()
{
    if (!ConnectionDialog)
        ConnectionDialog = new TConnectionDialog();
    ConnectionDialog->SetORAConnection(this);
    ConnectionDialog->FillEdits(ConnectionName, DBAliasName, DBUserName, DBPass);
}

void TORAConnection::ReadSystemPrivileges()
{
    SystemPrivileges.clear();
    TSQLQuery q;
    q.SetSQLConnection(m_connection.get());
    try {
        q.SQL = QStringList{QStringLiteral("select * from USER_SYS_PRIVS")};
        q.Open();
        addFoundPrivileges(q, SystemPrivileges);
    } catch (...) {
        return; // keeps what was found so far
    }
    try {
        q.Close();
        q.SQL = QStringList{kRolePrivileges};
        q.ParamByName(QStringLiteral("usr")).SetAsString(DBUserName.toUpper());
        q.Open();
        addFoundPrivileges(q, SystemPrivileges);
    } catch (...) {
        // Typically the user may not read the DBA views.
    }
}

void TORAConnection::SetSesEnv()
{
    try {
        TSQLQuery q;
        q.SetSQLConnection(m_connection.get());
        q.ParamCheck = false;
        q.SQL = QStringList{QStringLiteral("alter session set NLS_NUMERIC_CHARACTERS='. '")};
        q.ExecSQL();
    } catch (...) {
    }
}

void TORAConnection::OnAfterConnectDB(TSQLConnection*)
{
    ReadSystemPrivileges();
    SetSesEnv();
    if (IMainWindowHost* host = CoreHost::MainWindow())
        host->OnDBConnected(this);
}

void TORAConnection::OnAfterDisconnectDB(TSQLConnection*)
{
    if (IMainWindowHost* host = CoreHost::MainWindow())
        host->OnDBDisconnected(this);
}
