#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <gtest/gtest.h>

namespace {

// Three arguments as the sandbox returns them: text names and numeric positions.
const char* const kThreeRows = "select 'A' as argument_name, 1 as argument_position from dual union all "
                               "select 'B', 2 from dual union all select 'C', 3 from dual";

using Step = std::function<void(TClientDataSet&)>;

void setName(TClientDataSet& ds, const char* name)
{
    ds.FieldByName(QStringLiteral("ARGUMENT_NAME")).SetAsString(QString::fromLatin1(name));
}

QString stateName(TDataSetState s)
{
    switch (s) {
    case dsInactive:
        return QStringLiteral("inactive");
    case dsBrowse:
        return QStringLiteral("browse");
    case dsEdit:
        return QStringLiteral("edit");
    case dsInsert:
        return QStringLiteral("insert");
    }
    return QString();
}

QString eventName(DataSetEvent e)
{
    switch (e) {
    case DataSetEvent::Opened:
        return QStringLiteral("Opened");
    case DataSetEvent::Closed:
        return QStringLiteral("Closed");
    case DataSetEvent::Scrolled:
        return QStringLiteral("Scrolled");
    case DataSetEvent::DataChanged:
        return QStringLiteral("DataChanged");
    case DataSetEvent::Destroyed:
        return QStringLiteral("Destroyed");
    }
    return QString();
}

class ClientDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->registerAs(QStringLiteral("clientds"));
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:clientds"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        conn.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        conn.Open();
        ds.SetConnection(&conn);
        ds.SetCommandText(QString::fromLatin1(kThreeRows));
        ds.Open();
    }
    void TearDown() override
    {
        ds.Close();
        conn.Close();
        sandbox::Server::unregister(QStringLiteral("clientds"));
    }

    // The stored rows' names in list order, read without moving the current row.
    QString storedNames() const
    {
        QStringList r;
        const int col = ds.ColumnIndex(QStringLiteral("ARGUMENT_NAME"));
        for (const auto& row : ds.Rows())
            r << row.at(col).text();
        return r.join(QLatin1Char(','));
    }
    QString current() { return ds.FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString(); }

    void record()
    {
        events.clear();
        observer = ds.AddObserver([this](DataSetEvent e) { events << eventName(e); });
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection conn;
    TClientDataSet ds;
    QStringList events;
    int observer = 0;
};

} // namespace

TEST_F(ClientDataSetTest, EditAppendPostCancelDeleteAndMoves)
{
    struct Case
    {
        const char* what;
        Step steps;
        TDataSetState state;
        const char* stored;
        const char* current;
    };
    const Case cases[] = {
        {"edit and post stores the value", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Post(); }, dsBrowse,
         "X,B,C", "X"},
        {"cancel restores the row", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Cancel(); }, dsBrowse, "A,B,C",
         "A"},
        {"an edit is pending until posted", [](TClientDataSet& d) { d.Next(), d.Edit(), setName(d, "X"); }, dsEdit,
         "A,B,C", "X"},
        {"append posts at the end", [](TClientDataSet& d) { d.Append(), setName(d, "D"), d.Post(); }, dsBrowse,
         "A,B,C,D", "D"},
        {"insert appends as well", [](TClientDataSet& d) { d.First(), d.Insert(), setName(d, "D"), d.Post(); },
         dsBrowse, "A,B,C,D", "D"},
        {"a cancelled append leaves the last row current", [](TClientDataSet& d) { d.Append(), d.Cancel(); }, dsBrowse,
         "A,B,C", "C"},
        {"delete makes the next row current", [](TClientDataSet& d) { d.SetRecNo(2), d.Delete(); }, dsBrowse, "A,C",
         "C"},
        {"deleting the last row makes the new last current", [](TClientDataSet& d) { d.Last(), d.Delete(); }, dsBrowse,
         "A,B", "B"},
        {"delete drops a pending edit", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Delete(); }, dsBrowse,
         "B,C", "B"},
        {"delete while inserting cancels the new row",
         [](TClientDataSet& d) { d.Append(), setName(d, "D"), d.Delete(); }, dsBrowse, "A,B,C", "C"},
        {"next posts a written edit", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Next(); }, dsBrowse, "X,B,C",
         "B"},
        {"prior posts a written append", [](TClientDataSet& d) { d.Append(), setName(d, "D"), d.Prior(); }, dsBrowse,
         "A,B,C,D", "C"},
        {"first drops an untouched append", [](TClientDataSet& d) { d.Append(), d.First(); }, dsBrowse, "A,B,C", "A"},
        {"last posts a written edit", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Last(); }, dsBrowse, "X,B,C",
         "C"},
        {"set rec no posts", [](TClientDataSet& d) { d.Last(), d.Edit(), setName(d, "Z"), d.SetRecNo(1); }, dsBrowse,
         "A,B,Z", "A"},
        {"locate posts", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Locate("ARGUMENT_NAME", "C"); }, dsBrowse,
         "X,B,C", "C"},
        {"a second edit keeps the pending value", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Edit(); },
         dsEdit, "A,B,C", "X"},
        {"append after a written edit posts it first", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Append(); },
         dsInsert, "X,B,C", ""},
        {"closing drops a pending edit", [](TClientDataSet& d) { d.Edit(), setName(d, "X"), d.Close(), d.Open(); },
         dsBrowse, "A,B,C", "A"},
        {"reopening drops a pending append", [](TClientDataSet& d) { d.Append(), setName(d, "D"), d.Open(); }, dsBrowse,
         "A,B,C", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.Open();
        c.steps(ds);
        EXPECT_EQ(stateName(ds.State()), stateName(c.state));
        EXPECT_EQ(storedNames(), QString::fromLatin1(c.stored));
        EXPECT_EQ(current(), QString::fromLatin1(c.current));
    }
    ds.Close();
    EXPECT_EQ(ds.State(), dsInactive);
}

