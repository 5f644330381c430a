#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/MemoText.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/SpinEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct SpinCase
{
    const char* typed;
    int value;
};
} // namespace

TEST(SpinEdit, ReadsTheTypedIntegerOrTheMinimumWhenTheTextIsNoInteger)
{
    const SpinCase cases[] = {
        {"1000", 1000}, // out of range, kept as typed until corrected
        {"0", 0},       {"42", 42}, {"", 1}, {"-", 1}, {"+", 1}, {"99999999999", 1},
    };
    for (const SpinCase& c : cases) {
        TSpinEdit spin;
        spin.SetMinValue(1);
        spin.SetMaxValue(999);
        spin.SetValue(5);
        auto* edit = spin.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(spin.Text(), QString::fromLatin1(c.typed)) << c.typed;
        EXPECT_EQ(spin.Value(), c.value) << c.typed;
    }
}

TEST(SpinEdit, TypedLettersAreRefused)
{
    TSpinEdit spin;
    spin.SetValue(7);
    auto* edit = spin.findChild<QLineEdit*>();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(spin.Text(), QStringLiteral("7"));
}

TEST(SpinEdit, AValueWrittenFromCodeIsClampedAndEveryTextChangeIsReported)
{
    struct Case
    {
        int written;
        int shown;
    } cases[] = {{1000, 999}, {0, 1}, {-5, 1}, {1, 1}, {999, 999}, {30, 30}};
    for (const Case& c : cases) {
        TSpinEdit spin;
        spin.SetMinValue(1);
        spin.SetMaxValue(999);
        spin.SetText(QStringLiteral("500"));
        QSignalSpy changes(&spin, &TSpinEdit::Change);
        spin.SetValue(c.written);
        EXPECT_EQ(spin.Text(), QString::number(c.shown)) << c.written;
        EXPECT_EQ(spin.Value(), c.shown);
        EXPECT_EQ(changes.count(), 1) << c.written;
    }

    // The same text again is no change.
    TSpinEdit spin;
    spin.SetMaxValue(999);
    spin.SetValue(3);
    QSignalSpy changes(&spin, &TSpinEdit::Change);
    spin.SetValue(3);
    EXPECT_EQ(changes.count(), 0);
}

TEST(SpinEdit, LeavingTheEditIsReportedWithTheTextAsTyped)
{
    TSpinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(999);
    spin.SetText(QStringLiteral("1000"));
    QSignalSpy exits(&spin, &TSpinEdit::Exit);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&spin, &out);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(spin.Text(), QStringLiteral("1000")) << "correcting it is the owner's choice";
}

TEST(SpinEdit, AStrictRangeRefusesWhatTypingOnCannotBringIntoItAndClampsTheRestOnLeaving)
{
    const struct
    {
        int min, max;
        const char* typed;
        const char* shown; // the text once typed
        int left;          // the value once the edit is left
    } cases[] = {
        {1, 5, "9", "", 1},  // the priority of a job: 9 is refused, an empty edit reads the minimum
        {1, 5, "0", "0", 1}, // below the range: kept while typing on, the minimum once left
        {1, 5, "4", "4", 4},
        {1, 5, "45", "4", 4}, // the second digit would leave the range
        {0, 1000000, "1000001", "100000", 100000},
        {0, 1000000, "-3", "-", 0},
        {0, 999, "999", "999", 999},
        {2000, 3000, "2", "2", 2000}, // a year on its way to four digits
        {2000, 3000, "2027", "2027", 2027},
        {2000, 3000, "30001", "3000", 3000},
        {1, 12, "13", "1", 1},
    };
    for (const auto& c : cases) {
        TSpinEdit spin;
        spin.SetMinValue(c.min);
        spin.SetMaxValue(c.max);
        spin.SetStrictRange(true);
        auto* edit = spin.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(spin.Text(), QString::fromLatin1(c.shown)) << c.typed;
        QSignalSpy exits(&spin, &TSpinEdit::Exit);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&spin, &out);
        EXPECT_EQ(exits.count(), 1);
        EXPECT_EQ(spin.Value(), c.left) << c.typed;
    }
}

