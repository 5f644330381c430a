#include "QVXScheduleDialog.h"

TQvxScheduleForm* QvxScheduleForm = nullptr;

TQvxScheduleForm::TQvxScheduleForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QvxScheduleForm"));
}

TQvxScheduleForm::~TQvxScheduleForm()
{
    if (QvxScheduleForm == this)
        QvxScheduleForm = nullptr;
}
