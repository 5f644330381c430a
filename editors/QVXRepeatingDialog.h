#pragma once

#include "core/EditorDialog.h"

#include <memory>

class QLabel;
class QPushButton;
class TFrameRepeat;

namespace Ui {
class TQVXScheduleRepeatinDialog;
}

// "Repeating Interval": the repeat-interval frame the schedule frame and the schedule dialog use.
// It keeps no data of its own; its hosts preset, load and read the frame.
class TQVXScheduleRepeatinDialog : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TQVXScheduleRepeatinDialog(QWidget* parent = nullptr);
    ~TQVXScheduleRepeatinDialog() override;

    void FrameRepeatingChanged(QObject* Sender, bool IsOK);
    void FrameRepeat1SBCheckSyntaxClick();

    QLabel* LBCaption = nullptr;
    TFrameRepeat* FrameRepeat1 = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    // The frame's content is read by the host after the OK result; an expression the parser
    // rejects keeps the dialog open.
    void OkClick() override;

private:
    std::unique_ptr<Ui::TQVXScheduleRepeatinDialog> m_ui;
};

extern TQVXScheduleRepeatinDialog* QVXScheduleRepeatinDialog;
