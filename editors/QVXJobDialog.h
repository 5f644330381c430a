#pragma once

#include "core/EditorDialog.h"
#include "core/QVXConst.h"
#include "platform/DateTime.h"

#include <QMap>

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
    void ResetAllJobArguments();
    void BShowSQLClick();

    // Handlers as the form wires them (the combos' ones answer the user's choice only).
    void EDJobNameChange();
    void CBJobTypeChange();
    void CBProgramNameChange();
    void CBScheduleTypeChange();
    void CBNamedSchedulesChange();
    void FrameControlsChanged(QObject* Sender, bool IsOK);
    void FrameRepeat1SBCheckSyntaxClick();

    // True when a call of the last save reported a failure: the save closed the dialog, but the
    // job may not be what the dialog showed.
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
    // The start or end to send: the stored value with its own zone while the user left it as read.
    QString startOrEndValue(bool start, TDateTime value) const;
    bool repeatIsEmpty();
    QString actionToSend() const;
    QString repeatToSend();
    // The job argument values of the active page, in position order.
    void setArgumentValues(const QString& name, int jobType);
    // The argument list is still the one the job's values were read into: only what the user
    // changed in it is sent.
    bool argumentsKept() const;
    QList<int> changedArgumentPositions() const;
    int argumentCountToSend(int argCount) const;
    // A reported call: its failure is noted for the launcher.
    bool noted(bool ok)
    {
        if (!ok)
            FCallFailed = true;
        return ok;
    }

    TGeneralDialogEditMode FDialogMode = gdmNew;
    TSQLConnection* FSQLConnection = nullptr;
    QString Prev_ProgramName;
    QString Prev_ScheduleName;
    bool FLoadFailed = false;
    bool FCallFailed = false;
    // The job runs something none of the four job types describes (a chain, for instance), or is
    // started by an event: that part is left as stored until the user chooses a type for it.
    bool FKeepWhatToRun = false;
    bool FKeepWhenToRun = false;
    // The stored start and end as read, and their text with the zone they were stored in.
    TDateTime FReadStart = 0;
    TDateTime FReadEnd = 0;
    QString FReadStartTz;
    QString FReadEndTz;
    // The action and the interval as stored and as the frames gave them back right after the load:
    // while the frames still give the same, the stored text goes back, not a rebuilt spelling of it.
    QString FReadAction;
    QString FShownAction;
    QString FReadRepeat;
    QString FShownRepeat;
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
