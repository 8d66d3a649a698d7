// "tolvAddProductDbColumns" through the real add-in and the host's command manager, against a real SQLite
// file next to the (test's) host executable and a small category library.
#include "HostTest.h"
#include "SqliteTestFile.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryLibraryControl.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using productdb::Column;
using productdb::kNoDefault;
using productdb::PrintColumns;
using productdb::SqliteTestFile;
using rask::testing::CategoryLibraryControl;

// Used to run the command through the manager and, in the last test, to look it up and compare the
// id it reports.
constexpr const wchar_t* kCommandId = L"tolvAddProductDbColumns";
// RunCommand searches Qt's connection list for names that start with this text, so a connection is
// recognised as the command's own whatever follows the prefix.
const QString kConnectionPrefix = QStringLiteral("TolvTestInteraction.ProductLibrary");

// The result is an error text, empty on success. It sits in a function-local static, so the add-in
// is loaded on the first call and later calls, from whichever test, return the same text without
// loading again.
const std::wstring& LoadAddinOnce()
{
    // The empty wide literal in front joins with the macro at compile time and makes the path a
    // wide string; this works only while TOLV_ADDIN_PATH expands to a string literal.
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

// Leaves LEAF_B (every kind of property) and, under GROUP, LEAF_A, one without a code and one whose table
// is missing; a second LEAF_A in a later discipline; null entries at every level.
constexpr const char* kLibrary = R"json({
  "format": "tolv-category-library", "version": 1,
  "disciplines": {
    "A": {"code": "A", "name": "甲", "categories": {
      "1": {"code": "LEAF_B", "tableName": "LeafB", "properties": {
        "p01": {"name": "BoolProp", "valueType": 3},
        "p02": {"name": "IntChoice", "valueType": 4, "inputKind": 16, "valueList": {"7": "七", "3": "三"}},
        "p03": {"name": "IntChoiceEmpty", "valueType": 4, "inputKind": 16},
        "p04": {"name": "IntOtherKind", "valueType": 4, "inputKind": 2, "valueList": {"7": "七", "3": "三"}},
        "p05": {"name": "DoubleProp", "valueType": 5},
        "p06": {"name": "TextProp", "valueType": 6},
        "p07": {"name": "OtherType", "valueType": 2},
        "p08": {"name": "ExcludedProp", "valueType": 6, "excluded": true},
        "p09": {"name": "", "valueType": 6},
        "p10": null,
        "p11": {"name": "Existing", "valueType": 5},
        "p12": {"name": "Order", "valueType": 6},
        "p13": {"name": "DN(mm)", "valueType": 4},
        "p14": {"name": "a\"b", "valueType": 6},
        "p15": {"name": "公称直径", "valueType": 5},
        "p16": {"name": "Negative", "valueType": 4, "inputKind": 16, "valueList": {"5": "五", "-2": "负二"}},
        "p17": {"name": "NULL", "valueType": 3}
      }},
      "2": {"code": "GROUP", "tableName": "GroupTable", "properties": {"p": {"name": "FromGroup", "valueType": 5}},
            "children": {
        "w": {"code": "LEAF_MISSING", "tableName": "NoSuchTable", "properties": {"p": {"name": "FromMissing", "valueType": 5}}},
        "x": {"code": "LEAF_A", "tableName": "LeafA", "properties": {"p": {"name": "FromA", "valueType": 5}}},
        "y": null,
        "z": {"code": "", "tableName": "NoCode", "properties": {"p": {"name": "FromNoCode", "valueType": 5}}}
      }},
      "3": null
    }},
    "B": null,
    "C": {"code": "C", "categories": {
      "1": {"code": "LEAF_A", "tableName": "LeafADuplicate", "properties": {"p": {"name": "FromDuplicate", "valueType": 5}}}
    }}
  }
})json";

