#include "QVXProgramDialog.h"

#include "QVXProgramFrame.h"

#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/PageControl.h"
#include "ui_QVXProgramDialog.h"
#include "views/QVXSQLScript.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TQvxProgramForm* QvxProgramForm = nullptr;

TQvxProgramForm::TQvxProgramForm(QWidget* parent) : TEditorDialog(parent), m_ui(std::make_unique<Ui::TQvxProgramForm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("QvxProgramForm"));
    EDProgramName = m_ui->EDProgramName;
    EDProgramDesc = m_ui->EDProgramDesc;
    CHBEnabled = m_ui->CHBEnabled;
    BOk = m_ui->BOk;
    BitBtn2 = m_ui->BitBtn2;
    BShowSQL = m_ui->BShowSQL;
    // The frame is told here that the program dialog holds it.
    Frameprogram1 = new TFrameprogram(TProgramFrameHost::ProgramDialog, m_ui->FrameHolder);
    Frameprogram1->setObjectName(QStringLiteral("Frameprogram1"));
    m_ui->layoutFrameHolder->addWidget(Frameprogram1);
    // Reached by Tab below the program's properties, not after the buttons.
    PlaceInTabOrder(CHBEnabled, Frameprogram1);
    // Lines that say what of an edited program is kept as stored, and what keeps OK disabled.
    LBKeptAction = NoteLabel(m_ui->FrameHolder, "LBKeptAction");
    m_ui->layoutFrameHolder->addWidget(LBKeptAction);
    LBSaveBlocked = NoteLabel(this, "LBSaveBlocked");
    m_ui->layoutButtons->insertWidget(1, LBSaveBlocked, 1);
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    BShowSQL->setFocusPolicy(Qt::TabFocus);
    SetDialogButtons(BOk, BitBtn2);

    // FormCreate
    FDialogMode = gdmNew;
    Frameprogram1->SetDialogMode(gdmNew);
    Frameprogram1->OnControlsChanged = [this](QObject* sender, bool ok) { FrameControlsChanged(sender, ok); };
    for (QLineEdit* e : {EDProgramName, EDProgramDesc})
        connect(e, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { EDProgramNameChange(); }); });
    connect(BShowSQL, &QToolButton::clicked, this, [this] { RunGuarded([this] { BShowSQLClick(); }); });
    FrameControlsChanged(Frameprogram1, Frameprogram1->IsOK());
}

TQvxProgramForm::~TQvxProgramForm()
{
    if (QvxProgramForm == this)
        QvxProgramForm = nullptr;
}

void TQvxProgramForm::SetSQLConnection(TSQLConnection* connection)
{
    FSQLConnection = connection;
    Frameprogram1->SetSQLConnection(connection);
}

void TQvxProgramForm::SetDialogMode(TGeneralDialogEditMode mode)
{
    FDialogMode = mode;
    FLoadFailed = false;
    FKeepAction = false;
    FCreatedHere = false;
    FActionApplied = false;
    FRemovedCounted = 0;
    FLoaded = TLoadedProgram();
    FStoredRecord.clear();
    Frameprogram1->SetDialogMode(mode);
    if (mode == gdmNew) {
        EDProgramName->setEnabled(true);
        setWindowTitle(QStringLiteral("Create New Program"));
        CHBEnabled->setChecked(false);
        EDProgramDesc->clear();
        Frameprogram1->SetFrameAsNewProgram();
    } else {
        EDProgramName->setEnabled(false);
        setWindowTitle(QStringLiteral("Edit Program"));
    }
    Frameprogram1->Setcontrols();
}

