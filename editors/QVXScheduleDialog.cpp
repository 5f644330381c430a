#include "QVXScheduleDialog.h"

#include "QVXRepeatingDialog.h"
#include "QVXRepeatingFrame.h"
#include "QVXSchduleFrame.h"
#include "QVXStartEndFrame.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/RadioGroup.h"
#include "ui_QVXScheduleDialog.h"
#include "views/QVXSQLScript.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <functional>

using namespace kalyx;

TQvxScheduleForm* QvxScheduleForm = nullptr;

namespace {
QString readScheduleSql()
{
    return QStringLiteral("select s.*, ") + TObjectDates::selectItems(QStringLiteral("s")) +
           QStringLiteral(" from USER_SCHEDULER_SCHEDULES s where s.SCHEDULE_NAME = :SCHEDULE_NAME "
                          "and s.SCHEDULE_TYPE in ('CALENDAR', 'ONCE', 'EVENT')");
}

// The nearest date the pickers can show (years 100 to 9999); a stored date beyond them is shown there and,
// untouched, still goes back as stored.
TDateTime shownDate(TDateTime value)
{
    const TDateTime first = toDateTime(QDate(100, 1, 1), QTime(0, 0));
    const TDateTime last = toDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    if (!std::isfinite(value) || value < first)
        return first;
    return value > last ? last : value;
}

// Between apostrophes already, so that a text reading null is sent as that text.
QString quotedText(const QString& text)
{
    return QLatin1Char('\'') + EscapeQuotes(text) + QLatin1Char('\'');
}

// The columns of a schedule the dialog shows or sends, or keeps for an event schedule.
const QStringList kComparedColumns = {
    QStringLiteral("COMMENTS"),         QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("REPEAT_INTERVAL"),
    QStringLiteral("START_DATE_TZ"),    QStringLiteral("END_DATE_TZ"),   QStringLiteral("EVENT_CONDITION"),
    QStringLiteral("EVENT_QUEUE_NAME"), QStringLiteral("SOURCE"),
};

QMap<QString, QString> storedRecordOf(TDataSet& row)
{
    QMap<QString, QString> record;
    for (int i = 0; !row.IsEmpty() && i < row.FieldCount(); ++i) {
        const TField f = row.Fields(i);
        // A null reads apart from every text, the empty one too.
        if (kComparedColumns.contains(f.FieldName().toUpper()))
            record.insert(f.FieldName().toUpper(), f.IsNull() ? QString() : QLatin1Char('=') + f.AsString());
    }
    return record;
}
} // namespace

TQvxScheduleForm::TQvxScheduleForm(QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::TQvxScheduleForm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("QvxScheduleForm"));
    EDScheduleName = m_ui->EDScheduleName;
    EDScheduleDesc = m_ui->EDScheduleDesc;
    FrameSchedule1 = m_ui->FrameSchedule1;
    BOk = m_ui->BOk;
    BitBtn2 = m_ui->BitBtn2;
    BShowSQL = m_ui->BShowSQL;
    LBKeptEvent = NoteLabel(m_ui->GroupBox1, "LBKeptEvent");
    LBKeptEvent->setText(
        QStringLiteral("Started by an event: its condition and queue are kept as stored and cannot be edited here."));
    m_ui->layoutProperties->addWidget(LBKeptEvent, 4, 0, 1, 3);
    LBSaveBlocked = NoteLabel(this, "LBSaveBlocked");
    m_ui->layoutButtons->insertWidget(1, LBSaveBlocked, 1);
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    // Reached by Tab, but a click takes no focus, so an edit being typed in keeps it while "SQL.." runs.
    BShowSQL->setFocusPolicy(Qt::TabFocus);
    SetDialogButtons(BOk, BitBtn2);

    // FormCreate: the mode is stored without the presets of a new schedule.
    FDialogMode = gdmNew;
    FrameSchedule1->OnControlsChanged = [this](QObject*, bool) { SetControls(); };
    connect(EDScheduleName, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { EDScheduleNameChange(); }); });
    connect(BShowSQL, &QToolButton::clicked, this, [this] { RunGuarded([this] { BShowSQLClick(); }); });

    // The frame's three controls run the dialog's handlers, which call the frame's own.
    disconnect(FrameSchedule1->RGRepeating, nullptr, FrameSchedule1, nullptr);
    disconnect(FrameSchedule1->SBShowRepeatIntervaldialog, nullptr, FrameSchedule1, nullptr);
    disconnect(FrameSchedule1->SBCheckInterval, nullptr, FrameSchedule1, nullptr);
    connect(FrameSchedule1->RGRepeating, &TRadioGroup::Click, this,
            [this] { RunGuarded([this] { FrameSchedule1RGRepeatingClick(); }); });
    connect(FrameSchedule1->SBShowRepeatIntervaldialog, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { FrameSchedule1SBShowRepeatIntervaldialogClick(); }); });
    connect(FrameSchedule1->SBCheckInterval, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { FrameSchedule1SBCheckIntervalClick(); }); });
    setFixedSize(size());
    SetControls();
}

