#pragma once

#include <QDialog>

class QTabWidget;

class TQVXJobWizardForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQVXJobWizardForm(QWidget* parent = nullptr);
    ~TQVXJobWizardForm() override;
};

extern TQVXJobWizardForm* QVXJobWizardForm;
