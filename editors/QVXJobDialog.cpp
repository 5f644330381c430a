#include "QVXJobDialog.h"

#include "JobSavePlan.h"
#include "QVXProgramFrame.h"
#include "QVXRepeatingFrame.h"
#include "QVXSchduleFrame.h"
#include "QVXStartEndFrame.h"
#include "StoredDate.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/DBEditGrid.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"
#include "ui_QVXJobDialog.h"
#include "views/QVXSQLScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace kalyx;

TQVXJobForm* QVXJobForm = nullptr;

namespace {

enum
{
    jtiPLSQLBlock,
    jtiStoredProcedure,
    jtiNamedProgram,
    jtiExecutable
};

enum
{
    stiImmediate,
    stiOnce,
    stiNamedSchedule,
    stiRepeating
};

// A stored date comes back with its fractions and its zone (a region name, with its daylight-saving
// abbreviation, where it was stored with one), so that a date the user left alone is sent as it was
// stored and not moved into the session's zone.
QString readJobSql()
{
    return QStringLiteral("select j.*, 'LOGGING_'||replace(j.LOGGING_LEVEL, ' ', '_') LOG_LEVEL, ") +
           TObjectDates::selectItems(QStringLiteral("j")) +
           QStringLiteral(" from USER_SCHEDULER_JOBS j where j.JOB_NAME = :JOB_NAME");
}

const char* const kNamedPrograms = "select '\"'||OWNER||'\".\"'||PROGRAM_NAME||'\"' NAMED_PROGRAM from "
                                   "ALL_SCHEDULER_PROGRAMS order by OWNER, PROGRAM_NAME";

const char* const kNamedSchedules =
    "select '\"'||owner||'\".\"'||schedule_name||'\"' SCHED_NAME from ALL_SCHEDULER_SCHEDULES where SCHEDULE_TYPE= "
    "'CALENDAR' or SCHEDULE_TYPE= 'ONCE' order by owner,schedule_name ";

// The pickers hold milliseconds.
bool sameMoment(TDateTime a, TDateTime b)
{
    return std::llround(a * 86400000.0) == std::llround(b * 86400000.0);
}

// A call of the save failed and has been reported: the save goes no further. Silent where a handler
// meets it.
struct TSaveStopped : EAbort
{};

// Selects the item equal to the key, or inserts an empty item at the top and selects it.
void selectOrBlank(QComboBox* combo, const QString& key)
{
    const int i = combo->findText(key, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        combo->setCurrentIndex(i);
        return;
    }
    combo->insertItem(0, QString());
    combo->setCurrentIndex(0);
}

} // namespace

TQVXJobForm::TQVXJobForm(QWidget* parent) : TQVXJobForm(TRepeatFrameHost::JobDialog, parent) {}

TQVXJobForm::TQVXJobForm(TRepeatFrameHost repeatHost, QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::TQVXJobForm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("QVXJobForm"));
    PGJob = m_ui->PGJob;
    TBJobDefinition = m_ui->TBJobDefinition;
    TBJobScheduling = m_ui->TBJobScheduling;
    TBJobProperties = m_ui->TBJobProperties;
    PanelTop = m_ui->PanelTop;
    EDJobName = m_ui->EDJobName;
    EDJobDesc = m_ui->EDJobDesc;
    CHBJobEnabled = m_ui->CHBJobEnabled;
    CBJobType = m_ui->CBJobType;
    CBProgramName = m_ui->CBProgramName;
    LBProgram = m_ui->LBProgram;
    CBScheduleType = m_ui->CBScheduleType;
    CBNamedSchedules = m_ui->CBNamedSchedules;
    LBCaptNamedSched = m_ui->LBCaptNamedSched;
    FrameSchedule1 = m_ui->FrameSchedule1;
    CHBrestartable = m_ui->CHBrestartable;
    CHBautodrop = m_ui->CHBautodrop;
    SPMaxRuns = m_ui->SPMaxRuns;
    SPMaxFailures = m_ui->SPMaxFailures;
    SPJobPriority = m_ui->SPJobPriority;
    CBLogLevel = m_ui->CBLogLevel;
    BOk = m_ui->BOk;
    BitBtn2 = m_ui->BitBtn2;
    BShowSQL = m_ui->BShowSQL;
    // The frames are told here that the job dialog holds them.
    Frameprogram1 = new TFrameprogram(TProgramFrameHost::JobDialog, m_ui->FrameProgramHolder);
    Frameprogram1->setObjectName(QStringLiteral("Frameprogram1"));
    m_ui->layoutFrameProgramHolder->addWidget(Frameprogram1);
    FrameRepeat1 = new TFrameRepeat(repeatHost, m_ui->FrameRepeatHolder);
    FrameRepeat1->setObjectName(QStringLiteral("FrameRepeat1"));
    m_ui->layoutFrameRepeatHolder->addWidget(FrameRepeat1);
    // The frames made here are reached by Tab where they stand on their pages.
    PlaceInTabOrder(CBProgramName, Frameprogram1);
    QWidget* lastOfSchedule = CBNamedSchedules;
    for (QWidget* w : FrameSchedule1->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            lastOfSchedule = w;
    PlaceInTabOrder(lastOfSchedule, FrameRepeat1);
    // The frame's page changes only through the job type.
    Frameprogram1->PGProgram->SetTabsShown(false);
    // Lines that say which part of an edited job is kept as stored, and what keeps OK disabled.
    LBKeptWhatToRun = NoteLabel(m_ui->GroupBox2, "LBKeptWhatToRun");
    m_ui->layoutWhat->addWidget(LBKeptWhatToRun, 3, 0, 1, 2);
    LBKeptWhenToRun = NoteLabel(m_ui->GroupBox3, "LBKeptWhenToRun");
    m_ui->layoutWhen->addWidget(LBKeptWhenToRun, 4, 0, 1, 2);
    LBSaveBlocked = NoteLabel(this, "LBSaveBlocked");
    m_ui->layoutButtons->insertWidget(1, LBSaveBlocked, 1);
    // Only the run-once / repeat choice, the dates and the interval label are shown here.
    BShowSQL->setFocusPolicy(Qt::TabFocus);
    SetDialogButtons(BOk, BitBtn2);

    CBJobType->addItems({QStringLiteral("PL/SQL Block"), QStringLiteral("Stored Procedure"),
                         QStringLiteral("Named Program"), QStringLiteral("Executable")});
    CBJobType->setCurrentIndex(0);
    CBScheduleType->addItems({QStringLiteral("Immediate"), QStringLiteral("Once"), QStringLiteral("Named Schedule"),
                              QStringLiteral("Repeating")});
    CBLogLevel->addItems({QStringLiteral("LOGGING_OFF"), QStringLiteral("LOGGING_RUNS"),
                          QStringLiteral("LOGGING_FAILED_RUNS"), QStringLiteral("LOGGING_FULL")});
    for (TSpinEdit* s : {SPMaxRuns, SPMaxFailures}) {
        s->SetMinValue(0);
        s->SetMaxValue(1000000);
        s->SetValue(0);
    }
    SPJobPriority->SetMinValue(1);
    SPJobPriority->SetMaxValue(5);
    SPJobPriority->SetValue(3);
    // The server refuses a limit or priority outside these ranges only after the job is made.
    for (TSpinEdit* s : {SPMaxRuns, SPMaxFailures, SPJobPriority})
        s->SetStrictRange(true);

    // FormCreate
    FDialogMode = gdmNew;
    Frameprogram1->SetDialogMode(gdmNew);
    Frameprogram1->OnControlsChanged = [this](QObject* s, bool ok) { FrameControlsChanged(s, ok); };
    FrameRepeat1->OnControlsChanged = [this](QObject* s, bool ok) { FrameControlsChanged(s, ok); };
    FrameSchedule1->OnControlsChanged = [this](QObject* s, bool ok) { FrameControlsChanged(s, ok); };
    Frameprogram1->DBExtArgs->setFixedSize(393, 180);

    connect(EDJobName, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { EDJobNameChange(); }); });
    connect(CBJobType, &QComboBox::activated, this, [this] { RunGuarded([this] { CBJobTypeChange(); }); });
    connect(CBProgramName, &QComboBox::activated, this, [this] { RunGuarded([this] { CBProgramNameChange(); }); });
    connect(CBScheduleType, &QComboBox::activated, this, [this] { RunGuarded([this] { CBScheduleTypeChange(); }); });
    connect(CBNamedSchedules, &QComboBox::activated, this,
            [this] { RunGuarded([this] { CBNamedSchedulesChange(); }); });
    disconnect(FrameRepeat1->SBCheckSyntax, nullptr, FrameRepeat1, nullptr);
    connect(FrameRepeat1->SBCheckSyntax, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { FrameRepeat1SBCheckSyntaxClick(); }); });
    connect(BShowSQL, &QToolButton::clicked, this, [this] { RunGuarded([this] { BShowSQLClick(); }); });
    SetControls();
}

TQVXJobForm::~TQVXJobForm()
{
    if (QVXJobForm == this)
        QVXJobForm = nullptr;
}

void TQVXJobForm::SetSQLConnection(TSQLConnection* connection)
{
    FSQLConnection = connection;
    Frameprogram1->SetSQLConnection(connection);
    FrameRepeat1->SqlConn = connection;
    FrameSchedule1->SqlConn = connection;
}

void TQVXJobForm::SetDialogMode(TGeneralDialogEditMode mode)
{
    FDialogMode = mode;
    Frameprogram1->SetDialogMode(mode);
    FLoadFailed = false;
    FKeepWhatToRun = false;
    FKeepWhenToRun = false;
    FOtherJobType = false;
    FRead = TJobAsRead();
    FReadArgs = {};
    FStoredRecord.clear();
    // An edit reads the session's zone with the object; a new job's start is now in the session's zone.
    FDates.reset(mode == gdmNew ? TObjectDates::sessionZone(FSQLConnection) : QString());
    if (mode == gdmNew) {
        EDJobName->setEnabled(true);
        setWindowTitle(QStringLiteral("Create New Job"));
        PresetAsNew();
    } else {
        PresetAsNew();
        EDJobName->setEnabled(false);
        setWindowTitle(QStringLiteral("Edit Job"));
    }
    FDates.showZones(FrameSchedule1->FrameStartEndDate1);
}

