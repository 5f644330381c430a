#include "QVXSchduleFrame.h"

#include "QVXIntervalCheck.h"
#include "QVXRepeatingDialog.h"
#include "QVXRepeatingFrame.h"
#include "QVXStartEndFrame.h"

#include "core/CoreHost.h"
#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/RadioGroup.h"
#include "ui_QVXIntervalCheck.h"
#include "ui_QVXSchduleFrame.h"
#include <QLabel>

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace kalyx;

TFrameSchedule::TFrameSchedule(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::TFrameSchedule>())
{
    m_ui->setupUi(this);
    RGRepeating = m_ui->RGRepeating;
    FrameStartEndDate1 = m_ui->FrameStartEndDate1;
    LBRepeatInterval = m_ui->LBRepeatInterval;
    MRepeatCalendarExpression = m_ui->MRepeatCalendarExpression;
    SBShowRepeatIntervaldialog = m_ui->SBShowRepeatIntervaldialog;
    SBCheckInterval = m_ui->SBCheckInterval;
    RGRepeating->SetItems({QStringLiteral("Run Once"), QStringLiteral("Repeat")});
    RGRepeating->SetItemIndex(0);

    FrameStartEndDate1->OnControlsChanged = [this](QObject*) { SetControls(); };
    connect(RGRepeating, &TRadioGroup::Click, this, [this] { RunGuarded([this] { RGRepeatingClick(); }); });
    connect(SBShowRepeatIntervaldialog, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SBShowRepeatIntervaldialogClick(); }); });
    connect(SBCheckInterval, &QPushButton::clicked, this, [this] { RunGuarded([this] { SBCheckIntervalClick(); }); });
    // Hosts load the memo after the repeat choice, whose click has arranged the frame already.
    connect(MRepeatCalendarExpression, &QPlainTextEdit::textChanged, this,
            [this] { RunGuarded([this] { arrangeCheckInterval(); }); });
    arrange();
}

TFrameSchedule::~TFrameSchedule() = default;

bool TFrameSchedule::IsOk_ForDialogSchedule() const
{
    if (RGRepeating->ItemIndex() == 1)
        return !MRepeatCalendarExpression->toPlainText().isEmpty();
    return RGRepeating->ItemIndex() == 0 && FrameStartEndDate1->CHBStart()->isChecked();
}

void TFrameSchedule::arrange()
{
    const bool repeat = RGRepeating->ItemIndex() == 1;
    if (!repeat)
        FrameStartEndDate1->CHBStop()->setChecked(false);
    FrameStartEndDate1->GBEnd()->setVisible(repeat);
    SBShowRepeatIntervaldialog->setEnabled(repeat);
    LBRepeatInterval->setEnabled(repeat);
    MRepeatCalendarExpression->setVisible(repeat);
    FrameStartEndDate1->SetControls();
    arrangeCheckInterval();
}

void TFrameSchedule::arrangeCheckInterval()
{
    SBCheckInterval->setEnabled(SBShowRepeatIntervaldialog->isEnabled() &&
                                !MRepeatCalendarExpression->toPlainText().trimmed().isEmpty());
}

void TFrameSchedule::SetControls()
{
    // The host hears of the change even when arranging failed.
    withFinally([this] { arrange(); },
                [this] {
                    if (OnControlsChanged)
                        OnControlsChanged(this, IsOk_ForDialogSchedule());
                });
}

void TFrameSchedule::PresetAsNew(const QString& zone)
{
    const TDateTime now = Clock::nowIn(zone);
    const TDateTime timeOfDay = now - std::floor(now);
    FrameStartEndDate1->SetStartDate(std::floor(now) + timeOfDay);
    FrameStartEndDate1->SetEnddate(std::floor(now + 7) + timeOfDay);
    FrameStartEndDate1->CHBStop()->setChecked(false);
    RGRepeating->SetItemIndex(1);
    MRepeatCalendarExpression->clear();
    SetControls();
}

void TFrameSchedule::ShowRepeatDialog()
{
    if (!QVXScheduleRepeatinDialog)
        return;
    TFrameRepeat* repeat = QVXScheduleRepeatinDialog->FrameRepeat1;
    repeat->SqlConn = SqlConn;
    // The hosts load the controls from the memo: confirmed as opened, the memo keeps its text byte for
    // byte instead of the controls' rewriting of it.
    const QString shown = MRepeatCalendarExpression->toPlainText();
    const QString opened = shown.isEmpty() ? QString() : repeat->GetRepeatInternalAsText();
    if (QVXScheduleRepeatinDialog->Execute() != mrOk)
        return;
    if (!shown.isEmpty() && repeat->GetRepeatInternalAsText() == opened) {
        SetControls();
        return;
    }
    withFinally(
        [&] {
            try {
                TOraCalendarParser parser;
                repeat->SetClndrSyntaxParserFromControls(parser);
                QString text;
                if (parser.BuildClndrExpression(text) != Tcer_OK)
                    text.clear();
                // The expression page goes back as typed: the server judges what the parser
                // does not know, and a rebuild would change what was written. A text the parser
                // rejected is never taken over.
                if (repeat->PGCPeriod->currentWidget() == repeat->TBComplex)
                    text =
                        parser.LastParseResult() == Tcpr_UnknownOrInvalid ? QString() : repeat->MComplex->toPlainText();
                MRepeatCalendarExpression->setPlainText(text);
            } catch (const std::exception& e) {
                MRepeatCalendarExpression->clear();
                ShowOraError(QStringLiteral("Build repeating expression error!"), e);
            }
        },
        [this] { SetControls(); });
}

void TFrameSchedule::RGRepeatingClick()
{
    SetControls();
}

void TFrameSchedule::SBShowRepeatIntervaldialogClick()
{
    ShowRepeatDialog();
}

void TFrameSchedule::SBCheckIntervalClick()
{
    try {
        IMainWindowHost* main = CoreHost::MainWindow();
        TSQLConnection* connection = main ? main->GetActualSQLConnection() : nullptr;
        if (!connection || !FormIntervalCheck)
            return;
        DBMSScheduler->SetSQLConnection(connection);
        DBMSScheduler->SetSchema(connection->Params.Values(QStringLiteral("user_name")).toUpper());
        FormIntervalCheck->EvaluateType = teotExpression;
        FormIntervalCheck->ObjectOrExpression = MRepeatCalendarExpression->toPlainText();
        if (!FormIntervalCheck->PrepareData())
            return;
        if (FrameStartEndDate1->CHBStart()->isChecked()) {
            FormIntervalCheck->ui()->DTDate->setDate(FrameStartEndDate1->DPStart()->date());
            FormIntervalCheck->ui()->DTTime->setTime(FrameStartEndDate1->TPStart()->time());
            // The runs are in the zone of the start they are counted from.
            FormIntervalCheck->Zone = FrameStartEndDate1->LBStartZone()->text();
        }
        // The runs the check lists stop where the object being edited would stop.
        if (FrameStartEndDate1->CHBStop()->isChecked())
            FormIntervalCheck->EndDate = FrameStartEndDate1->Enddate();
        FormIntervalCheck->Execute();
    } catch (const std::exception& e) {
        IgnoreException(QStringLiteral("TFrameSchedule.SBCheckIntervalClick"), &e, QString());
    }
}
