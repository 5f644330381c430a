#include "platform/widgets/DBEditGrid.h"
#include "platform/Modal.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kTwoArguments =
    "select 'ARG1' as argument_name, 'VARCHAR2' as data_type, 'x' as default_value, 1 as argument_position "
    "from dual union all select 'ARG2', 'CHAR', 'y', 2 from dual";

const QStringList kTypes{"CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2"};

class DBEditGridTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->registerAs(QStringLiteral("editgrid"));
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:editgrid"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        conn.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        conn.Open();
        ds.SetConnection(&conn);
        ds.SetCommandText(QString::fromLatin1(kTwoArguments));

        grid = std::make_unique<TDBEditGrid>();
        tester = std::make_unique<QAbstractItemModelTester>(grid->Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid->SetColumns({{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("Argument"), 134},
                          {QStringLiteral("DATA_TYPE"), QStringLiteral("Data Type"), 90, false, kTypes},
                          {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("Default Value"), 99}});
        grid->SetDataSet(&ds);
        grid->resize(400, 200);
        grid->show();
        ds.Open();
    }
    void TearDown() override
    {
        tester.reset();
        grid.reset();
        ds.Close();
        conn.Close();
        sandbox::Server::unregister(QStringLiteral("editgrid"));
    }

    void go(int row, int column) { grid->setCurrentIndex(grid->Model()->index(row, column)); }
    QString cell(int row, int column) const { return grid->Model()->index(row, column).data().toString(); }
    QString stored(int row, const char* field) const
    {
        return ds.Rows().at(row).at(ds.ColumnIndex(QString::fromLatin1(field))).text();
    }
    QString field(const char* name) { return ds.FieldByName(QString::fromLatin1(name)).AsString(); }
    // Opens the current cell's editor with F2 and replaces its text, leaving the editor open.
    void typeInto(const QString& text)
    {
        QTest::keyClick(grid.get(), Qt::Key_F2);
        ASSERT_TRUE(grid->IsEditing());
        if (auto* combo = qobject_cast<QComboBox*>(grid->CellEditor())) {
            combo->lineEdit()->selectAll();
            QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(combo->lineEdit(), text);
        } else {
            auto* edit = qobject_cast<QLineEdit*>(grid->CellEditor());
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
        }
    }
    void enter()
    {
        QWidget* e = grid->CellEditor();
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits a returned editor through the event loop
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection conn;
    TClientDataSet ds;
    std::unique_ptr<TDBEditGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(DBEditGridTest, ShowsTheListedColumnsInTheirOrder)
{
    ASSERT_EQ(grid->ColumnCount(), 3);
    const char* titles[] = {"Argument", "Data Type", "Default Value"};
    const int widths[] = {134, 90, 99};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid->Model()->headerData(i, Qt::Horizontal).toString(), QString::fromLatin1(titles[i]));
        EXPECT_EQ(grid->columnWidth(i), widths[i]);
    }
    EXPECT_EQ(grid->Column(1).fieldName, QStringLiteral("DATA_TYPE"));
    EXPECT_EQ(grid->Column(1).pickList, kTypes);
    EXPECT_EQ(grid->Model()->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), QStringLiteral("ARG2"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("CHAR"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("y"));

    // The widths survive a reopen, and a closed list keeps its columns but no rows.
    ds.Open();
    EXPECT_EQ(grid->columnWidth(0), 134);
    ds.Close();
    EXPECT_EQ(grid->ColumnCount(), 3);
    EXPECT_EQ(grid->Model()->rowCount(), 0);
}