void TQVXJobForm::PresetAsNew()
{
    withFinally(
        [this] {
            PGJob->SetActivePage(TBJobDefinition);
            EDJobName->clear();
            EDJobDesc->clear();
            CBJobType->setCurrentIndex(jtiPLSQLBlock);
            ReadNamedPrograms(QString(), QString());
            ReadScheduleList(QString(), QString());
            Frameprogram1->SetFrameAsNewProgram();
            Frameprogram1->SetProgramtype(jtPLSQL_BLOCK, QString());
            FrameRepeat1->PresetAsNewInterval();
            FrameSchedule1->PresetAsNew(FDates.startZone());
            CBScheduleType->setCurrentIndex(-1);
            CBLogLevel->setCurrentIndex(0);
            CHBrestartable->setChecked(false);
            CHBautodrop->setChecked(false);
            SPMaxRuns->SetValue(0);
            SPMaxFailures->SetValue(0);
            SPJobPriority->SetValue(0);
            ArrangeScheduleType();
        },
        [this] { SetControls(); });
}

void TQVXJobForm::ArrangeJobType()
{
    withFinally(
        [this] {
            SetControls();
            Frameprogram1->ProgramName.clear();
            Frameprogram1->ProgramOwner.clear();
            const bool namedProgram = CBJobType->currentIndex() == jtiNamedProgram;
            Frameprogram1->LBPLSQL->setVisible(!namedProgram);
            Frameprogram1->EDSQLBlock->setVisible(!namedProgram);
            switch (CBJobType->currentIndex()) {
            case jtiPLSQLBlock:
                Frameprogram1->SetDialogMode(FDialogMode);
                Frameprogram1->SetControlsOnTabPageStoredProc(false);
                Frameprogram1->SetProgramtype(jtPLSQL_BLOCK, QString());
                break;
            case jtiStoredProcedure:
                Frameprogram1->SetDialogMode(FDialogMode);
                Frameprogram1->SetControlsOnTabPageStoredProc(false);
                Frameprogram1->SetProgramtype(
                    jtSTORED_PROCEDURE, CBProgramName->currentIndex() >= 0 ? CBProgramName->currentText() : QString());
                break;
            case jtiNamedProgram:
                Frameprogram1->SDSPArgList()->Close();
                Frameprogram1->SetControlsOnTabPageStoredProc(true);
                Frameprogram1->SetDialogMode(gdmEdit);
                for (QWidget* w :
                     {static_cast<QWidget*>(Frameprogram1->EDExecuteFile),
                      static_cast<QWidget*>(Frameprogram1->LBInfoExecFile),
                      static_cast<QWidget*>(Frameprogram1->SBBrowse), static_cast<QWidget*>(Frameprogram1->LBInfo1),
                      static_cast<QWidget*>(Frameprogram1->SBUp), static_cast<QWidget*>(Frameprogram1->SBDown)})
                    w->setVisible(false);
                Frameprogram1->SetAllowNowOrDeleteParam(false);
                CBProgramName->setCurrentIndex(-1);
                CBProgramName->setCurrentText(QString());
                ReadNamedPrograms(QString(), QString());
                break;
            case jtiExecutable:
                Frameprogram1->SetControlsOnTabPageStoredProc(false);
                Frameprogram1->SetDialogMode(FDialogMode);
                for (QWidget* w :
                     {static_cast<QWidget*>(Frameprogram1->EDExecuteFile),
                      static_cast<QWidget*>(Frameprogram1->LBInfoExecFile),
                      static_cast<QWidget*>(Frameprogram1->SBBrowse), static_cast<QWidget*>(Frameprogram1->LBInfo1),
                      static_cast<QWidget*>(Frameprogram1->SBUp), static_cast<QWidget*>(Frameprogram1->SBDown)})
                    w->setVisible(true);
                Frameprogram1->SetAllowNowOrDeleteParam(true);
                Frameprogram1->SetProgramtype(jtEXECUTABLE, QString());
                break;
            default:
                break;
            }
        },
        [this] {
            SetControls();
            Frameprogram1->Setcontrols();
        });
}

void TQVXJobForm::ArrangeScheduleType()
{
    withFinally(
        [this] {
            TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
            const int type = CBScheduleType->currentIndex() < 0 ? stiImmediate : CBScheduleType->currentIndex();
            const bool named = type == stiNamedSchedule;
            switch (type) {
            case stiOnce:
                FrameSchedule1->setVisible(true);
                FrameSchedule1->RGRepeating->SetItemIndex(0);
                FrameSchedule1->RGRepeating->setVisible(false);
                dates->CHBStart()->setChecked(true);
                dates->CHBStart()->setEnabled(false);
                FrameSchedule1->LBRepeatInterval->setVisible(false);
                break;
            case stiRepeating:
                FrameSchedule1->setVisible(true);
                FrameSchedule1->RGRepeating->SetItemIndex(1);
                FrameSchedule1->RGRepeating->setVisible(false);
                dates->CHBStart()->setChecked(false);
                dates->CHBStop()->setChecked(false);
                dates->CHBStart()->setEnabled(true);
                FrameSchedule1->LBRepeatInterval->setVisible(true);
                break;
            default: // Immediate, Named Schedule
                FrameSchedule1->setVisible(false);
                FrameSchedule1->RGRepeating->SetItemIndex(0);
                FrameSchedule1->RGRepeating->setVisible(true);
                dates->CHBStart()->setEnabled(true);
                FrameSchedule1->LBRepeatInterval->setVisible(true);
                break;
            }
            CBNamedSchedules->setVisible(named);
            LBCaptNamedSched->setVisible(named);
            FrameSchedule1->RGRepeatingClick();
        },
        [this] { SetControls(); });
}

void TQVXJobForm::SetControls()
{
    // Of the schedule frame only the run-once / repeat choice, the dates and the interval label
    // are shown; the repeat frame below edits the interval.
    for (QWidget* w : {static_cast<QWidget*>(FrameSchedule1->MRepeatCalendarExpression),
                       static_cast<QWidget*>(FrameSchedule1->SBShowRepeatIntervaldialog),
                       static_cast<QWidget*>(FrameSchedule1->SBCheckInterval)})
        w->setVisible(false);
    const bool repeat = FrameSchedule1->RGRepeating->ItemIndex() == 1;
    FrameRepeat1->setVisible(repeat);
    const int jobType = CBJobType->currentIndex();
    CBProgramName->setVisible(jobType == jtiNamedProgram);
    LBProgram->setVisible(jobType == jtiNamedProgram);
    // An edited job keeps the name it has, even one the dialog would not take for a new job.
    const bool nameOk = FDialogMode == gdmEdit || IsValidObjectName(EDJobName->text(), true);
    const bool keptWhat = whatToRunKept();
    const bool keptWhen = whenToRunKept();
    PageJobDefinitionIsOK =
        nameOk && (keptWhat || (Frameprogram1->IsOK() &&
                                (jobType != jtiNamedProgram || !CBProgramName->currentText().trimmed().isEmpty())));
    const int type = CBScheduleType->currentIndex();
    const QString typeText = CBScheduleType->currentText();
    const bool runOnce = FrameSchedule1->RGRepeating->ItemIndex() == 0;
    PageJobSchedulingISOK =
        !typeText.isEmpty() &&
        (keptWhen ||
         (runOnce && FrameSchedule1->FrameStartEndDate1->CHBStart()->isChecked() && type != stiNamedSchedule) ||
         type == stiOnce || type == stiImmediate || (repeat && FrameRepeat1->IsOK()) ||
         (type == stiNamedSchedule && !CBNamedSchedules->currentText().trimmed().isEmpty()));
    PageJobAttributesISOK = true;
    // A kept part the dialog has no page for is shown, but not editable: only replacing it is.
    LBKeptWhatToRun->setVisible(keptWhat);
    LBKeptWhenToRun->setVisible(keptWhen);
    Frameprogram1->EDSQLBlock->setReadOnly(keptWhat && FOtherJobType);
    FrameSchedule1->setEnabled(!keptWhen);
    // A job that could not be read is not saved as what the presets left.
    BOk->setEnabled(!FLoadFailed && PageJobDefinitionIsOK && PageJobSchedulingISOK && PageJobAttributesISOK);
    BShowSQL->setEnabled(BOk->isEnabled());
    const QString reason = saveBlockedReason();
    LBSaveBlocked->setText(reason);
    LBSaveBlocked->setVisible(!reason.isEmpty());
}

QString TQVXJobForm::saveBlockedReason() const
{
    if (BOk->isEnabled())
        return QString();
    if (FLoadFailed)
        return QStringLiteral("The job could not be read.");
    if (!PageJobDefinitionIsOK) {
        if (FDialogMode != gdmEdit && !IsValidObjectName(EDJobName->text(), true))
            return QStringLiteral("Type a job name of 1 to 30 characters without leading or trailing blanks.");
        if (CBJobType->currentIndex() == jtiNamedProgram && CBProgramName->currentText().trimmed().isEmpty())
            return QStringLiteral("Choose a named program.");
        return QStringLiteral("Say what the job runs.");
    }
    if (!PageJobSchedulingISOK) {
        if (CBScheduleType->currentText().isEmpty())
            return QStringLiteral("Choose a schedule type.");
        if (CBScheduleType->currentIndex() == stiNamedSchedule)
            return QStringLiteral("Choose a named schedule.");
        return QStringLiteral("Complete the repeat interval.");
    }
    return QString();
}

