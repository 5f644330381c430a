#include "QVXScheduleDialog.h"

#include "QVXRepeatingDialog.h"
#include "QVXRepeatingFrame.h"
#include "QVXSchduleFrame.h"
#include "QVXStartEndFrame.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "mainwindow/QVXSQLScript.h"
#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/RadioGroup.h"
#include "ui_QVXScheduleDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace kalyx;

TQvxScheduleForm* QvxScheduleForm = nullptr;

namespace {
const char* const kReadSchedule = "select * from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = :SCHEDULE_NAME "
                                  "and SCHEDULE_TYPE in ('CALENDAR', 'ONCE')";
} // namespace

TQvxScheduleForm::TQvxScheduleForm(QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::TQvxScheduleForm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("QvxScheduleForm"));
    EDScheduleName = m_ui->EDScheduleName;
    EDScheduleDesc = m_ui->EDScheduleDesc;
    FrameSchedule1 = m_ui->FrameSchedule1;
    BOk = m_ui->BOk;
    BitBtn2 = m_ui->BitBtn2;
    BShowSQL = m_ui->BShowSQL;
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    // The tool button takes no focus, so an edit being typed in keeps it while "SQL.." runs.
    BShowSQL->setFocusPolicy(Qt::NoFocus);
    SetDialogButtons(BOk, BitBtn2);

    // FormCreate: the mode is stored without the presets of a new schedule.
    FDialogMode = gdmNew;
    FrameSchedule1->OnControlsChanged = [this](QObject*, bool) { SetControls(); };
    connect(EDScheduleName, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { EDScheduleNameChange(); }); });
    connect(BShowSQL, &QToolButton::clicked, this, [this] { RunGuarded([this] { BShowSQLClick(); }); });

    // The frame's three controls run the dialog's handlers, which call the frame's own.
    disconnect(FrameSchedule1->RGRepeating, nullptr, FrameSchedule1, nullptr);
    disconnect(FrameSchedule1->SBShowRepeatIntervaldialog, nullptr, FrameSchedule1, nullptr);
    disconnect(FrameSchedule1->SBCheckInterval, nullptr, FrameSchedule1, nullptr);
    connect(FrameSchedule1->RGRepeating, &TRadioGroup::Click, this,
            [this] { RunGuarded([this] { FrameSchedule1RGRepeatingClick(); }); });
    connect(FrameSchedule1->SBShowRepeatIntervaldialog, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { FrameSchedule1SBShowRepeatIntervaldialogClick(); }); });
    connect(FrameSchedule1->SBCheckInterval, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { FrameSchedule1SBCheckIntervalClick(); }); });
    setFixedSize(size());
    SetControls();
}

TQvxScheduleForm::~TQvxScheduleForm()
{
    if (QvxScheduleForm == this)
        QvxScheduleForm = nullptr;
}

void TQvxScheduleForm::SetDialogMode(TGeneralDialogEditMode mode)
{
    FDialogMode = mode;
    FLoadFailed = false;
    if (mode == gdmNew) {
        EDScheduleName->setEnabled(true);
        setWindowTitle(QStringLiteral("Create New Schedule"));
        EDScheduleName->clear();
        EDScheduleDesc->clear();
        FrameSchedule1->PresetAsNew();
        if (QVXScheduleRepeatinDialog)
            QVXScheduleRepeatinDialog->FrameRepeat1->PresetAsNewInterval();
    } else {
        EDScheduleName->setEnabled(false);
        setWindowTitle(QStringLiteral("Edit Schedule"));
    }
    SetControls();
}

bool TQvxScheduleForm::ReadScheduleData(const QString& ScheduleName)
{
    bool result = false;
    TOraCalendarParser parser;
    TSQLQuery query;
    try {
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{QString::fromLatin1(kReadSchedule)};
        query.ParamByName(QStringLiteral("SCHEDULE_NAME")).SetAsString(ScheduleName);
        query.Open();
        // No row: every field reads as empty.
        const bool found = !query.IsEmpty();
        auto text = [&](const char* field) {
            return found ? query.FieldByName(QString::fromLatin1(field)).AsString() : QString();
        };
        auto date = [&](const char* field) -> TDateTime {
            if (!found || query.FieldByName(QString::fromLatin1(field)).IsNull())
                return 0;
            return query.FieldByName(QString::fromLatin1(field)).AsDateTime();
        };
        EDScheduleName->setText(text("SCHEDULE_NAME"));
        EDScheduleDesc->setText(text("COMMENTS"));
        const QString repeat = text("REPEAT_INTERVAL").trimmed();
        FrameSchedule1->RGRepeating->SetItemIndex(repeat.isEmpty() ? 0 : 1);
        FrameSchedule1->MRepeatCalendarExpression->setPlainText(repeat);
        TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
        const TDateTime start = date("START_DATE");
        if (start > 0) {
            dates->SetStartDate(start);
            dates->CHBStart()->setChecked(true);
        } else {
            dates->SetStartDate(Clock::nowDateTime());
            dates->CHBStart()->setChecked(false);
        }
        const TDateTime end = date("END_DATE");
        if (end > 0) {
            dates->SetEnddate(end);
            dates->CHBStop()->setChecked(true);
        } else {
            dates->SetEnddate(Clock::nowDateTime() + 7);
            dates->CHBStop()->setChecked(false);
        }
        query.Close();
        parser.ParseClndrExpression(repeat);
        if (QVXScheduleRepeatinDialog)
            QVXScheduleRepeatinDialog->FrameRepeat1->SetControlsByClndrSyntaxParser(parser);
        // A schedule the dialog cannot show is not saved as what the presets left.
        FLoadFailed = !found;
        result = found;
    } catch (const std::exception& e) {
        FLoadFailed = true;
        ShowOraError(QStringLiteral("Can not read an Existing scheduler Calendar ") + ScheduleName, e);
        result = false;
    }
    SetControls();
    return result;
}

