#include "editors/QVXIntervalCheck.h"

#include "ui_QVXIntervalCheck.h"

#include "EditorSandboxFixture.h"

#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/SpinEdit.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kalyx;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone::utc());

QStringList lines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().isEmpty() ? QStringList() : memo->toPlainText().split(QLatin1Char('\n'));
}

QStringList items(const QListWidget* list)
{
    QStringList r;
    for (int i = 0; i < list->count(); ++i)
        r << list->item(i)->text();
    return r;
}

} // namespace

// The dialog on a sandbox whose clock stands still: SCOTT owns a job with its own interval and next
// run, a job on a named schedule, a job without interval, and the schedule.
class IntervalCheck : public EditorSandboxFixture<>
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        Clock::setSource([] { return kNow; });
        startSandbox(QStringLiteral("icheck"));
        stopServerClock(kNow);
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_NIGHT"),
                            {{"START_DATE", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                             {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_OWN"),
                       {{"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                        {"START_DATE", QDateTime(QDate(2024, 3, 1), QTime(6, 0))},
                        {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=6;BYMINUTE=0;BYSECOND=0")},
                        {"NEXT_RUN_DATE", QDateTime(QDate(2024, 3, 6), QTime(6, 0))}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_NAMED"),
                       {{"SCHEDULE_TYPE", QStringLiteral("NAMED")},
                        {"SCHEDULE_OWNER", QStringLiteral("SCOTT")},
                        {"SCHEDULE_NAME", QStringLiteral("S_NIGHT")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_NONE"), {{"SCHEDULE_TYPE", QStringLiteral("ONCE")}});
        // Objects that end: the schedule on 08.03 at two, the job on 08.03 at noon; one ends far away.
        server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("S_ENDING"),
                            {{"START_DATE", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                             {"END_DATE", QDateTime(QDate(2024, 3, 8), QTime(2, 0))},
                             {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_ENDING"),
                       {{"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                        {"START_DATE", QDateTime(QDate(2024, 3, 1), QTime(6, 0))},
                        {"END_DATE", QDateTime(QDate(2024, 3, 8), QTime(12, 0))},
                        {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=6;BYMINUTE=0;BYSECOND=0")},
                        {"NEXT_RUN_DATE", QDateTime(QDate(2024, 3, 6), QTime(6, 0))}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_ON_ENDING"),
                       {{"SCHEDULE_TYPE", QStringLiteral("NAMED")},
                        {"SCHEDULE_OWNER", QStringLiteral("SCOTT")},
                        {"SCHEDULE_NAME", QStringLiteral("S_ENDING")}});
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_ENDS_LATER"),
                       {{"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                        {"START_DATE", QDateTime(QDate(2024, 3, 1), QTime(6, 0))},
                        {"END_DATE", QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                        {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=6;BYMINUTE=0;BYSECOND=0")},
                        {"NEXT_RUN_DATE", QDateTime(QDate(2024, 3, 6), QTime(6, 0))}});
        // A job whose interval is a PL/SQL date expression.
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_PLSQL"),
                       {{"SCHEDULE_TYPE", QStringLiteral("PLSQL")},
                        {"START_DATE", QDateTime(QDate(2024, 3, 1), QTime(14, 30))},
                        {"REPEAT_INTERVAL", QStringLiteral("SYSTIMESTAMP + 1")},
                        {"NEXT_RUN_DATE", QDateTime(QDate(2024, 3, 6), QTime(14, 30))}});
        connectAsScott();
        DBMSScheduler->SetSQLConnection(conn);
        DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
        dlg = std::make_unique<TFormIntervalCheck>();
        dlg->resize(600, 600);
        dlg->show();
        ui = dlg->ui();
    }
    void TearDown() override
    {
        dlg.reset();
        EditorSandboxFixture::TearDown();
    }

    bool open(TEvaluateObjectType type, const QString& what)
    {
        dlg->EvaluateType = type;
        dlg->ObjectOrExpression = what;
        const bool ok = dlg->PrepareData();
        if (ok)
            dlg->FormShow();
        return ok;
    }
    void evaluate(const QString& expression, const QDateTime& start, int count)
    {
        ui->EDCalndrExpr->setPlainText(expression);
        ui->DTDate->setDate(start.date());
        ui->DTTime->setTime(start.time());
        ui->SPMaxPeriod->SetValue(count);
        ASSERT_TRUE(ui->SBeval->isEnabled());
        ui->SBeval->click();
    }
    void clickDay(int day)
    {
        TCalendar* g = ui->Clndr;
        for (int r = 1; r <= 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (g->CellTextAt(c, r) == QString::number(day)) {
                    QTest::mouseClick(g, Qt::LeftButton, {}, g->CellRect(c, r).center());
                    return;
                }
        ADD_FAILURE() << "no cell for day " << day;
    }
    QColor cellColour(int day)
    {
        TCalendar* g = ui->Clndr;
        QImage image(g->size(), QImage::Format_RGB32);
        g->render(&image);
        for (int r = 1; r <= 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (g->CellTextAt(c, r) == QString::number(day))
                    return image.pixelColor(g->CellRect(c, r).topLeft() + QPoint(2, 2));
        return QColor();
    }

    std::unique_ptr<TFormIntervalCheck> dlg;
    Ui::FormIntervalCheck* ui = nullptr;
};

TEST_F(IntervalCheck, EvaluateNeedsMoreThanFiveCharacters)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"FREQ=", false}, {"  FREQ=  \n", false}, {"FREQ=D", true}, {" FREQ=DAILY ", true}};
    ASSERT_TRUE(open(teotExpression, QString()));
    for (auto [text, enabled] : cases) {
        ui->EDCalndrExpr->setPlainText(QString::fromLatin1(text));
        EXPECT_EQ(ui->SBeval->isEnabled(), enabled) << '"' << text << '"';
    }
}

TEST_F(IntervalCheck, AnExpressionStartsTomorrowAtTheCurrentTime)
{
    ASSERT_TRUE(open(teotExpression, QStringLiteral("FREQ=HOURLY")));
    EXPECT_EQ(ui->EDCalndrExpr->toPlainText(), "FREQ=HOURLY");
    EXPECT_EQ(ui->DTDate->date(), QDate(2024, 3, 6));
    EXPECT_EQ(ui->DTTime->time(), QTime(14, 30, 0));
    // Nothing to name: no "Expression associated with" either.
    EXPECT_TRUE(ui->LBInfo->isHidden());
    EXPECT_TRUE(ui->LBObjectHint->isHidden());
    EXPECT_TRUE(ui->LBObjectType->isHidden());
    EXPECT_TRUE(ui->LBObjectName->isHidden());
    EXPECT_TRUE(ui->LBSchedName->text().isEmpty());
    EXPECT_TRUE(ui->PG->TabVisible(ui->TBInfo));
    EXPECT_FALSE(ui->PG->TabVisible(ui->TBListOfDates));
    EXPECT_FALSE(ui->PG->TabVisible(ui->TBCalndr));
}

TEST_F(IntervalCheck, PrepareDataForJobsAndSchedules)
{
    struct Case
    {
        TEvaluateObjectType type;
        const char* name;
        bool result;
        const char* expression;
        QDateTime start;
        const char* note;
        const char* noteColour;
        const char* objectType;
        bool evaluateEnabled;
    } cases[] = {
        {teotJob, "J_OWN", true, "FREQ=DAILY;BYHOUR=6;BYMINUTE=0;BYSECOND=0", QDateTime(QDate(2024, 3, 6), QTime(6, 0)),
         "", nullptr, "JOB:", true},
        {teotJob, "J_NAMED", true, "FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0",
         QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "Job using named schedule: S_NIGHT", "navy", "JOB:", true},
        {teotJob, "J_NONE", true, "", QDateTime(QDate(2024, 3, 5), QTime(14, 30)),
         "Repeat interval expression is not defined. Can't run evaluate test.", "maroon", "JOB:", false},
        {teotSchedule, "S_NIGHT", true, "FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0",
         QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "", nullptr, "SCHEDULE:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(c.type, QString::fromLatin1(c.name)), c.result);
        EXPECT_EQ(ui->EDCalndrExpr->toPlainText(), QLatin1String(c.expression));
        EXPECT_EQ(QDateTime(ui->DTDate->date(), ui->DTTime->time()), QDateTime(c.start.date(), c.start.time()));
        EXPECT_EQ(ui->LBSchedName->text(), QLatin1String(c.note));
        if (c.noteColour)
            EXPECT_TRUE(ui->LBSchedName->styleSheet().contains(QLatin1String(c.noteColour)))
                << ui->LBSchedName->styleSheet().toStdString();
        EXPECT_FALSE(ui->LBObjectName->isHidden());
        EXPECT_FALSE(ui->LBInfo->isHidden());
        EXPECT_EQ(ui->LBObjectType->text(), QLatin1String(c.objectType));
        EXPECT_EQ(ui->LBObjectName->text(), QLatin1String(c.name));
        EXPECT_EQ(ui->SBeval->isEnabled(), c.evaluateEnabled);
    }
}

TEST_F(IntervalCheck, AJobsCheckListsItsNextRunFirst)
{
    ASSERT_TRUE(open(teotJob, QStringLiteral("J_OWN")));
    ui->SPMaxPeriod->SetValue(3);
    ui->SBeval->click();
    EXPECT_EQ(lines(ui->EDListOfDates),
              QStringList({"06.03.2024 06:00:00", "07.03.2024 06:00:00", "08.03.2024 06:00:00"}));
    EXPECT_EQ(ui->LBFirstStamp->text(), "06.03.2024 06:00:00");
}

// A PL/SQL date expression is evaluated as the scheduler does after each run: every run from the one
// before, the first from the start (Wednesday 06.03.2024 14:30).
TEST_F(IntervalCheck, APlsqlIntervalListsEachRunFromTheOneBefore)
{
    const struct
    {
        const char* expression;
        QStringList expected;
    } cases[] = {
        {"SYSTIMESTAMP + 1", {"07.03.2024 14:30:00", "08.03.2024 14:30:00", "09.03.2024 14:30:00"}},
        {"TRUNC(SYSDATE) + 1 + 6/24", {"07.03.2024 06:00:00", "08.03.2024 06:00:00", "09.03.2024 06:00:00"}},
        {"NEXT_DAY(TRUNC(SYSDATE), 'MONDAY') + 6/24",
         {"11.03.2024 06:00:00", "18.03.2024 06:00:00", "25.03.2024 06:00:00"}},
        // A run at midnight is shown without its time of day.
        {"ADD_MONTHS(TRUNC(SYSDATE, 'MM'), 1)", {"01.04.2024", "01.05.2024", "01.06.2024"}},
        {"SYSTIMESTAMP + INTERVAL '15' MINUTE", {"06.03.2024 14:45:00", "06.03.2024 15:00:00", "06.03.2024 15:15:00"}},
        {"sysdate + numtodsinterval(30, 'MINUTE')",
         {"06.03.2024 15:00:00", "06.03.2024 15:30:00", "06.03.2024 16:00:00"}},
        {"CURRENT_TIMESTAMP(3) + 2", {"08.03.2024 14:30:00", "10.03.2024 14:30:00", "12.03.2024 14:30:00"}},
        // Evaluated at its own run, the last day of the month gives that run again: nothing follows it.
        {"LAST_DAY(TRUNC(SYSDATE)) + 23/24", {"31.03.2024 23:00:00"}},
        // A text in quotes that reads SYSDATE stays a text.
        {"TRUNC(SYSDATE) + LENGTH('SYSDATE')", {"13.03.2024", "20.03.2024", "27.03.2024"}},
    };
    ASSERT_TRUE(open(teotExpression, QString()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        evaluate(QString::fromLatin1(c.expression), QDateTime(QDate(2024, 3, 6), QTime(14, 30)), 3);
        EXPECT_TRUE(ui->MEvalErr->isHidden()) << ui->MEvalErr->toPlainText().toStdString();
        EXPECT_EQ(lines(ui->EDListOfDates), c.expected);
        EXPECT_EQ(ui->LBLastStamp->text(), c.expected.last());
    }
    // A list of schedule names is calendaring syntax, evaluated as such.
    evaluate(QStringLiteral("S_NIGHT"), QDateTime(QDate(2024, 3, 6), QTime(14, 30)), 2);
    EXPECT_EQ(lines(ui->EDListOfDates), QStringList({"07.03.2024 02:00:00", "08.03.2024 02:00:00"}));
    // A broken expression shows the server's message about it, not a calendar syntax error.
    evaluate(QStringLiteral("SYSTIMESTAMP + "), QDateTime(QDate(2024, 3, 6), QTime(14, 30)), 2);
    EXPECT_FALSE(ui->MEvalErr->isHidden());
    const QString error = ui->MEvalErr->toPlainText();
    EXPECT_TRUE(error.startsWith(QLatin1String("Error in evaluating Calendar Expression.\n\nORA-")))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("27418"))) << error.toStdString();
    EXPECT_TRUE(lines(ui->EDListOfDates).isEmpty());
}

TEST_F(IntervalCheck, AJobWithAPlsqlIntervalListsItsNextRunFirst)
{
    ASSERT_TRUE(open(teotJob, QStringLiteral("J_PLSQL")));
    EXPECT_EQ(ui->EDCalndrExpr->toPlainText(), "SYSTIMESTAMP + 1");
    EXPECT_FALSE(ui->LBInfo->isHidden());
    ui->SPMaxPeriod->SetValue(3);
    ui->SBeval->click();
    EXPECT_TRUE(ui->MEvalErr->isHidden()) << ui->MEvalErr->toPlainText().toStdString();
    EXPECT_EQ(lines(ui->EDListOfDates),
              QStringList({"06.03.2024 14:30:00", "07.03.2024 14:30:00", "08.03.2024 14:30:00"}));
}

TEST_F(IntervalCheck, AnObjectWithoutRowIsReportedAndTheDialogStaysClosed)
{
    for (auto [type, name] : {std::pair{teotJob, "J_MISSING"}, std::pair{teotSchedule, "S_MISSING"}}) {
        ModalService::clearAsked();
        ui->EDCalndrExpr->setPlainText(QStringLiteral("FREQ=DAILY"));
        ModalService::pushAnswer({});
        EXPECT_FALSE(open(type, QString::fromLatin1(name)));
        ASSERT_EQ(ModalService::asked().size(), 1);
        const ModalRequest& r = ModalService::asked().first();
        EXPECT_EQ(r.caption, "Error");
        EXPECT_EQ(r.icon, MsgIcon::Error);
        EXPECT_EQ(r.text, QStringLiteral("Can not obtain CalendarExpression and startdate from object: ") +
                              QString::fromLatin1(name));
        EXPECT_TRUE(ui->EDCalndrExpr->toPlainText().isEmpty());
        EXPECT_FALSE(ui->SBeval->isEnabled());
    }
}

TEST_F(IntervalCheck, ResultsFillListLabelsGridAndDayList)
{
    struct Case
    {
        int count;
        const char* first;
        const char* last;
        int lines;
    } cases[] = {{1, "06.03.2024 10:00:00", "06.03.2024 10:00:00", 1},
                 {5, "06.03.2024 10:00:00", "10.03.2024 10:00:00", 5}};
    ASSERT_TRUE(open(teotExpression, QString()));
    for (const Case& c : cases) {
        evaluate(QStringLiteral("FREQ=DAILY;BYHOUR=10;BYMINUTE=0;BYSECOND=0"),
                 QDateTime(QDate(2024, 3, 6), QTime(9, 0)), c.count);
        EXPECT_EQ(lines(ui->EDListOfDates).size(), c.lines);
        EXPECT_EQ(ui->LBFirstStamp->text(), QLatin1String(c.first));
        EXPECT_EQ(ui->LBLastStamp->text(), QLatin1String(c.last));
        EXPECT_EQ(ui->EDListOfDates->textCursor().position(), 0);
        EXPECT_EQ(ui->Clndr->CalendarDate(), encodeDateTime(2024, 3, 6, 10, 0, 0));
        EXPECT_EQ(ui->SPYear->Value(), 2024);
        EXPECT_EQ(ui->SPMonth->Value(), 3);
        EXPECT_FALSE(ui->PG->TabVisible(ui->TBInfo));
        EXPECT_TRUE(ui->PG->TabVisible(ui->TBListOfDates));
        EXPECT_TRUE(ui->PG->TabVisible(ui->TBCalndr));
        EXPECT_EQ(items(ui->LBStampOfDay), QStringList({"06.03.2024 10:00:00"}));
    }
}

TEST_F(IntervalCheck, GridPaintsRunDaysYellowTheSelectedDayAquaAndTheHeaderAsButtons)
{
    ASSERT_TRUE(open(teotExpression, QString()));
    evaluate(QStringLiteral("FREQ=DAILY;INTERVAL=2;BYHOUR=8;BYMINUTE=0;BYSECOND=0"),
             QDateTime(QDate(2024, 3, 6), QTime(9, 0)), 3); // 8, 10 and 12 March
    ui->PG->SetActivePage(ui->TBCalndr);
    EXPECT_EQ(cellColour(8), QColor(0, 255, 255)); // selected: the first run
    EXPECT_EQ(cellColour(10), QColor(Qt::yellow));
    EXPECT_EQ(cellColour(12), QColor(Qt::yellow));
    EXPECT_EQ(cellColour(9), dlg->palette().color(QPalette::Base));
    EXPECT_EQ(cellColour(14), dlg->palette().color(QPalette::Base));

    TCalendar* g = ui->Clndr;
    QImage image(g->size(), QImage::Format_RGB32);
    g->render(&image);
    EXPECT_EQ(image.pixelColor(g->CellRect(3, 0).topLeft() + QPoint(2, 2)), dlg->palette().color(QPalette::Button));

    // Another month has no run day.
    ui->SPMonth->SetValue(4);
    EXPECT_EQ(cellColour(10), dlg->palette().color(QPalette::Base));
}

TEST_F(IntervalCheck, DayListWindowFollowsTheFirstRunThenTheCalendarDay)
{
    ASSERT_TRUE(open(teotExpression, QString()));
    evaluate(QStringLiteral("FREQ=HOURLY;BYMINUTE=0;BYSECOND=0"), QDateTime(QDate(2024, 3, 6), QTime(9, 30)), 40);
    QStringList window;
    for (int h = 10; h < 24; ++h)
        window << QString::asprintf("06.03.2024 %02d:00:00", h);
    const QStringList firstDay = window;
    window << "07.03.2024"; // midnight shows as the date alone
    for (int h = 1; h < 10; ++h)
        window << QString::asprintf("07.03.2024 %02d:00:00", h);
    EXPECT_EQ(items(ui->LBStampOfDay), window);

    ui->PG->SetActivePage(ui->TBCalndr);
    clickDay(8);
    EXPECT_EQ(items(ui->LBStampOfDay), QStringList({"08.03.2024", "08.03.2024 01:00:00"})); // the end of the 40 runs
    clickDay(6);
    EXPECT_EQ(items(ui->LBStampOfDay), firstDay);
    const TDateTime before = ui->Clndr->CalendarDate();
    clickDay(6);
    EXPECT_EQ(ui->Clndr->CalendarDate(), before);
    EXPECT_EQ(items(ui->LBStampOfDay), firstDay);
}

TEST_F(IntervalCheck, SpinsMoveTheGridFallingBackToThe28th)
{
    struct Case
    {
        TDateTime gridDate;
        int year, month;
        const char* expected;
    } cases[] = {
        {encodeDate(2026, 1, 31), 2026, 2, "2026-02-28"}, {encodeDate(2024, 1, 31), 2024, 2, "2024-02-28"},
        {encodeDate(2026, 3, 31), 2026, 4, "2026-04-28"}, {encodeDate(2028, 2, 29), 2029, 2, "2029-02-28"},
        {encodeDate(2026, 5, 15), 2026, 6, "2026-06-15"},
    };
    for (const Case& c : cases) {
        ui->Clndr->SetCalendarDate(c.gridDate);
        {
            const QSignalBlocker by(ui->SPYear), bm(ui->SPMonth);
            ui->SPYear->SetValue(ui->Clndr->Year());
            ui->SPMonth->SetValue(ui->Clndr->Month());
        }
        if (c.year != ui->SPYear->Value())
            ui->SPYear->SetValue(c.year);
        if (c.month != ui->SPMonth->Value())
            ui->SPMonth->SetValue(c.month);
        EXPECT_EQ(QString::asprintf("%04d-%02d-%02d", ui->Clndr->Year(), ui->Clndr->Month(), ui->Clndr->Day()),
                  QLatin1String(c.expected));
    }
}

TEST_F(IntervalCheck, YearSpinClampsAndTakesTheGridAlong)
{
    ASSERT_TRUE(open(teotExpression, QString()));
    evaluate(QStringLiteral("FREQ=DAILY;BYHOUR=10;BYMINUTE=0;BYSECOND=0"), QDateTime(QDate(2024, 3, 6), QTime(9, 0)),
             1);
    ASSERT_EQ(ui->SPYear->Value(), 2024);
    evaluate(QStringLiteral("FREQ=DAILY;BYHOUR=10;BYMINUTE=0;BYSECOND=0"), QDateTime(QDate(1999, 6, 6), QTime(9, 0)),
             1);
    EXPECT_EQ(ui->LBFirstStamp->text(), "06.06.1999 10:00:00");
    EXPECT_EQ(ui->SPYear->Value(), 2000);
    EXPECT_EQ(ui->Clndr->Year(), 2000);
    EXPECT_EQ(ui->Clndr->Month(), 6);
}

TEST_F(IntervalCheck, AnEvaluationWithoutRunsOrWithAnErrorLeavesNothingOfTheLastOne)
{
    struct Case
    {
        const char* expression;
        bool error;
    } cases[] = {{"FREQ=YEARLY;BYDATE=20240301", false}, {"FREQ=DAILY;BYHOUR=25", true}};
    ASSERT_TRUE(open(teotExpression, QString()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        evaluate(QStringLiteral("FREQ=DAILY;BYHOUR=10;BYMINUTE=0;BYSECOND=0"),
                 QDateTime(QDate(2024, 3, 6), QTime(9, 0)), 5);
        ASSERT_EQ(lines(ui->EDListOfDates).size(), 5);
        ASSERT_EQ(cellColour(7), QColor(Qt::yellow));
        evaluate(QString::fromLatin1(c.expression), QDateTime(QDate(2024, 3, 6), QTime(9, 0)), 5);
        EXPECT_TRUE(dlg->EvaluatedStamps().isEmpty());
        EXPECT_TRUE(lines(ui->EDListOfDates).isEmpty());
        EXPECT_TRUE(ui->LBFirstStamp->text().isEmpty());
        EXPECT_TRUE(ui->LBLastStamp->text().isEmpty());
        EXPECT_EQ(ui->LBStampOfDay->count(), 0);
        EXPECT_EQ(cellColour(7), dlg->palette().color(QPalette::Base));
        EXPECT_EQ(ui->MEvalErr->isHidden(), !c.error);
        EXPECT_EQ(ui->PG->TabVisible(ui->TBInfo), c.error);
        EXPECT_EQ(ui->PG->TabVisible(ui->TBCalndr), !c.error);
        if (c.error) {
            const QStringList err = lines(ui->MEvalErr);
            ASSERT_GE(err.size(), 3);
            EXPECT_EQ(err[0], "Error in evaluating Calendar Expression.");
            EXPECT_EQ(err[1], "");
            EXPECT_TRUE(err[2].startsWith("ORA-")) << err[2].toStdString();
        }
    }
}

TEST_F(IntervalCheck, EveryOpeningStartsWithoutResults)
{
    ASSERT_TRUE(open(teotExpression, QString()));
    evaluate(QStringLiteral("FREQ=DAILY;BYHOUR=10;BYMINUTE=0;BYSECOND=0"), QDateTime(QDate(2024, 3, 6), QTime(9, 0)),
             5);
    ASSERT_TRUE(open(teotSchedule, QStringLiteral("S_NIGHT")));
    EXPECT_TRUE(dlg->EvaluatedStamps().isEmpty());
    EXPECT_TRUE(lines(ui->EDListOfDates).isEmpty());
    EXPECT_TRUE(ui->LBFirstStamp->text().isEmpty());
    EXPECT_EQ(ui->LBStampOfDay->count(), 0);
    EXPECT_TRUE(ui->PG->TabVisible(ui->TBInfo));
    EXPECT_FALSE(ui->PG->TabVisible(ui->TBListOfDates));
}

TEST_F(IntervalCheck, ALeftSpinTakesItsTypedValueOrItsMinimum)
{
    const std::pair<const char*, const char*> cases[] = {{"x", "1"}, {"", "1"}, {"7", "7"}, {"40", "12"}};
    for (auto [typed, after] : cases) {
        ui->SPMonth->SetValue(5);
        ui->SPMonth->SetText(QString::fromLatin1(typed));
        emit ui->SPMonth->Exit();
        EXPECT_EQ(ui->SPMonth->Text(), QLatin1String(after)) << typed;
    }
}

TEST_F(IntervalCheck, CloseAndEscLeaveTheDialog)
{
    for (const char* how : {"close", "esc"}) {
        dlg->show();
        ASSERT_TRUE(dlg->isVisible());
        if (QLatin1String(how) == QLatin1String("close"))
            ui->BitBtn1->click();
        else
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible()) << how;
        EXPECT_EQ(dlg->result(), int(mrCancel)) << how;
    }
}

TEST_F(IntervalCheck, EvaluatingWithoutAConnectionShowsTheErrorInTheMemo)
{
    ASSERT_TRUE(open(teotExpression, QStringLiteral("FREQ=DAILY")));
    DBMSScheduler->SetSQLConnection(nullptr);
    EXPECT_NO_THROW(ui->SBeval->click());
    EXPECT_TRUE(ui->PProgress->isHidden());
    EXPECT_TRUE(dlg->EvaluatedStamps().isEmpty());
    EXPECT_FALSE(ui->MEvalErr->isHidden());
    EXPECT_TRUE(ui->MEvalErr->toPlainText().startsWith("Error in evaluating Calendar Expression.\n\n"));
    EXPECT_GT(ui->MEvalErr->toPlainText().size(), 42);
    EXPECT_TRUE(ModalService::asked().isEmpty());
    // The memo fills its page, over the info box.
    dlg->resize(700, 500);
    dlg->show();
    QWidget* page = ui->MEvalErr->parentWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect filled = page->contentsRect().marginsRemoved(page->layout()->contentsMargins());
    EXPECT_EQ(ui->MEvalErr->geometry(), filled);
    EXPECT_GE(ui->MEvalErr->geometry().height(), page->height() * 3 / 4);
    dlg->hide();
}

TEST_F(IntervalCheck, TheRunListStopsAtTheEndDate)
{
    const struct
    {
        TEvaluateObjectType type;
        const char* name;
        QStringList runs;
        const char* note; // empty: the end lies beyond the listed runs, or there is none
    } cases[] = {
        {teotSchedule,
         "S_ENDING",
         {"01.03.2024 02:00:00", "02.03.2024 02:00:00", "03.03.2024 02:00:00", "04.03.2024 02:00:00",
          "05.03.2024 02:00:00", "06.03.2024 02:00:00", "07.03.2024 02:00:00", "08.03.2024 02:00:00"},
         "The schedule ends on 08.03.2024 02:00:00: no runs after that date."},
        {teotJob,
         "J_ENDING",
         {"06.03.2024 06:00:00", "07.03.2024 06:00:00", "08.03.2024 06:00:00"},
         "The schedule ends on 08.03.2024 12:00:00: no runs after that date."},
        // A job on a named schedule ends with the schedule.
        {teotJob,
         "J_ON_ENDING",
         {"01.03.2024 02:00:00", "02.03.2024 02:00:00", "03.03.2024 02:00:00", "04.03.2024 02:00:00",
          "05.03.2024 02:00:00", "06.03.2024 02:00:00", "07.03.2024 02:00:00", "08.03.2024 02:00:00"},
         "The schedule ends on 08.03.2024 02:00:00: no runs after that date."},
        {teotJob,
         "J_ENDS_LATER",
         {"06.03.2024 06:00:00", "07.03.2024 06:00:00", "08.03.2024 06:00:00", "09.03.2024 06:00:00"},
         ""},
        {teotSchedule,
         "S_NIGHT",
         {"01.03.2024 02:00:00", "02.03.2024 02:00:00", "03.03.2024 02:00:00", "04.03.2024 02:00:00"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.type, QString::fromLatin1(c.name)));
        EXPECT_TRUE(ui->LBEndNote->isHidden());
        ui->SPMaxPeriod->SetValue(c.runs.size() + (*c.note ? 3 : 0));
        ui->SBeval->click();
        EXPECT_EQ(lines(ui->EDListOfDates), c.runs);
        EXPECT_EQ(ui->LBLastStamp->text(), c.runs.last());
        EXPECT_EQ(ui->LBEndNote->isHidden(), !*c.note);
        EXPECT_EQ(ui->LBEndNote->text(), QString::fromLatin1(c.note));
        // No day after the end is marked in the grid.
        EXPECT_FALSE(dlg->IsRunDay(2024, 3, 9) && *c.note);
    }

    // The start moved past the end: nothing to list, and the note says why.
    ASSERT_TRUE(open(teotSchedule, QStringLiteral("S_ENDING")));
    ui->DTDate->setDate(QDate(2024, 3, 9));
    ui->SBeval->click();
    EXPECT_TRUE(lines(ui->EDListOfDates).isEmpty());
    EXPECT_FALSE(ui->LBEndNote->isHidden());

    // An expression has no end of its own, unless its caller sets one after preparing.
    ASSERT_TRUE(open(teotExpression, QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0")));
    EXPECT_EQ(dlg->EndDate, 0);
    dlg->EndDate = encodeDateTime(2024, 3, 7, 2, 0, 0);
    ui->SPMaxPeriod->SetValue(10);
    ui->SBeval->click();
    EXPECT_EQ(lines(ui->EDListOfDates), QStringList({"07.03.2024 02:00:00"}));
    EXPECT_FALSE(ui->LBEndNote->isHidden());
}
