#pragma once

#include "core/EditorDialog.h"

#include <QStringList>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class FrmExecWizard;
}

// The argument list the wizard hands back, in the order the command takes them.
using TArgArray = QStringList;

// "Executable File Wizard": turns the choice of an executable file, or of a batch file run through a
// command shell with its switches, plus up to five arguments into a command text and an argument
// list. It talks to nothing; the caller resets it, shows it and, after OK, reads GetCommand and GetArg.
class TFrmExecWizard : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TFrmExecWizard(QWidget* parent = nullptr);
    ~TFrmExecWizard() override;

    // Both modes off, every edit empty, the first shell chosen.
    void ResetControls();
    // Enables the inputs of the chosen mode and OK when the chosen mode has what it needs.
    void SetControls();
    QString GetCommand() const;
    void GetArg(TArgArray& A) const;

    Ui::FrmExecWizard* ui() const { return m_ui.get(); }

protected:
    // Nothing to save: the caller reads the wizard after OK.
    void OkClick() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void CheckBox1Click();
    void CheckBox2Click();
    void EDExecPathChange();
    void EDBatchFileChange();
    void EDCustomShellChange();
    void EDSW1Click();
    void EDSW2Change();
    void EDSW3Change();
    void EDPar1Change();
    void EDPar2Change();
    void EDPar3Change();
    void EDPar4Change();
    void EDPar5Change();
    void RGShellTypeClick();
    void SBBrowseExecClick();
    void SBBrowsebatchClick();
    void LBInfo1Click();
    void AddParameterArgs(TArgArray& A) const;
    // The open-file dialog; empty when the user chose nothing.
    QString OPDExecute();

    std::unique_ptr<Ui::FrmExecWizard> m_ui;
    std::array<QLineEdit*, 5> FParEdits{};
};

extern TFrmExecWizard* FrmExecWizard;
