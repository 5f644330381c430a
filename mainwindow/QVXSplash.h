#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QLocale;
class QTimer;
class QToolButton;

namespace Ui {
class TFormSplash;
}

// The program's picture with its version: the splash while the program starts (the user cannot
// close it) and the about box (the user closes it). Closing only hides the window.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* parent = nullptr);
    ~TFormSplash() override;

    // Sets the version text and the close permission and shows the window without waiting.
    void DoSplash(bool AllowClose);
    // The window closes itself 10 seconds later.
    void RunAutoclose();

    bool AllowClose() const { return FAllowClose; }
    void SetAllowClose(bool value);

    QLabel* Image1() const;
    QLabel* LBVer() const;
    QToolButton* SBClose() const;
    QTimer* TimerClose() const { return m_timerClose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormKeyUp(int key);
    void Image1Click();
    void SBCloseClick();
    void TimerCloseTimer();

    std::unique_ptr<Ui::TFormSplash> m_ui;
    QTimer* m_timerClose;
    bool FAllowClose = false;
};

extern TFormSplash* FormSplash;

// "Ver " and the version under the locale's number settings with a dot for its decimal comma, then
// the platform label of a build whose pointers have wordSize bits.
QString SplashVersionText(const QLocale& locale, int wordSize);
