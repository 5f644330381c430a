// The editors and side windows on damaged stored values: what a hand-edited or damaged sandbox file
// can hold (dates such as 1e308 or nan, counts near 2^31, positions that are no numbers, nulls where
// a server always keeps a value) is written straight into the storage of a job, its program with its
// arguments, a schedule and a few log rows. Then the job, program and schedule dialogs open twice each
// (an opening must not carry a failure into the next one), preview, save and close; the run statistics
// with its chart, the job log of both sources and the dependency chart open and close. Nothing may
// crash, hang or let an exception out of an entry point, and a load says what it could not read in
// one box at most.
//
// Input: lines "OBJECT.COLUMN=VALUE". OBJECT is job, program, arg1..arg3 (the program's arguments),
// jobarg1..jobarg3 (the job's values), schedule, run1..run3 (run details) or log1..log3 (job log);
// COLUMN is a column of its table. VALUE goes in as text, so that the column's own affinity makes a
// number of it as a damaged file would hold it ("1e308" in a date column is a float); NULL is null.
#include "FuzzSupport.h"

#include "editors/QVXFrameExecutableWizard.h"
#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "mainwindow/QVXDependenciDialog.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "mainwindow/QVX_JobStatistics.h"
#include "ui_QVX_JobStatistics.h"
#include "views/QVXSQLScript.h"

#include "core/CoreHost.h"
#include "core/QVXConnections.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/RadioGroup.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QDateTime>
#include <QPushButton>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

const QString kOwner = QStringLiteral("SCOTT");
const QString kJob = QStringLiteral("J_FUZZ");
const QString kProgram = QStringLiteral("P_FUZZ");
const QString kSchedule = QStringLiteral("S_FUZZ");
constexpr int kRows = 3;

// A box per damaged field would bury the user; one says what could not be read.
constexpr int kMostBoxesPerOpening = 1;

struct Target
{
    const char* object;
    const char* table;
    bool ofProgram;
    bool rows; // several rows, chosen by their number
};

const Target kTargets[] = {
    {"job", "SB_JOBS", false, false},           {"program", "SB_PROGRAMS", true, false},
    {"schedule", "SB_SCHEDULES", false, false}, {"arg", "SB_PROGRAM_ARGS", true, true},
    {"jobarg", "SB_JOB_ARGS", false, true},     {"run", "SB_JOB_RUN_DETAILS", false, true},
    {"log", "SB_JOB_LOG", false, true},
};

struct Session
{
    std::shared_ptr<sandbox::Server> server;
    std::unique_ptr<TORAConnection> ora;
    TSQLConnection* conn = nullptr;
    QHash<QString, QSet<QString>> columns; // table -> its columns, upper case
};

Session& session()
{
    static Session s;
    return s;
}

class Host : public IMainWindowHost
{
public:
    void OnDBConnected(TORAConnection*) override {}
    void OnDBDisconnected(TORAConnection*) override {}
    bool ConnNameExists(const QString&) override { return false; }
    TSQLConnection* GetActualSQLConnection() override { return session().conn; }
};

int g_boxes = 0;

