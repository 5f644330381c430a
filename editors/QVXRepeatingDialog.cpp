#include "QVXRepeatingDialog.h"

#include "QVXRepeatingFrame.h"

#include "platform/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TQVXScheduleRepeatinDialog* QVXScheduleRepeatinDialog = nullptr;

TQVXScheduleRepeatinDialog::TQVXScheduleRepeatinDialog(QWidget* parent) : TEditorDialog(parent)
{
    setObjectName(QStringLiteral("QVXScheduleRepeatinDialog"));
    setWindowTitle(QStringLiteral("Repeating Interval"));
    auto* v = new QVBoxLayout(this);
    LBCaption = new QLabel(QStringLiteral("Repeating Interval:"), this);
    QFont bold = LBCaption->font();
    bold.setBold(true);
    LBCaption->setFont(bold);
    v->addWidget(LBCaption);
    FrameRepeat1 = new TFrameRepeat(TRepeatFrameHost::Other, this);
    FrameRepeat1->setObjectName(QStringLiteral("FrameRepeat1"));
    v->addWidget(FrameRepeat1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BOk = new QPushButton(QStringLiteral("OK"), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BOk);
    buttons->addWidget(BitBtn2);
    v->addLayout(buttons);
    SetDialogButtons(BOk, BitBtn2);
    // FormCreate
    FrameRepeat1->OnControlsChanged = [this](QObject* sender, bool ok) { FrameRepeatingChanged(sender, ok); };
    // The dialog's own handler for the frame's Check Syntax button.
    disconnect(FrameRepeat1->SBCheckSyntax, &QPushButton::clicked, FrameRepeat1, nullptr);
    connect(FrameRepeat1->SBCheckSyntax, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { FrameRepeat1SBCheckSyntaxClick(); }); });
    resize(560, 380);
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
