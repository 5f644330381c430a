/*
 * Draws dependency charts of scheduler jobs, programs and schedules from the ALL_SCHEDULER_*
 * views. DrawSchema binds the three lookup queries to the connection and hands off to DrawJob,
 * which places a job with its named schedule and its program, or to DrawProgramOrSchedule, which
 * fills a main box and then has AddDependentJobs list the jobs that use it down a scrolling
 * column. That column reuses the boxes and connectors of the last drawing. Job boxes get their
 * controls only when MakeBoxesInView finds them in or near the view, which happens after each
 * drawing, on each scroll and on each viewport resize through eventFilter.
 */
#include "QVXDependenciDialog.h"

#include "platform/Guard.h"

#include "ui_QVXDependenciDialog.h"
#include "ui_QVXFrame_Object.h"

#include "QVXFrame_Object.h"
#include "mtShape.h"

#include "platform/db/SQLConnection.h"

#include <QScrollArea>
#include <QScrollBar>

// The dialog whose chart the boxes' links redraw; the destructor clears it only when it still
// points at the dialog being destroyed.
TDialogSchedDepend* DialogSchedDepend = nullptr;

namespace {

// Put in red into a box's description when the object's row is missing or its read throws.
const QString kNoInformation = QStringLiteral("Can't obtain informations about the object!");

void setDescription(TFRSchedObj* box, const QString& text, const QColor& colour)
{
    // Calling ui() makes the box's controls first if it has none yet, so this also works on a
    // deferred job box.
    box->ui()->LBDesc->setText(text);
    box->SetDescriptionColor(colour);
}

void setQuery(TSQLQuery& q, TSQLConnection* c, const QString& text)
{
    // Closed first so the new connection and text apply to a closed query; the text replaces any
    // earlier statement.
    q.Close();
    q.SetSQLConnection(c);
    q.SQL = QStringList{text};
}

// The comments of a job's schedule or program; a failing read leaves them empty.
QString readComments(TSQLQuery& q, const char* nameParam, const QString& owner, const QString& name)
{
    QString comments;
    try {
        // An earlier read may have left the query open, and its parameters are set only while it
        // is closed.
        q.Close();
        q.ParamByName(QStringLiteral("OWNER")).SetAsString(owner);
        q.ParamByName(QString::fromLatin1(nameParam)).SetAsString(name);
        q.Open();
        if (!q.Eof())
            comments = q.FieldByName(QStringLiteral("COMMENTS")).AsString();
    } catch (const std::exception&) {
        // Anything read before the throw is dropped, so a failure always yields an empty text.
        comments.clear();
    }
    // Reached on both paths, so the shared query is closed for the next box that reads through it.
    q.Close();
    return comments;
}

} // namespace

TDialogSchedDepend::TDialogSchedDepend(QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::DialogSchedDepend>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("DialogSchedDepend"));
    m_ui->PGSchema->SetTabsShown(true);
    // findChildren searches the whole tree, so the shapes that sit directly inside an object box
    // are skipped and keep the box's own setup.
    for (MultiShape* s : findChildren<MultiShape*>()) {
        if (qobject_cast<TFRSchedObj*>(s->parentWidget()))
            continue;
        s->SetGradientColor(clBlack);
        s->SetFillDirection(jgdUp);
        s->SetCaptionX(0);
        s->SetCaptionY(0);
        s->SetCaptionCentered(true);
        s->SetCaptionAngle(0);
        s->SetbyUser(true);
    }
    m_ui->shSchedArrow->SetShape(jstArrowDown);
    m_ui->shProgramArrow->SetShape(jstArrowDown);
    // The tags sort shapes for AddDependentJobs: those up to 100 are the fixed triangle and line,
    // shown only when a job is found; 101 marks a per-job connector.
    for (MultiShape* s : {m_ui->MSMainUpArrowP, m_ui->MSMainUpArrowS}) {
        s->SetShape(jstTriangleUp);
        s->SetTag(1);
    }
    for (MultiShape* s : {m_ui->MSVertLineP, m_ui->MSVertLineS}) {
        s->SetShape(jstVertLine);
        s->SetTag(2);
    }
    // The main boxes draw the chart they are on already.
    for (TFRSchedObj* box : {m_ui->FRJob, m_ui->FRProgramOnTBProgram, m_ui->FRSchedOnTBSched})
        box->ui()->LBDepend->hide();
    for (QScrollArea* sb : {m_ui->SBProgram, m_ui->SBSchedule}) {
        // With tracking on, valueChanged fires during a drag and not only on release, so boxes get
        // their controls while the user drags.
        sb->verticalScrollBar()->setTracking(true);
        // The job boxes get their controls as they come into view.
        for (QScrollBar* bar : {sb->verticalScrollBar(), sb->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [this, sb] { MakeBoxesInView(sb); });
        // Lets eventFilter see the viewport's resizes and refit the page.
        sb->viewport()->installEventFilter(this);
    }
    // White by palette: a style sheet here would style every box of the page through its rules.
    for (QWidget* page : {m_ui->Panel1, m_ui->SBProgramContent, m_ui->SBScheduleContent}) {
        QPalette p = page->palette();
        p.setColor(QPalette::Window, Qt::white);
        page->setPalette(p);
    }
}

