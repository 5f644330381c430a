#pragma once

#include <QDialog>

class QAbstractButton;
class QLabel;

// What every editor dialog shares. OK runs the save (OkClick) and closes with the OK result only
// when the save left AllowCloseWindow set; a failed save keeps the dialog open with everything the
// user entered. The window's close button asks AllowCloseWindow too; Cancel and Esc always close.
// Execute() returns mrOk only after a save has completed during this opening.
class TEditorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TEditorDialog(QWidget* parent = nullptr);

    // Shows the dialog modally through the modal seam, centred on the main window.
    int Execute();

    // The answer to the close query; a failed save sets it false.
    bool AllowCloseWindow = true;

    void done(int result) override;
    // Esc: as if Cancel were clicked.
    void reject() override;

protected:
    // Moves the focusable controls of a frame made after the form into the tab order right after the
    // given control (they would otherwise follow the dialog's buttons).
    static void PlaceInTabOrder(QWidget* after, QWidget* frame);
    // A hidden, word-wrapped line made in code, for what an edited object keeps as stored or what keeps
    // OK disabled.
    static QLabel* NoteLabel(QWidget* parent, const char* name);

    // Called once from the subclass constructor with the form's OK and Cancel buttons.
    void SetDialogButtons(QAbstractButton* ok, QAbstractButton* cancel);

    // Each showing, before the dialog appears (AllowCloseWindow is already true).
    virtual void FormShow() {}
    // The save; sets AllowCloseWindow false when it failed.
    virtual void OkClick() = 0;
    // Before a Cancel closes the dialog.
    virtual void CancelClick() {}

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void runOk();
    void runCancel();
    void fitToContent();
    void focusFirstField();
    void centreOnMainWindow();

    bool m_saved = false;
    bool m_centreWhenShown = false;
};
