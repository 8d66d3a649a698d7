/*
 * Loads the components listed in a text file into the current document, all within one
 * transaction. The list may mix public ids, table names and component names; GetLoadFamilyPublicId
 * reduces them to public ids, and ReadComponent then finds the name and category code that the
 * load call needs. Each database lookup opens the product library afresh and gives an empty result
 * on failure, so a component that cannot be resolved is skipped and the rest still load.
 */
#include "Command/CmdLoadTemplateFamily.h"

#include "ComponentIdList.h"
#include "ProductLibraryDatabase.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "pelk/PelkProgressBar.h"
#include "rask/DebugMessageMgr.h"
#include "rask/ElementId.h"
#include "rask/IAction.h"
#include "rask/IProgressReporterManager.h"
#include "rask/IUserTransaction.h"
#include "rask/LogManager.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"
#include "tolv/BaseCommonUtils.h"
#include "tolv/TolvFilePathSettings.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-06-12";
constexpr int kLogType = 6;

// Codes whose components load whatever their category.
const wchar_t* const kNonProductCategoryCodes[] = {L"16503000"};

std::wstring TextOf(const QVariant& value)
{
    // A NULL column becomes an empty text, so the callers' tests for empty cover missing values
    // too.
    return value.toString().toStdWString();
}

} // namespace

// The database path is taken once, at construction. Later lookups keep using it even if the
// current product path changes.
CmdLoadTemplateFamily::CmdLoadTemplateFamily()
    : TolvCommandBase(L"LoadTemplateFamily", true),
      m_productDbFilePath(TolvFilePathSettings::GetCurrentProductDBFilePath())
{}

CmdLoadTemplateFamily::~CmdLoadTemplateFamily() = default;

rask::OwnerPtr<rask::IAction> CmdLoadTemplateFamily::ExecuteCommand(const rask::CommandParameters&)
{
    rask::IDocument* pDocument = GetCurrentDocument();
    // Created before the file dialog opens and committed after the last component, so all loads of
    // a run share this one transaction.
    rask::OwnerPtr<rask::IUserTransaction> opTransaction =
        rask::IUserTransaction::Create(pDocument, Translate(L"加载样板文件初始族"), true);
    if (!opTransaction) {
        DBG_WARN(L"opTransaction 为空", kAuthor, kDate);
        return nullptr;
    }

    const std::vector<std::wstring> ids = GetLoadFamilyPublicId();
    // Skipped ids count in the maximum too.
    pelk::PelkProgressBar progressBar(true, 0, static_cast<int>(std::min<std::size_t>(ids.size(), INT_MAX)),
                                      L"");
    progressBar.start({});
    int loaded = 0;
    // Advances only for ids that were resolved. With ten ids, two of them skipped, the last value
    // set is 8, and finish() ends the bar.
    int position = 1;
    for (const std::wstring& id : ids) {
        progressBar.setProgressBarText(L"Load ID=" + id);
        std::wstring name;
        std::wstring categoryCode;
        ReadComponent(id, name, categoryCode);
        if (name.empty() || categoryCode.empty()) {
            continue;
        }
        if (rask::LogManager* pLog = rask::LogManager::CreateOrGetForWrite(L"", L"", false)) {
            pLog->WriteLine(kLogType, L"LoadFamily:Name=" + name + L" CategoryCode=" + categoryCode, false);
        }
        rask::ElementId typeId = rask::ElementId::InvalidID;
        rask::IInstanceType* pType = nullptr;
        if (BaseCommonUtils::LoadTemplateFamilyType(pDocument, name, categoryCode, typeId, pType,
                                                    JudgeTolvComponent(categoryCode))) {
            ++loaded;
        }
        progressBar.setValue(position++);
    }
    progressBar.finish();
    // The manager is given the address of a local object, so the release has to happen before
    // progressBar goes out of scope.
    rask::IProgressReporterManager::Get()->ReleaseProgressReporter(&progressBar);
    opTransaction->Commit();
    rask::NotificationUtils::PostNotification(0, L"成功加载构件数：" + std::to_wstring(loaded), {});
    return nullptr;
}

