/*
 * Runs the scheduler folders' list reads, tree rebuilds and item detail reads against an
 * in-process sandbox server, once for each server kind in the parameter list. Each SetUp starts
 * and registers a fresh server with a pinned clock and zone. It then builds the connection and its
 * three owned folder nodes the way the main window does, and hooks the tree's deletion callback. A
 * test seeds the server, calls connect(), and then drives the folder or item objects. Expected
 * field lists come from the shared column strings through labels() and jobsColumns(), and node
 * order is checked against the reversed row order of the tree statements. Error dialogs are
 * answered in advance and collected afterwards through the modal service.
 */
#include "core/QVXConnections.h"
#include "core/QVX_Job.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Program.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedule.h"
#include "core/QVX_Schedules.h"

#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/GridText.h"
#include "platform/widgets/TreeView.h"

#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include "ExpectedColumns.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

// Folders and items read from sandbox servers of the versions and editions the program knows, through
// a real connection object, checked against what such a server shows.

namespace {

// One server to test against: its version, its edition flag and the label that names the
// instantiated tests.
struct ServerKind
{
    int version;
    // Set for the express edition; together with version 10 it selects the separate column strings
    // (see is10XE).
    bool xe;
    const char* label;
};

// Turns a comma-separated column string into the field names a dataset or grid should show: an
// optional leading X, then OWNER when asked, then one name per item. For example, withX and
// withOwner with "JOB_NAME, TO_CHAR(START_DATE) START_DATE" give X, OWNER, JOB_NAME, START_DATE.
QStringList labels(bool withOwner, const QString& columns, bool withX)
{
    QStringList r;
    if (withX)
        r << QStringLiteral("X");
    if (withOwner)
        r << QStringLiteral("OWNER");
    // A time stamp item reads " TO_CHAR(NAME) NAME": its label is the last word.
    for (const QString& item : columns.split(QLatin1Char(',')))
        r << item.trimmed().split(QLatin1Char(' ')).last();
    return r;
}

// Only version 10 of the express edition has its own column strings; the version 12 express kind
// is checked against the full ones.
bool is10XE(const ServerKind& k)
{
    return k.xe && k.version == 10;
}

// Counts servers made in this process, so each test registers its sandbox under a new name: tree1,
// tree2 and so on.
int g_serverCount = 0;

// Fixture parameterized over ServerKind; each test gets its own server, connection and tree, all
// released in TearDown.
class TreeSandbox : public ::testing::TestWithParam<ServerKind>
{
protected:
    void SetUp() override
    {
        // The sandbox driver is registered before any server is made; the connection below reaches
        // the server through the "sandbox:" alias.
        sandbox::registerSandboxDriver();
        m_server = sandbox::Server::create(sandbox::ServerOptions{GetParam().version, GetParam().xe});
        m_name = QStringLiteral("tree%1").arg(++g_serverCount);
        m_server->registerAs(m_name);
        // The server's zone is pinned, not the machine's: the times below are wall times in it, and
        // a zone other than UTC shows whether its offset is wrongly added to them.
        m_server->setTimeZoneOffset(60);
        // Server clock at 12:00 on the test date at UTC+1 (3600 seconds, matching the 60-minute
        // offset above); the computed-column test seeds its times relative to this same wall time.
        m_server->setClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0), QTimeZone(3600)));
        // The user every test logs in as, with both system privileges granted before any connect.
        m_server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        m_server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        m_server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("SELECT ANY DICTIONARY"));

        m_conn.ConnectionName = QStringLiteral("Box");
        // The alias names the server registered under m_name; the password matches the one given
        // to addUser above.
        m_conn.DBAliasName = QStringLiteral("sandbox:") + m_name;
        m_conn.DBUserName = QStringLiteral("scott");
        m_conn.DBPass = QStringLiteral("tiger");

        // The tree as the main window builds it: root, connection, its three folders (owned).
        m_root = m_tree.AddChild(nullptr, QStringLiteral("Connections"), nullptr, false);
        m_connNode = m_tree.AddChild(m_root, QStringLiteral("Box"), &m_conn, false);
        m_jobs = new TQVXJobs;
        m_programs = new TQVXPrograms;
        m_schedules = new TQVXSchedules;
        // Folder nodes own their objects (true), so the tree frees m_jobs, m_programs and
        // m_schedules on ClearAll; the fixture never deletes them itself.
        m_jobsNode = m_tree.AddChild(m_connNode, m_jobs->GetTreeText(), m_jobs, true);
        m_programsNode = m_tree.AddChild(m_connNode, m_programs->GetTreeText(), m_programs, true);
        m_schedulesNode = m_tree.AddChild(m_connNode, m_schedules->GetTreeText(), m_schedules, true);
        // Each folder gets the connection's query object and the tree for its icons here, before
        // connect(), so a test only has to seed and connect.
        for (TTreeObject* f : std::initializer_list<TTreeObject*>{m_jobs, m_programs, m_schedules}) {
            f->SetDBEXPConnection(m_conn.DBEXPConnection());
            f->SetTreeIcon(&m_tree);
        }
        // Records the data pointer of every node the tree deletes; tests compare these addresses
        // with the old items and never dereference them.
        m_tree.OnDeletion = [this](TTreeNode* n) { m_announced.push_back(n->Data()); };
    }

    // The server is seeded before the connect, as a user finds it.
    void connect()
    {
        // OraVersion and XE are set from the parameter after ConnectDB, so the objects work with
        // the server kind the test was instantiated for.
        m_conn.ConnectDB();
        m_conn.OraVersion = GetParam().version;
        m_conn.XE = GetParam().xe;
    }

    void TearDown() override
    {
        // The callback is dropped first: ClearAll deletes every node, and those deletions must not
        // be written into m_announced during teardown.
        m_tree.OnDeletion = nullptr;
        // Frees the owned folder objects and their items while the connection is still open, since
        // the disconnect comes after.
        m_tree.ClearAll();
        if (m_conn.IsConnected())
            m_conn.DisconnectDB();
        // Ends this test's registration; the next test registers a new server under a new name.
        sandbox::Server::unregister(m_name);
    }

    // The error dialogs to come are answered; their texts are "headline\ndetail".
    static void answerErrorDialogs(int count)
    {
        // Pushes one empty answer per expected dialog; call it before the reads that fail, with as
        // many answers as dialogs are expected.
        for (int i = 0; i < count; ++i)
            ModalService::pushAnswer(ModalAnswer{});
    }
    static QStringList takeErrorDialogs()
    {
        // Keeps only OraErrorDialog texts, then clears every recorded request, so each call sees
        // only the dialogs raised since the previous call.
        QStringList r;
        for (const ModalRequest& q : ModalService::asked())
            if (q.dialogName == QLatin1String("OraErrorDialog"))
                r << q.text;
        ModalService::clearAsked();
        return r;
    }

    static QStringList childTexts(TTreeNode* n)
    {
        QStringList r;
        // Texts of the node's direct children, in tree order.
        for (int i = 0; i < n->Count(); ++i)
            r << n->Item(i)->Text();
        return r;
    }
    // The names in the order the server returns the tree statement's rows.
    QStringList serverOrder(const QString& statement, const QString& nameColumn)
    {
        // A separate query on the folders' connection; the tree tests reverse the list it returns,
        // because the folders' nodes come out in the reverse of the rows' order.
        TSQLQuery q;
        q.SetSQLConnection(m_conn.DBEXPConnection());
        q.SQL = QStringList{statement};
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.FieldByName(nameColumn).AsString();
        return r;
    }

    // Kept for seeding items, editing storage and making statements fail with failNext inside the
    // tests.
    std::shared_ptr<sandbox::Server> m_server;
    QString m_name;
    // A plain member: the connection node points at it without owning it.
    TORAConnection m_conn;
    TTreeView m_tree;
    TTreeNode* m_root = nullptr;
    TTreeNode* m_connNode = nullptr;
    TTreeNode* m_jobsNode = nullptr;
    TTreeNode* m_programsNode = nullptr;
    TTreeNode* m_schedulesNode = nullptr;
    // Non-owning pointers: the folder nodes own these objects.
    TQVXJobs* m_jobs = nullptr;
    TQVXPrograms* m_programs = nullptr;
    TQVXSchedules* m_schedules = nullptr;
    // Data pointers announced by OnDeletion, in deletion order; compared as sets against the items
    // that were present before a rebuild.
    std::vector<TTreeNodeData*> m_announced;
};

