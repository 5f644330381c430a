#include "QVXIntervalCheck.h"

TFormIntervalCheck* FormIntervalCheck = nullptr;

TFormIntervalCheck::TFormIntervalCheck(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIntervalCheck"));
}

TFormIntervalCheck::~TFormIntervalCheck()
{
    if (FormIntervalCheck == this)
        FormIntervalCheck = nullptr;
}
