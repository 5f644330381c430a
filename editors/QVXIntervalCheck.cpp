#include "QVXIntervalCheck.h"

#include "StoredDate.h"

#include "ui_QVXIntervalCheck.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXMisc.h"
#include "core/ZonedTime.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/EnterKey.h"
#include "platform/widgets/SpinEdit.h"

#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using namespace kalyx;

TFormIntervalCheck* FormIntervalCheck = nullptr;

namespace {

constexpr TDateTime kOneSecond = 1.0 / 86400.0;

void setNote(QLabel* label, const QString& text, const char* colour)
{
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
}

// A repeat interval that is no calendaring expression: a PL/SQL date expression, as a job's interval may be.
// A text that begins with a clause ("FREQ=", or a misspelt one) or is a list of schedule names is calendaring
// syntax, which the server's calendar evaluation judges.
bool isPlsqlInterval(const QString& text)
{
    static const QRegularExpression clause(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*="));
    return !TOraCalendarParser::IsCalendaringExpression(text) && !clause.match(text).hasMatch() &&
           IsSingleSqlExpression(text);
}

// The expression as the scheduler evaluates it once a run has started at `at`: the current date and time it
// reads are that start. Literals and quoted names stay as they are.
QString plsqlIntervalAt(const QString& text, TDateTime at)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && !(text.at(j) == c && !(c == u'\'' && j + 1 < n && text.at(j + 1) == u'\'')))
                j += text.at(j) == c ? 2 : 1;
            out += text.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (!c.isLetter() && c != u'_') {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n &&
               (text.at(j).isLetterOrNumber() || text.at(j) == u'_' || text.at(j) == u'$' || text.at(j) == u'#'))
            ++j;
        const QString word = text.mid(i, j - i).toUpper();
        const bool member = !out.trimmed().isEmpty() && out.trimmed().endsWith(u'.');
        const bool date = word == QLatin1String("SYSDATE") || word == QLatin1String("CURRENT_DATE");
        const bool stamp = word == QLatin1String("SYSTIMESTAMP") || word == QLatin1String("CURRENT_TIMESTAMP") ||
                           word == QLatin1String("LOCALTIMESTAMP");
        if (member || (!date && !stamp)) {
            out += text.mid(i, j - i);
            i = j;
            continue;
        }
        out += OraDateLiteral(date ? 0 : 1, at);
        i = j;
        // A precision after CURRENT_TIMESTAMP or LOCALTIMESTAMP goes with it.
        static const QRegularExpression precision(QStringLiteral("^\\s*\\(\\s*\\d+\\s*\\)"));
        if (stamp && word != QLatin1String("SYSTIMESTAMP")) {
            const QRegularExpressionMatch m = precision.match(QStringView(text).mid(i));
            if (m.hasMatch())
                i += m.capturedLength();
        }
    }
    return out;
}

} // namespace