// Picks the expected job column string for a column set: jcvsAll and jcvsShortView have their own,
// and any other value, jcvActivity included, gets the activity columns; each one has a 10 XE
// variant.
QString jobsColumns(const ServerKind& k, int set)
{
    if (set == jcvsAll)
        return is10XE(k) ? kJobsAll10XE : kJobsAllFull;
    if (set == jcvsShortView)
        return is10XE(k) ? kJobsShort10XE : kJobsShortFull;
    return is10XE(k) ? kJobsActivity10XE : kJobsActivityFull;
}

} // namespace

TEST_P(TreeSandbox, ListsAreAcceptedWithTheColumnsOfTheServer)
{
    // One item of each kind for SCOTT and one for HR; every list is then read in every scope and
    // column set, checking the field names and record counts.
    m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J1"));
    m_server->addJob(QStringLiteral("HR"), QStringLiteral("J2"));
    m_server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P1"));
    m_server->addProgram(QStringLiteral("HR"), QStringLiteral("P2"));
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S1"));
    m_server->addSchedule(QStringLiteral("HR"), QStringLiteral("S2"));
    connect();
    const ServerKind k = GetParam();
    for (TOwnerScope scope : {osUser, osAll, osDBA}) {
        SCOPED_TRACE(testing::Message() << "scope " << scope);
        // Only the ALL view adds an OWNER column to the expected names; the USER and DBA reads are
        // checked without it.
        const bool withOwner = scope == osAll;
        for (int set : {jcvsAll, jcvsShortView, jcvActivity}) {
            m_jobs->ReadJobs(scope, set, jtALL, jsALL, schtALL, QStringLiteral("JOB_NAME"), QString());
            ASSERT_TRUE(m_jobs->JobsDataset()->Active()) << "jobs set " << set;
            // The job list carries a leading X field, hence withX is true; the program and
            // schedule lists are checked without it.
            EXPECT_EQ(m_jobs->JobsDataset()->FieldNames(), labels(withOwner, jobsColumns(k, set), true));
            // Only the DBA view shows another user's job, which SCOTT has no right to.
            EXPECT_EQ(m_jobs->JobsDataset()->RecordCount(), scope == osDBA ? 2 : 1);
        }
        m_programs->ReadPrograms(scope, pcvsAll, QStringLiteral("PROGRAM_NAME"), QString());
        ASSERT_TRUE(m_programs->ProgramsDataset()->Active());
        // Program columns depend on the 10 XE kind; schedule columns depend on version 12 alone,
        // in both editions.
        EXPECT_EQ(m_programs->ProgramsDataset()->FieldNames(),
                  labels(withOwner, is10XE(k) ? kProgramsAll10XE : kProgramsAllFull, false));
        m_programs->ReadPrograms(scope, pcvsShortView, QStringLiteral("PROGRAM_NAME"), QString());
        EXPECT_EQ(m_programs->ProgramsDataset()->FieldNames(), labels(withOwner, kProgramsShort, false));
        EXPECT_EQ(m_programs->ProgramsDataset()->RecordCount(), scope == osDBA ? 2 : 1);

        m_schedules->ReadSchedules(scope, scvsAll, QStringLiteral("SCHEDULE_NAME"), QString());
        ASSERT_TRUE(m_schedules->SchedulesDataset()->Active());
        EXPECT_EQ(m_schedules->SchedulesDataset()->FieldNames(),
                  labels(withOwner, k.version == 12 ? kSchedulesAll12 : kSchedulesAll, false));
        m_schedules->ReadSchedules(scope, scvsShortView, QStringLiteral("SCHEDULE_NAME"), QString());
        EXPECT_EQ(m_schedules->SchedulesDataset()->FieldNames(), labels(withOwner, kSchedulesShort, false));
        // Schedules are usable by everybody, so the ALL view shows them all.
        EXPECT_EQ(m_schedules->SchedulesDataset()->RecordCount(), scope == osUser ? 1 : 2);
    }
    // No read in any scope or set raised an error dialog.
    EXPECT_TRUE(takeErrorDialogs().isEmpty());
}

