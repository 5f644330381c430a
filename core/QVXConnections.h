#pragma once

#include "QVXTreeItemAncestor.h"

#include <memory>

class TIniFile;
class TSQLConnection;

// One stored connection. It owns its database connection, whose Tag points back here; the password
// is held in memory only and never written anywhere.
class TORAConnection : public TTreeObject
{
public:
    TORAConnection();
    ~TORAConnection() override;

    QString ConnectionName;
    QString DBAliasName;
    QString DBUserName;
    QString DBPass;
    TSchedSystemPrivs SystemPrivileges;
    int32_t OraVersion = 10;
    bool XE = true;
    QString ServerProductName;

    bool IsConnected() const;

    // Connects; the after-connect steps run inside. A logon the server accepted with a warning is
    // connected and returns the warning's text for the caller to show, without the password-expiry
    // warning (ORA-28002), which is swallowed; every error is raised and leaves the connection closed.
    QString ConnectDB();
    void DisconnectDB();

    QString GetTreeText() override;
    void SetTreeIcon(TTreeView* Tree) override;
    // The same on the connection's node, where the caller has it: finding it walks the whole tree.
    void SetNodeIcon(TTreeNode* Node);
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    void LoadFromIniFile();
    // Loads from the section as the file spells it (a section such as [SQLConnDev] or
    // [SQLConn  Dev] still names the connection Dev); later saves and erases go to that section.
    void LoadFromIniFile(const QString& SectionAsRead);
    // The same from a file already read: the start-up reads the file once for every connection.
    void LoadFromIniFile(const TIniFile& ini, const QString& SectionAsRead);
    // Writes alias and user (trimmed, as the file gives them back) in one save.
    void SaveToIniFile();
    // Saves under the current name and drops the section of OldConnName in the same save, so that
    // no moment leaves the connection without its section or with half of it; a change of letter
    // case only respells the section in place.
    void SaveToIniFileReplacing(const QString& OldConnName);
    void DeleteFromIniFileByOldConnName(const QString& OldConnName);
    void FillEditDialog();

    void ReadSystemPrivileges();
    void SetSesEnv();
    void OnAfterConnectDB(TSQLConnection* Sender);
    void OnAfterDisconnectDB(TSQLConnection* Sender);

    static QString SectionName(const QString& connectionName);

protected:
    TSQLConnection* GetDBEXPConnection() const override { return m_connection.get(); }

private:
    // The section the connection is stored in: as read or last written, or "SQLConn " + name.
    QString storedSection(const QString& connectionName) const;
    void writeSection(TIniFile& ini, const QString& OldConnName, bool replacing);

    std::unique_ptr<TSQLConnection> m_connection;
    // The name and the exact section under which the connection is stored, once read or written.
    QString m_storedName;
    QString m_storedSection;
    // Alias and user as that section gave them or was given them.
    QString m_storedAlias;
    QString m_storedUser;
};
