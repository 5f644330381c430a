#pragma once

#include "StoredDate.h"

#include "core/EditorDialog.h"
#include "core/QVXConst.h"
#include "platform/DateTime.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFrameRepeat;
class TFrameSchedule;
class TFrameprogram;
class TPageControl;
class TSpinEdit;
class TSQLConnection;
class TSQLQuery;
enum class TRepeatFrameHost;

namespace Ui {
class TQVXJobForm;
}

// Creates a scheduler job or changes one of the user's: what it runs (own action or a named
// program), when (immediately, once, on a named schedule or repeating) and how (restart, auto-drop,
// limits, priority, logging). OK sends the calls; "SQL.." records and shows them.
class TQVXJobForm : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TQVXJobForm(QWidget* parent = nullptr);
    ~TQVXJobForm() override;

    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    void SetSQLConnection(TSQLConnection* connection);
    TGeneralDialogEditMode DialogMode() const { return FDialogMode; }
    void SetDialogMode(TGeneralDialogEditMode mode);

    bool ReadJobData(const QString& JobName);
    virtual void SetControls();
    void PresetAsNew();
    void ArrangeJobType();
    void ArrangeScheduleType();
    void ReadNamedPrograms(const QString& ProgramName, const QString& Owner);
    void ReadNamedProgram(const QString& ProgramItem);
    void ReadScheduleList(const QString& ScheduleName, const QString& Owner);

    void CreateJob();
    void AlterJob();
    // Every: each stored value goes, also of a list still as read (what the job runs changes).
    // every: what the job runs changes, so no stored value stays; beyondCount: also those stored beyond
    // the count the job declares (its type changes).
    void ResetAllJobArguments(bool every = false, bool beyondCount = false);
    void BShowSQLClick();

    // Handlers as the form wires them (the combos' ones answer the user's choice only).
    void EDJobNameChange();
    void CBJobTypeChange();
    void CBProgramNameChange();
    void CBScheduleTypeChange();
    void CBNamedSchedulesChange();
    void FrameControlsChanged(QObject* Sender, bool IsOK);
    void FrameRepeat1SBCheckSyntaxClick();

    // True when a call of the last save failed: the save stopped at it, and the dialog stayed open.
    bool LastSaveFailed() const { return FCallFailed; }

    bool PageJobDefinitionIsOK = false;
    bool PageJobSchedulingISOK = false;
    bool PageJobAttributesISOK = true;

    TPageControl* PGJob = nullptr;
    QWidget* TBJobDefinition = nullptr;
    QWidget* TBJobScheduling = nullptr;
    QWidget* TBJobProperties = nullptr;
    QFrame* PanelTop = nullptr;
    QLineEdit* EDJobName = nullptr;
    QLineEdit* EDJobDesc = nullptr;
    QCheckBox* CHBJobEnabled = nullptr;
    QComboBox* CBJobType = nullptr;
    QComboBox* CBProgramName = nullptr;
    QLabel* LBProgram = nullptr;
    TFrameprogram* Frameprogram1 = nullptr;
    QComboBox* CBScheduleType = nullptr;
    QComboBox* CBNamedSchedules = nullptr;
    QLabel* LBCaptNamedSched = nullptr;
    TFrameSchedule* FrameSchedule1 = nullptr;
    TFrameRepeat* FrameRepeat1 = nullptr;
    QCheckBox* CHBrestartable = nullptr;
    QCheckBox* CHBautodrop = nullptr;
    TSpinEdit* SPMaxRuns = nullptr;
    TSpinEdit* SPMaxFailures = nullptr;
    TSpinEdit* SPJobPriority = nullptr;
    QComboBox* CBLogLevel = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QToolButton* BShowSQL = nullptr;

protected:
    // The wizard's repeat frame belongs to the wizard, which offers calendaring expressions only.
    TQVXJobForm(TRepeatFrameHost repeatHost, QWidget* parent);
    void FormShow() override;
    // BOkClick: the sequence of the mode.
    void OkClick() override;
    void save();

    std::unique_ptr<Ui::TQVXJobForm> m_ui;