TEST_P(TreeSandbox, JobsListFiltersOrdersAndFindsTheSelectedJob)
{
    const QString scott = QStringLiteral("SCOTT");
    // Four jobs are seeded out of alphabetical order (D, B, C, A); A_OFF has only the sandbox
    // defaults.
    m_server->addJob(scott, QStringLiteral("D_RETRY"),
                     {{"STATE", "RETRY SCHEDULED"}, {"ENABLED", "TRUE"}, {"SCHEDULE_TYPE", "CALENDAR"}});
    m_server->addJob(scott, QStringLiteral("B_EXEC"),
                     {{"STATE", "SCHEDULED"}, {"JOB_TYPE", "EXECUTABLE"}, {"SCHEDULE_TYPE", "CALENDAR"}});
    m_server->addJob(scott, QStringLiteral("C_EXEC_ONCE"),
                     {{"STATE", "SCHEDULED"}, {"JOB_TYPE", "EXECUTABLE"}, {"SCHEDULE_TYPE", "ONCE"}});
    m_server->addJob(scott, QStringLiteral("A_OFF"));
    connect();

    struct Case
    {
        TJobsType type;
        TJobsState state;
        TScheduleType scheduleType;
        QStringList names;
    };
    // Each expected list is alphabetical, so the reads must be ordered by the JOB_NAME column
    // passed in, not by seeding order; the CHAIN case expects a list that is open but empty.
    const Case cases[] = {
        {jtALL, jsALL, schtALL, {"A_OFF", "B_EXEC", "C_EXEC_ONCE", "D_RETRY"}},
        {jtALL, jsRETRY_SCHEDULED, schtALL, {"D_RETRY"}},
        {jtEXECUTABLE, jsALL, schtALL, {"B_EXEC", "C_EXEC_ONCE"}},
        {jtEXECUTABLE, jsSCHEDULED, schtONCE, {"C_EXEC_ONCE"}},
        {jtALL, jsALL, schtCALENDAR, {"B_EXEC", "D_RETRY"}},
        {jtCHAIN, jsALL, schtALL, {}},
    };
    for (const Case& c : cases) {
        m_jobs->ReadJobs(osUser, jcvsShortView, c.type, c.state, c.scheduleType, QStringLiteral("JOB_NAME"), QString());
        TSimpleDataSet* ds = m_jobs->JobsDataset();
        ASSERT_TRUE(ds->Active());
        QStringList names;
        for (ds->First(); !ds->Eof(); ds->Next())
            names << ds->FieldByName(QStringLiteral("JOB_NAME")).AsString();
        EXPECT_EQ(names, c.names) << "type " << c.type << " state " << c.state << " schedule " << c.scheduleType;
    }

    // Every filter combination is a statement the server takes.
    for (int type = jtALL; type <= jtCHAIN; ++type)
        for (int state = jsALL; state <= jsCHAIN_STALLED; ++state)
            for (int st = schtALL; st <= schtWINDOW_GROUP; ++st) {
                // Reads in the ALL scope with the activity set for every type, state and
                // schedule-type value between each enum's first and last; the ASSERT reports the
                // first triple the server rejects.
                m_jobs->ReadJobs(osAll, jcvActivity, TJobsType(type), TJobsState(state), TScheduleType(st),
                                 QStringLiteral("JOB_NAME"), QString());
                ASSERT_TRUE(m_jobs->JobsDataset()->Active()) << type << " " << state << " " << st;
            }

    // The selected job is found whatever its letter case; an unknown one leaves the first record.
    m_jobs->ReadJobs(osUser, jcvsAll, jtALL, jsALL, schtALL, QStringLiteral("JOB_NAME"), QStringLiteral("c_exec_once"));
    // The lower-case name located C_EXEC_ONCE; for NOPE the dataset stays on its first record,
    // RecNo 1.
    EXPECT_EQ(m_jobs->JobsDataset()->FieldByName(QStringLiteral("JOB_NAME")).AsString(), QStringLiteral("C_EXEC_ONCE"));
    m_jobs->ReadJobs(osUser, jcvsAll, jtALL, jsALL, schtALL, QStringLiteral("JOB_NAME"), QStringLiteral("NOPE"));
    EXPECT_EQ(m_jobs->JobsDataset()->RecNo(), 1);

    EXPECT_TRUE(takeErrorDialogs().isEmpty());
}

TEST_P(TreeSandbox, AListWithoutColumnsShowsTheServersRefusalAndStaysClosed)
{
    // The sets 255, -1 and 7 are none of their lists' column sets. Each read sends a statement the
    // server refuses with an ORA- message, raises one dialog and leaves its dataset closed.
    connect();
    answerErrorDialogs(3);
    m_jobs->ReadJobs(osUser, 255, jtALL, jsALL, schtALL, QStringLiteral("JOB_NAME"), QString());
    m_programs->ReadPrograms(osUser, -1, QStringLiteral("PROGRAM_NAME"), QString());
    m_schedules->ReadSchedules(osUser, 7, QStringLiteral("SCHEDULE_NAME"), QString());
    EXPECT_FALSE(m_jobs->JobsDataset()->Active());
    EXPECT_FALSE(m_programs->ProgramsDataset()->Active());
    EXPECT_FALSE(m_schedules->SchedulesDataset()->Active());
    const QStringList dialogs = takeErrorDialogs();
    ASSERT_EQ(dialogs.size(), 3);
    // The list-read headlines differ per folder in wording and letter case; the tree rebuild uses
    // other headlines, checked in AFailedRebuildKeepsTheOldNodesAndShowsTheHeadline.
    EXPECT_TRUE(dialogs[0].startsWith(QStringLiteral("Jobs list read error!\nORA-"))) << dialogs[0].toStdString();
    EXPECT_TRUE(dialogs[1].startsWith(QStringLiteral("Programs Read Error!\nORA-"))) << dialogs[1].toStdString();
    EXPECT_TRUE(dialogs[2].startsWith(QStringLiteral("Schedules Read Error!\nORA-"))) << dialogs[2].toStdString();
}