TDialogSchedDepend::~TDialogSchedDepend()
{
    // Another dialog may have taken the global since; it is left alone then.
    if (DialogSchedDepend == this)
        DialogSchedDepend = nullptr;
}

void TDialogSchedDepend::DrawSchema(TSQLConnection* SQLConn, TqvxType ShedType, const QString& OBJName,
                                    const QString& OwnerSchema)
{
    FSqlConn = SQLConn;
    // An explicit owner wins; otherwise the connection's user_name is used; both are uppercased.
    // With neither, the owner stays empty.
    QString owner;
    if (!OwnerSchema.isEmpty())
        owner = OwnerSchema.toUpper();
    else if (SQLConn)
        owner = SQLConn->Params.Values(QStringLiteral("user_name")).toUpper();
    // All three statements are set before drawing; for a type other than job, program or schedule
    // nothing is drawn, though the connection is still kept.
    setQuery(QJobInfo, SQLConn,
             QStringLiteral("select JOB_TYPE, PROGRAM_NAME, SCHEDULE_TYPE, SCHEDULE_NAME, COMMENTS, SCHEDULE_OWNER, "
                            "PROGRAM_OWNER   from ALL_SCHEDULER_JOBS JB   where (JOB_NAME)= ( :JOBNAME) and "
                            "Upper(OWNER) = Upper( :OWNER) "));
    setQuery(QProgramData, SQLConn,
             QStringLiteral("select * from ALL_SCHEDULER_PROGRAMS where OWNER= Upper( :OWNER) and (PROGRAM_NAME) =  "
                            "( :PROGRAM_NAME) "));
    setQuery(QScheduleData, SQLConn,
             QStringLiteral("select * from ALL_SCHEDULER_SCHEDULES where OWNER= Upper( :OWNER) and (SCHEDULE_NAME) "
                            "=  ( :SCHEDULE_NAME) "));
    if (ShedType == qvxJob)
        DrawJob(OBJName, owner);
    else if (ShedType == qvxProgram || ShedType == qvxSchedule)
        DrawProgramOrSchedule(ShedType, OBJName, owner);
}

