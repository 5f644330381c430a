#pragma once

#include <QDialog>

class QTabWidget;

class TFormJobStat : public QDialog
{
    Q_OBJECT
public:
    explicit TFormJobStat(QWidget* parent = nullptr);
    ~TFormJobStat() override;
};

extern TFormJobStat* FormJobStat;
