#include "Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace {
struct ScriptState
{
    bool active = false;
    std::function<void(const ModalRequest&)> onUnscripted;
    std::deque<ModalAnswer> answers;
    QVector<ModalRequest> asked;
};

ScriptState& state()
{
    static ScriptState s;
    return s;
}

// Returns true and fills answer when a script is active (scripted or not).
bool takeScripted(const ModalRequest& request, ModalAnswer* answer)
{
    ScriptState& s = state();
    if (!s.active)
        return false;
    s.asked.append(request);
    if (s.answers.empty()) {
        if (s.onUnscripted)
            s.onUnscripted(request);
        *answer = ModalAnswer();
        answer->result = mrCancel;
        return true;
    }
    *answer = std::move(s.answers.front());
    s.answers.pop_front();
    return true;
}

QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Esc and the window's close button answer Cancel, whichever buttons the box has: Qt would
// click No (the detected escape button) instead.
class PromptBox : public QMessageBox
{
public:
    PromptBox(Icon icon, const QString& caption, const QString& text, QWidget* parent)
        : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent)
    {}
    bool dismissed = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->matches(QKeySequence::Cancel)) {
            dismissed = true;
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (!clickedButton())
            dismissed = true;
        QDialog::closeEvent(e);
    }
};

int runBox(PromptBox& box, int buttons)
{
    QVector<QPair<QAbstractButton*, int>> map;
    auto add = [&](int flag, QMessageBox::StandardButton sb, int result) {
        if (buttons & flag)
            map.append({box.addButton(sb), result});
    };
    add(mbYes, QMessageBox::Yes, mrYes);
    add(mbNo, QMessageBox::No, mrNo);
    add(mbOK, QMessageBox::Ok, mrOk);
    add(mbCancel, QMessageBox::Cancel, mrCancel);
    box.exec();
    if (box.dismissed)
        return mrCancel;
    for (const auto& [b, r] : map)
        if (box.clickedButton() == b)
            return r;
    return mrCancel;
}
} // namespace

int ModalService::messageBox(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon, int buttons)
{
    ModalRequest req{ModalRequest::MessageBox, caption, text, QString(), QString(), buttons, icon};
    ModalAnswer a;
    if (takeScripted(req, &a))
        return a.result;
    PromptBox box(toIcon(icon), caption, text, parent);
    return runBox(box, buttons);
}

int ModalService::confirmWithCheckBox(QWidget* parent, const QString& text, const QString& caption,
                                      const QString& checkCaption, bool* checked)
{
    ModalRequest req{
        ModalRequest::CheckBoxConfirm, caption, text, checkCaption, QString(), mbYes | mbNo, MsgIcon::Question};
    ModalAnswer a;
    if (takeScripted(req, &a)) {
        if (checked)
            *checked = a.checked;
        return a.result;
    }
    PromptBox box(QMessageBox::Question, caption, text, parent);
    auto* cb = new QCheckBox(checkCaption, &box);
    cb->setChecked(false);
    box.setCheckBox(cb);
    const int r = runBox(box, mbYes | mbNo);
    // A dismissed question leaves its option unchosen, whatever was ticked before.
    if (checked)
        *checked = r != mrCancel && cb->isChecked();
    return r;
}

int ModalService::execDialog(QDialog* dialog, const QString& summary)
{
    ModalRequest req{ModalRequest::Dialog, dialog->windowTitle(), summary, QString(), dialog->objectName(), 0,
                     MsgIcon::None};
    ModalAnswer a;
    if (takeScripted(req, &a)) {
        if (a.action)
            a.action(dialog);
        return a.useDialogResult ? dialog->result() : a.result;
    }
    return dialog->exec();
}

QString ModalService::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    ModalRequest req{ModalRequest::OpenFile, caption, dir, QString(), QString(), 0, MsgIcon::None};
    ModalAnswer a;
    if (takeScripted(req, &a))
        return a.result == mrOk ? a.text : QString();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

void ModalService::beginScript(std::function<void(const ModalRequest&)> onUnscripted)
{
    ScriptState& s = state();
    s.active = true;
    s.onUnscripted = std::move(onUnscripted);
    s.answers.clear();
    s.asked.clear();
}

void ModalService::endScript()
{
    state() = ScriptState();
}

bool ModalService::scripted()
{
    return state().active;
}

void ModalService::pushAnswer(ModalAnswer answer)
{
    state().answers.push_back(std::move(answer));
}

int ModalService::pendingAnswers()
{
    return int(state().answers.size());
}

const QVector<ModalRequest>& ModalService::asked()
{
    return state().asked;
}

void ModalService::clearAsked()
{
    state().asked.clear();
}