TQvxScheduleForm::~TQvxScheduleForm()
{
    if (QvxScheduleForm == this)
        QvxScheduleForm = nullptr;
}

void TQvxScheduleForm::SetDialogMode(TGeneralDialogEditMode mode)
{
    FDialogMode = mode;
    FLoadFailed = false;
    FLoaded = LoadedSchedule();
    FStoredRecord.clear();
    // An edit reads the session's zone with the object.
    FDates.reset(mode == gdmNew ? TObjectDates::sessionZone(FSQLConnection) : QString());
    FDates.showZones(FrameSchedule1->FrameStartEndDate1);
    showEventKept(false);
    if (mode == gdmNew) {
        EDScheduleName->setEnabled(true);
        setWindowTitle(QStringLiteral("Create New Schedule"));
        EDScheduleName->clear();
        EDScheduleDesc->clear();
        FrameSchedule1->PresetAsNew(FDates.startZone());
        if (QVXScheduleRepeatinDialog)
            QVXScheduleRepeatinDialog->FrameRepeat1->PresetAsNewInterval();
    } else {
        EDScheduleName->setEnabled(false);
        setWindowTitle(QStringLiteral("Edit Schedule"));
    }
    SetControls();
}

bool TQvxScheduleForm::ReadScheduleData(const QString& ScheduleName)
{
    bool result = false;
    TOraCalendarParser parser;
    TSQLQuery query;
    FLoaded = LoadedSchedule();
    try {
        query.SetSQLConnection(FSQLConnection);
        query.SQL = QStringList{readScheduleSql()};
        query.ParamByName(QStringLiteral("SCHEDULE_NAME")).SetAsString(ScheduleName);
        query.Open();
        // No row: every field reads as empty.
        const bool found = !query.IsEmpty();
        auto text = [&](const char* field) {
            return found ? query.FieldByName(QString::fromLatin1(field)).AsString() : QString();
        };
        auto isNull = [&](const char* field) {
            return !found || query.FieldByName(QString::fromLatin1(field)).IsNull();
        };
        // Only a null date is no date: the days before 1899-12-30 count below zero.
        auto date = [&](const char* field) {
            LoadedDate d;
            if (!found)
                return d;
            const QString column = QString::fromLatin1(field);
            d.stored = TStoredDate::read(query, column);
            if (!d.stored.isNull && !d.stored.wallTime(&d.shown))
                d.shown = query.FieldByName(column).AsDateTime();
            return d;
        };
        FLoaded.event = text("SCHEDULE_TYPE") == QLatin1String("EVENT");
        FLoaded.comments = text("COMMENTS");
        FLoaded.repeatNull = isNull("REPEAT_INTERVAL");
        FLoaded.repeat = text("REPEAT_INTERVAL");
        FLoaded.start = date("START_DATE");
        FLoaded.end = date("END_DATE");
        if (found)
            FDates.read(query);
        FDates.showZones(FrameSchedule1->FrameStartEndDate1);

        EDScheduleName->setText(text("SCHEDULE_NAME"));
        EDScheduleDesc->setText(FLoaded.comments);
        const QString repeat = FLoaded.repeat.trimmed();
        FrameSchedule1->RGRepeating->SetItemIndex(repeat.isEmpty() ? 0 : 1);
        FrameSchedule1->MRepeatCalendarExpression->setPlainText(repeat);
        TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
        if (!FLoaded.start.stored.isNull) {
            dates->SetStartDate(shownDate(FLoaded.start.shown));
            dates->CHBStart()->setChecked(true);
        } else {
            // Now, in the zone the start is shown in.
            dates->SetStartDate(Clock::nowIn(FDates.startZone()));
            dates->CHBStart()->setChecked(false);
        }
        if (!FLoaded.end.stored.isNull) {
            dates->SetEnddate(shownDate(FLoaded.end.shown));
            dates->CHBStop()->setChecked(true);
        } else {
            dates->SetEnddate(Clock::nowIn(FDates.endZone()) + 7);
            dates->CHBStop()->setChecked(false);
        }
        FStoredRecord = storedRecordOf(query);
        query.Close();
        parser.ParseClndrExpression(repeat);
        if (QVXScheduleRepeatinDialog)
            QVXScheduleRepeatinDialog->FrameRepeat1->SetControlsByClndrSyntaxParser(parser);
        recordLoaded();
        // A schedule the dialog cannot show is not saved as what the presets left.
        FLoadFailed = !found;
        showEventKept(FLoaded.event);
        result = true;
    } catch (const std::exception& e) {
        FLoadFailed = true;
        ShowOraError(QStringLiteral("Can not read an Existing scheduler Calendar ") + ScheduleName, e);
        result = false;
    }
    SetControls();
    return result;
}

