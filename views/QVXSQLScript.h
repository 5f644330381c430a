#pragma once

#include "core/CoreHost.h"

#include <QStringList>

// The recorded SQL script: the statements a preview would have sent, in order, one entry each.
// It exists before the main window does; the main window's methods of the same names use it.
class TSQLScript : public IScriptRecorder
{
public:
    void AddSelectToSQLScript(TSQLQuery* Q) override;
    void ClearSQLScript();
    QString GetSQLScript() const;
    // Puts the script into the SQL view (replacing its text) and shows it modally.
    void ShowSQLScript();
    const QStringList& SQLLog() const { return m_log; }

    static TSQLScript& instance();

private:
    QStringList m_log; // held in memory only
};
