#pragma once

#include <QDialog>

class QTabWidget;

class TQvxScheduleForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQvxScheduleForm(QWidget* parent = nullptr);
    ~TQvxScheduleForm() override;
};

extern TQvxScheduleForm* QvxScheduleForm;
