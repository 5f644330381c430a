#pragma once

#include <QDialog>

class QTabWidget;

class TDialogSchedDepend : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogSchedDepend(QWidget* parent = nullptr);
    ~TDialogSchedDepend() override;
};

extern TDialogSchedDepend* DialogSchedDepend;