bool TQVXJobForm::ReadJobData(const QString& JobName)
{
    bool result = true;
    TSQLQuery query;
    TOraCalendarParser parser;
    // What of the job could not be shown: said in the one box of this load.
    QString damage;
    try {
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{readJobSql()};
        query.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(JobName);
        query.Open();
        auto field = [&](const char* name) { return query.FieldByName(QString::fromLatin1(name)); };
        auto text = [&](const char* name) { return field(name).AsString(); };
        auto value = [&](const char* name) { return field(name).IsNull() ? QVariant() : QVariant(text(name)); };
        PGJob->SetActivePage(TBJobDefinition);
        EDJobName->setText(JobName);
        // Without a row the presets would be saved over whatever job of that name appears.
        if (query.IsEmpty())
            throw Exception(QStringLiteral("The job does not exist or is not owned by the user."));
        CHBJobEnabled->setChecked(text("ENABLED").compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
        EDJobDesc->setText(text("COMMENTS"));
        FRead.storedComments = value("COMMENTS");
        Prev_ProgramName = text("PROGRAM_NAME");
        const QString jobType = text("JOB_TYPE");
        const QString action = text("JOB_ACTION");
        FRead.storedAction = action;
        QString keptWhat;
        if (!Prev_ProgramName.isEmpty()) {
            CBJobType->setCurrentIndex(jtiNamedProgram);
            ArrangeJobType();
            ReadNamedPrograms(Prev_ProgramName, text("PROGRAM_OWNER"));
            if (CBProgramName->currentText().isEmpty())
                keptWhat = QStringLiteral("The program %1 is not in the list: it is kept as stored unless you "
                                          "choose another.")
                               .arg(QuotedQualifiedName(text("PROGRAM_OWNER"), Prev_ProgramName));
            else if (Frameprogram1->ShowsUnlistedProcedure())
                // The program's arguments cannot be listed: the job's values at them stay as stored.
                keptWhat = QStringLiteral("The procedure of the program %1 is not in the list: the job's argument "
                                          "values are kept as stored unless you choose another program.")
                               .arg(CBProgramName->currentText());
        } else if (jobType == JobsTypeNames[jtPLSQL_BLOCK]) {
            CBJobType->setCurrentIndex(jtiPLSQLBlock);
            ArrangeJobType();
            Frameprogram1->SetProgramtype(jtPLSQL_BLOCK, action);
        } else if (jobType == JobsTypeNames[jtSTORED_PROCEDURE]) {
            CBJobType->setCurrentIndex(jtiStoredProcedure);
            ArrangeJobType();
            Frameprogram1->SetProgramtype(jtSTORED_PROCEDURE, action);
            if (!Frameprogram1->IsOK())
                keptWhat = QStringLiteral("The procedure %1 is not in the list: it is kept as stored unless you "
                                          "choose another.")
                               .arg(action);
        } else if (jobType == JobsTypeNames[jtEXECUTABLE]) {
            CBJobType->setCurrentIndex(jtiExecutable);
            ArrangeJobType();
            Frameprogram1->SetProgramtype(jtEXECUTABLE, action);
        } else {
            Frameprogram1->SetProgramtype(jtPLSQL_BLOCK, action);
            FOtherJobType = true;
            keptWhat = QStringLiteral("This job runs a %1 that cannot be edited here: it is kept as stored unless "
                                      "you choose a job type.")
                           .arg(jobType.isEmpty() ? QStringLiteral("job of no type") : jobType);
        }
        FKeepWhatToRun = !keptWhat.isEmpty();
        FRead.whatKept = FKeepWhatToRun;
        LBKeptWhatToRun->setText(keptWhat);
        // A damaged count (near 2^31, negative, no number) is taken within the limit the server keeps.
        const int declaredArgs = BoundedArgumentCount(query.FieldByName(QStringLiteral("NUMBER_OF_ARGUMENTS")).Value());
        Frameprogram1->FillArgValuesByJob(JobName, declaredArgs, &damage);
        FReadArgs.Loaded = true;
        FReadArgs.JobType = CBJobType->currentIndex();
        FReadArgs.DeclaredCount = declaredArgs;
        FReadArgs.ListGeneration = Frameprogram1->ArgumentListGeneration();
        FReadArgs.Shown = Frameprogram1->ArgumentValues();

        Prev_ScheduleName = text("SCHEDULE_NAME");
        const QString repeat = text("REPEAT_INTERVAL");
        FRead.storedRepeat = repeat;
        // Only a null column is no date: 30.12.1899 and earlier are dates like any other.
        const bool hasStart = !field("START_DATE").IsNull();
        const bool hasEnd = !field("END_DATE").IsNull();
        FDates.read(query);
        FDates.showZones(FrameSchedule1->FrameStartEndDate1);
        // The wall time in the zone the date is stored in.
        auto wallTime = [&](const TStoredDate& date, const char* column) {
            TDateTime wall = 0;
            return date.wallTime(&wall) ? wall : field(column).AsDateTime();
        };
        const TDateTime start = hasStart ? wallTime(FDates.start(), "START_DATE") : 0;
        const TDateTime end = hasEnd ? wallTime(FDates.end(), "END_DATE") : 0;
        QString keptWhen;
        if (!Prev_ScheduleName.isEmpty()) {
            CBScheduleType->setCurrentIndex(stiNamedSchedule);
            ArrangeScheduleType();
            ReadScheduleList(Prev_ScheduleName, text("SCHEDULE_OWNER"));
            if (CBNamedSchedules->currentText().isEmpty())
                keptWhen = QStringLiteral("The schedule %1 is not in the list: it is kept as stored unless you "
                                          "choose another.")
                               .arg(QuotedQualifiedName(text("SCHEDULE_OWNER"), Prev_ScheduleName));
        } else if (!repeat.isEmpty()) {
            CBScheduleType->setCurrentIndex(stiRepeating);
        } else if (!hasStart && !hasEnd) {
            CBScheduleType->setCurrentIndex(stiImmediate);
        } else {
            CBScheduleType->setCurrentIndex(stiOnce);
        }
        // An event starts the job: no type of this page says so.
        if (Prev_ScheduleName.isEmpty() && text("SCHEDULE_TYPE") == QLatin1String("EVENT"))
            keptWhen = QStringLiteral("This job is started by an event: its schedule is kept as stored unless you "
                                      "choose a schedule type.");
        FKeepWhenToRun = !keptWhen.isEmpty();
        FRead.whenKept = FKeepWhenToRun;
        LBKeptWhenToRun->setText(keptWhen);
        ArrangeScheduleType();

        TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
        if (hasStart) {
            dates->SetStartDate(shownDate(start));
            dates->CHBStart()->setChecked(true);
        } else {
            // Now, in the zone the start is shown in.
            dates->SetStartDate(Clock::nowIn(FDates.startZone()));
            dates->CHBStart()->setChecked(false);
        }
        if (hasEnd) {
            dates->SetEnddate(shownDate(end));
            dates->CHBStop()->setChecked(true);
        } else {
            dates->SetEnddate(shownDate(dates->StartDate() + 7));
            dates->CHBStop()->setChecked(false);
        }
        if (CBScheduleType->currentIndex() == stiOnce) {
            FrameSchedule1->RGRepeatingClick();
            // A job with only an end date: the user may give it a start.
            if (!hasStart) {
                dates->CHBStart()->setChecked(false);
                dates->CHBStart()->setEnabled(true);
            }
        }

        parser.ParseClndrExpression(repeat);
        FrameRepeat1->SetControlsByClndrSyntaxParser(parser);

        CHBrestartable->setChecked(text("RESTARTABLE") == QLatin1String("TRUE"));
        CHBautodrop->setChecked(text("AUTO_DROP") == QLatin1String("TRUE"));
        FRead.storedRestartable = text("RESTARTABLE");
        FRead.storedAutoDrop = text("AUTO_DROP");
        SPMaxRuns->SetValue(int(field("MAX_RUNS").AsInteger()));
        SPMaxFailures->SetValue(int(field("MAX_FAILURES").AsInteger()));
        SPJobPriority->SetValue(int(field("JOB_PRIORITY").AsInteger()));
        FRead.storedMaxRuns = value("MAX_RUNS");
        FRead.storedMaxFailures = value("MAX_FAILURES");
        FRead.storedPriority = value("JOB_PRIORITY");
        CBLogLevel->setCurrentIndex(CBLogLevel->findText(text("LOG_LEVEL"), Qt::MatchExactly | Qt::MatchCaseSensitive));
        recordAsRead(FDates.start().spelling(), FDates.end().spelling());
        query.Close();
        bool found = false;
        FStoredRecord = readStoredRecord(JobName, &found);
        if (!damage.isEmpty())
            ShowRefusalText(QStringLiteral("Damaged job arguments!"), damage);
    } catch (const EAbort&) {
        // The step that failed has said so in its own box.
        result = false;
        FLoadFailed = true;
    } catch (const std::exception& e) {
        result = false;
        FLoadFailed = true;
        ShowErrorText(QStringLiteral("Can not read an existing Job: ") + JobName,
                      damage.isEmpty() ? ExceptionMessage(&e) : ExceptionMessage(&e) + QStringLiteral("\n\n") + damage,
                      e);
    }
    query.Close();
    SetControls();
    return result;
}

void TQVXJobForm::recordAsRead(const QString& storedStart, const QString& storedEnd)
{
    TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    FRead.enabled = CHBJobEnabled->isChecked();
    FRead.desc = EDJobDesc->text();
    FRead.jobType = CBJobType->currentIndex();
    FRead.action = Frameprogram1->GetProgramAction();
    FRead.program = CBProgramName->currentText();
    FRead.scheduleType = CBScheduleType->currentIndex();
    FRead.namedSchedule = CBNamedSchedules->currentText();
    FRead.startTicked = dates->CHBStart()->isChecked();
    FRead.start = dates->StartDate();
    FRead.endTicked = dates->CHBStop()->isChecked();
    FRead.end = dates->Enddate();
    FRead.repeat = FrameRepeat1->GetRepeatInternalAsText();
    FRead.restartable = CHBrestartable->isChecked();
    FRead.autoDrop = CHBautodrop->isChecked();
    FRead.maxRuns = SPMaxRuns->Value();
    FRead.maxFailures = SPMaxFailures->Value();
    FRead.priority = SPJobPriority->Value();
    FRead.logLevel = CBLogLevel->currentIndex();
    FRead.storedStart = storedStart;
    FRead.storedEnd = storedEnd;
    FRead.loaded = true;
}

TDateTime TQVXJobForm::shownDate(TDateTime value)
{
    // The widest range of the pickers; a stored date beyond it still goes back as stored.
    const TDateTime first = toDateTime(QDate(100, 1, 1), QTime(0, 0));
    const TDateTime last = toDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    if (!std::isfinite(value) || value < first)
        return first;
    return value > last ? last : value;
}

bool TQVXJobForm::startUntouched() const
{
    const TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    const bool ticked = dates->CHBStart()->isChecked();
    return FRead.loaded && CBScheduleType->currentIndex() == FRead.scheduleType && ticked == FRead.startTicked &&
           (!ticked || sameMoment(dates->StartDate(), FRead.start));
}

bool TQVXJobForm::endUntouched() const
{
    const TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    const bool ticked = dates->CHBStop()->isChecked();
    return FRead.loaded && CBScheduleType->currentIndex() == FRead.scheduleType && ticked == FRead.endTicked &&
           (!ticked || sameMoment(dates->Enddate(), FRead.end));
}

bool TQVXJobForm::whatToRunKept() const
{
    return FKeepWhatToRun && FRead.loaded && CBJobType->currentIndex() == FRead.jobType &&
           Frameprogram1->GetProgramAction() == FRead.action && CBProgramName->currentText() == FRead.program;
}

bool TQVXJobForm::whenToRunKept() const
{
    return FKeepWhenToRun && FRead.loaded && CBScheduleType->currentIndex() == FRead.scheduleType &&
           CBNamedSchedules->currentText() == FRead.namedSchedule;
}

void TQVXJobForm::ReadNamedPrograms(const QString& ProgramName, const QString& Owner)
{
    TSQLQuery query;
    try {
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{QString::fromLatin1(kNamedPrograms)};
        query.Open();
        CBProgramName->clear();
        for (query.First(); !query.Eof(); query.Next())
            CBProgramName->addItem(query.FieldByName(QStringLiteral("NAMED_PROGRAM")).AsString());
        query.Close();
        if (!ProgramName.isEmpty()) {
            const QString owner = Owner.isEmpty() ? GetConnectionUserName(FSQLConnection).toUpper() : Owner;
            const QString key = QuotedQualifiedName(owner, ProgramName);
            if (CBProgramName->findText(key, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
                selectOrBlank(CBProgramName, key);
                ReadNamedProgram(key);
            } else {
                selectOrBlank(CBProgramName, key);
            }
        } else {
            CBProgramName->setCurrentIndex(-1);
        }
    } catch (const EAbort&) {
        // The chosen program could not be read, and that was reported.
        throw;
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQVXJobForm.ReadNamedPrograms"), &e,
                     QStringLiteral("Nepodarilo se nacist seznam pojmenovanych programu"));
    }
}

void TQVXJobForm::ReadNamedProgram(const QString& ProgramItem)
{
    QString name;
    TSQLQuery query;
    try {
        QString first;
        QString second;
        const int parts = GetDelimitedItem(ProgramItem, 1, first, QLatin1Char('.'));
        QString owner;
        if (parts <= 1) {
            name = first;
            owner = GetConnectionUserName(FSQLConnection).toUpper();
        } else {
            GetDelimitedItem(ProgramItem, 2, second, QLatin1Char('.'));
            owner = first;
            name = second;
        }
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{QStringLiteral(
            "select * from ALL_SCHEDULER_PROGRAMS where PROGRAM_NAME = :PROGRAM_NAME and upper(OWNER) = :OWNER")};
        query.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(name);
        query.ParamByName(QStringLiteral("OWNER")).SetAsString(owner);
        query.Open();
        const bool found = !query.IsEmpty();
        const QString type = found ? query.FieldByName(QStringLiteral("PROGRAM_TYPE")).AsString() : QString();
        const QString action = found ? query.FieldByName(QStringLiteral("PROGRAM_ACTION")).AsString() : QString();
        query.Close();
        Frameprogram1->ProgramName = name;
        Frameprogram1->ProgramOwner = owner;
        Frameprogram1->SetProgramtype(found ? StrToJobType(type) : jtPLSQL_BLOCK, action);
    } catch (const EAbort&) {
        // The frame has said what it could not read.
        throw;
    } catch (const std::exception& e) {
        ShowOraError(QStringLiteral("Can not read named scheduler program: ") + name, e);
        // A job being read is not left to be saved from what the frame still holds.
        throw EAbort();
    }
}

void TQVXJobForm::ReadScheduleList(const QString& ScheduleName, const QString& Owner)
{
    TSQLQuery query;
    try {
        CBNamedSchedules->clear();
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{QString::fromLatin1(kNamedSchedules)};
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            CBNamedSchedules->addItem(query.FieldByName(QStringLiteral("SCHED_NAME")).AsString());
        query.Close();
        if (!ScheduleName.isEmpty()) {
            const QString owner = Owner.isEmpty() ? GetConnectionUserName(FSQLConnection).toUpper() : Owner;
            selectOrBlank(CBNamedSchedules, QuotedQualifiedName(owner, ScheduleName));
        } else {
            CBNamedSchedules->setCurrentIndex(-1);
        }
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQVXJobForm.ReadScheduleList"), &e,
                     QStringLiteral("Can not read list of named programs"));
    }
}

