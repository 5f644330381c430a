#pragma once

#include "core/QVXConst.h"
#include "core/QVXMisc.h"

#include <QFrame>
#include <QMap>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TClientDataSet;
class TDBEditGrid;
class TPageControl;
class TSQLConnection;
class TSQLQuery;
class QWidget;

namespace Ui {
class TFrameprogram;
}

// Who embeds the frame: in the program dialog every type can be chosen and the program name counts
// for completeness; the job dialog shows only the tab of the job's type.
enum class TProgramFrameHost
{
    ProgramDialog,
    JobDialog
};

// What a program or a job runs: a PL/SQL block, a stored procedure with its arguments, or an
// executable with its arguments. The argument lists are edited locally and read by the hosts.
class TFrameprogram : public QFrame
{
    Q_OBJECT
public:
    // The host kind is told here: the host's global form pointer is not yet set while it is made.
    explicit TFrameprogram(TProgramFrameHost host, QWidget* parent = nullptr);
    // The job dialog's kind (the form loader makes it so).
    explicit TFrameprogram(QWidget* parent = nullptr);
    ~TFrameprogram() override;

    TGeneralDialogEditMode DialogMode() const { return FDialogMode; }
    void SetDialogMode(TGeneralDialogEditMode mode);
    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    void SetSQLConnection(TSQLConnection* connection);
    QString ProgramName;
    // The owner of the program whose arguments are read; empty: the connection's user.
    QString ProgramOwner;
    TValuesChangedNotify OnControlsChanged;
    bool IsOK() const { return FIsOK; }
    int LastReadArgCount() const { return FLastReadArgCount; }
    int ActualArgCount() const;
    bool AllowNowOrDeleteParam() const { return FAllowInsetOrDeleteNewExecArgument; }
    void SetAllowNowOrDeleteParam(bool allow);

    void Setcontrols();
    void SetFrameAsNewProgram();
    void SetTextSQLBlockToNew();
    void SetProgramtype(TJobsType Programtype, const QString& ProgramAction);
    void SetControlsOnTabPageStoredProc(bool ArangeAsNamedProcedure);
    void ReadAllSchemaNames();
    QString GetProgramAction() const;
    // The stored-procedure page shows an action whose procedure its list does not hold (a procedure
    // of no listed schema, one the user cannot see, or one that is gone).
    bool ShowsUnlistedProcedure() const;
    // DeclaredCount: the job's NUMBER_OF_ARGUMENTS; an executable list shows a row for every
    // position up to it, so a position without a value keeps its place.
    // With damageNote, what could not be shown is said there instead of in a box of its own, so
    // that the caller can say it in the one box of its load.
    void FillArgValuesByJob(const QString& JobName, int DeclaredCount = 0, QString* damageNote = nullptr);
    bool GetIfArgumentValueChanged(int ArgumentNumber, QString& DefaultValue, QString& NewValue);
    // Takes a cell still being edited into its list (tool buttons take no focus).
    void CommitArgumentEdits();
    // Position and value of every row of the active argument list (none on the PL/SQL page).
    QMap<int, QString> ArgumentValues() const;
    // Changes whenever an argument list is read again or closed: the rows shown are then
    // no longer the ones that were read.
    quint64 ArgumentListGeneration() const { return m_listGeneration; }
    // The executable arguments deleted since the list was read: each took its position with it.
    int RemovedExecArguments() const { return m_removedExecArguments; }

    // Handlers as the form wires them.
    void EDSQLBlockChange();
    void EDExecuteFileChange();
    void CBSchemaChange();
    void CBProcedureChange();
    bool PGProgramChanging();
    void PGProgramChange();
    void LBInfo1Click();
    void SBAddExecArgumentClick();
    void SBDeleteExecArgumentClick();
    void SBUpClick();
    void SBDownClick();
    void SBBrowseClick();

    TPageControl* PGProgram = nullptr;
    QWidget* TBPLSQLBlock = nullptr;
    QWidget* TBStoredProc = nullptr;
    QWidget* TBExcutable = nullptr;
    QLabel* LBPLSQL = nullptr;
    QPlainTextEdit* EDSQLBlock = nullptr;
    QLabel* LBSchemaOfProc = nullptr;
    QComboBox* CBSchema = nullptr;
    QLabel* LBProcedure = nullptr;
    QComboBox* CBProcedure = nullptr;
    TDBEditGrid* DBProgArguments = nullptr;
    QLabel* LBInfoExecFile = nullptr;
    QLineEdit* EDExecuteFile = nullptr;
    QToolButton* SBBrowse = nullptr;
    QToolButton* LBInfo1 = nullptr;
    TDBEditGrid* DBExtArgs = nullptr;
    QToolButton* SBAddExecArgument = nullptr;
    QToolButton* SBDeleteExecArgument = nullptr;
    QToolButton* SBUp = nullptr;
    QToolButton* SBDown = nullptr;

    TClientDataSet* SDSPArgList() const { return m_spArgs.get(); }
    TClientDataSet* SDExecArgList() const { return m_execArgs.get(); }

    // The value a new stored-procedure argument shows until the user gives one; it stands for no
    // value and is never sent as text.
    static bool IsNullPlaceholder(const QString& value);

private:
    void ReadProcedureList();
    void ReadStoredProcArguments();
    void ReadExecArguments();
    void ClearExecArguments();
    void MoveExecArgument(int step);
    bool settleNewExecRow();
    void ShowOnlyTab(QWidget* page);
    void appendExecArgument(const QString& name, const QString& type, const QString& value, int position);
    void fillJobValues(const QString& JobName, int DeclaredCount, int page, QString* damageNote);
    void appendJobValueRow(const QString& name, const QString& type, const QString& value, int position);
    QString schemaForLists() const;
    QString programOwner() const;
    bool hostIsProgramDialog() const { return m_host == TProgramFrameHost::ProgramDialog; }

    std::unique_ptr<Ui::TFrameprogram> m_ui;
    TProgramFrameHost m_host;
    TGeneralDialogEditMode FDialogMode = gdmNew;
    bool FAllowInsetOrDeleteNewExecArgument = true;
    TSQLConnection* FSQLConnection = nullptr;
    bool FIsOK = false;
    int FLastReadArgCount = 0;
    std::unique_ptr<TSQLQuery> SQL_Scheme_List;
    std::unique_ptr<TSQLQuery> SQL_StoredProcList;
    std::unique_ptr<TSQLQuery> SQL_StoredProcListXE;
    std::unique_ptr<TClientDataSet> m_spArgs;
    std::unique_ptr<TClientDataSet> m_execArgs;
    int m_execObserver = -1;
    int m_execReadObserver = -1;
    int m_spReadObserver = -1;
    quint64 m_listGeneration = 0;
    int m_removedExecArguments = 0;
    // The block as the server gave it and as the memo showed it: untouched, it goes back unchanged.
    QString m_loadedBlock;
    QString m_shownBlock;
    bool m_blockLoaded = false;
};
