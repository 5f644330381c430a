#pragma once

#include "StoredDate.h"

#include "core/EditorDialog.h"
#include "core/QVXConst.h"
#include "platform/DateTime.h"

#include <QMap>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
class TFrameSchedule;
class TSQLConnection;

namespace Ui {
class TQvxScheduleForm;
}

// Creates a named calendar schedule or edits one of the user's CALENDAR, ONCE or EVENT schedules (an
// event schedule's condition and queue are kept as stored). OK sends
// the change through the scheduler-call object; "SQL.." records the same calls and shows them.
class QLabel;

class TQvxScheduleForm : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TQvxScheduleForm(QWidget* parent = nullptr);
    ~TQvxScheduleForm() override;

    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    // Not passed on to the frame: its button handlers do that.
    void SetSQLConnection(TSQLConnection* connection) { FSQLConnection = connection; }
    TGeneralDialogEditMode DialogMode() const { return FDialogMode; }
    // gdmNew presets a new schedule; gdmEdit only locks the name.
    void SetDialogMode(TGeneralDialogEditMode mode);

    bool ReadScheduleData(const QString& ScheduleName);
    void SetControls();
    // Why OK is disabled, in a short sentence; empty while it is enabled.
    QString saveBlockedReason() const;
    void CreateSchedule();
    void AlterSchedule();

    void EDScheduleNameChange();
    void BShowSQLClick();
    void FrameSchedule1RGRepeatingClick();
    void FrameSchedule1SBShowRepeatIntervaldialogClick();
    void FrameSchedule1SBCheckIntervalClick();

    QLineEdit* EDScheduleName = nullptr;
    QLineEdit* EDScheduleDesc = nullptr;
    TFrameSchedule* FrameSchedule1 = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QToolButton* BShowSQL = nullptr;
    // Says that an event schedule's condition and queue are kept as stored.
    QLabel* LBKeptEvent = nullptr;
    // Beside OK while it is disabled: what the user still has to do.
    QLabel* LBSaveBlocked = nullptr;

protected:
    void FormShow() override;
    // BOkClick: the save of the mode.
    void OkClick() override;

private:
    // A date as an edit read it: the stored text with its fractions and zone, and what the pickers
    // showed of it, so that a date the user left alone goes back as stored.
    struct LoadedDate
    {
        TStoredDate stored;
        bool shownChecked = false;
        TDateTime shown = 0;
        // A stored end the frame hid as it arranged a schedule read as run once: kept as stored while
        // hidden, and shown again with the stored date when Repeat is chosen.
        bool hiddenAtLoad = false;
    };
    // The schedule as an edit read it, compared at save: an attribute whose control still shows
    // what was loaded is sent back exactly as stored.
    struct LoadedSchedule
    {
        QString comments; // as stored; null reads empty
        QString shownComments;
        bool repeatNull = true;
        QString repeat; // as stored, byte for byte
        int shownRepeatIndex = 0;
        QString shownRepeat;
        LoadedDate start;
        LoadedDate end;
        bool event = false; // started by an event: no interval to show or send
    };

    // False when an error outside the calls was reported.
    bool save();
    QString repeatIntervalText() const;
    void recordLoaded();
    void showEventKept(bool event);
    bool dateUntouched(const LoadedDate& loaded, bool checked, TDateTime value) const;
    bool repeatUntouched() const;
    // The checks the program can make before the first call; a refusal has shown its one box.
    bool checkInput();
    // What of a stored schedule another session may change under the dialog, keyed by column.
    QMap<QString, QString> readStoredRecord(const QString& name, bool* found) const;
    // The schedule as stored now against the record read: false, after one box naming what another
    // session changed meanwhile, when they differ.
    bool unchangedMeanwhile(const QString& name);
    // The end the dates frame shows lies before its start, as the server reads the two.
    bool endBeforeStart() const;
    // Whether the end's call goes before the start's: both change, and the end goes or moves later.
    bool endGoesFirst() const;
    QString dateToSend(const LoadedDate& loaded, bool start, TDateTime value) const;

    std::unique_ptr<Ui::TQvxScheduleForm> m_ui;
    TGeneralDialogEditMode FDialogMode = gdmNew;
    TSQLConnection* FSQLConnection = nullptr;
    // A load that failed leaves a mix of presets and another object's values: nothing is saved
    // until the dialog is prepared again.
    bool FLoadFailed = false;
    LoadedSchedule FLoaded;
    // The zones the dates are shown and sent in.
    TObjectDates FDates;
    // The stored schedule as last read, for the check before the first call.
    QMap<QString, QString> FStoredRecord;
};

extern TQvxScheduleForm* QvxScheduleForm;