// The attribute tables named by LeafB's rows: once, twice, an empty table, one whose name is an SQL
// statement's tail, and one naming a missing table in the same way; empty and null names too.
const QStringList kSchema = {
    "CREATE TABLE LeafB (Id INTEGER PRIMARY KEY, Name TEXT, AttributeTable TEXT)",
    "INSERT INTO LeafB (Name, AttributeTable) VALUES ('b1', 'AttrB1'), ('b2', 'AttrB1'), ('b3', 'AttrB2'), "
    "('b4', 'Attr1 RENAME TO Hacked --'), ('b5', 'Missing RENAME TO Gone --'), ('b6', NULL), ('b7', '')",
    "CREATE TABLE AttrB1 (Id INTEGER PRIMARY KEY, existing TEXT DEFAULT 'keep')",
    "INSERT INTO AttrB1 (existing) VALUES ('v')",
    "CREATE TABLE AttrB2 (Id INTEGER PRIMARY KEY, TextProp TEXT)",
    "CREATE TABLE \"Attr1 RENAME TO Hacked --\" (Id INTEGER PRIMARY KEY)",
    "INSERT INTO \"Attr1 RENAME TO Hacked --\" (Id) VALUES (1)",
    "CREATE TABLE Missing (Id INTEGER PRIMARY KEY)",
    "CREATE TABLE GroupTable (Id INTEGER PRIMARY KEY, AttributeTable TEXT)",
    "INSERT INTO GroupTable (AttributeTable) VALUES ('AttrGroup')",
    "CREATE TABLE AttrGroup (Id INTEGER PRIMARY KEY)",
    "CREATE TABLE LeafA (Id INTEGER PRIMARY KEY, AttributeTable TEXT)",
    "INSERT INTO LeafA (AttributeTable) VALUES ('AttrA')",
    "CREATE TABLE AttrA (Id INTEGER PRIMARY KEY)",
    "INSERT INTO AttrA (Id) VALUES (1)",
    "CREATE TABLE LeafADuplicate (Id INTEGER PRIMARY KEY, AttributeTable TEXT)",
    "INSERT INTO LeafADuplicate (AttributeTable) VALUES ('AttrDup')",
    "CREATE TABLE AttrDup (Id INTEGER PRIMARY KEY)",
    "CREATE TABLE NoCode (Id INTEGER PRIMARY KEY, AttributeTable TEXT)",
    "INSERT INTO NoCode (AttributeTable) VALUES ('AttrNoCode')",
    "CREATE TABLE AttrNoCode (Id INTEGER PRIMARY KEY)",
};

// Expected as the first column wherever a table is compared. kNoDefault means that the column
// declares no default, which differs from a default of '' (an empty text).
const Column kId{"Id", "INTEGER", kNoDefault};

// What LEAF_B's properties add, in the order of its property map, leaving out the names given.
std::vector<Column> LeafBColumns(const QStringList& present)
{
    // Integers with inputKind 16 default to the smallest key of their value list: keys 7 and 3
    // give 3, keys 5 and -2 give -2, and no list gives 1. IntOtherKind has the keys 7 and 3 too,
    // but its inputKind is 2, so it gets 1. The excluded property, the one with an empty name and
    // the null one have no entry. A property added to LEAF_B in kLibrary needs its entry here at
    // the same position.
    const std::vector<Column> all = {
        {"BoolProp", "BOOL", "0"},          {"IntChoice", "INTEGER", "3"},
        {"IntChoiceEmpty", "INTEGER", "1"}, {"IntOtherKind", "INTEGER", "1"},
        {"DoubleProp", "DOUBLE", "0.0"},    {"TextProp", "NVARCHAR(50)", "''"},
        {"OtherType", "INTEGER", "'1'"},    {"Existing", "DOUBLE", "0.0"},
        {"Order", "NVARCHAR(50)", "''"},    {"DN(mm)", "INTEGER", "1"},
        {"a\"b", "NVARCHAR(50)", "''"},     {QString::fromUtf8("公称直径"), "DOUBLE", "0.0"},
        {"Negative", "INTEGER", "-2"},      {"NULL", "BOOL", "0"},
    };
    std::vector<Column> columns;
    for (const Column& column : all) {
        // SQLite compares column names without regard to ASCII case, so a table that has
        // "existing" cannot take "Existing" as well. The filter follows the same rule.
        if (!present.contains(column.name, Qt::CaseInsensitive)) {
            columns.push_back(column);
        }
    }
    return columns;
}

