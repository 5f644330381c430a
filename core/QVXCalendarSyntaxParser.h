#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

// Calendaring expressions (the repeat intervals of jobs and schedules): the BY clause elements and
// the parser that classifies an expression for the structured editor and writes it back.

extern const std::array<QString, 7> ClndrDayNames;    // "MON".."SUN", Monday first
extern const std::array<QString, 12> ClndrMonthNames; // "JAN".."DEC"
extern const std::array<QString, 7> ClndrFreqNames;   // "YEARLY".."SECONDLY", the frame's frequency order

// How a parsed expression is classified.
enum TClndrParseResult
{
    Tcpr_UnknownOrInvalid,
    Tcpr_StyleWindowsAsDay,
    Tcpr_StyleWindowsAsWeek,
    Tcpr_StyleWindowsAsMonth,
    Tcpr_SimplePeriod,
    Tcpr_FreeExpression,
    Tcpr_FreePLSQLExpression
};

enum TClndrEncodeResult
{
    Tcer_OK,
    Tcer_Error
};

// The first position 0..highIndex whose entry equals text ignoring (ASCII) case, or -1.
int IndexOfTextInArray(std::span<const QString> array, int highIndex, const QString& text);

// One BY clause: its items in the stored ("universal") form, checked against a frequency.
// Check failures throw Exception with the clause's message; the caller decides how to report it.
class TByElement
{
public:
    // The virtual constructor of the family: no items, the frequency upper-cased.
    explicit TByElement(const QString& frequency);
    virtual ~TByElement() = default;

    virtual void FillValues(const QString& ByExpression);
    virtual QString GetClauseAsString(bool PreferNamedValues) const;
    virtual void AddItemAsUniversalStringExpr(const QString& Value);
    virtual void SetItemAsUniversalStringExpr(int Index, const QString& Value);
    virtual QString GetItemAsStringExpr(int Index) const;
    virtual int GetItemAsOrdinalExpr(int Index) const;

    void DeleteItem(int Index);
    int Count() const { return int(Values.size()); }
    bool IsSet() const { return !Values.isEmpty(); }
    int IsSetAsNum() const { return IsSet() ? 1 : 0; }
    void Reset();

    const QString& Frequency() const { return FFrequency; }
    void SetFrequency(const QString& value) { FFrequency = value; }
    const QString& Name() const { return FName; }

    QStringList Values; // the empty list means the clause is absent

protected:
    void storeItem(int Index, const QString& Value);

    QString FFrequency;
    QString FName;
};

class TByMonth : public TByElement
{
public:
    explicit TByMonth(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
    QString GetItemAsStringExpr(int Index) const override;
};

class TByWeekNo : public TByElement
{
public:
    explicit TByWeekNo(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
};

class TByYearDay : public TByElement
{
public:
    explicit TByYearDay(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
};

// A date MMDD or YYYYMMDD, alone or with an offset (0301-OFFSET:1D) or a span (0310+SPAN:3D).
class TByDate : public TByElement
{
public:
    explicit TByDate(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
    // Whether a stored item carries an offset or a span.
    static bool IsShifted(const QString& item);
};

class TByMonthDay : public TByElement
{
public:
    explicit TByMonthDay(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
};

class TByDay : public TByElement
{
public:
    explicit TByDay(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
    QString GetClauseAsString(bool PreferNamedValues) const override;
    int GetItemAsOrdinalExpr(int Index) const override;
};

class TByHour : public TByElement
{
public:
    explicit TByHour(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
};

class TByMinute : public TByElement
{
public:
    explicit TByMinute(const QString& frequency);
    void SetItemAsUniversalStringExpr(int Index, const QString& Value) override;
};

class TBySecond : public TByMinute
{
public:
    explicit TBySecond(const QString& frequency);
};

class TBySetPos : public TByElement
{
public:
    explicit TBySetPos(const QString& frequency);
};

// Parses a calendaring expression into the ten clause elements, classifies it, and builds an
// expression back from that state. Users create one per use.
class TOraCalendarParser
{
public:
    TOraCalendarParser();

    void Reset();

    // Never throws: a failed parse shows the error dialog and answers Tcpr_UnknownOrInvalid.
    TClndrParseResult ParseClndrExpression(const QString& ClndrEpression);
    // Never throws: on Tcer_Error the output is left as it was.
    TClndrEncodeResult BuildClndrExpression(QString& ClndrEpression) const;

    QString GetMainClauseAsString() const;

    // Whether a text has a FREQ clause, as a parse would find it (without one it is taken as a
    // PL/SQL date expression); checks nothing else and reports nothing.
    static bool HasFreqClause(const QString& ClndrEpression);
    // Whether a text is a combined schedule: a list of schedule names, each perhaps with an offset,
    // optionally followed by INCLUDE, EXCLUDE and INTERSECT clauses. Like a FREQ clause, it makes the
    // text a calendaring expression, which the server evaluates; the client parser has no controls for it.
    static bool IsCombinedSchedule(const QString& ClndrEpression);
    // Calendaring syntax rather than a PL/SQL date expression.
    static bool IsCalendaringExpression(const QString& ClndrEpression)
    {
        return HasFreqClause(ClndrEpression) || IsCombinedSchedule(ClndrEpression);
    }

    TClndrParseResult LastParseResult() const { return FLastParseResult; }
    const QString& Freq() const { return FFreq; }
    void SetFreq(const QString& Value) { FFreq = Value; }
    int Interval() const { return FInterval; }
    void SetInterval(int Value) { FInterval = Value; }
    bool PrefferedNamedValues() const { return FPrefferedNamedValues; }
    void SetPrefferedNamedValues(bool value) { FPrefferedNamedValues = value; }
    const QString& OriginalExpression() const { return FOriginalExpression; }
    bool IsPLSQLExpression() const { return FIsPLSQLExpression; }
    // Whether the last parse failed (and showed its box).
    bool ParseFailed() const { return m_parseFailed; }

    // The time of day of the first BYHOUR, BYMINUTE and BYSECOND items (a clause without items
    // counts as 0); reading an empty item throws.
    TDateTime GetByHourByMinBySecAsDateTime() const;
    void SetByHourByMinBySecAsDateTime(TDateTime Value);
    TDateTime ByHourMinSecAsDateTime() const { return GetByHourByMinBySecAsDateTime(); }

    TByMonth ByMonth;
    TByMonthDay ByMonthDay;
    TByDay ByDay;
    TByWeekNo ByWeekNo;
    TByYearDay ByYearDay;
    TByDate ByDate;
    TByHour ByHour;
    TByMinute ByMinute;
    TBySecond BySecond;
    TBySetPos BySetPos;

private:
    TClndrParseResult parse(const QString& text);
    bool styleItemsUsable() const;

    TClndrParseResult FLastParseResult = Tcpr_UnknownOrInvalid;
    QString FFreq;
    int FInterval = 1;
    bool FPrefferedNamedValues = true;
    QString FOriginalExpression;
    bool FIsPLSQLExpression = false;
    // Set by a failed parse only: the build then hands back the text as typed, never a text made
    // from what was read before the error (it would replace a stored interval on the next save).
    bool m_parseFailed = false;
};
