#include "EditorDialog.h"

#include "CoreHost.h"
#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/widgets/ScreenFit.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

TEditorDialog::TEditorDialog(QWidget* parent) : QDialog(parent)
{
    // A dialog that grows while open (a page or a frame shown) moves up rather than past the screen's edge.
    ScreenFit::Install(this);
}

void TEditorDialog::SetDialogButtons(QAbstractButton* ok, QAbstractButton* cancel)
{
    connect(ok, &QAbstractButton::clicked, this, &TEditorDialog::runOk);
    // The OK button is the dialog's default: Enter in a field saves, not whichever button follows the field.
    if (auto* button = qobject_cast<QPushButton*>(ok))
        button->setDefault(true);
    connect(cancel, &QAbstractButton::clicked, this, &TEditorDialog::runCancel);
}

int TEditorDialog::Execute()
{
    m_saved = false;
    AllowCloseWindow = true;
    setResult(mrNone);
    RunGuarded([this]() { FormShow(); });
    focusFirstField();
    fitToContent();
    centreOnMainWindow();
    m_centreWhenShown = true;
    const int r = ModalService::execDialog(this);
    return r == mrOk && m_saved ? mrOk : mrCancel;
}

void TEditorDialog::runOk()
{
    AllowCloseWindow = true;
    bool completed = false;
    RunGuarded([this, &completed]() {
        OkClick();
        completed = true;
    });
    // A save that raised is no completed save: the dialog stays open after the error report.
    if (!completed || !AllowCloseWindow)
        return;
    m_saved = true;
    done(mrOk);
}

void TEditorDialog::runCancel()
{
    RunGuarded([this]() { CancelClick(); });
    AllowCloseWindow = true;
    done(mrCancel);
}

void TEditorDialog::reject()
{
    runCancel();
}

void TEditorDialog::done(int result)
{
    if (!AllowCloseWindow)
        return;
    QDialog::done(result);
}

void TEditorDialog::closeEvent(QCloseEvent* event)
{
    if (!AllowCloseWindow) {
        event->ignore();
        return;
    }
    RunGuarded([this]() { CancelClick(); });
    done(mrCancel);
    event->accept();
}

namespace {
bool takesTabFocus(const QWidget* w, const QWidget* window)
{
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window);
}
} // namespace

void TEditorDialog::PlaceInTabOrder(QWidget* after, QWidget* frame)
{
    QList<QWidget*> controls;
    for (QWidget* w = frame->nextInFocusChain(); w != frame && frame->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)
            controls.append(w);
    for (QWidget* w : controls) {
        setTabOrder(after, w);
        after = w;
    }
}

QLabel* TEditorDialog::NoteLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setVisible(false);
    return label;
}

void TEditorDialog::focusFirstField()
{
    // Each opening starts on the first field, whichever control had the focus when it last closed;
    // page tabs and push buttons are no field, but a window of buttons only starts on its first.
    QWidget* firstControl = nullptr;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        const QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        if (!takesTabFocus(w, this) || qobject_cast<const QTabBar*>(target))
            continue;
        if (!qobject_cast<const QPushButton*>(target) && !qobject_cast<const QToolButton*>(target)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
        if (!firstControl)
            firstControl = w;
    }
    if (firstControl)
        firstControl->setFocus(Qt::TabFocusReason);
}

void TEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once shown, the window knows its final size and the frame the system gives it: it is placed
    // again, so that the first opening is centred like every later one.
    if (m_centreWhenShown) {
        m_centreWhenShown = false;
        centreOnMainWindow();
    }
}

void TEditorDialog::fitToContent()
{
    // Style sheets and fonts take effect on polishing: only then do the controls know what they
    // need. A form's own size, fixed or not, gives way to what its content needs.
    ensurePolished();
    if (!layout())
        return;
    // A hidden window does not redo its layouts: what was added or changed since it was last shown
    // (frames made in code, captions, bold fonts) is measured afresh.
    for (QWidget* w : findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    layout()->activate();
    const QSize need = layout()->totalMinimumSize();
    if (minimumWidth() < need.width() || minimumHeight() < need.height())
        setMinimumSize(minimumSize().expandedTo(need));
    if (maximumWidth() < need.width() || maximumHeight() < need.height())
        setMaximumSize(maximumSize().expandedTo(need));
    resize(size().expandedTo(need));
}

void TEditorDialog::centreOnMainWindow()
{
    // The global dialogs have no parent; the registered main window is the one to centre on.
    ScreenFit::CentreOn(this, dynamic_cast<const QWidget*>(CoreHost::MainWindow()));
}
