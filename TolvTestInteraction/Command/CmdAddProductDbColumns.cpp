#include "Command/CmdAddProductDbColumns.h"

#include "EndCategoryMap.h"
#include "HostExecutableDirectory.h"
#include "ProductLibraryDatabase.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/IAction.h"
#include "tolv/ITolvCategoryInfo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-05-20";
constexpr const wchar_t* kDatabaseRelativePath = L"TolvData/ProductLibrary/ProductLibrary.db3";
constexpr std::uint16_t kChoiceInput = 16;

using PropertyMap = std::map<std::wstring, const ITolvPropertyInfo*>;

struct ColumnDefinition
{
    QString type;
    QString defaultValue;
};

// Column type and default by the property's value type.
ColumnDefinition ColumnFor(const ITolvPropertyInfo& property)
{
    switch (property.GetValueType()) {
    case 3:
        return {QStringLiteral("BOOL"), QStringLiteral("0")};
    case 4: {
        const std::map<int, std::wstring> valueList = property.GetValueList();
        if (property.GetInputKind() == kChoiceInput && !valueList.empty()) {
            return {QStringLiteral("INTEGER"), QString::number(valueList.begin()->first)};
        }
        return {QStringLiteral("INTEGER"), QStringLiteral("1")};
    }
    case 5:
        return {QStringLiteral("DOUBLE"), QStringLiteral("0.0")};
    case 6:
        return {QStringLiteral("NVARCHAR(50)"), QStringLiteral("''")};
    default:
        return {QStringLiteral("INTEGER"), QStringLiteral("'1'")};
    }
}

// Another process holds the database: every later statement would wait the driver's busy time-out too.
bool IsLocked(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return error.type() != QSqlError::NoError &&
           (error.nativeErrorCode() == QLatin1String("5") ||
            error.databaseText().contains(QLatin1String("database is locked")));
}

// The attribute tables the rows of a leaf's table name, one per row in row order, duplicates included;
// rows without a name give none. Nothing when the table or its column is missing.
std::vector<QString> CollectAttributeTables(const QSqlDatabase& database, const QString& leafTable,
                                            bool& locked)
{
    std::vector<QString> tables;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT AttributeTable FROM %1").arg(QuoteSqlIdentifier(leafTable)))) {
        locked = IsLocked(query);
        return tables;
    }
    while (query.next()) {
        const QString table = query.value(0).toString();
        if (!table.isEmpty()) {
            tables.push_back(table);
        }
    }
    return tables;
}

// Column names compare as SQLite compares them: ASCII letters without case.
bool HasColumn(const QSqlDatabase& database, const QString& table, const QString& column, bool& locked)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
    query.addBindValue(table);
    query.addBindValue(column);
    const bool found = query.exec() && query.next();
    locked = IsLocked(query);
    return found;
}

// The result is examined only for a lock: a table that does not exist, for one, simply gets nothing.
void AddColumn(const QSqlDatabase& database, const QString& table, const QString& column,
               const ColumnDefinition& definition, bool& locked)
{
    QSqlQuery query(database);
    query.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 DEFAULT %4")
                   .arg(QuoteSqlIdentifier(table), QuoteSqlIdentifier(column), definition.type,
                        definition.defaultValue));
    locked = IsLocked(query);
}

// False when the database was locked, and the run has to stop.
bool AddMissingColumns(const QSqlDatabase& database, const ITolvCategoryInfo& leaf)
{
    const QString leafTable = QString::fromStdWString(leaf.GetTableName());
    if (leafTable.isEmpty()) {
        return true;
    }
    bool locked = false;
    const std::vector<QString> attributeTables = CollectAttributeTables(database, leafTable, locked);
    if (attributeTables.empty()) {
        return !locked;
    }
    PropertyMap properties;
    leaf.GetProperties(properties);
    // A table named by several rows has all its columns after the first: later rows only warn again.
    std::set<QString> done;
    for (const QString& table : attributeTables) {
        const bool again = !done.insert(table).second;
        for (const auto& entry : properties) {
            const ITolvPropertyInfo* pProperty = entry.second;
            if (!pProperty) {
                DBG_WARN(L"pProperty为空", kAuthor, kDate);
                continue;
            }
            const QString column = QString::fromStdWString(pProperty->GetName());
            if (again || column.isEmpty() || pProperty->IsExcluded()) {
                continue;
            }
            if (!HasColumn(database, table, column, locked) && !locked) {
                AddColumn(database, table, column, ColumnFor(*pProperty), locked);
            }
            if (locked) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

CmdAddProductDbColumns::CmdAddProductDbColumns() : TolvCommandBase(L"tolvAddProductDbColumns", false) {}

CmdAddProductDbColumns::~CmdAddProductDbColumns() = default;

rask::OwnerPtr<rask::IAction> CmdAddProductDbColumns::ExecuteCommand(const rask::CommandParameters&)
{
    const std::wstring hostDirectory = GetHostExecutableDirectory();
    // Without the host's folder the path would name a file below the working folder.
    if (hostDirectory.empty()) {
        return nullptr;
    }
    const std::wstring path = hostDirectory + kDatabaseRelativePath;
    if (!rask::FileInfo(path).Exists()) {
        return nullptr;
    }
    // Closes the connection on every way out.
    const ProductLibraryDatabase database = OpenProductLibraryDatabase(path);
    if (!database.IsOpen()) {
        return nullptr;
    }

    const EndCategoryMap leaves = GetEndCategoryMap();
    if (leaves.empty()) {
        return nullptr;
    }

    // No transaction: every column is there as soon as it is added.
    for (const auto& leaf : leaves) {
        if (!AddMissingColumns(database.Database(), *leaf.second)) {
            DBG_WARN(L"产品库数据库被锁定，已停止添加列：" + path, kAuthor, kDate);
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdAddProductDbColumns)
