#pragma once

#include <QDialog>

class QTabWidget;

class TFormIntervalCheck : public QDialog
{
    Q_OBJECT
public:
    explicit TFormIntervalCheck(QWidget* parent = nullptr);
    ~TFormIntervalCheck() override;
};

extern TFormIntervalCheck* FormIntervalCheck;