private:
    // The job as ReadJobData left the controls, beside the values as stored: a control that still
    // shows what it showed then is untouched, and its attribute goes back exactly as stored or is
    // not sent at all.
    struct TJobAsRead
    {
        bool loaded = false;
        bool enabled = false;
        QString desc;
        int jobType = -1;
        QString action;
        QString program;
        int scheduleType = -1;
        QString namedSchedule;
        bool startTicked = false;
        TDateTime start = 0;
        bool endTicked = false;
        TDateTime end = 0;
        QString repeat;
        bool restartable = false;
        bool autoDrop = false;
        int maxRuns = 0;
        int maxFailures = 0;
        int priority = 0;
        int logLevel = -1;
        // What or when the job runs could not be shown when read: a replacement sends it whole.
        bool whatKept = false;
        bool whenKept = false;
        // As stored; a null QVariant or an empty spelling is a null column.
        QVariant storedComments;
        QString storedAction;
        QString storedRepeat;
        QString storedStart; // an expression that gives the stored value back, zone and fractions included
        QString storedEnd;
        QVariant storedMaxRuns;
        QVariant storedMaxFailures;
        QVariant storedPriority;
        QString storedRestartable;
        QString storedAutoDrop;
    };
    void recordAsRead(const QString& storedStart, const QString& storedEnd);
    bool startUntouched() const;
    bool endUntouched() const;
    // The kept parts hold while the user leaves the controls that show them as loaded.
    bool whatToRunKept() const;
    bool whenToRunKept() const;
    // What keeps OK disabled, in words; empty when nothing does.
    QString saveBlockedReason() const;
    // A date the pickers can show: the stored one, brought into their years.
    static TDateTime shownDate(TDateTime value);
    bool repeatIsEmpty();
    QString actionToSend() const;
    QString repeatToSend();
    bool repeatUntouched();
    // The job argument values of the active page, in position order.
    // All: every stored value was reset, so each one the list still shows is set again.
    void setArgumentValues(const QString& name, int jobType, bool all = false);
    // The argument list is still the one the job's values were read into: only what the user
    // changed in it is sent.
    bool argumentsKept() const;
    QList<int> changedArgumentPositions() const;
    int argumentCountToSend(int argCount) const;
    // One call of a save, planned first and sent by runSteps. A failed call has shown its box, with
    // what of the save already holds and what was not applied below the server's error, and ends the
    // save: nothing after it is sent. applied runs once the call has been carried out.
    void step(const QString& what, const std::function<bool()>& send, const std::function<void()>& applied = {});
    void beginSteps();
    void runSteps();
    void stopSave();
    // The checks the program can make before the first call; a refusal has shown its one box.
    bool checkInput();
    // The end the dates frame shows lies before its start.
    bool endBeforeStart();
    // The job as stored now against the record read: false, after one box naming what another
    // session changed meanwhile, when they differ.
    bool unchangedMeanwhile(const QString& name);
    // Why the server would refuse to enable the job as the planned calls leave it (a disabled
    // program, arguments without a value), in words; nothing when it would not. A new job is judged
    // as create_job and the calls after it would make it.
    QString whyNotRunnableAfterSave(const QString& name);
    // The job is running now, as the server says.
    bool runningNow(const QString& name);
    // What of a stored job another session may change under the dialog, keyed by column.
    QMap<QString, QString> readStoredRecord(const QString& name, bool* found);
    // After a save that stopped part-way (or a create whose later call failed): the record becomes
    // the job as it is stored now, so the next OK sends only what is still missing or different.
    void recordAfterStop(const QString& name);
    // The job exists now: the dialog goes on as an edit of it.
    void becomeEditOfCreated();
    bool readLimitsAndFlags(TSQLQuery& query);

    TGeneralDialogEditMode FDialogMode = gdmNew;
    TSQLConnection* FSQLConnection = nullptr;
    QString Prev_ProgramName;
    QString Prev_ScheduleName;
    bool FLoadFailed = false;
    bool FCallFailed = false;
    // The calls of the save under way, planned, and those that succeeded.
    struct TSaveStep
    {
        QString what;
        std::function<bool()> send;
        std::function<void()> applied;
    };
    QList<TSaveStep> FSteps;
    QStringList FApplied;
    // The stored job as last read, for the check before the first call.
    QMap<QString, QString> FStoredRecord;
    // The argument positions the save under way sets and resets, and the argument count it sends
    // (-1: none).
    QList<int> FPlannedArgs;
    QList<int> FPlannedResets;
    int FPlannedCount = -1;
    // What the job runs or when it runs cannot be shown by the dialog (a chain, a procedure, program
    // or schedule not in its list, an event): that part is left as stored until the user replaces it.
    bool FKeepWhatToRun = false;
    bool FKeepWhenToRun = false;
    // The kept action is of a type the dialog has no page for: it is shown read-only.
    bool FOtherJobType = false;
    TJobAsRead FRead;
    // The zones the dates are shown and sent in.
    TObjectDates FDates;
    QLabel* LBKeptWhatToRun = nullptr;
    QLabel* LBKeptWhenToRun = nullptr;
    QLabel* LBSaveBlocked = nullptr;
    // The job's arguments as read: the job type they were shown for, the declared count, the list
    // they were put into and the value shown at each position.
    struct TJobArgumentsRead
    {
        bool Loaded = false;
        int JobType = -1;
        int DeclaredCount = 0;
        quint64 ListGeneration = 0;
        QMap<int, QString> Shown;
    };
    TJobArgumentsRead FReadArgs;
};

extern TQVXJobForm* QVXJobForm;
