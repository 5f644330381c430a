#pragma once

#include "core/QVXMisc.h"

#include <QFrame>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFrameStartEndDate;
class TRadioGroup;
class TSQLConnection;

namespace Ui {
class TFrameSchedule;
}

// When to run: once, or repeating by the expression in the read-only memo (edited in the
// repeat-interval dialog), between the start and end dates of the date frame. The memo is the
// frame's only store of the expression; hosts read and write it.
class TFrameSchedule : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSchedule(QWidget* parent = nullptr);
    ~TFrameSchedule() override;

    void SetControls();
    bool IsOk_ForDialogSchedule() const;
    // The start is now, as a wall time in the zone the start is shown in.
    void PresetAsNew(const QString& zone = QString());
    void ShowRepeatDialog();

    // The handlers the form wires; a host may rewire the controls to handlers of its own that call these.
    void RGRepeatingClick();
    void SBShowRepeatIntervaldialogClick();
    void SBCheckIntervalClick();

    TValuesChangedNotify OnControlsChanged;
    TSQLConnection* SqlConn = nullptr;

    TRadioGroup* RGRepeating = nullptr;
    TFrameStartEndDate* FrameStartEndDate1 = nullptr;
    QLabel* LBRepeatInterval = nullptr;
    QPlainTextEdit* MRepeatCalendarExpression = nullptr;
    QPushButton* SBShowRepeatIntervaldialog = nullptr;
    QPushButton* SBCheckInterval = nullptr;

private:
    void arrange();
    void arrangeCheckInterval();

    std::unique_ptr<Ui::TFrameSchedule> m_ui;
};