bool TQvxProgramForm::ReadNamedProgramData(const QString& ProgramName)
{
    try {
        Frameprogram1->ReadAllSchemaNames();
        TSQLQuery query;
        query.SetSQLConnection(FSQLConnection);
        query.SQL =
            QStringList{QStringLiteral("select * from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :PROGRAM_NAME")};
        query.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(ProgramName);
        query.Open();
        // No row: every field reads as empty.
        const bool found = !query.IsEmpty();
        auto text = [&](const char* field) {
            return found ? query.FieldByName(QString::fromLatin1(field)).AsString() : QString();
        };
        TLoadedProgram loaded;
        QStringList damaged;
        const TJobsType type = StrToJobType(text("PROGRAM_TYPE"));
        loaded.type = type;
        EDProgramDesc->setText(text("COMMENTS"));
        EDProgramName->setText(text("PROGRAM_NAME"));
        loaded.enabled = text("ENABLED") == QLatin1String("TRUE");
        CHBEnabled->setChecked(loaded.enabled);
        // A damaged count (near 2^31, negative, no number) is taken within the limit the server keeps.
        loaded.numberOfArguments =
            found ? BoundedArgumentCount(query.FieldByName(QStringLiteral("NUMBER_OF_ARGUMENTS")).Value()) : 0;
        const QString action = text("PROGRAM_ACTION");
        query.Close();
        if (found) {
            TSQLQuery args;
            args.SetSQLConnection(FSQLConnection);
            args.SQL = QStringList{
                QStringLiteral("select ARGUMENT_POSITION, ARGUMENT_NAME, ARGUMENT_TYPE, DEFAULT_VALUE, OUT_ARGUMENT"),
                QStringLiteral("from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = :PROGRAM_NAME"),
                QStringLiteral("order by ARGUMENT_POSITION")};
            args.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(EDProgramName->text());
            args.Open();
            for (args.First(); !args.Eof(); args.Next()) {
                TProgramArgument a;
                // A definition at a position no server holds stays as stored: nothing is sent for it.
                const TField stored = args.FieldByName(QStringLiteral("ARGUMENT_POSITION"));
                const std::optional<int> position = ArgumentPosition(stored.Value());
                if (!position) {
                    damaged << (stored.IsNull() ? QStringLiteral("null") : stored.AsString());
                    continue;
                }
                a.position = *position;
                if (!args.FieldByName(QStringLiteral("ARGUMENT_NAME")).IsNull())
                    a.name = args.FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString();
                a.type = args.FieldByName(QStringLiteral("ARGUMENT_TYPE")).AsString();
                if (!args.FieldByName(QStringLiteral("DEFAULT_VALUE")).IsNull())
                    a.defaultValue = args.FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString();
                a.out = args.FieldByName(QStringLiteral("OUT_ARGUMENT")).AsString() == QLatin1String("TRUE");
                loaded.arguments.insert(a.position, a);
            }
            args.Close();
        }
        Frameprogram1->SetProgramtype(type, action);
        // What the controls give back untouched is what counts as unchanged.
        loaded.action = Frameprogram1->GetProgramAction();
        loaded.comments = EDProgramDesc->text();
        FLoaded = loaded;
        FActionApplied = false;
        FRemovedCounted = 0;
        FStoredRecord.clear();
        if (found) {
            bool stillThere = false;
            FStoredRecord = readStoredRecord(ProgramName, &stillThere);
        }
        FKeepAction = found && type == jtSTORED_PROCEDURE && Frameprogram1->ShowsUnlistedProcedure();
        LBKeptAction->setText(FKeepAction ? QStringLiteral("The procedure %1 is not in the list: it is kept as stored, "
                                                           "with its argument definitions, unless you choose another.")
                                                .arg(action)
                                          : QString());
        FrameControlsChanged(Frameprogram1, Frameprogram1->IsOK());
        // Said once for all damaged rows: the dialog stays usable for the rest.
        if (!damaged.isEmpty())
            ShowRefusalText(
                QStringLiteral("Damaged arguments of the scheduler Program ") + ProgramName,
                QStringLiteral("The argument definitions stored at the positions %1 are no valid positions: "
                               "they are kept as stored.")
                    .arg(damaged.join(QStringLiteral(", "))));
        return true;
    } catch (const EAbort&) {
        // The frame has said what it could not read: one failure, one box.
        FLoadFailed = true;
        FrameControlsChanged(Frameprogram1, Frameprogram1->IsOK());
        return false;
    } catch (const std::exception& e) {
        FLoadFailed = true;
        FrameControlsChanged(Frameprogram1, Frameprogram1->IsOK());
        ShowOraError(QStringLiteral("Can not read an Existing scheduler Program ") + ProgramName, e);
        return false;
    }
}

void TQvxProgramForm::FormShow()
{
    AllowCloseWindow = true;
    // A name not yet typed is not wrong: the field opens in its plain colour (the line beside OK says what
    // is missing); an emptied one turns red.
    if (EDProgramName->text().isEmpty())
        EDProgramName->setPalette(QPalette());
    if (EDProgramName->isEnabled())
        EDProgramName->setFocus();
    Frameprogram1->Setcontrols();
}

void TQvxProgramForm::EDProgramNameChange()
{
    QPalette p = EDProgramName->palette();
    p.setColor(QPalette::Base, IsValidObjectName(EDProgramName->text(), true) ? palette().color(QPalette::Base)
                                                                              : QColor(253, 190, 181));
    EDProgramName->setPalette(p);
    Frameprogram1->ProgramName = EDProgramName->text();
    Frameprogram1->Setcontrols();
}

void TQvxProgramForm::FrameControlsChanged(QObject*, bool IsOK)
{
    const bool kept = actionKept();
    BOk->setEnabled(!FLoadFailed && (IsOK || kept) && IsValidObjectName(EDProgramName->text(), true));
    BShowSQL->setEnabled(BOk->isEnabled());
    LBKeptAction->setVisible(kept);
    const QString reason = saveBlockedReason();
    LBSaveBlocked->setText(reason);
    LBSaveBlocked->setVisible(!reason.isEmpty());
}