void TDialogSchedDepend::DrawJob(const QString& name, const QString& owner)
{
    m_ui->PJob->setText(QStringLiteral("Dependency chart for job ") + name);
    // Only the job page stays as a tab, and it becomes the active one.
    m_ui->PGSchema->SetTabVisible(m_ui->TBJob, true);
    m_ui->PGSchema->SetActivePage(m_ui->TBJob);
    m_ui->PGSchema->SetTabVisible(m_ui->TBSchedule, false);
    m_ui->PGSchema->SetTabVisible(m_ui->TBProgram, false);

    TFRSchedObj* job = m_ui->FRJob;
    job->SetDescriptionColor(TFRSchedObj::kDescriptionGrey);
    // The three boxes are reset before the read, so if it fails or returns no row, nothing of an
    // earlier chart stays in them.
    job->Arrange(name, QString(), qvxJob, owner);
    m_ui->FRScheduler->Arrange(QString(), QString(), qvxSchedule, owner);
    m_ui->FRProgram->Arrange(QString(), QString(), qvxProgram, owner);

    QJobInfo.ParamByName(QStringLiteral("JOBNAME")).SetAsString(name);
    QJobInfo.ParamByName(QStringLiteral("OWNER")).SetAsString(owner.toUpper());
    // Tells "no row" apart from "a row with no dependencies" for the text set at the end.
    bool found = false;
    // The second lambda closes QJobInfo; no exception is caught here, so it reaches the caller.
    withFinally(
        [&] {
            QJobInfo.Open();
            if (QJobInfo.Eof()) {
                // Nothing is known of the job: no box or arrow of an earlier drawing may stay beside
                // the message.
                for (QWidget* w : std::initializer_list<QWidget*>{m_ui->FRScheduler, m_ui->shSchedArrow,
                                                                  m_ui->FRProgram, m_ui->shProgramArrow})
                    w->hide();
                setDescription(job, kNoInformation, TFRSchedObj::kDescriptionRed);
                return;
            }
            found = true;
            setDescription(job, QJobInfo.FieldByName(QStringLiteral("COMMENTS")).AsString(),
                           TFRSchedObj::kDescriptionGrey);
            const QString schedName = QJobInfo.FieldByName(QStringLiteral("SCHEDULE_NAME")).AsString();
            const QString schedOwner = QJobInfo.FieldByName(QStringLiteral("SCHEDULE_OWNER")).AsString();
            // A schedule box only for a NAMED schedule type; a job with a schedule name but
            // another type gets no box or arrow.
            const bool named =
                !schedName.isEmpty() &&
                QJobInfo.FieldByName(QStringLiteral("SCHEDULE_TYPE")).AsString() == QLatin1String("NAMED");
            m_ui->FRScheduler->setVisible(named);
            m_ui->shSchedArrow->setVisible(named);
            if (named)
                m_ui->FRScheduler->Arrange(schedName,
                                           readComments(QScheduleData, "SCHEDULE_NAME", schedOwner, schedName),
                                           qvxSchedule, schedOwner);
            const QString progName = QJobInfo.FieldByName(QStringLiteral("PROGRAM_NAME")).AsString();
            const QString progOwner = QJobInfo.FieldByName(QStringLiteral("PROGRAM_OWNER")).AsString();
            m_ui->FRProgram->setVisible(!progName.isEmpty());
            m_ui->shProgramArrow->setVisible(!progName.isEmpty());
            if (!progName.isEmpty())
                m_ui->FRProgram->Arrange(progName, readComments(QProgramData, "PROGRAM_NAME", progOwner, progName),
                                         qvxProgram, progOwner);
        },
        [this] { QJobInfo.Close(); });
    // isHidden reflects explicit hides even while the dialog is not yet shown, which isVisible
    // would not do. When the job was found but neither box shows, its description is replaced; a
    // missing job keeps its red message.
    if (!m_ui->FRProgram->isHidden() || !m_ui->FRScheduler->isHidden()) {
        job->ui()->LBComm->show();
    } else {
        job->ui()->LBComm->hide();
        if (found)
            job->ui()->LBDesc->setText(QStringLiteral("No dependencies for this object"));
    }
}

void TDialogSchedDepend::DrawProgramOrSchedule(TqvxType type, const QString& name, const QString& owner)
{
    // Every widget, query and parameter name below is picked by this flag, so one path serves both
    // kinds.
    const bool program = type == qvxProgram;
    QWidget* tab = program ? m_ui->TBProgram : m_ui->TBSchedule;
    QLabel* panel = program ? m_ui->PProgram : m_ui->PSchedule;
    TFRSchedObj* mainBox = program ? m_ui->FRProgramOnTBProgram : m_ui->FRSchedOnTBSched;
    TSQLQuery& q = program ? QProgramData : QScheduleData;
    const QString nameParam = program ? QStringLiteral("PROGRAM_NAME") : QStringLiteral("SCHEDULE_NAME");

    panel->setText(
        (program ? QStringLiteral("Dependency chart for program ") : QStringLiteral("Dependency chart for schedule ")) +
        name);
    m_ui->PGSchema->SetTabVisible(tab, true);
    m_ui->PGSchema->SetActivePage(tab);
    for (QWidget* other : {m_ui->TBJob, m_ui->TBProgram, m_ui->TBSchedule})
        if (other != tab)
            m_ui->PGSchema->SetTabVisible(other, false);

    // Arranged with an empty description first, so a failed read leaves no text from the last
    // chart.
    mainBox->Arrange(name, QString(), type, owner);
    mainBox->SetDescriptionColor(TFRSchedObj::kDescriptionGrey);
    // Unlike a job's read, a failure here is caught and shown in the box.
    try {
        q.ParamByName(QStringLiteral("OWNER")).SetAsString(owner);
        q.ParamByName(nameParam).SetAsString(name);
        q.Open();
        if (!q.Eof()) {
            mainBox->SetDescriptionColor(TFRSchedObj::kDescriptionGrey);
            mainBox->Arrange(name, q.FieldByName(QStringLiteral("COMMENTS")).AsString(), type, owner);
        } else {
            setDescription(mainBox, kNoInformation, TFRSchedObj::kDescriptionRed);
        }
    } catch (const std::exception&) {
        setDescription(mainBox, kNoInformation, TFRSchedObj::kDescriptionRed);
    }
    q.Close();
    // Runs even when the object was not found, using the name and owner that Arrange put in the
    // box's labels.
    AddDependentJobs(type, mainBox);
}

