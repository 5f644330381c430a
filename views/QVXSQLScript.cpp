#include "QVXSQLScript.h"

#include "QVXSQLViewDialog.h"

#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/widgets/SynMemo.h"

void TSQLScript::AddSelectToSQLScript(TSQLQuery* Q)
{
    m_log.append(Q->Text());
}

void TSQLScript::ClearSQLScript()
{
    m_log.clear();
}

QString TSQLScript::GetSQLScript() const
{
    QString s;
    for (const QString& entry : m_log)
        s += entry + QStringLiteral("\r\n");
    return s;
}

void TSQLScript::ShowSQLScript()
{
    if (!FormSQLView)
        FormSQLView = new TFormSQLView();
    FormSQLView->SynMemoSQL()->setPlainText(GetSQLScript());
    ModalService::execDialog(FormSQLView, GetSQLScript());
}

TSQLScript& TSQLScript::instance()
{
    static TSQLScript s;
    return s;
}