TFormIntervalCheck::TFormIntervalCheck(QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::FormIntervalCheck>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormIntervalCheck"));
    // FormCreate: the error memo fills its page, over the info box, while it is shown.
    m_ui->MEvalErr->raise();
    m_ui->MEvalErr->hide();
    m_ui->PProgress->hide();
    m_ui->LBEndNote->hide();
    const struct
    {
        TSpinEdit* spin;
        int min, max, value;
    } spins[] = {{m_ui->SPMaxPeriod, 1, 100, 10}, {m_ui->SPYear, 2000, 3000, 2000}, {m_ui->SPMonth, 1, 12, 1}};
    for (const auto& sp : spins) {
        sp.spin->SetMinValue(sp.min);
        sp.spin->SetMaxValue(sp.max);
        sp.spin->SetValue(sp.value);
        sp.spin->SetStrictRange(true);
    }
    m_ui->Clndr->SetStartOfWeek(0);
    m_ui->Clndr->SetUseCurrentDate(false);
    m_ui->Clndr->setAutoFillBackground(true);
    m_ui->Clndr->SetOnMyDrawCell([this](TCalendar*, int c, int r, QRect& rect, TGridDrawState state,
                                        const QString& text,
                                        QPainter& p) { ClndrMyDrawCell(c, r, rect, state, text, p); });

    auto guarded = [this](void (TFormIntervalCheck::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(m_ui->SBeval, &QToolButton::clicked, this, guarded(&TFormIntervalCheck::SBevalClick));
    connect(m_ui->EDCalndrExpr, &QPlainTextEdit::textChanged, this, guarded(&TFormIntervalCheck::SetControls));
    connect(m_ui->Clndr, &TCalendar::OnChange, this, guarded(&TFormIntervalCheck::ShowRunTimesOfDay));
    connect(m_ui->SPMonth, &TSpinEdit::Change, this, guarded(&TFormIntervalCheck::SPMonthChange));
    connect(m_ui->SPYear, &TSpinEdit::Change, this, guarded(&TFormIntervalCheck::SPYearChange));
    connect(m_ui->SPMonth, &TSpinEdit::Exit, this, [this] { RunGuarded([this] { SpinExit(m_ui->SPMonth); }); });
    connect(m_ui->SPYear, &TSpinEdit::Exit, this, [this] { RunGuarded([this] { SpinExit(m_ui->SPYear); }); });
    // Close, Esc and the window's close button all leave the same way.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { reject(); }); });
    // Close is no default: Enter in a field evaluates, as the Evaluate button does.
    EnterKey::Install(this, [this] {
        if (m_ui->SBeval->isEnabled())
            m_ui->SBeval->click();
    });
}

TFormIntervalCheck::~TFormIntervalCheck()
{
    if (FormIntervalCheck == this)
        FormIntervalCheck = nullptr;
}

TDateTime TFormIntervalCheck::StartTime() const
{
    return toDateTime(m_ui->DTDate->date(), m_ui->DTTime->time());
}

bool TFormIntervalCheck::PrepareData()
{
    bool result = true;
    withFinally(
        [&] {
            m_ui->LBSchedName->clear();
            FListFromStart = false;
            EndDate = 0;
            Zone.clear();
            if (EvaluateType == teotExpression) {
                m_ui->EDCalndrExpr->setPlainText(ObjectOrExpression);
                // The server reads the start in the session's zone: now is spelled in it.
                const DateTimeParts now =
                    decodeDateTime(Clock::nowIn(TObjectDates::sessionZone(DBMSScheduler->SQLConnection())));
                m_ui->DTDate->setDate(QDate(now.year, now.month, now.day));
                m_ui->DTTime->setTime(QTime(now.hour, now.minute, now.second, now.msec));
                m_ui->DTDate->setDate(m_ui->DTDate->date().addDays(1));
                return;
            }
            QString expression = ObjectOrExpression;
            TDateTime start = 0;
            TArrayOfDateTime unused;
            QString errText;
            if (DBMSScheduler->sched_Evaluate_Calendar_String(EvaluateType, expression, 0, 1, start, unused, errText,
                                                              FDerivedSchedName, true, 0, &EndDate, &Zone)) {
                // The server lists the runs after the time it is given; for a job's own interval
                // the search begins a second before its next run, so that the run itself heads the list.
                FListFromStart = EvaluateType == teotJob && FDerivedSchedName.isEmpty() && !expression.isEmpty();
                const QDateTime s = toQDateTime(start);
                m_ui->DTDate->setDate(s.date());
                m_ui->DTTime->setTime(s.time());
                m_ui->EDCalndrExpr->setPlainText(expression);
                if (!FDerivedSchedName.isEmpty() && !expression.isEmpty())
                    setNote(m_ui->LBSchedName, QStringLiteral("Job using named schedule: ") + FDerivedSchedName,
                            "navy");
                if (expression.isEmpty())
                    setNote(m_ui->LBSchedName,
                            QStringLiteral("Repeat interval expression is not defined. Can't run evaluate test."),
                            "maroon");
            } else {
                ModalService::messageBox(
                    this,
                    QStringLiteral("Can not obtain CalendarExpression and startdate from object: ") +
                        ObjectOrExpression,
                    QStringLiteral("Error"), MsgIcon::Error, mbOK);
                m_ui->EDCalndrExpr->clear();
                result = false;
            }
        },
        [this] { SetControls(); });
    return result;
}

void TFormIntervalCheck::FormShow()
{
    ResetAll();
    for (QWidget* page : {m_ui->TBListOfDates, m_ui->TBCalndr})
        m_ui->PG->SetTabVisible(page, false);
    m_ui->PG->SetTabVisible(m_ui->TBInfo, true);
    m_ui->PG->SetActivePage(m_ui->TBInfo);
    const bool expression = EvaluateType == teotExpression;
    // Without an object, "Expression associated with" has nothing to name.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->LBInfo), static_cast<QWidget*>(m_ui->LBObjectHint),
                       static_cast<QWidget*>(m_ui->LBObjectType), static_cast<QWidget*>(m_ui->LBObjectName)})
        w->setVisible(!expression);
    if (!expression) {
        m_ui->LBObjectType->setText(EvaluateType == teotJob ? QStringLiteral("JOB:") : QStringLiteral("SCHEDULE:"));
        m_ui->LBObjectName->setText(ObjectOrExpression);
    }
}