TEST_P(TreeSandbox, JobNodesCarryTheStateIconsAndTheExactNameIsSelected)
{
    // Each state maps to an icon index, and several states share one: SCHEDULED and RETRY
    // SCHEDULED get 15, COMPLETED and SUCCEEDED get 16, REMOTE and CHAIN_STALLED get 4. An unknown
    // state gets 17.
    const struct
    {
        const char* name;
        const char* state;
        int icon;
    } jobs[] = {
        {"J_DISABLED", "DISABLED", 5},     {"J_RETRY", "RETRY SCHEDULED", 15}, {"J_SCHEDULED", "SCHEDULED", 15},
        {"J_RUNNING", "RUNNING", 14},      {"J_COMPLETED", "COMPLETED", 16},   {"J_BROKEN", "BROKEN", 6},
        {"J_FAILED", "FAILED", 7},         {"J_REMOTE", "REMOTE", 4},          {"J_SUCCEEDED", "SUCCEEDED", 16},
        {"J_STALLED", "CHAIN_STALLED", 4}, {"J_ODD", "SOMETHING ELSE", 17},
    };
    for (const auto& j : jobs)
        m_server->addJob(QStringLiteral("SCOTT"), QLatin1String(j.name), {{"STATE", QLatin1String(j.state)}});
    connect();

    // The rebuild fills the jobs folder, gives the folder icon 3 and selects the node whose text
    // is J_RUNNING.
    m_jobs->ReadToTreeView(&m_tree, osUser, QStringLiteral("J_RUNNING"));
    EXPECT_EQ(m_jobsNode->ImageIndex(), 3);
    QStringList expected = serverOrder(jobsTreeStatement(osUser), QStringLiteral("JOB_NAME"));
    // Nodes come out in the reverse of the rows' order, so the expected list is the server order
    // reversed.
    std::reverse(expected.begin(), expected.end());
    ASSERT_EQ(childTexts(m_jobsNode), expected);
    for (const auto& j : jobs) {
        TTreeNode* node = nullptr;
        // Searches by exact text; if two nodes had the same name, the last match would win.
        for (int i = 0; i < m_jobsNode->Count(); ++i)
            if (m_jobsNode->Item(i)->Text() == QLatin1String(j.name))
                node = m_jobsNode->Item(i);
        ASSERT_NE(node, nullptr) << j.name;
        auto* job = dynamic_cast<TQVXJob*>(node->Data());
        ASSERT_NE(job, nullptr);
        // Each item node owns its job, and every job shares the folder's connection object.
        EXPECT_TRUE(node->OwnsData());
        EXPECT_EQ(job->JobName(), QLatin1String(j.name));
        EXPECT_EQ(job->Objecttype(), qvxJob);
        EXPECT_EQ(job->ObjectName(), QLatin1String(j.name));
        EXPECT_EQ(job->DBEXPConnection(), m_conn.DBEXPConnection());
        EXPECT_EQ(node->ImageIndex(), j.icon) << j.name;
        // All three indexes equal the state's icon, so selecting or expanding a node leaves its
        // look unchanged.
        EXPECT_EQ(node->SelectedIndex(), j.icon) << j.name;
        EXPECT_EQ(node->ExpandedIndex(), j.icon) << j.name;
    }
    ASSERT_NE(m_tree.Selected(), nullptr);
    EXPECT_EQ(m_tree.Selected()->Text(), QStringLiteral("J_RUNNING"));
    EXPECT_EQ(m_tree.Selected()->Parent(), m_jobsNode);
    EXPECT_TRUE(m_jobsNode->Expanded());

    // Another letter case selects nothing new but still opens the folder; the old objects were
    // announced once each before they went.
    std::set<TTreeNodeData*> old;
    for (int i = 0; i < m_jobsNode->Count(); ++i)
        old.insert(m_jobsNode->Item(i)->Data());
    // Selection and expansion are moved away first, so the next rebuild's effect on both can be
    // seen.
    m_tree.SetSelected(m_connNode);
    m_jobsNode->setExpanded(false);
    m_announced.clear();
    // A name that differs only in letter case: the tree match is exact, unlike the
    // case-insensitive locate in the list reads.
    m_jobs->ReadToTreeView(&m_tree, osUser, QStringLiteral("j_running"));
    EXPECT_EQ(m_tree.Selected(), m_connNode);
    EXPECT_TRUE(m_jobsNode->Expanded());
    EXPECT_EQ(m_announced.size(), old.size());
    EXPECT_EQ(std::set<TTreeNodeData*>(m_announced.begin(), m_announced.end()), old);
    // The rebuild replaced all eleven nodes with new ones for the same jobs.
    EXPECT_EQ(m_jobsNode->Count(), int(std::size(jobs)));

    // Without a name to find the folder is left as it is.
    m_jobsNode->setExpanded(false);
    // An empty name neither selects a node nor expands the folder.
    m_jobs->ReadToTreeView(&m_tree, osUser, QString());
    EXPECT_FALSE(m_jobsNode->Expanded());
    EXPECT_TRUE(takeErrorDialogs().isEmpty());
}

TEST_P(TreeSandbox, AFailedRebuildKeepsTheOldNodesAndShowsTheHeadline)
{
    // One item per folder is first read into the tree; then each folder's next tree statement is
    // made to fail by matching its view name.
    m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J1"));
    m_server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P1"));
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S1"));
    connect();
    m_jobs->ReadToTreeView(&m_tree, osUser, QString());
    m_programs->ReadToTreeView(&m_tree, osUser, QString());
    m_schedules->ReadToTreeView(&m_tree, osUser, QString());

    const struct
    {
        TTreeObject* folder;
        TTreeNode* node;
        const char* view;
        const char* headline;
    } folders[] = {
        {m_jobs, m_jobsNode, "SCHEDULER_JOBS", "Jobs list read error!"},
        {m_programs, m_programsNode, "SCHEDULER_PROGRAMS", "Programs list read error!"},
        {m_schedules, m_schedulesNode, "SCHEDULER_SCHEDULES", "Schedules list read error!"},
    };
    const QString message = QStringLiteral("ORA-00942: table or view does not exist");
    for (const auto& f : folders) {
        ASSERT_EQ(f.node->Count(), 1);
        TTreeNode* before = f.node->Item(0);
        m_announced.clear();
        // failNext fails only the next statement whose text matches the view name, with this
        // message as the server error.
        m_server->failNext(QRegularExpression(QLatin1String(f.view)), message);
        answerErrorDialogs(1);
        f.folder->ReadToTreeView(&m_tree, osUser, QString());
        // The dialog text is the folder's headline, a newline and the server message unchanged.
        EXPECT_EQ(takeErrorDialogs(), QStringList{QLatin1String(f.headline) + QLatin1Char('\n') + message});
        ASSERT_EQ(f.node->Count(), 1);
        // The same node object survives and nothing was announced, so a failed read deletes
        // nothing.
        EXPECT_EQ(f.node->Item(0), before);
        EXPECT_TRUE(m_announced.empty());
    }
}

