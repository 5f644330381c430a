#include "QVXProgramDialog.h"

#include "QVXProgramFrame.h"

#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "mainwindow/QVXSQLScript.h"
#include "platform/Guard.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/PageControl.h"
#include "ui_QVXProgramDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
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
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    BShowSQL->setFocusPolicy(Qt::NoFocus);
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
    FStoredArgCount = 0;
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
        const TJobsType type = StrToJobType(text("PROGRAM_TYPE"));
        EDProgramDesc->setText(text("COMMENTS"));
        EDProgramName->setText(text("PROGRAM_NAME"));
        CHBEnabled->setChecked(text("ENABLED") == QLatin1String("TRUE"));
        FStoredArgCount = found ? int(query.FieldByName(QStringLiteral("NUMBER_OF_ARGUMENTS")).AsInteger()) : 0;
        const QString action = text("PROGRAM_ACTION");
        query.Close();
        Frameprogram1->SetProgramtype(type, action);
        return true;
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
    BOk->setEnabled(!FLoadFailed && IsOK && IsValidObjectName(EDProgramName->text(), true));
    BShowSQL->setEnabled(BOk->isEnabled());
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
    // A preview never closes the dialog.
    AllowCloseWindow = true;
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

bool TQvxProgramForm::defineArguments()
{
    const int page = Frameprogram1->PGProgram->currentIndex();
    if (page != 1 && page != 2)
        return true;
    TClientDataSet* list = page == 1 ? Frameprogram1->SDSPArgList() : Frameprogram1->SDExecArgList();
    if (!list->Active())
        return true;
    const QString positionField = page == 1 ? QStringLiteral("POSITION") : QStringLiteral("ARGUMENT_POSITION");
    for (list->First(); !list->Eof(); list->Next()) {
        QString value = list->FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString().trimmed();
        // The placeholder a new stored-procedure argument shows is no value.
        if (TFrameprogram::IsNullPlaceholder(value))
            value.clear();
        if (!DBMSScheduler->Sched_Define_Program_Argument(
                EDProgramName->text(), list->FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString(),
                int(list->FieldByName(positionField).AsInteger()),
                list->FieldByName(QStringLiteral("DATA_TYPE")).AsString(), value, false))
            return false;
    }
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
        // Always created disabled: its arguments are defined first.
        if (!DBMSScheduler->Sched_Create_Program(name, action, type, arguments, EDProgramDesc->text(), false) ||
            !defineArguments() || !DBMSScheduler->Sched_Enable(name, CHBEnabled->isChecked(), false))
            AllowCloseWindow = false;
    } catch (const std::exception& e) {
        AllowCloseWindow = false;
        ShowOraError(QStringLiteral("Create program Error!"), e);
    }
}

void TQvxProgramForm::UpdateProgram()
{
    AllowCloseWindow = true;
    TSQLScript::instance().ClearSQLScript();
    QString type;
    int arguments = 0;
    typeOfPage(type, arguments);
    const QString action = Frameprogram1->GetProgramAction();
    DBMSScheduler->SetSQLConnection(FSQLConnection);
    DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection));
    const QString name = EDProgramName->text();
    auto run = [&]() -> bool {
        // Every old argument goes, also those the list did not show.
        const int old = std::max(Frameprogram1->LastReadArgCount(), FStoredArgCount);
        for (int i = 1; i <= old; ++i)
            if (!DBMSScheduler->Sched_Drop_Program_Argument(name, i, true))
                return false;
        const QString comments = EDProgramDesc->text();
        if (!DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("program_type"), type, true, false) ||
            !DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("program_action"), action, true, false))
            return false;
        // An empty description is cleared: the server refuses an empty value for any attribute.
        if (comments.isEmpty()
                ? !DBMSScheduler->Sched_Set_AttributeNull(name, QStringLiteral("comments"), false)
                : !DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("comments"), comments, true, false))
            return false;
        const int page = Frameprogram1->PGProgram->currentIndex();
        if (page == 1 || page == 2) {
            if (!DBMSScheduler->Sched_Set_Attribute(name, QStringLiteral("number_of_arguments"),
                                                    QString::number(arguments), true, false))
                return false;
            if (!defineArguments())
                return false;
        }
        // The state the box shows is the state the server is left in.
        return DBMSScheduler->Sched_Enable(name, CHBEnabled->isChecked(), false);
    };
    if (!run())
        AllowCloseWindow = false;
}