// A row being appended is read with its pending values, shown after the stored rows and not counted
// until it is posted, so a before-post rule can number it from the stored rows.
TEST_F(ClientDataSetTest, AnAppendedRowIsPendingUntilPosted)
{
    ds.SetRecNo(2);
    ds.Append();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.DisplayRowCount(), 4);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("ARGUMENT_POSITION")).IsNull());
    EXPECT_FALSE(ds.Modified());
    ds.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(7);
    EXPECT_TRUE(ds.Modified());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsInteger(), 7);
    EXPECT_EQ(ds.DisplayValue(3, 1).integer, 7);
    EXPECT_EQ(ds.DisplayValue(1, 0).text(), QStringLiteral("B"));

    int seenCount = -1;
    ds.BeforePost = [&](TClientDataSet& d) {
        seenCount = d.RecordCount();
        if (d.FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString().isEmpty())
            setName(d, "ARG4");
        d.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(d.RecordCount() + 1);
    };
    ds.Post();
    EXPECT_EQ(seenCount, 3);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(current(), QStringLiteral("ARG4"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsInteger(), 4);
}

TEST_F(ClientDataSetTest, AppendingToAnEmptyResult)
{
    ds.SetCommandText(QStringLiteral("select 'A' as argument_name, 1 as argument_position from dual where 1 = 0"));
    ds.Open();
    ASSERT_TRUE(ds.IsEmpty());
    ds.Append();
    setName(ds, "ARG1");
    ds.Post();
    EXPECT_EQ(storedNames(), QStringLiteral("ARG1"));
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(ClientDataSetTest, WritesOutsideEditAndOperationsOnNothingRaise)
{
    TSQLQuery plain;
    plain.SetSQLConnection(&conn);
    plain.SQL = QStringList{QString::fromLatin1(kThreeRows)};
    plain.Open();
    TClientDataSet closed;
    TClientDataSet empty;
    empty.SetConnection(&conn);
    empty.SetCommandText(QStringLiteral("select 'A' as argument_name from dual where 1 = 0"));
    empty.Open();

    const QString notEditing = QStringLiteral("Dataset not in edit or insert mode");
    const QString isEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
    const QString isClosed = QStringLiteral("Cannot perform this operation on a closed dataset");
    struct Case
    {
        const char* what;
        std::function<void()> call;
        QString message;
    };
    const Case cases[] = {
        {"text in browse state", [&] { setName(ds, "X"); }, notEditing},
        {"integer in browse state", [&] { ds.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(9); },
         notEditing},
        {"null in browse state", [&] { ds.FieldByName(QStringLiteral("ARGUMENT_NAME")).Clear(); }, notEditing},
        {"a value after post", [&] { ds.Edit(), ds.Post(), setName(ds, "X"); }, notEditing},
        {"a value after cancel", [&] { ds.Edit(), ds.Cancel(), setName(ds, "X"); }, notEditing},
        {"a field of a plain query", [&] { plain.FieldByName(QStringLiteral("ARGUMENT_NAME")).SetAsString("X"); },
         notEditing},
        {"post in browse state", [&] { ds.Post(); }, notEditing},
        {"edit of an empty result", [&] { empty.Edit(); }, isEmpty},
        {"delete of an empty result", [&] { empty.Delete(); }, isEmpty},
        {"edit of a closed dataset", [&] { closed.Edit(); }, isClosed},
        {"append to a closed dataset", [&] { closed.Append(); }, isClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_EQ(storedNames(), QStringLiteral("A,B,C"));
    EXPECT_EQ(plain.FieldByName(QStringLiteral("ARGUMENT_NAME")).AsString(), QStringLiteral("A"));
}

// A hook that raises the silent abort refuses its operation: nothing changes, nothing is announced,
// and the abort reaches the caller.
TEST_F(ClientDataSetTest, AHookRaisingTheSilentAbortRefusesItsOperation)
{
    const auto refuse = [](TClientDataSet&) { throw EAbort(); };
    struct Case
    {
        const char* what;
        Step prepare;
        std::function<void(TClientDataSet&)> TClientDataSet::*hook;
        Step operation;
        TDataSetState state;
        const char* current;
        int recordCount;
    };
    const Case cases[] = {
        {"append", [](TClientDataSet& d) { d.SetRecNo(2); }, &TClientDataSet::BeforeInsert,
         [](TClientDataSet& d) { d.Append(); }, dsBrowse, "B", 3},
        {"insert", [](TClientDataSet& d) { d.SetRecNo(2); }, &TClientDataSet::BeforeInsert,
         [](TClientDataSet& d) { d.Insert(); }, dsBrowse, "B", 3},
        {"delete", [](TClientDataSet& d) { d.SetRecNo(2); }, &TClientDataSet::BeforeDelete,
         [](TClientDataSet& d) { d.Delete(); }, dsBrowse, "B", 3},
        {"delete of a row in edit keeps the edit", [](TClientDataSet& d) { d.SetRecNo(2), d.Edit(), setName(d, "X"); },
         &TClientDataSet::BeforeDelete, [](TClientDataSet& d) { d.Delete(); }, dsEdit, "X", 3},
        {"post of an edit", [](TClientDataSet& d) { d.Edit(), setName(d, "X"); }, &TClientDataSet::BeforePost,
         [](TClientDataSet& d) { d.Post(); }, dsEdit, "X", 3},
        {"post of an append", [](TClientDataSet& d) { d.Append(), setName(d, "D"); }, &TClientDataSet::BeforePost,
         [](TClientDataSet& d) { d.Post(); }, dsInsert, "D", 3},
        {"the post of a move", [](TClientDataSet& d) { d.Edit(), setName(d, "X"); }, &TClientDataSet::BeforePost,
         [](TClientDataSet& d) { d.Next(); }, dsEdit, "X", 3},
        {"the post before a locate", [](TClientDataSet& d) { d.Append(), setName(d, "D"); },
         &TClientDataSet::BeforePost, [](TClientDataSet& d) { d.Locate("ARGUMENT_NAME", "A"); }, dsInsert, "D", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.BeforeInsert = nullptr;
        ds.BeforeDelete = nullptr;
        ds.BeforePost = nullptr;
        ds.Open();
        c.prepare(ds);
        ds.*c.hook = refuse;
        record();
        EXPECT_THROW(c.operation(ds), EAbort);
        EXPECT_EQ(stateName(ds.State()), stateName(c.state));
        EXPECT_EQ(current(), QString::fromLatin1(c.current));
        EXPECT_EQ(ds.RecordCount(), c.recordCount);
        EXPECT_EQ(storedNames(), QStringLiteral("A,B,C"));
        EXPECT_EQ(events, QStringList());
        ds.RemoveObserver(observer);
    }
}

TEST_F(ClientDataSetTest, ChangesAreAnnouncedUnlessControlsAreDisabled)
{
    struct Case
    {
        const char* what;
        Step prepare;
        Step steps;
        QStringList events;
    };
    const Case cases[] = {
        {"a move", {}, [](TClientDataSet& d) { d.Next(); }, {"Scrolled"}},
        {"edit alone", {}, [](TClientDataSet& d) { d.Edit(); }, {}},
        {"a field write",
         [](TClientDataSet& d) { d.Edit(); },
         [](TClientDataSet& d) { setName(d, "X"); },
         {"DataChanged"}},
        {"post",
         [](TClientDataSet& d) { d.Edit(), setName(d, "X"); },
         [](TClientDataSet& d) { d.Post(); },
         {"DataChanged"}},
        {"cancel", [](TClientDataSet& d) { d.Edit(); }, [](TClientDataSet& d) { d.Cancel(); }, {"DataChanged"}},
        {"cancel in browse state", {}, [](TClientDataSet& d) { d.Cancel(); }, {}},
        {"append", {}, [](TClientDataSet& d) { d.Append(); }, {"DataChanged"}},
        {"delete", {}, [](TClientDataSet& d) { d.Delete(); }, {"DataChanged"}},
        {"a move that posts",
         [](TClientDataSet& d) { d.Edit(), setName(d, "X"); },
         [](TClientDataSet& d) { d.Next(); },
         {"DataChanged", "Scrolled"}},
        {"a whole move of positions sends one change",
         {},
         [](TClientDataSet& d) {
             d.DisableControls();
             d.Last();
             d.Edit();
             d.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(10000);
             d.Post();
             d.Locate("ARGUMENT_POSITION", "2");
             d.Edit();
             d.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(3);
             d.Post();
             d.Append();
             d.Delete();
             d.EnableControls();
         },
         {"DataChanged"}},
        {"nested suspensions end with the outermost",
         {},
         [](TClientDataSet& d) {
             d.DisableControls();
             d.DisableControls();
             d.Next();
             d.EnableControls();
             d.Next();
             d.EnableControls();
         },
         {"DataChanged"}},
        {"closing is announced while suspended",
         [](TClientDataSet& d) { d.DisableControls(); },
         [](TClientDataSet& d) { d.Close(), d.EnableControls(); },
         {"Closed"}},
        {"an extra enable is harmless", {}, [](TClientDataSet& d) { d.EnableControls(), d.Next(); }, {"Scrolled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.Open();
        if (c.prepare)
            c.prepare(ds);
        record();
        c.steps(ds);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(ds.ControlsDisabled());
        ds.RemoveObserver(observer);
    }
}

// Positions are numbers: a lookup by the decimal text finds them, also after they were rewritten.
TEST_F(ClientDataSetTest, LocateFindsANumberByItsDecimalText)
{
    struct Case
    {
        const char* what;
        Step prepare;
        const char* field;
        const char* value;
        bool found;
        const char* current;
    };
    const Case cases[] = {
        {"a position", {}, "ARGUMENT_POSITION", "2", true, "B"},
        {"a position with blanks", {}, "argument_position", " 3 ", true, "C"},
        {"a position written with a fraction", {}, "ARGUMENT_POSITION", "2.0", true, "B"},
        {"a missing position stays", {}, "ARGUMENT_POSITION", "4", false, "A"},
        {"no number stays", {}, "ARGUMENT_POSITION", "two", false, "A"},
        {"a position set as integer",
         [](TClientDataSet& d) {
             d.Edit(), d.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsInteger(10000), d.Post();
         },
         "ARGUMENT_POSITION", "10000", true, "A"},
        {"a position set as text",
         [](TClientDataSet& d) {
             d.Last(), d.Edit(), d.FieldByName(QStringLiteral("ARGUMENT_POSITION")).SetAsString("5"), d.Post();
         },
         "ARGUMENT_POSITION", "5", true, "C"},
        {"a text field is compared as text", {}, "ARGUMENT_NAME", "B", true, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds.Open();
        if (c.prepare)
            c.prepare(ds);
        ds.First();
        EXPECT_EQ(ds.Locate(QString::fromLatin1(c.field), QString::fromLatin1(c.value)), c.found);
        EXPECT_EQ(current(), QString::fromLatin1(c.current));
    }
}
