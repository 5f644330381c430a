#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The vocabulary shared by the whole program: modes, scopes, kinds, types, states, privileges,
// the texts the dictionary uses for them, and the column tables of the three object lists.

enum TConnectDialogMode
{
    dmNew,
    dmEdit,
    dmConnect
};
enum TGeneralDialogEditMode
{
    gdmNew,
    gdmEdit
};
enum TOwnerScope
{
    osUser,
    osAll,
    osDBA
};
enum TJobsColumnViewScope
{
    jcvsAll,
    jcvsShortView,
    jcvActivity
};
enum TSchedulesColumnViewScope
{
    scvsAll,
    scvsShortView
};
enum TProgramsColumnViewScope
{
    pcvsAll,
    pcvsShortView
};
enum TqvxType
{
    qvxOther,
    qvxJob,
    qvxSchedule,
    qvxProgram
};
enum TJobsType
{
    jtALL,
    jtPLSQL_BLOCK,
    jtSTORED_PROCEDURE,
    jtEXECUTABLE,
    jtCHAIN
};
enum TJobsState
{
    jsALL,
    jsDISABLED,
    jsRETRY_SCHEDULED,
    jsSCHEDULED,
    jsRUNNING,
    jsCOMPLETED,
    jsBROKEN,
    jsFAILED,
    jsREMOTE,
    jsSUCCEEDED,
    jsCHAIN_STALLED
};
enum TScheduleType
{
    schtALL,
    schtIMMEDIATE,
    schtONCE,
    schtPLSQL,
    schtCALENDAR,
    schtEVENT,
    schtNAMED,
    schtWINDOW,
    schtWINDOW_GROUP
};
enum TSchedSystemPriv
{
    sspCreateJob,
    sspCreateExternalJob,
    sspCreateAnyJob,
    sspExecuteProgram,
    sspExecuteClass,
    sspManageSched
};

// A set of privileges, one bit per member, sspCreateJob the lowest.
class TSchedSystemPrivs
{
public:
    constexpr TSchedSystemPrivs() = default;
    constexpr bool contains(TSchedSystemPriv p) const { return (m_bits >> p) & 1u; }
    constexpr void include(TSchedSystemPriv p) { m_bits |= uint8_t(1u << p); }
    constexpr void exclude(TSchedSystemPriv p) { m_bits &= uint8_t(~(1u << p)); }
    constexpr void clear() { m_bits = 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr uint8_t bits() const { return m_bits; }
    constexpr bool operator==(const TSchedSystemPrivs&) const = default;

private:
    uint8_t m_bits = 0;
};

extern const std::array<QString, 3> OwnerScopePrefixes;
extern const std::array<QString, 5> JobsTypeNames;
extern const std::array<QString, 11> JobsStateNames;
extern const std::array<QString, 9> ScheduleTypeNames;
extern const std::array<QString, 6> SchedSystemPrivNames;

// The dictionary spells the retry state with a blank; filters send this text for jsRETRY_SCHEDULED
// while the name table keeps its own spelling for display.
extern const QString RetryScheduledStateText;
// The text a state filter sends to the server for a state.
QString JobStateFilterText(TJobsState state);

// A view-scope set: one bit per column set.
using TViewScopeBits = uint8_t;
constexpr TViewScopeBits bit(int scope)
{
    return TViewScopeBits(1u << scope);
}
// A column belongs to a column set when the set's ordinal is at most 7 and its bit is set.
constexpr bool InViewScope(TViewScopeBits viewScope, int columnScope)
{
    return columnScope >= 0 && columnScope <= 7 && ((viewScope >> columnScope) & 1u);
}

struct TColumnFlags
{
    bool I10, I11, I12, I10XE, I11XE, I12XE;
};
// The flag for a server: the Express flags on XE, versions other than 11 and 12 taken as 10.
bool ColumnExistsOn(const TColumnFlags& flags, int oracleVersion, bool isXE);

struct TJobsColumnDesc
{
    QString Name;
    QString Desc;
    TViewScopeBits ViewScope;
    int32_t ColSize;
    bool I10, I11, I12, I10XE, I11XE, I12XE;
    bool IsTimeStampWithZone;
    TColumnFlags Flags() const { return {I10, I11, I12, I10XE, I11XE, I12XE}; }
};

struct TSchedulseColumnDesc
{
    QString Name;
    QString Desc;
    TViewScopeBits ViewScope;
    int32_t ColSize;
    bool I10, I11, I12, I10XE, I11XE, I12XE;
    TColumnFlags Flags() const { return {I10, I11, I12, I10XE, I11XE, I12XE}; }
};

struct TProgramsColumnDesc
{
    QString Name;
    QString Desc;
    TViewScopeBits ViewScope;
    int32_t ColSize;
    bool I10, I11, I12, I10XE, I11XE, I12XE;
    TColumnFlags Flags() const { return {I10, I11, I12, I10XE, I11XE, I12XE}; }
};

// ColSize is the one field written at run time (stored grid widths).
extern std::array<TJobsColumnDesc, 53> JobsColumnDescs;
extern std::array<TSchedulseColumnDesc, 13> SchedulesColumnDescs;
extern std::array<TProgramsColumnDesc, 14> ProgramsColumnDescs;
// The tables as built in, with their default widths.
extern const std::array<TJobsColumnDesc, 53> DefaultJobsColumnDescs;
extern const std::array<TSchedulseColumnDesc, 13> DefaultSchedulesColumnDescs;
extern const std::array<TProgramsColumnDesc, 14> DefaultProgramsColumnDescs;

TJobsState StrToJobState(const QString& text);
int JobStateImageIndex(TJobsState state);
TJobsType StrToJobType(const QString& text);