TEST_P(TreeSandbox, ARebuildFreesEveryOldObjectOnceAfterAnnouncingIt)
{
    // Three items per folder, read into the tree once before the tokens are attached to them.
    for (int i = 0; i < 3; ++i) {
        m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J%1").arg(i));
        m_server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P%1").arg(i));
        m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S%1").arg(i));
    }
    connect();
    const struct
    {
        TTreeObject* folder;
        TTreeNode* node;
    } folders[] = {{m_jobs, m_jobsNode}, {m_programs, m_programsNode}, {m_schedules, m_schedulesNode}};
    for (const auto& f : folders)
        f.folder->ReadToTreeView(&m_tree, osUser, QString());

    // Each item's dataset holds a token: it is released exactly when the item and its dataset go.
    std::map<TTreeNodeData*, std::shared_ptr<int>> tokens;
    for (const auto& f : folders)
        for (int i = 0; i < f.node->Count(); ++i) {
            TTreeNodeData* d = f.node->Item(i)->Data();
            TDataSet* ds = nullptr;
            if (auto* j = dynamic_cast<TQVXJob*>(d))
                ds = j->JobDataset();
            else if (auto* p = dynamic_cast<TQVXProgram*>(d))
                ds = p->ProgramDataset();
            else if (auto* s = dynamic_cast<TQVXSchedule*>(d))
                ds = s->ScheduleDataset();
            ASSERT_NE(ds, nullptr);
            // While its item lives, each token is held twice: once in the map and once in the
            // observer lambda copied into the item's dataset.
            auto token = std::make_shared<int>(0);
            ds->AddObserver([token](DataSetEvent) {});
            tokens[d] = token;
        }
    ASSERT_EQ(tokens.size(), 9u);
    int aliveWhenAnnounced = 0;
    // A use count of 2 at the announcement means the dataset, and the observer's copy with it,
    // still exists when the deletion is announced.
    m_tree.OnDeletion = [&](TTreeNode* n) {
        auto it = tokens.find(n->Data());
        if (it != tokens.end() && it->second.use_count() == 2)
            ++aliveWhenAnnounced;
    };
    for (const auto& f : folders)
        f.folder->ReadToTreeView(&m_tree, osUser, QString());
    // All nine items, three per folder, were announced before their datasets went.
    EXPECT_EQ(aliveWhenAnnounced, 9);
    for (const auto& [data, token] : tokens)
        EXPECT_EQ(token.use_count(), 1) << "an old item was not freed";
    for (const auto& f : folders)
        EXPECT_EQ(f.node->Count(), 3);
}

// After the tree's own expand-everything key (`*`) every node holds an expanded index; a rebuild then still
// shows the folder's items in the reverse of the server's order with their own icons, the named one
// selected, the folder open, the new items closed, and every old object announced once.
TEST_P(TreeSandbox, ARebuildAfterExpandingEverythingKeepsOrderIconsAndSelection)
{
    // Three jobs in different states, one enabled and one disabled program, and two schedules.
    for (const char* state : {"DISABLED", "RUNNING", "FAILED"})
        m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_") + QLatin1String(state), {{"STATE", state}});
    m_server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P_ON"), {{"ENABLED", "TRUE"}});
    m_server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P_OFF"), {{"ENABLED", "FALSE"}});
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_1"));
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_2"));
    connect();
    QVector<QIcon> images;
    // 24 solid pixmaps with hues 0, 15 up to 345, so each image index has its own icon and its
    // cacheKey tells which index a node shows.
    for (int i = 0; i < 24; ++i) {
        QPixmap p(16, 16);
        p.fill(QColor::fromHsv(i * 15, 255, 255));
        images.append(QIcon(p));
    }
    m_tree.SetImages(images);
    const struct
    {
        TTreeObject* folder;
        TTreeNode* node;
        QString statement;
        const char* nameColumn;
        const char* locate;
    } folders[] = {
        {m_jobs, m_jobsNode, jobsTreeStatement(osUser), "JOB_NAME", "J_RUNNING"},
        {m_programs, m_programsNode, programsTreeStatement(osUser), "PROGRAM_NAME", "P_OFF"},
        {m_schedules, m_schedulesNode, schedulesTreeStatement(osUser), "SCHEDULE_NAME", "S_2"},
    };
    for (const auto& f : folders)
        f.folder->ReadToTreeView(&m_tree, osUser, QString());
    // The tree is shown so that the key click below is delivered to a visible widget.
    m_tree.show();

    for (const auto& f : folders) {
        SCOPED_TRACE(f.nameColumn);
        m_tree.SetSelected(m_connNode);
        // The expand-all key with the connection node selected opens the folder and its first
        // item; the ASSERTs confirm both before the rebuild.
        QTest::keyClick(&m_tree, Qt::Key_Asterisk);
        ASSERT_TRUE(f.node->Expanded());
        ASSERT_TRUE(f.node->Item(0)->Expanded());
        std::set<TTreeNodeData*> old;
        for (int i = 0; i < f.node->Count(); ++i)
            old.insert(f.node->Item(i)->Data());
        m_announced.clear();

        f.folder->ReadToTreeView(&m_tree, osUser, QLatin1String(f.locate));
        QStringList expected = serverOrder(f.statement, QLatin1String(f.nameColumn));
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(childTexts(f.node), expected);
        for (int i = 0; i < f.node->Count(); ++i) {
            TTreeNode* n = f.node->Item(i);
            EXPECT_GE(n->ImageIndex(), 0) << qPrintable(n->Text());
            // The icon drawn in column 0 is the image at the node's own index, not one left over
            // from the expanded state.
            EXPECT_EQ(n->icon(0).cacheKey(), images.value(n->ImageIndex()).cacheKey()) << qPrintable(n->Text());
            EXPECT_FALSE(n->Expanded()) << qPrintable(n->Text());
        }
        ASSERT_NE(m_tree.Selected(), nullptr);
        EXPECT_EQ(m_tree.Selected()->Text(), QLatin1String(f.locate));
        EXPECT_EQ(m_tree.Selected()->Parent(), f.node);
        EXPECT_TRUE(f.node->Expanded());
        EXPECT_EQ(m_announced.size(), old.size());
        EXPECT_EQ(std::set<TTreeNodeData*>(m_announced.begin(), m_announced.end()), old);
        // Lets pending events run before the next folder's round.
        QApplication::processEvents();
    }
    EXPECT_TRUE(takeErrorDialogs().isEmpty());
}

