#include "editors/QVXStartEndFrame.h"
#include "platform/Exception.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimeEdit>

#include <limits>

#include <gtest/gtest.h>

namespace {
// The frame with a recording OnControlsChanged.
struct FrameFixture : ::testing::Test
{
    FrameFixture()
    {
        frame.OnControlsChanged = [this](QObject* sender) { senders.push_back(sender); };
    }
    TFrameStartEndDate frame;
    std::vector<QObject*> senders;
};

struct Group
{
    const char* name;
    QCheckBox* (TFrameStartEndDate::*check)() const;
    QLabel* (TFrameStartEndDate::*notUsed)() const;
    QDateEdit* (TFrameStartEndDate::*date)() const;
    QTimeEdit* (TFrameStartEndDate::*time)() const;
    TDateTime (TFrameStartEndDate::*read)() const;
    void (TFrameStartEndDate::*write)(TDateTime);
};

const Group kGroups[] = {
    {"start", &TFrameStartEndDate::CHBStart, &TFrameStartEndDate::LBStart, &TFrameStartEndDate::DPStart,
     &TFrameStartEndDate::TPStart, &TFrameStartEndDate::StartDate, &TFrameStartEndDate::SetStartDate},
    {"end", &TFrameStartEndDate::CHBStop, &TFrameStartEndDate::LBEnd, &TFrameStartEndDate::DPEnd,
     &TFrameStartEndDate::TPEnd, &TFrameStartEndDate::Enddate, &TFrameStartEndDate::SetEnddate},
};
} // namespace

TEST_F(FrameFixture, StartsWithBothDatesNotUsed)
{
    EXPECT_EQ(frame.CHBStart()->text(), QStringLiteral("Start Date"));
    EXPECT_EQ(frame.CHBStop()->text(), QStringLiteral("End Date"));
    EXPECT_TRUE(frame.GBStartFrom()->title().isEmpty());
    EXPECT_TRUE(frame.GBEnd()->title().isEmpty());
    for (const Group& g : kGroups) {
        EXPECT_FALSE((frame.*g.check)()->isChecked()) << g.name;
        EXPECT_EQ((frame.*g.notUsed)()->text(), QStringLiteral("(Not Used)"));
        EXPECT_FALSE((frame.*g.notUsed)()->isHidden()) << g.name;
        EXPECT_TRUE((frame.*g.date)()->isHidden()) << g.name;
        EXPECT_TRUE((frame.*g.time)()->isHidden()) << g.name;
    }
}

TEST_F(FrameFixture, ADateWrittenShowsItsDayAndTimeAndReadsBackWhetherUsedOrNot)
{
    const struct
    {
        TDateTime value;
        QDate day;
        QTime time;
    } values[] = {
        {kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0), QDate(2024, 3, 5), QTime(14, 30)},
        {kalyx::encodeDateTime(2024, 2, 29, 23, 59, 59), QDate(2024, 2, 29), QTime(23, 59, 59)},
        {kalyx::encodeDateTime(2024, 3, 6, 0, 0, 0), QDate(2024, 3, 6), QTime(0, 0)},
        // before the epoch the time of day counts away from zero
        {kalyx::encodeDateTime(1899, 12, 29, 6, 0, 0), QDate(1899, 12, 29), QTime(6, 0)},
    };
    for (const Group& g : kGroups)
        for (const bool used : {false, true})
            for (const auto& v : values) {
                (frame.*g.check)()->setChecked(used);
                (frame.*g.write)(v.value);
                EXPECT_EQ((frame.*g.date)()->date(), v.day) << g.name << " used " << used;
                EXPECT_EQ((frame.*g.time)()->time(), v.time) << g.name << " used " << used;
                EXPECT_DOUBLE_EQ((frame.*g.read)(), v.value) << g.name << " used " << used;
            }
    // The groups are independent.
    frame.SetStartDate(kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0));
    frame.SetEnddate(kalyx::encodeDateTime(2024, 3, 12, 8, 0, 0));
    EXPECT_DOUBLE_EQ(frame.StartDate(), kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0));
}

TEST_F(FrameFixture, CheckingADateShowsItsPickersAndReportsOnceByUserOrCode)
{
    for (const Group& g : kGroups) {
        for (const bool byUser : {true, false}) {
            senders.clear();
            if (byUser)
                QTest::mouseClick((frame.*g.check)(), Qt::LeftButton);
            else
                (frame.*g.check)()->setChecked(true);
            ASSERT_TRUE((frame.*g.check)()->isChecked());
            EXPECT_FALSE((frame.*g.date)()->isHidden()) << g.name;
            EXPECT_FALSE((frame.*g.time)()->isHidden()) << g.name;
            EXPECT_TRUE((frame.*g.notUsed)()->isHidden()) << g.name;
            ASSERT_EQ(senders.size(), 1u) << g.name << " by user " << byUser;
            EXPECT_EQ(senders[0], &frame);

            (frame.*g.check)()->setChecked(false);
            EXPECT_TRUE((frame.*g.date)()->isHidden()) << g.name;
            EXPECT_TRUE((frame.*g.time)()->isHidden()) << g.name;
            EXPECT_FALSE((frame.*g.notUsed)()->isHidden()) << g.name;
            EXPECT_EQ(senders.size(), 2u);
        }
    }
    // Only the group of the box changes.
    frame.CHBStop()->setChecked(true);
    EXPECT_TRUE(frame.DPStart()->isHidden());
    EXPECT_FALSE(frame.LBStart()->isHidden());
}

TEST_F(FrameFixture, EditingAPickerReportsTheChange)
{
    for (const Group& g : kGroups) {
        (frame.*g.check)()->setChecked(true);
        (frame.*g.write)(kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0));
        senders.clear();
        QTest::keyClick((frame.*g.date)(), Qt::Key_Up);
        EXPECT_EQ(senders.size(), 1u) << g.name;
        QTest::keyClick((frame.*g.time)(), Qt::Key_Up);
        EXPECT_EQ(senders.size(), 2u) << g.name;
        EXPECT_NE((frame.*g.read)(), kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0));
    }
}

TEST_F(FrameFixture, AValueNoPickerCanShowRaisesAndLeavesThePickers)
{
    const TDateTime impossible[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        kalyx::encodeDate(9999, 12, 31) + 1,
        kalyx::encodeDate(100, 1, 1) - 1,
        kalyx::encodeDate(1, 1, 1),
    };
    const TDateTime kept = kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0);
    for (const Group& g : kGroups)
        for (const TDateTime v : impossible) {
            (frame.*g.write)(kept);
            EXPECT_THROW((frame.*g.write)(v), EConvertError) << g.name << " " << v;
            EXPECT_DOUBLE_EQ((frame.*g.read)(), kept);
        }
    // The first and last days the pickers can hold are no impossible dates.
    for (const TDateTime edge :
         {kalyx::encodeDateTime(100, 1, 1, 6, 0, 0), kalyx::encodeDateTime(9999, 12, 31, 23, 59, 59)}) {
        frame.SetEnddate(edge);
        EXPECT_DOUBLE_EQ(frame.Enddate(), edge);
    }
}
