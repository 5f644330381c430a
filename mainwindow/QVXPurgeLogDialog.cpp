#include "QVXPurgeLogDialog.h"

TFrmPurgeLog* FrmPurgeLog = nullptr;

TFrmPurgeLog::TFrmPurgeLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPurgeLog"));
    setWindowTitle(QStringLiteral("Purge Job Log"));
}

TFrmPurgeLog::~TFrmPurgeLog()
{
    if (FrmPurgeLog == this)
        FrmPurgeLog = nullptr;
}
