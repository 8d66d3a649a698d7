// Rows of the product database: the words of the input become rows of the symbol table (name, path) in a
// real SQLite file. What Get2DSymbolPath gives holds names that are not empty and paths with '/' only, each
// from a row, the first row of a name winning; a symbol path or a Family value that passes the merge's check
// (a plain relative path) joined to its folder lies within it.
#include "FuzzSupport.h"

#include "DovavuvuzAzo/BaseInteractionUtils.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Writes the rows on a connection of the target's own, closed before the reader runs.
bool WriteRows(const std::wstring& path, const std::vector<std::wstring>& words)
{
    const QString connection = QStringLiteral("product-rows-fuzz");
    bool written = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(QString::fromStdWString(path));
        written = database.open();
        if (written) {
            QSqlQuery query(database);
            written = query.exec(QStringLiteral("CREATE TABLE \"Symbol2D\" (\"Name\" TEXT, \"Path\" TEXT)"));
            for (std::size_t i = 0; written && i + 1 < words.size(); i += 2) {
                query.prepare(QStringLiteral("INSERT INTO \"Symbol2D\" VALUES (?, ?)"));
                // An empty name stands for NULL, so that both reach the reader.
                query.addBindValue(words[i].empty() ? QVariant(QVariant::String)
                                                    : QVariant(QString::fromStdWString(words[i])));
                query.addBindValue(QString::fromStdWString(words[i + 1]));
                written = query.exec();
            }
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    std::filesystem::create_directories(tolvfuzz::WorkFolder() / "2d");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::FilePath;
    using rask::FileUtility;
    using tolvfuzz::Check;
    const std::vector<std::wstring> words = tolvfuzz::SplitWords(tolvfuzz::Bytes(data, size));
    const std::filesystem::path file = tolvfuzz::WorkFolder() / "rows.db3";
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (!WriteRows(file.wstring(), words)) {
        return 0;
    }
    std::map<std::wstring, std::wstring> symbols;
    Check(DovavuvuzAzo::BaseInteractionUtils::Get2DSymbolPath(file.wstring(), symbols),
          "a database with the table reads");
    std::map<std::wstring, std::wstring> expected;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        if (!words[i].empty()) {
            std::wstring path = words[i + 1];
            for (wchar_t& c : path) {
                c = c == L'\\' ? L'/' : c;
            }
            expected.emplace(words[i], path);
        }
    }
    // SQLite keeps texts as given, NUL included only up to the driver's handling; compare what both sides
    // can hold.
    for (const auto& [name, path] : symbols) {
        Check(!name.empty(), "a symbol has a name");
        Check(path.find(L'\\') == std::wstring::npos, "a symbol path has '/' separators only", path);
    }
    if (size < 4096 && std::wstring(words.empty() ? L"" : words[0]).find(L'\0') == std::wstring::npos) {
        bool anyNul = false;
        for (const std::wstring& word : words) {
            anyNul = anyNul || word.find(L'\0') != std::wstring::npos;
        }
        if (!anyNul) {
            Check(symbols == expected, "the symbols are the rows, the first of a name winning");
        }
    }
    const std::wstring folder =
        FilePath::FromFsPath(std::filesystem::weakly_canonical(tolvfuzz::WorkFolder() / "2d"));
    for (const auto& [name, path] : symbols) {
        if (FilePath::IsPlainRelativePath(path + L".kef")) {
            Check(FileUtility::IsWithinFolder(FilePath::Combine(folder, path + L".kef"), folder),
                  "an accepted symbol path lies within the 2D folder", path);
        }
    }
    for (const std::wstring& word : words) {
        if (FilePath::IsPlainRelativePath(word)) {
            Check(FileUtility::IsWithinFolder(FilePath::Combine(folder, L"Table", word),
                                              FilePath::Combine(folder, L"Table")),
                  "an accepted Family lies within its table folder", word);
        }
    }
    return 0;
}
