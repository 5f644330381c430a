#include "QVX_JobStatistics.h"

TFormJobStat* FormJobStat = nullptr;

TFormJobStat::TFormJobStat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormJobStat"));
    setWindowTitle(QStringLiteral("Job Statistics"));
}

TFormJobStat::~TFormJobStat()
{
    if (FormJobStat == this)
        FormJobStat = nullptr;
}