TEST_F(DBEditGridTest, AnEditedCellIsWrittenToTheRowAndPostedWhenTheRowIsLeft)
{
    struct Case
    {
        const char* what;
        int column;
        const char* field;
        bool typeDirectly; // a plain key opens the editor with itself
        const char* text;
    };
    const Case cases[] = {
        {"a name through F2", 0, "ARGUMENT_NAME", false, "FIRST"},
        {"a value typed straight away", 2, "DEFAULT_VALUE", true, "q"},
        {"a value emptied", 2, "DEFAULT_VALUE", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.Open();
        go(0, c.column);
        if (c.typeDirectly) {
            QTest::keyClicks(grid.get(), QString::fromLatin1(c.text));
            ASSERT_TRUE(grid->IsEditing());
        } else {
            typeInto(QString::fromLatin1(c.text));
        }
        enter();
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(ds.State(), dsEdit);
        EXPECT_EQ(field(c.field), QString::fromLatin1(c.text));
        EXPECT_EQ(cell(0, c.column), QString::fromLatin1(c.text));

        QTest::keyClick(grid.get(), Qt::Key_Down);
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_EQ(ds.RecNo(), 2);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(stored(0, c.field), QString::fromLatin1(c.text));
    }
}

TEST_F(DBEditGridTest, ReadOnlyColumnsAndADisabledGridRefuseEditing)
{
    struct Case
    {
        const char* what;
        std::function<void(TDBEditGrid&)> setUp;
        int column;
        bool editable;
        bool columnReadOnly;
    };
    const Case cases[] = {
        {"an editable column", [](TDBEditGrid&) {}, 0, true, false},
        {"a column made read-only", [](TDBEditGrid& g) { g.SetColumnReadOnly(0, true); }, 0, false, true},
        {"a column listed as read-only",
         [](TDBEditGrid& g) {
             g.SetColumns({{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("Argument"), 114, true},
                           {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("Default Value"), 100}});
         },
         0, false, true},
        {"the editable column beside it",
         [](TDBEditGrid& g) {
             g.SetColumns({{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("Argument"), 114, true},
                           {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("Default Value"), 100}});
         },
         1, true, false},
        {"a read-only column made editable again",
         [](TDBEditGrid& g) { g.SetColumnReadOnly(1, true), g.SetColumnReadOnly(1, false); }, 1, true, false},
        {"a disabled grid", [](TDBEditGrid& g) { g.setEnabled(false); }, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tester.reset();
        grid = std::make_unique<TDBEditGrid>();
        tester = std::make_unique<QAbstractItemModelTester>(grid->Model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid->SetColumns({{QStringLiteral("ARGUMENT_NAME"), QStringLiteral("Argument"), 134},
                          {QStringLiteral("DATA_TYPE"), QStringLiteral("Data Type"), 90, false, kTypes},
                          {QStringLiteral("DEFAULT_VALUE"), QStringLiteral("Default Value"), 99}});
        grid->SetDataSet(&ds);
        grid->show();
        ds.Open();
        c.setUp(*grid);
        const QString before = cell(0, c.column);
        go(0, c.column);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        EXPECT_EQ(grid->IsEditing(), c.editable);
        if (!c.editable) {
            QTest::keyClicks(grid.get(), QStringLiteral("zz"));
            EXPECT_FALSE(grid->IsEditing());
            if (c.columnReadOnly) {
                EXPECT_FALSE(grid->Model()->setData(grid->Model()->index(0, c.column), QStringLiteral("zz")));
            }
            EXPECT_EQ(ds.State(), dsBrowse);
            EXPECT_EQ(cell(0, c.column), before);
        }
    }
}

TEST_F(DBEditGridTest, APickListColumnOffersItsItemsAndTakesFreeText)
{
    struct Case
    {
        const char* what;
        std::function<void(QComboBox*)> choose;
        const char* result;
    };
    const Case cases[] = {
        {"an offered item", [](QComboBox* c) { c->setCurrentIndex(c->findText(QStringLiteral("NCHAR"))); }, "NCHAR"},
        {"a typed text",
         [](QComboBox* c) {
             c->lineEdit()->selectAll();
             QTest::keyClicks(c->lineEdit(), QStringLiteral("NUMBER"));
         },
         "NUMBER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.Open();
        go(0, 1);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(grid->CellEditor());
        ASSERT_NE(combo, nullptr);
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        EXPECT_EQ(offered, kTypes);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->currentText(), QStringLiteral("VARCHAR2"));
        c.choose(combo);
        enter();
        EXPECT_EQ(field("DATA_TYPE"), QString::fromLatin1(c.result));
        EXPECT_EQ(cell(0, 1), QString::fromLatin1(c.result));
        EXPECT_FALSE(grid->IsEditing());
    }
}

TEST_F(DBEditGridTest, RowsAreAppendedFromTheGrid)
{
    using Steps = std::function<void(DBEditGridTest&)>;
    const auto key = [](Qt::Key k) { return [k](DBEditGridTest& t) { QTest::keyClick(t.grid.get(), k); }; };
    struct Case
    {
        const char* what;
        int startRow;
        bool refuse;
        std::vector<Steps> steps;
        int shownRows;
        int storedRows;
        TDataSetState state;
        int currentRow;
    };
    const Case cases[] = {
        {"down on the last row", 1, false, {key(Qt::Key_Down)}, 3, 2, dsInsert, 2},
        {"down on the first row moves", 0, false, {key(Qt::Key_Down)}, 2, 2, dsBrowse, 1},
        {"insert on the first row", 0, false, {key(Qt::Key_Insert)}, 3, 2, dsInsert, 2},
        {"down refused by the list", 1, true, {key(Qt::Key_Down)}, 2, 2, dsBrowse, 1},
        {"insert refused by the list", 0, true, {key(Qt::Key_Insert)}, 2, 2, dsBrowse, 0},
        {"down again on an untouched new row", 1, false, {key(Qt::Key_Down), key(Qt::Key_Down)}, 3, 2, dsInsert, 2},
        {"esc drops an untouched new row", 1, false, {key(Qt::Key_Down), key(Qt::Key_Escape)}, 2, 2, dsBrowse, 1},
        {"up drops an untouched new row", 1, false, {key(Qt::Key_Down), key(Qt::Key_Up)}, 2, 2, dsBrowse, 1},
        {"esc drops a typed new row",
         1,
         false,
         {key(Qt::Key_Down), [](DBEditGridTest& t) { t.typeInto(QStringLiteral("NEW")), t.enter(); },
          key(Qt::Key_Escape)},
         2,
         2,
         dsBrowse,
         1},
        {"up posts a typed new row",
         1,
         false,
         {key(Qt::Key_Down), [](DBEditGridTest& t) { t.typeInto(QStringLiteral("NEW")), t.enter(); }, key(Qt::Key_Up)},
         3,
         3,
         dsBrowse,
         1},
        {"down after a typed new row appends the next",
         1,
         false,
         {key(Qt::Key_Down), [](DBEditGridTest& t) { t.typeInto(QStringLiteral("NEW")), t.enter(); },
          key(Qt::Key_Down)},
         4,
         3,
         dsInsert,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.BeforeInsert = nullptr;
        if (c.refuse)
            ds.BeforeInsert = [](TClientDataSet&) { throw EAbort(); };
        ds.Open();
        go(c.startRow, 0);
        for (const Steps& s : c.steps)
            s(*this);
        EXPECT_EQ(grid->Model()->rowCount(), c.shownRows);
        EXPECT_EQ(ds.RecordCount(), c.storedRows);
        EXPECT_EQ(ds.State(), c.state);
        EXPECT_EQ(grid->currentIndex().row(), c.currentRow);
        EXPECT_EQ(ds.CurrentIndex(), c.currentRow);
    }
    EXPECT_TRUE(ModalService::asked().isEmpty());
}

TEST_F(DBEditGridTest, DownOnAnEmptyGridAppends)
{
    ds.SetCommandText(QStringLiteral("select 'A' as argument_name, 'CHAR' as data_type, 'x' as default_value, "
                                     "1 as argument_position from dual where 1 = 0"));
    ds.Open();
    ASSERT_EQ(grid->Model()->rowCount(), 0);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(grid->Model()->rowCount(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(DBEditGridTest, CommitEditTakesTheTextOfAnOpenEditor)
{
    struct Case
    {
        const char* what;
        bool append;
        int column;
        const char* field;
        const char* text; // null: no editor is opened
        int storedRows;
        int row;
        const char* result;
    };
    const Case cases[] = {
        {"a line edit", false, 0, "ARGUMENT_NAME", "TYPED", 2, 0, "TYPED"},
        {"a pick list", false, 1, "DATA_TYPE", "NVARCHAR2", 2, 0, "NVARCHAR2"},
        {"a new row", true, 2, "DEFAULT_VALUE", "v", 3, 2, "v"},
        {"an untouched new row is dropped", true, 2, "DEFAULT_VALUE", nullptr, 2, 1, "y"},
        {"a new row whose editor stayed empty is dropped", true, 2, "DEFAULT_VALUE", "", 2, 1, "y"},
        {"an editor left unchanged", false, 2, "DEFAULT_VALUE", "x", 2, 0, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.Open();
        if (c.append) {
            go(1, c.column);
            QTest::keyClick(grid.get(), Qt::Key_Down);
        } else {
            go(0, c.column);
        }
        if (c.text) {
            typeInto(QString::fromLatin1(c.text));
            ASSERT_TRUE(grid->IsEditing());
        }
        grid->CommitEdit();
        EXPECT_FALSE(grid->IsEditing());
        EXPECT_EQ(ds.State(), dsBrowse);
        EXPECT_EQ(ds.RecordCount(), c.storedRows);
        EXPECT_EQ(stored(c.row, c.field), QString::fromLatin1(c.result));
    }
}

TEST_F(DBEditGridTest, ARefusedPostOfCommitEditReachesTheCaller)
{
    go(0, 0);
    typeInto(QStringLiteral("TYPED"));
    ds.BeforePost = [](TClientDataSet&) { throw EAbort(); };
    EXPECT_THROW(grid->CommitEdit(), EAbort);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(field("ARGUMENT_NAME"), QStringLiteral("TYPED"));
    EXPECT_EQ(stored(0, "ARGUMENT_NAME"), QStringLiteral("ARG1"));
}

TEST_F(DBEditGridTest, TheCurrentRowFollowsTheDataSetBothWays)
{
    ASSERT_TRUE(ds.Locate(QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("2")));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    ds.First();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    go(1, 2);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(field("ARGUMENT_NAME"), QStringLiteral("ARG2"));

    ds.Append();
    EXPECT_EQ(grid->Model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->currentIndex().column(), 2);
    ds.Cancel();
    ds.First();
    ds.Delete();
    EXPECT_EQ(grid->Model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("ARG2"));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // Moves made with the display suspended are shown once it resumes.
    ds.Open();
    ds.DisableControls();
    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("ARGUMENT_NAME")).SetAsString(QStringLiteral("MOVED"));
    ds.Post();
    EXPECT_EQ(grid->currentIndex().row(), 0);
    ds.EnableControls();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(cell(1, 0), QStringLiteral("MOVED"));
}

// A failure while the grid moves the dataset is reported by the house guard; the grid stays on the
// row that could not be left.
TEST_F(DBEditGridTest, AFailedPostOnLeavingARowIsReportedAndTheRowStays)
{
    ds.BeforePost = [](TClientDataSet&) { throw EDatabaseError(QStringLiteral("ORA-20001: no post")); };
    go(0, 0);
    typeInto(QStringLiteral("TYPED"));
    enter();
    ModalService::pushAnswer({});
    QTest::keyClick(grid.get(), Qt::Key_Down);
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().at(0).text, QStringLiteral("ORA-20001: no post"));
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(cell(0, 0), QStringLiteral("TYPED"));
}

TEST_F(DBEditGridTest, AGridOutlivesItsDataSet)
{
    {
        TClientDataSet gone;
        gone.SetConnection(&conn);
        gone.SetCommandText(QString::fromLatin1(kTwoArguments));
        gone.Open();
        grid->SetDataSet(&gone);
        go(1, 0);
        QTest::keyClick(grid.get(), Qt::Key_Down);
        ASSERT_EQ(grid->Model()->rowCount(), 3);
    }
    EXPECT_EQ(grid->DataSet(), nullptr);
    EXPECT_EQ(grid->Model()->rowCount(), 0);
    QTest::keyClick(grid.get(), Qt::Key_Insert);
    grid->CommitEdit();
    grid->SetDataSet(&ds); // and can be bound again
    EXPECT_EQ(grid->Model()->rowCount(), 2);
}
