#pragma once

#include <QTabWidget>

#include <functional>

// A page control whose tabs can be hidden one by one (or all), which asks a veto before the user
// changes the page, and whose changes from code are silent.
class TPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);

    QWidget* ActivePage() const { return currentWidget(); }
    // From code: no change notification.
    void SetActivePage(QWidget* page);
    void SetTabVisible(QWidget* page, bool visible);
    bool TabVisible(QWidget* page) const;
    // The tab bar itself never shows (pages are chosen by the program).
    void SetTabsShown(bool shown);

    // Asked before the user moves to another page; false keeps the current page.
    std::function<bool(QWidget* from, QWidget* to)> OnChanging;

protected:
    // The control's hint belongs to the control, not to every page on it: controls of a page
    // without a hint of their own show none.
    bool event(QEvent* event) override;
    // Ctrl+Tab and Ctrl+Shift+Tab move only between the tabs the user sees; with the tabs hidden the
    // program alone chooses the page, and the keys go on to the controls around.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // A page change made by the user.
    void Changed(QWidget* page);

private:
    bool m_tabsShown = true;
    bool m_silent = false;
    int m_last = -1;
};