bool TQvxProgramForm::actionKept() const
{
    return FKeepAction && FDialogMode == gdmEdit &&
           Frameprogram1->PGProgram->currentWidget() == Frameprogram1->TBStoredProc &&
           Frameprogram1->GetProgramAction() == FLoaded.action;
}

QString TQvxProgramForm::saveBlockedReason() const
{
    if (BOk->isEnabled())
        return QString();
    if (FLoadFailed)
        return QStringLiteral("The program could not be read.");
    if (!IsValidObjectName(EDProgramName->text(), true))
        return QStringLiteral("Type a program name of 1 to 30 characters without leading or trailing blanks.");
    QWidget* page = Frameprogram1->PGProgram->currentWidget();
    if (page == Frameprogram1->TBPLSQLBlock)
        return QStringLiteral("Type the PL/SQL block.");
    if (page == Frameprogram1->TBStoredProc) {
        if (Frameprogram1->ShowsUnlistedProcedure())
            return QStringLiteral("Choose a procedure.");
        return QStringLiteral("The procedure's arguments could not be read: choose the procedure again.");
    }
    return QStringLiteral("Type the file to run.");
}

void TQvxProgramForm::OkClick()
{
    AllowCloseWindow = true;
    DBMSScheduler->SetLogSQLOnly(false);
    save();
}

void TQvxProgramForm::save()
{
    // A value still being typed in an argument cell counts.
    Frameprogram1->CommitArgumentEdits();
    if (FDialogMode == gdmNew)
        CreateProgram();
    else
        UpdateProgram();
}

void TQvxProgramForm::BShowSQLClick()
{
    {
        const TRecordOnlyScope recordOnly(*DBMSScheduler);
        save();
    }
    // A save that OK would refuse shows its box instead of a script.
    const bool recorded = AllowCloseWindow;
    // A preview never closes the dialog.
    AllowCloseWindow = true;
    if (recorded)
        TSQLScript::instance().ShowSQLScript();
}

void TQvxProgramForm::typeOfPage(QString& type, int& arguments) const
{
    switch (Frameprogram1->PGProgram->currentIndex()) {
    case 1:
        type = QStringLiteral("STORED_PROCEDURE");
        arguments = Frameprogram1->SDSPArgList()->RecordCount();
        break;
    case 2:
        type = QStringLiteral("EXECUTABLE");
        arguments = Frameprogram1->SDExecArgList()->RecordCount();
        break;
    default:
        type = QStringLiteral("PLSQL_BLOCK");
        arguments = 0;
        break;
    }
}

namespace {
// A value the user typed: blanks around it do not count, and neither an empty text nor the
// placeholder "null" is a value.
std::optional<QString> typedValue(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || TFrameprogram::IsNullPlaceholder(v))
        return std::nullopt;
    return v;
}

std::optional<QString> textOrNone(const QString& value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// How a definition shows in a grid, where no name and no default read as empty texts.
bool shownAlike(const TProgramArgument& a, const TProgramArgument& b)
{
    return a.position == b.position && a.name.value_or(QString()) == b.name.value_or(QString()) && a.type == b.type &&
           a.defaultValue.value_or(QString()) == b.defaultValue.value_or(QString()) && a.out == b.out;
}

QString field(TClientDataSet* list, const char* name)
{
    return list->FieldByName(QString::fromLatin1(name)).AsString();
}
} // namespace