void TFormIntervalCheck::ResetAll()
{
    m_ui->MEvalErr->hide();
    FEvaluatedStamps.clear();
    m_ui->EDListOfDates->clear();
    m_ui->LBStampOfDay->clear();
    m_ui->LBFirstStamp->clear();
    m_ui->LBLastStamp->clear();
    m_ui->LBEndNote->clear();
    m_ui->LBEndNote->hide();
    m_ui->Clndr->update();
}

void TFormIntervalCheck::SetControls()
{
    m_ui->SBeval->setEnabled(m_ui->EDCalndrExpr->toPlainText().trimmed().size() > 5);
}

void TFormIntervalCheck::SBevalClick()
{
    m_ui->PProgress->show();
    withFinally(
        [this] {
            // Closed meanwhile, the window frees the one below, where a click may delete the connection.
            TSQLConnection* const connection = DBMSScheduler->SQLConnection();
            const QString schema = DBMSScheduler->Schema();
            const std::weak_ptr<const void> alive = connection ? connection->Life() : std::weak_ptr<const void>();
            DelayWithMessages(20);
            if (connection && alive.expired())
                return;
            // A command run meanwhile may have pointed the scheduler calls at another connection.
            DBMSScheduler->SetSQLConnection(connection);
            DBMSScheduler->SetSchema(schema);
            EvaluateExpression();
        },
        [this] { m_ui->PProgress->hide(); });
}

void TFormIntervalCheck::EvaluateExpression()
{
    withFinally(
        [this] {
            // Nothing of an earlier evaluation may stay on show beside this one's outcome.
            ResetAll();
            QString expression = m_ui->EDCalndrExpr->toPlainText();
            TDateTime start = StartTime();
            const TDateTime searchAfter = FListFromStart ? start - kOneSecond : 0;
            QString errText;
            const bool ok = isPlsqlInterval(expression)
                                ? EvaluatePlsqlRuns(expression, start, m_ui->SPMaxPeriod->Value(), errText)
                                : DBMSScheduler->sched_Evaluate_Calendar_String(
                                      teotExpression, expression, 0, m_ui->SPMaxPeriod->Value(), start,
                                      FEvaluatedStamps, errText, FDerivedSchedName, false, searchAfter);
            if (ok)
                dropRunsAfterTheEnd();
            if (ok && !FEvaluatedStamps.isEmpty()) {
                for (TDateTime t : FEvaluatedStamps) {
                    m_ui->EDListOfDates->appendPlainText(ZonedTime::Text(t, Zone));
                    QTextCursor c = m_ui->EDListOfDates->textCursor();
                    c.movePosition(QTextCursor::Start);
                    m_ui->EDListOfDates->setTextCursor(c);
                    m_ui->EDListOfDates->ensureCursorVisible();
                }
                m_ui->LBFirstStamp->setText(ZonedTime::Text(FEvaluatedStamps.first(), Zone));
                m_ui->LBLastStamp->setText(ZonedTime::Text(FEvaluatedStamps.last(), Zone));
                m_ui->Clndr->SetCalendarDate(FEvaluatedStamps.first());
                m_ui->SPYear->SetValue(m_ui->Clndr->Year());
                m_ui->SPMonth->SetValue(m_ui->Clndr->Month());
                m_ui->PG->SetTabVisible(m_ui->TBInfo, false);
                m_ui->PG->SetTabVisible(m_ui->TBListOfDates, true);
                m_ui->PG->SetTabVisible(m_ui->TBCalndr, true);
                m_ui->PG->SetActivePage(m_ui->TBListOfDates);
                ShowRunTimesOfDay();
            } else if (!ok) {
                FEvaluatedStamps.clear();
                m_ui->PG->SetTabVisible(m_ui->TBInfo, true);
                m_ui->PG->SetTabVisible(m_ui->TBListOfDates, false);
                m_ui->PG->SetTabVisible(m_ui->TBCalndr, false);
                m_ui->PG->SetActivePage(m_ui->TBInfo);
                m_ui->MEvalErr->show();
                m_ui->MEvalErr->clear();
                m_ui->MEvalErr->setPlainText(QStringLiteral("Error in evaluating Calendar Expression.\n\n") + errText);
            }
        },
        [this] { SetControls(); });
}

