#include "QVXRepeatingFrame.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Clock.h"
#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"
#include "ui_QVXRepeatingFrame.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

using namespace kalyx;

namespace {

const QStringList kWeekDays = {QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                               QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                               QStringLiteral("Sunday")};
const QStringList kMonths = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                             QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                             QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                             QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

// The pickers change from code without a change event, as the original pickers did.
void setTime(QTimeEdit* picker, const QTime& time)
{
    const QSignalBlocker block(picker);
    picker->setTime(time);
}

QTime timeOfDay(TDateTime value)
{
    const qint64 ms = qRound64((value - std::floor(value)) * 86400000.0);
    return QTime::fromMSecsSinceStartOfDay(int(ms % 86400000));
}

TDateTime fractionOfDay(const QTime& time)
{
    // Whole seconds: the pickers show no more.
    return QTime(0, 0).secsTo(time) / 86400.0;
}

void uncheckAll(TCheckListBox* list)
{
    for (int i = 0; i < list->Count(); ++i)
        list->SetChecked(i, false);
}

bool inRange(const TSpinEdit* spin)
{
    const int v = spin->Value();
    return v >= 1 && v <= 999;
}

QString withoutMarker(QString caption)
{
    if (caption.endsWith(QLatin1Char('*')))
        caption.chop(1);
    return caption;
}

} // namespace

TFrameRepeat::TFrameRepeat(QWidget* parent) : TFrameRepeat(TRepeatFrameHost::Other, parent) {}

