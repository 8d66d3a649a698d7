#include "ProductLibraryDatabase.h"

#include "rask/FileSystem.h"

namespace tolv {

ProductLibraryDatabase::ProductLibraryDatabase(Key, const QString& connectionName)
    : m_connectionName(connectionName),
      m_database(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName))
{}

ProductLibraryDatabase::~ProductLibraryDatabase()
{
    m_database.close();
    // removeDatabase wants no handle of the connection left.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<ProductLibraryDatabase> OpenProductLibraryDatabase(const std::wstring& path)
{
    QString connectionName = QString::fromLatin1(ProductLibraryDatabase::ConnectionName);
    for (int number = 2; QSqlDatabase::contains(connectionName); ++number) {
        connectionName = QString::fromLatin1(ProductLibraryDatabase::ConnectionName) + QLatin1Char('#') +
                         QString::number(number);
    }
    auto database = std::make_unique<ProductLibraryDatabase>(ProductLibraryDatabase::Key(), connectionName);
    if (!rask::FileInfo(path).IsFile()) {
        return database;
    }
    database->m_database.setDatabaseName(QString::fromStdWString(path));
    database->m_database.open();
    return database;
}

QString QuoteSqlIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace tolv
