#pragma once

class QRect;
class QWidget;

// Keeps windows on the screen a user sees: a window's frame stays within the available area of the
// screen it is on, however it grows while open.
namespace ScreenFit {

// The available area of the screen that holds the window's centre (the screen it would be shown
// on when it is not yet).
QRect AvailableArea(const QWidget* window);

// Moves the window (up and left first) until its frame lies within the available area; a window
// larger than the area is made smaller where its minimum size allows, and is placed at the area's
// top left otherwise.
void KeepOnScreen(QWidget* window);

// Centres the window's frame on the other window's frame, then keeps it on screen.
void CentreOn(QWidget* window, const QWidget* on);

// Centres the window on the available area of the screen the other window is on (the primary
// screen when there is none), then keeps it on screen.
void CentreOnScreenOf(QWidget* window, const QWidget* on);

// The window the user opened this one from: the active window, else the parent's window, else none.
QWidget* Opener(const QWidget* window);

// From now on the window is kept on screen each time it is resized while shown.
void Install(QWidget* window);

} // namespace ScreenFit
