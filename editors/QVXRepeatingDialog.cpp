#include "QVXRepeatingDialog.h"

TQVXScheduleRepeatinDialog* QVXScheduleRepeatinDialog = nullptr;

TQVXScheduleRepeatinDialog::TQVXScheduleRepeatinDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVXScheduleRepeatinDialog"));
    setWindowTitle(QStringLiteral("Repeating Interval"));
}

TQVXScheduleRepeatinDialog::~TQVXScheduleRepeatinDialog()
{
    if (QVXScheduleRepeatinDialog == this)
        QVXScheduleRepeatinDialog = nullptr;
}
