#pragma once

#include "EditorForms.h"
#include "MainWindowFixture.h"

#include "editors/QVXJobDialog.h"
#include "editors/QVXProgramDialog.h"
#include "editors/QVXProgramFrame.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXScheduleDialog.h"
#include "views/QVXSQLScript.h"

#include "core/CoreHost.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/StatementMonitor.h"
#include "platform/widgets/PageControl.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The objects an editor saves.
enum class EditedKind
{
    Schedule,
    Job,
    Program
};

// Types a value (a job) or a default (a program) into the argument row at a position, as the grid stores it.
inline void typeArgument(TFrameprogram* f, int position, const QString& value)
{
    const bool procedure = f->PGProgram->currentIndex() == 1;
    TClientDataSet* list = procedure ? f->SDSPArgList() : f->SDExecArgList();
    ASSERT_TRUE(
        list->Locate(QString::fromLatin1(procedure ? "POSITION" : "ARGUMENT_POSITION"), QString::number(position)));
    list->Edit();
    list->FieldByName(QStringLiteral("DEFAULT_VALUE")).SetAsString(value);
    list->Post();
}

// The main window on a demo sandbox of the suite's own, SCOTT connected as "Demo", "SQL.." recording
// into the script as at start-up, the editors made once and reused, and every scheduler call sent
// listened to. A parameterised suite adds ::testing::WithParamInterface.
class EditorSaveFixture : public MainWindowFixture
{
protected:
    explicit EditorSaveFixture(QString serverName) : m_serverName(std::move(serverName)) {}

