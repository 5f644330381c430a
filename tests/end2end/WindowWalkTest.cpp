#include "WindowWalk.h"
#include "ReadableControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QSet>
#include <QTest>

using walk::Window;

namespace {

// The buttons of a shown window that a user presses: shown and enabled, not a part of another
// control (a tab bar's arrows, a picker's own), not one that only shows a state.
QList<QAbstractButton*> buttonsOf(QWidget* window)
{
    QList<QAbstractButton*> r;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !b->isVisible() || !b->isEnabled() ||
            b->objectName().startsWith(QLatin1String("qt_")) || b->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        bool part = false;
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QTabBar*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
                qobject_cast<QCalendarWidget*>(p))
                part = true;
        if (!part)
            r << b;
    }
    return r;
}

// Where one Tab press after another leads from the window's focus, once round.
QSet<QWidget*> tabRound(QWidget* window, QStringList& faults, const QString& state)
{
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window || !start->isVisible()) {
        for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        start = QApplication::focusWidget();
    }
    QSet<QWidget*> visited;
    if (!start) {
        faults << state + QStringLiteral(": no control takes the focus");
        return visited;
    }
    visited.insert(start);
    QWidget* at = start;
    bool left = false;
    // A grid goes from cell to cell, a picker from section to section, before Tab leaves it.
    for (int i = 0; i < 3000; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (!next || next->window() != window) {
            faults << state + QStringLiteral(": Tab leaves the window from ") + readable::pathOf(at, window);
            break;
        }
        at = next;
        if (at == start && left)
            break;
        left = left || at != start;
        visited.insert(at);
    }
    return visited;
}

bool reached(QWidget* w, const QSet<QWidget*>& visited)
{
    for (QWidget* v : visited)
        if (v == w || (v->focusProxy() == w) || (w->focusProxy() && w->focusProxy() == v))
            return true;
    // Of exclusive radio buttons Tab stops at one; the arrows move within them.
    if (auto* radio = qobject_cast<QRadioButton*>(w))
        for (QRadioButton* sibling : w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (sibling->autoExclusive() == radio->autoExclusive() && visited.contains(sibling))
                return true;
    return false;
}

// The window inside the desktop's available area, and each of its buttons whole on the screen: not
// past the area's edge, not cut by what holds it (a scrolled area shows what it holds on the way).
void checkPlace(QWidget* window, const QRect& available, const QString& state, QStringList& faults)
{
    const QRect frame = window->frameGeometry();
    if (!available.contains(frame))
        faults << QStringLiteral("%1: frame %2,%3 %4 leaves the available area %5,%6 %7")
                      .arg(state)
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(readable::sizeText(frame.size()))
                      .arg(available.x())
                      .arg(available.y())
                      .arg(readable::sizeText(available.size()));
    for (QAbstractButton* b : buttonsOf(window)) {
        const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!available.contains(global) || readable::cutByAncestors(b))
            faults << state + QStringLiteral(": button ") + readable::pathOf(b, window) +
                          QStringLiteral(" not in sight");
    }
}

void checkTab(QWidget* window, const QString& state, QStringList& faults)
{
    const QSet<QWidget*> visited = tabRound(window, faults, state);
    for (QAbstractButton* b : buttonsOf(window))
        if (!reached(b, visited))
            faults << state + QStringLiteral(": Tab does not reach ") + readable::pathOf(b, window);
}

// Enter in each field (every control Tab reaches but a push button, which Enter presses) leaves the
// window open.
void checkEnter(QWidget* window, const QString& state, QStringList& faults)
{
    QStringList fields;
    QStringList dummy;
    for (QWidget* w : tabRound(window, dummy, state)) {
        if (qobject_cast<QPushButton*>(w) || !w->isVisible() || !w->isEnabled())
            continue;
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Return);
        walk::settle();
        if (!window->isVisible()) {
            faults << state + QStringLiteral(": Enter in ") + readable::pathOf(w, window) +
                          QStringLiteral(" closes the window");
            window->show();
            walk::settle();
        }
    }
}

class WindowWalkTest : public walk::WindowWalk
{};

} // namespace

INSTANTIATE_TEST_SUITE_P(Desktops, WindowWalkTest, ::testing::ValuesIn(walk::desktops()),
                         [](const ::testing::TestParamInfo<walk::Desktop>& info) { return walk::nameOf(info.param); });

// Every window, in each state and on each page a user reaches, lies within the available area with
// its buttons in sight, and Tab reaches each of its buttons.
TEST_P(WindowWalkTest, EveryWindowFitsAndTabReachesEveryButton)
{
    QStringList faults;
    walkAll([&](QWidget* w, const Window&, const QString& state) {
        checkPlace(w, available, state, faults);
        checkTab(w, state, faults);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Enter in a field closes no window whose design names no default action.
TEST_P(WindowWalkTest, EnterClosesNoWindowWithoutADefaultAction)
{
    QStringList faults;
    int looked = 0;
    walkAll([&](QWidget* w, const Window& window, const QString& state) {
        if (window.namesDefault || window.modeless && w == this->window.get())
            return;
        ++looked;
        checkEnter(w, state, faults);
    });
    EXPECT_GT(looked, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
