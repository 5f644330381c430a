#include "QVXJobDialog.h"

TQVXJobForm* QVXJobForm = nullptr;

TQVXJobForm::TQVXJobForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVXJobForm"));
}

TQVXJobForm::~TQVXJobForm()
{
    if (QVXJobForm == this)
        QVXJobForm = nullptr;
}