void TQvxProgramForm::wantedArguments(QMap<int, TProgramArgument>& wanted, int& count) const
{
    wanted.clear();
    count = 0;
    const int page = Frameprogram1->PGProgram->currentIndex();
    // A program this dialog created is still wanted as its rows stand; the definitions already stored
    // are left out when sending.
    const bool edit = FDialogMode == gdmEdit && !FCreatedHere;
    if (page == 1) {
        TClientDataSet* list = Frameprogram1->SDSPArgList();
        // The procedure as loaded: its stored definitions stay and only changed values are defined.
        // Another procedure is defined from its own arguments.
        const bool keep = edit && Frameprogram1->GetProgramAction() == FLoaded.action && !FActionApplied;
        if (keep)
            wanted = FLoaded.arguments;
        if (list->Active()) {
            for (list->First(); !list->Eof(); list->Next()) {
                const std::optional<int> at = ArgumentPosition(list->FieldByName(QStringLiteral("POSITION")).Value());
                if (!at)
                    continue;
                const int position = *at;
                const QString value = field(list, "DEFAULT_VALUE");
                // A value as read (the stored default at that position) goes back as read; only one the
                // user typed is trimmed or taken for the placeholder.
                const bool asRead = edit && value == field(list, "DEFAULT_VALUE_BCK");
                TProgramArgument a{position, textOrNone(field(list, "ARGUMENT_NAME")), field(list, "DATA_TYPE"),
                                   asRead ? textOrNone(value) : typedValue(value), false};
                if (keep) {
                    if (value == field(list, "DEFAULT_VALUE_BCK"))
                        continue;
                    if (wanted.contains(position)) {
                        const std::optional<QString> typed = a.defaultValue;
                        a = wanted.value(position);
                        a.defaultValue = typed;
                    }
                }
                wanted.insert(position, a);
            }
        }
        if (!keep)
            count = list->RecordCount();
        else if (wanted.keys() == FLoaded.arguments.keys())
            count = FLoaded.numberOfArguments;
        else
            count = std::max(FLoaded.numberOfArguments, wanted.isEmpty() ? 0 : wanted.lastKey());
    } else if (page == 2) {
        TClientDataSet* list = Frameprogram1->SDExecArgList();
        if (list->Active()) {
            for (list->First(); !list->Eof(); list->Next()) {
                // A row at a damaged position is kept as stored.
                const std::optional<int> at =
                    ArgumentPosition(list->FieldByName(QStringLiteral("ARGUMENT_POSITION")).Value());
                if (!at)
                    continue;
                const int position = *at;
                const QString value = field(list, "DEFAULT_VALUE");
                // A value as read goes back as read; only one the user typed is trimmed.
                const bool asRead = edit && value == field(list, "DEFAULT_VALUE_BCK");
                TProgramArgument a{position, textOrNone(field(list, "ARGUMENT_NAME")), field(list, "DATA_TYPE"),
                                   asRead ? textOrNone(value) : typedValue(value),
                                   field(list, "OUT_ARGUMENT") == QLatin1String("TRUE")};
                if (edit && FLoaded.arguments.contains(position) && shownAlike(FLoaded.arguments.value(position), a))
                    a = FLoaded.arguments.value(position);
                wanted.insert(position, a);
            }
        }
        const int removed = std::max(Frameprogram1->RemovedExecArguments() - FRemovedCounted, 0);
        if (!edit)
            count = list->RecordCount();
        else if (wanted.keys() == FLoaded.arguments.keys() && removed == 0)
            count = FLoaded.numberOfArguments;
        else
            // Each deleted argument took its position with it; the declared positions no definition
            // holds stay declared, and the count grows only where the rows reach beyond it.
            count = std::max(std::max(FLoaded.numberOfArguments - removed, 0), wanted.isEmpty() ? 0 : wanted.lastKey());
    }
}

QStringList TQvxProgramForm::enabledJobsOn(const QString& program) const
{
    QStringList jobs;
    try {
        TSQLQuery q;
        q.SetSQLConnection(FSQLConnection);
        q.SQL =
            QStringList{QStringLiteral("select OWNER, JOB_NAME from ALL_SCHEDULER_JOBS where PROGRAM_OWNER = :OWNER "
                                       "and PROGRAM_NAME = :PROGRAM_NAME and ENABLED = 'TRUE' order by OWNER, "
                                       "JOB_NAME")};
        q.ParamByName(QStringLiteral("OWNER")).SetAsString(GetConnectionUserName(FSQLConnection));
        q.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(program);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            jobs << q.FieldByName(QStringLiteral("OWNER")).AsString() + QLatin1Char('.') +
                        q.FieldByName(QStringLiteral("JOB_NAME")).AsString();
    } catch (const std::exception& e) {
        // Not known here: the server says it, if it refuses.
        LogException(QStringLiteral("TQvxProgramForm.enabledJobsOn"), &e,
                     QStringLiteral("Can not read the jobs that run the program"));
    }
    return jobs;
}

QList<int> TQvxProgramForm::undefinedPositions(bool afterSave) const
{
    QMap<int, TProgramArgument> defined = FLoaded.arguments;
    int count = FLoaded.numberOfArguments;
    const int page = Frameprogram1->PGProgram->currentIndex();
    // What saveArguments leaves: the wanted definitions where the page's list is saved, else the stored ones.
    if (afterSave && ((page == 1 && FLoaded.type == jtSTORED_PROCEDURE) || (page == 2 && FLoaded.type == jtEXECUTABLE)))
        wantedArguments(defined, count);
    QList<int> missing;
    for (int p = 1; p <= count; ++p)
        if (!defined.contains(p))
            missing << p;
    return missing;
}

bool TQvxProgramForm::defineArgument(const QString& program, const TProgramArgument& argument) const
{
    return DBMSScheduler->Sched_Define_Program_Argument(program, argument.name.value_or(QString()), argument.position,
                                                        argument.type, argument.defaultValue.value_or(QString()),
                                                        argument.out);
}

