#include "QVXDependenciDialog.h"

TDialogSchedDepend* DialogSchedDepend = nullptr;

TDialogSchedDepend::TDialogSchedDepend(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogSchedDepend"));
    setWindowTitle(QStringLiteral("Object Dependencies Chart"));
}

TDialogSchedDepend::~TDialogSchedDepend()
{
    if (DialogSchedDepend == this)
        DialogSchedDepend = nullptr;
}
