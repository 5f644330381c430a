/*
 * The main window builds the connection tree, the hidden-tab page control, the tree's popup menus,
 * three status panels and the welcome picture, then loads the saved connections through
 * FormCreate. A change of tree selection runs TVMainChange. It picks the page, the popup menu and
 * the matching Actual* field from the dynamic type of the selected node's object, and
 * GetActualSQLConnection reads the connection back from that same selection. OnDBConnected and
 * OnDBDisconnected rebuild a connection node's children. Every node deletion runs ForgetObject, so
 * the current-object fields never point at freed objects. One event filter handles tree presses,
 * the welcome picture's add-connection label and the client panel's resizing.
 */
#include "QVXMainForm.h"

#include "ui_QVXMainForm.h"

#include "QVXPages.h"
#include "TreeImages.h"
#include "views/QVXSQLScript.h"

#include "core/QVXConnections.h"
#include "core/QVXMisc.h"
#include "core/QVX_Job.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Program.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedule.h"
#include "core/QVX_Schedules.h"

#include "platform/Guard.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/ElidedLabel.h"
#include "platform/widgets/PageControl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QStyle>

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <cmath>

// Global handle to the main window; the destructor clears it when it points at this window.
TQVXFormMain* QVXFormMain = nullptr;

// The order matters: the root node must exist before FormCreate reads connections into it, and the
// commands must be bound before FormCreate updates their enabled states.
TQVXFormMain::TQVXFormMain(QWidget* parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::TQVXFormMain>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("QVXFormMain"));

    m_images = SharedTreeImages();
    const QVector<QIcon>& images = m_images;
    m_ui->TVMain->SetImages(images);
    m_ui->TVMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport's presses reach eventFilter, which selects the node under the pointer before
    // the context menu asks for m_treePopup.
    m_ui->TVMain->viewport()->installEventFilter(this);
    // Runs for each deleted node, so the Actual* fields, LastSelectedObject and m_versionFailed
    // are cleared before the object behind the node is freed.
    m_ui->TVMain->OnDeletion = [this](TTreeNode* n) { ForgetObject(n->Data()); };
    connect(m_ui->TVMain, &TTreeView::Change, this, [this] { TVMainChange(); });
    connect(m_ui->TVMain, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // m_treePopup is null when the selection is no known kind; no menu shows then.
        if (m_treePopup)
            m_treePopup->popup(m_ui->TVMain->viewport()->mapToGlobal(pos));
    });

    // All seven menus are owned by the window; which one pops up is chosen by TVMainChange.
    m_PMTreeConn = new QMenu(this);
    m_PMTreeJobs = new QMenu(this);
    m_PMTreeJob = new QMenu(this);
    m_PMTreeSchedules = new QMenu(this);
    m_PMTreeSchedule = new QMenu(this);
    m_PMTreePrograms = new QMenu(this);
    m_PMTreeProgram = new QMenu(this);
    m_treePopup = m_PMTreeConn;

    // Page images and hidden tabs: the program picks the page.
    const int pageImages[] = {1, 3, 4, 8, 9, 10, 11};
    // Entry i of pageImages is the image index for page i of PGMain.
    for (int i = 0; i < m_ui->PGMain->count(); ++i)
        m_ui->PGMain->setTabIcon(i, images.value(pageImages[i]));
    // The user never switches pages by tab; ShowOnlyPage leaves just the chosen page visible.
    m_ui->PGMain->SetTabsShown(false);

    const int widths[] = {160, 280, 50};
    const char* texts[] = {"Total alive connections:", "Schema:", "Last operation:"};
    for (int i = 0; i < 3; ++i) {
        // A message longer than its panel ends in "…" and shows whole as the panel's tool tip.
        m_panels[i] = new TElidedLabel(QString::fromLatin1(texts[i]), this);
        m_panels[i]->setMinimumWidth(widths[i]);
        // Only the last-operation panel stretches, taking whatever width the first two leave.
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }

    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(18);
    f.setBold(true);
    m_ui->LBAddCon->setFont(f);
    m_ui->LBAddCon->adjustSize();
    // The add-connection label stays hidden until the pointer enters the welcome picture.
    m_ui->LBAddCon->hide();
    m_ui->IMWelcome->installEventFilter(this);
    m_ui->IMWelcome->setPixmap(WelcomePicture());
    m_ui->IMWelcome->adjustSize();
    m_ui->Splitter1->setSizes({280, 1000});
    const std::pair<const char*, QStyle::StandardPixmap> toolIcons[] = {
        {"SBConnectDB", QStyle::SP_MediaPlay},
        {"SBDisconnectDB", QStyle::SP_MediaStop},
        {"SBAddConnection", QStyle::SP_FileDialogNewFolder},
        {"SBDeleteConnection", QStyle::SP_TrashIcon},
        {"SBConnectionProp", QStyle::SP_FileDialogDetailedView},
        {"SBRefreshConnection", QStyle::SP_BrowserReload}};
    // A button missing from the form is skipped and keeps no icon.
    for (const auto& [name, icon] : toolIcons)
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setIcon(style()->standardIcon(icon));
    m_ui->LBAddCon->installEventFilter(this);

    // GetRootNode returns node 0, so this root must be the first node added; its data is null, so
    // it never matches an object search.
    TTreeNode* root = m_ui->TVMain->AddChild(nullptr, QStringLiteral("Connections"), nullptr, false);
    root->SetImageIndex(0);
    root->SetSelectedIndex(0);
    root->SetExpandedIndex(0);
    SetUpPages();
    SetUpMenus();
    BindCommands();
    // Queued: the tree's own double-click handling (expand or collapse) runs first, so it does not
    // fold up the connection node that connecting has just expanded.
    connect(
        m_ui->TVMain, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { TVMainDblClick(); }); },
        Qt::QueuedConnection);
    m_ui->PClient->installEventFilter(this);
    // Registers this window as the host the core calls on connect, disconnect and connection
    // look-ups.
    CoreHost::SetMainWindow(this);
    FormCreate();
}