bool TQvxProgramForm::defineArguments(QStringList& applied)
{
    QMap<int, TProgramArgument> wanted;
    int count = 0;
    wantedArguments(wanted, count);
    QStringList pending;
    for (const TProgramArgument& a : std::as_const(wanted))
        pending << QStringLiteral("  define_program_argument %1").arg(a.position);
    pending << (CHBEnabled->isChecked() ? QStringLiteral("  enable") : QStringLiteral("  disable"));
    // A call that fails says which of the calls before it hold, and which were not applied.
    auto note = [&] {
        DBMSScheduler->SetErrorNote(QStringLiteral("Already applied (not undone):\n") +
                                    applied.join(QLatin1Char('\n')) + QStringLiteral("\nNot applied:\n") +
                                    pending.join(QLatin1Char('\n')));
    };
    for (const TProgramArgument& a : std::as_const(wanted)) {
        note();
        if (!defineArgument(EDProgramName->text(), a))
            return false;
        applied << pending.takeFirst();
    }
    note();
    return true;
}

void TQvxProgramForm::becomeEditOfCreated(const QString& program, int arguments)
{
    FDialogMode = gdmEdit;
    FCreatedHere = true;
    EDProgramName->setEnabled(false);
    setWindowTitle(QStringLiteral("Edit Program"));
    TLoadedProgram loaded;
    const int page = Frameprogram1->PGProgram->currentIndex();
    loaded.type = page == 1 ? jtSTORED_PROCEDURE : page == 2 ? jtEXECUTABLE : jtPLSQL_BLOCK;
    // What create_program was given is what the controls show.
    loaded.action = Frameprogram1->GetProgramAction();
    loaded.comments = EDProgramDesc->text();
    loaded.numberOfArguments = arguments;
    loaded.enabled = false;
    try {
        TSQLQuery args;
        args.SetSQLConnection(FSQLConnection);
        args.SQL = QStringList{
            QStringLiteral("select ARGUMENT_POSITION, ARGUMENT_NAME, ARGUMENT_TYPE, DEFAULT_VALUE, OUT_ARGUMENT"),
            QStringLiteral("from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = :PROGRAM_NAME"),
            QStringLiteral("order by ARGUMENT_POSITION")};
        args.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(program);
        args.Open();
        for (args.First(); !args.Eof(); args.Next()) {
            const std::optional<int> position =
                ArgumentPosition(args.FieldByName(QStringLiteral("ARGUMENT_POSITION")).Value());
            if (!position)
                continue;
            TProgramArgument a;
            a.position = *position;
            if (!args.FieldByName(QStringLiteral("ARGUMENT_NAME")).IsNull())
                a.name = args.FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString();
            a.type = args.FieldByName(QStringLiteral("ARGUMENT_TYPE")).AsString();
            if (!args.FieldByName(QStringLiteral("DEFAULT_VALUE")).IsNull())
                a.defaultValue = args.FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString();
            a.out = args.FieldByName(QStringLiteral("OUT_ARGUMENT")).AsString() == QLatin1String("TRUE");
            loaded.arguments.insert(a.position, a);
        }
        args.Close();
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQvxProgramForm.becomeEditOfCreated"), &e,
                     QStringLiteral("Can not read the arguments of the created program"));
    }
    FLoaded = loaded;
    try {
        bool found = false;
        FStoredRecord = readStoredRecord(program, &found);
    } catch (const std::exception& e) {
        FStoredRecord.clear();
        LogException(QStringLiteral("TQvxProgramForm.becomeEditOfCreated"), &e,
                     QStringLiteral("Can not read the created program"));
    }
}

QMap<QString, QString> TQvxProgramForm::readStoredRecord(const QString& program, bool* found) const
{
    QMap<QString, QString> record;
    // A null reads apart from every text, the empty one too.
    auto value = [](const TField& f) { return f.IsNull() ? QString() : QLatin1Char('=') + f.AsString(); };
    TSQLQuery query;
    query.SetSQLConnection(FSQLConnection);
    query.SQL = QStringList{QStringLiteral("select PROGRAM_TYPE, PROGRAM_ACTION, NUMBER_OF_ARGUMENTS, ENABLED, "
                                           "COMMENTS from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :PROGRAM_NAME")};
    query.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(program);
    query.Open();
    *found = !query.IsEmpty();
    for (int i = 0; *found && i < query.FieldCount(); ++i)
        record.insert(query.Fields(i).FieldName().toUpper(), value(query.Fields(i)));
    query.Close();
    if (!*found)
        return record;
    TSQLQuery args;
    args.SetSQLConnection(FSQLConnection);
    args.SQL = QStringList{QStringLiteral("select ARGUMENT_POSITION, ARGUMENT_NAME, ARGUMENT_TYPE, DEFAULT_VALUE, "
                                          "OUT_ARGUMENT from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = "
                                          ":PROGRAM_NAME order by ARGUMENT_POSITION")};
    args.ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(program);
    args.Open();
    for (args.First(); !args.Eof(); args.Next()) {
        QStringList fields;
        for (int i = 1; i < args.FieldCount(); ++i)
            fields << value(args.Fields(i));
        record.insert(QStringLiteral("ARG ") + args.Fields(0).AsString(), fields.join(QChar(0x1f)));
    }
    args.Close();
    return record;
}

