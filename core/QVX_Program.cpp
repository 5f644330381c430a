#include "QVX_Program.h"

#include "QVXOraErrorDialog.h"

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/GridText.h"

#include <QTableWidget>

QString programRowStatement()
{
    return QStringLiteral("select * from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :PROGRAM_NAME");
}

TQVXProgram::TQVXProgram(const QString& ProgramName, bool IsEnabled)
    : m_programName(ProgramName), m_programEnabled(IsEnabled), m_programDataset(std::make_unique<TSQLQuery>())
{}

TQVXProgram::~TQVXProgram() = default;

void TQVXProgram::SetDBEXPConnection(TSQLConnection* Value)
{
    TTreeObject::SetDBEXPConnection(Value);
    m_programDataset->SetSQLConnection(Value);
}

QString TQVXProgram::GetTreeText()
{
    return m_programName;
}

QString TQVXProgram::ObjectName()
{
    return m_programName;
}

TqvxType TQVXProgram::Objecttype()
{
    return qvxProgram;
}

void TQVXProgram::setNodeIcon(TTreeNode* Node) const
{
    const int i = m_programEnabled ? 11 : 22;
    Node->SetImageIndex(i);
    Node->SetSelectedIndex(i);
    Node->SetExpandedIndex(i);
}

void TQVXProgram::SetTreeIcon(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree))
        setNodeIcon(n);
}

void TQVXProgram::ReadToTreeView(TTreeView*, TOwnerScope, const QString&)
{
    throw EAbstractError(); // a program has no children
}

void TQVXProgram::ReadProgram(const QString& ProgramName)
{
    m_successfullyRead = false;
    m_programDataset->Close();
    try {
        m_programDataset->SQL = QStringList{programRowStatement()};
        m_programDataset->ParamByName(QStringLiteral("PROGRAM_NAME")).SetAsString(ProgramName);
        m_programDataset->Open();
        // A program dropped meanwhile has no row; showing it as read would show an empty program.
        if (m_programDataset->IsEmpty()) {
            m_programDataset->Close();
            throw Exception(QStringLiteral("Program \"%1\" does not exist.").arg(ProgramName));
        }
        const bool enabled =
            m_programDataset->FieldByName(QStringLiteral("ENABLED")).AsString().toUpper() == QLatin1String("TRUE");
        const QString type = m_programDataset->FieldByName(QStringLiteral("PROGRAM_TYPE")).AsString();
        m_programEnabled = enabled;
        m_programTypeDesc = type;
        m_successfullyRead = true;
    } catch (const std::exception& e) {
        m_successfullyRead = false;
        ShowOraError(QStringLiteral("Program \"%1\" Read Error!").arg(ProgramName), e);
    }
}

void TQVXProgram::RefreshDataInGrig(QTableWidget* Grid, int ColumnScope)
{
    ReadProgram(m_programName);
    // The header is the grid's one fixed row; the body starts empty.
    Grid->clear();
    Grid->setColumnCount(3);
    Grid->setRowCount(0);
    Grid->setColumnWidth(0, GridText::DesignWidth(Grid, 200));
    Grid->setColumnWidth(1, GridText::DesignWidth(Grid, 200));
    Grid->setColumnWidth(2, GridText::DesignWidth(Grid, 400));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Description")});
    if (!m_successfullyRead)
        return;
    // The version flags are not consulted: whatever the view has is shown.
    for (const TProgramsColumnDesc& c : ProgramsColumnDescs) {
        if (!InViewScope(c.ViewScope, ColumnScope) || !m_programDataset->HasField(c.Name))
            continue;
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        Grid->setItem(row, 0, new QTableWidgetItem(c.Name));
        Grid->setItem(row, 1, new QTableWidgetItem(m_programDataset->FieldByName(c.Name).AsString()));
        Grid->setItem(row, 2, new QTableWidgetItem(c.Desc));
    }
}
