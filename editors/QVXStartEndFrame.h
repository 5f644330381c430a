#pragma once

#include "platform/DateTime.h"

#include <QFrame>

#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QTimeEdit;

namespace Ui {
class TFrameStartEndDate;
}

// An optional start and an optional end date-time. Whether a date is used is read by the hosts from
// the check boxes; the date properties ignore them.
class TFrameStartEndDate : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameStartEndDate(QWidget* parent = nullptr);
    ~TFrameStartEndDate() override;

    // The whole days of the date picker plus the time of day of the time picker.
    TDateTime StartDate() const;
    // A value no picker can show (outside the years 100 to 9999) raises EConvertError.
    void SetStartDate(TDateTime value);
    TDateTime Enddate() const;
    void SetEnddate(TDateTime value);

    // Each group shows its pickers when its check box is checked, else its "(Not Used)" label.
    void SetControls();

    std::function<void(QObject* sender)> OnControlsChanged;

    QGroupBox* GBStartFrom() const;
    QGroupBox* GBEnd() const;
    QCheckBox* CHBStart() const;
    QCheckBox* CHBStop() const;
    QLabel* LBStart() const;
    QLabel* LBEnd() const;
    QDateEdit* DPStart() const;
    QTimeEdit* TPStart() const;
    QDateEdit* DPEnd() const;
    QTimeEdit* TPEnd() const;
    // The zone of the shown wall time, beside each date; the host names it.
    QLabel* LBStartZone() const;
    QLabel* LBEndZone() const;

private:
    void CHBStartClick();
    void CHBStopClick();
    void PickerChange();
    void DoControlsChanged();

    std::unique_ptr<Ui::TFrameStartEndDate> m_ui;
};