bool TQvxProgramForm::unchangedMeanwhile(const QString& program)
{
    bool found = false;
    const QMap<QString, QString> now = readStoredRecord(program, &found);
    if (!found) {
        ShowRefusalText(QStringLiteral("The program was dropped meanwhile!"),
                        QStringLiteral("The program %1 does not exist any more: another session dropped it after "
                                       "this dialog read it.\nNothing was sent.")
                            .arg(program));
        return false;
    }
    QStringList keys = now.keys();
    for (const QString& k : FStoredRecord.keys())
        if (!keys.contains(k))
            keys.append(k);
    QStringList changed;
    bool arguments = false;
    for (const QString& k : std::as_const(keys)) {
        if (now.value(k, QStringLiteral("<none>")) == FStoredRecord.value(k, QStringLiteral("<none>")))
            continue;
        if (k.startsWith(QLatin1String("ARG "))) {
            arguments = true;
            continue;
        }
        changed << QString(k).replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
    }
    if (arguments)
        changed << QStringLiteral("argument definitions");
    if (changed.isEmpty())
        return true;
    ShowRefusalText(QStringLiteral("The program was changed meanwhile!"),
                    QStringLiteral("Another session changed the program %1 after this dialog read it: %2.\nNothing "
                                   "was sent. Cancel and open the program again to see it as it is stored now.")
                        .arg(program, changed.join(QStringLiteral(", "))));
    return false;
}

bool TQvxProgramForm::saveArguments(const QString& program, bool& changed, const TSaveStep& step)
{
    changed = false;
    const int page = Frameprogram1->PGProgram->currentIndex();
    // Arguments belong to the two pages that list them, and only to a program of that type.
    if (!(page == 1 && FLoaded.type == jtSTORED_PROCEDURE) && !(page == 2 && FLoaded.type == jtEXECUTABLE))
        return true;
    QMap<int, TProgramArgument> wanted;
    int count = 0;
    wantedArguments(wanted, count);
    const QMap<int, TProgramArgument>& stored = FLoaded.arguments;
    auto setCount = [&] {
        return step(
            QStringLiteral("set_attribute number_of_arguments"),
            [&] {
                return DBMSScheduler->Sched_Set_Attribute(program, QStringLiteral("number_of_arguments"),
                                                          QString::number(count), true, false);
            },
            [this, count] {
                FLoaded.numberOfArguments = count;
                FRemovedCounted = Frameprogram1->RemovedExecArguments();
            });
    };
    auto define = [&](const TProgramArgument& a) {
        return step(
            QStringLiteral("define_program_argument %1").arg(a.position), [&] { return defineArgument(program, a); },
            [this, a] { FLoaded.arguments.insert(a.position, a); });
    };
    auto drop = [&](int position) {
        return step(
            QStringLiteral("drop_program_argument %1").arg(position),
            [&] { return DBMSScheduler->Sched_Drop_Program_Argument(program, position, true); },
            [this, position] { FLoaded.arguments.remove(position); });
    };
    QList<int> pending;
    for (const TProgramArgument& a : std::as_const(wanted))
        if (!stored.contains(a.position) || stored.value(a.position) != a)
            pending.append(a.position);
    QList<int> unwanted;
    QMap<int, std::optional<QString>> names;
    for (const TProgramArgument& a : stored) {
        names.insert(a.position, a.name);
        if (!wanted.contains(a.position))
            unwanted.append(a.position);
    }
    changed = count != FLoaded.numberOfArguments || !pending.isEmpty() || !unwanted.isEmpty();
    // A definition above the declared count is refused, so a larger count goes first.
    if (count > FLoaded.numberOfArguments && !setCount())
        return false;
    // The position that holds a name now, other than the given one.
    auto holder = [&names](const std::optional<QString>& name, int except) {
        if (!name)
            return -1;
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            if (it.key() != except && it.value() == name)
                return it.key();
        return -1;
    };
    // A definition replaces the one at its position; a name is the program's only once, so a
    // name that moves to another position is first let go where it stands.
    while (!pending.isEmpty()) {
        int ready = -1;
        int blocked = -1;
        int blocker = -1;
        for (int p : std::as_const(pending)) {
            const int h = holder(wanted.value(p).name, p);
            if (h < 0) {
                ready = p;
                break;
            }
            if (blocked < 0) {
                blocked = p;
                blocker = h;
            }
        }
        if (ready >= 0) {
            if (!define(wanted.value(ready)))
                return false;
            names.insert(ready, wanted.value(ready).name);
            pending.removeOne(ready);
        } else if (pending.contains(blocker)) {
            // Defined without its name for now; its own definition follows.
            TProgramArgument interim = wanted.value(blocker);
            interim.name.reset();
            if (!define(interim))
                return false;
            names.insert(blocker, std::nullopt);
            if (!wanted.value(blocker).name)
                pending.removeOne(blocker);
        } else if (unwanted.contains(blocker)) {
            if (!drop(blocker))
                return false;
            names.remove(blocker);
            unwanted.removeOne(blocker);
        } else {
            // The same name asked for twice: the server refuses it.
            if (!define(wanted.value(blocked)))
                return false;
            names.insert(blocked, wanted.value(blocked).name);
            pending.removeOne(blocked);
        }
    }
    for (int p : std::as_const(unwanted))
        if (!drop(p))
            return false;
    if (count < FLoaded.numberOfArguments && !setCount())
        return false;
    return true;
}