TEST_P(TreeSandbox, ProgramNodesShowTheEnabledFlag)
{
    // ENABLED is matched regardless of letter case: TRUE and true get 11, while FALSE and any
    // other text, such as yes, get 22.
    const struct
    {
        const char* name;
        const char* enabled;
        int icon;
    } programs[] = {{"P_ON", "TRUE", 11}, {"P_LOWER", "true", 11}, {"P_OFF", "FALSE", 22}, {"P_ODD", "yes", 22}};
    for (const auto& p : programs)
        m_server->addProgram(QStringLiteral("SCOTT"), QLatin1String(p.name), {{"ENABLED", QLatin1String(p.enabled)}});
    connect();
    m_programs->ReadToTreeView(&m_tree, osUser, QStringLiteral("p_on"));
    // The programs folder's own icon is 10.
    EXPECT_EQ(m_programsNode->ImageIndex(), 10);
    QStringList expected = serverOrder(programsTreeStatement(osUser), QStringLiteral("PROGRAM_NAME"));
    std::reverse(expected.begin(), expected.end());
    ASSERT_EQ(childTexts(m_programsNode), expected);
    for (int i = 0; i < m_programsNode->Count(); ++i) {
        auto* p = dynamic_cast<TQVXProgram*>(m_programsNode->Item(i)->Data());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Objecttype(), qvxProgram);
        for (const auto& seed : programs)
            if (p->ProgramName() == QLatin1String(seed.name)) {
                EXPECT_EQ(m_programsNode->Item(i)->ImageIndex(), seed.icon) << seed.name;
                // ProgramEnabled is true for exactly the seeds whose icon is 11.
                EXPECT_EQ(p->ProgramEnabled(), seed.icon == 11) << seed.name;
            }
    }
    // The name in another letter case selects no node but opens the folder.
    EXPECT_EQ(m_tree.Selected() ? m_tree.Selected()->Parent() : nullptr, nullptr);
    EXPECT_TRUE(m_programsNode->Expanded());
}

TEST_P(TreeSandbox, EventSchedulesAreNodesButNotListed)
{
    // S_ONCE has a null repeat interval, and S_EVENT is an event schedule on queue EVQ with a
    // condition.
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_CAL"));
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_ONCE"),
                          {{"SCHEDULE_TYPE", "ONCE"}, {"REPEAT_INTERVAL", QVariant()}});
    m_server->addEventSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_EVENT"), QStringLiteral("SCOTT"),
                               QStringLiteral("EVQ"), QStringLiteral("tab.user_data.kind = 'X'"));
    connect();
    m_schedules->ReadToTreeView(&m_tree, osUser, QStringLiteral("S_EVENT"));
    // The folder gets icon 8, and every schedule node gets 9, the event one included.
    EXPECT_EQ(m_schedulesNode->ImageIndex(), 8);
    QStringList expected = serverOrder(schedulesTreeStatement(osUser), QStringLiteral("SCHEDULE_NAME"));
    std::reverse(expected.begin(), expected.end());
    ASSERT_EQ(childTexts(m_schedulesNode), expected);
    // All three schedules, the event one too, are rows of the tree statement.
    EXPECT_EQ(expected.size(), 3);
    for (int i = 0; i < m_schedulesNode->Count(); ++i) {
        EXPECT_EQ(m_schedulesNode->Item(i)->ImageIndex(), 9);
        EXPECT_EQ(dynamic_cast<TQVXSchedule*>(m_schedulesNode->Item(i)->Data())->Objecttype(), qvxSchedule);
    }
    ASSERT_NE(m_tree.Selected(), nullptr);
    EXPECT_EQ(m_tree.Selected()->Text(), QStringLiteral("S_EVENT"));

    // The short list leaves the event schedule out and returns the other two in name order.
    m_schedules->ReadSchedules(osUser, scvsShortView, QStringLiteral("SCHEDULE_NAME"), QString());
    TSimpleDataSet* ds = m_schedules->SchedulesDataset();
    QStringList listed;
    for (ds->First(); !ds->Eof(); ds->Next())
        listed << ds->FieldByName(QStringLiteral("SCHEDULE_NAME")).AsString();
    EXPECT_EQ(listed, (QStringList{"S_CAL", "S_ONCE"}));
}

