// Connection management of the main window: stored connections, connecting, the server version,
// the Connection Info page and the status bar.
#include "QVXMainForm.h"

#include "QVXPages.h"
#include "QVXSplash.h"
#include "ui_QVXConnectionInfoPage.h"
#include "ui_QVXMainForm.h"

#include "core/QVXConnDialog.h"
#include "core/QVXConnections.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"

#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Returns null both for a null node and for a node whose data is not a TORAConnection, so callers
// can test the result with one condition.
TORAConnection* connectionOf(TTreeNode* node)
{
    return node ? dynamic_cast<TORAConnection*>(node->Data()) : nullptr;
}

// Only rows whose product starts with 'Oracle Database' are selected; ReadServerVersion reads the
// ver column of the row the query stands on after opening.
const QString kVersionQuery =
    QStringLiteral("select product as ver from product_component_version where product like 'Oracle Database%' ");
} // namespace

// Each ini section whose first seven characters read SQLCONN in any case becomes one connection,
// named by the rest of the section name, trimmed; for example "SQLConn Prod " gives "Prod". An
// exception ends the loop, keeps the connections added so far, and is logged, not rethrown.
void TQVXFormMain::ReadAndAddConnectionToTree()
{
    try {
        const TIniFile ini(GetIniFileName());
        TTreeNode* root = GetRootNode();
        for (const QString& section : ini.ReadSections()) {
            // A section shorter than seven characters yields a shorter prefix and never matches.
            if (section.left(7).toUpper() != QLatin1String("SQLCONN"))
                continue;
            auto* c = new TORAConnection();
            c->ConnectionName = section.mid(7).trimmed();
            c->LoadFromIniFile(ini, section);
            // From here the tree node holds the connection as its data; DeleteSQLConnection relies
            // on the node freeing it.
            c->SetNodeIcon(m_ui->TVMain->AddChild(root, c->GetTreeText(), c, true));
        }
        root->Expand();
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQVXFormMain.ReadAndAddConnectionToTree"), &e,
                     QStringLiteral("Nezdarilo se nacteni objektu pripojeni do stromu"));
    }
}

// The dialog is created once, on first use, and reused by edit and connect. The new connection is
// handed to it before FillEditDialog. On cancel or a failed save, the dialog's reference is
// cleared before the object is deleted. A save failure is rethrown to the caller.
void TQVXFormMain::AddNewConnection()
{
    auto* c = new TORAConnection();
    if (!ConnectionDialog)
        ConnectionDialog = new TConnectionDialog(this);
    ConnectionDialog->SetORAConnection(c);
    ConnectionDialog->SetDialogEditMode(dmNew);
    c->FillEditDialog();
    if (ConnectionDialog->Execute() == QDialog::Accepted) {
        // Saved first: a connection the file does not hold never shows in the tree.
        try {
            c->SaveToIniFile();
        } catch (...) {
            // Clearing the reference first keeps the reused dialog from holding the freed object.
            ConnectionDialog->SetORAConnection(nullptr);
            delete c;
            UpdateActionStates();
            throw;
        }
        m_ui->TVMain->AddChild(GetRootNode(), c->GetTreeText(), c, true);
        c->SetTreeIcon(m_ui->TVMain);
    } else {
        ConnectionDialog->SetORAConnection(nullptr);
        delete c;
    }
    UpdateActionStates();
}

// The four fields the dialog can change are copied before it runs, so a failed save can put the
// object back as the file holds it. Nothing is saved if the connection was deleted while the
// dialog was open.
void TQVXFormMain::EditConnection()
{
    TTreeNode* node = m_ui->TVMain->Selected();
    if (TORAConnection* c = connectionOf(node)) {
        if (!ConnectionDialog)
            ConnectionDialog = new TConnectionDialog(this);
        ConnectionDialog->SetDialogEditMode(dmEdit);
        c->FillEditDialog();
        const QString oldName = c->ConnectionName;
        const QString oldAlias = c->DBAliasName;
        const QString oldUser = c->DBUserName;
        const QString oldPass = c->DBPass;
        // The weak pointer expires when the connection object is destroyed. It lets the code tell
        // whether a click during the modal dialog freed both the connection and its node.
        const std::weak_ptr<const void> alive = c->DBEXPConnection()->Life();
        if (ConnectionDialog->Execute() == QDialog::Accepted && !alive.expired()) {
            try {
                // The old section goes in the same save that writes the new one.
                c->SaveToIniFileReplacing(oldName);
            } catch (...) {
                // The connection stays as the file holds it.
                c->ConnectionName = oldName;
                c->DBAliasName = oldAlias;
                c->DBUserName = oldUser;
                c->DBPass = oldPass;
                UpdateActionStates();
                throw;
            }
            // The node text changes only after the save succeeded.
            node->SetText(c->GetTreeText());
            c->SetTreeIcon(m_ui->TVMain);
        }
    }
    UpdateActionStates();
}

