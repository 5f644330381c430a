#pragma once

#include <QDialog>

class QTabWidget;

class TQvxProgramForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQvxProgramForm(QWidget* parent = nullptr);
    ~TQvxProgramForm() override;
};

extern TQvxProgramForm* QvxProgramForm;