// The objects as a server would hold them, before the input damages them.
void resetRows()
{
    sandbox::Server& s = *session().server;
    for (const char* table : {"SB_JOBS", "SB_JOB_ARGS", "SB_JOB_RUN_DETAILS", "SB_JOB_LOG"})
        s.storageExec(QStringLiteral("DELETE FROM %1 WHERE OWNER = ? AND JOB_NAME = ?").arg(QLatin1String(table)),
                      {kOwner, kJob});
    for (const char* table : {"SB_PROGRAMS", "SB_PROGRAM_ARGS"})
        s.storageExec(QStringLiteral("DELETE FROM %1 WHERE OWNER = ? AND PROGRAM_NAME = ?").arg(QLatin1String(table)),
                      {kOwner, kProgram});
    s.storageExec(QStringLiteral("DELETE FROM SB_SCHEDULES WHERE OWNER = ? AND SCHEDULE_NAME = ?"),
                  {kOwner, kSchedule});

    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
    s.addProgram(kOwner, kProgram,
                 {{QStringLiteral("PROGRAM_TYPE"), QStringLiteral("EXECUTABLE")},
                  {QStringLiteral("PROGRAM_ACTION"), QStringLiteral("/bin/true")},
                  {QStringLiteral("NUMBER_OF_ARGUMENTS"), kRows},
                  {QStringLiteral("ENABLED"), QStringLiteral("TRUE")}});
    for (int p = 1; p <= kRows; ++p)
        s.addProgramArgument(kOwner, kProgram, p,
                             {{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("A%1").arg(p)},
                              {QStringLiteral("ARGUMENT_TYPE"), QStringLiteral("VARCHAR2")},
                              {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("d%1").arg(p)}});
    s.addSchedule(kOwner, kSchedule,
                  {{QStringLiteral("START_DATE"), now.addDays(-1)},
                   {QStringLiteral("END_DATE"), now.addDays(30)},
                   {QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=DAILY;BYHOUR=2")}});
    s.addJob(kOwner, kJob,
             {{QStringLiteral("PROGRAM_OWNER"), kOwner},
              {QStringLiteral("PROGRAM_NAME"), kProgram},
              {QStringLiteral("NUMBER_OF_ARGUMENTS"), kRows},
              {QStringLiteral("START_DATE"), now.addDays(-2)},
              {QStringLiteral("END_DATE"), now.addDays(20)},
              {QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=HOURLY;INTERVAL=4")},
              {QStringLiteral("LAST_START_DATE"), now.addSecs(-3600)},
              {QStringLiteral("NEXT_RUN_DATE"), now.addDays(1)},
              {QStringLiteral("ENABLED"), QStringLiteral("FALSE")},
              {QStringLiteral("STATE"), QStringLiteral("DISABLED")}});
    for (int p = 1; p <= kRows; ++p)
        s.storageExec(
            QStringLiteral("INSERT INTO SB_JOB_ARGS (OWNER, JOB_NAME, ARGUMENT_POSITION, ARGUMENT_TYPE, VALUE) "
                           "VALUES (?, ?, ?, 'VARCHAR2', ?)"),
            {kOwner, kJob, p, QStringLiteral("v%1").arg(p)});
    for (int r = 0; r < kRows; ++r) {
        sandbox::RunSeed run;
        run.owner = kOwner;
        run.jobName = kJob;
        run.start = now.addDays(-r - 1);
        run.durationSeconds = 10 + r;
        run.cpuSeconds = 1 + r;
        run.status = r == 2 ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED");
        s.addRun(run);
    }
}

// One line of the input: the value goes into the column of the object's row.
void damage(const QString& line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    const int dot = line.indexOf(QLatin1Char('.'));
    if (eq < 0 || dot < 0 || dot > eq)
        return;
    QString object = line.left(dot).trimmed().toLower();
    const QString column = line.mid(dot + 1, eq - dot - 1).trimmed().toUpper();
    const QString text = line.mid(eq + 1);
    int row = 0;
    if (!object.isEmpty() && object.back().isDigit()) {
        row = object.back().digitValue() - 1;
        object.chop(1);
    }
    if (row < 0 || row >= kRows)
        return;
    for (const Target& t : kTargets) {
        if (object != QLatin1String(t.object))
            continue;
        const QString table = QLatin1String(t.table);
        if (!session().columns.value(table).contains(column))
            return;
        const QString name = t.ofProgram ? kProgram : table == QLatin1String("SB_SCHEDULES") ? kSchedule : kJob;
        const QString key = t.ofProgram                              ? QStringLiteral("PROGRAM_NAME")
                            : table == QLatin1String("SB_SCHEDULES") ? QStringLiteral("SCHEDULE_NAME")
                                                                     : QStringLiteral("JOB_NAME");
        const auto rowids = session().server->storageQuery(
            QStringLiteral("SELECT rowid FROM %1 WHERE OWNER = ? AND %2 = ? ORDER BY rowid").arg(table, key),
            {kOwner, name});
        if (row >= rowids.size() || (!t.rows && row > 0))
            return;
        const QVariant value = text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QVariant() : text;
        session().server->storageExec(QStringLiteral("UPDATE %1 SET \"%2\" = ? WHERE rowid = ?").arg(table, column),
                                      {value, rowids.at(row).value(0)});
        return;
    }
}

// An entry point of a window: an exception that comes out of it would reach the user's event loop.
template <class F> void entry(const char* what, F body)
{
    try {
        body();
    } catch (const std::exception& e) {
        fuzz::fail(what, QString::fromUtf8(e.what()));
    } catch (...) {
        fuzz::fail(what, QStringLiteral("unknown exception"));
    }
}

// The user previews the shown editor, saves it and, when it stays open, leaves it.
ModalAnswer previewAndSave(QPushButton* ok, QToolButton* showSql)
{
    ModalAnswer a;
    a.useDialogResult = true;
    a.action = [ok, showSql](QDialog* d) {
        if (showSql->isEnabled())
            showSql->click();
        if (ok->isEnabled())
            ok->click();
        if (d->isVisible() || d->result() != QDialog::Accepted)
            d->reject();
    };
    return a;
}

void checkBoxes(const char* opening, int before)
{
    if (g_boxes - before > kMostBoxesPerOpening)
        fuzz::fail("a box per damaged value",
                   QString::fromLatin1(opening) + QStringLiteral(": %1 boxes").arg(g_boxes - before));
}

void openProgram()
{
    const int before = g_boxes;
    entry("program dialog", [] {
        QvxProgramForm->SetSQLConnection(session().conn);
        QvxProgramForm->SetDialogMode(gdmEdit);
        QvxProgramForm->ReadNamedProgramData(kProgram);
    });
    checkBoxes("program load", before);
    ModalService::pushAnswer(previewAndSave(QvxProgramForm->BOk, QvxProgramForm->BShowSQL));
    entry("program dialog", [] { QvxProgramForm->Execute(); });
}

void openJob()
{
    const int before = g_boxes;
    entry("job dialog", [] {
        QVXJobForm->SetSQLConnection(session().conn);
        QVXJobForm->SetDialogMode(gdmEdit);
        QVXJobForm->ReadJobData(kJob);
        QVXJobForm->FrameRepeat1->SqlConn = session().conn;
    });
    checkBoxes("job load", before);
    ModalService::pushAnswer(previewAndSave(QVXJobForm->BOk, QVXJobForm->BShowSQL));
    entry("job dialog", [] { QVXJobForm->Execute(); });
}

void openSchedule()
{
    const int before = g_boxes;
    entry("schedule dialog", [] {
        QvxScheduleForm->SetSQLConnection(session().conn);
        QvxScheduleForm->SetDialogMode(gdmEdit);
        QvxScheduleForm->FrameSchedule1->SqlConn = session().conn;
        QvxScheduleForm->ReadScheduleData(kSchedule);
    });
    checkBoxes("schedule load", before);
    ModalService::pushAnswer(previewAndSave(QvxScheduleForm->BOk, QvxScheduleForm->BShowSQL));
    entry("schedule dialog", [] { QvxScheduleForm->Execute(); });
}

void openSideWindows()
{
    entry("statistics", [] {
        FormJobStat->SQLCon = session().conn;
        FormJobStat->SetJobName(kJob);
        FormJobStat->Prepare(0);
        Ui::FormJobStat* ui = FormJobStat->ui();
        ui->DTStart->setDate(QDate(2026, 1, 1));
        ui->DTEnd->setDate(QDate(2026, 12, 31));
        ModalAnswer a;
        a.action = [ui](QDialog*) {
            ui->SpeedButton1->click();
            for (int source : {0, 1}) {
                ui->RGLogSource->SetItemIndex(source);
                ui->SpeedButton2->click();
            }
            ui->BitBtn1->click();
        };
        ModalService::pushAnswer(a);
        FormJobStat->Execute();
    });
    for (TqvxType type : {qvxJob, qvxProgram, qvxSchedule}) {
        entry("dependencies", [type] {
            const QString name = type == qvxJob ? kJob : type == qvxProgram ? kProgram : kSchedule;
            DialogSchedDepend->DrawSchema(session().conn, type, name, QString());
            ModalAnswer a;
            a.result = mrCancel;
            ModalService::pushAnswer(a);
            DialogSchedDepend->Execute();
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::ensureApplication();
    sandbox::registerSandboxDriver();
    Session& s = session();
    sandbox::ServerOptions o;
    o.seedDemo = true;
    s.server = sandbox::Server::create(o);
    s.server->setClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    s.server->registerAs(QStringLiteral("fuzz_editors"));
    for (const Target& t : kTargets) {
        const QString table = QLatin1String(t.table);
        for (const QVariantList& c : s.server->storageQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            s.columns[table].insert(c.value(1).toString().toUpper());
    }
    s.ora = std::make_unique<TORAConnection>();
    s.ora->DBAliasName = QStringLiteral("sandbox:fuzz_editors");
    s.ora->DBUserName = kOwner;
    s.ora->DBPass = QStringLiteral("scott");
    s.ora->ConnectDB();
    s.conn = s.ora->DBEXPConnection();
    static Host host;
    CoreHost::SetMainWindow(&host);
    CoreHost::SetScriptRecorder(&TSQLScript::instance());
    // Made once and reused, as the program does.
    FrmExecWizard = new TFrmExecWizard();
    QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
    QvxScheduleForm = new TQvxScheduleForm();
    QvxProgramForm = new TQvxProgramForm();
    QVXJobForm = new TQVXJobForm();
    FormJobStat = new TFormJobStat();
    FrmPurgeLog = new TFrmPurgeLog();
    DialogSchedDepend = new TDialogSchedDepend();
    // Every prompt is answered with Cancel; a box is counted, and any other dialog but the error box
    // and the SQL script window would wait for the user.
    ModalService::beginScript([](const ModalRequest& r) {
        if (r.kind == ModalRequest::Dialog) {
            if (r.dialogName == QLatin1String("OraErrorDialog"))
                ++g_boxes;
            return;
        }
        if (r.kind == ModalRequest::MessageBox && r.icon == MsgIcon::Error)
            ++g_boxes;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    resetRows();
    for (const QString& line : fuzz::text(data, size).split(QLatin1Char('\n')))
        damage(line);
    ModalService::clearAsked();
    g_boxes = 0;
    for (int opening = 0; opening < 2; ++opening) {
        openProgram();
        openJob();
        openSchedule();
    }
    openSideWindows();
    TSQLScript::instance().ClearSQLScript();
    return 0;
}
