/*
 * Opens a product library database under a connection name that is still free, and builds quoted
 * identifiers for queries on it.
 */
#include "ProductLibraryDatabase.h"

#include "rask/FileSystem.h"

namespace tolv {

namespace {

QString FreeConnectionName()
{
    QString connectionName = QString::fromLatin1(ProductLibraryDatabase::ConnectionName);
    // While the plain name is taken, tries "#2", "#3" and so on until one is free.
    for (int number = 2; QSqlDatabase::contains(connectionName); ++number) {
        connectionName = QString::fromLatin1(ProductLibraryDatabase::ConnectionName) + QLatin1Char('#') +
                         QString::number(number);
    }
    return connectionName;
}

} // namespace

// The name must be initialised before the database that uses it, so the header has to declare
// m_connectionName first.
ProductLibraryDatabase::ProductLibraryDatabase(const std::wstring& path)
    : m_connectionName(FreeConnectionName()),
      m_database(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName))
{
    if (rask::FileInfo(path).IsFile()) {
        m_database.setDatabaseName(QString::fromStdWString(path));
        m_database.open();
    }
}

ProductLibraryDatabase::~ProductLibraryDatabase()
{
    m_database.close();
    // removeDatabase wants no handle of the connection left.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

ProductLibraryDatabase OpenProductLibraryDatabase(const std::wstring& path)
{
    // Works without a copy or move constructor because the returned temporary is built directly in
    // the caller's object.
    return ProductLibraryDatabase(path);
}

QString QuoteSqlIdentifier(const QString& name)
{
    QString quoted = name;
    // For example, a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace tolv