TEST(SpinEdit, IsAsWideAsAQtSpinBoxOfTheSameRange)
{
    TSpinEdit spin;
    spin.SetMinValue(0);
    spin.SetMaxValue(1000000);
    QSpinBox qt;
    qt.setRange(0, 1000000);
    EXPECT_GE(spin.sizeHint().width(), qt.sizeHint().width() - 2);
}

TEST(SpinEdit, StepsStayInTheRangeEvenFromATypedValueOutsideIt)
{
    TSpinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(999);
    spin.SetText(QStringLiteral("1000"));
    spin.stepBy(1);
    EXPECT_EQ(spin.Value(), 999);
    spin.SetValue(1);
    spin.stepBy(-1);
    EXPECT_EQ(spin.Value(), 1);
    spin.stepBy(2);
    EXPECT_EQ(spin.Value(), 3);
}

TEST(RadioGroup, EveryChangeOfTheChosenItemIsReportedOnceFromCodeOrUserAndNoneIsAllowed)
{
    TRadioGroup group;
    group.SetItems({QStringLiteral("Run Once"), QStringLiteral("Repeat")});
    EXPECT_EQ(group.ItemIndex(), -1);
    QSignalSpy clicks(&group, &TRadioGroup::Click);

    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);

    group.SetItemIndex(1);
    EXPECT_EQ(clicks.count(), 1) << "the same item again is no change";

    QTest::mouseClick(group.Button(0), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(group.Button(1)->isChecked());

    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_FALSE(group.Button(0)->isChecked());
    EXPECT_FALSE(group.Button(1)->isChecked());

    group.SetItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicks.count(), 4);

    // New captions keep the chosen item silently; fewer items than the index choose none.
    group.SetItems({QStringLiteral("Once"), QStringLiteral("Repeating")});
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_TRUE(group.Button(0)->isChecked());
    EXPECT_EQ(clicks.count(), 4);
    group.SetItemIndex(1);
    group.SetItems({QStringLiteral("Only")});
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks.count(), 6);
}

// Ctrl+Tab and Ctrl+Shift+Tab, pressed in a control of a page: with the tabs hidden the page stays the
// one the program chose; with them shown the keys move to the next tab the user sees, veto asked.
TEST(PageControl, CtrlTabReachesNoPageTheUserCannotSee)
{
    const struct
    {
        bool tabsShown;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected; // the page after the key, from page 0 with page 1's tab hidden
    } cases[] = {
        {false, Qt::Key_Tab, Qt::ControlModifier, 0},
        {false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {true, Qt::Key_Tab, Qt::ControlModifier, 2},
        {true, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tabsShown) + " " + std::to_string(c.key));
        TPageControl pc;
        QList<QLineEdit*> edits;
        for (int i = 0; i < 4; ++i) {
            edits << new QLineEdit;
            pc.addTab(edits.last(), QStringLiteral("Page %1").arg(i));
        }
        pc.SetTabsShown(c.tabsShown);
        pc.SetTabVisible(edits[1], false);
        pc.SetActivePage(edits[0]);
        int asked = 0;
        pc.OnChanging = [&asked](QWidget*, QWidget*) {
            ++asked;
            return true;
        };
        QSignalSpy changed(&pc, &TPageControl::Changed);
        QTest::keyClick(edits[0], c.key, c.modifiers);
        EXPECT_EQ(pc.currentIndex(), c.expected);
        EXPECT_EQ(changed.count(), c.expected == 0 ? 0 : 1);
        EXPECT_EQ(asked, c.expected == 0 ? 0 : 1);
    }
}

