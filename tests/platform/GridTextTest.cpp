/*
 * Checks that GridText::ContentWidth gives exactly the width the table view itself asks for its
 * column 0. Each Column case fills a one-column model, and each model is viewed hidden and shown
 * with three header precisions; with more than five rows, row 4 is also hidden.
 */
#include "platform/widgets/GridText.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

// A column's width is read once per look of cell; it must come out as the view's own hint for the column,
// whatever the texts, icons, fonts and hidden rows.

namespace {

struct Column
{
    const char* title;
    QStringList texts;
    bool icons = false;
    bool boldEvery7th = false;
};

// Timestamp-like texts whose fields cycle at different rates, each zero-padded to a fixed width,
// so rows differ in their digits but hardly in length.
QStringList times(int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QStringLiteral("%1.%2.2026 %3:%4:%5,%6 +01:00")
                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                 .arg(i % 24, 2, 10, QLatin1Char('0'))
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .arg((i * 7) % 60, 2, 10, QLatin1Char('0'))
                 .arg(i % 1000, 6, 10, QLatin1Char('0'));
    return r;
}

// Row i gets words[i % 10], a mix of empty, narrow, wide, non-ASCII, digit and two-line texts.
QStringList mixed(int n)
{
    const QStringList words{QStringLiteral("SUCCEEDED"),
                            QStringLiteral("FAILED"),
                            QString(),
                            QStringLiteral("ORA-20002: Staging area full"),
                            QStringLiteral("iiiiiiiiiiiiii"),
                            QStringLiteral("WWWWWW"),
                            QStringLiteral("Žluťoučký kůň ✓"),
                            QStringLiteral("1111"),
                            QStringLiteral("8888"),
                            QStringLiteral("line one\nline two")};
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << words[i % words.size()];
    return r;
}

} // namespace

TEST(GridText, ContentWidthIsTheViewsOwnHint)
{
    const Column columns[] = {
        {"times", times(300)},
        {"mixed texts", mixed(300)},
        {"states with icons", mixed(300), true},
        {"a font of its own", times(300), false, true},
        {"one row", {QStringLiteral("only")}},
        {"empty cells", {QString(), QString()}},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.title);
        QStandardItemModel model(int(c.texts.size()), 1);
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        for (int r = 0; r < c.texts.size(); ++r) {
            // setItem hands the item to the model, which deletes it, so the raw new needs no
            // matching delete here.
            auto* item = new QStandardItem(c.texts[r]);
            if (c.icons && r % 3 == 0)
                item->setIcon(QIcon(pixmap));
            if (c.boldEvery7th && r % 7 == 0) {
                QFont f;
                f.setBold(true);
                // Three points above the default font, so these rows come out wider than their
                // neighbours.
                f.setPointSize(f.pointSize() + 3);
                item->setFont(f);
            }
            model.setItem(r, 0, item);
        }
        for (const bool shown : {false, true}) {
            // -1 makes the header measure every row; the positive values cap how many rows it
            // samples.
            for (const int precision : {-1, 50, 1000}) {
                SCOPED_TRACE(::testing::Message() << (shown ? "shown" : "hidden") << ", precision " << precision);
                QTableView view;
                view.setModel(&model);
                view.verticalHeader()->setResizeContentsPrecision(precision);
                if (model.rowCount() > 5)
                    view.setRowHidden(4, true);
                view.resize(400, 300);
                if (shown) {
                    view.show();
                    // Puts rows from the middle on screen, not the first ones.
                    view.scrollTo(model.index(model.rowCount() / 2, 0));
                }
                // QTableView declares sizeHintForColumn protected; calling it through the public
                // QAbstractItemView declaration still dispatches to the table view's override.
                EXPECT_EQ(GridText::ContentWidth(&view, 0),
                          static_cast<const QAbstractItemView*>(&view)->sizeHintForColumn(0));
            }
        }
    }
}