void TDialogSchedDepend::AddDependentJobs(TqvxType type, TFRSchedObj* mainBox)
{
    const bool program = type == qvxProgram;
    // Each kind has its own scroll area and vertical line, so both charts keep their own boxes.
    QScrollArea* sb = program ? m_ui->SBProgram : m_ui->SBSchedule;
    QWidget* content = sb->widget();
    MultiShape* line = program ? m_ui->MSVertLineP : m_ui->MSVertLineS;
    // Only the jobs that run this owner's program or schedule: another owner's object of the same
    // name is not this one.
    const QString condition = program ? QStringLiteral(" (PROGRAM_NAME)=( :NAME) and (PROGRAM_OWNER)=( :OWNER) ")
                                      : QStringLiteral(" (SCHEDULE_NAME)=( :NAME) and  SCHEDULE_TYPE='NAMED' and "
                                                       "(SCHEDULE_OWNER)=( :OWNER) ");

    // Both scroll bars go back to the top left before the new column is laid out.
    sb->horizontalScrollBar()->setValue(0);
    sb->verticalScrollBar()->setValue(0);
    // The jobs sit 50 pixels right of and below the main box: at (10,10) and 200×100 the first job
    // goes to (260,160) and the next to (260,310).
    const int x = mainBox->x() + mainBox->width() + 50;
    int y = mainBox->y() + mainBox->height() + 50;

    // The job boxes and connectors of the last drawing are used again for this one, in their order, and
    // those it does not need are freed: a redraw of the same column makes and frees nothing. The fixed
    // triangle and line wait for the first job.
    QList<TFRSchedObj*> oldBoxes;
    QList<MultiShape*> oldConnectors;
    // Job boxes and tagged connectors are kept for reuse; the other shapes hide until a job is
    // found. The main box is the only box of the chart's own type.
    for (QObject* child : content->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == mainBox)
            continue;
        if (auto* box = qobject_cast<TFRSchedObj*>(w); box && box->ObjectType() != type)
            oldBoxes << box;
        else if (auto* shape = qobject_cast<MultiShape*>(w); shape && shape->Tag() > 100)
            oldConnectors << shape;
        else if (shape)
            shape->hide();
    }
    // The number of jobs drawn, and also the index of the next old box and connector to reuse.
    int used = 0;
    // QRect's bottom and right are inclusive, so +1 gives the outer edge; with no jobs the page is
    // sized by the main box.
    int bottom = mainBox->geometry().bottom() + 1;
    int right = mainBox->geometry().right() + 1;
    int lineHeight = line->height();

    setQuery(QJobList, FSqlConn,
             QStringLiteral("Select * from ALL_SCHEDULER_JOBS where (OWNER)=( :OWNER) and ") + condition);
    try {
        // Bound from the box's labels, which hold what Arrange was given.
        QJobList.ParamByName(QStringLiteral("OWNER")).SetAsString(mainBox->ui()->LBOwner->text());
        QJobList.ParamByName(QStringLiteral("NAME")).SetAsString(mainBox->ui()->LBObjectName->text());
        QJobList.Open();
        // Only the fixed shapes, tagged 100 or less, are shown here; each connector is shown
        // together with its box.
        if (!QJobList.Eof())
            for (MultiShape* s : content->findChildren<MultiShape*>(Qt::FindDirectChildrenOnly))
                if (s->Tag() <= 100)
                    s->show();
        const TField jobName = QJobList.FieldByName(QStringLiteral("JOB_NAME"));
        const TField comments = QJobList.FieldByName(QStringLiteral("COMMENTS"));
        const TField jobOwner = QJobList.FieldByName(QStringLiteral("OWNER"));
        // Object names are numbered from 2 (JB2, shape2, ...).
        for (int k = 2; !QJobList.Eof(); QJobList.Next(), ++k, ++used) {
            // The line grows to each box, and the box's connector leaves it at its end.
            lineHeight = y - mainBox->height();
            const QRect connectorRect(line->x(), line->y() + lineHeight, x, 10);
            // Old boxes and connectors are reused in the order they were collected; past their
            // end, new ones are made.
            TFRSchedObj* box = used < oldBoxes.size() ? oldBoxes[used] : nullptr;
            MultiShape* connector = used < oldConnectors.size() ? oldConnectors[used] : nullptr;
            if (!connector) {
                // Made before its box, so the box covers the part of it that runs beneath.
                connector = new MultiShape(content);
                connector->setObjectName(QStringLiteral("shape") + QString::number(k));
                connector->SetTag(101);
                connector->SetShape(jstHorzline);
                connector->SetbyUser(true);
                // A connector made later than a reused box would paint over it, so it is put
                // beneath.
                if (box)
                    connector->stackUnder(box);
            }
            connector->setGeometry(connectorRect);
            if (!box) {
                // The box is made without controls; MakeBoxesInView, or the box's first paint,
                // creates them.
                box = new TFRSchedObj(content, TFRSchedObj::Controls::WhenNeeded);
                box->setObjectName(QStringLiteral("JB") + QString::number(k));
            }
            box->Arrange(jobName.AsString(), comments.AsString(), qvxJob, jobOwner.AsString());
            // Every job box takes the main box's size.
            box->setGeometry(QRect(QPoint(x, y), mainBox->size()));
            box->show();
            connector->show();

            bottom = box->geometry().bottom() + 1;
            right = std::max(right, box->geometry().right() + 1);
            // The next box goes 50 pixels below this one.
            y = y + box->height() + 50;
        }
    } catch (const std::exception&) {
        // The boxes added so far stay.
    }
    // Reached after success or a caught exception, so QJobList is closed for the next drawing.
    QJobList.Close();
    // With no jobs, lineHeight keeps the line's own height.
    line->resize(line->width(), lineHeight);
    // What this drawing did not use goes; hidden first, so it never shows again.
    for (int i = used; i < oldBoxes.size(); ++i) {
        oldBoxes[i]->hide();
        delete oldBoxes[i];
    }
    for (int i = used; i < oldConnectors.size(); ++i) {
        oldConnectors[i]->hide();
        delete oldConnectors[i];
    }
    // The scroll area's page grows with its boxes and fills the view, whatever size the view gets later.
    content->setMinimumSize(right + 20, bottom + 20);
    // The page is sized before the visible area is measured, so the boxes in view get their
    // controls.
    FitPageToView(sb);
    MakeBoxesInView(sb);
}

