#include "MainWindowFixture.h"

#include "mainwindow/QVXDependenciDialog.h"
#include "mainwindow/QVXFrame_Object.h"
#include "mainwindow/TreeImages.h"
#include "mainwindow/mtShape.h"

#include "ui_QVXDependenciDialog.h"
#include "ui_QVXFrame_Object.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// The dependency chart on the demo schema a new sandbox is seeded with, in the real main window.
class DependencyChartDemo : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        demo = sandbox::Server::create(o);
        demo->registerAs(QStringLiteral("depdemo"));
        names.append(QStringLiteral("depdemo"));
        conn = addConnection(QStringLiteral("Demo"), db(QStringLiteral("depdemo")), QStringLiteral("SCOTT"));
        select(conn);
        connectSelected(QStringLiteral("tiger"));
        ASSERT_TRUE(conn->IsConnected());
        sql = window->GetActualSQLConnection();
        chart = std::make_unique<TDialogSchedDepend>();
        DialogSchedDepend = chart.get();
    }
    void TearDown() override
    {
        chart.reset();
        MainWindowFixture::TearDown();
    }

    Ui::DialogSchedDepend* ui() const { return chart->ui(); }
    static QString name(TFRSchedObj* box) { return box->ui()->LBObjectName->text(); }
    static QString owner(TFRSchedObj* box) { return box->ui()->LBOwner->text(); }
    static QString desc(TFRSchedObj* box) { return box->ui()->LBDesc->text(); }
    static bool red(TFRSchedObj* box)
    {
        return box->ui()->LBDesc->palette().color(QPalette::WindowText) == QColor(0xff, 0x00, 0x00);
    }

    QStringList visibleTabs() const
    {
        QStringList r;
        for (QWidget* page : {ui()->TBJob, ui()->TBProgram, ui()->TBSchedule})
            if (ui()->PGSchema->TabVisible(page))
                r << page->objectName();
        return r;
    }

    // The job boxes of a program or schedule page, shown or not, in the order they were added.
    static QList<TFRSchedObj*> jobBoxes(QScrollArea* sb)
    {
        QList<TFRSchedObj*> r;
        for (auto* b : sb->widget()->findChildren<TFRSchedObj*>(Qt::FindDirectChildrenOnly))
            if (b->ObjectType() == qvxJob)
                r << b;
        return r;
    }
    static QList<MultiShape*> connectors(QScrollArea* sb)
    {
        QList<MultiShape*> r;
        for (auto* s : sb->widget()->findChildren<MultiShape*>(Qt::FindDirectChildrenOnly))
            if (s->Tag() > 100)
                r << s;
        return r;
    }

    static void click(QLabel* link) { QTest::mouseClick(link, Qt::LeftButton); }

    std::shared_ptr<sandbox::Server> demo;
    TORAConnection* conn = nullptr;
    TSQLConnection* sql = nullptr;
    std::unique_ptr<TDialogSchedDepend> chart;
};

