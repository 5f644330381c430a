#pragma once

#include <QDialog>

#include <exception>
#include <memory>

class QTimer;
class QLabel;
class QPlainTextEdit;

namespace Ui {
class TOraErrorDialog;
}

// The program's one error dialog: a headline naming the failed operation above the server's text.
class TOraErrorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TOraErrorDialog(QWidget* parent = nullptr);
    ~TOraErrorDialog() override;

    QLabel* LBText() const;
    QPlainTextEdit* MErrTextDetail() const;
    QTimer* TMUp() const { return m_timer; }
    // True from the moment a report is shown until it is closed.
    bool IsOpen() const { return m_open; }

    // Shows the report modally and returns when the dialog is closed. While a report is open, a
    // further one is added below it and returns at once. Only a detail the server gave is captioned
    // as the server's description.
    void Report(const QString& headline, const QString& detail, bool fromServer = true);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int r) override;

private:
    void FormShow();
    void TMUpTimer();
    void BitBtn1Click();
    void FormClose();

    std::unique_ptr<Ui::TOraErrorDialog> m_ui;
    QTimer* m_timer;
    bool m_open = false;
};

// The global instance; created at start-up, or on the first report before that.
extern TOraErrorDialog* OraErrorDialog;

QString LfToCrLf(const QString& text);
// The exception's message is captioned as the server's only when the server raised it.
void ShowOraError(const QString& headline, const std::exception& e);
// A detail the server gave.
void ShowErrorText(const QString& headline, const QString& detail);
// A detail taken from the exception, captioned as the server's only when the server raised it.
void ShowErrorText(const QString& headline, const QString& detail, const std::exception& cause);
// A refusal or finding of the program's own, which no server said.
void ShowRefusalText(const QString& headline, const QString& detail);
// The one or the other, as the caller knows where the detail came from.
void ShowErrorTextFrom(bool fromServer, const QString& headline, const QString& detail);