TEST_P(TreeSandbox, JobRowWithComputedColumnsAndDetailGrid)
{
    // now is the same wall time as the server clock; the first job's name holds a quote, which its
    // read must carry to the server intact.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0, 0));
    m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("IT'S DUE"),
                     {{"STATE", "SCHEDULED"},
                      {"RUN_COUNT", 7},
                      {"FAILURE_COUNT", 2},
                      {"MAX_FAILURES", 5},
                      {"START_DATE", now.addDays(-1)},
                      {"LAST_START_DATE", now.addSecs(-3600)},
                      {"NEXT_RUN_DATE", now.addSecs(90 * 60)}});
    m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("LATE"),
                     {{"STATE", "SCHEDULED"}, {"NEXT_RUN_DATE", now.addDays(-1)}});
    m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("NEVER"));
    connect();

    // Constructed with jsALL and not yet read, the job reports SuccessfullyRead as false until
    // ReadJob succeeds.
    TQVXJob job(QStringLiteral("IT'S DUE"), jsALL);
    job.SetDBEXPConnection(m_conn.DBEXPConnection());
    EXPECT_FALSE(job.SuccessfullyRead());
    job.ReadJob(job.JobName());
    ASSERT_TRUE(job.SuccessfullyRead());
    EXPECT_EQ(job.FJobState, jsSCHEDULED);
    EXPECT_EQ(job.JobState(), QStringLiteral("SCHEDULED"));
    EXPECT_EQ(job.JobRunCount(), 7);
    EXPECT_EQ(job.JobFailureCount(), 2);
    EXPECT_EQ(job.JobFailureLimit(), 5);
    // Both times are compared as the kalyx::toDateTime values of the seeded wall times.
    EXPECT_NEAR(job.JobNextRun(), kalyx::toDateTime(now.addSecs(90 * 60)), 1e-6);
    EXPECT_NEAR(job.JobLastRun(), kalyx::toDateTime(now.addSecs(-3600)), 1e-6);
    // The remaining time is in days: 90 minutes / 1440 minutes per day = 0.0625.
    EXPECT_NEAR(job.JobRemainToRun(), 90.0 / 24 / 60, 1e-6);

    TQVXJob late(QStringLiteral("LATE"), jsALL);
    late.SetDBEXPConnection(m_conn.DBEXPConnection());
    late.ReadJob(late.JobName());
    ASSERT_TRUE(late.SuccessfullyRead());
    EXPECT_EQ(late.JobRemainToRun(), 0.0); // never negative
    TQVXJob never(QStringLiteral("NEVER"), jsALL);
    never.SetDBEXPConnection(m_conn.DBEXPConnection());
    never.ReadJob(never.JobName());
    ASSERT_TRUE(never.SuccessfullyRead());
    // With no state seeded, the job reads as jsDISABLED; with no next run, REMAIN_TIME is null.
    EXPECT_EQ(never.FJobState, jsDISABLED);
    EXPECT_TRUE(never.JobDataset()->FieldByName(QStringLiteral("REMAIN_TIME")).IsNull());

    // The detail grid: every column of the set the view has, time stamps from their text companions.
    QTableWidget grid;
    // For each set, the grid has three headed columns and one row per column of that set.
    for (int set : {jcvsAll, jcvsShortView, jcvActivity}) {
        job.RefreshDataInGrig(&grid, set);
        ASSERT_EQ(grid.columnCount(), 3);
        EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Property"));
        EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
        EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), QStringLiteral("Description"));
        // The design's widths, at the font in use.
        EXPECT_EQ(grid.columnWidth(0), GridText::DesignWidth(&grid, 200));
        EXPECT_EQ(grid.columnWidth(1), GridText::DesignWidth(&grid, 200));
        EXPECT_EQ(grid.columnWidth(2), GridText::DesignWidth(&grid, 400));
        QStringList names;
        for (int r = 0; r < grid.rowCount(); ++r)
            names << grid.item(r, 0)->text();
        // The item reads the USER view, which has no OWNER column.
        EXPECT_EQ(names, labels(false, jobsColumns(GetParam(), set), false)) << "set " << set;
    }
    job.RefreshDataInGrig(&grid, jcvsShortView);
    // Returns the Value cell of the first row whose Property is name, or the marker <missing>.
    auto valueOf = [&grid](const QString& name) {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.item(r, 0)->text() == name)
                return grid.item(r, 1)->text();
        return QStringLiteral("<missing>");
    };
    // START_DATE's grid value must equal the text column START_DATE_FMT, not a date formatted
    // again.
    const QString startText = job.JobDataset()->FieldByName(QStringLiteral("START_DATE_FMT")).AsString();
    EXPECT_FALSE(startText.isEmpty());
    EXPECT_EQ(valueOf(QStringLiteral("START_DATE")), startText);
    EXPECT_EQ(valueOf(QStringLiteral("JOB_NAME")), QStringLiteral("IT'S DUE"));
    EXPECT_EQ(valueOf(QStringLiteral("RUN_COUNT")), QStringLiteral("7"));
    // The first row's description is the second entry of JobsColumnDescs.
    EXPECT_EQ(grid.item(0, 2)->text(), JobsColumnDescs[1].Desc);
    EXPECT_TRUE(takeErrorDialogs().isEmpty());
}

TEST_P(TreeSandbox, AVanishedOrUnreadableItemIsNotShownAsRead)
{
    // Each item is read once successfully, then removed from the sandbox storage, and later has
    // its read failed with a server error.
    m_server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J1"), {{"STATE", "RUNNING"}});
    m_server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P1"), {{"PROGRAM_TYPE", "EXECUTABLE"}});
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S1"));
    connect();
    TQVXJob job(QStringLiteral("J1"), jsSCHEDULED);
    // The constructor values (jsSCHEDULED, false) are replaced by the read: RUNNING and enabled.
    TQVXProgram program(QStringLiteral("P1"), false);
    TQVXSchedule schedule(QStringLiteral("S1"));
    job.SetDBEXPConnection(m_conn.DBEXPConnection());
    program.SetDBEXPConnection(m_conn.DBEXPConnection());
    schedule.SetDBEXPConnection(m_conn.DBEXPConnection());
    job.ReadJob(QStringLiteral("J1"));
    program.ReadProgram(QStringLiteral("P1"));
    schedule.ReadSchedule(QStringLiteral("S1"));
    ASSERT_TRUE(job.SuccessfullyRead() && program.SuccessfullyRead() && schedule.SuccessfullyRead());
    EXPECT_EQ(job.FJobState, jsRUNNING);
    EXPECT_TRUE(program.ProgramEnabled());
    EXPECT_EQ(program.ProgramTypeDesc(), QStringLiteral("EXECUTABLE"));

    // Dropped meanwhile: the read fails with the item's headline and keeps what was known.
    m_server->execStorage(QStringLiteral("DELETE FROM SB_JOBS"));
    m_server->execStorage(QStringLiteral("DELETE FROM SB_PROGRAMS"));
    m_server->execStorage(QStringLiteral("DELETE FROM SB_SCHEDULES"));
    // Three does-not-exist dialogs come from the grid refreshes below, and three more from the
    // failed reads after them.
    answerErrorDialogs(6);
    QTableWidget grid;
    job.RefreshDataInGrig(&grid, jcvsAll);
    // An unreadable item leaves the grid with its headers but no rows.
    EXPECT_EQ(grid.rowCount(), 0);
    program.RefreshDataInGrig(&grid, pcvsAll);
    EXPECT_EQ(grid.rowCount(), 0);
    schedule.RefreshDataInGrig(&grid, scvsAll);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Property"));
    EXPECT_FALSE(job.SuccessfullyRead());
    EXPECT_FALSE(program.SuccessfullyRead());
    EXPECT_FALSE(schedule.SuccessfullyRead());
    // The last known state, enabled flag and type stay as they were read before.
    EXPECT_EQ(job.FJobState, jsRUNNING);
    EXPECT_TRUE(program.ProgramEnabled());
    EXPECT_EQ(program.ProgramTypeDesc(), QStringLiteral("EXECUTABLE"));
    // After the failed read, JobState throws EDatabaseError, unlike the kept fields above.
    EXPECT_THROW(job.JobState(), EDatabaseError);

    // A server error is reported the same way.
    const QString message = QStringLiteral("ORA-01013: user requested cancel of current operation");
    // Each failNext matches only its item's USER view, so only the next read of that item fails
    // with the message.
    m_server->failNext(QRegularExpression(QStringLiteral("USER_SCHEDULER_JOBS")), message);
    job.ReadJob(QStringLiteral("J1"));
    m_server->failNext(QRegularExpression(QStringLiteral("USER_SCHEDULER_PROGRAMS")), message);
    program.ReadProgram(QStringLiteral("P1"));
    m_server->failNext(QRegularExpression(QStringLiteral("USER_SCHEDULER_SCHEDULES")), message);
    schedule.ReadSchedule(QStringLiteral("S1"));
    EXPECT_FALSE(job.SuccessfullyRead());
    // The dialogs come in order: first the three vanished-item texts, then the three server
    // errors, each as headline, newline, detail.
    EXPECT_EQ(takeErrorDialogs(), (QStringList{
                                      "Job \"J1\" Read Error!\nJob \"J1\" does not exist.",
                                      "Program \"P1\" Read Error!\nProgram \"P1\" does not exist.",
                                      "Schedule \"S1\" Read Error!\nSchedule \"S1\" does not exist.",
                                      "Job \"J1\" Read Error!\n" + message,
                                      "Program \"P1\" Read Error!\n" + message,
                                      "Schedule \"S1\" Read Error!\n" + message,
                                  }));
}