// The order of the arguments matters: SQLite appends added columns at the end, so the columns a
// table had before come first. The first list is taken by value and extended as a copy.
std::vector<Column> Concat(std::vector<Column> first, const std::vector<Column>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Sets up the path and the loaded add-in but no database file; a test that needs one calls
// CreateDatabase before RunCommand. The category library is shared by the whole process, so a test
// that replaces or removes it relies on TearDown to put the built-in one back.
class AddProductDbColumnsTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // the command without the add-in.
        ASSERT_EQ(LoadAddinOnce(), L"") << rask::StringUtil::ToString(LoadAddinOnce());
        m_databasePath = TempPath() / "host" / "TolvData" / "ProductLibrary" / "ProductLibrary.db3";
    }

    void TearDown() override
    {
        // Without this the next test would start with the library of the last one, and the test of
        // the built-in library, which loads none itself, would depend on the order of the tests.
        CategoryLibraryControl::RestoreBuiltIn();
        HostTest::TearDown();
    }

    void UseLibrary(const char* text)
    {
        std::wstring error;
        // An ASSERT needs a function returning void, and when it fails it leaves this helper, not
        // the test that called it.
        ASSERT_TRUE(CategoryLibraryControl::LoadFromText(text, error)) << rask::StringUtil::ToString(error);
    }

    SqliteTestFile CreateDatabase(const QStringList& schema)
    {
        // SQLite creates a database file but not the folders above it, so these must exist first.
        // Folders already there are no error.
        std::filesystem::create_directories(m_databasePath.parent_path());
        SqliteTestFile file(m_databasePath.wstring());
        file.Execute(schema);
        return file;
    }

    void RunCommand()
    {
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));
        // The list covers the whole process. Looking at the prefix lets a test keep connections of
        // its own open during the run, such as "locker" or the default one, while one left behind
        // by the command fails the test.
        for (const QString& name : QSqlDatabase::connectionNames()) {
            EXPECT_FALSE(name.startsWith(kConnectionPrefix)) << "left open: " << name.toStdString();
        }
    }

    std::filesystem::path m_databasePath;
};