void TQvxScheduleForm::showEventKept(bool event)
{
    // An event schedule has no interval: the choice stays on its start, and the line says what is kept.
    FrameSchedule1->RGRepeating->setEnabled(!event);
    const bool grow = event && LBKeptEvent->isHidden();
    LBKeptEvent->setVisible(event);
    if (grow) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(sizeHint().expandedTo(size()));
    }
}

void TQvxScheduleForm::recordLoaded()
{
    // What the controls show once loading and the frame's arranging are done: the frame may have
    // hidden a stored end date, which then still goes back as stored.
    TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    FLoaded.shownComments = EDScheduleDesc->text();
    FLoaded.shownRepeatIndex = FrameSchedule1->RGRepeating->ItemIndex();
    FLoaded.shownRepeat = FrameSchedule1->MRepeatCalendarExpression->toPlainText();
    FLoaded.start.shownChecked = dates->CHBStart()->isChecked();
    FLoaded.start.shown = dates->StartDate();
    FLoaded.end.shownChecked = dates->CHBStop()->isChecked();
    FLoaded.end.shown = dates->Enddate();
    FLoaded.end.hiddenAtLoad = !FLoaded.end.stored.isNull && !FLoaded.end.shownChecked;
}

bool TQvxScheduleForm::dateUntouched(const LoadedDate& loaded, bool checked, TDateTime value) const
{
    if (loaded.hiddenAtLoad)
        return FrameSchedule1->RGRepeating->ItemIndex() != 1 ? !checked : checked && value == loaded.shown;
    return checked == loaded.shownChecked && (!checked || value == loaded.shown);
}

QString TQvxScheduleForm::dateToSend(const LoadedDate& loaded, bool start, TDateTime value) const
{
    if (!loaded.stored.isNull && !loaded.stored.text.isEmpty() && value == loaded.shown)
        return loaded.stored.spelling();
    // Changed or new: the wall time the user set, in the zone the date has.
    return start ? FDates.startSpelling(value) : FDates.endSpelling(value);
}

bool TQvxScheduleForm::repeatUntouched() const
{
    const int repeatIndex = FrameSchedule1->RGRepeating->ItemIndex();
    return repeatIndex == FLoaded.shownRepeatIndex &&
           (repeatIndex != 1 || FrameSchedule1->MRepeatCalendarExpression->toPlainText() == FLoaded.shownRepeat);
}

