#pragma once

#include <QDialog>

#include <memory>

class QPushButton;
class QTabWidget;
class QTextEdit;

namespace Ui {
class TFormHelp;
}

// Shows one RTF file of the help folder beside the window the user works in. Closing only hides it.
class TFormHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TFormHelp(QWidget* parent = nullptr);
    ~TFormHelp() override;

    // Loads the file of the help folder into the rich edit. On failure the exception is logged,
    // the rich edit says which file could not be shown and why, and the result is false.
    bool LoadRTF(const QString& FileName);

    QTabWidget* PG() const;
    QWidget* TBRtf() const;
    QWidget* TBWeb() const;
    QTextEdit* RE() const;
    QPushButton* BitBtn1() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TFormHelp> m_ui;
};

// The global instance; created at start-up, or by the first ShowHelpRTF before that.
extern TFormHelp* FormHelp;

// Loads the file into FormHelp and shows it without waiting, also while a modal dialog is open.
void ShowHelpRTF(const QString& FileName);