TEST_F(AddProductDbColumnsTest, AddsEveryMissingColumnOfTheLeavesByValueType)
{
    UseLibrary(kLibrary);
    const SqliteTestFile database = CreateDatabase(kSchema);
    // Taken before the run and compared after it: a table renamed to "Hacked" or "Gone" by a name
    // pasted into the SQL unquoted would show up as a changed list.
    const QStringList tablesBefore = database.Tables();

    RunCommand();

    struct Case
    {
        const char* table;
        std::vector<Column> columns;
    };
    // LeafBColumns({}) has 14 columns. AttrB1 and AttrB2 each lack 13 of them and end with 15,
    // counting their own two; the table with the SQL tail in its name gets all 14 after Id. AttrB1
    // is named by two rows, yet each column is added once. "Missing" is not itself named by a row,
    // only the longer name that begins with it, so it keeps Id alone. LeafB is read for table
    // names and gains nothing.
    const Case cases[] = {
        // Rows; "existing" is the column of "Existing", whatever its case, and stays as it was.
        {"AttrB1", Concat({kId, {"existing", "TEXT", "'keep'"}}, LeafBColumns({"Existing"}))},
        // No rows: only the missing columns are added.
        {"AttrB2", Concat({kId, {"TextProp", "TEXT", kNoDefault}}, LeafBColumns({"TextProp"}))},
        // A table of that very name gets the columns, and nothing is renamed.
        {"Attr1 RENAME TO Hacked --", Concat({kId}, LeafBColumns({}))},
        {"Missing", {kId}},
        {"AttrA", {kId, {"FromA", "DOUBLE", "0.0"}}},
        // A category with children is not a leaf; a second LEAF_A and a leaf without a code are never done.
        {"AttrGroup", {kId}},
        {"AttrDup", {kId}},
        {"AttrNoCode", {kId}},
        {"LeafB", {kId, {"Name", "TEXT", kNoDefault}, {"AttributeTable", "TEXT", kNoDefault}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::vector<Column> columns = database.Columns(QString::fromUtf8(c.table));
        EXPECT_EQ(columns, c.columns) << PrintColumns(columns);
    }
    EXPECT_EQ(database.Tables(), tablesBefore);
    // Rows there before read the defaults.
    EXPECT_EQ(database.Values("SELECT \"IntChoice\" || '/' || \"TextProp\" || '/' || \"NULL\" FROM AttrB1"),
              QStringList({"3//0"}));
    // One null property per named row of the leaf table: AttrB1 twice, AttrB2, the two hostile names; the
    // rows without a table name give none. One null discipline.
    EXPECT_EQ(m_warnings->Count(L"pProperty为空"), 5);
    // The null category under "A" and the null child of GROUP are passed over without adding to
    // either count.
    EXPECT_EQ(m_warnings->Count(L"pDiscip为空"), 1);
}

TEST_F(AddProductDbColumnsTest, LockedDatabaseStopsTheRunAtTheFirstLockWithAWarning)
{
    UseLibrary(kLibrary);
    const SqliteTestFile database = CreateDatabase(kSchema);
    // Read before the lock is taken, because the exclusive transaction would keep this read out
    // too; the comparison likewise waits until the lock is gone.
    const std::vector<Column> before = database.Columns(QStringLiteral("AttrB1"));
    {
        // Another connection holds the database for the whole run.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(QString::fromStdWString(database.Path()));
        ASSERT_TRUE(locker.open());
        QSqlQuery lock(locker);
        // An exclusive transaction keeps other connections from writing and, with SQLite's default
        // rollback journal, from reading as well.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // AttrB2 has no rows and the transaction is rolled back later, so this leaves the data and
        // the columns as they were.
        ASSERT_TRUE(lock.exec(QStringLiteral("DELETE FROM AttrB2")));

        RunCommand();

        // Exactly one warning is expected although LEAF_B alone names several tables: the run ends
        // at the first lock instead of reporting one for each table. The failure text checks for
        // an empty list first, since back() needs an element.
        EXPECT_EQ(m_warnings->Count(L"产品库数据库被锁定，已停止添加列：" + m_databasePath.wstring()), 1)
            << rask::StringUtil::ToString(m_warnings->Texts().empty() ? L"" : m_warnings->Texts().back());
        lock.exec(QStringLiteral("ROLLBACK"));
        // Assigning an empty query drops the hold on the connection before it is closed. The block
        // then ends the life of "locker", because Qt wants no QSqlDatabase or QSqlQuery left on a
        // connection when removeDatabase is called.
        lock = QSqlQuery();
        locker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    EXPECT_EQ(database.Columns(QStringLiteral("AttrB1")), before);
}

TEST_F(AddProductDbColumnsTest, SecondRunChangesNothing)
{
    UseLibrary(kLibrary);
    const SqliteTestFile database = CreateDatabase(kSchema);
    RunCommand();
    std::vector<std::vector<Column>> first;
    // The list is taken after the first run, and first[i] holds the columns of tables[i]. The loop
    // below walks this stored list, so the indexes match even if the second run changed the
    // tables.
    const QStringList tables = database.Tables();
    for (const QString& table : tables) {
        first.push_back(database.Columns(table));
    }

    RunCommand();

    EXPECT_EQ(database.Tables(), tables);
    for (int i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(tables[i].toStdString());
        EXPECT_EQ(database.Columns(tables[i]), first[static_cast<std::size_t>(i)]);
    }
}

TEST_F(AddProductDbColumnsTest, WithoutDatabaseFileDoesNothingAndCreatesNone)
{
    // With no library, asking for one gives the warning "pUtil为空", as the next test shows. An
    // empty warning list at the end therefore proves that the run stopped before that point.
    CategoryLibraryControl::RemoveLibrary();
    const std::filesystem::path folder = m_databasePath.parent_path();
    struct Case
    {
        const char* name;
        bool createFolder;
        // Has an effect only together with createFolder, since no folder is made without it.
        bool databaseIsFolder;
    };
    for (const Case& c : {Case{"no folder", false, false}, Case{"empty folder", true, false},
                          Case{"a folder of that name", true, true}}) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind; a path that does not exist is no error for
        // remove_all.
        std::filesystem::remove_all(TempPath() / "host" / "TolvData");
        if (c.createFolder) {
            // In the last case the database path itself becomes a directory, and its parent folder
            // is created along with it.
            std::filesystem::create_directories(c.databaseIsFolder ? m_databasePath : folder);
        }

        RunCommand();

        // Opening a database that does not exist would normally create the file, so the folder,
        // the path and the file type are each checked to be as the case set them up.
        EXPECT_EQ(std::filesystem::exists(folder), c.createFolder);
        EXPECT_EQ(std::filesystem::is_directory(m_databasePath), c.databaseIsFolder);
        EXPECT_FALSE(std::filesystem::is_regular_file(m_databasePath));
        // It ends before it asks for the category library.
        EXPECT_TRUE(m_warnings->Texts().empty());
    }
}

TEST_F(AddProductDbColumnsTest, WithoutCategoryLibraryWarnsAndChangesNothing)
{
    const SqliteTestFile database = CreateDatabase(kSchema);
    // The database file exists here, so the run gets past the file check and reaches the library,
    // unlike in the test above.
    CategoryLibraryControl::RemoveLibrary();

    RunCommand();

    EXPECT_EQ(m_warnings->Texts(), std::vector<std::wstring>({L"pUtil为空"}));
    // AttrB2 stands for the rest: with kLibrary loaded it would gain 13 columns.
    EXPECT_EQ(database.Columns("AttrB2"), (std::vector<Column>{kId, {"TextProp", "TEXT", kNoDefault}}));
}

TEST_F(AddProductDbColumnsTest, LibraryWithoutLeavesChangesNothing)
{
    const SqliteTestFile database = CreateDatabase(kSchema);
    // The first library has no disciplines at all. The second names the real table LeafB, but in a
    // category without a code, next to a null category; neither may give a column or a warning.
    // Both use the same database, as neither run should change it.
    for (const char* library : {R"({"format": "tolv-category-library", "version": 1})",
                                R"({"format": "tolv-category-library", "version": 1, "disciplines": {
                                      "A": {"categories": {"1": {"code": "", "tableName": "LeafB"}, "2": null}}}})"}) {
        SCOPED_TRACE(library);
        UseLibrary(library);

        RunCommand();

        EXPECT_EQ(database.Columns("AttrB2"), (std::vector<Column>{kId, {"TextProp", "TEXT", kNoDefault}}));
        EXPECT_TRUE(m_warnings->Texts().empty());
    }
}

