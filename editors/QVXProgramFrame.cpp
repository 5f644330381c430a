/*
 * Edits a scheduler program's action and arguments on three pages: a PL/SQL block, a stored
 * procedure picked by schema and name, and an executable file with its own argument list. Two
 * client lists hold the argument rows: m_spArgs for the procedure, whose rows are fixed and whose
 * values alone are edited, and m_execArgs for the executable, whose rows can be added, removed and
 * moved while the insert flag allows it. The host sets the connection, the dialog mode and
 * ProgramName first, since the edit queries bind the program's owner and name; SetProgramtype then
 * loads a stored program, and GetProgramAction, ArgumentValues and GetIfArgumentValueChanged give
 * the edits back. Each change of either list, and each reading or control handler, ends in
 * Setcontrols, which recomputes FIsOK and passes it to OnControlsChanged. m_listGeneration counts
 * every open and close of the two lists.
 */
#include "QVXProgramFrame.h"

#include "QVXFrameExecutableWizard.h"

#include "core/QVXConnections.h"
#include "core/QVXOraErrorDialog.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/DBEditGrid.h"
#include "platform/widgets/PageControl.h"
#include "ui_QVXProgramFrame.h"
#include "views/QVXHelpDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// The packaged procedures of the schema (order 1, written package.procedure), minus those that
// all_arguments describes with a nameless row at position 0, which is how it gives a function's
// return value; then the standalone procedures (order 0) are added. Standalone procedures sort
// first, and each group is sorted by name.
const QStringList kStoredProcList = {
    QStringLiteral("select PROC_NAME, 1 FOR_ORDER from"),
    QStringLiteral("("),
    QStringLiteral("  select OBJECT_NAME||'.'||PROCEDURE_NAME PROC_NAME"),
    QStringLiteral("  from"),
    QStringLiteral("  all_procedures"),
    QStringLiteral("  where object_type='PACKAGE'"),
    QStringLiteral("  and procedure_name is not null"),
    QStringLiteral("  and owner= :Scheme"),
    QStringLiteral(")"),
    QStringLiteral("minus"),
    QStringLiteral("("),
    QStringLiteral("  select PACKAGE_NAME||'.'||OBJECT_NAME as PROC_NAME, 1 FOR_ORDER"),
    QStringLiteral("  from"),
    QStringLiteral("  all_arguments"),
    QStringLiteral("  where"),
    QStringLiteral("  argument_name is null"),
    QStringLiteral("  and position = 0"),
    QStringLiteral("  and owner = :Scheme"),
    QStringLiteral(")"),
    QStringLiteral("union"),
    QStringLiteral("("),
    QStringLiteral("  SELECT OBJECT_NAME as PROC_NAME, 0 FOR_ORDER"),
    QStringLiteral("  from"),
    QStringLiteral("  all_objects"),
    QStringLiteral("  where"),
    QStringLiteral("  object_type ='PROCEDURE'"),
    QStringLiteral("  and owner= :Scheme"),
    QStringLiteral(")"),
    QStringLiteral("order by FOR_ORDER, PROC_NAME"),
};

// Express edition servers describe packaged procedures without the package condition.
QStringList storedProcListXE()
{
    // Element 5 is the package condition. Once it is removed, the "and procedure_name" line moves
    // to index 5 and becomes the where clause. Reordering kStoredProcList would change which lines
    // these indices hit.
    QStringList l = kStoredProcList;
    l.removeAt(5);
    l[5] = QStringLiteral("  where procedure_name is not null");
    return l;
}

// The rows of the chosen procedure: only its own top-level, named arguments (older servers
// describe a procedure without arguments by one nameless row, and the members of a record
// argument follow it at a deeper level) of its first overload. Names are compared as the lists
// hold them; a name without a package is the standalone procedure only.
QString argumentFilter(const QString& alias, bool packageFilter)
{
    // With alias "a." and a package: "a.owner = :SCHEMA_NAME and a.object_name = :PROC_NAME and
    // a.package_name = :PACKAGE_NAME". Without a package the last condition becomes "is null", so
    // a standalone PROC does not match a packaged PROC of the same name.
    QString f = QStringLiteral("%1owner = :SCHEMA_NAME and %1object_name = :PROC_NAME").arg(alias);
    if (packageFilter)
        f += QStringLiteral(" and %1package_name = :PACKAGE_NAME").arg(alias);
    else
        f += QStringLiteral(" and %1package_name is null").arg(alias);
    return f;
}

// Overloads are numbered as text ("1", "2", ..., "10"): the first is the lowest number.
QString firstOverload(const QString& alias, bool packageFilter)
{
    // The subquery uses the unaliased filter, so it binds the same parameter names as the outer
    // query. nvl maps a procedure that is not overloaded (overload null) to 0 on both sides.
    // to_number compares overloads as numbers, not as text.
    return QStringLiteral("  and nvl(to_number(%1overload), 0) = (select nvl(min(to_number(overload)), 0) from "
                          "all_arguments where ")
               .arg(alias) +
           argumentFilter(QString(), packageFilter) + QStringLiteral(")");
}

// For a new program there is no stored default to join, so both the value and its backup are the
// text 'null' (see IsNullPlaceholder). The cast gives the columns a width that edited values can
// use. Since value and backup are equal, a row reads as unchanged until the user types.
QStringList storedProcArgumentsNew(bool packageFilter)
{
    return {QStringLiteral("select argument_name, in_out, data_type,"),
            QStringLiteral("  cast('null' as varchar2(2000)) default_value,"),
            QStringLiteral("  cast('null' as varchar2(2000)) default_value_bck,"),
            QStringLiteral("  position, package_name"),
            QStringLiteral("from all_arguments"),
            QStringLiteral("where ") + argumentFilter(QString(), packageFilter),
            QStringLiteral("  and argument_name is not null and data_level = 0"),
            firstOverload(QString(), packageFilter),
            QStringLiteral("order by position")};
}

// The (+) outer join keeps every procedure argument. Where the program stores a default for that
// position, the row shows it, and otherwise null. The _bck copy is what GetIfArgumentValueChanged
// compares an edit against.
QStringList storedProcArgumentsEdit(bool packageFilter)
{
    return {QStringLiteral("select a.argument_name, a.in_out, a.data_type,"),
            QStringLiteral("  p.default_value default_value, p.default_value default_value_bck,"),
            QStringLiteral("  a.position, a.package_name"),
            QStringLiteral("from all_arguments a,"),
            QStringLiteral("  (select DEFAULT_VALUE, ARGUMENT_POSITION from ALL_SCHEDULER_PROGRAM_ARGS"),
            QStringLiteral("   where OWNER = :PROGRAM_OWNER and PROGRAM_NAME = :PROGRAM_NAME) p"),
            QStringLiteral("where ") + argumentFilter(QStringLiteral("a."), packageFilter),
            QStringLiteral("  and a.argument_name is not null and a.data_level = 0"),
            firstOverload(QStringLiteral("a."), packageFilter),
            QStringLiteral("  and a.position = p.ARGUMENT_POSITION(+)"),
            QStringLiteral("order by a.position")};
}

