#pragma once

#include <functional>

class QWidget;

// Enter in a window whose design names no default action: a push button with the focus still takes
// it, but a key that no control takes reaches no default button (which would close the window).
namespace EnterKey {

// From now on Enter and Return that no control of the window takes run the action given, or nothing.
void Install(QWidget* window, std::function<void()> action = {});

} // namespace EnterKey
