#pragma once

#include <QDialog>

class QTabWidget;

class TQVXJobForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQVXJobForm(QWidget* parent = nullptr);
    ~TQVXJobForm() override;
};

extern TQVXJobForm* QVXJobForm;