// Only a Yes answer goes on; No and Cancel both return. The ini section is removed before the
// disconnect. Exceptions from the tree work are logged, not rethrown.
void TQVXFormMain::DeleteSQLConnection()
{
    if (ModalService::messageBox(this, QStringLiteral("Are you sure You want to delete the connection?"),
                                 QStringLiteral("Delete Connection"), MsgIcon::Question,
                                 mbYes | mbNo | mbCancel) != mrYes)
        return;
    TTreeNode* node = m_ui->TVMain->Selected();
    TORAConnection* c = connectionOf(node);
    if (!c)
        return;
    // A section the file still holds keeps its node; the failure is shown as any failed save.
    c->DeleteFromIniFileByOldConnName(c->ConnectionName);
    const std::weak_ptr<const void> alive = c->DBEXPConnection()->Life();
    try {
        // Acts on the selected node, which is the same node this method is deleting.
        DisconnectSelectedDB();
        // A box of the disconnect let pending messages run: the connection may be gone already.
        if (alive.expired()) {
            UpdateActionStates();
            return;
        }
        // Child nodes go first. LastSelectedObject is then cleared so it never points at the
        // object freed together with the node.
        DeleteChildNodes(node);
        if (LastSelectedObject == c)
            LastSelectedObject = nullptr;
        // The node owns the connection: deleting it frees the object after the references went.
        m_ui->TVMain->DeleteNode(node);
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQVXFormMain.DeleteSQLConnection"), &e,
                     QStringLiteral("Chyba pri ruseni polozky pripojeni ze stromu"));
    }
    UpdateActionStates();
}

// Shows a waiting panel on the active page and lets it paint. It then reconnects from scratch and
// shows the result on the info page, the node and, if the server gave one, a warning box. Every
// use of c after a point where events may run is guarded by gone().
void TQVXFormMain::ConnectSelectedDB()
{
    TTreeNode* node = m_ui->TVMain->Selected();
    TORAConnection* c = connectionOf(node);
    if (!c)
        return;
    // Wherever pending window messages run (the waiting panel is painted, a box is up), a click may
    // delete the connection; from then on nothing here touches it.
    const std::weak_ptr<const void> alive = c->DBEXPConnection()->Life();
    // The lambda captures the weak pointer by reference, so each call checks afresh.
    const auto gone = [&alive] { return alive.expired(); };
    if (!ConnectionDialog)
        ConnectionDialog = new TConnectionDialog(this);
    ConnectionDialog->SetDialogEditMode(dmConnect);
    c->FillEditDialog();
    // Returns on a cancelled dialog, or when the connection was deleted while the dialog was open.
    if (ConnectionDialog->Execute() != QDialog::Accepted || gone()) {
        UpdateActionStates();
        return;
    }
    QString warning;
    try {
        // With no active page, the panel keeps its current parent.
        if (QWidget* page = m_ui->PGMain->ActivePage())
            m_PInfoConneting->setParent(page);
        m_PInfoConneting->move(20, 20);
        m_PInfoConneting->show();
        m_PInfoConneting->raise();
        QApplication::processEvents();
        if (!gone()) {
            // A connect started meanwhile has hidden the panel when it ended.
            m_PInfoConneting->show();
            m_PInfoConneting->raise();
            c->DisconnectDB();
            // Cleared before the connect, so finding it equal to c afterwards means a version
            // failure was recorded during this connect and not an earlier one.
            m_versionFailed = nullptr;
            // The returned text is a server warning; empty means none.
            warning = c->ConnectDB();
            if (m_versionFailed == c) {
                // A server whose version cannot be read is not kept connected.
                m_versionFailed = nullptr;
                warning.clear();
                m_PInfoConneting->hide();
                // The error box lets events run, so the connection is checked again before it is
                // touched.
                ShowErrorText(QStringLiteral("DB Connection Error!"), m_versionError);
                if (!gone())
                    c->DisconnectDB();
            } else {
                ShowConnectionInfo();
            }
        }
    } catch (const std::exception& e) {
        // Clearing the warning keeps the Connected box from showing after a failure.
        warning.clear();
        m_PInfoConneting->hide();
        ShowOraError(QStringLiteral("DB Connection Error!"), e);
    }
    // Hidden on every path, success included.
    m_PInfoConneting->hide();
    if (!gone())
        if (TTreeNode* n = FindNodeByObject(c)) {
            n->SetText(c->GetTreeText());
            c->SetTreeIcon(m_ui->TVMain);
        }
    UpdateActionStates();
    // The server let the user in with a warning: connected, and told once, after the window shows it.
    if (!warning.isEmpty() && !gone() && c->IsConnected())
        ModalService::messageBox(this, warning, QStringLiteral("Connected"), MsgIcon::Warning, mbOK);
}

