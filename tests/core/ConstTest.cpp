#include "core/QVXConst.h"

#include <gtest/gtest.h>

#include <set>

TEST(Const, TextToEnumerationMappers)
{
    struct StateCase
    {
        QString text;
        TJobsState state;
    };
    const StateCase states[] = {
        {QStringLiteral("disabled"), jsALL},
        {QString(), jsALL},
        {QStringLiteral("UNKNOWN"), jsALL},
        {QStringLiteral("All"), jsALL},
        {QStringLiteral("DISABLED"), jsDISABLED},
        {QStringLiteral("CHAIN_STALLED"), jsCHAIN_STALLED},
        // The dictionary writes the retry state with a blank; the table's spelling is read too.
        {QStringLiteral("RETRY SCHEDULED"), jsRETRY_SCHEDULED},
        {QStringLiteral("RETRY_SCHEDULED"), jsRETRY_SCHEDULED},
        {QStringLiteral("SUCCEEDED"), jsSUCCEEDED},
    };
    for (const auto& c : states)
        EXPECT_EQ(StrToJobState(c.text), c.state) << c.text.toStdString();

    EXPECT_EQ(StrToJobType(QString()), jtPLSQL_BLOCK);
    EXPECT_EQ(StrToJobType(QStringLiteral("CHAIN")), jtCHAIN);
    EXPECT_EQ(StrToJobType(QStringLiteral("All")), jtALL);
    EXPECT_EQ(StrToJobType(QStringLiteral("executable")), jtPLSQL_BLOCK);

    EXPECT_EQ(JobStateFilterText(jsRETRY_SCHEDULED), QStringLiteral("RETRY SCHEDULED"));
    EXPECT_EQ(JobStateFilterText(jsBROKEN), QStringLiteral("BROKEN"));
    EXPECT_EQ(JobsStateNames[jsRETRY_SCHEDULED], QStringLiteral("RETRY_SCHEDULED"));
}

TEST(Const, StateImageIndexes)
{
    const std::pair<TJobsState, int> expected[] = {{jsALL, 17},       {jsDISABLED, 5},     {jsRETRY_SCHEDULED, 15},
                                                   {jsSCHEDULED, 15}, {jsRUNNING, 14},     {jsCOMPLETED, 16},
                                                   {jsSUCCEEDED, 16}, {jsBROKEN, 6},       {jsFAILED, 7},
                                                   {jsREMOTE, 4},     {jsCHAIN_STALLED, 4}};
    for (const auto& [state, index] : expected)
        EXPECT_EQ(JobStateImageIndex(state), index) << int(state);
}

TEST(Const, ColumnTablesFollowTheServerVersions)
{
    const std::set<QString> missingOn10XE = {QStringLiteral("JOB_STYLE"), QStringLiteral("CREDENTIAL_OWNER"),
                                             QStringLiteral("CREDENTIAL_NAME"), QStringLiteral("INSTANCE_ID"),
                                             QStringLiteral("DEFERRED_DROP")};
    std::set<QString> names;
    for (const auto& c : JobsColumnDescs) {
        names.insert(c.Name);
        EXPECT_EQ(ColumnExistsOn(c.Flags(), 10, true), !missingOn10XE.count(c.Name)) << c.Name.toStdString();
        for (int v : {10, 11, 12})
            EXPECT_TRUE(ColumnExistsOn(c.Flags(), v, false)) << c.Name.toStdString();
        EXPECT_TRUE(ColumnExistsOn(c.Flags(), 11, true));
    }
    EXPECT_EQ(names.size(), JobsColumnDescs.size()) << "column names are unique";
    EXPECT_EQ(JobsColumnDescs.front().Name, QStringLiteral("OWNER"));
    EXPECT_EQ(JobsColumnDescs.back().Name, QStringLiteral("COMMENTS"));

    std::set<QString> timeZoned;
    for (const auto& c : JobsColumnDescs)
        if (c.IsTimeStampWithZone)
            timeZoned.insert(c.Name);
    EXPECT_EQ(timeZoned, (std::set<QString>{QStringLiteral("START_DATE"), QStringLiteral("END_DATE"),
                                            QStringLiteral("LAST_START_DATE"), QStringLiteral("NEXT_RUN_DATE")}));

    for (const auto& c : SchedulesColumnDescs) {
        const bool watcher = c.Name.startsWith(QLatin1String("FILE_WATCHER"));
        EXPECT_EQ(ColumnExistsOn(c.Flags(), 11, false), !watcher) << c.Name.toStdString();
        EXPECT_EQ(ColumnExistsOn(c.Flags(), 11, true), !watcher);
        EXPECT_TRUE(ColumnExistsOn(c.Flags(), 12, false));
        EXPECT_TRUE(ColumnExistsOn(c.Flags(), 12, true));
        EXPECT_FALSE(c.Desc.isEmpty());
    }
    for (const auto& c : ProgramsColumnDescs) {
        const bool never = c.Name == QLatin1String("PRIORITY") || c.Name == QLatin1String("WEIGHT");
        for (int v : {10, 11, 12, 13})
            for (bool xe : {false, true})
                if (never)
                    EXPECT_FALSE(ColumnExistsOn(c.Flags(), v, xe)) << c.Name.toStdString();
    }
    // Any version but 11 and 12 reads as 10.
    EXPECT_FALSE(ColumnExistsOn(JobsColumnDescs[19].Flags(), 9, true));
    EXPECT_FALSE(ColumnExistsOn(SchedulesColumnDescs[9].Flags(), 19, false));
}

TEST(Const, ViewScopeMembership)
{
    const auto& lastRun = JobsColumnDescs[16]; // LAST_RUN_DURATION: in every set
    const auto& program = JobsColumnDescs[5];  // PROGRAM_NAME: All and Short only
    EXPECT_TRUE(InViewScope(lastRun.ViewScope, jcvActivity));
    EXPECT_TRUE(InViewScope(program.ViewScope, jcvsShortView));
    EXPECT_FALSE(InViewScope(program.ViewScope, jcvActivity));
    EXPECT_FALSE(InViewScope(0xFF, 255));
    EXPECT_FALSE(InViewScope(0xFF, 8));
    EXPECT_FALSE(InViewScope(0xFF, -1));
    int shortCount = 0;
    for (const auto& c : JobsColumnDescs)
        shortCount += InViewScope(c.ViewScope, jcvsShortView) ? 1 : 0;
    EXPECT_GT(shortCount, 0);
    EXPECT_LT(shortCount, int(JobsColumnDescs.size()));
}