TEST_P(TreeSandbox, ProgramAndScheduleDetailGrids)
{
    // The names hold a quote; the program's action and its other columns are not seeded and come
    // from the sandbox.
    m_server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("O'PROG"),
                         {{"ENABLED", "FALSE"}, {"PROGRAM_TYPE", "STORED_PROCEDURE"}, {"COMMENTS", "nightly"}});
    m_server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("O'SCHED"),
                          {{"REPEAT_INTERVAL", "FREQ=HOURLY"}, {"COMMENTS", "hourly"}});
    connect();

    // Constructed as enabled; the read replaces that with the server's FALSE.
    TQVXProgram program(QStringLiteral("O'PROG"), true);
    program.SetDBEXPConnection(m_conn.DBEXPConnection());
    QTableWidget grid;
    program.RefreshDataInGrig(&grid, pcvsAll);
    ASSERT_TRUE(program.SuccessfullyRead());
    EXPECT_FALSE(program.ProgramEnabled());
    EXPECT_EQ(program.ProgramTypeDesc(), QStringLiteral("STORED_PROCEDURE"));
    QStringList names;
    for (int r = 0; r < grid.rowCount(); ++r)
        names << grid.item(r, 0)->text();
    // The grid shows what the view has, PRIORITY and WEIGHT included, whatever the list selects.
    QStringList expected;
    // The expected rows are the ProgramsColumnDescs names the dataset has, OWNER excluded, in the
    // table's order.
    for (const TProgramsColumnDesc& c : ProgramsColumnDescs)
        if (c.Name != QLatin1String("OWNER") && program.ProgramDataset()->HasField(c.Name))
            expected << c.Name;
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(program.ProgramDataset()->HasField(QStringLiteral("PRIORITY")));
    EXPECT_TRUE(names.contains(QStringLiteral("PRIORITY")));
    EXPECT_TRUE(names.contains(QStringLiteral("WEIGHT")));
    program.RefreshDataInGrig(&grid, pcvsShortView);
    names.clear();
    for (int r = 0; r < grid.rowCount(); ++r)
        names << grid.item(r, 0)->text() + QLatin1Char('=') + grid.item(r, 1)->text();
    // PROGRAM_ACTION was not seeded, so its value here is the one the sandbox gave the program.
    EXPECT_EQ(names, (QStringList{"PROGRAM_NAME=O'PROG", "PROGRAM_TYPE=STORED_PROCEDURE",
                                  "PROGRAM_ACTION=begin null; end;", "ENABLED=FALSE", "COMMENTS=nightly"}));

    TQVXSchedule schedule(QStringLiteral("O'SCHED"));
    schedule.SetDBEXPConnection(m_conn.DBEXPConnection());
    schedule.RefreshDataInGrig(&grid, scvsShortView);
    ASSERT_TRUE(schedule.SuccessfullyRead());
    names.clear();
    for (int r = 0; r < grid.rowCount(); ++r)
        names << grid.item(r, 0)->text();
    EXPECT_EQ(names, labels(false, kSchedulesShort, false));
    // Row 3 holds the seeded repeat interval, and row 5 holds the comments with their description.
    EXPECT_EQ(grid.item(3, 1)->text(), QStringLiteral("FREQ=HOURLY"));
    EXPECT_EQ(grid.item(5, 1)->text(), QStringLiteral("hourly"));
    EXPECT_EQ(grid.item(5, 2)->text(), QStringLiteral("Comments on the schedule"));
    schedule.RefreshDataInGrig(&grid, scvsAll);
    names.clear();
    for (int r = 0; r < grid.rowCount(); ++r)
        names << grid.item(r, 0)->text();
    // The schedule ALL set follows version 12 alone, as in the list test.
    EXPECT_EQ(names, labels(false, GetParam().version == 12 ? kSchedulesAll12 : kSchedulesAll, false));
    EXPECT_TRUE(takeErrorDialogs().isEmpty());
}

// Four server kinds; each label becomes the name suffix of its instantiated tests.
INSTANTIATE_TEST_SUITE_P(Servers, TreeSandbox,
                         ::testing::Values(ServerKind{10, true, "Oracle10XE"}, ServerKind{11, false, "Oracle11"},
                                           ServerKind{12, false, "Oracle12"}, ServerKind{12, true, "Oracle12XE"}),
                         [](const ::testing::TestParamInfo<ServerKind>& i) { return std::string(i.param.label); });
