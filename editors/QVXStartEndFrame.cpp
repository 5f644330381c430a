/*
 * Two optional date-times, each a date picker and a time picker behind a check box, which hosts
 * fill through the setters and read through the getters. writePickers loads values with the
 * pickers' signals blocked, so only the user's own edits reach PickerChange. Check box toggles,
 * including ones set from code, and picker edits all end in DoControlsChanged, which calls the
 * host's OnControlsChanged with the frame as sender. SetControls swaps each group between its
 * pickers and its "(Not Used)" label. The accessors hand the ui's widgets to hosts, which lay out
 * and read them directly.
 */
#include "QVXStartEndFrame.h"

#include "platform/Exception.h"
#include "platform/Guard.h"
#include "ui_QVXStartEndFrame.h"

#include <QSignalBlocker>

#include <cmath>

namespace {
TDateTime readPickers(const QDateEdit* date, const QTimeEdit* time)
{
    return kalyx::toDateTime(date->date(), time->time());
}

// The pickers change from code without a change event: only the user's edits are reported.
void writePickers(TDateTime value, QDateEdit* date, QTimeEdit* time)
{
    // Checked before decoding: a value beyond the pickers' years would otherwise be clamped silently.
    // The whole days count: before the epoch the time of day lies further from zero than the day.
    if (!std::isfinite(value) || std::trunc(value) < kalyx::toDateTime(date->minimumDate()) ||
        std::trunc(value) > kalyx::toDateTime(date->maximumDate()))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    // The range check above has passed, so the parts form a date the picker accepts and is not
    // clamped.
    const kalyx::DateTimeParts p = kalyx::decodeDateTime(value);
    // Both blockers last to the end of the function, so neither the date nor the time setter
    // reports a half-written value.
    const QSignalBlocker blockDate(date);
    const QSignalBlocker blockTime(time);
    date->setDate(QDate(p.year, p.month, p.day));
    // Milliseconds go in too; the time range set in preparePickers reaches 23:59:59.999 so that no
    // part of a second is clamped away.
    time->setTime(QTime(p.hour, p.minute, p.second, p.msec));
}

void preparePickers(QDateEdit* date, QTimeEdit* time)
{
    // The widest range a date edit takes.
    date->setMinimumDate(QDate(100, 1, 1));
    date->setMaximumDate(QDate(9999, 12, 31));
    // The full day, so any time of day writePickers sets stays as given.
    time->setTimeRange(QTime(0, 0), QTime(23, 59, 59, 999));
}
} // namespace

TFrameStartEndDate::TFrameStartEndDate(QWidget* parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::TFrameStartEndDate>())
{
    // The widgets exist only after setupUi, so it comes before every use of m_ui below.
    m_ui->setupUi(this);
    // Ranges are set before the connects, so any value the pickers adjust to fit them fires no
    // handler.
    preparePickers(m_ui->DPStart, m_ui->TPStart);
    preparePickers(m_ui->DPEnd, m_ui->TPEnd);
    // toggled: the original click event also fires when a host sets Checked from code.
    connect(m_ui->CHBStart, &QCheckBox::toggled, this, &TFrameStartEndDate::CHBStartClick);
    connect(m_ui->CHBStop, &QCheckBox::toggled, this, &TFrameStartEndDate::CHBStopClick);
    connect(m_ui->DPStart, &QDateEdit::dateChanged, this, &TFrameStartEndDate::PickerChange);
    connect(m_ui->TPStart, &QTimeEdit::timeChanged, this, &TFrameStartEndDate::PickerChange);
    connect(m_ui->DPEnd, &QDateEdit::dateChanged, this, &TFrameStartEndDate::PickerChange);
    connect(m_ui->TPEnd, &QTimeEdit::timeChanged, this, &TFrameStartEndDate::PickerChange);
    // Matches visibility to the check boxes' initial state; no host is told, as OnControlsChanged
    // is still empty.
    SetControls();
}

TFrameStartEndDate::~TFrameStartEndDate() = default;

TDateTime TFrameStartEndDate::StartDate() const
{
    return readPickers(m_ui->DPStart, m_ui->TPStart);
}

void TFrameStartEndDate::SetStartDate(TDateTime value)
{
    writePickers(value, m_ui->DPStart, m_ui->TPStart);
    // Only visibility is refreshed after a setter; the host gets no change event for a value it
    // set itself.
    SetControls();
}

TDateTime TFrameStartEndDate::Enddate() const
{
    return readPickers(m_ui->DPEnd, m_ui->TPEnd);
}

void TFrameStartEndDate::SetEnddate(TDateTime value)
{
    writePickers(value, m_ui->DPEnd, m_ui->TPEnd);
    SetControls();
}

void TFrameStartEndDate::SetControls()
{
    const bool start = m_ui->CHBStart->isChecked();
    m_ui->DPStart->setVisible(start);
    m_ui->TPStart->setVisible(start);
    m_ui->LBStart->setVisible(!start);
    const bool stop = m_ui->CHBStop->isChecked();
    m_ui->DPEnd->setVisible(stop);
    m_ui->TPEnd->setVisible(stop);
    m_ui->LBEnd->setVisible(!stop);
}

void TFrameStartEndDate::CHBStartClick()
{
    // Visibility is updated before the host is told, so a host that reads the frame in its
    // callback sees pickers that match the check box.
    RunGuarded([this]() {
        SetControls();
        DoControlsChanged();
    });
}

void TFrameStartEndDate::CHBStopClick()
{
    RunGuarded([this]() {
        SetControls();
        DoControlsChanged();
    });
}

void TFrameStartEndDate::PickerChange()
{
    // A picker edit changes no visibility, so the host is only told.
    RunGuarded([this]() { DoControlsChanged(); });
}

void TFrameStartEndDate::DoControlsChanged()
{
    // An empty callback is skipped; the sender is always the frame, never the widget that changed.
    if (OnControlsChanged)
        OnControlsChanged(this);
}

// The widgets belong to the frame's ui and live as long as the frame does.
QGroupBox* TFrameStartEndDate::GBStartFrom() const
{
    return m_ui->GBStartFrom;
}
QGroupBox* TFrameStartEndDate::GBEnd() const
{
    return m_ui->GBEnd;
}
QCheckBox* TFrameStartEndDate::CHBStart() const
{
    return m_ui->CHBStart;
}
QCheckBox* TFrameStartEndDate::CHBStop() const
{
    return m_ui->CHBStop;
}
QLabel* TFrameStartEndDate::LBStart() const
{
    return m_ui->LBStart;
}
QLabel* TFrameStartEndDate::LBEnd() const
{
    return m_ui->LBEnd;
}
QDateEdit* TFrameStartEndDate::DPStart() const
{
    return m_ui->DPStart;
}
QTimeEdit* TFrameStartEndDate::TPStart() const
{
    return m_ui->TPStart;
}
QDateEdit* TFrameStartEndDate::DPEnd() const
{
    return m_ui->DPEnd;
}
QTimeEdit* TFrameStartEndDate::TPEnd() const
{
    return m_ui->TPEnd;
}
QLabel* TFrameStartEndDate::LBStartZone() const
{
    return m_ui->LBStartZone;
}
QLabel* TFrameStartEndDate::LBEndZone() const
{
    return m_ui->LBEndZone;
}
