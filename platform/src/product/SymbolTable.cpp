/*
 * Reads the Symbol2D table of an SQLite file into a map from symbol name to path. Get2DSymbolPath
 * opens a connection of its own for the call, and the connection object closes and unregisters it
 * on every way out. The result is whole or empty: false comes with an empty map.
 */
#include "DovavuvuzAzo/BaseInteractionUtils.h"

#include "rask/FileSystem.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <atomic>

namespace DovavuvuzAzo {

namespace {

// Read only; closed and removed when it goes. Each gets a name of its own, so that a read from inside
// another never shares one.
class SymbolDatabase
{
public:
    explicit SymbolDatabase(const std::wstring& path)
    {
        static std::atomic<int> next{0};
        m_name = QStringLiteral("tolvhost.Symbol2D.%1").arg(next++);
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // For a path that is not a file, open() is not called; the connection stays closed and the
        // caller sees that through isOpen().
        if (rask::FileInfo(path).IsFile()) {
            m_database.setDatabaseName(QString::fromStdWString(path));
            m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            m_database.open();
        }
    }
    ~SymbolDatabase()
    {
        m_database.close();
        // Qt expects no QSqlDatabase object to refer to a connection when it is removed, so the
        // member is reset first.
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    SymbolDatabase(const SymbolDatabase&) = delete;
    SymbolDatabase& operator=(const SymbolDatabase&) = delete;

    QSqlDatabase& Database() { return m_database; }

private:
    QString m_name;
    QSqlDatabase m_database;
};

} // namespace

bool BaseInteractionUtils::Get2DSymbolPath(const std::wstring& db3Path,
                                           std::map<std::wstring, std::wstring>& symbols)
{
    symbols.clear();
    SymbolDatabase database(db3Path);
    if (!database.Database().isOpen()) {
        return false;
    }
    {
        QSqlQuery query(database.Database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT \"Name\", \"Path\" FROM \"Symbol2D\" ORDER BY rowid"))) {
            return false;
        }
        while (query.next()) {
            const QVariant name = query.value(0);
            if (name.isNull()) {
                continue;
            }
            const std::wstring key = name.toString().toStdWString();
            if (key.empty()) {
                continue;
            }
            // A row with a null path is kept with an empty one, whereas rows without a name are
            // skipped.
            std::wstring path =
                query.value(1).isNull() ? std::wstring() : query.value(1).toString().toStdWString();
            for (wchar_t& c : path) {
                if (c == L'\\') {
                    c = L'/';
                }
            }
            // emplace does not overwrite, so for a repeated name the row with the lowest rowid
            // wins.
            symbols.emplace(key, path);
        }
        // next() returns false both at the end and on an error, and lastError() tells them apart.
        // Rows gathered before the error are discarded.
        if (query.lastError().isValid()) {
            symbols.clear();
            return false;
        }
    }
    return true;
}

} // namespace DovavuvuzAzo
