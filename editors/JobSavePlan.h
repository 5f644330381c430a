#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// The parts of a job save that are decided apart from the window: which argument values the job
// holds once the planned calls are carried out, whether the server will then enable it, and in
// which order the date calls go so that no call leaves a state the server refuses.

// What the server looks at when it enables a job, as the job will be after a save.
struct TJobRunnableState
{
    // Runs a named program (else its own action).
    bool hasProgram = false;
    QString programOwner;
    QString programName;
    // A program the user cannot see is for the server to judge.
    bool programVisible = true;
    bool programEnabled = true;
    // The positions whose program argument has a default value.
    QSet<int> programDefaults;
    // The declared number of arguments.
    int argumentCount = 0;
    // The positions that hold a value.
    QSet<int> valuePositions;
};

// The positions holding a value once the planned resets and then the planned sets are carried out.
QSet<int> JobArgumentValuesAfter(const QSet<int>& stored, const QList<int>& reset, const QList<int>& set);

// Why the server would refuse to enable a job in that state (a disabled program, arguments without
// a value), in words; empty when it would not.
QString JobNotRunnableReason(const TJobRunnableState& state);

// A start and an end date as sent, each an expression the server reads; empty or "null" is none.
struct TDatePair
{
    QString start;
    QString end;
};

enum class TDateCallOrder
{
    StartFirst,
    EndFirst,
    // Every order leaves an end before its start at one of the calls: nothing may be sent.
    None,
};

// True when the moment of the end lies before that of the start (both given).
using TEndsBefore = std::function<bool(const QString& end, const QString& start)>;

// The server refuses each call that leaves an end before the start. From the dates as stored, with
// a start and/or an end call to send, which goes first: the start when that is accepted (so the
// usual order holds), else the end; None when the dates after the save, or every order, are refused.
TDateCallOrder OrderDateCalls(const TDatePair& stored, const TDatePair& sent, bool sendStart, bool sendEnd,
                              const TEndsBefore& endsBefore);