void TQvxProgramForm::CreateProgram()
{
    AllowCloseWindow = true;
    TSQLScript::instance().ClearSQLScript();
    try {
        QString type;
        int arguments = 0;
        typeOfPage(type, arguments);
        const QString action = Frameprogram1->GetProgramAction();
        DBMSScheduler->SetSQLConnection(FSQLConnection);
        DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection));
        const QString name = EDProgramName->text();
        const auto clearNote = qScopeGuard([] {
            DBMSScheduler->SetErrorNote(QString());
            DBMSScheduler->SetErrorLead(QString());
        });
        // Always created disabled: its arguments are defined first.
        if (!DBMSScheduler->Sched_Create_Program(name, action, type, arguments, EDProgramDesc->text(), false)) {
            AllowCloseWindow = false;
            return;
        }
        const bool recordOnly = DBMSScheduler->LogSQLOnly();
        if (!recordOnly)
            DBMSScheduler->SetErrorLead(
                QStringLiteral("The program %1 was created, disabled; the calls listed as not applied were not. "
                               "The dialog now edits the program: OK sends what is still missing.")
                    .arg(name));
        QStringList applied{QStringLiteral("  create_program (not enabled)")};
        if (!defineArguments(applied) || !DBMSScheduler->Sched_Enable(name, CHBEnabled->isChecked(), false)) {
            AllowCloseWindow = false;
            if (!recordOnly)
                becomeEditOfCreated(name, arguments);
        }
    } catch (const std::exception& e) {
        AllowCloseWindow = false;
        ShowOraError(QStringLiteral("Create program Error!"), e);
    }
}