void TQVXJobForm::FormShow()
{
    AllowCloseWindow = true;
    // A name not yet typed is not wrong: the field opens in its plain colour (the line beside OK says what
    // is missing); an emptied one turns red.
    if (EDJobName->text().isEmpty())
        EDJobName->setPalette(QPalette());
    if (EDJobName->isEnabled())
        EDJobName->setFocus();
}

void TQVXJobForm::EDJobNameChange()
{
    SetControls();
    QPalette p = EDJobName->palette();
    p.setColor(QPalette::Base,
               IsValidObjectName(EDJobName->text(), true) ? palette().color(QPalette::Base) : QColor(253, 190, 181));
    EDJobName->setPalette(p);
}

void TQVXJobForm::CBJobTypeChange()
{
    // The user has chosen what the job runs.
    FKeepWhatToRun = false;
    ArrangeJobType();
}

void TQVXJobForm::CBProgramNameChange()
{
    ReadNamedProgram(CBProgramName->currentText());
}

void TQVXJobForm::CBScheduleTypeChange()
{
    FKeepWhenToRun = false;
    ArrangeScheduleType();
}

void TQVXJobForm::CBNamedSchedulesChange()
{
    SetControls();
}

void TQVXJobForm::FrameControlsChanged(QObject*, bool)
{
    SetControls();
}

void TQVXJobForm::FrameRepeat1SBCheckSyntaxClick()
{
    FrameRepeat1->SqlConn = FSQLConnection;
    FrameRepeat1->SBCheckSyntaxClick();
}

void TQVXJobForm::OkClick()
{
    AllowCloseWindow = true;
    DBMSScheduler->SetLogSQLOnly(false);
    save();
}

void TQVXJobForm::save()
{
    // A value still being typed in an argument cell counts.
    Frameprogram1->CommitArgumentEdits();
    FCallFailed = false;
    if (FDialogMode == gdmNew)
        CreateJob();
    else
        AlterJob();
}

bool TQVXJobForm::endBeforeStart()
{
    const TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    // The dates of an edited job may lie in different zones: their moments are compared, as the
    // server reads them. A new job's are both in the session's zone.
    const QString start = startUntouched() ? FRead.storedStart : FDates.startSpelling(dates->StartDate());
    const QString end = endUntouched() ? FRead.storedEnd : FDates.endSpelling(dates->Enddate());
    if (FDialogMode != gdmEdit || start.isEmpty() || end.isEmpty())
        return dates->Enddate() < dates->StartDate();
    // A date the server cannot read is refused, with the server's own error, before anything is sent.
    return TObjectDates::endsBeforeOnServer(FSQLConnection, end, start);
}

bool TQVXJobForm::checkInput()
{
    if (repeatIsEmpty())
        return false;
    // A stored interval the user left alone is not sent, so it is not judged either.
    if (CBScheduleType->currentIndex() == stiRepeating && !whenToRunKept() &&
        (FDialogMode == gdmNew || !repeatUntouched())) {
        const QString repeat = FrameRepeat1->GetRepeatInternalAsText();
        if (TOraCalendarParser::HasFreqClause(repeat)) {
            TOraCalendarParser parser;
            // A failed parse shows its one box.
            parser.ParseClndrExpression(repeat);
            if (parser.ParseFailed())
                return false;
        } else if (TOraCalendarParser::IsCombinedSchedule(repeat)) {
            // Named schedules combined: only the server knows them.
            QString errText;
            DBMSScheduler->SetSQLConnection(FSQLConnection);
            if (!DBMSScheduler->sched_Check_Calendar_String(repeat, errText)) {
                ShowErrorText(QStringLiteral("Invalid Calendar Syntax"), errText);
                return false;
            }
        } else {
            // A PL/SQL date expression: the server evaluates it, a query that changes nothing, so a
            // preview runs it too and records nothing of it.
            TDateTime next = 0;
            bool hasNext = false;
            QString errText;
            DBMSScheduler->SetSQLConnection(FSQLConnection);
            const bool recordOnly = DBMSScheduler->LogSQLOnly();
            DBMSScheduler->SetLogSQLOnly(false);
            const bool valid = DBMSScheduler->sched_Evaluate_PLSQL_Expression(repeat, next, hasNext, errText);
            DBMSScheduler->SetLogSQLOnly(recordOnly);
            if (!valid) {
                ShowErrorTextFrom(DBMSScheduler->LastErrorFromServer(), QStringLiteral("Invalid PLSQL Expression"),
                                  errText);
                return false;
            }
        }
    }
    const int scheduleType = CBScheduleType->currentIndex();
    const TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    const bool ownDates = !whenToRunKept() && scheduleType != stiImmediate && scheduleType != stiNamedSchedule;
    if (ownDates && dates->CHBStart()->isChecked() && dates->CHBStop()->isChecked() &&
        (!startUntouched() || !endUntouched()) && endBeforeStart()) {
        ShowRefusalText(QStringLiteral("The end date is before the start date."),
                        QStringLiteral("Please specify an end date after the start date, or none."));
        return false;
    }
    return true;
}

namespace {
// The columns of a job the dialog shows or sends: what another session may change under it. The
// run state and counts change as the job runs and are no edit.
const QStringList kComparedColumns = {
    QStringLiteral("ENABLED"),
    QStringLiteral("COMMENTS"),
    QStringLiteral("JOB_TYPE"),
    QStringLiteral("JOB_ACTION"),
    QStringLiteral("PROGRAM_OWNER"),
    QStringLiteral("PROGRAM_NAME"),
    QStringLiteral("NUMBER_OF_ARGUMENTS"),
    QStringLiteral("SCHEDULE_OWNER"),
    QStringLiteral("SCHEDULE_NAME"),
    QStringLiteral("SCHEDULE_TYPE"),
    QStringLiteral("REPEAT_INTERVAL"),
    QStringLiteral("START_DATE_TZ"),
    QStringLiteral("END_DATE_TZ"),
    QStringLiteral("MAX_RUNS"),
    QStringLiteral("MAX_FAILURES"),
    QStringLiteral("JOB_PRIORITY"),
    QStringLiteral("RESTARTABLE"),
    QStringLiteral("AUTO_DROP"),
    QStringLiteral("LOGGING_LEVEL"),
    QStringLiteral("JOB_CLASS"),
    QStringLiteral("STOP_ON_WINDOW_CLOSE"),
    QStringLiteral("EVENT_CONDITION"),
};

// A compared column or argument in words.
QString comparedInWords(const QString& key)
{
    if (key.startsWith(QLatin1String("ARG ")))
        return QStringLiteral("the value of argument %1").arg(key.mid(4));
    if (key == QLatin1String("ENABLED"))
        return QStringLiteral("enabled");
    QString words = key;
    if (words.endsWith(QLatin1String("_TZ")))
        words.chop(3);
    return words.replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
}
} // namespace

