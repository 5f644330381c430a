#include "QVXFrameExecutableWizard.h"

TFrmExecWizard* FrmExecWizard = nullptr;

TFrmExecWizard::TFrmExecWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmExecWizard"));
    setWindowTitle(QStringLiteral("Executable File Wizard"));
}

TFrmExecWizard::~TFrmExecWizard()
{
    if (FrmExecWizard == this)
        FrmExecWizard = nullptr;
}
