#include "ErrorDialogRecorder.h"
#include "ExpressionGenerator.h"

#include "core/QVXCalendarSyntaxParser.h"
#include "editors/QVXRepeatingDialog.h"
#include "editors/QVXRepeatingFrame.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/SpinEdit.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

constexpr int kExpressions = 3000;

// The repeat dialog as its hosts use it: loaded from a parsed expression or preset for a new
// interval, then shown. Its OK must say what the page says, whatever the page held before.
class RepeatDialogLoads : public ErrorDialogRecorder
{
protected:
    static void load(TQVXScheduleRepeatinDialog& dlg, const QString& text)
    {
        TOraCalendarParser parser;
        parser.ParseClndrExpression(text);
        dlg.FrameRepeat1->SetControlsByClndrSyntaxParser(parser);
    }

    // What a user may have left behind in the reused dialog before the next load.
    static void touch(TQVXScheduleRepeatinDialog& dlg, std::mt19937& rng)
    {
        TFrameRepeat* f = dlg.FrameRepeat1;
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            f->PGCPeriod->setCurrentWidget(f->TBWeekly);
            for (int i = 0; i < f->CHBLWeekDays->Count(); ++i)
                f->CHBLWeekDays->item(i)->setCheckState(Qt::Unchecked);
            break;
        case 1:
            f->PGCPeriod->setCurrentWidget(f->TBMonthly);
            f->CHBByMonth->item(0)->setCheckState(Qt::Unchecked);
            break;
        case 2:
            f->PGCPeriod->setCurrentWidget(f->TBComplex);
            f->MComplex->clear();
            break;
        case 3:
            f->PGCPeriod->setCurrentWidget(f->TBDaily);
            f->SEDailyRepeatInterval->SetText(QStringLiteral("1000"));
            break;
        default:
            break;
        }
    }

    static void expectOkFollowsThePage(const TQVXScheduleRepeatinDialog& dlg, const char* step)
    {
        EXPECT_EQ(dlg.BOk->isEnabled(), dlg.FrameRepeat1->IsOK()) << step;
    }
};

TEST_F(RepeatDialogLoads, OkFollowsThePageAfterEveryLoad)
{
    calendartest::ExpressionGenerator gen(20261216);
    std::mt19937 rng(28);
    TQVXScheduleRepeatinDialog reused;
    int complete = 0;
    int incomplete = 0;
    for (int i = 0; i < kExpressions; ++i) {
        // Now and then a schedule without a repeat interval: an empty expression page.
        const QString text = i % 50 == 0 ? QString() : gen.next();
        SCOPED_TRACE("[" + text.toStdString() + "]");

        touch(reused, rng);
        load(reused, text);
        expectOkFollowsThePage(reused, "reused dialog");
        (reused.FrameRepeat1->IsOK() ? complete : incomplete)++;

        // A new interval after an edited one.
        if (i % 5 == 0) {
            reused.FrameRepeat1->PresetAsNewInterval();
            expectOkFollowsThePage(reused, "preset after a load");
        }

        if (i % 10 == 0) {
            TQVXScheduleRepeatinDialog fresh;
            load(fresh, text);
            expectOkFollowsThePage(fresh, "fresh dialog");
        }
        takeDialogs();
    }
    // Both outcomes must occur, or the comparison proves little.
    EXPECT_GT(complete, kExpressions / 4);
    EXPECT_GT(incomplete, 0);

    TQVXScheduleRepeatinDialog fresh;
    fresh.FrameRepeat1->PresetAsNewInterval();
    expectOkFollowsThePage(fresh, "fresh preset");
}

} // namespace