bool TQvxScheduleForm::checkInput()
{
    const bool edit = FDialogMode == gdmEdit;
    // The server refuses to clear a schedule's repeat interval: a repeating schedule made to run once
    // would send the save's other calls and then fail.
    if (edit && FrameSchedule1->RGRepeating->ItemIndex() != 1 && !FLoaded.repeatNull && !repeatUntouched()) {
        ShowRefusalText(QStringLiteral("A repeating schedule cannot be made to run once."),
                        QStringLiteral("The server refuses to clear the repeat interval of a schedule. Keep Repeat, "
                                       "or create a new schedule that runs once."));
        return false;
    }
    // A stored interval the user left alone is not sent, so it is not judged either.
    if (FrameSchedule1->RGRepeating->ItemIndex() == 1 && (!edit || !repeatUntouched())) {
        const QString repeat = repeatIntervalText();
        if (TOraCalendarParser::HasFreqClause(repeat)) {
            TOraCalendarParser parser;
            // A failed parse shows its one box.
            parser.ParseClndrExpression(repeat);
            if (parser.ParseFailed())
                return false;
        } else if (TOraCalendarParser::IsCombinedSchedule(repeat)) {
            // Named schedules combined: only the server knows them.
            QString errText;
            DBMSScheduler->SetSQLConnection(FSQLConnection);
            if (!DBMSScheduler->sched_Check_Calendar_String(repeat, errText)) {
                ShowErrorText(QStringLiteral("Invalid Calendar Syntax"), errText);
                return false;
            }
        }
    }
    const TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    const bool datesTouched = !edit ||
                              !dateUntouched(FLoaded.start, dates->CHBStart()->isChecked(), dates->StartDate()) ||
                              !dateUntouched(FLoaded.end, dates->CHBStop()->isChecked(), dates->Enddate());
    if (datesTouched && dates->CHBStart()->isChecked() && dates->CHBStop()->isChecked() && endBeforeStart()) {
        ShowRefusalText(QStringLiteral("The end date is before the start date."),
                        QStringLiteral("Please specify an end date after the start date, or none."));
        return false;
    }
    return true;
}

bool TQvxScheduleForm::endBeforeStart() const
{
    const TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    if (FDialogMode != gdmEdit)
        return dates->Enddate() < dates->StartDate();
    // The dates of an edited schedule may lie in different zones: their moments are compared, as the
    // server reads them.
    const QString start = dateToSend(FLoaded.start, true, dates->StartDate());
    const QString end = dateToSend(FLoaded.end, false, dates->Enddate());
    // A date the server cannot read is refused, with the server's own error, before anything is sent.
    return TObjectDates::endsBeforeOnServer(FSQLConnection, end, start);
}

bool TQvxScheduleForm::endGoesFirst() const
{
    const TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    const bool endChecked = dates->CHBStop()->isChecked();
    if (FDialogMode != gdmEdit || dateUntouched(FLoaded.start, dates->CHBStart()->isChecked(), dates->StartDate()) ||
        dateUntouched(FLoaded.end, endChecked, dates->Enddate()) || FLoaded.end.stored.isNull)
        return false;
    if (!endChecked)
        return true;
    // Moved: later than the stored end, as the server reads the two.
    return TObjectDates::endsBeforeOnServer(FSQLConnection, FLoaded.end.stored.spelling(),
                                            dateToSend(FLoaded.end, false, dates->Enddate()));
}

QMap<QString, QString> TQvxScheduleForm::readStoredRecord(const QString& name, bool* found) const
{
    QMap<QString, QString> record;
    TSQLQuery query;
    query.SetSQLConnection(FSQLConnection);
    query.SQL = QStringList{readScheduleSql()};
    query.ParamByName(QStringLiteral("SCHEDULE_NAME")).SetAsString(name);
    query.Open();
    *found = !query.IsEmpty();
    record = storedRecordOf(query);
    query.Close();
    return record;
}