// Ids and the contents of tables keep the order of the list, while names are collected and looked
// up together at the end. A list of name A, id 7 and table T gives 7, the ids of T, then the id of
// A. Repeats are kept.
std::vector<std::wstring> CmdLoadTemplateFamily::GetLoadFamilyPublicId() const
{
    std::vector<std::wstring> ids;
    const std::wstring path = rask::UiCommonDialog::ShowOpenFileDialog(
        Translate(L"选择要预先加载构件ID列表文件"), L"", L"TXT(*.txt)");
    if (path.empty()) {
        return ids;
    }
    std::vector<std::wstring> names;
    for (const ComponentIdListEntry& entry : ReadComponentIdList(path)) {
        switch (entry.kind) {
        case ComponentIdListEntry::Kind::PublicId:
            ids.push_back(entry.text);
            break;
        case ComponentIdListEntry::Kind::TableName: {
            const std::vector<std::wstring> tableIds = GetLoadFamilyPublicIdByTableName(entry.text);
            ids.insert(ids.end(), tableIds.begin(), tableIds.end());
            break;
        }
        case ComponentIdListEntry::Kind::Name:
            names.push_back(entry.text);
            break;
        }
    }
    if (!names.empty()) {
        const std::vector<std::wstring> nameIds = GetLoadFamilyPublicIdByNames(names);
        ids.insert(ids.end(), nameIds.begin(), nameIds.end());
    }
    return ids;
}

// Reads the whole table once into a map instead of querying per name. If several rows share a
// name, the first one read wins. The result follows the order of names, and unknown names are left
// out.
std::vector<std::wstring>
CmdLoadTemplateFamily::GetLoadFamilyPublicIdByNames(const std::vector<std::wstring>& names) const
{
    std::vector<std::wstring> ids;
    std::map<std::wstring, std::wstring> idsByName;
    {
        const ProductLibraryDatabase database = OpenProductLibraryDatabase(m_productDbFilePath);
        if (!database.IsOpen()) {
            return ids;
        }
        // Declared after database, so it is destroyed first, while the connection still exists.
        // The other lookups keep the same order.
        QSqlQuery query(database.Database());
        // Rows are read once from front to back, so Qt need not cache them. This has to be set
        // before the query is executed.
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select Name, PublicCompId from ComponentId"))) {
            return ids;
        }
        while (query.next()) {
            const std::wstring name = TextOf(query.value(0));
            const std::wstring id = TextOf(query.value(1));
            if (!name.empty() && !id.empty()) {
                idsByName.emplace(name, id);
            }
        }
    }
    for (const std::wstring& name : names) {
        const auto found = idsByName.find(name);
        if (found != idsByName.end()) {
            ids.push_back(found->second);
        }
    }
    return ids;
}

std::vector<std::wstring>
CmdLoadTemplateFamily::GetLoadFamilyPublicIdByTableName(const std::wstring& tableName) const
{
    std::vector<std::wstring> ids;
    const ProductLibraryDatabase database = OpenProductLibraryDatabase(m_productDbFilePath);
    if (!database.IsOpen()) {
        return ids;
    }
    QSqlQuery query(database.Database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT PublicCompId FROM ComponentId WHERE TableName = ?"));
    // The table name is bound as a value, so a quote in it does not change the statement.
    query.addBindValue(QString::fromStdWString(tableName));
    if (!query.exec()) {
        return ids;
    }
    while (query.next()) {
        std::wstring id = TextOf(query.value(0));
        if (!id.empty()) {
            ids.push_back(std::move(id));
        }
    }
    return ids;
}

bool CmdLoadTemplateFamily::JudgeTolvComponent(const std::wstring& categoryCode) const
{
    // The whole code must match: "16503000" gives false, while "16503001" gives true.
    return std::none_of(std::begin(kNonProductCategoryCodes), std::end(kNonProductCategoryCodes),
                        [&categoryCode](const wchar_t* code) { return categoryCode == code; });
}

void CmdLoadTemplateFamily::ReadComponent(const std::wstring& publicId, std::wstring& name,
                                          std::wstring& categoryCode) const
{
    // Both outputs are cleared first, so after any failure they are empty, which is how
    // ExecuteCommand recognises an id to skip.
    name.clear();
    categoryCode.clear();
    const ProductLibraryDatabase database = OpenProductLibraryDatabase(m_productDbFilePath);
    if (!database.IsOpen()) {
        return;
    }
    QSqlQuery query(database.Database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT Name, CategoryCode FROM ComponentId WHERE PublicCompId = ?"));
    query.addBindValue(QString::fromStdWString(publicId));
    // Only the first row counts if several carry the same id.
    if (query.exec() && query.next()) {
        name = TextOf(query.value(0));
        categoryCode = TextOf(query.value(1));
    }
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdLoadTemplateFamily)
