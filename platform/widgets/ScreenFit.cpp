#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ScreenFit {

namespace {

QScreen* screenOf(const QWidget* window)
{
    if (QScreen* s = QGuiApplication::screenAt(window->frameGeometry().center()))
        return s;
    if (QScreen* s = window->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

// The room the window system's frame takes around the client area. Until the system has framed the
// window (before its first show, and on some systems a moment after it) another framed window of the
// program stands in: a title bar left out would put the window's bottom edge under a desktop panel.
QSize frameExtra(const QWidget* window)
{
    const QSize own = window->frameGeometry().size() - window->geometry().size();
    if (!own.isEmpty() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowFlags().testFlag(Qt::FramelessWindowHint) ||
            (other->windowType() != Qt::Window && other->windowType() != Qt::Dialog))
            continue;
        const QSize extra = other->frameGeometry().size() - other->geometry().size();
        if (!extra.isEmpty())
            return extra;
    }
    return own;
}

// The window's frame as it is, or as it will be once the window system has framed the window.
QRect framedGeometry(const QWidget* window)
{
    return QRect(window->frameGeometry().topLeft(), window->size() + frameExtra(window));
}

class Keeper : public QObject
{
public:
    explicit Keeper(QWidget* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Where a window first appears is its own to choose; a window that grows afterwards is kept on
        // screen, and so is one whose frame the window system has only now put round it.
        if (watched != m_window || !m_window->isVisible() || m_busy)
            return false;
        if (event->type() != QEvent::Resize && event->type() != QEvent::Move)
            return false;
        const QSize framed = m_window->frameGeometry().size() - m_window->geometry().size();
        if (event->type() == QEvent::Move && framed == m_framed)
            return false;
        m_framed = framed;
        m_busy = true;
        KeepOnScreen(m_window);
        m_busy = false;
        return false;
    }

private:
    QWidget* m_window;
    QSize m_framed;
    bool m_busy = false;
};

} // namespace

QRect AvailableArea(const QWidget* window)
{
    QScreen* s = screenOf(window);
    return s ? s->availableGeometry() : QRect();
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return;
    const QSize extra = frameExtra(window);
    // Too large for the area: smaller, as far as its content allows.
    const QSize room = area.size() - extra;
    if (window->width() > room.width() || window->height() > room.height()) {
        const QSize smaller = window->size().boundedTo(room).expandedTo(window->minimumSize());
        if (smaller != window->size())
            window->resize(smaller);
    }
    QRect frame = framedGeometry(window);
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != window->frameGeometry().topLeft())
        window->move(frame.topLeft());
}

void CentreOn(QWidget* window, const QWidget* on)
{
    if (!window)
        return;
    if (on) {
        QRect frame = framedGeometry(window);
        frame.moveCenter(on->frameGeometry().center());
        window->move(frame.topLeft());
    }
    KeepOnScreen(window);
}

void CentreOnScreenOf(QWidget* window, const QWidget* on)
{
    if (!window)
        return;
    QScreen* s = on ? screenOf(on) : QGuiApplication::primaryScreen();
    if (s) {
        QRect frame = framedGeometry(window);
        frame.moveCenter(s->availableGeometry().center());
        window->move(frame.topLeft());
    }
    KeepOnScreen(window);
}

QWidget* Opener(const QWidget* window)
{
    QWidget* opener = QApplication::activeWindow();
    if (opener && opener != window && opener->isVisible())
        return opener;
    if (window->parentWidget())
        return window->parentWidget()->window();
    return nullptr;
}

void Install(QWidget* window)
{
    window->installEventFilter(new Keeper(window));
}

} // namespace ScreenFit