void TQvxProgramForm::UpdateProgram()
{
    AllowCloseWindow = true;
    TSQLScript::instance().ClearSQLScript();
    const QString action = Frameprogram1->GetProgramAction();
    DBMSScheduler->SetSQLConnection(FSQLConnection);
    DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection));
    const QString name = EDProgramName->text();
    // The server enables a program only with every declared argument defined: a save that would leave
    // one out is refused before anything is sent. An enabled program stored so keeps being saved as before.
    if (CHBEnabled->isChecked()) {
        const QList<int> missing = undefinedPositions(true);
        if (!missing.isEmpty() && !(FLoaded.enabled && missing == undefinedPositions(false))) {
            AllowCloseWindow = false;
            QStringList positions;
            for (int p : missing)
                positions << QString::number(p);
            ShowRefusalText(QStringLiteral("The program %1 can not be enabled").arg(name),
                            QStringLiteral("It declares arguments that are not defined, at the positions %1. Define "
                                           "them, or leave the program disabled. Nothing was sent.")
                                .arg(positions.join(QStringLiteral(", "))));
            return;
        }
    }
    // Nor is a program disabled while enabled jobs run it: the server refuses that without force.
    if (!CHBEnabled->isChecked() && FLoaded.enabled) {
        const QStringList jobs = enabledJobsOn(name);
        if (!jobs.isEmpty()) {
            AllowCloseWindow = false;
            ShowRefusalText(QStringLiteral("The program %1 can not be disabled").arg(name),
                            QStringLiteral("Enabled jobs run it: %1. Disable them first, or leave the program "
                                           "enabled. Nothing was sent.")
                                .arg(jobs.join(QStringLiteral(", "))));
            return;
        }
    }
    // Each call is named as it is planned: a call that fails says which of the calls before it hold
    // (nothing is rolled back), and which were not applied.
    QStringList planned;
    QStringList applied;
    bool planning = false;
    const bool recordOnly = DBMSScheduler->LogSQLOnly();
    const auto clearNote = qScopeGuard([] { DBMSScheduler->SetErrorNote(QString()); });
    const TSaveStep step = [&](const QString& what, const std::function<bool()>& send,
                               const std::function<void()>& onApplied) {
        if (planning) {
            planned << what;
            return send();
        }
        QString note = applied.isEmpty()
                           ? QStringLiteral("No call was applied before this one.")
                           : QStringLiteral("Already applied (not undone):\n") + applied.join(QLatin1Char('\n'));
        note += QStringLiteral("\nNot applied:");
        const QStringList pending =
            planned.mid(applied.size()).value(0) == what ? planned.mid(applied.size()) : QStringList{what};
        for (const QString& p : pending)
            note += QStringLiteral("\n  ") + p;
        DBMSScheduler->SetErrorNote(note);
        if (!send())
            return false;
        applied << QStringLiteral("  ") + what;
        // A preview changes nothing.
        if (!recordOnly && onApplied)
            onApplied();
        return true;
    };
    // What the user did not change is not sent: it stays exactly as the server holds it. The type
    // of an existing program cannot change.
    auto run = [&]() -> bool {
        const bool enabled = CHBEnabled->isChecked();
        // A disable goes first: refused (an enabled job of another owner runs the program), it leaves the
        // program as it was; a disabled program takes every change that follows.
        const bool disabling = !enabled && FLoaded.enabled;
        if (disabling && !step(
                             QStringLiteral("disable"), [&] { return DBMSScheduler->Sched_Enable(name, false, false); },
                             [this] { FLoaded.enabled = false; }))
            return false;
        // The action is a text: a block or a file that reads "null" is no placeholder.
        if (action != FLoaded.action && !step(
                                            QStringLiteral("set_attribute program_action"),
                                            [&] {
                                                return DBMSScheduler->Sched_Set_AttributeText(
                                                    name, QStringLiteral("program_action"), action, false);
                                            },
                                            [this, action] {
                                                FLoaded.action = action;
                                                FActionApplied = true;
                                                FKeepAction = false;
                                            }))
            return false;
        const QString comments = EDProgramDesc->text();
        // An empty description is cleared: the server refuses an empty value for any attribute.
        if (comments != FLoaded.comments &&
            !step(
                comments.isEmpty() ? QStringLiteral("set_attribute_null comments")
                                   : QStringLiteral("set_attribute comments"),
                [&] {
                    return comments.isEmpty()
                               ? DBMSScheduler->Sched_Set_AttributeNull(name, QStringLiteral("comments"), false)
                               : DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("comments"), comments, true,
                                                                    false);
                },
                [this, comments] { FLoaded.comments = comments; }))
            return false;
        bool argumentsChanged = false;
        if (!saveArguments(name, argumentsChanged, step))
            return false;
        // The state the box shows is the state the server is left in; nothing above enables a program,
        // but a change of its arguments may disable it. An untouched box is not sent otherwise, so
        // another session's enable or disable survives.
        if (enabled && (!FLoaded.enabled || argumentsChanged))
            return step(
                QStringLiteral("enable"), [&] { return DBMSScheduler->Sched_Enable(name, true, false); },
                [this] { FLoaded.enabled = true; });
        return true;
    };
    // Another session's change is never undone: when the save sends anything, what that session changed
    // meanwhile is said first, and nothing is sent; a preview says the same. The dry run names the calls
    // the save will send.
    {
        bool sends = false;
        {
            const TRecordOnlyScope dryRun(*DBMSScheduler);
            const quint64 before = DBMSScheduler->BlocksRecorded();
            planning = true;
            run();
            planning = false;
            sends = DBMSScheduler->BlocksRecorded() != before;
        }
        TSQLScript::instance().ClearSQLScript();
        try {
            if (sends && !FStoredRecord.isEmpty() && !unchangedMeanwhile(name)) {
                AllowCloseWindow = false;
                return;
            }
        } catch (const std::exception& e) {
            AllowCloseWindow = false;
            ShowOraError(QStringLiteral("Can not read an Existing scheduler Program ") + name, e);
            return;
        }
    }
    if (!run()) {
        AllowCloseWindow = false;
        // What was carried out holds: the next OK starts from the program as it is stored now and sends
        // only what is still missing.
        if (!recordOnly && !applied.isEmpty()) {
            try {
                bool found = false;
                FStoredRecord = readStoredRecord(name, &found);
                // A change of its arguments may have disabled it on the server.
                if (found)
                    FLoaded.enabled = FStoredRecord.value(QStringLiteral("ENABLED")) == QLatin1String("=TRUE");
            } catch (const std::exception& e) {
                LogException(QStringLiteral("TQvxProgramForm.UpdateProgram"), &e,
                             QStringLiteral("Can not read the program after a failed call"));
            }
        }
    }
}
