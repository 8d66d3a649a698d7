// The product database's table of 2D symbols, read by the host on a connection of its own.
#include "HostTest.h"
#include "SqliteTestFile.h"
#include "TestFiles.h"

#include "DovavuvuzAzo/BaseInteractionUtils.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using DovavuvuzAzo::BaseInteractionUtils;
using productdb::SqliteTestFile;
using Symbols = std::map<std::wstring, std::wstring>;

using SymbolTableTest = HostTest;

} // namespace

// Builds a symbol table with repeated, empty and null values, and checks the complete map that
// comes back.
TEST_F(SymbolTableTest, NamesMapToSlashedPathsFirstRowWinsEmptyNamesSkipped)
{
    const SqliteTestFile database(TempFile(L"ProductLibrary.db3"));
    database.Execute({
        R"(CREATE TABLE "Symbol2D" ("Name" TEXT, "Path" TEXT))",
        R"(INSERT INTO "Symbol2D" VALUES ('泵平面', 'PlumbingPump\平面\泵平面'))",
        R"(INSERT INTO "Symbol2D" VALUES ('泵侧面', 'PlumbingPump/泵侧面'))",
        R"(INSERT INTO "Symbol2D" VALUES ('泵平面', 'other'))",
        R"(INSERT INTO "Symbol2D" VALUES ('', 'empty'))",
        R"(INSERT INTO "Symbol2D" VALUES (NULL, 'null'))",
        R"(INSERT INTO "Symbol2D" VALUES ('无路径', NULL))",
    });
    // Taken before the call, so the comparison at the end shows any connection that was added or
    // lost.
    const QStringList connections = QSqlDatabase::connectionNames();
    // The stale entry shows that the map is replaced, not added to.
    Symbols symbols{{L"stale", L"x"}};
    ASSERT_TRUE(BaseInteractionUtils::Get2DSymbolPath(database.Path(), symbols));
    // Backslashes become slashes. The second row for '泵平面' is ignored, rows with an empty or null
    // name are left out, and a null path is kept as an empty text.
    EXPECT_EQ(symbols, (Symbols{{L"泵平面", L"PlumbingPump/平面/泵平面"},
                                {L"泵侧面", L"PlumbingPump/泵侧面"},
                                {L"无路径", L""}}));
    // The connection was the host's own and is gone again.
    EXPECT_EQ(QSqlDatabase::connectionNames(), connections);
}

// The cases are a missing table, missing columns, a file that is no database, a missing file and
// an empty path.
TEST_F(SymbolTableTest, UnreadableDatabaseOrTableGivesFalseAndNothing)
{
    const SqliteTestFile withoutTable(TempFile(L"noTable.db3"));
    withoutTable.Execute({R"(CREATE TABLE "Other" ("Name" TEXT))"});
    const SqliteTestFile wrongColumns(TempFile(L"columns.db3"));
    wrongColumns.Execute({R"(CREATE TABLE "Symbol2D" ("Id" INTEGER))"});
    testfiles::WriteBytes(TempFile(L"garbage.db3"), "not a database at all, not at all");
    const std::wstring missing = TempFile(L"missing.db3");
    for (const std::wstring& path :
         {withoutTable.Path(), wrongColumns.Path(), TempFile(L"garbage.db3"), missing, std::wstring()}) {
        SCOPED_TRACE(testfiles::Utf8(path));
        Symbols symbols{{L"stale", L"x"}};
        EXPECT_FALSE(BaseInteractionUtils::Get2DSymbolPath(path, symbols));
        // Failure also clears the map, so a caller never goes on with old symbols.
        EXPECT_TRUE(symbols.empty());
    }
    // Trying to read a missing database must not create it.
    EXPECT_FALSE(std::filesystem::exists(testfiles::FsPath(missing)));
}
