#include "QVXJobWizard.h"

TQVXJobWizardForm* QVXJobWizardForm = nullptr;

TQVXJobWizardForm::TQVXJobWizardForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVXJobWizardForm"));
}

TQVXJobWizardForm::~TQVXJobWizardForm()
{
    if (QVXJobWizardForm == this)
        QVXJobWizardForm = nullptr;
}