TEST_F(DependencyChartDemo, JobChartShowsTheNamedScheduleAndTheProgram)
{
    const QString none = QStringLiteral("No dependencies for this object");
    const QString unknown = QStringLiteral("Can't obtain informations about the object!");
    struct Case
    {
        const char* job;
        const char* owner;    // as handed to the chart
        const char* schedule; // the schedule box's name, "" when it is hidden
        const char* scheduleComments;
        const char* program; // likewise the program box
        const char* programComments;
        const char* boxOwner; // the owner the shown boxes name
        QString jobDesc;
        bool redDesc;
        bool commentCaption;
    };
    // In this order on the one dialog: each drawing follows the one before.
    const Case cases[] = {
        {"J_CLEANUP", "", "S_NIGHTLY", "Every night at two", "P_CLEANUP", "Removes old rows", "SCOTT",
         "Nightly clean-up", false, true},
        // Nothing known of the job: no box or arrow of the drawing before stays, only the message.
        {"J_MISSING", "", "", "", "", "", "", unknown, true, false},
        {"J_BACKUP", "", "S_WORKDAYS", "Working days in the morning", "", "", "SCOTT", "Disabled backup", false, true},
        {"J_ARCHIVE", "", "", "", "P_ARCHIVE", "Archives orders", "SCOTT", "Weekly archive, waiting for its target",
         false, true},
        // A one-off schedule of its own, and no program.
        {"J_ONCE", "", "", "", "", "", "", none, false, false},
        {"J_STATS", "", "", "", "", "", "", none, false, false},
        {"J_CLEANUP", "", "S_NIGHTLY", "Every night at two", "P_CLEANUP", "Removes old rows", "SCOTT",
         "Nightly clean-up", false, true},
        {"J_MISSING", "", "", "", "", "", "", unknown, true, false},
        // Another schema's job, its owner given in lower case; its objects are that schema's.
        {"J_PAYROLL", "hr", "S_MONTH_END", "", "P_PAYROLL", "", "HR", "", false, true},
        // The program of another owner with the name of one of SCOTT's.
        {"J_HR_CLEANUP", "", "", "", "P_CLEANUP", "Removes old personnel rows", "HR", "Runs the personnel clean-up",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        chart->DrawSchema(sql, qvxJob, QString::fromLatin1(c.job), QString::fromLatin1(c.owner));
        EXPECT_EQ(visibleTabs(), QStringList{QStringLiteral("TBJob")});
        EXPECT_EQ(ui()->PGSchema->ActivePage(), ui()->TBJob);
        EXPECT_EQ(ui()->PJob->text(), QStringLiteral("Dependency chart for job ") + QString::fromLatin1(c.job));
        TFRSchedObj* job = ui()->FRJob;
        EXPECT_EQ(name(job), QString::fromLatin1(c.job));
        EXPECT_EQ(owner(job), *c.owner ? QString::fromLatin1(c.owner).toUpper() : QStringLiteral("SCOTT"));
        EXPECT_EQ(job->ui()->LBType->text(), QStringLiteral("Job"));
        EXPECT_EQ(desc(job), c.jobDesc);
        EXPECT_EQ(red(job), c.redDesc);
        EXPECT_EQ(!job->ui()->LBComm->isHidden(), c.commentCaption);
        EXPECT_TRUE(job->ui()->LBDepend->isHidden());
        const struct
        {
            TFRSchedObj* box;
            MultiShape* arrow;
            const char* name;
            const char* comments;
            const char* type;
        } boxes[] = {{ui()->FRScheduler, ui()->shSchedArrow, c.schedule, c.scheduleComments, "Schedule"},
                     {ui()->FRProgram, ui()->shProgramArrow, c.program, c.programComments, "Program"}};
        for (const auto& b : boxes) {
            SCOPED_TRACE(b.type);
            const bool shown = *b.name != 0;
            EXPECT_EQ(!b.box->isHidden(), shown);
            EXPECT_EQ(!b.arrow->isHidden(), shown);
            if (!shown)
                continue;
            EXPECT_EQ(name(b.box), QString::fromLatin1(b.name));
            EXPECT_EQ(owner(b.box), QString::fromLatin1(c.boxOwner));
            EXPECT_EQ(desc(b.box), QString::fromLatin1(b.comments));
            EXPECT_EQ(b.box->ui()->LBType->text(), QString::fromLatin1(b.type));
        }
        // The kind's picture alone, centred at the top of the box.
        for (TFRSchedObj* box : {ui()->FRJob, ui()->FRScheduler, ui()->FRProgram}) {
            if (box->isHidden())
                continue;
            const QList<QLabel*> pictures = {box->ui()->IMJob, box->ui()->IMSched, box->ui()->IMProgram};
            QLabel* shown = box == ui()->FRJob ? pictures[0] : box == ui()->FRScheduler ? pictures[1] : pictures[2];
            for (QLabel* p : pictures)
                EXPECT_EQ(!p->isHidden(), p == shown) << p->objectName().toStdString();
            EXPECT_EQ(shown->pos(), QPoint(120, 16));
        }
    }
    EXPECT_EQ(ui()->shSchedArrow->Shape(), jstArrowDown);
    EXPECT_EQ(ui()->shProgramArrow->Shape(), jstArrowDown);
}

TEST_F(DependencyChartDemo, ProgramAndScheduleChartsListTheJobsOfThatOwnersObject)
{
    // SCOTT's job on HR's schedule of the same name as one of SCOTT's.
    demo->addSchedule(QStringLiteral("HR"), QStringLiteral("S_WORKDAYS"),
                      {{QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=DAILY")}});
    demo->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_HR_DAYS"),
                 {{QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                  {QStringLiteral("SCHEDULE_OWNER"), QStringLiteral("HR")},
                  {QStringLiteral("SCHEDULE_NAME"), QStringLiteral("S_WORKDAYS")},
                  {QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("NAMED")}});
    struct Case
    {
        TqvxType type;
        const char* object;
        const char* owner;
        QString title;
        QString comments;
        QStringList jobs; // in the column from the top
        int left;         // of the job boxes
        int below;        // how far the line ends below the top of the last job box
    };
    const Case cases[] = {
        {qvxProgram,
         "P_CLEANUP",
         "",
         "Dependency chart for program P_CLEANUP",
         "Removes old rows",
         {"J_CLEANUP", "J_PURGE_AUDIT", "J_PURGE_TEMP"},
         329,
         31},
        {qvxSchedule,
         "S_WORKDAYS",
         "",
         "Dependency chart for schedule S_WORKDAYS",
         "Working days in the morning",
         {"J_BACKUP"},
         330,
         30},
        // A one-off schedule no job uses: the main box alone, no triangle, no line.
        {qvxSchedule, "S_ONCE", "", "Dependency chart for schedule S_ONCE", "", {}, 0, 0},
        // HR's own jobs on HR's program: none (SCOTT's J_HR_CLEANUP is not HR's).
        {qvxProgram,
         "P_CLEANUP",
         "hr",
         "Dependency chart for program P_CLEANUP",
         "Removes old personnel rows",
         {},
         0,
         0},
        {qvxProgram,
         "P_GONE",
         "",
         "Dependency chart for program P_GONE",
         "Can't obtain informations about the object!",
         {},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        chart->DrawSchema(sql, c.type, QString::fromLatin1(c.object), QString::fromLatin1(c.owner));
        const bool program = c.type == qvxProgram;
        QScrollArea* sb = program ? ui()->SBProgram : ui()->SBSchedule;
        TFRSchedObj* mainBox = program ? ui()->FRProgramOnTBProgram : ui()->FRSchedOnTBSched;
        MultiShape* triangle = program ? ui()->MSMainUpArrowP : ui()->MSMainUpArrowS;
        MultiShape* line = program ? ui()->MSVertLineP : ui()->MSVertLineS;
        EXPECT_EQ(visibleTabs(), QStringList{program ? QStringLiteral("TBProgram") : QStringLiteral("TBSchedule")});
        EXPECT_EQ((program ? ui()->PProgram : ui()->PSchedule)->text(), c.title);
        EXPECT_EQ(name(mainBox), QString::fromLatin1(c.object));
        EXPECT_EQ(desc(mainBox), c.comments);
        EXPECT_TRUE(mainBox->ui()->LBDepend->isHidden());

        const QList<TFRSchedObj*> boxes = jobBoxes(sb);
        QStringList jobs;
        for (TFRSchedObj* b : boxes)
            jobs << name(b);
        EXPECT_EQ(jobs, c.jobs);
        EXPECT_EQ(!triangle->isHidden(), !c.jobs.isEmpty());
        EXPECT_EQ(!line->isHidden(), !c.jobs.isEmpty());
        const QList<MultiShape*> lines = connectors(sb);
        ASSERT_EQ(lines.size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            TFRSchedObj* b = boxes[i];
            EXPECT_EQ(b->objectName(), QStringLiteral("JB") + QString::number(i + 2));
            EXPECT_EQ(b->pos(), QPoint(c.left, 258 + 241 * i));
            EXPECT_EQ(owner(b), QStringLiteral("SCOTT"));
            MultiShape* s = lines[i];
            EXPECT_EQ(s->objectName(), QStringLiteral("shape") + QString::number(i + 2));
            EXPECT_EQ(s->Shape(), jstHorzline);
            EXPECT_EQ(s->geometry(), QRect(line->x(), b->y() + c.below, c.left, 10));
            // The connector runs under its box: where both are, the box is on top.
            QWidget* top = sb->widget()->childAt(c.left + 20, s->y());
            EXPECT_TRUE(top == b || b->isAncestorOf(top));
        }
        if (!boxes.isEmpty()) {
            EXPECT_EQ(line->y() + line->height(), boxes.last()->y() + c.below);
            // The page grows with its boxes, so the scroll area reaches the last one.
            EXPECT_GE(sb->widget()->height(), boxes.last()->geometry().bottom());
        }
    }
}

TEST_F(DependencyChartDemo, DrawingTwiceKeepsOnlyTheSecondDrawingsBoxes)
{
    for (int drawing = 0; drawing < 2; ++drawing)
        chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_CLEANUP"), QString());
    // Without giving the event loop a turn: what the first drawing added is gone at once.
    QStringList shown;
    for (QObject* o : ui()->SBProgram->widget()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && w != ui()->FRProgramOnTBProgram)
            shown << w->objectName();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"JB2", "JB3", "JB4", "MSMainUpArrowP", "MSVertLineP", "shape2", "shape3", "shape4"}));
    EXPECT_EQ(jobBoxes(ui()->SBProgram).size(), 3);

    // Drawing another program on the same page: the jobs of the first are freed too.
    chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_BACKUP"), QString());
    EXPECT_TRUE(jobBoxes(ui()->SBProgram).isEmpty());
    EXPECT_TRUE(connectors(ui()->SBProgram).isEmpty());
}

TEST_F(DependencyChartDemo, ThePageFillsTheViewWhenTheChartIsDrawnBeforeItIsShown)
{
    // The main window draws first and shows after: the views only get their size then.
    for (TqvxType type : {qvxProgram, qvxSchedule}) {
        chart->hide();
        chart->DrawSchema(sql, type, type == qvxProgram ? QStringLiteral("P_CLEANUP") : QStringLiteral("S_WORKDAYS"),
                          QString());
        chart->show();
        QCoreApplication::processEvents();
        for (int grow = 0; grow < 2; ++grow) {
            QScrollArea* sb = type == qvxProgram ? ui()->SBProgram : ui()->SBSchedule;
            if (!sb->isVisible())
                continue;
            const QSize view = sb->viewport()->size();
            EXPECT_GE(sb->widget()->width(), view.width()) << type << " " << grow;
            EXPECT_GE(sb->widget()->height(), view.height()) << type << " " << grow;
            chart->resize(chart->size() + QSize(120, 80));
            QCoreApplication::processEvents();
        }
    }
}

TEST_F(DependencyChartDemo, ShowDependenciesLinksRedrawTheChartForTheirBox)
{
    ModalService::clearAsked();
    chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_CLEANUP"), QString());
    const QList<TFRSchedObj*> boxes = jobBoxes(ui()->SBProgram);
    ASSERT_EQ(boxes.size(), 3);
    click(boxes[0]->ui()->LBDepend);
    EXPECT_EQ(visibleTabs(), QStringList{QStringLiteral("TBJob")});
    EXPECT_EQ(name(ui()->FRJob), QStringLiteral("J_CLEANUP"));
    EXPECT_EQ(owner(ui()->FRJob), QStringLiteral("SCOTT"));

    click(ui()->FRScheduler->ui()->LBDepend);
    EXPECT_EQ(visibleTabs(), QStringList{QStringLiteral("TBSchedule")});
    EXPECT_EQ(name(ui()->FRSchedOnTBSched), QStringLiteral("S_NIGHTLY"));
    ASSERT_EQ(jobBoxes(ui()->SBSchedule).size(), 1);
    EXPECT_EQ(name(jobBoxes(ui()->SBSchedule).first()), QStringLiteral("J_CLEANUP"));

    // Another schema's objects are looked up in that schema: the owner goes with the link.
    chart->DrawSchema(sql, qvxJob, QStringLiteral("J_PAYROLL"), QStringLiteral("HR"));
    click(ui()->FRProgram->ui()->LBDepend);
    EXPECT_EQ(visibleTabs(), QStringList{QStringLiteral("TBProgram")});
    EXPECT_EQ(owner(ui()->FRProgramOnTBProgram), QStringLiteral("HR"));
    EXPECT_EQ(desc(ui()->FRProgramOnTBProgram), QString());
    EXPECT_FALSE(red(ui()->FRProgramOnTBProgram));
    EXPECT_EQ(ModalService::asked().size(), 0);
}

TEST_F(DependencyChartDemo, AFailingReadFromALinkShowsTheErrorBox)
{
    chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_CLEANUP"), QString());
    const QList<TFRSchedObj*> boxes = jobBoxes(ui()->SBProgram);
    ASSERT_FALSE(boxes.isEmpty());
    demo->failNext(QRegularExpression(QStringLiteral("ALL_SCHEDULER_JOBS JB")),
                   QStringLiteral("ORA-00942: table or view does not exist"));
    ModalService::pushAnswer(ModalAnswer{});
    ModalService::clearAsked();
    click(boxes[0]->ui()->LBDepend);
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().first().icon, MsgIcon::Error);
    EXPECT_TRUE(ModalService::asked().first().text.contains(QLatin1String("ORA-00942")));
    // The next drawing works again.
    click(boxes[1]->ui()->LBDepend);
    EXPECT_EQ(name(ui()->FRJob), QStringLiteral("J_PURGE_AUDIT"));
}

TEST_F(DependencyChartDemo, GoToDetailSelectsTheObjectOrSaysItIsNotThere)
{
    chart->DrawSchema(sql, qvxJob, QStringLiteral("J_CLEANUP"), QString());
    chart->setResult(-1);
    ModalService::clearAsked();
    click(ui()->FRProgram->ui()->LBGoToDetail);
    EXPECT_TRUE(ModalService::asked().isEmpty());
    ASSERT_NE(window->TVMain()->Selected(), nullptr);
    EXPECT_EQ(window->TVMain()->Selected()->Text(), QStringLiteral("P_CLEANUP"));
    EXPECT_EQ(window->PGMain()->ActivePage(), window->Page("TBProgramDetail"));
    EXPECT_EQ(chart->result(), int(mrCancel)); // the chart closed

    // HR's objects are not in the tree of SCOTT's connection.
    chart->DrawSchema(sql, qvxJob, QStringLiteral("J_PAYROLL"), QStringLiteral("HR"));
    chart->setResult(-1);
    ModalService::pushAnswer(ModalAnswer{});
    click(ui()->FRProgram->ui()->LBGoToDetail);
    ASSERT_EQ(ModalService::asked().size(), 1);
    const ModalRequest& q = ModalService::asked().first();
    EXPECT_EQ(q.caption, QStringLiteral("Object not found"));
    EXPECT_EQ(q.text, QStringLiteral("Can't find object P_PAYROLL owned by HR.\r\n Is schema HR conenected?"));
    EXPECT_EQ(q.icon, MsgIcon::Information);
    EXPECT_EQ(q.buttons, int(mbOK));
    EXPECT_EQ(chart->result(), -1); // the chart stays open
    EXPECT_EQ(window->TVMain()->Selected()->Text(), QStringLiteral("P_CLEANUP"));
}

TEST_F(DependencyChartDemo, FailingReadsOfAProgramChartAreOnlyShownInTheChart)
{
    const struct
    {
        const char* failing;
        QString comments;
        QStringList jobs;
    } cases[] = {
        // The main program cannot be read: the message in its box, the jobs still listed.
        {"ALL_SCHEDULER_PROGRAMS",
         "Can't obtain informations about the object!",
         {"J_CLEANUP", "J_PURGE_AUDIT", "J_PURGE_TEMP"}},
        // The job list cannot be read: no job box, no triangle or line.
        {"Select \\* from ALL_SCHEDULER_JOBS", "Removes old rows", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        demo->failNext(QRegularExpression(QString::fromLatin1(c.failing)),
                       QStringLiteral("ORA-00942: table or view does not exist"));
        ModalService::clearAsked();
        chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_CLEANUP"), QString());
        EXPECT_TRUE(ModalService::asked().isEmpty());
        EXPECT_EQ(desc(ui()->FRProgramOnTBProgram), c.comments);
        QStringList jobs;
        for (TFRSchedObj* b : jobBoxes(ui()->SBProgram))
            jobs << name(b);
        EXPECT_EQ(jobs, c.jobs);
        EXPECT_EQ(ui()->MSVertLineP->isHidden(), c.jobs.isEmpty());
    }
}

// A program that many jobs run: its chart lists every job, and the boxes it makes are used again by the
// next drawing.
class DependencyChartOfManyJobs : public DependencyChartDemo
{
protected:
    static constexpr int kJobs = 300;

    void SetUp() override
    {
        DependencyChartDemo::SetUp();
        demo->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P_MANY"),
                         {{QStringLiteral("PROGRAM_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                          {QStringLiteral("PROGRAM_ACTION"), QStringLiteral("begin null; end;")}});
        for (int i = 0; i < kJobs; ++i)
            demo->addJob(QStringLiteral("SCOTT"), jobName(i),
                         {{QStringLiteral("PROGRAM_OWNER"), QStringLiteral("SCOTT")},
                          {QStringLiteral("PROGRAM_NAME"), QStringLiteral("P_MANY")},
                          {QStringLiteral("JOB_TYPE"), QVariant()},
                          {QStringLiteral("JOB_ACTION"), QVariant()},
                          {QStringLiteral("COMMENTS"), QStringLiteral("job %1 of many").arg(i)}});
    }

    static QString jobName(int i) { return QStringLiteral("J_MANY_%1").arg(i, 3, 10, QLatin1Char('0')); }

    // Every box and shape alive in the program, parented or not: what a redraw neither freed nor reused
    // stays counted.
    template <class W> static int alive()
    {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += qobject_cast<W*>(w) != nullptr;
        return n;
    }
};

TEST_F(DependencyChartOfManyJobs, EveryJobHasItsBoxAndTheBoxesOnScreenShowTheirJob)
{
    chart->resize(707, 613);
    chart->show();
    chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_MANY"), QString());
    QApplication::processEvents();
    QScrollArea* sb = ui()->SBProgram;
    const QList<TFRSchedObj*> boxes = jobBoxes(sb);
    ASSERT_EQ(boxes.size(), kJobs);
    ASSERT_EQ(connectors(sb).size(), kJobs);
    // Only the boxes in view have made their controls; the column still holds every job's box in its place.
    EXPECT_TRUE(boxes.first()->HasControls());
    EXPECT_FALSE(boxes.last()->HasControls());
    for (int i = 0; i < kJobs; ++i)
        EXPECT_EQ(boxes[i]->geometry(), QRect(329, 258 + 241 * i, 263, 191)) << i;
    EXPECT_GE(sb->widget()->height(), boxes.last()->geometry().bottom());

    // Scrolled to the end, the last job's box shows its job.
    sb->verticalScrollBar()->setValue(sb->verticalScrollBar()->maximum());
    QApplication::processEvents();
    TFRSchedObj* last = boxes.last();
    ASSERT_TRUE(last->HasControls());
    EXPECT_FALSE(last->ui()->LBObjectName->isHidden());
    EXPECT_TRUE(last->ui()->LBObjectName->isVisible());
    EXPECT_EQ(name(last), jobName(kJobs - 1));
    EXPECT_EQ(desc(last), QStringLiteral("job %1 of many").arg(kJobs - 1));
    EXPECT_EQ(last->ui()->LBType->text(), QStringLiteral("Job"));
    EXPECT_TRUE(last->ui()->IMJob->isVisible());
    EXPECT_FALSE(last->ui()->IMProgram->isVisible());

    QStringList shown, expected;
    for (int i = 0; i < kJobs; ++i) {
        shown << name(boxes[i]);
        expected << jobName(i);
    }
    EXPECT_EQ(shown, expected);
    // One set of pictures for every box of the chart.
    const ObjectBoxPictures& pictures = SharedObjectBoxPictures();
    for (TFRSchedObj* box : boxes) {
        EXPECT_EQ(box->ui()->IMJob->pixmap().cacheKey(), pictures.job.cacheKey());
        EXPECT_EQ(box->ui()->IMSched->pixmap().cacheKey(), pictures.schedule.cacheKey());
        EXPECT_EQ(box->ui()->IMProgram->pixmap().cacheKey(), pictures.program.cacheKey());
    }
    EXPECT_EQ(ui()->FRProgramOnTBProgram->ui()->IMProgram->pixmap().cacheKey(), pictures.program.cacheKey());
    EXPECT_EQ(ui()->FRJob->ui()->IMJob->pixmap().cacheKey(), pictures.job.cacheKey());
}

TEST_F(DependencyChartOfManyJobs, ARedrawUsesTheBoxesBeforeItOrFreesThem)
{
    chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_MANY"), QString());
    const QList<TFRSchedObj*> first = jobBoxes(ui()->SBProgram);
    ASSERT_EQ(first.size(), kJobs);
    EXPECT_EQ(name(first[0]), jobName(0)); // its controls made
    const int boxesOfOne = alive<TFRSchedObj>(), shapesOfOne = alive<MultiShape>();
    for (int i = 0; i < 5; ++i)
        chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_MANY"), QString());
    EXPECT_EQ(alive<TFRSchedObj>(), boxesOfOne);
    EXPECT_EQ(alive<MultiShape>(), shapesOfOne);
    EXPECT_EQ(jobBoxes(ui()->SBProgram), first);

    // A shorter column keeps the first boxes, showing the new jobs, and frees the rest with their
    // connectors.
    chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_CLEANUP"), QString());
    const QList<TFRSchedObj*> few = jobBoxes(ui()->SBProgram);
    ASSERT_EQ(few.size(), 3);
    EXPECT_EQ(alive<TFRSchedObj>(), boxesOfOne - (kJobs - 3));
    EXPECT_EQ(alive<MultiShape>(), shapesOfOne - (kJobs - 3));
    EXPECT_EQ(name(few[0]), QStringLiteral("J_CLEANUP"));
    EXPECT_EQ(desc(few[0]), QStringLiteral("Nightly clean-up"));
    EXPECT_EQ(owner(few[0]), QStringLiteral("SCOTT"));

    // Growing again makes the boxes that are missing.
    chart->DrawSchema(sql, qvxProgram, QStringLiteral("P_MANY"), QString());
    EXPECT_EQ(alive<TFRSchedObj>(), boxesOfOne);
    EXPECT_EQ(alive<MultiShape>(), shapesOfOne);
    EXPECT_EQ(name(jobBoxes(ui()->SBProgram).first()), jobName(0));
}
