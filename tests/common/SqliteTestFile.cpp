/*
 * Runs SQL against the file a test works on and turns a failed open or query into a gtest failure
 * instead of an exception or an error code. Each call goes through WithDatabase, which opens the
 * file, lends the connection to a callback and takes it down again, so only the path outlives a
 * call. After a failure the readers return an empty list, which callers get together with the
 * recorded failure.
 */
#include "SqliteTestFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace productdb {

namespace {

const QString kConnection = QStringLiteral("productdb-tests");

// The connection name is shared by all calls, so the callback must not call back into this class:
// a second addDatabase under that name would replace the connection in use.
void WithDatabase(const std::wstring& path, const std::function<void(QSqlDatabase&)>& use)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        database.setDatabaseName(QString::fromStdWString(path));
        if (!database.open()) {
            ADD_FAILURE() << "cannot open " << database.lastError().text().toStdString();
        } else {
            use(database);
        }
        database.close();
    }
    // The inner block has destroyed the database handle by now; Qt warns when a connection is
    // removed while a handle still refers to it.
    QSqlDatabase::removeDatabase(kConnection);
}

} // namespace

void SqliteTestFile::Execute(const QStringList& statements) const
{
    WithDatabase(m_path, [&](QSqlDatabase& database) {
        for (const QString& statement : statements) {
            QSqlQuery query(database);
            if (!query.exec(statement)) {
                ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
                return;
            }
        }
    });
}

std::vector<Column> SqliteTestFile::Columns(const QString& table) const
{
    std::vector<Column> columns;
    WithDatabase(m_path, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        query.prepare(QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(?) ORDER BY cid"));
        query.addBindValue(table);
        if (!query.exec()) {
            ADD_FAILURE() << query.lastError().text().toStdString();
            return;
        }
        while (query.next()) {
            // NULL here means no default clause; an explicit DEFAULT NULL arrives as the text
            // NULL.
            const QVariant defaultValue = query.value(2);
            columns.push_back({query.value(0).toString(), query.value(1).toString(),
                               defaultValue.isNull() ? kNoDefault : defaultValue.toString()});
        }
    });
    return columns;
}

QStringList SqliteTestFile::Tables() const
{
    return Values(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
}

QStringList SqliteTestFile::Values(const QString& text) const
{
    QStringList values;
    WithDatabase(m_path, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        if (!query.exec(text)) {
            ADD_FAILURE() << text.toStdString() << ": " << query.lastError().text().toStdString();
            return;
        }
        while (query.next()) {
            values.push_back(query.value(0).toString());
        }
    });
    return values;
}

std::string PrintColumns(const std::vector<Column>& columns)
{
    std::string text;
    for (const Column& column : columns) {
        text += (text.empty() ? "" : ", ") + column.name.toStdString() + " " + column.type.toStdString() +
                " " + column.defaultValue.toStdString();
    }
    return "[" + text + "]";
}

} // namespace productdb
