// The module's one rule for opening the product library database, and its identifier quoting, on real
// SQLite files.
#include "HostTest.h"
#include "ProductLibraryDatabase.h"
#include "SqliteTestFile.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using productdb::SqliteTestFile;
using tolv::OpenProductLibraryDatabase;
using tolv::ProductLibraryDatabase;
using tolv::QuoteSqlIdentifier;

class ProductLibraryDatabaseTest : public HostTest
{
protected:
    // Makes a database with one empty table T. The tests use T to prove that a connection really
    // reaches the file, and that no statement has dropped it.
    SqliteTestFile MakeFile(const std::wstring& name)
    {
        SqliteTestFile file(TempFile(name));
        file.Execute({"CREATE TABLE T (Id INTEGER PRIMARY KEY)"});
        return file;
    }
};

// Checks the quoted text itself, then lets SQLite create a table and a column with it and reads
// the names back, so the quoting is judged by the database as well.
TEST_F(ProductLibraryDatabaseTest, QuotedIdentifierNamesExactlyItsText)
{
    struct Case
    {
        const char* name;
        const char* quoted;
    };
    // The rule is to wrap the name in double quotes and double each one inside it: a"b becomes
    // "a""b", and a lone quote becomes four. Keywords, brackets, semicolons and non-ASCII letters
    // need nothing more once quoted.
    const Case cases[] = {
        {"Plain", "\"Plain\""},
        {"Order", "\"Order\""},
        {"DN(mm)", "\"DN(mm)\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"x RENAME TO y --", "\"x RENAME TO y --\""},
        {"t\"; DROP TABLE T; --", "\"t\"\"; DROP TABLE T; --\""},
        {"公称直径", "\"公称直径\""},
    };
    const SqliteTestFile file = MakeFile(L"quoted.db3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(QuoteSqlIdentifier(name), QString::fromUtf8(c.quoted));
        // arg replaces both %1 markers, so each name is tried as a table and as a column.
        file.Execute({QStringLiteral("CREATE TABLE %1 (%1 INTEGER)").arg(QuoteSqlIdentifier(name))});
        // Asserted before the first column is read, as a table that was not created would leave
        // nothing to index.
        ASSERT_EQ(file.Columns(name).size(), 1u);
        EXPECT_EQ(file.Columns(name)[0].name, name);
    }
    // One table per name and "T" still there: nothing ran but the statements written.
    EXPECT_EQ(file.Tables().size(), std::size(cases) + 1);
    // The count above is the 8 names plus T, 9 tables in all. A separate look for T is needed
    // because a dropped table and an extra one would cancel out in the count.
    EXPECT_TRUE(file.Tables().contains("T"));
}

// Ties the connection's life to the object: it is registered under the module's name while the
// object lives and gone when the block ends.
TEST_F(ProductLibraryDatabaseTest, OpensAnExistingFileOnTheModulesOwnConnectionUntilItGoes)
{
    const SqliteTestFile file = MakeFile(L"library.db3");
    const QString connection = QString::fromLatin1(ProductLibraryDatabase::ConnectionName);
    {
        const ProductLibraryDatabase database = OpenProductLibraryDatabase(file.Path());
        ASSERT_TRUE(database.IsOpen());
        EXPECT_EQ(database.GetConnectionName(), connection);
        EXPECT_EQ(database.Database().databaseName(), QString::fromStdWString(file.Path()));
        // The default connection belongs to the whole process, so the module must not register
        // one.
        EXPECT_FALSE(QSqlDatabase::contains(QSqlDatabase::defaultConnection));
        // Declared after the database and therefore destroyed before it; Qt expects no query to be
        // using a connection when it is removed.
        QSqlQuery query(database.Database());
        ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM T"));
        ASSERT_TRUE(query.next());
    }
    EXPECT_FALSE(QSqlDatabase::contains(connection));
}

// SQLite normally creates a missing file on opening, so a wrong path could otherwise pass as an
// empty library.
TEST_F(ProductLibraryDatabaseTest, MissingFileIsNotOpenedAndNotCreated)
{
    for (const std::wstring& path :
         {TempFile(L"missing.db3"), TempFile(L"no/such/folder/missing.db3"), TempFile(L"tmp")}) {
        const ProductLibraryDatabase database = OpenProductLibraryDatabase(path);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
    }
    // A failed opening must not leave its connection name registered either.
    EXPECT_FALSE(QSqlDatabase::contains(QString::fromLatin1(ProductLibraryDatabase::ConnectionName)));
}

// Qt replaces a connection when the same name is added again, so a nested opening under one name
// would cut off the outer one.
TEST_F(ProductLibraryDatabaseTest, SecondOpenWhileTheFirstLivesGetsAConnectionOfItsOwn)
{
    const SqliteTestFile first = MakeFile(L"first.db3");
    const SqliteTestFile second = MakeFile(L"second.db3");
    {
        const ProductLibraryDatabase outer = OpenProductLibraryDatabase(first.Path());
        {
            const ProductLibraryDatabase inner = OpenProductLibraryDatabase(second.Path());
            ASSERT_TRUE(inner.IsOpen());
            EXPECT_NE(inner.GetConnectionName(), outer.GetConnectionName());
            EXPECT_EQ(inner.Database().databaseName(), QString::fromStdWString(second.Path()));
        }
        // Checked after the inner object is gone: its end must not close or redirect the outer
        // connection.
        ASSERT_TRUE(outer.IsOpen());
        EXPECT_EQ(outer.Database().databaseName(), QString::fromStdWString(first.Path()));
        QSqlQuery query(outer.Database());
        EXPECT_TRUE(query.exec("SELECT COUNT(*) FROM T"));
    }
    // Compares by prefix, so names derived from the module's own are covered too.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        EXPECT_FALSE(name.startsWith(QString::fromLatin1(ProductLibraryDatabase::ConnectionName)))
            << name.toStdString();
    }
}

TEST_F(ProductLibraryDatabaseTest, DefaultConnectionOfSomeoneElseIsLeftAlone)
{
    const SqliteTestFile library = MakeFile(L"library.db3");
    const SqliteTestFile other = MakeFile(L"other.db3");
    {
        // Without a name argument, addDatabase registers the default connection.
        QSqlDatabase defaultConnection = QSqlDatabase::addDatabase("QSQLITE");
        defaultConnection.setDatabaseName(QString::fromStdWString(other.Path()));
        ASSERT_TRUE(defaultConnection.open());
        {
            const ProductLibraryDatabase database = OpenProductLibraryDatabase(library.Path());
            ASSERT_TRUE(database.IsOpen());
        }
        EXPECT_TRUE(defaultConnection.isOpen());
        EXPECT_EQ(defaultConnection.databaseName(), QString::fromStdWString(other.Path()));
        defaultConnection.close();
    }
    // Stands outside the block because Qt wants every QSqlDatabase object of a connection gone
    // before it is removed.
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

} // namespace
