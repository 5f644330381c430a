#include "QVXProgramDialog.h"

TQvxProgramForm* QvxProgramForm = nullptr;

TQvxProgramForm::TQvxProgramForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QvxProgramForm"));
}

TQvxProgramForm::~TQvxProgramForm()
{
    if (QvxProgramForm == this)
        QvxProgramForm = nullptr;
}