TEST(CheckListBox, OnlyChecksByTheUserAreReported)
{
    TCheckListBox list;
    QSignalSpy checks(&list, &TCheckListBox::ClickCheck);
    list.SetItems({QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday")});
    list.SetChecked(0, true);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_EQ(checks.count(), 0);

    list.show();
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.Checked(2));
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toInt(), 2);

    list.SetChecked(2, false);
    EXPECT_FALSE(list.Checked(2));
    list.item(1)->setText(QStringLiteral("Tue"));
    EXPECT_EQ(checks.count(), 1) << "a new caption is no check";

    // Items replaced from code report nothing either.
    list.SetItems({QStringLiteral("January"), QStringLiteral("February")});
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_EQ(checks.count(), 1);
}

TEST(CheckListBox, ColumnsShareTheWidthAndTheItemsRunDownThenAcross)
{
    TCheckListBox list;
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    list.SetItems(days);
    const int rowHeight = list.sizeHintForRow(0);
    // Room for 14 rows: three columns of 11, with or without a scroll bar below them.
    list.resize(300, 14 * rowHeight + 2 * list.frameWidth());
    list.show();
    auto columnStarts = [&list] {
        QSet<int> xs;
        for (int i = 0; i < list.count(); ++i)
            xs.insert(list.visualItemRect(list.item(i)).left());
        return xs;
    };
    EXPECT_EQ(columnStarts().size(), 1) << "a plain list has one column";

    list.SetColumns(3);
    QCoreApplication::processEvents();
    const int width = list.viewport()->width() / 3;
    EXPECT_EQ(list.visualItemRect(list.item(0)).width(), width);
    EXPECT_EQ(columnStarts().size(), 3);
    // Down first: the second item sits below the first, in the same column.
    EXPECT_EQ(list.visualItemRect(list.item(1)).left(), list.visualItemRect(list.item(0)).left());
    EXPECT_GT(list.visualItemRect(list.item(30)).left(), list.visualItemRect(list.item(0)).left() + width);

    // A wider list widens its columns.
    list.resize(450, list.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(list.visualItemRect(list.item(0)).width(), list.viewport()->width() / 3);
}

TEST(MemoText, AnUntouchedTextGoesBackByteForByteAndAnEditedOneAsTheMemoHasIt)
{
    const QString texts[] = {
        QStringLiteral("BEGIN\r\n  null;\r\nEND;"),
        QStringLiteral("BEGIN\n  null;\nEND;\n"),
        QStringLiteral("a\r\n\r\n"),
        QStringLiteral("old\rmac"),
        QStringLiteral("tab\tand\u00A0hard space\u2029paragraph"),
        QString(),
    };
    for (const QString& server : texts) {
        QPlainTextEdit memo;
        TMemoText text;
        text.Load(&memo, server);
        EXPECT_EQ(text.Text(&memo), server);
        EXPECT_FALSE(memo.toPlainText().contains(u'\r'));

        memo.appendPlainText(QStringLiteral("x"));
        EXPECT_EQ(text.Text(&memo), memo.toPlainText());
    }
}

TEST(DateTimeRules, WeekdayOneIsSunday)
{
    const struct
    {
        QDate date;
        int day;
    } cases[] = {{QDate(2024, 3, 3), 1}, {QDate(2024, 3, 4), 2}, {QDate(2024, 3, 8), 6}, {QDate(2024, 3, 9), 7}};
    for (const auto& c : cases)
        EXPECT_EQ(kalyx::dayOfWeek(c.date), c.day) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(DateTimeRules, AnImpossibleDateOrTimeRaisesInsteadOfBecomingZero)
{
    const struct
    {
        int y, m, d;
    } impossible[] = {{2024, 2, 30}, {2023, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1}};
    for (const auto& c : impossible) {
        EXPECT_THROW(kalyx::encodeDate(c.y, c.m, c.d), EConvertError) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_THROW(kalyx::encodeDateTime(c.y, c.m, c.d, 12, 0, 0), EConvertError);
    }
    EXPECT_THROW(kalyx::encodeTime(24, 0, 0), EConvertError);
    EXPECT_THROW(kalyx::encodeDateTime(2024, 3, 5, 14, 60, 0), EConvertError);
    EXPECT_DOUBLE_EQ(kalyx::encodeDate(2024, 2, 29), kalyx::encodeDate(2024, 3, 1) - 1);
}