QMap<QString, QString> TQVXJobForm::readStoredRecord(const QString& name, bool* found)
{
    QMap<QString, QString> record;
    TSQLQuery query;
    query.SetSQLConnection(FSQLConnection);
    query.SQL = QStringList{readJobSql()};
    query.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(name);
    query.Open();
    *found = !query.IsEmpty();
    // A null reads apart from every text, the empty one too.
    auto value = [](const TField& f) { return f.IsNull() ? QString() : QLatin1Char('=') + f.AsString(); };
    for (int i = 0; *found && i < query.FieldCount(); ++i) {
        const TField f = query.Fields(i);
        if (kComparedColumns.contains(f.FieldName().toUpper()))
            record.insert(f.FieldName().toUpper(), value(f));
    }
    query.Close();
    if (!*found)
        return record;
    TSQLQuery args;
    args.SetSQLConnection(FSQLConnection);
    args.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION, VALUE from USER_SCHEDULER_JOB_ARGS where "
                                          "JOB_NAME = :JOB_NAME order by ARGUMENT_POSITION")};
    args.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(name);
    args.Open();
    for (args.First(); !args.Eof(); args.Next())
        record.insert(QStringLiteral("ARG ") + args.FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsString(),
                      value(args.FieldByName(QStringLiteral("VALUE"))));
    args.Close();
    return record;
}

QString TQVXJobForm::whyNotRunnableAfterSave(const QString& name)
{
    const bool edit = FDialogMode == gdmEdit;
    TJobRunnableState state;
    QSet<int> stored;
    int storedCount = 0;
    if (edit) {
        TSQLQuery job;
        job.SetSQLConnection(FSQLConnection);
        job.SQL = QStringList{QStringLiteral("select NUMBER_OF_ARGUMENTS, PROGRAM_OWNER, PROGRAM_NAME from "
                                             "USER_SCHEDULER_JOBS where JOB_NAME = :JOB_NAME")};
        job.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(name);
        job.Open();
        if (job.IsEmpty())
            return QString();
        storedCount = int(job.FieldByName(QStringLiteral("NUMBER_OF_ARGUMENTS")).AsInteger());
        state.programOwner = job.FieldByName(QStringLiteral("PROGRAM_OWNER")).AsString();
        state.programName = job.FieldByName(QStringLiteral("PROGRAM_NAME")).AsString();
        job.Close();
        TSQLQuery args;
        args.SetSQLConnection(FSQLConnection);
        args.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION from USER_SCHEDULER_JOB_ARGS where JOB_NAME = "
                                              ":JOB_NAME")};
        args.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(name);
        args.Open();
        for (args.First(); !args.Eof(); args.Next())
            stored.insert(int(args.Fields(0).AsInteger()));
    }
    // The program and count the job will have: as stored while what it runs is kept, else as chosen.
    if (!(edit && whatToRunKept())) {
        if (CBJobType->currentIndex() == jtiNamedProgram) {
            state.programOwner = Frameprogram1->ProgramOwner;
            state.programName = Frameprogram1->ProgramName;
        } else {
            state.programOwner.clear();
            state.programName.clear();
        }
    }
    state.hasProgram = !state.programName.isEmpty();
    state.argumentCount = FPlannedCount >= 0 ? FPlannedCount : storedCount;
    if (state.hasProgram) {
        TSQLQuery p;
        p.SetSQLConnection(FSQLConnection);
        p.SQL = QStringList{QStringLiteral("select ENABLED, NUMBER_OF_ARGUMENTS from ALL_SCHEDULER_PROGRAMS where "
                                           "OWNER = :OWNER and PROGRAM_NAME = :PROGRAM_NAME")};
        p.ParamByName(QStringLiteral("OWNER")).SetAsString(state.programOwner);
        p.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(state.programName);
        p.Open();
        state.programVisible = !p.IsEmpty();
        if (state.programVisible) {
            state.programEnabled = p.FieldByName(QStringLiteral("ENABLED")).AsString() == QLatin1String("TRUE");
            // The job declares the program's arguments.
            state.argumentCount = int(p.FieldByName(QStringLiteral("NUMBER_OF_ARGUMENTS")).AsInteger());
        }
        p.Close();
        p.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION from ALL_SCHEDULER_PROGRAM_ARGS where OWNER = "
                                           ":OWNER and PROGRAM_NAME = :PROGRAM_NAME and DEFAULT_VALUE is not null")};
        p.ParamByName(QStringLiteral("OWNER")).SetAsString(state.programOwner);
        p.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(state.programName);
        p.Open();
        for (p.First(); !p.Eof(); p.Next())
            state.programDefaults.insert(int(p.Fields(0).AsInteger()));
    }
    state.valuePositions = JobArgumentValuesAfter(stored, FPlannedResets, FPlannedArgs);
    return JobNotRunnableReason(state);
}

bool TQVXJobForm::runningNow(const QString& name)
{
    TSQLQuery query;
    query.SetSQLConnection(FSQLConnection);
    query.SQL = QStringList{QStringLiteral("select STATE from USER_SCHEDULER_JOBS where JOB_NAME = :JOB_NAME")};
    query.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(name);
    query.Open();
    return !query.IsEmpty() && query.FieldByName(QStringLiteral("STATE")).AsString() == QLatin1String("RUNNING");
}

bool TQVXJobForm::unchangedMeanwhile(const QString& name)
{
    bool found = false;
    const QMap<QString, QString> now = readStoredRecord(name, &found);
    if (!found) {
        ShowRefusalText(QStringLiteral("The job was dropped meanwhile!"),
                        QStringLiteral("The job %1 does not exist any more: another session dropped it after this "
                                       "dialog read it.\nNothing was sent.")
                            .arg(name));
        return false;
    }
    QStringList changed;
    QStringList keys = now.keys();
    for (const QString& k : FStoredRecord.keys())
        if (!keys.contains(k))
            keys.append(k);
    for (const QString& k : std::as_const(keys))
        if (now.value(k, QStringLiteral("<none>")) != FStoredRecord.value(k, QStringLiteral("<none>")))
            changed << comparedInWords(k);
    if (changed.isEmpty())
        return true;
    ShowRefusalText(QStringLiteral("The job was changed meanwhile!"),
                    QStringLiteral("Another session changed the job %1 after this dialog read it: %2.\nNothing was "
                                   "sent. Cancel and open the job again to see it as it is stored now.")
                        .arg(name, changed.join(QStringLiteral(", "))));
    return false;
}