// Clears the current objects, hides the page control so the welcome picture shows, then loads the
// saved connections and sets the commands' enabled states.
void TQVXFormMain::FormCreate()
{
    // The version is always written with a point, whatever the user's locale.
    setWindowTitle(QStringLiteral("Kalyx - Vantrel ver ") + QString::number(1.0, 'f', 1));
    m_ui->IMWelcome->setScaledContents(false);
    m_ui->IMWelcome->setAttribute(Qt::WA_TranslucentBackground);
    ActualJobsObject = nullptr;
    ActualJobObject = nullptr;
    ActualSchedulesObject = nullptr;
    ActualScheduleObject = nullptr;
    m_ui->PGMain->hide();
    // A null page hides every tab.
    ShowOnlyPage(nullptr);
    LoadColumsSizeToInifile(nullptr);
    ReadAndAddConnectionToTree();
    UpdateActionStates();
}

void TQVXFormMain::FormClose()
{
    try {
        // Any std::exception is logged, not rethrown, so closing carries on.
        SaveColumsSizeToInifile(nullptr);
    } catch (const std::exception& e) {
        // Nothing is to stop the program from ending.
        LogException(QStringLiteral("TQVXFormMain.FormClose"), &e, QStringLiteral("saving the column widths"));
    }
}

void TQVXFormMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
    // The main window ends the program, also while other windows (help, statistics) are open.
    QCoreApplication::quit();
}

TQVXFormMain::~TQVXFormMain()
{
    // Unregistering first stops the core from calling into a window that is being destroyed.
    if (CoreHost::MainWindow() == this)
        CoreHost::SetMainWindow(nullptr);
    if (QVXFormMain == this)
        QVXFormMain = nullptr;
    // The nodes go before the window's other members; their objects must not call back into it.
    m_ui->TVMain->blockSignals(true);
    m_ui->TVMain->ClearAll();
}

TTreeView* TQVXFormMain::TVMain() const
{
    return m_ui->TVMain;
}

TPageControl* TQVXFormMain::PGMain() const
{
    return m_ui->PGMain;
}

QWidget* TQVXFormMain::Page(const char* name) const
{
    // Searches all descendants of PGMain by object name; null when none has that name.
    return m_ui->PGMain->findChild<QWidget*>(QString::fromLatin1(name));
}

QLabel* TQVXFormMain::IMWelcome() const
{
    return m_ui->IMWelcome;
}

QLabel* TQVXFormMain::LBAddCon() const
{
    return m_ui->LBAddCon;
}