// Errors from the disconnect are shown to the user and not rethrown, so callers such as
// DeleteSQLConnection carry on after them.
void TQVXFormMain::DisconnectSelectedDB()
{
    TTreeNode* node = m_ui->TVMain->Selected();
    TORAConnection* c = connectionOf(node);
    if (!c)
        return;
    const std::weak_ptr<const void> alive = c->DBEXPConnection()->Life();
    try {
        c->DisconnectDB();
    } catch (const std::exception& e) {
        ShowOraError(QStringLiteral("DB Connection Error!"), e);
    }
    // The error box let pending messages run; a connection deleted meanwhile has taken its node along.
    if (!alive.expired()) {
        node->SetText(c->GetTreeText());
        c->SetTreeIcon(m_ui->TVMain);
    }
    UpdateActionStates();
}

// Does nothing when the selection is not a connection.
void TQVXFormMain::RefreshSelectedConnectionNode()
{
    TTreeNode* node = m_ui->TVMain->Selected();
    if (TORAConnection* c = connectionOf(node)) {
        node->SetText(c->GetTreeText());
        c->SetTreeIcon(m_ui->TVMain);
    }
}

// Only the direct children of the root are refreshed; deeper nodes keep their text.
void TQVXFormMain::RefreshAllConnectionNodes()
{
    TTreeNode* root = GetRootNode();
    if (!root)
        return;
    for (int i = 0; i < root->Count(); ++i)
        if (TORAConnection* c = connectionOf(root->Item(i))) {
            root->Item(i)->SetText(c->GetTreeText());
            c->SetTreeIcon(m_ui->TVMain);
        }
    root->Expand();
}

// Maps product text to 10, 11 or 12. A release of 18 or above right after "Database" gives 12; for
// example "Oracle Database 23ai" captures 23, which gives 12. Otherwise the substrings are tested
// in the order 10, 11, 12, so text containing both "10" and "12" gives 10. "Oracle Database 11g"
// captures 11, which is below 18, holds no "10" and so gives 11. Text matching nothing gives 10.
int TQVXFormMain::VersionFromProductText(const QString& ProductText)
{
    // Matches "Database", one whitespace character, any non-digits, then captures the first run of
    // digits. It is compiled once, being static.
    static const QRegularExpression release(QStringLiteral("Database\\s\\D*(\\d+)"));
    const QRegularExpressionMatch m = release.match(ProductText);
    if (m.hasMatch() && m.captured(1).toInt() >= 18)
        return 12;
    if (ProductText.contains(QLatin1String("10")))
        return 10;
    if (ProductText.contains(QLatin1String("11")))
        return 11;
    if (ProductText.contains(QLatin1String("12")))
        return 12;
    return 10;
}

// Exceptions never leave this method: it returns false and, when Error is non-null, stores the
// message there. ProductText is cleared first, so a failure in the query leaves it empty.
// OraVersion and XE are set only when the SQL connection maps to a TORAConnection.
bool TQVXFormMain::ReadServerVersion(TSQLConnection* Connection, QString& ProductText, QString* Error)
{
    ProductText.clear();
    try {
        TSQLQuery q;
        q.SetSQLConnection(Connection);
        q.SQL = QStringList{kVersionQuery};
        q.Open();
        ProductText = q.FieldByName(QStringLiteral("ver")).AsString();
        // Express edition is recognised case-insensitively anywhere in the product text.
        const bool xe = ProductText.toUpper().contains(QLatin1String("EXPRESS"));
        const int version = VersionFromProductText(ProductText);
        if (TORAConnection* c = ConnectionFromSQLConnection(Connection)) {
            c->OraVersion = version;
            c->XE = xe;
        }
        q.Close();
        return true;
    } catch (const std::exception& e) {
        if (Error)
            *Error = ExceptionMessage(&e);
        return false;
    }
}

