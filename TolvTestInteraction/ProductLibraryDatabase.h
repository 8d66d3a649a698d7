#pragma once

#include <QSqlDatabase>
#include <QString>

#include <string>

namespace tolv {

// The product library database opened on a connection of this module's own (never Qt's default
// connection, which belongs to whoever made it). The connection is closed and removed when the object
// goes; every query on it must be gone by then.
class ProductLibraryDatabase
{
public:
    static constexpr const char* ConnectionName = "TolvTestInteraction.ProductLibrary";

    // An existing file only (a missing one is never created), with the QSQLITE driver; IsOpen tells
    // whether it opened. While one is open, a second one (a command run from inside another) gets a
    // numbered connection of its own.
    explicit ProductLibraryDatabase(const std::wstring& path);
    ~ProductLibraryDatabase();
    ProductLibraryDatabase(const ProductLibraryDatabase&) = delete;
    ProductLibraryDatabase& operator=(const ProductLibraryDatabase&) = delete;

    bool IsOpen() const { return m_database.isOpen(); }
    const QSqlDatabase& Database() const { return m_database; }
    const QString& GetConnectionName() const { return m_connectionName; }

private:
    QString m_connectionName;
    QSqlDatabase m_database;
};

// The one rule by which the module opens a product library database.
ProductLibraryDatabase OpenProductLibraryDatabase(const std::wstring& path);

// An SQL identifier in double quotes, inner double quotes doubled: any text names exactly that table or
// column.
QString QuoteSqlIdentifier(const QString& name);

} // namespace tolv
