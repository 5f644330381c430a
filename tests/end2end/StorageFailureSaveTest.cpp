#include "MainWindowFixture.h"

#include "FaultyStorage.h"

#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXScheduleDialog.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "ui_QVXPurgeLogDialog.h"

#include "platform/db/StatementMonitor.h"

#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>

// What the windows show when the sandbox's storage refuses writes: the first call that meets the failure
// shows it in one box, and nothing after it is sent.
namespace {

enum class Storage
{
    ReadOnly,
    DiskFull,
};

class StorageFailureSave : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QDir().mkpath(sandbox::Server::folder());
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
        storage = makeServer(QStringLiteral("mw_storage"), 12, false, m_path);
        storage->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P2"),
                            {{QStringLiteral("PROGRAM_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                             {QStringLiteral("PROGRAM_ACTION"), QStringLiteral("begin null; end;")},
                             {QStringLiteral("ENABLED"), QStringLiteral("FALSE")}});
        storage->addRun({QStringLiteral("SCOTT"), QStringLiteral("J1"), QDateTime(QDate(2024, 3, 1), QTime(6, 0))});
        conn = addConnection(QStringLiteral("Storage"), db(QStringLiteral("mw_storage")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("tiger"));
        ASSERT_TRUE(conn->IsConnected());
        QVXScheduleRepeatinDialog = new TQVXScheduleRepeatinDialog();
        QvxScheduleForm = new TQvxScheduleForm();
        QvxProgramForm = new TQvxProgramForm();
        QVXJobForm = new TQVXJobForm();
        listener = StatementMonitor::addListener([this](const StatementEvent& e) {
            if (e.text.contains(QLatin1String("dbms_scheduler."), Qt::CaseInsensitive))
                calls.append(e.ok ? QStringLiteral("ok") : QStringLiteral("failed"));
        });
    }
    void TearDown() override
    {
        StatementMonitor::removeListener(listener);
        disk.clear();
        delete QVXJobForm;
        delete QvxProgramForm;
        delete QvxScheduleForm;
        delete QVXScheduleRepeatinDialog;
        QVXJobForm = nullptr;
        QvxProgramForm = nullptr;
        QvxScheduleForm = nullptr;
        QVXScheduleRepeatinDialog = nullptr;
        MainWindowFixture::TearDown();
    }

    void fail(Storage s)
    {
        if (s == Storage::ReadOnly)
            storage->execStorage(QStringLiteral("PRAGMA query_only = ON"));
        else
            disk.failWrites(SQLITE_FULL);
    }
    void heal()
    {
        disk.clear();
        storage->execStorage(QStringLiteral("PRAGMA query_only = OFF"));
    }
    static const char* expected(Storage s) { return s == Storage::ReadOnly ? "ORA-16000: " : "ORA-01114: "; }

    // One error box, whose text is kept.
    ModalAnswer errorBox()
    {
        ModalAnswer a;
        a.action = [this](QDialog* d) {
            auto* e = qobject_cast<TOraErrorDialog*>(d);
            ++boxes;
            shown = e ? e->LBText()->text() + QLatin1Char('\n') + e->MErrTextDetail()->toPlainText() : d->windowTitle();
        };
        return a;
    }

    const QString m_path = sandbox::Server::folder() + QStringLiteral("mw_storage.db");
    FaultyStorage disk;
    std::shared_ptr<sandbox::Server> storage;
    TORAConnection* conn = nullptr;
    int listener = -1;
    QStringList calls;
    int boxes = 0;
    QString shown;
};

} // namespace

