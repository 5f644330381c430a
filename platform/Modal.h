#pragma once

#include <QString>
#include <QVector>

#include <functional>

class QDialog;
class QWidget;

// Modal results, numbered as the original class library numbered them.
enum TModalResult
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8
};

enum class MsgIcon
{
    None,
    Information,
    Warning,
    Error,
    Question
};

enum MsgButton
{
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8
};

struct ModalRequest
{
    enum Kind
    {
        MessageBox,
        CheckBoxConfirm,
        Dialog,
        OpenFile
    };
    Kind kind = MessageBox;
    QString caption;
    QString text;
    QString checkCaption;
    QString dialogName; // object name of an executed dialog
    int buttons = 0;
    MsgIcon icon = MsgIcon::None;
};

struct ModalAnswer
{
    int result = mrOk;
    bool checked = false; // the check box of a check-box confirmation
    QString text;         // the file name of a file dialog
    // Runs on the dialog before the answer is returned (set fields, click buttons). When
    // useDialogResult is set, the dialog's own result() becomes the answer.
    std::function<void(QDialog*)> action;
    bool useDialogResult = false;
};

// The one way to anything modal: message boxes, check-box confirmations, file dialogs and the
// exec() of every dialog. Tests script the next answers and read back what was asked; while a
// script is active nothing ever blocks, and a prompt without a scripted answer is reported to the
// test's handler and answered with Cancel.
class ModalService
{
public:
    static int messageBox(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon, int buttons);
    static int confirmWithCheckBox(QWidget* parent, const QString& text, const QString& caption,
                                   const QString& checkCaption, bool* checked);
    // summary describes the dialog's content for the record (e.g. an error dialog's headline).
    static int execDialog(QDialog* dialog, const QString& summary = QString());
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

    static void beginScript(std::function<void(const ModalRequest&)> onUnscripted);
    static void endScript();
    static bool scripted();
    static void pushAnswer(ModalAnswer answer);
    static int pendingAnswers();
    static const QVector<ModalRequest>& asked();
    static void clearAsked();
};
