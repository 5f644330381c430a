#pragma once

#include <QDialog>

class QTabWidget;

class TQVXScheduleRepeatinDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TQVXScheduleRepeatinDialog(QWidget* parent = nullptr);
    ~TQVXScheduleRepeatinDialog() override;
};

extern TQVXScheduleRepeatinDialog* QVXScheduleRepeatinDialog;