QString TQVXFormMain::StatusPanelText(int panel) const
{
    // Out-of-range panel numbers give an empty string; SetStatusPanel below has no such check, so
    // its callers pass 0, 1 or 2.
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void TQVXFormMain::SetStatusPanel(int panel, const QString& text)
{
    m_panels[panel]->SetFullText(text);
}

TTreeNode* TQVXFormMain::GetRootNode() const
{
    return m_ui->TVMain->Node(0);
}

TTreeObject* TQVXFormMain::GetSelectedTreeObject() const
{
    TTreeNode* n = m_ui->TVMain->Selected();
    // Null when nothing is selected or when the node's data is not a TTreeObject, as with the
    // root.
    return n ? dynamic_cast<TTreeObject*>(n->Data()) : nullptr;
}

TTreeNode* TQVXFormMain::FindNodeByObject(const TTreeNodeData* object) const
{
    // A null object returns at once, so it cannot match the root's null data.
    if (!object)
        return nullptr;
    for (TTreeNode* n : m_ui->TVMain->Nodes())
        if (n->Data() == object)
            return n;
    return nullptr;
}

// The chosen page is made visible before the others are hidden, then made active; with a null page
// every tab ends hidden.
void TQVXFormMain::ShowOnlyPage(QWidget* page)
{
    TPageControl* pg = m_ui->PGMain;
    if (page)
        pg->SetTabVisible(page, true);
    for (int i = 0; i < pg->count(); ++i)
        if (pg->widget(i) != page)
            pg->SetTabVisible(pg->widget(i), false);
    if (page)
        pg->SetActivePage(page);
}

void TQVXFormMain::ForgetObject(const TTreeNodeData* object)
{
    if (!object)
        return;
    // The comparison is made on TTreeNodeData pointers, the same type the tree hands over, so each
    // typed field is matched at the address the node holds.
    auto forget = [object](auto*& field) {
        if (field && static_cast<const TTreeNodeData*>(field) == object)
            field = nullptr;
    };
    forget(ActualJobsObject);
    forget(ActualJobObject);
    forget(ActualSchedulesObject);
    forget(ActualScheduleObject);
    forget(ActualProgramsObject);
    forget(ActualProgramObject);
    forget(LastSelectedObject);
    // Cleared too, so OnDBConnected never compares a later connection against a freed one's
    // address.
    if (static_cast<const TTreeNodeData*>(m_versionFailed) == object)
        m_versionFailed = nullptr;
}

void TQVXFormMain::TVMainChange()
{
    // Recorded before the try block, so GetActualSQLConnection follows the new selection even when
    // a refresh below throws.
    LastSelectedObject = GetSelectedTreeObject();
    try {
        TPageControl* pg = m_ui->PGMain;
        pg->show();
        TTreeObject* o = LastSelectedObject;
        // Each branch sets the popup, shows the kind's page, records the object and refreshes the
        // page; the Actual* fields of other kinds keep their last values.
        if (auto* jobs = dynamic_cast<TQVXJobs*>(o)) {
            m_treePopup = m_PMTreeJobs;
            ShowOnlyPage(m_ui->TBJobs);
            ActualJobsObject = jobs;
            RefreshJobsGrid(QString());
        } else if (auto* job = dynamic_cast<TQVXJob*>(o)) {
            m_treePopup = m_PMTreeJob;
            ShowOnlyPage(m_ui->TBJobDetail);
            ActualJobObject = job;
            RefreshJobDetail();
        } else if (auto* schedules = dynamic_cast<TQVXSchedules*>(o)) {
            m_treePopup = m_PMTreeSchedules;
            ShowOnlyPage(m_ui->TBSchedules);
            ActualSchedulesObject = schedules;
            RefreshSchedulesGrid(QString());
        } else if (auto* schedule = dynamic_cast<TQVXSchedule*>(o)) {
            m_treePopup = m_PMTreeSchedule;
            ShowOnlyPage(m_ui->TBScheduleDetail);
            ActualScheduleObject = schedule;
            RefreshScheduleDetail();
        } else if (auto* programs = dynamic_cast<TQVXPrograms*>(o)) {
            m_treePopup = m_PMTreePrograms;
            ShowOnlyPage(m_ui->TBPrograms);
            ActualProgramsObject = programs;
            RefreshProgramsGrid(QString());
        } else if (auto* program = dynamic_cast<TQVXProgram*>(o)) {
            m_treePopup = m_PMTreeProgram;
            ShowOnlyPage(m_ui->TBProgramDetail);
            ActualProgramObject = program;
            RefreshProgramDetail();
        } else if (dynamic_cast<TORAConnection*>(o)) {
            m_treePopup = m_PMTreeConn;
            ShowOnlyPage(m_ui->TBConnectionInfo);
            ShowConnectionInfo();
        } else if (m_ui->TVMain->Selected() && m_ui->TVMain->Selected() == GetRootNode()) {
            pg->hide();
            m_treePopup = m_PMTreeConn;
            ShowOnlyPage(nullptr);
        } else {
            m_treePopup = nullptr;
            ShowOnlyPage(nullptr);
        }
        SetStatusPanel(1, QStringLiteral("Schema: ") + GetDescOfConnectionInfo());
    } catch (const std::exception& e) {
        LogException(QStringLiteral("TQVXFormMain.TVMainChange"), &e,
                     QStringLiteral("Chyba pri pohybu v hlavnim stromu"));
    }
    // Outside the try block, so the commands' states follow the selection even after an exception.
    UpdateActionStates();
}

TSQLConnection* TQVXFormMain::GetActualSQLConnection()
{
    TTreeObject* o = GetSelectedTreeObject();
    // With no selection the result is null, whatever LastSelectedObject holds.
    if (!o)
        return nullptr;
    if (auto* c = dynamic_cast<TORAConnection*>(o))
        return c->DBEXPConnection();
    // Any other object answers with its own connection.
    return LastSelectedObject ? LastSelectedObject->DBEXPConnection() : nullptr;
}

bool TQVXFormMain::GetActualConnectionInfo(QString& DBAlias, QString& UserName)
{
    // Any exception reads as false; DBAlias may already have been overwritten by then.
    try {
        TSQLConnection* c = GetActualSQLConnection();
        if (!c)
            return false;
        DBAlias = c->Params.Values(QStringLiteral("database"));
        UserName = c->Params.Values(QStringLiteral("user_name"));
        return true;
    } catch (...) {
        return false;
    }
}

// A null SqlConn means the selection's connection. For example, "orcl" and "scott" give
// "orcl/scott", while "Database Name" as the alias gives an empty string.
QString TQVXFormMain::GetDescOfConnectionInfo(TSQLConnection* SqlConn)
{
    QString db, user;
    if (SqlConn) {
        db = SqlConn->Params.Values(QStringLiteral("database"));
        user = SqlConn->Params.Values(QStringLiteral("user_name"));
    } else if (!GetActualConnectionInfo(db, user)) {
        return QString();
    }
    // No real alias and user yet: the connection has never been opened.
    if (db.isEmpty() || user.isEmpty() || db.toUpper() == QLatin1String("DATABASE NAME") ||
        user.toUpper() == QLatin1String("USER"))
        return QString();
    return db + QLatin1Char('/') + user;
}

TTreeNode* TQVXFormMain::FindObjectNode(TTreeNode* from, TqvxType ObjType, const QString& ObjName,
                                        const QString& Owner) const
{
    QVector<TTreeNode*> nodes;
    if (from) {
        // Collects the start node and its whole subtree in pre-order, so the first match is the
        // one nearest the top.
        std::function<void(TTreeNode*)> collect = [&](TTreeNode* n) {
            nodes.append(n);
            for (int i = 0; i < n->Count(); ++i)
                collect(n->Item(i));
        };
        collect(from);
    } else {
        nodes = m_ui->TVMain->Nodes();
    }
    for (TTreeNode* n : nodes) {
        auto* o = dynamic_cast<TTreeObject*>(n->Data());
        if (!o)
            continue;
        // The name must match exactly; the owner matches in any letter case.
        if (o->Objecttype() == ObjType && o->ObjectName() == ObjName && o->ObjectOwner().toUpper() == Owner.toUpper())
            return n;
    }
    return nullptr;
}

bool TQVXFormMain::ShowObjectDetail(TqvxType ObjType, const QString& ObjName, const QString& Owner)
{
    try {
        // The current connection's own objects first: another connection may have the same user on
        // a different database.
        TTreeNode* found = nullptr;
        // A null connection makes FindNodeByObject return null, and the search falls back to the
        // whole tree.
        if (TTreeNode* conn = FindNodeByObject(ConnectionFromSQLConnection(GetActualSQLConnection())))
            found = FindObjectNode(conn, ObjType, ObjName, Owner);
        if (!found)
            found = FindObjectNode(nullptr, ObjType, ObjName, Owner);
        if (!found)
            return false;
        // Selecting the node is what brings up its page; false means nothing matched or an
        // exception was ignored.
        m_ui->TVMain->SetSelected(found);
        return true;
    } catch (const std::exception& e) {
        IgnoreException(QStringLiteral("TQVXFormMain.ShowObjectDetail"), &e, QString());
        return false;
    }
}

void TQVXFormMain::AddSchedulerListNodes(TTreeNode* node)
{
    // Only a connection node gets list folders; any other node is left as it is.
    auto* conn = dynamic_cast<TORAConnection*>(node->Data());
    if (!conn)
        return;
    auto add = [&](TTreeObject* folder) {
        // Each folder gets the connection before ReadToTreeView, which reads the folder's objects
        // through it.
        folder->SetDBEXPConnection(conn->DBEXPConnection());
        m_ui->TVMain->AddChildFirst(node, folder->GetTreeText(), folder, true);
        folder->SetTreeIcon(m_ui->TVMain);
        folder->ReadToTreeView(m_ui->TVMain, osUser, QString());
    };
    // Each folder goes in as the first child, so the final order is Programs, Schedules, Jobs.
    add(new TQVXJobs());
    add(new TQVXSchedules());
    add(new TQVXPrograms());
    node->Expand();
}

void TQVXFormMain::DeleteChildNodes(TTreeNode* node)
{
    // The deletion notification drops the current-object references before each object goes.
    m_ui->TVMain->DeleteChildren(node);
}

void TQVXFormMain::OnDBConnected(TORAConnection* Sender)
{
    // The version and edition of the new session decide the column sets, so they are read before
    // any list of this connection.
    QString product, error;
    if (ReadServerVersion(Sender->DBEXPConnection(), product, &error)) {
        Sender->ServerProductName = product;
    } else {
        // Remembers which connection failed and why; while it is the failed one, its node gets no
        // list folders below.
        m_versionFailed = Sender;
        m_versionError = error;
    }
    // The sender may not be the selected connection (a test connect from the dialog).
    UpdateStatusbar(QStringLiteral("Successfully connected to database ") +
                    GetDescOfConnectionInfo(Sender->DBEXPConnection()));
    SetStatusPanel(1, QStringLiteral("Schema: ") + GetDescOfConnectionInfo());
    if (TTreeNode* n = FindNodeByObject(Sender)) {
        // Whoever connected it (the tree's commands or the connection dialog's Test), the node
        // tells the truth about the connection.
        n->SetText(Sender->GetTreeText());
        Sender->SetTreeIcon(m_ui->TVMain);
        // The old children go first, so reconnecting never doubles the folders.
        DeleteChildNodes(n);
        if (m_versionFailed != Sender)
            AddSchedulerListNodes(n);
        ShowConnectionInfo();
    }
}

void TQVXFormMain::OnDBDisconnected(TORAConnection* Sender)
{
    UpdateStatusbar(QStringLiteral("Disconnected from database ") + Sender->DBAliasName + QLatin1Char('/') +
                    Sender->DBUserName);
    if (TTreeNode* n = FindNodeByObject(Sender)) {
        n->SetText(Sender->GetTreeText());
        Sender->SetTreeIcon(m_ui->TVMain);
        // The lists of a closed session are removed; their deletion clears any current-object
        // field pointing into them.
        DeleteChildNodes(n);
        ShowConnectionInfo();
    }
}

bool TQVXFormMain::ConnNameExists(const QString& ConnName)
{
    TTreeNode* root = GetRootNode();
    if (!root)
        return false;
    // Only the root's direct children are checked, and names compare in any case: "Prod" matches
    // "PROD".
    for (int i = 0; i < root->Count(); ++i)
        if (auto* c = dynamic_cast<TORAConnection*>(root->Item(i)->Data()))
            if (c->ConnectionName.compare(ConnName, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void TQVXFormMain::UpdateStatusbar(const QString& LastOperation)
{
    QString count;
    try {
        int n = 0;
        TTreeNode* root = GetRootNode();
        // Counts the root's connection children that are connected; an exception shows "?" instead
        // of a number.
        for (int i = 0; root && i < root->Count(); ++i)
            if (auto* c = dynamic_cast<TORAConnection*>(root->Item(i)->Data()); c && c->IsConnected())
                ++n;
        count = QString::number(n);
    } catch (...) {
        count = QStringLiteral("?");
    }
    SetStatusPanel(0, QStringLiteral("Alive connections: ") + count);
    // An empty LastOperation leaves the last-operation panel as it was.
    if (!LastOperation.isEmpty())
        SetStatusPanel(2, QLatin1Char('[') + DateTimeText(kalyx::toDateTime(QDateTime::currentDateTime())) +
                              QStringLiteral("] last operation: ") + LastOperation);
}

void TQVXFormMain::AddSelectToSQLScript(TSQLQuery* Q)
{
    // The script methods all forward to the single shared TSQLScript.
    TSQLScript::instance().AddSelectToSQLScript(Q);
}

void TQVXFormMain::ClearSQLScript()
{
    TSQLScript::instance().ClearSQLScript();
}

QString TQVXFormMain::GetSQLScript() const
{
    return TSQLScript::instance().GetSQLScript();
}

void TQVXFormMain::ShowSQLScript()
{
    TSQLScript::instance().ShowSQLScript();
}

void TQVXFormMain::IMWelcomeMouseEnter()
{
    QLabel* img = m_ui->IMWelcome;
    QLabel* lb = m_ui->LBAddCon;
    // Centres the label on the picture, then shifts it 40 right and 30 up. For example, a 400x300
    // picture at (100,50) and a 200x40 label give (240,150).
    lb->move(img->x() + img->width() / 2 - lb->width() / 2 + 40, img->y() + img->height() / 2 - lb->height() / 2 - 30);
    lb->show();
    lb->raise();
}

void TQVXFormMain::IMWelcomeMouseLeave()
{
    // Entering the label also makes the picture send Leave, so LBAddConMouseEnter shows the label
    // again.
    m_ui->LBAddCon->hide();
}

void TQVXFormMain::LBAddConMouseEnter()
{
    m_ui->LBAddCon->show();
}

bool TQVXFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->TVMain->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Any button selects the node under the pointer first, so its popup menu is the right one.
        auto* me = static_cast<QMouseEvent*>(event);
        // Only a press on an item changes the selection; a press on empty space keeps it.
        if (QTreeWidgetItem* item = m_ui->TVMain->itemAt(me->position().toPoint()))
            m_ui->TVMain->SetSelected(static_cast<TTreeNode*>(item));
    } else if (watched == m_ui->IMWelcome) {
        if (event->type() == QEvent::Enter)
            RunGuarded([this] { IMWelcomeMouseEnter(); });
        else if (event->type() == QEvent::Leave)
            RunGuarded([this] { IMWelcomeMouseLeave(); });
        else if (event->type() == QEvent::MouseButtonRelease)
            RunGuarded([this] {
                // The click adds a connection only while the SBAddConnection command is enabled.
                if (IsCommandEnabled(QStringLiteral("SBAddConnection")))
                    AddNewConnection();
            });
    } else if (watched == m_ui->LBAddCon) {
        if (event->type() == QEvent::Enter)
            RunGuarded([this] { LBAddConMouseEnter(); });
        else if (event->type() == QEvent::MouseButtonRelease)
            RunGuarded([this] {
                if (IsCommandEnabled(QStringLiteral("SBAddConnection"))) {
                    // Hidden before the dialog opens, so it does not stay over the picture.
                    m_ui->LBAddCon->hide();
                    AddNewConnection();
                }
            });
    } else if (watched == m_ui->PClient && event->type() == QEvent::Resize) {
        // Keeps the welcome picture centred; the page control fills the panel.
        QLabel* img = m_ui->IMWelcome;
        // For example, an 800x600 panel and a 400x300 picture put the picture at (200,150).
        img->move(int(std::nearbyint(m_ui->PClient->width() / 2.0 - img->width() / 2.0)),
                  int(std::nearbyint(m_ui->PClient->height() / 2.0 - img->height() / 2.0)));
        m_ui->PGMain->setGeometry(m_ui->PClient->rect());
    }
    // No event is consumed here, so the tree still handles the press it has just used for
    // selection.
    return QMainWindow::eventFilter(watched, event);
}
