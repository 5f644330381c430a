#include "PageControl.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QToolTip>

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent)
{
    // Every tab shows its whole caption: the control is as wide as its tabs, never scrolled or elided.
    tabBar()->setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_silent) {
            m_last = index;
            return;
        }
        if (OnChanging && m_last >= 0 && m_last != index && !OnChanging(widget(m_last), widget(index))) {
            m_silent = true;
            setCurrentIndex(m_last);
            m_silent = false;
            return;
        }
        m_last = index;
        emit Changed(widget(index));
    });
}

void TPageControl::SetActivePage(QWidget* page)
{
    m_silent = true;
    setCurrentWidget(page);
    m_silent = false;
    m_last = currentIndex();
}

void TPageControl::SetTabVisible(QWidget* page, bool visible)
{
    const int i = indexOf(page);
    if (i < 0)
        return;
    m_silent = true;
    setTabVisible(i, visible);
    if (visible && !isTabVisible(currentIndex()))
        setCurrentIndex(i);
    m_silent = false;
    m_last = currentIndex();
}

bool TPageControl::TabVisible(QWidget* page) const
{
    const int i = indexOf(page);
    return i >= 0 && isTabVisible(i);
}

void TPageControl::SetTabsShown(bool shown)
{
    m_tabsShown = shown;
    tabBar()->setHidden(!shown);
    // Hidden tabs take no focus: Tab would otherwise stop at the control and go nowhere.
    setFocusPolicy(shown ? Qt::TabFocus : Qt::NoFocus);
}

bool TPageControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        QWidget* under = childAt(at);
        for (QWidget* w = under; w && w != this; w = w->parentWidget())
            if (indexOf(w) >= 0) {
                QToolTip::hideText();
                event->accept();
                return true;
            }
    }
    return QTabWidget::event(event);
}

void TPageControl::keyPressEvent(QKeyEvent* event)
{
    const bool ctrlTab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                         event->modifiers().testFlag(Qt::ControlModifier);
    if (!ctrlTab) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    if (!m_tabsShown || tabBar()->isHidden()) {
        event->ignore();
        return;
    }
    const int step = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1;
    const int n = count();
    for (int i = 1; i < n; ++i) {
        const int page = ((currentIndex() + step * i) % n + n) % n;
        if (isTabVisible(page) && isTabEnabled(page)) {
            // Through the user's path: the veto is asked.
            setCurrentIndex(page);
            break;
        }
    }
    event->accept();
}
