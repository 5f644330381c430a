#include "EditorDialog.h"

#include "CoreHost.h"
#include "platform/Guard.h"
#include "platform/Modal.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLayout>

TEditorDialog::TEditorDialog(QWidget* parent) : QDialog(parent) {}

void TEditorDialog::SetDialogButtons(QAbstractButton* ok, QAbstractButton* cancel)
{
    connect(ok, &QAbstractButton::clicked, this, &TEditorDialog::runOk);
    connect(cancel, &QAbstractButton::clicked, this, &TEditorDialog::runCancel);
}

int TEditorDialog::Execute()
{
    m_saved = false;
    AllowCloseWindow = true;
    setResult(mrNone);
    RunGuarded([this]() { FormShow(); });
    fitToContent();
    centreOnMainWindow();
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

void TEditorDialog::fitToContent()
{
    // Style sheets and fonts take effect on polishing: only then do the controls know what they
    // need. A form's own size, fixed or not, gives way to what its content needs.
    ensurePolished();
    if (!layout())
        return;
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
    const auto* main = dynamic_cast<const QWidget*>(CoreHost::MainWindow());
    if (!main)
        return;
    const QRect frame = main->frameGeometry();
    QRect own = geometry();
    own.moveCenter(frame.center());
    move(own.topLeft());
}
