#include "QVXRepeatingDialog.h"

#include "QVXRepeatingFrame.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "platform/Guard.h"
#include "platform/widgets/PageControl.h"
#include "ui_QVXRepeatingDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

TQVXScheduleRepeatinDialog* QVXScheduleRepeatinDialog = nullptr;

TQVXScheduleRepeatinDialog::TQVXScheduleRepeatinDialog(QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::TQVXScheduleRepeatinDialog>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("QVXScheduleRepeatinDialog"));
    LBCaption = m_ui->LBCaption;
    FrameRepeat1 = m_ui->FrameRepeat1;
    BOk = m_ui->BOk;
    BitBtn2 = m_ui->BitBtn2;
    SetDialogButtons(BOk, BitBtn2);
    // FormCreate
    FrameRepeat1->OnControlsChanged = [this](QObject* sender, bool ok) { FrameRepeatingChanged(sender, ok); };
    // The dialog's own handler for the frame's Check Syntax button.
    disconnect(FrameRepeat1->SBCheckSyntax, &QPushButton::clicked, FrameRepeat1, nullptr);
    connect(FrameRepeat1->SBCheckSyntax, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { FrameRepeat1SBCheckSyntaxClick(); }); });
    // Fixed size.
    setFixedSize(size());
}

TQVXScheduleRepeatinDialog::~TQVXScheduleRepeatinDialog()
{
    if (QVXScheduleRepeatinDialog == this)
        QVXScheduleRepeatinDialog = nullptr;
}

void TQVXScheduleRepeatinDialog::FrameRepeatingChanged(QObject*, bool IsOK)
{
    BOk->setEnabled(IsOK);
}

void TQVXScheduleRepeatinDialog::FrameRepeat1SBCheckSyntaxClick()
{
    FrameRepeat1->SBCheckSyntaxClick();
}

void TQVXScheduleRepeatinDialog::OkClick()
{
    // The parser has shown its error; the text stays here to be corrected, and its hosts never
    // take over what the server would refuse at their own OK.
    if (FrameRepeat1->PGCPeriod->currentWidget() != FrameRepeat1->TBComplex)
        return;
    TOraCalendarParser parser;
    if (parser.ParseClndrExpression(FrameRepeat1->MComplex->toPlainText()) == Tcpr_UnknownOrInvalid)
        AllowCloseWindow = false;
}