bool TQvxScheduleForm::unchangedMeanwhile(const QString& name)
{
    bool found = false;
    const QMap<QString, QString> now = readStoredRecord(name, &found);
    if (!found) {
        ShowRefusalText(QStringLiteral("The schedule was dropped meanwhile!"),
                        QStringLiteral("The schedule %1 does not exist any more: another session dropped it after "
                                       "this dialog read it.\nNothing was sent.")
                            .arg(name));
        return false;
    }
    QStringList changed;
    for (const QString& k : kComparedColumns) {
        if (now.value(k, QStringLiteral("<none>")) == FStoredRecord.value(k, QStringLiteral("<none>")))
            continue;
        QString words = k;
        if (words.endsWith(QLatin1String("_TZ")))
            words.chop(3);
        changed << words.replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
    }
    if (changed.isEmpty())
        return true;
    ShowRefusalText(QStringLiteral("The schedule was changed meanwhile!"),
                    QStringLiteral("Another session changed the schedule %1 after this dialog read it: %2.\nNothing "
                                   "was sent. Cancel and open the schedule again to see it as it is stored now.")
                        .arg(name, changed.join(QStringLiteral(", "))));
    return false;
}

void TQvxScheduleForm::SetControls()
{
    const bool ok =
        !FLoadFailed && IsValidObjectName(EDScheduleName->text(), true) && FrameSchedule1->IsOk_ForDialogSchedule();
    BOk->setEnabled(ok);
    BShowSQL->setEnabled(BOk->isEnabled());
    const QString reason = saveBlockedReason();
    LBSaveBlocked->setText(reason);
    LBSaveBlocked->setVisible(!reason.isEmpty());
}

QString TQvxScheduleForm::saveBlockedReason() const
{
    if (BOk->isEnabled())
        return QString();
    // An edit whose schedule was not read has no name to type: the name edit is locked.
    const bool named = IsValidObjectName(EDScheduleName->text(), true);
    if (FLoadFailed || (FDialogMode == gdmEdit && !named))
        return QStringLiteral("The schedule could not be read.");
    if (!named)
        return QStringLiteral("Type a schedule name of 1 to 30 characters without leading or trailing blanks.");
    switch (FrameSchedule1->RGRepeating->ItemIndex()) {
    case 0:
        return QStringLiteral("Set the start date of a schedule that runs once.");
    case 1:
        return QStringLiteral("Complete the repeat interval.");
    default:
        return QStringLiteral("Choose Run Once or Repeat.");
    }
}

void TQvxScheduleForm::FormShow()
{
    AllowCloseWindow = true;
}

void TQvxScheduleForm::EDScheduleNameChange()
{
    QPalette p = EDScheduleName->palette();
    p.setColor(QPalette::Base, IsValidObjectName(EDScheduleName->text(), true) ? palette().color(QPalette::Base)
                                                                               : QColor(253, 190, 181));
    EDScheduleName->setPalette(p);
    SetControls();
}

void TQvxScheduleForm::OkClick()
{
    AllowCloseWindow = true;
    DBMSScheduler->SetLogSQLOnly(false);
    save();
}

bool TQvxScheduleForm::save()
{
    // Anything that fails outside the calls' own reporting (a date no literal can hold) is
    // reported the same way and keeps the dialog open.
    try {
        // What the program can tell will fail sends nothing.
        if (!checkInput()) {
            AllowCloseWindow = false;
            SetControls();
            return false;
        }
        if (FDialogMode == gdmNew)
            CreateSchedule();
        else
            AlterSchedule();
        return true;
    } catch (const std::exception& e) {
        AllowCloseWindow = false;
        SetControls();
        ShowOraError(FDialogMode == gdmNew ? QStringLiteral("DBMS_SCHEDULER.CREATE_SCHEDULE call Error!")
                                           : QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE call Error!"),
                     e);
        return false;
    }
}

void TQvxScheduleForm::BShowSQLClick()
{
    bool recorded = false;
    {
        const TRecordOnlyScope recordOnly(*DBMSScheduler);
        recorded = save();
    }
    // A preview never closes the dialog.
    AllowCloseWindow = true;
    if (recorded)
        TSQLScript::instance().ShowSQLScript();
}