// Returns without changes when the selection is not a connection or the page does not exist. The
// names come from the stored fields, and the product name from ServerProductName.
void TQVXFormMain::ShowConnectionInfo()
{
    TORAConnection* c = connectionOf(m_ui->TVMain->Selected());
    if (!c || !m_connectionInfoPage)
        return;
    auto* p = m_connectionInfoPage->ui();
    p->LBConnName->setText(c->ConnectionName);
    p->LBOraAliasName->setText(c->DBAliasName);
    p->LBUserName->setText(c->DBUserName);
    if (c->IsConnected()) {
        p->LBConnState->setText(QStringLiteral("Connected"));
        p->LBConnState->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(0, 128, 0);"));
    } else {
        p->LBConnState->setText(QStringLiteral("Disconnected"));
        p->LBConnState->setStyleSheet(QStringLiteral("font-weight: bold; color: black;"));
    }
    p->LBProdName->setText(c->ServerProductName);
    ShowSystemPrivileges(c);
}

// Uses m_connectionInfoPage without a null check; the call in ShowConnectionInfo comes after that
// check. With no connection, or one not connected, the group is disabled, all five boxes are
// unchecked and the labels are cleared. Otherwise each row shows green granted text or red refused
// text, depending on membership in SystemPrivileges.
void TQVXFormMain::ShowSystemPrivileges(TORAConnection* Connection)
{
    auto* p = m_connectionInfoPage->ui();
    struct Row
    {
        TSchedSystemPriv priv;
        QCheckBox* box;
        QLabel* label;
        const char* granted;
        const char* notGranted;
    };
    const Row rows[] = {
        {sspCreateJob, p->CHBPrivCreateJob, p->LBPrivCreateJob, "You are granted to create new jobs.",
         "You are not granted to create new jobs."},
        {sspCreateExternalJob, p->CHBPrivCreateExtJob, p->LBPrivCreateExtJob,
         "You are granted to create new external jobs.", "You are not granted to create new external jobs."},
        {sspExecuteProgram, p->CHBPrivExecProgram, p->LBPrivExecuteProgram, "You are granted to run programs.",
         "You are not granted to run programs."},
        {sspExecuteClass, p->CHBPrivExecClass, p->LBPrivAnyClass,
         "You are granted to run your jobs under any job class.",
         "You are not granted to run your jobs under any job class."},
        {sspManageSched, p->CHBPrivManageSched, p->LBPrivManageScheduler, "You are granted to manage Oracle Scheduler.",
         "You are not granted to manage Oracle Scheduler."},
    };
    const bool connected = Connection && Connection->IsConnected();
    p->GBSsysprv->setEnabled(connected);
    for (const Row& r : rows) {
        if (!connected) {
            r.box->setChecked(false);
            r.label->clear();
            continue;
        }
        const bool has = Connection->SystemPrivileges.contains(r.priv);
        r.box->setChecked(has);
        // The texts are plain ASCII char arrays, so the Latin-1 conversion keeps them as written.
        r.label->setText(QString::fromLatin1(has ? r.granted : r.notGranted));
        r.label->setStyleSheet(has ? QStringLiteral("color: rgb(0, 128, 0);")
                                   : QStringLiteral("color: rgb(255, 0, 0);"));
    }
}

void TQVXFormMain::TVMainDblClick()
{
    // A double-click on an already connected connection, or on a node of another kind, does
    // nothing.
    if (auto* c = dynamic_cast<TORAConnection*>(GetSelectedTreeObject()); c && !c->IsConnected())
        ConnectSelectedDB();
}

void TQVXFormMain::AboutKalyx1Click()
{
    // The splash form is created once and reused on later clicks.
    if (!FormSplash)
        FormSplash = new TFormSplash();
    FormSplash->DoSplash(true);
}