TEST_F(AddProductDbColumnsTest, LeavesAnOpenDefaultConnectionOnAnotherFileAsItWas)
{
    UseLibrary(kLibrary);
    const SqliteTestFile database = CreateDatabase(kSchema);
    // The same tables in another file: a run on the default connection would change them.
    SqliteTestFile other(TempFile(L"other.db3"));
    other.Execute(kSchema);
    {
        // Without a connection name this registers Qt's default connection, the one a QSqlQuery
        // uses when it is given no database. A query in the command that forgot its own connection
        // would land in the other file.
        QSqlDatabase defaultConnection = QSqlDatabase::addDatabase("QSQLITE");
        defaultConnection.setDatabaseName(QString::fromStdWString(other.Path()));
        ASSERT_TRUE(defaultConnection.open());

        RunCommand();

        EXPECT_TRUE(defaultConnection.isOpen());
        EXPECT_EQ(defaultConnection.databaseName(), QString::fromStdWString(other.Path()));
        defaultConnection.close();
    }
    // Called after the block so that defaultConnection no longer refers to the connection being
    // removed.
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    EXPECT_EQ(other.Columns("AttrA"), std::vector<Column>({kId}));
    // FromA in the product database shows that the command did its work, so the unchanged AttrA in
    // the other file is not just the result of a run that did nothing.
    EXPECT_EQ(database.Columns("AttrA"), (std::vector<Column>{kId, {"FromA", "DOUBLE", "0.0"}}));
}

TEST_F(AddProductDbColumnsTest, BuiltInLibraryExtendsTheTablesOfItsCategories)
{
    // No library is loaded here: the built-in one is in force because each TearDown restores it.
    // The row in PlumbingPump matters, since it is what leads the command to PumpAttributes.
    const SqliteTestFile database = CreateDatabase({
        "CREATE TABLE PlumbingPump (Id INTEGER PRIMARY KEY, AttributeTable TEXT)",
        "INSERT INTO PlumbingPump (AttributeTable) VALUES ('PumpAttributes')",
        "CREATE TABLE PumpAttributes (Id INTEGER PRIMARY KEY, Model TEXT)",
        "INSERT INTO PumpAttributes (Model) VALUES ('P-1')",
    });

    RunCommand();

    // The table's own columns come first, then the added ones in the order in which the command
    // adds them; the comparison covers order, type and default.
    const std::vector<Column> expected = {kId,
                                          {"Model", "TEXT", kNoDefault},
                                          {"Insulated", "BOOL", "0"},
                                          {"Manufacturer", "NVARCHAR(50)", "''"},
                                          {"NominalDiameter", "INTEGER", "15"},
                                          {"Weight", "DOUBLE", "0.0"}};
    const std::vector<Column> columns = database.Columns("PumpAttributes");
    EXPECT_EQ(columns, expected) << PrintColumns(columns);
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(AddProductDbColumnsTest, IsVisibleUnderItsId)
{
    const rask::ICommand* command = rask::ICommandManager::Get()->GetCommand(kCommandId);
    // Fatal, because the lines after it use the pointer.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCommandId(), kCommandId);
    EXPECT_TRUE(command->IsVisible());
}

} // namespace
