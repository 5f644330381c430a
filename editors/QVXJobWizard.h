#pragma once

#include "QVXJobDialog.h"

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class TQVXJobWizardParts;
}

// The job dialog as a three-step wizard for a new job: one page at a time, with Back and Next, the
// step number and what to do on it. Controls, rules and the create sequence are the dialog's.
class TQVXJobWizardForm : public TQVXJobForm
{
    Q_OBJECT
public:
    explicit TQVXJobWizardForm(QWidget* parent = nullptr);
    ~TQVXJobWizardForm() override;

    void SetStartOfWizard();
    void NextStep();
    void PrevStep();
    void BNextClick() { NextStep(); }
    void BBackClick() { PrevStep(); }
    void SetControls() override;

    int StepNumber = 0;

    QPushButton* BBack = nullptr;
    QPushButton* BNext = nullptr;
    QLabel* LBStepNumber = nullptr;
    QLabel* LBStepInfo = nullptr;

private:
    std::unique_ptr<Ui::TQVXJobWizardParts> m_parts;
};

extern TQVXJobWizardForm* QVXJobWizardForm;
