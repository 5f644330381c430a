#include "TestDriver.h"

#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/DBGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
class DBGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = TestDriver::install();
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("test:db"));
        conn.Open();
        ds.SetConnection(&conn);
        ds.SetCommandText(QStringLiteral("select * from jobs"));
    }
    void TearDown() override { TestDriver::uninstall(); }

    void openWith(const QVector<QStringList>& rows)
    {
        driver->addResult(QString(),
                          TextResult({QStringLiteral("X"), QStringLiteral("JOB_NAME"), QStringLiteral("STATE")}, rows));
        ds.Open();
    }

    std::shared_ptr<TestDriver> driver;
    TSQLConnection conn;
    TSimpleDataSet ds;
};
} // namespace

TEST_F(DBGridTest, ModelFollowsTheDataSetThroughReopenAndClose)
{
    TDBGrid grid;
    QAbstractItemModelTester tester(grid.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.SetDataSet(&ds);
    EXPECT_EQ(grid.ColumnCount(), 0);

    openWith({{" ", "J1", "SCHEDULED"}, {" ", "J2", "DISABLED"}});
    EXPECT_EQ(grid.Model()->rowCount(), 2);
    EXPECT_EQ(grid.ColumnCount(), 3);
    EXPECT_EQ(grid.ColumnFieldName(1), QStringLiteral("JOB_NAME"));
    EXPECT_EQ(grid.Model()->index(1, 2).data().toString(), QStringLiteral("DISABLED"));

    openWith({{" ", "J3", "RUNNING"}});
    EXPECT_EQ(grid.Model()->rowCount(), 1);
    EXPECT_EQ(grid.Model()->index(0, 1).data().toString(), QStringLiteral("J3"));

    ds.Close();
    EXPECT_EQ(grid.Model()->rowCount(), 0);
    EXPECT_EQ(grid.ColumnCount(), 0);
}

TEST_F(DBGridTest, SelectionAndCurrentRecordMoveTogether)
{
    TDBGrid grid;
    grid.SetDataSet(&ds);
    openWith({{" ", "J1", "SCHEDULED"}, {" ", "J2", "DISABLED"}, {" ", "J3", "BROKEN"}});
    ASSERT_TRUE(ds.Locate(QStringLiteral("JOB_NAME"), QStringLiteral("J3")));
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(grid.Model()->index(1, 1));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("JOB_NAME")).AsString(), QStringLiteral("J2"));
}

TEST_F(DBGridTest, ResizedColumnsAreReportedAndTitlesAndImagesShow)
{
    TDBGrid grid;
    grid.SetDataSet(&ds);
    openWith({{" ", "J1", "SCHEDULED"}});
    QSignalSpy resized(&grid, &TDBGrid::ColumnResized);
    grid.SetColumnWidth(1, 133);
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.at(0).at(0).toInt(), 1);
    EXPECT_EQ(resized.at(0).at(1).toInt(), 133);
    EXPECT_EQ(grid.ColumnWidth(1), 133);

    grid.SetColumnTitle(0, QStringLiteral(" "));
    EXPECT_EQ(grid.Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" "));
    EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("JOB_NAME"));

    QPixmap p(16, 16);
    p.fill(Qt::green);
    grid.Model()->CellImage = [&](int, int column) { return column == 0 ? QIcon(p) : QIcon(); };
    EXPECT_FALSE(grid.Model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(grid.Model()->index(0, 1).data(Qt::DecorationRole).isNull());
}

TEST_F(DBGridTest, AGridOutlivesItsDataSet)
{
    TDBGrid grid;
    QAbstractItemModelTester tester(grid.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        TSimpleDataSet gone;
        gone.SetConnection(&conn);
        gone.SetCommandText(QStringLiteral("select * from jobs"));
        driver->addResult(QString(), TextResult({QStringLiteral("JOB_NAME")}, {{"J1"}}));
        gone.Open();
        grid.SetDataSet(&gone);
        EXPECT_EQ(grid.Model()->rowCount(), 1);
    }
    EXPECT_EQ(grid.DataSet(), nullptr);
    EXPECT_EQ(grid.Model()->rowCount(), 0);
    grid.SetDataSet(&ds); // and can be bound again
}