TEST_F(StorageFailureSave, OkOfEachEditorShowsTheStorageFailureOnceAndStaysOpen)
{
    enum class Editor
    {
        Job,
        Program,
        Schedule
    };
    const struct
    {
        Editor editor;
        Storage storage;
    } cases[] = {
        {Editor::Job, Storage::ReadOnly},      {Editor::Job, Storage::DiskFull},
        {Editor::Program, Storage::ReadOnly},  {Editor::Program, Storage::DiskFull},
        {Editor::Schedule, Storage::ReadOnly}, {Editor::Schedule, Storage::DiskFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("editor %1, storage %2").arg(int(c.editor)).arg(int(c.storage)).toStdString());
        QDialog* form = c.editor == Editor::Job       ? static_cast<QDialog*>(QVXJobForm)
                        : c.editor == Editor::Program ? static_cast<QDialog*>(QvxProgramForm)
                                                      : static_cast<QDialog*>(QvxScheduleForm);
        bool stayedOpen = false;
        ModalAnswer edit;
        edit.useDialogResult = true;
        edit.action = [&](QDialog* d) {
            ASSERT_EQ(d, form);
            // Changes that take several calls to save.
            if (c.editor == Editor::Job) {
                QVXJobForm->EDJobDesc->setText(QStringLiteral("changed"));
                QVXJobForm->CHBJobEnabled->setChecked(false);
            } else if (c.editor == Editor::Program) {
                QvxProgramForm->EDProgramDesc->setText(QStringLiteral("changed"));
                QvxProgramForm->CHBEnabled->setChecked(false);
            } else {
                QvxScheduleForm->EDScheduleDesc->setText(QStringLiteral("changed"));
            }
            fail(c.storage);
            boxes = 0;
            calls.clear();
            ModalService::pushAnswer(errorBox());
            (c.editor == Editor::Job       ? QVXJobForm->BOk
             : c.editor == Editor::Program ? QvxProgramForm->BOk
                                           : QvxScheduleForm->BOk)
                ->click();
            stayedOpen = d->result() != QDialog::Accepted;
            heal();
            if (stayedOpen)
                d->reject();
        };
        ModalService::pushAnswer(edit);
        if (c.editor == Editor::Job)
            window->EditJob(QStringLiteral("J1"));
        else if (c.editor == Editor::Program)
            window->EditProgram(QStringLiteral("P1"));
        else
            window->EditSchedule(QStringLiteral("S1"));
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(shown.contains(QLatin1String(expected(c.storage)))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("savepoint"))) << shown.toStdString();
        // The failed call was the last one sent.
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.last(), QStringLiteral("failed")) << calls.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(calls.count(QStringLiteral("failed")), 1) << calls.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(ModalService::pendingAnswers(), 0);
    }
}

TEST_F(StorageFailureSave, EachMainWindowActionShowsTheStorageFailureOnce)
{
    auto yes = [] {
        ModalAnswer a;
        a.result = mrYes;
        return a;
    };
    FrmPurgeLog = new TFrmPurgeLog();
    const auto purgeDialog = qScopeGuard([] {
        delete FrmPurgeLog;
        FrmPurgeLog = nullptr;
    });
    const struct
    {
        const char* label;
        bool asks; // a question comes first
        std::function<void()> act;
    } actions[] = {
        {"enable job", true, [&] { window->EnableJob(QStringLiteral("J2")); }},
        {"disable job", true, [&] { window->DisableJob(QStringLiteral("J1")); }},
        {"run job", true, [&] { window->RunJob(QStringLiteral("J1")); }},
        {"drop job", true, [&] { window->DropJob(QStringLiteral("J2")); }},
        {"enable program", true, [&] { window->EnableProgram(QStringLiteral("P2")); }},
        {"disable program", true, [&] { window->DisableProgram(QStringLiteral("P1")); }},
        {"drop program", true, [&] { window->DropProgram(QStringLiteral("P1")); }},
        {"drop schedule", true, [&] { window->DropSchedule(QStringLiteral("S1")); }},
        {"purge log", false,
         [&] {
             FrmPurgeLog->PrepareJobInfo(QStringLiteral("J1"), conn->DBEXPConnection());
             FrmPurgeLog->TMStartTimer();
             FrmPurgeLog->ui()->SBPurge->click();
         }},
    };
    for (Storage s : {Storage::ReadOnly, Storage::DiskFull}) {
        for (const auto& a : actions) {
            SCOPED_TRACE(QStringLiteral("%1, storage %2").arg(QLatin1String(a.label)).arg(int(s)).toStdString());
            window->TVMain()->SetSelected(window->FindNodeByObject(conn));
            boxes = 0;
            calls.clear();
            if (a.asks)
                ModalService::pushAnswer(yes());
            ModalService::pushAnswer(errorBox());
            fail(s);
            a.act();
            heal();
            EXPECT_EQ(boxes, 1);
            EXPECT_TRUE(shown.contains(QLatin1String(expected(s)))) << shown.toStdString();
            EXPECT_EQ(calls, QStringList{QStringLiteral("failed")});
            EXPECT_EQ(ModalService::pendingAnswers(), 0);
        }
    }
}
