#pragma once

#include "core/EditorDialog.h"
#include "core/QVXConst.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFrameprogram;
class TSQLConnection;

namespace Ui {
class TQvxProgramForm;
}

// One argument definition of a program, as the server keeps it.
struct TProgramArgument
{
    int position = 0;
    std::optional<QString> name; // none: an unnamed argument
    QString type;
    std::optional<QString> defaultValue; // none: no default
    bool out = false;
    bool operator==(const TProgramArgument&) const = default;
};

// A program as the dialog loaded it: what goes back when the user leaves a part untouched.
struct TLoadedProgram
{
    TJobsType type = jtALL;
    QString action;   // as the frame gives it back untouched
    QString comments; // as the description edit shows it
    int numberOfArguments = 0;
    bool enabled = false;
    QMap<int, TProgramArgument> arguments;
};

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
    // The definitions the active page's argument list stands for, by position, and the count to declare.
    void wantedArguments(QMap<int, TProgramArgument>& wanted, int& count) const;
    // The declared positions without a definition, as stored or as the save would leave them.
    QList<int> undefinedPositions(bool afterSave) const;
    // The program as stored, column by column and argument by argument, to tell another session's change.
    QMap<QString, QString> readStoredRecord(const QString& program, bool* found) const;
    // The program as stored now against the record read: false, after one box naming what another
    // session changed meanwhile, when they differ.
    bool unchangedMeanwhile(const QString& program);
    // The enabled jobs that run the program, as owner.name; none when they cannot be read.
    QStringList enabledJobsOn(const QString& program) const;
    bool defineArgument(const QString& program, const TProgramArgument& argument) const;
    bool defineArguments(QStringList& applied);
    // The program exists now: the dialog goes on as an edit of it, the program as stored its record.
    void becomeEditOfCreated(const QString& program, int arguments);
    // One call of the edit save, named as a box that stops the save lists it; applied records what it
    // left stored once the server has carried it out.
    using TSaveStep = std::function<bool(const QString& what, const std::function<bool()>& send,
                                         const std::function<void()>& applied)>;
    // The edit sequence's argument part: only changed positions are defined, in place, and only
    // positions no longer wanted are dropped, after the definitions.
    // changed: a call is due (a definition, a drop or the count).
    bool saveArguments(const QString& program, bool& changed, const TSaveStep& step);
    // The procedure the program runs is not in the frame's list: its action and argument
    // definitions stay as stored while the user chooses no other.
    bool actionKept() const;
    // What keeps OK disabled, in words; empty when nothing does.
    QString saveBlockedReason() const;

    std::unique_ptr<Ui::TQvxProgramForm> m_ui;
    TGeneralDialogEditMode FDialogMode = gdmNew;
    TSQLConnection* FSQLConnection = nullptr;
    TLoadedProgram FLoaded;
    QMap<QString, QString> FStoredRecord;
    // A load that failed leaves the previous program's values: nothing is saved until the dialog
    // is prepared again.
    bool FLoadFailed = false;
    bool FKeepAction = false;
    // The program was made by this dialog's create: its argument list is still the one typed for it.
    bool FCreatedHere = false;
    // A save that stopped part-way has set the action the user chose: its arguments are defined from the
    // rows shown, and the deletions already counted in the stored count are not counted again.
    bool FActionApplied = false;
    int FRemovedCounted = 0;
    QLabel* LBKeptAction = nullptr;
    QLabel* LBSaveBlocked = nullptr;
};

extern TQvxProgramForm* QvxProgramForm;
