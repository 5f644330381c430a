#pragma once

#include <QDialog>

#include <memory>

class TSynMemo;
class QPushButton;

namespace Ui {
class TFormSQLView;
}

// Shows a recorded script; the user may edit and copy the text, nothing reads it back.
class TFormSQLView : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSQLView(QWidget* parent = nullptr);
    ~TFormSQLView() override;

    TSynMemo* SynMemoSQL() const;
    QPushButton* BitBtn1() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each opening is wide enough for the script's longest line, up to most of the screen.
    void FitToScript();

    std::unique_ptr<Ui::TFormSQLView> m_ui;
};

extern TFormSQLView* FormSQLView;
