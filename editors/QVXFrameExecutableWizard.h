#pragma once

#include <QDialog>

class QTabWidget;

class TFrmExecWizard : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmExecWizard(QWidget* parent = nullptr);
    ~TFrmExecWizard() override;
};

extern TFrmExecWizard* FrmExecWizard;