// The program's name is compared as stored: "p_clash" is not P_CLASH.
const QStringList kExecArgumentsEdit = {
    QStringLiteral("select argument_name, argument_type data_type, default_value, default_value default_value_bck,"),
    QStringLiteral("  argument_position, out_argument"), QStringLiteral("from ALL_SCHEDULER_PROGRAM_ARGS"),
    QStringLiteral("where OWNER = :PROGRAM_OWNER and program_name = :PROGRAM_NAME"),
    QStringLiteral("order by argument_position")};

// Same columns as the edit query. The condition that program_name is null opens the list for a
// program that does not exist yet; rows are then added to it by append.
const QStringList kExecArgumentsNew = {
    QStringLiteral("select argument_name, argument_type data_type, default_value, default_value default_value_bck,"),
    QStringLiteral("  argument_position, out_argument"), QStringLiteral("from ALL_SCHEDULER_PROGRAM_ARGS"),
    QStringLiteral("where program_name is null"), QStringLiteral("order by argument_position")};

// Read through USER_SCHEDULER_JOB_ARGS, so only the connected user's jobs are found, ordered by
// position. Used by fillJobValues.
const QStringList kJobArguments = {
    QStringLiteral("select ARGUMENT_POSITION, VALUE, ARGUMENT_TYPE from USER_SCHEDULER_JOB_ARGS"),
    QStringLiteral("where JOB_NAME = :JOB_NAME"), QStringLiteral("order by ARGUMENT_POSITION")};

// Selects the entry equal to the text, letter case ignored; otherwise the selection stays.
void selectText(QComboBox* box, const QString& text)
{
    // findText returns the first match, so of two entries that differ only in case, the earlier
    // one is chosen.
    const int i = box->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// A cell as its field reads it as text.
QString cellText(const DbValue& v)
{
    // Floats get 15 significant digits with 'g': 3.0 gives "3" and 0.1 gives "0.1". A null and an
    // empty text both read as an empty string.
    switch (v.kind) {
    case DbValue::Integer:
        return QString::number(v.integer);
    case DbValue::Float:
        return QString::number(v.number, 'g', 15);
    case DbValue::Null:
        return QString();
    default:
        return v.text();
    }
}

// The position a row of a list shows: a row not yet numbered has 0; a text that is no number or a
// number beyond the integers (a damaged store's) is none.
std::optional<int> shownPosition(const DbValue& v)
{
    // " 3 " gives 3 and "3.7" gives 3 (truncated). "abc" and 3e9 give none. The open bounds keep a
    // truncated value inside int: -2147483648.5 becomes -2147483648.
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = cellText(v).trimmed().toDouble(&ok);
    if (!ok || !(d > -2147483649.0 && d < 2147483648.0))
        return std::nullopt;
    return int(d);
}

// A closed list finds nothing. Callers read fields right after a match, relying on the found row
// being current.
bool locatePosition(TClientDataSet* list, const char* field, int position)
{
    return list->Active() && list->Locate(QString::fromLatin1(field), QString::number(position));
}

// The position a stored row of the executable list holds, read without moving the current row
// (moving would settle a row being inserted).
qint64 positionAt(const TClientDataSet* list, int row)
{
    // Returns 0 when the column is missing, the row is out of range, or the cell is null, not a
    // number or out of range ("abc" also parses to 0). A 0 therefore means "no position", and
    // rowWithPosition(0) matches such rows.
    const int column = list->ColumnIndex(QStringLiteral("ARGUMENT_POSITION"));
    if (column < 0 || row < 0 || row >= list->RecordCount() || column >= list->Rows().at(row).size())
        return 0;
    const DbValue& v = list->Rows().at(row).at(column);
    // A damaged position beyond the range a program can have holds none.
    auto inRange = [](auto p) { return p >= -kMaxArguments - 1 && p <= kMaxArguments + 1; };
    switch (v.kind) {
    case DbValue::Integer:
        return inRange(v.integer) ? v.integer : 0;
    case DbValue::Float:
        return inRange(v.number) ? qint64(v.number) : 0;
    case DbValue::Text: {
        const qint64 p = v.text().trimmed().toLongLong();
        return inRange(p) ? p : 0;
    }
    default:
        return 0;
    }
}

// Linear scan in list order: the first row holding the position, or -1.
int rowWithPosition(const TClientDataSet* list, qint64 position)
{
    for (int row = 0; row < list->RecordCount(); ++row)
        if (positionAt(list, row) == position)
            return row;
    return -1;
}

// A new argument goes after every position the list holds, gaps and all.
int nextPosition(const TClientDataSet* list)
{
    // Starts from the row count so that rows reading 0 still push the new one past them. With
    // positions 1,5 the result is 6. With positions 1,0,0 the count 3 gives 4.
    qint64 highest = list->RecordCount();
    for (int row = 0; row < list->RecordCount(); ++row)
        highest = std::max(highest, positionAt(list, row));
    return int(highest) + 1;
}

// The name a new argument at a position gets: ARG and the position, or the next such name no stored
// row holds, since the server keeps a name at one position only.
QString newArgumentName(const TClientDataSet* list, int position)
{
    // With ARG3 already taken by another row, position 3 gets ARG4. The set is finite, so the loop
    // ends.
    QSet<QString> taken;
    const int column = list->ColumnIndex(QStringLiteral("ARGUMENT_NAME"));
    for (int row = 0; column >= 0 && row < list->RecordCount(); ++row)
        if (column < list->Rows().at(row).size())
            taken.insert(cellText(list->Rows().at(row).at(column)));
    for (int n = position;; ++n)
        if (!taken.contains(QStringLiteral("ARG") + QString::number(n)))
            return QStringLiteral("ARG") + QString::number(n);
}

} // namespace

// Without a host argument, the frame is set up for the job dialog.
TFrameprogram::TFrameprogram(QWidget* parent) : TFrameprogram(TProgramFrameHost::JobDialog, parent) {}

