#include "QVX_Programs.h"

#include "QVXOraErrorDialog.h"
#include "QVX_Program.h"

#include "platform/db/DataSet.h"

#include <QStringList>

QString programsListStatement(int oracleVersion, bool isXE, TOwnerScope OwnerScope, int ColumnScope,
                              const QString& SortColumn)
{
    QString s = QStringLiteral(" select ");
    for (const TProgramsColumnDesc& c : ProgramsColumnDescs) {
        if (!ColumnExistsOn(c.Flags(), oracleVersion, isXE) || !InViewScope(c.ViewScope, ColumnScope))
            continue;
        // Only the ALL views are listed with their owners.
        if (c.Name == QLatin1String("OWNER") && OwnerScope != osAll)
            continue;
        s += c.Name + QLatin1Char(',');
    }
    s.chop(1);
    s += QStringLiteral(" from %1_SCHEDULER_PROGRAMS order by %2 ").arg(OwnerScopePrefixes.at(OwnerScope), SortColumn);
    return s;
}

QString programsTreeStatement(TOwnerScope OwnerScope)
{
    return QStringLiteral("select * from %1_SCHEDULER_PROGRAMS").arg(OwnerScopePrefixes.at(OwnerScope));
}

TQVXPrograms::TQVXPrograms() : m_programsDataset(std::make_unique<TSimpleDataSet>()) {}

TQVXPrograms::~TQVXPrograms()
{
    m_programsDataset->Close();
}

void TQVXPrograms::SetDBEXPConnection(TSQLConnection* Value)
{
    TTreeObject::SetDBEXPConnection(Value);
    m_programsDataset->SetConnection(Value);
}

QString TQVXPrograms::GetTreeText()
{
    return QStringLiteral("Programs");
}

void TQVXPrograms::SetTreeIcon(TTreeView* Tree)
{
    if (TTreeNode* n = FindOwnNode(Tree)) {
        n->SetImageIndex(10);
        n->SetSelectedIndex(10);
        n->SetExpandedIndex(10);
    }
}

bool TQVXPrograms::CanUseColl(const TProgramsColumnDesc& C) const
{
    return ColumnExistsOn(C.Flags(), OracleVersion(), OracleIsXE());
}

void TQVXPrograms::ReadPrograms(TOwnerScope OwnerScope, int ColumnScope, const QString& SortColumn,
                                const QString& SelectedProgramName)
{
    m_programsDataset->Close();
    try {
        m_programsDataset->SetCommandText(
            programsListStatement(OracleVersion(), OracleIsXE(), OwnerScope, ColumnScope, SortColumn));
        m_programsDataset->Open();
    } catch (const std::exception& e) {
        m_programsDataset->Close();
        ShowOraError(QStringLiteral("Programs Read Error!"), e);
        return;
    }
    if (!SelectedProgramName.isEmpty()) {
        try {
            m_programsDataset->Locate(QStringLiteral("PROGRAM_NAME"), SelectedProgramName, true);
        } catch (...) {
            // A failed search leaves the list on its first record.
        }
    }
}

void TQVXPrograms::ReadToTreeView(TTreeView* TreeView, TOwnerScope OwnerScope, const QString& LocateByName)
{
    try {
        TSQLQuery q;
        q.SetSQLConnection(DBEXPConnection());
        q.SQL = QStringList{programsTreeStatement(OwnerScope)};
        q.Open();

        TTreeNode* folder = FindOwnNode(TreeView);
        if (!folder)
            return;
        // The nodes own their program objects; the tree announces each before it goes.
        TreeView->DeleteChildren(folder);

        // The nodes are made outside the tree and go in together: one by one, each insert and each icon
        // would make the view walk all the folder's nodes.
        TTreeFill fill(TreeView, folder);

        const TField nameField = q.FieldByName(QStringLiteral("PROGRAM_NAME"));
        const TField enabledField = q.FieldByName(QStringLiteral("ENABLED"));
        for (q.First(); !q.Eof(); q.Next()) {
            const bool enabled = enabledField.AsString().toUpper() == QLatin1String("TRUE");
            auto* program = new TQVXProgram(nameField.AsString(), enabled);
            program->SetDBEXPConnection(DBEXPConnection());
            TTreeNode* node = fill.AddChildFirst(program->GetTreeText(), program, true);
            program->setNodeIcon(node);
            if (program->ProgramName() == LocateByName)
                fill.Select(node);
        }
        fill.Commit();
        if (!LocateByName.isEmpty())
            folder->Expand();
    } catch (const std::exception& e) {
        ShowOraError(QStringLiteral("Programs list read error!"), e);
    }
}
