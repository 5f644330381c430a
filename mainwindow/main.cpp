#include "core/CoreHost.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "mainwindow/QVXSQLScript.h"
#include "mainwindow/QVXSQLViewDialog.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalyx - Vantrel"));
    CoreHost::SetScriptRecorder(&TSQLScript::instance());

    // Until the main window exists the program shows the script a preview records.
    FormSQLView = new TFormSQLView();
    DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
    DBMSScheduler->SetLogSQLOnly(true);
    TSQLScript::instance().ClearSQLScript();
    DBMSScheduler->Sched_Enable(QStringLiteral("NIGHTLY_BACKUP"), false, true);
    DBMSScheduler->Sched_Set_Attribute(QStringLiteral("NIGHTLY_BACKUP"), QStringLiteral("comments"),
                                       QStringLiteral("Runs every night"), true, false);
    DBMSScheduler->Sched_Enable(QStringLiteral("NIGHTLY_BACKUP"), true, false);
    DBMSScheduler->SetLogSQLOnly(false);
    TSQLScript::instance().ShowSQLScript();
    return 0;
}