void TDialogSchedDepend::FitPageToView(QScrollArea* sb)
{
    QWidget* content = sb->widget();
    // The larger of each dimension: a minimum of 300×900 in a 600×400 view gives a page of
    // 600×900.
    content->resize(content->minimumSize().expandedTo(sb->viewport()->size()));
}

void TDialogSchedDepend::MakeBoxesInView(QScrollArea* sb)
{
    // The margin uses the program page's main box for both scroll areas.
    QWidget* content = sb->widget();
    // A box's height beyond each edge, so a short scroll finds its boxes ready.
    const int margin = m_ui->FRProgramOnTBProgram->height();
    // The page's position is minus the scroll offset, so this is the visible part in page
    // coordinates: scrolled to 500 with a 400-high view and a margin of 100, it spans 400 to 1000.
    const QRect inView = QRect(-content->pos(), sb->viewport()->size()).adjusted(0, -margin, 0, margin);
    for (QObject* child : content->children())
        if (auto* box = qobject_cast<TFRSchedObj*>(child);
            box && !box->HasControls() && !box->isHidden() && box->geometry().intersects(inView))
            box->ui();
}

bool TDialogSchedDepend::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed; the event goes on to the base class.
    if (event->type() == QEvent::Resize)
        for (QScrollArea* sb : {m_ui->SBProgram, m_ui->SBSchedule})
            if (watched == sb->viewport()) {
                FitPageToView(sb);
                MakeBoxesInView(sb);
            }
    return TEditorDialog::eventFilter(watched, event);
}