TFrameRepeat::TFrameRepeat(TRepeatFrameHost host, QWidget* parent)
    : QFrame(parent), m_ui(std::make_unique<Ui::TFrameRepeat>()), m_host(host)
{
    m_ui->setupUi(this);
    PGCPeriod = m_ui->PGCPeriod;
    TBDaily = m_ui->TBDaily;
    TBWeekly = m_ui->TBWeekly;
    TBMonthly = m_ui->TBMonthly;
    TBSimplePeriod = m_ui->TBSimplePeriod;
    TBComplex = m_ui->TBComplex;
    TPDaily = m_ui->TPDaily;
    SEDailyRepeatInterval = m_ui->SEDailyRepeatInterval;
    TPWeekly = m_ui->TPWeekly;
    SEWeeklyRepeatInterval = m_ui->SEWeeklyRepeatInterval;
    CHBLWeekDays = m_ui->CHBLWeekDays;
    TPMonthly = m_ui->TPMonthly;
    CHBByMonth = m_ui->CHBByMonth;
    ChbDayOf = m_ui->ChbDayOf;
    CHBLDayOfMonth = m_ui->CHBLDayOfMonth;
    CHBLDayOfWeek = m_ui->CHBLDayOfWeek;
    RGMonthlyEverOrLast = m_ui->RGMonthlyEverOrLast;
    RFSimpleFreq = m_ui->RFSimpleFreq;
    SPSimpleInterval = m_ui->SPSimpleInterval;
    LBCapExpression = m_ui->LBCapExpression;
    SBCheckSyntax = m_ui->SBCheckSyntax;
    MComplex = m_ui->MComplex;

    for (TSpinEdit* s : {SEDailyRepeatInterval, SEWeeklyRepeatInterval, SPSimpleInterval}) {
        s->SetMinValue(1);
        s->SetMaxValue(999);
        s->SetValue(1);
    }
    CHBLWeekDays->SetItems(kWeekDays);
    CHBByMonth->SetItems(kMonths);
    ChbDayOf->SetItems({QStringLiteral("Day of Week"), QStringLiteral("Day of Month")});
    ChbDayOf->SetItemIndex(1);
    RGMonthlyEverOrLast->SetItems({QStringLiteral("Every"), QStringLiteral("Last")});
    RGMonthlyEverOrLast->SetItemIndex(0);
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    CHBLDayOfMonth->SetItems(days);
    CHBLDayOfMonth->SetColumns(3);
    CHBLDayOfWeek->SetItems(kWeekDays);
    QStringList freqs;
    for (const QString& f : ClndrFreqNames)
        freqs << f;
    RFSimpleFreq->SetItems(freqs);
    RFSimpleFreq->SetItemIndex(4);

    // The job dialog's frame also takes PL/SQL expressions.
    if (host == TRepeatFrameHost::JobDialog) {
        PGCPeriod->setTabText(PGCPeriod->indexOf(TBComplex), QStringLiteral("Calendar or PLSQL Expression"));
        LBCapExpression->setText(QStringLiteral("Calendar Syntax Expression or PLSQL Expression:"));
    }
    PGCPeriod->SetActivePage(TBDaily);

    auto guarded = [this](void (TFrameRepeat::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(PGCPeriod, &TPageControl::Changed, this, guarded(&TFrameRepeat::PGCPeriodChange));
    for (QTimeEdit* t : {TPDaily, TPWeekly, TPMonthly})
        connect(t, &QTimeEdit::timeChanged, this, guarded(&TFrameRepeat::TPDailyChange));
    for (TSpinEdit* s : {SEDailyRepeatInterval, SEWeeklyRepeatInterval, SPSimpleInterval}) {
        connect(s, &TSpinEdit::Change, this, guarded(&TFrameRepeat::TPDailyChange));
        connect(s, &TSpinEdit::Exit, this, [s] { RunGuarded([s] { SEDailyRepeatIntervalExit(s); }); });
    }
    for (TCheckListBox* l : {CHBLWeekDays, CHBByMonth, CHBLDayOfMonth, CHBLDayOfWeek})
        connect(l, &TCheckListBox::ClickCheck, this, guarded(&TFrameRepeat::CHBLWeekDaysClickCheck));
    connect(RFSimpleFreq, &TRadioGroup::Click, this, guarded(&TFrameRepeat::RFSimpleFreqClick));
    connect(ChbDayOf, &TRadioGroup::Click, this, guarded(&TFrameRepeat::ChbDayOfClick));
    connect(RGMonthlyEverOrLast, &TRadioGroup::Click, this, guarded(&TFrameRepeat::ChbDayOfClick));
    connect(MComplex, &QPlainTextEdit::textChanged, this, guarded(&TFrameRepeat::MComplexChange));
    connect(SBCheckSyntax, &QPushButton::clicked, this, guarded(&TFrameRepeat::SBCheckSyntaxClick));
}

TFrameRepeat::~TFrameRepeat() = default;

void TFrameRepeat::DoControlsChanged()
{
    if (OnControlsChanged)
        OnControlsChanged(this, IsOK());
}

void TFrameRepeat::PGCPeriodChange()
{
    DoControlsChanged();
}
void TFrameRepeat::TPDailyChange()
{
    DoControlsChanged();
}
void TFrameRepeat::CHBLWeekDaysClickCheck()
{
    DoControlsChanged();
}
void TFrameRepeat::RFSimpleFreqClick()
{
    DoControlsChanged();
}

void TFrameRepeat::MComplexChange()
{
    DoControlsChanged();
    SBCheckSyntax->setEnabled(!MComplex->toPlainText().trimmed().isEmpty());
}

void TFrameRepeat::ChbDayOfClick()
{
    const bool dayOfWeek = ChbDayOf->ItemIndex() != 1;
    CHBLDayOfMonth->setVisible(!dayOfWeek);
    CHBLDayOfWeek->setVisible(dayOfWeek);
    RGMonthlyEverOrLast->setVisible(dayOfWeek);
    DoControlsChanged();
}

void TFrameRepeat::SEDailyRepeatIntervalExit(TSpinEdit* spin)
{
    // Value() reads the typed integer, or the minimum for a text that is none.
    const int typed = spin->Value();
    bool isNumber = false;
    spin->Text().trimmed().toInt(&isNumber);
    spin->SetText(QString::number(isNumber ? typed : spin->MinValue()));
}

bool TFrameRepeat::IsOK() const
{
    try {
        return pageIsOK();
    } catch (...) {
        return false;
    }
}

bool TFrameRepeat::pageIsOK() const
{
    QWidget* page = PGCPeriod->currentWidget();
    if (page == TBDaily)
        return inRange(SEDailyRepeatInterval);
    if (page == TBWeekly)
        return inRange(SEWeeklyRepeatInterval) && CountChecked(CHBLWeekDays) > 0;
    if (page == TBMonthly) {
        const TCheckListBox* days = !CHBLDayOfMonth->isHidden() ? CHBLDayOfMonth : CHBLDayOfWeek;
        return CountChecked(CHBByMonth) > 0 && !days->isHidden() && CountChecked(days) > 0;
    }
    if (page == TBSimplePeriod)
        return RFSimpleFreq->ItemIndex() >= 0 && inRange(SPSimpleInterval);
    if (page == TBComplex)
        return !MComplex->toPlainText().isEmpty();
    return false;
}

void TFrameRepeat::PresetAsNewInterval()
{
    const QTime now = Clock::now().time();
    const QTime t(now.hour(), now.minute(), now.second());
    for (QTimeEdit* p : {TPDaily, TPWeekly, TPMonthly})
        setTime(p, t);
    SEDailyRepeatInterval->SetValue(1);
    SEWeeklyRepeatInterval->SetValue(1);
    for (TCheckListBox* l : {CHBLWeekDays, CHBByMonth, CHBLDayOfMonth, CHBLDayOfWeek}) {
        uncheckAll(l);
        l->SetChecked(0, true);
    }
    ChbDayOf->SetItemIndex(1);
    RGMonthlyEverOrLast->SetItemIndex(0);
    RFSimpleFreq->SetItemIndex(4);
    SPSimpleInterval->SetValue(1);
    MComplex->clear();
    showPage(TBDaily);
    // Ticking the lists and changing the page from code report nothing, and the memo reported
    // before the page was set: the host hears the finished state once more.
    DoControlsChanged();
}

void TFrameRepeat::showPage(QWidget* page)
{
    // Changing the page from code is not reported.
    PGCPeriod->SetActivePage(page);
}

void TFrameRepeat::markTab(QWidget* page)
{
    const int i = PGCPeriod->indexOf(page);
    PGCPeriod->setTabText(i, PGCPeriod->tabText(i) + QLatin1Char('*'));
}

void TFrameRepeat::fillPage(TOraCalendarParser& Parser)
{
    switch (Parser.LastParseResult()) {
    case Tcpr_StyleWindowsAsDay:
        MComplex->clear();
        markTab(TBDaily);
        showPage(TBDaily);
        setTime(TPDaily, timeOfDay(Parser.ByHourMinSecAsDateTime()));
        SEDailyRepeatInterval->SetValue(Parser.Interval());
        break;
    case Tcpr_StyleWindowsAsWeek:
        MComplex->clear();
        markTab(TBWeekly);
        showPage(TBWeekly);
        setTime(TPWeekly, timeOfDay(Parser.ByHourMinSecAsDateTime()));
        SEWeeklyRepeatInterval->SetValue(Parser.Interval());
        for (int i = 0; i < Parser.ByDay.Count(); ++i) {
            const int k = Parser.ByDay.GetItemAsOrdinalExpr(i);
            if (k >= 1)
                CHBLWeekDays->SetChecked(k - 1, true);
        }
        break;
    case Tcpr_StyleWindowsAsMonth:
        MComplex->clear();
        markTab(TBMonthly);
        showPage(TBMonthly);
        setTime(TPMonthly, timeOfDay(Parser.ByHourMinSecAsDateTime()));
        for (int i = 0; i < Parser.ByMonth.Count(); ++i) {
            const int m = Parser.ByMonth.GetItemAsOrdinalExpr(i);
            if (m >= 1)
                CHBByMonth->SetChecked(m - 1, true);
        }
        if (Parser.ByMonthDay.IsSet()) {
            ChbDayOf->SetItemIndex(1);
            for (int i = 0; i < Parser.ByMonthDay.Count(); ++i) {
                const int d = Parser.ByMonthDay.GetItemAsOrdinalExpr(i);
                if (d >= 1)
                    CHBLDayOfMonth->SetChecked(d - 1, true);
            }
        } else {
            ChbDayOf->SetItemIndex(0);
            RGMonthlyEverOrLast->SetItemIndex(
                Parser.BySetPos.IsSet() && Parser.BySetPos.GetItemAsOrdinalExpr(0) == -1 ? 1 : 0);
            for (int i = 0; i < Parser.ByDay.Count(); ++i) {
                const int k = Parser.ByDay.GetItemAsOrdinalExpr(i);
                if (k >= 1)
                    CHBLDayOfWeek->SetChecked(k - 1, true);
            }
        }
        break;
    case Tcpr_SimplePeriod:
        MComplex->clear();
        markTab(TBSimplePeriod);
        showPage(TBSimplePeriod);
        RFSimpleFreq->SetItemIndex(IndexOfTextInArray(ClndrFreqNames, int(ClndrFreqNames.size()) - 1, Parser.Freq()));
        SPSimpleInterval->SetValue(Parser.Interval());
        break;
    default: {
        markTab(TBComplex);
        showPage(TBComplex);
        QString text;
        if (Parser.BuildClndrExpression(text) != Tcer_OK)
            text.clear();
        MComplex->setPlainText(text);
        break;
    }
    }
}

void TFrameRepeat::SetControlsByClndrSyntaxParser(TOraCalendarParser& Parser)
{
    // The controls report while they are cleared and filled, before the lists are ticked in
    // silence: the host hears the loaded page last, also when the load fails half-way.
    withFinally([this, &Parser] { loadControls(Parser); }, [this] { DoControlsChanged(); });
}

void TFrameRepeat::loadControls(TOraCalendarParser& Parser)
{
    for (TCheckListBox* l : {CHBLWeekDays, CHBByMonth, CHBLDayOfMonth, CHBLDayOfWeek})
        uncheckAll(l);
    for (int i = 0; i < PGCPeriod->count(); ++i)
        PGCPeriod->setTabText(i, withoutMarker(PGCPeriod->tabText(i)));
    fillPage(Parser);
    if (PGCPeriod->currentWidget() == TBComplex)
        return;
    // A page holds fewer clauses than the expressions assigned to it. Unless it writes back what was
    // loaded, the next save would change the stored interval's meaning: the text is shown as typed.
    QString rebuilt;
    const bool built = Parser.BuildClndrExpression(rebuilt) == Tcer_OK;
    if (built && IsOK() && GetRepeatInternalAsText() == rebuilt)
        return;
    const int i = PGCPeriod->currentIndex();
    PGCPeriod->setTabText(i, withoutMarker(PGCPeriod->tabText(i)));
    markTab(TBComplex);
    showPage(TBComplex);
    MComplex->setPlainText(Parser.OriginalExpression().isEmpty() ? rebuilt : Parser.OriginalExpression());
}

void TFrameRepeat::SetClndrSyntaxParserFromControls(TOraCalendarParser& Parser)
{
    Parser.Reset();
    QWidget* page = PGCPeriod->currentWidget();
    auto addChecked = [](TCheckListBox* list, auto& names, TByElement& clause) {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Checked(i))
                clause.AddItemAsUniversalStringExpr(names[size_t(i)]);
    };
    if (page == TBDaily) {
        Parser.SetFreq(QStringLiteral("DAILY"));
        Parser.SetByHourByMinBySecAsDateTime(fractionOfDay(TPDaily->time()));
        Parser.SetInterval(SEDailyRepeatInterval->Value());
    } else if (page == TBWeekly) {
        Parser.SetFreq(QStringLiteral("WEEKLY"));
        Parser.SetByHourByMinBySecAsDateTime(fractionOfDay(TPWeekly->time()));
        Parser.SetInterval(SEWeeklyRepeatInterval->Value());
        addChecked(CHBLWeekDays, ClndrDayNames, Parser.ByDay);
    } else if (page == TBMonthly) {
        Parser.SetFreq(QStringLiteral("MONTHLY"));
        Parser.SetByHourByMinBySecAsDateTime(fractionOfDay(TPMonthly->time()));
        Parser.SetInterval(1);
        addChecked(CHBByMonth, ClndrMonthNames, Parser.ByMonth);
        if (ChbDayOf->ItemIndex() == 1) {
            for (int i = 0; i < CHBLDayOfMonth->Count(); ++i)
                if (CHBLDayOfMonth->Checked(i))
                    Parser.ByMonthDay.AddItemAsUniversalStringExpr(QString::number(i + 1));
        } else {
            addChecked(CHBLDayOfWeek, ClndrDayNames, Parser.ByDay);
            if (RGMonthlyEverOrLast->ItemIndex() == 1)
                Parser.BySetPos.AddItemAsUniversalStringExpr(QStringLiteral("-1"));
        }
    } else if (page == TBSimplePeriod) {
        const int f = RFSimpleFreq->ItemIndex();
        if (f >= 0 && f < int(ClndrFreqNames.size()))
            Parser.SetFreq(ClndrFreqNames[size_t(f)]);
        Parser.SetInterval(SPSimpleInterval->Value());
    } else {
        Parser.ParseClndrExpression(MComplex->toPlainText());
    }
}

QString TFrameRepeat::GetRepeatInternalAsText()
{
    // The expression page is written back as typed: a rebuild would normalise, or after a
    // mistake drop, what the user wrote. It is not parsed here either: the save checks it once.
    if (PGCPeriod->currentWidget() == TBComplex)
        return MComplex->toPlainText();
    TOraCalendarParser parser;
    SetClndrSyntaxParserFromControls(parser);
    QString text;
    if (parser.BuildClndrExpression(text) != Tcer_OK)
        return QString();
    return text;
}

void TFrameRepeat::SBCheckSyntaxClick()
{
    CheckSyntax();
}

void TFrameRepeat::CheckSyntax()
{
    if (!SqlConn)
        return;
    try {
        DBMSScheduler->SetSQLConnection(SqlConn);
        QString expression = MComplex->toPlainText();
        // The job dialog also takes PL/SQL date expressions, which the calendar evaluation refuses; a
        // combined schedule is calendaring syntax.
        if (m_host == TRepeatFrameHost::JobDialog && !TOraCalendarParser::IsCalendaringExpression(expression)) {
            checkPlsqlExpression(expression);
            return;
        }
        TDateTime start = Clock::nowDateTime();
        TArrayOfDateTime stamps;
        QString errText;
        QString derived;
        if (DBMSScheduler->sched_Evaluate_Calendar_String(teotExpression, expression, start + 1, 1, start, stamps,
                                                          errText, derived, false))
            ModalService::messageBox(this, QStringLiteral("syntax seems OK"), QStringLiteral("OK"),
                                     MsgIcon::Information, mbOK);
        else
            ShowErrorTextFrom(DBMSScheduler->LastErrorFromServer(), QStringLiteral("Invalid Calendar Syntax"), errText);
    } catch (const std::exception&) {
        ModalService::messageBox(this, QStringLiteral("Can't check syntax of expression"), QStringLiteral("Error"),
                                 MsgIcon::Error, mbOK);
    }
}

void TFrameRepeat::checkPlsqlExpression(const QString& expression)
{
    TDateTime next = 0;
    bool hasNext = false;
    QString errText;
    if (!DBMSScheduler->sched_Evaluate_PLSQL_Expression(expression, next, hasNext, errText)) {
        ShowErrorTextFrom(DBMSScheduler->LastErrorFromServer(), QStringLiteral("Invalid PLSQL Expression"), errText);
        return;
    }
    const QString outcome = hasNext ? QStringLiteral("Next run date: ") + DateTimeText(next)
                                    : QStringLiteral("The expression gives no next run date.");
    ModalService::messageBox(this, QStringLiteral("syntax seems OK\n") + outcome, QStringLiteral("OK"),
                             MsgIcon::Information, mbOK);
}