    // What the suite gives the demo before SCOTT connects: the session's zone, the clock, its own objects.
    virtual void seed(sandbox::Server& server) = 0;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        demo = sandbox::Server::create(o);
        seed(*demo);
        demo->registerAs(m_serverName);
        names.append(m_serverName);
        conn = addConnection(QStringLiteral("Demo"), db(m_serverName), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("scott"));
        ASSERT_TRUE(conn->IsConnected());
        CoreHost::SetScriptRecorder(&TSQLScript::instance());
        m_forms.emplace();
        listener = StatementMonitor::addListener([this](const StatementEvent& e) {
            // A calendar check evaluates and changes nothing: it is no call of the save.
            if (e.text.contains(QLatin1String("dbms_scheduler."), Qt::CaseInsensitive) &&
                !e.text.contains(QLatin1String("dbms_scheduler.evaluate_calendar_string"), Qt::CaseInsensitive))
                sent.append(e.ok ? e.text.simplified() : QStringLiteral("failed: ") + e.text.simplified());
        });
    }
    void TearDown() override
    {
        if (listener >= 0)
            StatementMonitor::removeListener(listener);
        listener = -1;
        m_forms.reset();
        CoreHost::SetScriptRecorder(nullptr);
        MainWindowFixture::TearDown();
    }

    // Runs a block as SCOTT the way a user runs a script; returns the server's message, or nothing.
    QString exec(const QString& block)
    {
        TSQLQuery q;
        q.SetSQLConnection(conn->DBEXPConnection());
        q.ParamCheck = false;
        q.SQL = QStringList{block};
        try {
            q.ExecSQL();
        } catch (const std::exception& e) {
            return ExceptionMessage(&e);
        }
        return QString();
    }

    // Every column of every row of the five views, the dates also with their fractions and zone, keyed
    // by view, owner, name and position; or only the rows of SCOTT's object of that name and kind.
    QMap<QString, QString> snapshot(const QString& only = QString(), EditedKind kind = EditedKind::Job)
    {
        struct View
        {
            const char* view;
            const char* name;
            QStringList dates;
            EditedKind kind;
            bool positions;
        };
        const View views[] = {
            {"ALL_SCHEDULER_SCHEDULES", "SCHEDULE_NAME", {"START_DATE", "END_DATE"}, EditedKind::Schedule, false},
            {"ALL_SCHEDULER_JOBS",
             "JOB_NAME",
             {"START_DATE", "END_DATE", "NEXT_RUN_DATE", "LAST_START_DATE"},
             EditedKind::Job,
             false},
            {"ALL_SCHEDULER_JOB_ARGS", "JOB_NAME", {}, EditedKind::Job, true},
            {"ALL_SCHEDULER_PROGRAMS", "PROGRAM_NAME", {}, EditedKind::Program, false},
            {"ALL_SCHEDULER_PROGRAM_ARGS", "PROGRAM_NAME", {}, EditedKind::Program, true},
        };
        QMap<QString, QString> r;
        for (const View& v : views) {
            if (!only.isEmpty() && v.kind != kind)
                continue;
            QString sql = QStringLiteral("select v.*");
            for (const QString& d : v.dates)
                sql += QStringLiteral(", to_char(v.%1, 'YYYY-MM-DD HH24:MI:SS.FF TZR') %1_TZR, to_char(v.%1, "
                                      "'TZH:TZM TZD') %1_TZH")
                           .arg(d);
            sql += QStringLiteral(" from %1 v").arg(QLatin1String(v.view));
            if (!only.isEmpty())
                sql += QStringLiteral(" where v.OWNER = 'SCOTT' and v.%1 = :N").arg(QLatin1String(v.name));
            TSQLQuery q;
            q.SetSQLConnection(conn->DBEXPConnection());
            q.SQL = QStringList{sql};
            if (!only.isEmpty())
                q.ParamByName(QStringLiteral("N")).SetAsString(only);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                QString key = QLatin1String(v.view) + QLatin1Char(' ') +
                              q.FieldByName(QStringLiteral("OWNER")).AsString() + QLatin1Char('.') +
                              q.FieldByName(QLatin1String(v.name)).AsString();
                if (v.positions)
                    key += QLatin1Char('#') + q.FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsString();
                QStringList row;
                for (int c = 0; c < q.FieldCount(); ++c)
                    row << q.Fields(c).FieldName() + QLatin1Char('=') +
                               (q.Fields(c).IsNull() ? QStringLiteral("<null>") : q.Fields(c).AsString());
                // Texts hold line ends: the columns are parted by a character no text holds.
                r[key] = row.join(kColumnSeparator);
            }
        }
        return r;
    }

    // Whether a broken job saved may end disabled: the save disables a job before altering it.
    enum class Broken
    {
        MustStay,
        MayEndDisabled
    };

    // The columns that differ as "key: COLUMN" with "was -> is"; a row that went or came as "key: gone"
    // or "key: new".
    static QMap<QString, QString> differences(const QMap<QString, QString>& before, QMap<QString, QString> after,
                                              Broken broken = Broken::MustStay)
    {
        QMap<QString, QString> out;
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (!after.contains(it.key())) {
                out[it.key() + QStringLiteral(": gone")] = QString();
                continue;
            }
            const QStringList was = it.value().split(kColumnSeparator);
            const QStringList is = after.take(it.key()).split(kColumnSeparator);
            for (int c = 0; c < std::max(was.size(), is.size()); ++c) {
                if (c < was.size() && c < is.size() && was[c] == is[c])
                    continue;
                if (broken == Broken::MayEndDisabled && was.value(c) == QLatin1String("STATE=BROKEN") &&
                    is.value(c) == QLatin1String("STATE=DISABLED"))
                    continue;
                const QString column = was.value(c, is.value(c)).section(QLatin1Char('='), 0, 0);
                out[it.key() + QStringLiteral(": ") + column] = was.value(c) + QStringLiteral(" -> ") + is.value(c);
            }
        }
        for (auto it = after.begin(); it != after.end(); ++it)
            out[it.key() + QStringLiteral(": new")] = QString();
        return out;
    }
    // The differences one a line, for a failure message; nothing when there are none.
    static QString described(const QMap<QString, QString>& differences)
    {
        QString out;
        for (auto it = differences.begin(); it != differences.end(); ++it)
            out +=
                it.key() + (it.value().isEmpty() ? QString() : QStringLiteral(": ") + it.value()) + QLatin1Char('\n');
        return out;
    }

    // Opens the object with the main window's launcher, lets the user change it (nothing when change is
    // empty), previews it with "SQL.." into recorded and saves it with OK; sent then holds what OK sent.
    // Returns what kept OK from saving, in words, or nothing.
    QString saveThroughTheLauncher(EditedKind kind, const QString& name, const std::function<void()>& change = {})
    {
        return saveThrough(
            kind,
            [this, kind, name] {
                if (kind == EditedKind::Schedule)
                    window->EditSchedule(name);
                else if (kind == EditedKind::Program)
                    window->EditProgram(name);
                else
                    window->EditJob(name);
            },
            change);
    }
    // The same for a new object, opened with the main window's New command of its kind.
    QString saveNewThroughTheLauncher(EditedKind kind, const std::function<void()>& change)
    {
        return saveThrough(
            kind,
            [this, kind] {
                if (kind == EditedKind::Schedule)
                    window->NewSchedule();
                else if (kind == EditedKind::Program)
                    window->NewProgram();
                else
                    window->NewJob();
            },
            change);
    }

    // What both do once the dialog is opened.
    QString saveThrough(EditedKind kind, const std::function<void()>& open, const std::function<void()>& change)
    {
        if (kind == EditedKind::Schedule)
            return saveThrough(QvxScheduleForm, QvxScheduleForm->BOk, QvxScheduleForm->BShowSQL, open, change);
        if (kind == EditedKind::Program)
            return saveThrough(QvxProgramForm, QvxProgramForm->BOk, QvxProgramForm->BShowSQL, open, change);
        return saveThrough(QVXJobForm, QVXJobForm->BOk, QVXJobForm->BShowSQL, open, change);
    }
    // The same through a given window, such as the job wizard.
    QString saveThrough(QDialog* form, QPushButton* ok, QToolButton* showSql, const std::function<void()>& open,
                        const std::function<void()>& change)
    {
        QString blocked;
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [&](QDialog* d) {
            if (d != form) {
                // A box before the dialog opens: the dialog takes the answer after it.
                auto* e = qobject_cast<TOraErrorDialog*>(d);
                blocked += QStringLiteral("a box on opening: ") +
                           (e ? e->LBText()->text() + QLatin1Char(' ') + e->MErrTextDetail()->toPlainText()
                              : d->windowTitle()) +
                           QLatin1Char('\n');
                ModalService::pushAnswer(a);
                return;
            }
            if (change)
                change();
            if (!ok->isEnabled() || !showSql->isEnabled()) {
                blocked += QStringLiteral("OK or \"SQL..\" disabled");
                d->reject();
                return;
            }
            ModalAnswer shown;
            shown.result = mrOk;
            ModalService::pushAnswer(shown);
            showSql->click();
            recorded.clear();
            for (const QString& block : TSQLScript::instance().SQLLog())
                recorded << block.simplified();
            sent.clear();
            ok->click();
            if (d->result() != QDialog::Accepted) {
                blocked += QStringLiteral("the dialog stayed open after OK");
                d->reject();
            }
        };
        ModalService::pushAnswer(a);
        sent.clear();
        open();
        const auto* job = dynamic_cast<const TQVXJobForm*>(form);
        if (blocked.isEmpty() && job && job->LastSaveFailed())
            blocked = QStringLiteral("a call failed");
        return blocked;
    }

    // Answers a failed case left unused go to a throwaway window, so that they answer none of the next
    // case's windows; returns how many there were.
    static int drainAnswers()
    {
        const int left = ModalService::pendingAnswers();
        for (int i = 0; i < left; ++i) {
            QDialog throwaway;
            ModalService::execDialog(&throwaway);
        }
        return left;
    }

    inline static const QChar kColumnSeparator = QChar(0x1f);
    std::shared_ptr<sandbox::Server> demo;
    TORAConnection* conn = nullptr;
    int listener = -1;
    QStringList sent;
    QStringList recorded;

private:
    QString m_serverName;
    std::optional<EditorForms> m_forms;
};