bool TFormIntervalCheck::EvaluatePlsqlRuns(const QString& expression, TDateTime start, int count, QString& errText)
{
    // The scheduler evaluates a PL/SQL interval as each run starts: every run comes from the one before, the
    // first from the start (or, for a job's own interval, the start is its next run and heads the list).
    FEvaluatedStamps.clear();
    auto seconds = [](TDateTime t) { return std::llround(t * 86400.0); };
    TDateTime at = start;
    if (FListFromStart)
        FEvaluatedStamps.append(start);
    while (FEvaluatedStamps.size() < count) {
        TDateTime next = 0;
        bool hasNext = false;
        if (!DBMSScheduler->sched_Evaluate_PLSQL_Expression(plsqlIntervalAt(expression, at), next, hasNext, errText))
            return false;
        // An expression that gives no later time has no further run to list.
        if (!hasNext || seconds(next) <= seconds(at))
            break;
        FEvaluatedStamps.append(next);
        at = next;
    }
    return true;
}

void TFormIntervalCheck::dropRunsAfterTheEnd()
{
    // The server computes the expression's runs without the end date; the scheduler runs none after it.
    if (EndDate <= 0)
        return;
    const qint64 end = std::llround(EndDate * 86400.0);
    const auto after = std::find_if(FEvaluatedStamps.begin(), FEvaluatedStamps.end(),
                                    [end](TDateTime t) { return std::llround(t * 86400.0) > end; });
    if (after == FEvaluatedStamps.end())
        return;
    FEvaluatedStamps.erase(after, FEvaluatedStamps.end());
    m_ui->LBEndNote->setText(
        QStringLiteral("The schedule ends on %1: no runs after that date.").arg(ZonedTime::Text(EndDate, Zone)));
    m_ui->LBEndNote->show();
}

void TFormIntervalCheck::ShowRunTimesOfDay()
{
    m_ui->LBStampOfDay->clear();
    const TDateTime from = m_ui->Clndr->CalendarDate();
    for (TDateTime t : FEvaluatedStamps)
        if (from <= t && t < from + 1)
            m_ui->LBStampOfDay->addItem(ZonedTime::Text(t, Zone));
    if (m_ui->Clndr->isVisible() && m_ui->Clndr->isEnabled())
        m_ui->Clndr->setFocus();
    m_ui->Clndr->update();
    SetControls();
}

bool TFormIntervalCheck::IsRunDay(quint16 year, quint16 month, quint16 day) const
{
    try {
        for (TDateTime t : FEvaluatedStamps) {
            const DateTimeParts p = decodeDateTime(t);
            if (p.year == year && p.month == month && p.day == day)
                return true;
        }
    } catch (...) {
    }
    return false;
}

void TFormIntervalCheck::ClndrMyDrawCell(int, int, QRect& Rect, int State, const QString& Text, QPainter& Canvas)
{
    try {
        const bool runDay = IsNumber(Text) && IsRunDay(quint16(m_ui->Clndr->Year()), quint16(m_ui->Clndr->Month()),
                                                       quint16(Text.trimmed().toInt()));
        QColor brush;
        if (State & gdFixed)
            brush = palette().color(QPalette::Button);
        else if (State & gdSelected)
            brush = QColor(0, 255, 255); // aqua
        else if (runDay)
            brush = QColor(Qt::yellow);
        else
            brush = palette().color(QPalette::Base);
        Canvas.fillRect(Rect, brush);
        Canvas.setPen(palette().color(QPalette::Text));
        Canvas.drawText(Rect, Qt::AlignHCenter | Qt::AlignVCenter, Text);
    } catch (...) {
        // A failed repaint keeps what the grid painted.
    }
}

void TFormIntervalCheck::SPMonthChange()
{
    const int value = m_ui->SPMonth->Value();
    try {
        m_ui->Clndr->SetMonth(value);
    } catch (const EConvertError&) {
        m_ui->Clndr->SetDay(28);
        m_ui->Clndr->SetMonth(value);
    }
    ShowRunTimesOfDay();
}

void TFormIntervalCheck::SPYearChange()
{
    const int value = m_ui->SPYear->Value();
    try {
        m_ui->Clndr->SetYear(value);
    } catch (const EConvertError&) {
        m_ui->Clndr->SetDay(28);
        m_ui->Clndr->SetYear(value);
    }
    ShowRunTimesOfDay();
}

void TFormIntervalCheck::SpinExit(TSpinEdit* spin)
{
    spin->SetValue(spin->Value());
}