void TQvxScheduleForm::SetControls()
{
    const bool ok =
        !FLoadFailed && IsValidObjectName(EDScheduleName->text(), true) && FrameSchedule1->IsOk_ForDialogSchedule();
    BOk->setEnabled(ok);
    BShowSQL->setEnabled(BOk->isEnabled());
}

void TQvxScheduleForm::FormShow()
{
    AllowCloseWindow = true;
}

void TQvxScheduleForm::EDScheduleNameChange()
{
    QPalette p = EDScheduleName->palette();
    p.setColor(QPalette::Base, IsValidObjectName(EDScheduleName->text(), true) ? palette().color(QPalette::Base)
                                                                               : QColor(253, 190, 181));
    EDScheduleName->setPalette(p);
    SetControls();
}

void TQvxScheduleForm::OkClick()
{
    AllowCloseWindow = true;
    DBMSScheduler->SetLogSQLOnly(false);
    save();
}

bool TQvxScheduleForm::save()
{
    // Anything that fails outside the calls' own reporting (a date no literal can hold) is
    // reported the same way and keeps the dialog open.
    try {
        if (FDialogMode == gdmNew)
            CreateSchedule();
        else
            AlterSchedule();
        return true;
    } catch (const std::exception& e) {
        AllowCloseWindow = false;
        SetControls();
        ShowOraError(FDialogMode == gdmNew ? QStringLiteral("DBMS_SCHEDULER.CREATE_SCHEDULE call Error!")
                                           : QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE call Error!"),
                     e);
        return false;
    }
}

void TQvxScheduleForm::BShowSQLClick()
{
    bool recorded = false;
    {
        const TRecordOnlyScope recordOnly(*DBMSScheduler);
        recorded = save();
    }
    // A preview never closes the dialog.
    AllowCloseWindow = true;
    if (recorded)
        TSQLScript::instance().ShowSQLScript();
}

void TQvxScheduleForm::FrameSchedule1RGRepeatingClick()
{
    FrameSchedule1->RGRepeatingClick();
}

void TQvxScheduleForm::FrameSchedule1SBShowRepeatIntervaldialogClick()
{
    FrameSchedule1->SqlConn = FSQLConnection;
    FrameSchedule1->SBShowRepeatIntervaldialogClick();
}

void TQvxScheduleForm::FrameSchedule1SBCheckIntervalClick()
{
    FrameSchedule1->SqlConn = FSQLConnection;
    FrameSchedule1->SBCheckIntervalClick();
}

QString TQvxScheduleForm::repeatIntervalText() const
{
    // Sent on one line: every line break becomes one blank.
    QString text = FrameSchedule1->MRepeatCalendarExpression->toPlainText();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

void TQvxScheduleForm::CreateSchedule()
{
    withFinally(
        [this] {
            AllowCloseWindow = true;
            TSQLScript::instance().ClearSQLScript();
            DBMSScheduler->SetSQLConnection(FSQLConnection);
            DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection).toUpper());
            TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
            const TDateTime start = dates->CHBStart()->isChecked() ? dates->StartDate() : 0;
            const TDateTime end = dates->CHBStop()->isChecked() ? dates->Enddate() : 0;
            const QString repeat =
                FrameSchedule1->RGRepeating->ItemIndex() == 1 ? repeatIntervalText() : QStringLiteral("null");
            if (!DBMSScheduler->Sched_Create_Schedule(EDScheduleName->text(), start, end, repeat,
                                                      EDScheduleDesc->text()))
                AllowCloseWindow = false;
        },
        [this] { SetControls(); });
}

void TQvxScheduleForm::AlterSchedule()
{
    auto stop = [this] {
        AllowCloseWindow = false;
        SetControls();
    };
    AllowCloseWindow = true;
    TSQLScript::instance().ClearSQLScript();
    DBMSScheduler->SetSQLConnection(FSQLConnection);
    DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection).toUpper());
    const QString name = EDScheduleName->text();
    TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;

    // An empty description is cleared: the server refuses an empty value for any attribute.
    const QString comments = EDScheduleDesc->text();
    if (comments.isEmpty()
            ? !DBMSScheduler->Sched_Set_AttributeNull(name, QStringLiteral("comments"), false)
            : !DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("comments"), comments, true, false))
        return stop();
    if (dates->CHBStart()->isChecked()) {
        if (!DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("start_date"),
                                                OraDateLiteral(1, dates->StartDate()), false, false))
            return stop();
    } else {
        DBMSScheduler->Sched_Set_AttributeNull(name, QStringLiteral("start_date"), true);
    }
    // Clearing the interval is reported when the server refuses it: a schedule that keeps its
    // interval has not become a one-off one.
    const bool repeat = FrameSchedule1->RGRepeating->ItemIndex() == 1;
    if (repeat ? !DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("repeat_interval"), repeatIntervalText(),
                                                     true, false)
               : !DBMSScheduler->Sched_Set_AttributeNull(name, QStringLiteral("repeat_interval"), false))
        return stop();
    if (dates->CHBStop()->isChecked()) {
        if (!DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("end_date"), OraDateLiteral(1, dates->Enddate()),
                                                false, false))
            AllowCloseWindow = false;
    } else {
        DBMSScheduler->Sched_Set_AttributeNull(name, QStringLiteral("end_date"), true);
    }
    SetControls();
}