void TQvxScheduleForm::FrameSchedule1RGRepeatingClick()
{
    FrameSchedule1->RGRepeatingClick();
    // The end a schedule read as run once had stored shows again with its interval, instead of an
    // unticked end that the save would keep as stored all the same.
    TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
    if (FDialogMode == gdmEdit && FLoaded.end.hiddenAtLoad && FrameSchedule1->RGRepeating->ItemIndex() == 1 &&
        !dates->CHBStop()->isChecked()) {
        dates->SetEnddate(FLoaded.end.shown);
        dates->CHBStop()->setChecked(true);
        FrameSchedule1->SetControls();
    }
}

void TQvxScheduleForm::FrameSchedule1SBShowRepeatIntervaldialogClick()
{
    FrameSchedule1->SqlConn = FSQLConnection;
    FrameSchedule1->SBShowRepeatIntervaldialogClick();
}

void TQvxScheduleForm::FrameSchedule1SBCheckIntervalClick()
{
    FrameSchedule1->SqlConn = FSQLConnection;
    FrameSchedule1->SBCheckIntervalClick();
}

QString TQvxScheduleForm::repeatIntervalText() const
{
    // Sent on one line: every line break becomes one blank.
    QString text = FrameSchedule1->MRepeatCalendarExpression->toPlainText();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

void TQvxScheduleForm::CreateSchedule()
{
    withFinally(
        [this] {
            AllowCloseWindow = true;
            TSQLScript::instance().ClearSQLScript();
            DBMSScheduler->SetSQLConnection(FSQLConnection);
            DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection).toUpper());
            TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;
            const TDateTime start = dates->CHBStart()->isChecked() ? dates->StartDate() : 0;
            const TDateTime end = dates->CHBStop()->isChecked() ? dates->Enddate() : 0;
            const QString repeat =
                FrameSchedule1->RGRepeating->ItemIndex() == 1 ? repeatIntervalText() : QStringLiteral("null");
            if (!DBMSScheduler->Sched_Create_Schedule(EDScheduleName->text(), start, end, repeat,
                                                      EDScheduleDesc->text()))
                AllowCloseWindow = false;
        },
        [this] { SetControls(); });
}

