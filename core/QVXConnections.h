#pragma once

#include "QVXTreeItemAncestor.h"

#include <memory>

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

    // Connects; the after-connect steps run inside. The password-expiry warning (ORA-28002) is
    // swallowed, every other error raised.
    void ConnectDB();
    void DisconnectDB();

    QString GetTreeText() override;
    void SetTreeIcon(TTreeView* Tree) override;
    void ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName) override;

    void LoadFromIniFile();
    void SaveToIniFile();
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
    std::unique_ptr<TSQLConnection> m_connection;
};
