#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace productdb {

// The default of a column that has none.
const QString kNoDefault = QStringLiteral("<none>");

struct Column
{
    QString name;
    QString type;
    QString defaultValue;
    bool operator==(const Column& o) const
    {
        return name == o.name && type == o.type && defaultValue == o.defaultValue;
    }
};

// A real SQLite file, opened for each call on a connection of the test's own and closed again, so that
// nothing of the test holds the file while the code under test runs.
class SqliteTestFile
{
public:
    explicit SqliteTestFile(std::wstring path) : m_path(std::move(path)) {}

    const std::wstring& Path() const { return m_path; }
    // Runs the statements in order; the first one that fails fails the test.
    void Execute(const QStringList& statements) const;
    // The columns of a table in their order, as pragma_table_info reports them.
    std::vector<Column> Columns(const QString& table) const;
    // The names of all tables, sorted.
    QStringList Tables() const;
    // The first column of every row of a query.
    QStringList Values(const QString& query) const;

private:
    std::wstring m_path;
};

std::string PrintColumns(const std::vector<Column>& columns);

} // namespace productdb