void TQvxScheduleForm::AlterSchedule()
{
    auto stop = [this] {
        AllowCloseWindow = false;
        SetControls();
    };
    AllowCloseWindow = true;
    TSQLScript::instance().ClearSQLScript();
    DBMSScheduler->SetSQLConnection(FSQLConnection);
    DBMSScheduler->SetSchema(GetConnectionUserName(FSQLConnection).toUpper());
    const QString name = EDScheduleName->text();
    TFrameStartEndDate* dates = FrameSchedule1->FrameStartEndDate1;

    // Only what the user changed is sent, planned first: an untouched attribute stays as the server
    // holds it, also where another session changed it.
    struct Step
    {
        QString what;
        std::function<bool()> send;
        std::function<void()> applied;
    };
    QList<Step> steps;
    auto set = [&](const char* attribute, const QString& value, bool quoted, const std::function<void()>& applied) {
        const QString a = QString::fromLatin1(attribute);
        steps.append({QStringLiteral("set_attribute %1").arg(a),
                      [=] { return DBMSScheduler->Sched_Set_Attribute(name, a, value, quoted, false); }, applied});
    };
    auto setNull = [&](const char* attribute, bool ignoreErrors, const std::function<void()>& applied) {
        const QString a = QString::fromLatin1(attribute);
        steps.append({QStringLiteral("set_attribute_null %1").arg(a),
                      [=] { return DBMSScheduler->Sched_Set_AttributeNull(name, a, ignoreErrors); }, applied});
    };
    // A changed date goes in the zone it was stored in; a cleared one is set to null with errors ignored.
    auto sendDate = [&](const char* attribute, LoadedDate* loaded, bool start, bool checked, TDateTime value) {
        if (dateUntouched(*loaded, checked, value))
            return;
        const auto applied = [loaded, checked, value] {
            loaded->shownChecked = checked;
            loaded->shown = value;
            loaded->hiddenAtLoad = false;
        };
        if (checked)
            set(attribute, dateToSend(*loaded, start, value), false, applied);
        else
            setNull(attribute, true, applied);
    };

    // One the user emptied, or made to read null, clears it (the server refuses an empty value for any
    // attribute).
    const QString comments = EDScheduleDesc->text();
    if (comments != FLoaded.shownComments) {
        const auto applied = [this, comments] {
            FLoaded.shownComments = comments;
            FLoaded.comments = comments;
        };
        if (comments.isEmpty())
            setNull("comments", false, applied);
        else
            set("comments", comments, true, applied);
    }
    // The server checks each date against the other as it stands: an end that goes or moves later goes
    // before a start that may pass the old end; else the start goes first, so that no call is refused.
    const bool endFirst = endGoesFirst();
    if (endFirst)
        sendDate("end_date", &FLoaded.end, false, dates->CHBStop()->isChecked(), dates->Enddate());
    sendDate("start_date", &FLoaded.start, true, dates->CHBStart()->isChecked(), dates->StartDate());
    // Clearing is sent only where a repeating schedule becomes a one-off one, and reported when the
    // server refuses it.
    const int repeatIndex = FrameSchedule1->RGRepeating->ItemIndex();
    if (!repeatUntouched()) {
        const QString shown = FrameSchedule1->MRepeatCalendarExpression->toPlainText();
        const QString repeat = repeatIntervalText();
        const auto applied = [this, repeatIndex, shown, repeat] {
            FLoaded.shownRepeatIndex = repeatIndex;
            FLoaded.shownRepeat = shown;
            FLoaded.repeatNull = repeatIndex != 1;
            FLoaded.repeat = repeatIndex == 1 ? repeat : QString();
        };
        // Never taken for "no value": an interval reading null is sent as that text.
        if (repeatIndex == 1)
            set("repeat_interval", quotedText(repeat), false, applied);
        else
            setNull("repeat_interval", false, applied);
    }
    if (!endFirst)
        sendDate("end_date", &FLoaded.end, false, dates->CHBStop()->isChecked(), dates->Enddate());
    if (steps.isEmpty()) {
        SetControls();
        return;
    }
    // The server reads a changed date before anything is sent: one it refuses (a wall time the zone's
    // clock skips) stops the save with its own error.
    QStringList changedDates;
    if (dates->CHBStart()->isChecked() && !dateUntouched(FLoaded.start, true, dates->StartDate()))
        changedDates << dateToSend(FLoaded.start, true, dates->StartDate());
    if (dates->CHBStop()->isChecked() && !dateUntouched(FLoaded.end, true, dates->Enddate()))
        changedDates << dateToSend(FLoaded.end, false, dates->Enddate());
    TObjectDates::checkOnServer(FSQLConnection, changedDates);
    // Another session's change is never undone: what it changed meanwhile is said, and nothing is sent.
    const bool recordOnly = DBMSScheduler->LogSQLOnly();
    if (!recordOnly && !unchangedMeanwhile(name))
        return stop();

    // Nothing is rolled back: a call that fails says which of the calls before it hold.
    QStringList applied;
    const auto clearNote = qScopeGuard([] { DBMSScheduler->SetErrorNote(QString()); });
    for (int i = 0; i < steps.size(); ++i) {
        QString note = applied.isEmpty()
                           ? QStringLiteral("No call was applied before this one.")
                           : QStringLiteral("Already applied (not undone):\n") + applied.join(QLatin1Char('\n'));
        note += QStringLiteral("\nNot applied:");
        for (int j = i; j < steps.size(); ++j)
            note += QStringLiteral("\n  ") + steps[j].what;
        DBMSScheduler->SetErrorNote(note);
        if (!steps[i].send()) {
            // What was carried out holds: the next OK starts from the schedule as it is stored now.
            if (!recordOnly && !applied.isEmpty()) {
                bool found = false;
                FStoredRecord = readStoredRecord(name, &found);
            }
            return stop();
        }
        applied.append(QStringLiteral("  ") + steps[i].what);
        if (!recordOnly && steps[i].applied)
            steps[i].applied();
    }
    SetControls();
}
