#include "EditorForms.h"
#include "MainWindowFixture.h"

#include "FaultyStorage.h"

#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXSchduleFrame.h"
#include "editors/QVXScheduleDialog.h"
#include "mainwindow/QVXPurgeLogDialog.h"
#include "ui_QVXPurgeLogDialog.h"

#include "platform/db/StatementMonitor.h"
#include "platform/widgets/DBGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>

#include <optional>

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
        forms.emplace();
        listener = StatementMonitor::addListener([this](const StatementEvent& e) {
            if (e.text.contains(QLatin1String("dbms_scheduler."), Qt::CaseInsensitive))
                calls.append(e.ok ? QStringLiteral("ok") : QStringLiteral("failed"));
        });
    }
    void TearDown() override
    {
        StatementMonitor::removeListener(listener);
        disk.clear();
        forms.reset();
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
    std::optional<EditorForms> forms;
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

// A save that fails after some of its calls held, then Cancel: the grid shows what those calls did.
TEST_F(StorageFailureSave, CancelAfterASaveThatStoppedPartWayShowsWhatHeld)
{
    struct
    {
        const char* folder;
        const char* grid;
        const char* nameField;
        const char* object;
        QDialog* form;
        const char* button; // the edit button of the list
    } const cases[] = {
        {"Jobs", "DBGJobs", "JOB_NAME", "J1", QVXJobForm, "SBEditjob"},
        {"Programs", "DBGPrograms", "PROGRAM_NAME", "P1", QvxProgramForm, "SBEditProgram"},
        {"Schedules", "DBGSchedules", "SCHEDULE_NAME", "S1", QvxScheduleForm, "SBEditSchedules"},
    };
    // The object's row of the grid, every cell.
    // The object's row of the grid, every cell; the row is made the current one.
    auto row = [this](const char* gridName, const char* nameField, const char* object) {
        auto* grid = window->findChild<TDBGrid*>(QString::fromLatin1(gridName));
        int nameColumn = -1;
        for (int c = 0; grid && c < grid->ColumnCount(); ++c)
            if (grid->ColumnFieldName(c) == QLatin1String(nameField))
                nameColumn = c;
        QStringList cells;
        for (int r = 0; grid && nameColumn >= 0 && r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, nameColumn).data().toString() == QLatin1String(object)) {
                grid->setCurrentIndex(grid->model()->index(r, nameColumn));
                for (int c = 0; c < grid->ColumnCount(); ++c)
                    cells << grid->ColumnFieldName(c) + QLatin1Char('=') + grid->model()->index(r, c).data().toString();
            }
        return cells;
    };
    // The first call of the save holds; the storage refuses every write after it.
    bool armed = false;
    const int breaker = StatementMonitor::addListener([&](const StatementEvent& e) {
        if (armed && e.ok && e.text.contains(QLatin1String("dbms_scheduler."), Qt::CaseInsensitive)) {
            armed = false;
            disk.failWrites(SQLITE_FULL);
        }
    });
    const auto removeBreaker = qScopeGuard([breaker] { StatementMonitor::removeListener(breaker); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        window->TVMain()->SetSelected(nodeBelow(conn, QString::fromLatin1(c.folder)));
        const QStringList before = row(c.grid, c.nameField, c.object);
        ASSERT_FALSE(before.isEmpty());
        ModalAnswer edit;
        edit.useDialogResult = true;
        edit.action = [&](QDialog* d) {
            ASSERT_EQ(d, c.form);
            if (d == QVXJobForm) {
                QVXJobForm->EDJobDesc->setText(QStringLiteral("changed"));
                QVXJobForm->SPMaxRuns->SetValue(7);
            } else if (d == QvxProgramForm) {
                QvxProgramForm->EDProgramDesc->setText(QStringLiteral("changed"));
                QvxProgramForm->CHBEnabled->setChecked(false);
            } else {
                // The description goes first, the interval after it.
                QvxScheduleForm->EDScheduleDesc->setText(QStringLiteral("changed"));
                QvxScheduleForm->FrameSchedule1->MRepeatCalendarExpression->setPlainText(
                    QStringLiteral("FREQ=DAILY;BYHOUR=3"));
            }
            boxes = 0;
            calls.clear();
            armed = true;
            ModalService::pushAnswer(errorBox());
            for (QObject* o : d->findChildren<QPushButton*>(QStringLiteral("BOk")))
                static_cast<QPushButton*>(o)->click();
            heal();
            ASSERT_NE(d->result(), QDialog::Accepted);
            d->reject();
        };
        ModalService::pushAnswer(edit);
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button && button->isEnabled()) << c.button;
        button->click();
        EXPECT_EQ(boxes, 1);
        ASSERT_GE(calls.size(), 2) << calls.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(calls.first(), QStringLiteral("ok"));
        EXPECT_EQ(calls.last(), QStringLiteral("failed"));
        const QStringList after = row(c.grid, c.nameField, c.object);
        EXPECT_NE(after, before) << after.join(QLatin1Char(' ')).toStdString();
    }
}
