#include "EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace EnterKey {

namespace {

class Catcher : public QObject
{
public:
    Catcher(QWidget* window, std::function<void()> action) : QObject(window), m_action(std::move(action)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::NoModifier)
            return false;
        key->accept();
        if (m_action)
            m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void Install(QWidget* window, std::function<void()> action)
{
    // A key event no control accepted goes on to the window, whose filters see it before the dialog's
    // own handling clicks its default button.
    window->installEventFilter(new Catcher(window, std::move(action)));
}

} // namespace EnterKey