bool TQVXJobForm::readLimitsAndFlags(TSQLQuery& query)
{
    if (query.IsEmpty())
        return false;
    auto field = [&](const char* name) { return query.FieldByName(QString::fromLatin1(name)); };
    auto text = [&](const char* name) { return field(name).AsString(); };
    auto value = [&](const char* name) { return field(name).IsNull() ? QVariant() : QVariant(text(name)); };
    // As the controls would show them, read.
    auto shown = [](const TSpinEdit* spin, qint64 v) {
        return int(std::clamp<qint64>(v, spin->MinValue(), spin->MaxValue()));
    };
    FRead.enabled = text("ENABLED").compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    FRead.desc = text("COMMENTS");
    FRead.storedComments = value("COMMENTS");
    FRead.storedAction = text("JOB_ACTION");
    FRead.storedRepeat = text("REPEAT_INTERVAL");
    FRead.restartable = text("RESTARTABLE") == QLatin1String("TRUE");
    FRead.autoDrop = text("AUTO_DROP") == QLatin1String("TRUE");
    FRead.storedRestartable = text("RESTARTABLE");
    FRead.storedAutoDrop = text("AUTO_DROP");
    FRead.maxRuns = shown(SPMaxRuns, field("MAX_RUNS").AsInteger());
    FRead.maxFailures = shown(SPMaxFailures, field("MAX_FAILURES").AsInteger());
    FRead.priority = shown(SPJobPriority, field("JOB_PRIORITY").AsInteger());
    FRead.storedMaxRuns = value("MAX_RUNS");
    FRead.storedMaxFailures = value("MAX_FAILURES");
    FRead.storedPriority = value("JOB_PRIORITY");
    FRead.logLevel = CBLogLevel->findText(text("LOG_LEVEL"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    FRead.storedStart = TStoredDate::read(query, QStringLiteral("START_DATE")).spelling();
    FRead.storedEnd = TStoredDate::read(query, QStringLiteral("END_DATE")).spelling();
    Prev_ProgramName = text("PROGRAM_NAME");
    Prev_ScheduleName = text("SCHEDULE_NAME");
    FReadArgs.DeclaredCount = BoundedArgumentCount(field("NUMBER_OF_ARGUMENTS").Value());
    return true;
}

void TQVXJobForm::recordAfterStop(const QString& name)
{
    try {
        TSQLQuery query;
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{readJobSql()};
        query.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(name);
        query.Open();
        // What the calls that were carried out set is what the controls show; the rest is as stored.
        const bool found = readLimitsAndFlags(query);
        query.Close();
        if (!found)
            return;
        bool stillThere = false;
        FStoredRecord = readStoredRecord(name, &stillThere);
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQVXJobForm.recordAfterStop"), &e, QStringLiteral("Can not read the job again"));
    }
}

void TQVXJobForm::becomeEditOfCreated()
{
    // What create_job was given is what the controls show; the job's other attributes are read
    // back once the save has stopped.
    FDialogMode = gdmEdit;
    EDJobName->setEnabled(false);
    setWindowTitle(QStringLiteral("Edit Job"));
    recordAsRead(QString(), QString());
    FReadArgs.Loaded = true;
    FReadArgs.JobType = CBJobType->currentIndex();
    FReadArgs.ListGeneration = Frameprogram1->ArgumentListGeneration();
    // A value the save was to set counts as changed until it is carried out.
    FReadArgs.Shown = Frameprogram1->ArgumentValues();
    for (const int n : std::as_const(FPlannedArgs))
        FReadArgs.Shown.remove(n);
}

void TQVXJobForm::beginSteps()
{
    FSteps.clear();
    FApplied.clear();
    FPlannedArgs.clear();
    FPlannedResets.clear();
    FPlannedCount = -1;
}

void TQVXJobForm::step(const QString& what, const std::function<bool()>& send, const std::function<void()>& applied)
{
    FSteps.append({what, send, applied});
}

void TQVXJobForm::runSteps()
{
    const bool recordOnly = DBMSScheduler->LogSQLOnly();
    for (int i = 0; i < FSteps.size(); ++i) {
        // Nothing is rolled back: a call that fails says which of the calls before it hold, and which
        // were not applied.
        QString note = FApplied.isEmpty()
                           ? QStringLiteral("No call was applied before this one.")
                           : QStringLiteral("Already applied (not undone):\n") + FApplied.join(QLatin1Char('\n'));
        note += QStringLiteral("\nNot applied:");
        for (int j = i; j < FSteps.size(); ++j)
            note += QStringLiteral("\n  ") + FSteps[j].what;
        DBMSScheduler->SetErrorNote(note);
        if (!FSteps[i].send())
            throw TSaveStopped();
        FApplied.append(QStringLiteral("  ") + FSteps[i].what);
        // A preview changes nothing.
        if (!recordOnly && FSteps[i].applied)
            FSteps[i].applied();
    }
}

void TQVXJobForm::stopSave()
{
    // The user cancels or tries again; the close button is refused until then.
    FCallFailed = true;
    AllowCloseWindow = false;
    // What was carried out holds: the next OK starts from the job as it is stored now.
    if (!DBMSScheduler->LogSQLOnly() && !FApplied.isEmpty() && FDialogMode == gdmEdit)
        recordAfterStop(EDJobName->text());
}

void TQVXJobForm::BShowSQLClick()
{
    {
        const TRecordOnlyScope recordOnly(*DBMSScheduler);
        save();
    }
    const bool recorded = AllowCloseWindow;
    // A preview never closes the dialog.
    AllowCloseWindow = true;
    if (recorded)
        TSQLScript::instance().ShowSQLScript();
}

QString TQVXJobForm::actionToSend() const
{
    const QString action = Frameprogram1->GetProgramAction();
    return FRead.loaded && CBJobType->currentIndex() == FRead.jobType && action == FRead.action ? FRead.storedAction
                                                                                                : action;
}

QString TQVXJobForm::repeatToSend()
{
    return repeatUntouched() ? FRead.storedRepeat : FrameRepeat1->GetRepeatInternalAsText();
}

bool TQVXJobForm::repeatUntouched()
{
    return FRead.loaded && CBScheduleType->currentIndex() == FRead.scheduleType &&
           FrameRepeat1->GetRepeatInternalAsText() == FRead.repeat;
}

bool TQVXJobForm::repeatIsEmpty()
{
    if (CBScheduleType->currentIndex() != stiRepeating || whenToRunKept())
        return false;
    const QString repeat = FrameRepeat1->GetRepeatInternalAsText().trimmed();
    // A typed "null" would reach the scheduler as no interval at all; a stored one goes back as it is.
    const bool typedNull = repeat.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 && !repeatUntouched();
    if (!repeat.isEmpty() && !typedNull)
        return false;
    AllowCloseWindow = false;
    ShowRefusalText(typedNull ? QStringLiteral("The repeat interval reads null.")
                              : QStringLiteral("The repeat interval is empty."),
                    QStringLiteral("Please specify how often the job will be executed."));
    return true;
}

void TQVXJobForm::CreateJob()
{
    AllowCloseWindow = true;
    TSQLScript::instance().ClearSQLScript();
    DBMSScheduler->SetSQLConnection(FSQLConnection);
    beginSteps();
    // What the program can tell will fail sends nothing.
    if (!checkInput()) {
        AllowCloseWindow = false;
        return;
    }
    const auto clearNote = qScopeGuard([] {
        DBMSScheduler->SetErrorNote(QString());
        DBMSScheduler->SetErrorLead(QString());
    });
    try {
        DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection).toUpper());
        const int scheduleType = CBScheduleType->currentIndex();
        TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
        // Immediate runs at once: what the hidden date frame still holds is not sent.
        const bool ownDates = scheduleType != stiImmediate;
        const TDateTime start = ownDates && dates->CHBStart()->isChecked() ? dates->StartDate() : 0;
        const TDateTime end = ownDates && dates->CHBStop()->isChecked() ? dates->Enddate() : 0;
        const QString repeat =
            scheduleType == stiRepeating ? FrameRepeat1->GetRepeatInternalAsText() : QStringLiteral("NULL");
        const int jobType = CBJobType->currentIndex();
        QString typeText;
        switch (jobType) {
        case jtiPLSQLBlock:
            typeText = QStringLiteral("PLSQL_BLOCK");
            break;
        case jtiStoredProcedure:
            typeText = QStringLiteral("STORED_PROCEDURE");
            break;
        case jtiExecutable:
            typeText = QStringLiteral("EXECUTABLE");
            break;
        default:
            break;
        }
        const QString name = EDJobName->text();
        const QString action = Frameprogram1->GetProgramAction();
        const int argCount = Frameprogram1->ActualArgCount();
        const QString program = CBProgramName->currentText();
        const QString schedule = CBNamedSchedules->currentText();
        const QString jobClass = QStringLiteral("sys.default_job_class");
        const bool autoDrop = CHBautodrop->isChecked();
        const QString comments = EDJobDesc->text();
        // Made disabled: the job is enabled only once everything else is set.
        step(
            QStringLiteral("create_job (not enabled)"),
            [=] {
                if (jobType == jtiNamedProgram && scheduleType == stiNamedSchedule)
                    return DBMSScheduler->Sched_Create_Job(TJobProgramNamedSchedule{}, name, program, schedule,
                                                           jobClass, false, autoDrop, comments);
                if (jobType == jtiNamedProgram)
                    return DBMSScheduler->Sched_Create_Job(TJobProgramOwnSchedule{}, name, program, start, repeat, end,
                                                           jobClass, false, autoDrop, comments);
                if (scheduleType == stiNamedSchedule)
                    return DBMSScheduler->Sched_Create_Job(TJobOwnActionNamedSchedule{}, name, schedule, typeText,
                                                           action, argCount, jobClass, false, autoDrop, comments);
                return DBMSScheduler->Sched_Create_Job(TJobOwnActionOwnSchedule{}, name, typeText, action, argCount,
                                                       start, repeat, end, jobClass, false, autoDrop, comments);
            },
            [this, name] {
                becomeEditOfCreated();
                DBMSScheduler->SetErrorLead(
                    QStringLiteral("The job %1 was created, disabled; the calls listed as not applied were not. "
                                   "The dialog now edits the job: OK sends what is still missing.")
                        .arg(name));
            });
        auto attr = [&](const char* attribute, const QString& value) {
            const QString a = QString::fromLatin1(attribute);
            step(QStringLiteral("set_attribute %1").arg(a),
                 [=] { return DBMSScheduler->Sched_Set_Attribute(name, a, value, false, false); });
        };
        if (SPMaxRuns->Value() > 0)
            attr("max_runs", QString::number(SPMaxRuns->Value()));
        if (SPMaxFailures->Value() > 0)
            attr("max_failures", QString::number(SPMaxFailures->Value()));
        if (SPJobPriority->Value() > 0)
            attr("job_priority", QString::number(SPJobPriority->Value()));
        if (!CBLogLevel->currentText().isEmpty())
            attr("logging_level", QStringLiteral("dbms_scheduler.") + CBLogLevel->currentText());
        attr("restartable", CHBrestartable->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        setArgumentValues(name, jobType);
        if (CHBJobEnabled->isChecked())
            step(QStringLiteral("enable"), [=] { return DBMSScheduler->Sched_Enable(name, true, false); });
        // A job the server would refuse to enable is not created only to be left disabled: judged as
        // create_job and the calls after it would make it, before anything is sent.
        FPlannedCount = argCount;
        if (CHBJobEnabled->isChecked()) {
            const QString missing = whyNotRunnableAfterSave(name);
            if (!missing.isEmpty()) {
                ShowRefusalText(QStringLiteral("The job can not be enabled!"),
                                QStringLiteral("The job %1 can not be created enabled: %2.\nNothing was sent. Give "
                                               "the missing values, or leave the job disabled.")
                                    .arg(name, missing));
                AllowCloseWindow = false;
                return;
            }
        }
        runSteps();
    } catch (const TSaveStopped&) {
        // The failed call has said so, and what the save had done before it.
        stopSave();
    } catch (const std::exception& e) {
        stopSave();
        ShowOraError(QStringLiteral("Job creating error!"), e);
    }
}

void TQVXJobForm::setArgumentValues(const QString& name, int jobType, bool all)
{
    // A value typed as the placeholder "null" is no value; a stored text the user left alone is
    // not sent at all, and one the user moved to another position is still that text.
    QStringList storedTexts;
    for (auto it = FStoredRecord.cbegin(); it != FStoredRecord.cend(); ++it)
        if (it.key().startsWith(QLatin1String("ARG ")) && it.value().startsWith(QLatin1Char('=')))
            storedTexts << it.value().mid(1);
    auto send = [&](int n, const QString& value) {
        FPlannedArgs.append(n);
        const bool noValue = TFrameprogram::IsNullPlaceholder(value) && !storedTexts.contains(value);
        step(
            QStringLiteral("set_job_argument_value %1").arg(n),
            [=] { return DBMSScheduler->Sched_Set_Argument_Value(name, n, noValue ? QString() : value); },
            [this, n, value] { FReadArgs.Shown.insert(n, value); });
    };
    if (argumentsKept()) {
        // After a reset of every stored value, a value the user left alone goes back too. One stored
        // beyond the count the job declares can neither be reset nor set: it stays as stored.
        const QMap<int, QString> values = Frameprogram1->ArgumentValues();
        const QList<int> changed = changedArgumentPositions();
        const int count = FPlannedCount >= 0 ? FPlannedCount : FReadArgs.DeclaredCount;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (changed.contains(it.key()) || (all && it.key() <= count && FPlannedResets.contains(it.key())))
                send(it.key(), it.value());
        return;
    }
    // A named program's arguments keep their defaults unless the user changed them.
    for (const int n : Frameprogram1->ArgumentValues().keys()) {
        QString oldValue;
        QString newValue;
        const bool changed = Frameprogram1->GetIfArgumentValueChanged(n, oldValue, newValue);
        if (jobType == jtiNamedProgram && !changed)
            continue;
        send(n, newValue);
    }
}

bool TQVXJobForm::argumentsKept() const
{
    return FDialogMode == gdmEdit && FReadArgs.Loaded && CBJobType->currentIndex() == FReadArgs.JobType &&
           Frameprogram1->ArgumentListGeneration() == FReadArgs.ListGeneration;
}

QList<int> TQVXJobForm::changedArgumentPositions() const
{
    QList<int> changed;
    const QMap<int, QString> values = Frameprogram1->ArgumentValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto read = FReadArgs.Shown.constFind(it.key());
        if (read == FReadArgs.Shown.cend() || *read != it.value())
            changed << it.key();
    }
    return changed;
}

