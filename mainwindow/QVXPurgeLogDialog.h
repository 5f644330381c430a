#pragma once

#include <QDialog>

class QTabWidget;

class TFrmPurgeLog : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPurgeLog(QWidget* parent = nullptr);
    ~TFrmPurgeLog() override;
};

extern TFrmPurgeLog* FrmPurgeLog;
