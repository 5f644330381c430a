#include "QVXJobWizard.h"

#include "QVXRepeatingFrame.h"

#include "platform/Guard.h"
#include "platform/widgets/PageControl.h"
#include "ui_QVXJobDialog.h"
#include "ui_QVXJobWizard.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

TQVXJobWizardForm* QVXJobWizardForm = nullptr;

TQVXJobWizardForm::TQVXJobWizardForm(QWidget* parent)
    : TQVXJobForm(TRepeatFrameHost::Other, parent), m_parts(std::make_unique<Ui::TQVXJobWizardParts>())
{
    setObjectName(QStringLiteral("QVXJobWizardForm"));
    auto* parts = new QWidget(this);
    m_parts->setupUi(parts);
    BBack = m_parts->BBack;
    BNext = m_parts->BNext;
    LBStepNumber = m_parts->LBStepNumber;
    LBStepInfo = m_parts->LBStepInfo;
    m_parts->Image4->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(32, 32));
    BBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    BNext->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    // The header goes into the top panel, Back and Next to the left end of the buttons.
    m_ui->layoutTop->addWidget(m_parts->Shape1);
    m_ui->layoutButtons->insertWidget(0, BBack);
    m_ui->layoutButtons->insertWidget(1, BNext);
    // Beside Back and Next the line would be squeezed into a narrow column: it takes a row of its own.
    if (auto* blocked = findChild<QLabel*>(QStringLiteral("LBSaveBlocked"))) {
        m_ui->layoutButtons->removeWidget(blocked);
        m_ui->layoutMain->insertWidget(m_ui->layoutMain->indexOf(m_ui->layoutButtons), blocked);
    }
    parts->hide();
    PGJob->SetTabsShown(false);
    // Its starting size; no fixed minimum, so the window still grows with a page that needs more room.
    resize(507, 680);
    connect(BNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { BNextClick(); }); });
    connect(BBack, &QPushButton::clicked, this, [this] { RunGuarded([this] { BBackClick(); }); });
    SetControls();
}

TQVXJobWizardForm::~TQVXJobWizardForm()
{
    if (QVXJobWizardForm == this)
        QVXJobWizardForm = nullptr;
}

void TQVXJobWizardForm::SetStartOfWizard()
{
    StepNumber = 0;
    SetControls();
}

void TQVXJobWizardForm::NextStep()
{
    if (StepNumber < 2) {
        ++StepNumber;
        SetControls();
    }
}

void TQVXJobWizardForm::PrevStep()
{
    if (StepNumber > 0) {
        --StepNumber;
        SetControls();
    }
}

void TQVXJobWizardForm::SetControls()
{
    TQVXJobForm::SetControls();
    // Called from the base constructor before the wizard's own controls exist.
    if (!BBack)
        return;
    QWidget* pages[] = {TBJobDefinition, TBJobScheduling, TBJobProperties};
    PGJob->SetActivePage(pages[StepNumber]);
    for (int i = 0; i < 3; ++i)
        PGJob->SetTabVisible(pages[i], i == StepNumber);
    BBack->setVisible(true);
    BNext->setVisible(true);
    switch (StepNumber) {
    case 0:
        BBack->setEnabled(false);
        BNext->setEnabled(PageJobDefinitionIsOK);
        LBStepInfo->setText(QStringLiteral(
            "Please specify task that will be executed by the Oracle Scheduler. Specify task argument(s) value if "
            "any. Please type name of the job and specify state of the job (enabled/disabled). Then click Next."));
        break;
    case 1:
        BBack->setEnabled(true);
        BNext->setEnabled(PageJobSchedulingISOK);
        LBStepInfo->setText(
            QStringLiteral("Please specify when and how often the job will be executed by the Oracle Scheduler or "
                           "select an existing named schedule. Then click Next."));
        break;
    default:
        BBack->setEnabled(true);
        BNext->setEnabled(false);
        LBStepInfo->setText(
            QStringLiteral("Please specify additional job properties and then click OK to finsh job wizard."));
        break;
    }
    // Enter goes on to the next step, once the step is complete; on the last step it is OK.
    BNext->setDefault(StepNumber < 2);
    BOk->setDefault(StepNumber == 2);
    LBStepNumber->setText(QString::number(StepNumber + 1));
    BOk->setEnabled(StepNumber == 2 && PageJobDefinitionIsOK && PageJobSchedulingISOK && PageJobAttributesISOK &&
                    BOk->isEnabled());
    BShowSQL->setEnabled(BOk->isEnabled());
}