int TQVXJobForm::argumentCountToSend(int argCount) const
{
    if (!argumentsKept())
        return argCount;
    // The declared count goes back as read, which may differ from the rows shown (a procedure's
    // own defaults fill the rest), unless rows were added or deleted or a value is given beyond it.
    int count = Frameprogram1->ArgumentValues().size() == FReadArgs.Shown.size() ? FReadArgs.DeclaredCount : argCount;
    for (const int n : changedArgumentPositions())
        count = std::max(count, n);
    return count;
}

void TQVXJobForm::AlterJob()
{
    AllowCloseWindow = true;
    TSQLScript::instance().ClearSQLScript();
    DBMSScheduler->SetSQLConnection(FSQLConnection);
    beginSteps();
    // What the program can tell will fail sends nothing.
    if (!checkInput()) {
        AllowCloseWindow = false;
        return;
    }
    const auto clearNote = qScopeGuard([] {
        DBMSScheduler->SetErrorNote(QString());
        DBMSScheduler->SetErrorLead(QString());
    });
    try {
        DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection).toUpper());
        const int jobType = CBJobType->currentIndex();
        const int scheduleType = CBScheduleType->currentIndex();
        const QString name = EDJobName->text();
        TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
        const bool ownDates = scheduleType != stiImmediate;
        // An untouched date goes back as stored, zone and fractions included (a one-time job keeps
        // the end date it has although the page shows none); a changed one is the wall time the user
        // set, in the zone the date has.
        const bool startSet = ownDates && dates->CHBStart()->isChecked();
        const bool endSet = ownDates && dates->CHBStop()->isChecked();
        const QString start = startUntouched()
                                  ? (FRead.storedStart.isEmpty() ? QStringLiteral("null") : FRead.storedStart)
                              : startSet ? FDates.startSpelling(dates->StartDate())
                                         : QStringLiteral("null");
        const QString end = endUntouched() ? (FRead.storedEnd.isEmpty() ? QStringLiteral("null") : FRead.storedEnd)
                            : endSet       ? FDates.endSpelling(dates->Enddate())
                                           : QStringLiteral("null");
        const bool keepWhat = whatToRunKept();
        const bool keepWhen = whenToRunKept();
        // The server reads a changed date before anything is sent: one it refuses (a wall time the
        // zone's clock skips) stops the save with its own error.
        if (!keepWhen && scheduleType != stiNamedSchedule) {
            QStringList changedDates;
            if (startSet && !startUntouched())
                changedDates << start;
            if (endSet && !endUntouched())
                changedDates << end;
            TObjectDates::checkOnServer(FSQLConnection, changedDates);
        }
        const QString action = actionToSend();
        const int argCount = Frameprogram1->ActualArgCount();
        // Only what the user changed is sent: an untouched attribute stays as the server holds it, also
        // where another session changed it. A call whose errors are ignored never ends the save.
        auto attr = [&](const char* attribute, const QString& value, bool literal, bool ignore,
                        const std::function<void()>& applied = {}) {
            const QString a = QString::fromLatin1(attribute);
            step(
                QStringLiteral("set_attribute %1").arg(a),
                [=] { return DBMSScheduler->Sched_Set_Attribute(name, a, value, literal, ignore); }, applied);
        };
        auto setNull = [&](const char* attribute, bool ignore, const std::function<void()>& applied = {}) {
            const QString a = QString::fromLatin1(attribute);
            step(
                QStringLiteral("set_attribute_null %1").arg(a),
                [=] { return DBMSScheduler->Sched_Set_AttributeNull(name, a, ignore); }, applied);
        };
        auto attrNull = [&](const char* attribute, const std::function<void()>& applied = {}) {
            setNull(attribute, true, applied);
        };
        // A text that reads "null" is still text.
        auto attrText = [&](const char* attribute, const QString& value, const std::function<void()>& applied = {}) {
            const QString a = QString::fromLatin1(attribute);
            step(
                QStringLiteral("set_attribute %1").arg(a),
                [=] { return DBMSScheduler->Sched_Set_AttributeText(name, a, value, false); }, applied);
        };

        // What or when the job runs: changed only on a disabled job, which is enabled again at the end.
        const qsizetype framedFrom = FSteps.size();
        bool resetAll = false;
        bool datesRefused = false;
        if (!keepWhat) {
            // What the dialog could not show is replaced as a whole.
            const bool typeChanged = FRead.whatKept || jobType != FRead.jobType ||
                                     (jobType == jtiNamedProgram && CBProgramName->currentText() != FRead.program);
            const bool actionChanged = Frameprogram1->GetProgramAction() != FRead.action;
            // The server keeps a job's argument values through a change of what it runs: none of them
            // stays, a PL/SQL block's included. They are reset while the job still declares them, before
            // its type and count change.
            resetAll = typeChanged || actionChanged;
            if (jobType != jtiPLSQLBlock || resetAll)
                ResetAllJobArguments(resetAll, typeChanged);
            // Once the last of these is carried out, the job runs what the page shows.
            const auto whatApplied = [this] {
                FRead.whatKept = false;
                FRead.jobType = CBJobType->currentIndex();
                FRead.action = Frameprogram1->GetProgramAction();
                FRead.program = CBProgramName->currentText();
                FRead.storedAction = actionToSend();
            };
            const auto countApplied = [this](int count) { return [this, count] { FReadArgs.DeclaredCount = count; }; };
            const int sentCount = argumentCountToSend(argCount);
            if (typeChanged) {
                switch (jobType) {
                case jtiPLSQLBlock:
                    if (!Prev_ProgramName.isEmpty())
                        attrNull("program_name");
                    attr("job_type", QStringLiteral("PLSQL_BLOCK"), true, false);
                    attrText("job_action", action);
                    FPlannedCount = 0;
                    attr("number_of_arguments", QStringLiteral("0"), false, false, [countApplied, whatApplied] {
                        countApplied(0)();
                        whatApplied();
                    });
                    break;
                case jtiStoredProcedure:
                    if (!Prev_ProgramName.isEmpty())
                        attrNull("program_name");
                    else if (!argumentsKept())
                        attr("number_of_arguments", QStringLiteral("0"), false, true);
                    attrText("job_action", action);
                    attr("job_type", QStringLiteral("STORED_PROCEDURE"), true, false);
                    FPlannedCount = sentCount;
                    attr("number_of_arguments", QString::number(sentCount), false, true,
                         [countApplied, whatApplied, sentCount] {
                             countApplied(sentCount)();
                             whatApplied();
                         });
                    break;
                case jtiNamedProgram:
                    if (Prev_ProgramName.isEmpty()) {
                        attrNull("job_type");
                        attrNull("job_action");
                        attrNull("number_of_arguments");
                    }
                    attr("program_name", CBProgramName->currentText(), true, false, whatApplied);
                    break;
                case jtiExecutable:
                    if (!Prev_ProgramName.isEmpty())
                        attrNull("program_name");
                    attr("job_type", QStringLiteral("EXECUTABLE"), true, false);
                    attrText("job_action", action);
                    FPlannedCount = sentCount;
                    attr("number_of_arguments", QString::number(sentCount), false, false,
                         [countApplied, whatApplied, sentCount] {
                             countApplied(sentCount)();
                             whatApplied();
                         });
                    break;
                default:
                    break;
                }
            } else if (jobType != jtiNamedProgram) {
                // The same type: only the action and the argument count, where they changed.
                if (jobType == jtiStoredProcedure && actionChanged && !argumentsKept()) {
                    FPlannedCount = 0;
                    attr("number_of_arguments", QStringLiteral("0"), false, true, countApplied(0));
                }
                if (actionChanged)
                    attrText("job_action", action, whatApplied);
                const int count = jobType == jtiPLSQLBlock ? 0 : argumentCountToSend(argCount);
                if (jobType != jtiPLSQLBlock &&
                    (count != FReadArgs.DeclaredCount || (actionChanged && !argumentsKept()))) {
                    FPlannedCount = count;
                    attr("number_of_arguments", QString::number(count), false, jobType == jtiStoredProcedure,
                         countApplied(count));
                }
            }
        }

        // An event-started job, or one on a schedule the list does not hold, keeps its schedule while
        // the user chose no other.
        if (!keepWhen) {
            const bool typeChanged =
                FRead.whenKept || scheduleType != FRead.scheduleType ||
                (scheduleType == stiNamedSchedule && CBNamedSchedules->currentText() != FRead.namedSchedule);
            const auto whenApplied = [this] {
                FRead.whenKept = false;
                const TFrameStartEndDate* d = FrameSchedule1->FrameStartEndDate1;
                FRead.scheduleType = CBScheduleType->currentIndex();
                FRead.namedSchedule = CBNamedSchedules->currentText();
                FRead.startTicked = d->CHBStart()->isChecked();
                FRead.start = d->StartDate();
                FRead.endTicked = d->CHBStop()->isChecked();
                FRead.end = d->Enddate();
                FRead.repeat = FrameRepeat1->GetRepeatInternalAsText();
            };
            if (scheduleType == stiNamedSchedule) {
                if (typeChanged) {
                    if (Prev_ScheduleName.isEmpty()) {
                        attrNull("start_date");
                        attrNull("repeat_interval");
                        attrNull("end_date");
                    }
                    attr("schedule_name", CBNamedSchedules->currentText(), true, false, whenApplied);
                }
            } else {
                // The server refuses every call that leaves the end before the start: an end that goes or
                // moves earlier goes before a start that moves past it. A named schedule's job holds no
                // dates of its own once the schedule is cleared.
                const TDatePair stored =
                    Prev_ScheduleName.isEmpty() ? TDatePair{FRead.storedStart, FRead.storedEnd} : TDatePair{};
                const bool startChanged = typeChanged || !startUntouched();
                const bool repeatChanged = typeChanged || (scheduleType == stiRepeating && !repeatUntouched());
                const bool endChanged = typeChanged || !endUntouched();
                const TDateCallOrder order = OrderDateCalls(
                    stored, {start, end}, startChanged, endChanged, [this](const QString& e, const QString& s) {
                        return TObjectDates::endsBeforeOnServer(FSQLConnection, e, s);
                    });
                datesRefused = order == TDateCallOrder::None;
                if (typeChanged && !Prev_ScheduleName.isEmpty())
                    attrNull("schedule_name");
                const std::function<void()> startApplied = [this] {
                    const TFrameStartEndDate* d = FrameSchedule1->FrameStartEndDate1;
                    FRead.startTicked = d->CHBStart()->isChecked();
                    FRead.start = d->StartDate();
                };
                const std::function<void()> endApplied = [this] {
                    const TFrameStartEndDate* d = FrameSchedule1->FrameStartEndDate1;
                    FRead.endTicked = d->CHBStop()->isChecked();
                    FRead.end = d->Enddate();
                };
                const std::function<void()> repeatApplied = [this] {
                    FRead.repeat = FrameRepeat1->GetRepeatInternalAsText();
                };
                // A new kind of schedule holds once its last call is carried out.
                const bool endFirst = order == TDateCallOrder::EndFirst;
                auto last = [&](const std::function<void()>& applied) {
                    return typeChanged ? std::function<void()>(whenApplied) : applied;
                };
                if (endFirst && endChanged)
                    attr("end_date", end, false, false, endApplied);
                if (startChanged)
                    attr("start_date", start, false, false, startApplied);
                if (repeatChanged) {
                    const std::function<void()> applied = endFirst ? last(repeatApplied) : repeatApplied;
                    if (scheduleType == stiRepeating)
                        attrText("repeat_interval", repeatToSend(), applied);
                    else
                        attr("repeat_interval", QStringLiteral("NULL"), true, false, applied);
                }
                if (!endFirst && endChanged)
                    attr("end_date", end, false, false, last(endApplied));
            }
        }
        if (!keepWhat && jobType != jtiPLSQLBlock)
            setArgumentValues(name, jobType, resetAll);
        const bool framed = FSteps.size() > framedFrom;

        // Attributes that change neither what nor when the job runs are set on the job as it is.
        QList<TSaveStep> framedSteps = FSteps.mid(framedFrom);
        FSteps.resize(framedFrom);
        const QString desc = EDJobDesc->text();
        if (desc != FRead.desc) {
            // One the user emptied, or made to read null, clears it.
            if (desc.isEmpty() || desc.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                setNull("comments", false, [this, desc] { FRead.desc = desc; });
            else
                attr("comments", desc, true, false, [this, desc] { FRead.desc = desc; });
        }
        const struct
        {
            const char* attribute;
            TSpinEdit* spin;
            int* shown;
        } limits[] = {{"max_runs", SPMaxRuns, &FRead.maxRuns},
                      {"max_failures", SPMaxFailures, &FRead.maxFailures},
                      {"job_priority", SPJobPriority, &FRead.priority}};
        for (const auto& l : limits) {
            const int value = l.spin->Value();
            if (value == *l.shown)
                continue;
            int* shown = l.shown;
            // A limit of 0 is no limit: cleared, not set to 0.
            if (value < 1)
                attrNull(l.attribute, [shown, value] { *shown = value; });
            else
                attr(l.attribute, QString::number(value), false, false, [shown, value] { *shown = value; });
        }
        const struct
        {
            const char* attribute;
            QCheckBox* box;
            bool* shown;
        } flags[] = {{"restartable", CHBrestartable, &FRead.restartable}, {"auto_drop", CHBautodrop, &FRead.autoDrop}};
        for (const auto& f : flags) {
            const bool value = f.box->isChecked();
            if (value == *f.shown)
                continue;
            bool* shown = f.shown;
            attr(f.attribute, value ? QStringLiteral("True") : QStringLiteral("False"), false, false,
                 [shown, value] { *shown = value; });
        }
        const int logLevel = CBLogLevel->currentIndex();
        if (logLevel != FRead.logLevel && !CBLogLevel->currentText().isEmpty())
            attr("logging_level", QStringLiteral("dbms_scheduler.") + CBLogLevel->currentText(), false, false,
                 [this, logLevel] { FRead.logLevel = logLevel; });

        // The enabled state: the box as the user left it, which untouched is the state the server has.
        const bool wanted = CHBJobEnabled->isChecked();
        const bool disableFirst = FRead.enabled && (framed || !wanted);
        const bool enableLast = wanted && (framed ? true : !FRead.enabled);
        if (disableFirst)
            FSteps.prepend({QStringLiteral("disable"),
                            [name] { return DBMSScheduler->Sched_Enable(name, false, false); },
                            [this, name, framed, wanted] {
                                FRead.enabled = false;
                                // A later failure does not enable the job again: it would run a mix of old and
                                // new attributes nobody chose, and no call is sent after a failed one.
                                if (framed && wanted)
                                    DBMSScheduler->SetErrorLead(
                                        QStringLiteral("The job %1 is now DISABLED: the save disabled it before "
                                                       "changing what or when it runs, and stopped at the failed "
                                                       "call below.")
                                            .arg(name));
                            }});
        FSteps.append(framedSteps);
        if (enableLast)
            step(
                QStringLiteral("enable"), [name] { return DBMSScheduler->Sched_Enable(name, true, false); },
                [this] { FRead.enabled = true; });
        if (FSteps.isEmpty())
            return;
        // The checks read the server and change nothing, so a preview makes them too and shows the same
        // refusal. Another session's change is never undone: what it changed meanwhile is said, and
        // nothing is sent.
        if (!unchangedMeanwhile(name)) {
            AllowCloseWindow = false;
            return;
        }
        if (datesRefused) {
            ShowRefusalText(QStringLiteral("The end date is before the start date."),
                            QStringLiteral("The job %1 would be left with an end date before its start date (an end "
                                           "date the page does not show stays as stored).\nNothing was sent. Please "
                                           "specify an end date after the start date, or none.")
                                .arg(name));
            AllowCloseWindow = false;
            return;
        }
        // The server enables a job only when its program is enabled and every argument has a value, as
        // the whole save leaves them: a save that would enable a job that cannot run sends nothing.
        if (enableLast) {
            const QString missing = whyNotRunnableAfterSave(name);
            if (!missing.isEmpty()) {
                ShowRefusalText(QStringLiteral("The job can not be enabled!"),
                                QStringLiteral("The job %1 can not be enabled: %2.\nNothing was sent. Give the "
                                               "missing values, or leave the job disabled.")
                                    .arg(name, missing));
                AllowCloseWindow = false;
                return;
            }
        }
        // The server refuses to disable a running job: a save that begins so sends nothing.
        if (disableFirst && runningNow(name)) {
            ShowRefusalText(QStringLiteral("The job is running!"),
                            QStringLiteral("The job %1 is running now. The save would disable it before changing what "
                                           "or when it runs, which the server refuses while it runs.\nNothing was "
                                           "sent. Save again when the run has ended, or stop the job first.")
                                .arg(name));
            AllowCloseWindow = false;
            return;
        }
        runSteps();
    } catch (const TSaveStopped&) {
        // The failed call has said so, and what the save had done before it.
        stopSave();
    } catch (const std::exception& e) {
        stopSave();
        ShowOraError(QStringLiteral("Job altering error!"), e);
    }
}