TFrameprogram::TFrameprogram(TProgramFrameHost host, QWidget* parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::TFrameprogram>()), m_host(host),
      SQL_Scheme_List(std::make_unique<TSQLQuery>()), SQL_StoredProcList(std::make_unique<TSQLQuery>()),
      SQL_StoredProcListXE(std::make_unique<TSQLQuery>()), m_spArgs(std::make_unique<TClientDataSet>()),
      m_execArgs(std::make_unique<TClientDataSet>())
{
    m_ui->setupUi(this);
    // The generated widgets are copied to public members so that hosts and handlers reach them by
    // name.
    PGProgram = m_ui->PGProgram;
    TBPLSQLBlock = m_ui->TBPLSQLBlock;
    TBStoredProc = m_ui->TBStoredProc;
    TBExcutable = m_ui->TBExcutable;
    LBPLSQL = m_ui->LBPLSQL;
    EDSQLBlock = m_ui->EDSQLBlock;
    LBSchemaOfProc = m_ui->LBSchemaOfProc;
    CBSchema = m_ui->CBSchema;
    LBProcedure = m_ui->LBProcedure;
    CBProcedure = m_ui->CBProcedure;
    DBProgArguments = m_ui->DBProgArguments;
    LBInfoExecFile = m_ui->LBInfoExecFile;
    EDExecuteFile = m_ui->EDExecuteFile;
    SBBrowse = m_ui->SBBrowse;
    LBInfo1 = m_ui->LBInfo1;
    DBExtArgs = m_ui->DBExtArgs;
    SBAddExecArgument = m_ui->SBAddExecArgument;
    SBDeleteExecArgument = m_ui->SBDeleteExecArgument;
    SBUp = m_ui->SBUp;
    SBDown = m_ui->SBDown;
    // Reached by Tab, but a click takes no focus: a cell being edited stays in edit.
    for (QToolButton* b : {SBBrowse, LBInfo1, SBAddExecArgument, SBDeleteExecArgument, SBUp, SBDown})
        b->setFocusPolicy(Qt::TabFocus);
    LBInfo1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    SBUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    SBDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));

    // The schema list: every user, by name. ReadAllSchemaNames puts an empty entry in front of it.
    SQL_Scheme_List->SQL = QStringList{QStringLiteral("select USERNAME from all_users order by USERNAME")};
    SQL_StoredProcList->SQL = kStoredProcList;
    SQL_StoredProcListXE->SQL = storedProcListXE();

    // The fourth entry of each column marks it read-only: in the procedure grid only the default
    // value is typed. The executable grid offers the four character types as choices in its type
    // column.
    DBProgArguments->SetDataSet(m_spArgs.get());
    DBProgArguments->SetColumns({{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("Argument"), 114, true, {}},
                                 {QStringLiteral("IN_OUT"), QStringLiteral("In/Out"), 40, true, {}},
                                 {QStringLiteral("DATA_TYPE"), QStringLiteral("Data Type"), 90, true, {}},
                                 {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("Default Value"), 100, false, {}}});
    DBExtArgs->SetDataSet(m_execArgs.get());
    DBExtArgs->SetColumns(
        {{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("Argument"), 134, false, {}},
         {QStringLiteral("DATA_TYPE"),
          QStringLiteral("Data Type"),
          90,
          false,
          {QStringLiteral("CHAR"), QStringLiteral("VARCHAR2"), QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR2")}},
         {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("Default Value"), 99, false, {}}});

    // The stored procedure's rows are fixed: only their values are edited.
    auto refuse = [](TClientDataSet&) { throw EAbort(); };
    // EAbort from a Before hook cancels the insert or delete. Adding or removing a procedure row
    // is never possible.
    m_spArgs->BeforeInsert = refuse;
    m_spArgs->BeforeDelete = refuse;
    // Checked at each insert or delete, so SetAllowNowOrDeleteParam and the temporary switch in
    // FillArgValuesByJob take effect at once.
    auto refuseUnlessAllowed = [this](TClientDataSet&) {
        if (!FAllowInsetOrDeleteNewExecArgument)
            throw EAbort();
    };
    m_execArgs->BeforeInsert = refuseUnlessAllowed;
    m_execArgs->BeforeDelete = refuseUnlessAllowed;
    // A new row is numbered after the stored ones.
    m_execArgs->BeforePost = [](TClientDataSet& list) {
        // Edits of a stored row keep its position. Only a row being inserted is numbered here,
        // which also overrides any position set before its Post (see appendJobValueRow).
        if (list.State() != dsInsert)
            return;
        // The row being inserted is not counted yet.
        const int n = nextPosition(&list);
        // A row the user added without a name gets a generated one. Names that are already set are
        // kept.
        if (list.FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString().isEmpty())
            list.FieldByName(QStringLiteral("ARGUMENT_NAME")).SetAsString(newArgumentName(&list, n));
        list.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(n);
    };
    // Any change, scroll, open or close re-runs Setcontrols, so the delete and move buttons follow
    // the current row.
    m_execObserver = m_execArgs->AddObserver([this](DataSetEvent e) {
        if (e == DataSetEvent::DataChanged || e == DataSetEvent::Scrolled || e == DataSetEvent::Opened ||
            e == DataSetEvent::Closed)
            RunGuarded([this] { Setcontrols(); });
    });
    // Shared by both lists: every open or close of either one raises the count.
    auto countReads = [this](DataSetEvent e) {
        if (e == DataSetEvent::Opened || e == DataSetEvent::Closed)
            ++m_listGeneration;
    };
    m_execReadObserver = m_execArgs->AddObserver(countReads);
    m_spReadObserver = m_spArgs->AddObserver(countReads);

    // Wraps a member handler so that each signal runs it inside RunGuarded.
    auto guarded = [this](void (TFrameprogram::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(EDSQLBlock, &QPlainTextEdit::textChanged, this, guarded(&TFrameprogram::EDSQLBlockChange));
    connect(EDExecuteFile, &QLineEdit::textChanged, this, guarded(&TFrameprogram::EDExecuteFileChange));
    connect(CBSchema, &QComboBox::activated, this, guarded(&TFrameprogram::CBSchemaChange));
    connect(CBProcedure, &QComboBox::activated, this, guarded(&TFrameprogram::CBProcedureChange));
    // The page control asks before each page change, and PGProgramChanging refuses one outside new
    // mode.
    PGProgram->OnChanging = [this](QWidget*, QWidget*) { return PGProgramChanging(); };
    connect(PGProgram, &TPageControl::Changed, this, guarded(&TFrameprogram::PGProgramChange));
    connect(LBInfo1, &QToolButton::clicked, this, guarded(&TFrameprogram::LBInfo1Click));
    connect(SBAddExecArgument, &QToolButton::clicked, this, guarded(&TFrameprogram::SBAddExecArgumentClick));
    connect(SBDeleteExecArgument, &QToolButton::clicked, this, guarded(&TFrameprogram::SBDeleteExecArgumentClick));
    connect(SBUp, &QToolButton::clicked, this, guarded(&TFrameprogram::SBUpClick));
    connect(SBDown, &QToolButton::clicked, this, guarded(&TFrameprogram::SBDownClick));
    connect(SBBrowse, &QToolButton::clicked, this, guarded(&TFrameprogram::SBBrowseClick));

    PGProgram->SetActivePage(TBPLSQLBlock);
    // A new frame accepts executable rows, so the add and delete buttons show and the name and
    // type columns are editable.
    SetAllowNowOrDeleteParam(true);
}

TFrameprogram::~TFrameprogram()
{
    // The observers capture this. They are removed here, before the members are destroyed, so that
    // no event from a list reaches a frame that is going away.
    m_execArgs->RemoveObserver(m_execObserver);
    m_execArgs->RemoveObserver(m_execReadObserver);
    m_spArgs->RemoveObserver(m_spReadObserver);
    // The grids go with the form before the lists do.
    DBProgArguments->SetDataSet(nullptr);
    DBExtArgs->SetDataSet(nullptr);
}

bool TFrameprogram::IsNullPlaceholder(const QString& value)
{
    // " NULL " and "null" both match; an empty text does not.
    return value.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

void TFrameprogram::SetDialogMode(TGeneralDialogEditMode mode)
{
    FDialogMode = mode;
}

void TFrameprogram::SetSQLConnection(TSQLConnection* connection)
{
    // Lists read on the old connection are closed before the queries are moved to the new one.
    FSQLConnection = connection;
    SQL_Scheme_List->Close();
    SQL_StoredProcList->Close();
    SQL_StoredProcListXE->Close();
    m_spArgs->Close();
    for (TSQLQuery* q : {SQL_Scheme_List.get(), SQL_StoredProcList.get(), SQL_StoredProcListXE.get(),
                         static_cast<TSQLQuery*>(m_spArgs.get()), static_cast<TSQLQuery*>(m_execArgs.get())})
        q->SetSQLConnection(connection);
}

void TFrameprogram::SetAllowNowOrDeleteParam(bool allow)
{
    // Besides the flag the list hooks check, the add and delete buttons are hidden and the name
    // and type columns (0 and 1) are locked.
    FAllowInsetOrDeleteNewExecArgument = allow;
    SBAddExecArgument->setVisible(allow);
    SBDeleteExecArgument->setVisible(allow);
    DBExtArgs->SetColumnReadOnly(0, !allow);
    DBExtArgs->SetColumnReadOnly(1, !allow);
}

int TFrameprogram::ActualArgCount() const
{
    // Page indices follow the tab order: 0 block, 1 procedure, 2 executable. A block has no
    // arguments.
    const int page = PGProgram->currentIndex();
    if (page == 1)
        return m_spArgs->RecordCount();
    if (page == 2)
        return m_execArgs->RecordCount();
    return 0;
}

void TFrameprogram::Setcontrols()
{
    withFinally(
        [this] {
            // Reset first, so that a page matching no branch leaves OK off. nameOk only applies
            // when the frame sits in the program dialog.
            FIsOK = false;
            const bool nameOk = !hostIsProgramDialog() || IsValidObjectName(ProgramName, true);
            QWidget* page = PGProgram->currentWidget();
            if (page == TBPLSQLBlock) {
                FIsOK = !EDSQLBlock->toPlainText().isEmpty() && nameOk;
            } else if (page == TBStoredProc) {
                // Nothing is saved from an argument list that could not be read.
                FIsOK = (CBProcedure->currentIndex() >= 0 && m_spArgs->Active()) && nameOk;
            } else if (page == TBExcutable) {
                SBAddExecArgument->setEnabled(true);
                FIsOK = !EDExecuteFile->text().isEmpty() && nameOk;
                if (m_execArgs->Active()) {
                    const int rows = m_execArgs->RecordCount();
                    // A row being inserted has no position yet: it can only be dropped.
                    const bool inserting = m_execArgs->State() == dsInsert;
                    // A row being inserted counts as position 0, so neither move can be enabled
                    // for it.
                    const qint64 position = inserting ? 0 : positionAt(m_execArgs.get(), m_execArgs->CurrentIndex());
                    SBDeleteExecArgument->setEnabled(rows >= 1 || inserting);
                    // A move goes only to a position another row holds.
                    SBUp->setEnabled(!inserting && rows >= 2 && rowWithPosition(m_execArgs.get(), position - 1) >= 0);
                    SBDown->setEnabled(!inserting && rows >= 2 && rowWithPosition(m_execArgs.get(), position + 1) >= 0);
                } else {
                    SBDeleteExecArgument->setEnabled(false);
                    SBUp->setEnabled(false);
                    SBDown->setEnabled(false);
                }
            }
        },
        [this] {
            // Called in the closing part, so the host hears the final FIsOK.
            if (OnControlsChanged)
                OnControlsChanged(this, FIsOK);
        });
}

void TFrameprogram::SetTextSQLBlockToNew()
{
    // Cleared so that GetProgramAction returns the edit's text rather than a block loaded earlier.
    m_blockLoaded = false;
    EDSQLBlock->setPlainText(QStringLiteral("BEGIN\n  NULL;\nEND;"));
}

void TFrameprogram::SetFrameAsNewProgram()
{
    // ReadExecArguments opens the list with the query of the current dialog mode. In new mode that
    // list is empty.
    SetTextSQLBlockToNew();
    EDExecuteFile->clear();
    ReadExecArguments();
    PGProgram->SetActivePage(TBPLSQLBlock);
    EDSQLBlock->setVisible(true);
    LBPLSQL->setVisible(true);
    Setcontrols();
}

void TFrameprogram::ShowOnlyTab(QWidget* page)
{
    // The program dialog keeps every page visible. Only other hosts are narrowed to the program's
    // type.
    if (hostIsProgramDialog())
        return;
    for (QWidget* p : {TBPLSQLBlock, TBStoredProc, TBExcutable})
        PGProgram->SetTabVisible(p, p == page);
}

void TFrameprogram::SetControlsOnTabPageStoredProc(bool ArangeAsNamedProcedure)
{
    // True hides the schema and procedure pickers, leaving only the argument grid.
    for (QWidget* w : std::initializer_list<QWidget*>{LBSchemaOfProc, CBSchema, LBProcedure, CBProcedure})
        w->setVisible(!ArangeAsNamedProcedure);
}

void TFrameprogram::SetProgramtype(TJobsType Programtype, const QString& ProgramAction)
{
    // Zeroed first, so a type that is not handled, or a read that stops, reports no arguments.
    FLastReadArgCount = 0;
    // A failed read reports itself and throws EAbort, which ends the whole load here.
    ReadAllSchemaNames();
    switch (Programtype) {
    case jtPLSQL_BLOCK:
        ShowOnlyTab(TBPLSQLBlock);
        PGProgram->SetActivePage(TBPLSQLBlock);
        FLastReadArgCount = 0;
        // Shown with its line breaks as stored; sent back unchanged unless the user edits it.
        EDSQLBlock->setPlainText(ProgramAction);
        // The action as given, and the edit's own text after setPlainText. GetProgramAction
        // compares the edit with m_shownBlock, not with ProgramAction, so a block the user left
        // untouched goes back exactly as given even where the edit holds it differently.
        m_loadedBlock = ProgramAction;
        m_shownBlock = EDSQLBlock->toPlainText();
        m_blockLoaded = true;
        break;
    case jtSTORED_PROCEDURE: {
        ShowOnlyTab(TBStoredProc);
        PGProgram->SetActivePage(TBStoredProc);
        QString item1, item2, item3;
        // The count comes back from the first call. "HR.PKG.PROC" gives 3 items: schema HR, entry
        // "PKG.PROC". A single "PROC" is looked up in the connected user's schema.
        const int items = GetDelimitedItem(ProgramAction, 1, item1, QLatin1Char('.'));
        GetDelimitedItem(ProgramAction, 2, item2, QLatin1Char('.'));
        GetDelimitedItem(ProgramAction, 3, item3, QLatin1Char('.'));
        // The items come without their quotes, as the lists name them: "MixedCase" is MixedCase.
        if (items == 1) {
            selectText(CBSchema, GetConnectionUserName(FSQLConnection));
            ReadProcedureList();
            selectText(CBProcedure, item1);
        } else if (items == 2) {
            // "PKG.PROC": when PKG is not a schema, the schema selection stays on the connected
            // user chosen by ReadAllSchemaNames, and that user's list holds the entry "PKG.PROC".
            // When PKG is a schema, PROC is looked up in it.
            selectText(CBSchema, item1);
            ReadProcedureList();
            // A packaged procedure of the selected schema is written package, dot, procedure.
            const QString packaged = item1 + QLatin1Char('.') + item2;
            if (CBProcedure->findText(packaged, Qt::MatchFixedString) >= 0)
                selectText(CBProcedure, packaged);
            else
                selectText(CBProcedure, item2);
        } else if (items == 3) {
            selectText(CBSchema, item1);
            ReadProcedureList();
            selectText(CBProcedure, item2 + QLatin1Char('.') + item3);
        } else {
            ReadProcedureList();
        }
        // A procedure not in the list leaves the box blank, which ShowsUnlistedProcedure reports.
        // With no entry selected, ReadStoredProcArguments leaves the argument list closed.
        if (CBProcedure->currentIndex() < 0)
            CBProcedure->setCurrentText(QString());
        ReadStoredProcArguments();
        FLastReadArgCount = m_spArgs->Active() ? m_spArgs->RecordCount() : 0;
        break;
    }
    case jtEXECUTABLE:
        ShowOnlyTab(TBExcutable);
        PGProgram->SetActivePage(TBExcutable);
        // The list is read before the file name is set, because setText fires EDExecuteFileChange
        // and so Setcontrols against the new list.
        ReadExecArguments();
        EDExecuteFile->setText(ProgramAction);
        FLastReadArgCount = m_execArgs->Active() ? m_execArgs->RecordCount() : 0;
        break;
    default:
        break;
    }
    Setcontrols();
}

QString TFrameprogram::GetProgramAction() const
{
    switch (PGProgram->currentIndex()) {
    case 0: {
        const QString text = EDSQLBlock->toPlainText();
        // An untouched loaded block goes back as loaded. Any edit, or a block never loaded, goes
        // back as typed.
        return m_blockLoaded && text == m_shownBlock ? m_loadedBlock : text;
    }
    case 1: {
        // A listed name the scheduler would read in upper case is quoted: MixedCase stays MixedCase.
        static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
        QStringList parts = CBProcedure->currentText().split(QLatin1Char('.'));
        for (QString& part : parts)
            if (!part.isEmpty() && !plain.match(part).hasMatch())
                part = QLatin1Char('"') + part + QLatin1Char('"');
        const QString procedure = parts.join(QLatin1Char('.'));
        // Index 0 is the empty entry and -1 means no selection. Either way the action has no
        // schema prefix.
        const QString schema = CBSchema->currentIndex() >= 0 ? CBSchema->currentText() : QString();
        if (!schema.trimmed().isEmpty())
            return DoubleQuoteName(schema) + QLatin1Char('.') + procedure;
        return procedure;
    }
    case 2:
        return EDExecuteFile->text();
    default:
        return QString();
    }
}

bool TFrameprogram::ShowsUnlistedProcedure() const
{
    return PGProgram->currentWidget() == TBStoredProc && CBProcedure->currentIndex() < 0;
}

void TFrameprogram::ReadAllSchemaNames()
{
    withFinally(
        [this] {
            try {
                // The empty entry at index 0 stands for no schema. The connected user is then
                // selected when listed; otherwise the selection stays on the empty entry.
                CBSchema->clear();
                SQL_Scheme_List->Close();
                SQL_Scheme_List->Open();
                QStringList names;
                for (SQL_Scheme_List->First(); !SQL_Scheme_List->Eof(); SQL_Scheme_List->Next())
                    names << SQL_Scheme_List->FieldByName(QStringLiteral("USERNAME")).AsString();
                SQL_Scheme_List->Close();
                names.prepend(QString());
                CBSchema->addItems(names);
                selectText(CBSchema, GetConnectionUserName(FSQLConnection));
            } catch (const std::exception& e) {
                ShowOraError(QStringLiteral("Can not read schemma list "), e);
                // Reported: the caller stops without a second box.
                throw EAbort();
            }
        },
        [this] { Setcontrols(); });
}

QString TFrameprogram::schemaForLists() const
{
    // With nothing or the empty entry selected, the lists are read for the connected user.
    if (CBSchema->currentIndex() <= 0 || CBSchema->currentText().isEmpty())
        return GetConnectionUserName(FSQLConnection);
    return CBSchema->currentText();
}

QString TFrameprogram::programOwner() const
{
    // A program with no owner set is looked up under the connected user.
    return ProgramOwner.isEmpty() ? GetConnectionUserName(FSQLConnection) : ProgramOwner;
}

void TFrameprogram::ReadProcedureList()
{
    withFinally(
        [this] {
            try {
                CBProcedure->clear();
                const QString schema = schemaForLists();
                const TORAConnection* ora = ConnectionFromSQLConnection(FSQLConnection);
                // The connection's XE flag chooses between the query with the package condition
                // and the one without it.
                TSQLQuery* q = ora && ora->XE ? SQL_StoredProcListXE.get() : SQL_StoredProcList.get();
                q->Close();
                q->ParamByName(QStringLiteral("Scheme")).SetAsString(schema);
                q->Open();
                QStringList names;
                for (q->First(); !q->Eof(); q->Next())
                    names << q->FieldByName(QStringLiteral("PROC_NAME")).AsString();
                q->Close();
                CBProcedure->addItems(names);
                // The new list starts with nothing selected; the caller selects the entry it
                // wants.
                CBProcedure->setCurrentIndex(-1);
            } catch (const std::exception& e) {
                ShowOraError(QStringLiteral("Can not read procedure list!"), e);
                // Reported: the caller stops without a second box.
                throw EAbort();
            }
        },
        [this] { Setcontrols(); });
}

void TFrameprogram::ReadStoredProcArguments()
{
    withFinally(
        [this] {
            // Closed first, so a procedure that is not chosen, or a failed read, leaves no stale
            // rows. Setcontrols then keeps OK off on this page.
            m_spArgs->Close();
            const QString schema = schemaForLists();
            if (CBProcedure->currentIndex() < 0)
                return;
            const QString entry = CBProcedure->currentText();
            // Split at the first dot: "PKG.PROC" gives package PKG and procedure PROC. "PROC" has
            // no package, and the query then asks for package_name is null.
            const int dot = entry.indexOf(QLatin1Char('.'));
            const bool packageFilter = dot >= 0;
            const QString package = packageFilter ? entry.left(dot) : QString();
            const QString procedure = packageFilter ? entry.mid(dot + 1) : entry;
            try {
                // The edit query binds PROGRAM_OWNER and PROGRAM_NAME, so ProgramName has to be
                // set before reading in edit mode.
                m_spArgs->SQL = FDialogMode == gdmEdit ? storedProcArgumentsEdit(packageFilter)
                                                       : storedProcArgumentsNew(packageFilter);
                m_spArgs->ParamByName(QStringLiteral("SCHEMA_NAME")).SetAsString(schema);
                m_spArgs->ParamByName(QStringLiteral("PROC_NAME")).SetAsString(procedure);
                if (packageFilter)
                    m_spArgs->ParamByName(QStringLiteral("PACKAGE_NAME")).SetAsString(package);
                if (FDialogMode == gdmEdit) {
                    m_spArgs->ParamByName(QStringLiteral("PROGRAM_OWNER")).SetAsString(programOwner());
                    m_spArgs->ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(ProgramName);
                }
                m_spArgs->Open();
                // The first row is opened for editing at once. A procedure without arguments
                // disables the grid.
                if (!m_spArgs->IsEmpty()) {
                    DBProgArguments->setEnabled(true);
                    m_spArgs->First();
                    m_spArgs->Edit();
                } else {
                    DBProgArguments->setEnabled(false);
                }
            } catch (const std::exception& e) {
                // Re-enabled, so a later read starts from an enabled grid.
                DBProgArguments->setEnabled(true);
                ShowOraError(QStringLiteral("Can not read argument list!"), e);
                // Reported: the caller stops without a second box.
                throw EAbort();
            }
        },
        [this] { Setcontrols(); });
}

void TFrameprogram::ReadExecArguments()
{
    m_execArgs->Close();
    // Deletions are counted from this read on.
    m_removedExecArguments = 0;
    if (FDialogMode == gdmEdit) {
        m_execArgs->SQL = kExecArgumentsEdit;
        m_execArgs->ParamByName(QStringLiteral("PROGRAM_OWNER")).SetAsString(programOwner());
        m_execArgs->ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(ProgramName);
    } else {
        m_execArgs->SQL = kExecArgumentsNew;
    }
    m_execArgs->Open();
    // As with the procedure list, the first row is opened for editing. An empty list stays in
    // browse mode.
    if (!m_execArgs->IsEmpty()) {
        m_execArgs->First();
        m_execArgs->Edit();
    }
}

namespace {
// An edit still open on the list is stored (or, untouched, dropped) before the list changes further.
void settle(TClientDataSet* list)
{
    // A closed list has no edit to settle.
    if (list->Active())
        list->CheckBrowseMode();
}
} // namespace

// Value and backup get the same text, so the row reads as unchanged. When the list refuses
// inserts, Append throws EAbort. The BeforePost hook then renumbers the row: with positions 1,2
// stored, a row appended for position 5 is posted at 3.
void TFrameprogram::appendExecArgument(const QString& name, const QString& type, const QString& value, int position)
{
    settle(m_execArgs.get());
    m_execArgs->Append();
    m_execArgs->FieldByName(QStringLiteral("ARGUMENT_NAME")).SetAsString(name);
    m_execArgs->FieldByName(QStringLiteral("DATA_TYPE")).SetAsString(type);
    m_execArgs->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(value);
    m_execArgs->FieldByName(QStringLiteral("DEFAULT_VALUE_BCK")).SetAsString(value);
    m_execArgs->FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(position);
    m_execArgs->Post();
}

// The open cell is committed first, so a value being typed is stored before the new row is
// numbered after the others.
void TFrameprogram::SBAddExecArgumentClick()
{
    withFinally(
        [this] {
            if (!m_execArgs->Active())
                return;
            DBExtArgs->CommitEdit();
            const int n = nextPosition(m_execArgs.get());
            appendExecArgument(newArgumentName(m_execArgs.get(), n), QStringLiteral("VARCHAR2"), QString(), n);
        },
        [this] { Setcontrols(); });
}

// Commits the grid's open cell and settles a row being inserted. False when that row was left
// empty: it is dropped, and the button that was clicked for it has nothing more to do.
bool TFrameprogram::settleNewExecRow()
{
    // Example: while inserting with 2 rows, an empty new row is dropped, the count stays 2 and the
    // result is false. A filled one posts as the third row and the result is true.
    const bool inserting = m_execArgs->State() == dsInsert;
    const int before = m_execArgs->RecordCount();
    DBExtArgs->CommitEdit();
    settle(m_execArgs.get());
    return !inserting || m_execArgs->RecordCount() > before;
}

void TFrameprogram::SBDeleteExecArgumentClick()
{
    withFinally(
        [this] {
            if (!m_execArgs->Active())
                return;
            // With a new row pending, only that row goes.
            if (!settleNewExecRow() || m_execArgs->IsEmpty())
                return;
            // Read before the delete. The count check then tells whether the row really went
            // before the deletion is counted.
            const qint64 deleted = positionAt(m_execArgs.get(), m_execArgs->CurrentIndex());
            const int before = m_execArgs->RecordCount();
            m_execArgs->Delete();
            if (m_execArgs->RecordCount() < before)
                ++m_removedExecArguments;
            // The position goes with its argument: those after it move up one place, and a gap
            // before them stays where it is.
            for (m_execArgs->First(); !m_execArgs->Eof(); m_execArgs->Next()) {
                const qint64 position = positionAt(m_execArgs.get(), m_execArgs->CurrentIndex());
                // A row at a damaged position held none: no other moves for it.
                if (deleted < 1 || position <= deleted)
                    continue;
                m_execArgs->Edit();
                m_execArgs->FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(int(position - 1));
                m_execArgs->Post();
            }
            // Back to the first row after the walk.
            m_execArgs->First();
        },
        [this] { Setcontrols(); });
}

void TFrameprogram::MoveExecArgument(int step)
{
    if (!m_execArgs->Active() || !settleNewExecRow() || m_execArgs->IsEmpty())
        return;
    // The current row at position b trades places with the row at b+step. No row there means
    // nothing moves.
    const int from = m_execArgs->CurrentIndex();
    const qint64 b = positionAt(m_execArgs.get(), from);
    const int to = rowWithPosition(m_execArgs.get(), b + step);
    // Refused: no argument holds the position to move to.
    if (to < 0)
        return;
    // The two rows trade their contents and keep their positions, so the list stays in the order
    // of its positions: the grid shows the new order, and a later delete, which renumbers in list
    // order, keeps it.
    const int positionColumn = m_execArgs->ColumnIndex(QStringLiteral("ARGUMENT_POSITION"));
    // Copied before either write, since the first write overwrites one of the two rows.
    const QVector<DbValue> moving = m_execArgs->Rows().at(from);
    const QVector<DbValue> other = m_execArgs->Rows().at(to);
    // Paired with EnableControls in the closing part, around the two writes.
    m_execArgs->DisableControls();
    withFinally(
        [&] {
            auto write = [this, positionColumn](int row, const QVector<DbValue>& values) {
                // SetRecNo counts from 1, so row index r is record r+1.
                m_execArgs->SetRecNo(row + 1);
                m_execArgs->Edit();
                // Every column but the position, bounded by both the copied row and the field
                // count.
                for (int c = 0; c < values.size() && c < m_execArgs->FieldCount(); ++c)
                    if (c != positionColumn)
                        m_execArgs->Fields(c).SetValue(values.at(c));
                m_execArgs->Post();
            };
            write(from, other);
            write(to, moving);
            // The moved argument stays current.
            m_execArgs->SetRecNo(to + 1);
        },
        [this] { m_execArgs->EnableControls(); });
}

void TFrameprogram::SBUpClick()
{
    // One position lower, toward the top of the list.
    MoveExecArgument(-1);
}

void TFrameprogram::SBDownClick()
{
    // One position higher.
    MoveExecArgument(+1);
}

void TFrameprogram::ClearExecArguments()
{
    withFinally(
        [this] {
            if (!m_execArgs->Active())
                return;
            try {
                // Every row goes; a delete that is refused ends the loop.
                settle(m_execArgs.get());
                while (!m_execArgs->IsEmpty()) {
                    const int before = m_execArgs->RecordCount();
                    m_execArgs->First();
                    m_execArgs->Delete();
                    if (m_execArgs->RecordCount() >= before)
                        break;
                    ++m_removedExecArguments;
                }
            } catch (const std::exception&) {
            }
        },
        [this] { Setcontrols(); });
}

void TFrameprogram::SBBrowseClick()
{
    // Nothing happens without the wizard. A wizard that is closed without OK changes nothing.
    if (!FrmExecWizard)
        return;
    FrmExecWizard->ResetControls();
    FrmExecWizard->SetControls();
    if (FrmExecWizard->Execute() != mrOk)
        return;
    withFinally(
        [this] {
            try {
                // The wizard's arguments replace the old rows. They are named ARG1, ARG2, ... from
                // the count, and BeforePost numbers their positions after any rows that stayed.
                ClearExecArguments();
                EDExecuteFile->setText(FrmExecWizard->GetCommand());
                TArgArray args;
                FrmExecWizard->GetArg(args);
                for (const QString& a : args) {
                    const int n = m_execArgs->RecordCount() + 1;
                    appendExecArgument(QStringLiteral("ARG") + QString::number(n), QStringLiteral("VARCHAR2"), a, n);
                }
            } catch (const std::exception&) {
                ShowRefusalText(QStringLiteral("Oops! I Can't configure program."),
                                QStringLiteral("There is some problem during workout Program Wizard data."));
            }
        },
        [this] { Setcontrols(); });
}

void TFrameprogram::appendJobValueRow(const QString& name, const QString& type, const QString& value, int position)
{
    // appendExecArgument's row comes out after the stored ones, so it is moved back to the job's
    // position when that differs. Positions 1,2 stored and a value at 5: the row posts at 3, then
    // is set to 5.
    appendExecArgument(name, type, value, position);
    // A new row is numbered after the stored ones; a job's value keeps its own position.
    if (m_execArgs->FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsInteger() != position) {
        m_execArgs->Edit();
        m_execArgs->FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(position);
        m_execArgs->Post();
    }
}

void TFrameprogram::FillArgValuesByJob(const QString& JobName, int DeclaredCount, QString* damageNote)
{
    // A PL/SQL block has no arguments, so it takes no values.
    const int page = PGProgram->currentIndex();
    if (page == 0)
        return;
    // The rows added for the job's own positions are no insert of the user's: a named program's
    // list, closed to inserts, takes them too.
    const bool allowed = FAllowInsetOrDeleteNewExecArgument;
    withFinally([&] { fillJobValues(JobName, DeclaredCount, page, damageNote); },
                [this, allowed] { FAllowInsetOrDeleteNewExecArgument = allowed; });
}

void TFrameprogram::fillJobValues(const QString& JobName, int DeclaredCount, int page, QString* damageNote)
{
    // A query of its own on the frame's connection, closed when the values are read.
    TSQLQuery q;
    try {
        q.SetSQLConnection(FSQLConnection);
        q.SQL = kJobArguments;
        q.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(JobName);
        q.Open();
        struct StoredValue
        {
            QString value;
            QString type;
        };
        QMap<int, StoredValue> stored;
        QStringList damaged;
        for (q.First(); !q.Eof(); q.Next()) {
            // A value at a position no server holds (a damaged store's) is not shown and stays as stored.
            const TField at = q.FieldByName(QStringLiteral("ARGUMENT_POSITION"));
            const std::optional<int> position = ArgumentPosition(at.Value());
            if (!position) {
                damaged << (at.IsNull() ? QStringLiteral("null") : at.AsString());
                continue;
            }
            QString type = q.FieldByName(QStringLiteral("ARGUMENT_TYPE")).AsString();
            // A type that is missing or UNDEFINED is shown as VARCHAR2.
            if (type.isEmpty() || type == QLatin1String("UNDEFINED"))
                type = QStringLiteral("VARCHAR2");
            // Two rows at one position: the later one replaces the earlier.
            stored.insert(*position, {q.FieldByName(QStringLiteral("VALUE")).AsString(), type});
        }
        q.Close();
        // Said once for all damaged rows; the rest of the values are shown.
        if (!damaged.isEmpty()) {
            const QString note = QStringLiteral("The argument values stored at the positions %1 are no valid "
                                                "positions: they are not shown and are kept as stored.")
                                     .arg(damaged.join(QStringLiteral(", ")));
            // A caller that passes damageNote shows the note itself; otherwise it appears in a box
            // here.
            if (damageNote)
                *damageNote = note;
            else
                ShowRefusalText(QStringLiteral("Damaged job arguments!"), note);
        }
        if (page == 1) {
            // The procedure's rows are fixed: a value beyond them stays stored, unshown.
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                // Only the procedure's own positions take a value. The backup column keeps the
                // program's default, so a job value that differs from it reads as changed.
                if (!locatePosition(m_spArgs.get(), "POSITION", it.key()))
                    continue;
                m_spArgs->Edit();
                m_spArgs->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(it->value);
                m_spArgs->Post();
            }
            return;
        }
        if (!m_execArgs->Active())
            return;
        FAllowInsetOrDeleteNewExecArgument = true;
        // Every position the job declares or holds a value at has its row, in position order.
        // Within the limit the server keeps: a damaged count near 2^31 would add a row per position.
        const int last = std::max(BoundedArgumentCount(DeclaredCount), stored.isEmpty() ? 0 : stored.lastKey());
        for (int position = 1; position <= last; ++position) {
            const auto value = stored.constFind(position);
            // A row already at the position takes the job's value, or keeps its own when the job
            // has none. A missing position gets a row named by its number, typed and filled from
            // the job's value, or else a blank VARCHAR2.
            if (locatePosition(m_execArgs.get(), "ARGUMENT_POSITION", position)) {
                if (value == stored.cend())
                    continue;
                m_execArgs->Edit();
                m_execArgs->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(value->value);
                m_execArgs->Post();
            } else if (value != stored.cend()) {
                appendJobValueRow(QString::number(position), value->type, value->value, position);
            } else {
                appendJobValueRow(QString::number(position), QStringLiteral("VARCHAR2"), QString(), position);
            }
        }
    } catch (const std::exception& e) {
        // Reported here; EAbort stops the caller without a second box.
        ShowOraError(QStringLiteral("Can not read job arguments!"), e);
        throw EAbort();
    }
}

QMap<int, QString> TFrameprogram::ArgumentValues() const
{
    // Only the procedure and executable pages have values. Display rows include a row being
    // inserted, which reads position 0 until it is posted. A later row at a position replaces an
    // earlier one.
    QMap<int, QString> values;
    const int page = PGProgram->currentIndex();
    if (page != 1 && page != 2)
        return values;
    const TClientDataSet* list = page == 1 ? m_spArgs.get() : m_execArgs.get();
    const int positionColumn =
        list->ColumnIndex(page == 1 ? QStringLiteral("POSITION") : QStringLiteral("ARGUMENT_POSITION"));
    const int valueColumn = list->ColumnIndex(QStringLiteral("DEFAULT_VALUE"));
    for (int row = 0; row < list->DisplayRowCount(); ++row) {
        // A row at a damaged position has no value to send.
        const std::optional<int> position = shownPosition(list->DisplayValue(row, positionColumn));
        if (position)
            values.insert(*position, cellText(list->DisplayValue(row, valueColumn)));
    }
    return values;
}

bool TFrameprogram::GetIfArgumentValueChanged(int ArgumentNumber, QString& DefaultValue, QString& NewValue)
{
    // Both outputs are cleared first, so a missing page or position returns false with empty
    // texts. Backup "null" and typed "5" return true.
    DefaultValue.clear();
    NewValue.clear();
    TClientDataSet* list = nullptr;
    const char* field = nullptr;
    if (PGProgram->currentIndex() == 1) {
        list = m_spArgs.get();
        field = "POSITION";
    } else if (PGProgram->currentIndex() == 2) {
        list = m_execArgs.get();
        field = "ARGUMENT_POSITION";
    } else {
        return false;
    }
    if (!locatePosition(list, field, ArgumentNumber))
        return false;
    NewValue = list->FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString();
    DefaultValue = list->FieldByName(QStringLiteral("DEFAULT_VALUE_BCK")).AsString();
    return DefaultValue != NewValue;
}

void TFrameprogram::CommitArgumentEdits()
{
    // Both grids' open cells are committed and both lists settled, so values read after this match
    // what is shown.
    DBProgArguments->CommitEdit();
    DBExtArgs->CommitEdit();
    settle(m_spArgs.get());
    settle(m_execArgs.get());
}

void TFrameprogram::EDSQLBlockChange()
{
    Setcontrols();
}

void TFrameprogram::EDExecuteFileChange()
{
    Setcontrols();
}

void TFrameprogram::CBSchemaChange()
{
    // The new schema's procedures arrive with none selected, so the old argument rows are closed
    // with them.
    ReadProcedureList();
    m_spArgs->Close();
}

void TFrameprogram::CBProcedureChange()
{
    ReadStoredProcArguments();
}

bool TFrameprogram::PGProgramChanging()
{
    // Only a new program can change pages; an edited program keeps its type.
    return FDialogMode == gdmNew;
}

void TFrameprogram::PGProgramChange()
{
    withFinally(
        [this] {
            // Showing the procedure page reads the schemas and procedures again and closes the
            // argument rows until a procedure is chosen.
            if (PGProgram->currentWidget() == TBStoredProc) {
                ReadAllSchemaNames();
                ReadProcedureList();
                m_spArgs->Close();
            }
        },
        [this] { Setcontrols(); });
}

void TFrameprogram::LBInfo1Click()
{
    // Opens the help text on local and external jobs.
    ShowHelpRTF(QStringLiteral("About-Local-External-Jobs.rtf"));
}
