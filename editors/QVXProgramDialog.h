#pragma once

#include "core/EditorDialog.h"
#include "core/QVXConst.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFrameprogram;
class TSQLConnection;

namespace Ui {
class TQvxProgramForm;
}

// Creates a scheduler program or changes one of the user's: name, description, enabled state, and
// in the frame its type, action and arguments. OK sends the calls; "SQL.." records and shows them.
class TQvxProgramForm : public TEditorDialog
{
    Q_OBJECT
public:
    explicit TQvxProgramForm(QWidget* parent = nullptr);
    ~TQvxProgramForm() override;

    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    // Passed on to the frame.
    void SetSQLConnection(TSQLConnection* connection);
    TGeneralDialogEditMode DialogMode() const { return FDialogMode; }
    void SetDialogMode(TGeneralDialogEditMode mode);
    bool ReadNamedProgramData(const QString& ProgramName);

    void EDProgramNameChange();
    void FrameControlsChanged(QObject* Sender, bool IsOK);
    void BShowSQLClick();

    QLineEdit* EDProgramName = nullptr;
    QLineEdit* EDProgramDesc = nullptr;
    QCheckBox* CHBEnabled = nullptr;
    TFrameprogram* Frameprogram1 = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QToolButton* BShowSQL = nullptr;

protected:
    void FormShow() override;
    // BOkClick: the save of the mode.
    void OkClick() override;

private:
    void CreateProgram();
    void UpdateProgram();
    void save();
    // The type and the argument count the active page gives.
    void typeOfPage(QString& type, int& arguments) const;
    bool defineArguments();

    std::unique_ptr<Ui::TQvxProgramForm> m_ui;
    TGeneralDialogEditMode FDialogMode = gdmNew;
    TSQLConnection* FSQLConnection = nullptr;
    // The argument count the server gave for the program loaded: every old argument is dropped.
    int FStoredArgCount = 0;
    // A load that failed leaves the previous program's values: nothing is saved until the dialog
    // is prepared again.
    bool FLoadFailed = false;
};

extern TQvxProgramForm* QvxProgramForm;