void TQVXJobForm::ResetAllJobArguments(bool every, bool beyondCount)
{
    TSQLQuery query;
    try {
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION from USER_SCHEDULER_JOB_ARGS where JOB_NAME = "
                                               ":JOB_NAME order by ARGUMENT_POSITION")};
        query.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(EDJobName->text());
        query.Open();
        // Of a list still as read, only a value whose row the user deleted goes; the others stay as
        // stored, and a changed one is replaced by its own call.
        const bool kept = argumentsKept() && !every;
        const QMap<int, QString> values = Frameprogram1->ArgumentValues();
        const QString name = EDJobName->text();
        QList<int> positions;
        for (query.First(); !query.Eof(); query.Next()) {
            const int position = int(query.FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsInteger());
            if (kept && (!FReadArgs.Shown.contains(position) || values.contains(position)))
                continue;
            positions << position;
        }
        // The server refuses to reset a value beyond the count the job declares. When the job's type
        // changes, a job of its own procedure or executable first declares as many arguments as its values
        // reach, so that none is left behind; the type and count calls that follow set the count the job
        // is to have. A value beyond the count of a job that keeps its type stays as stored.
        const int highest = positions.isEmpty() ? 0 : *std::max_element(positions.cbegin(), positions.cend());
        const bool ownAction =
            !FRead.whatKept && (FRead.jobType == jtiStoredProcedure || FRead.jobType == jtiExecutable);
        const bool raise = every && beyondCount && FReadArgs.Loaded && highest > FReadArgs.DeclaredCount && ownAction;
        if (raise)
            step(
                QStringLiteral("set_attribute number_of_arguments"),
                [name, highest] {
                    return DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("number_of_arguments"),
                                                              QString::number(highest), false, false);
                },
                [this, highest] { FReadArgs.DeclaredCount = highest; });
        for (const int position : std::as_const(positions)) {
            if (!raise && FReadArgs.Loaded && position > FReadArgs.DeclaredCount)
                continue;
            FPlannedResets.append(position);
            step(
                QStringLiteral("reset_job_argument_value %1").arg(position),
                [name, position] { return DBMSScheduler->Sched_Reset_Argument_Value(name, position, true); },
                [this, position] { FReadArgs.Shown.remove(position); });
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQVXJobForm.ResetAllJobArguments"), &e,
                     QStringLiteral("Reset job arguments error"));
    }
}
