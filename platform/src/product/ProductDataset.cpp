/*
 * Turns a product dataset JSON file into records grouped by category GUID, and hands them out
 * through the tolv dataset interfaces. ProductDataset::Read parses and checks the whole file
 * before returning anything, so callers get a complete dataset or an error text.
 * TolvDocument::Dataset sits on top and caches: it reuses a dataset while the four paths and the
 * file's time and size are unchanged, and otherwise reads again. The records returned are plain
 * pointers into a dataset, which TolvDocument keeps alive even after a newer read replaces it.
 */
#include "product/ProductDataset.h"

#include "file/FieldReader.h"
#include "file/StrictJson.h"
#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "rask/UniIdentity.h"
#include "tolv/TolvDocument.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace tolv {
ITolvDatasetTypeRecord::~ITolvDatasetTypeRecord() = default;
ITolvDatasetComponent::~ITolvDatasetComponent() = default;
ITolvDataset::~ITolvDataset() = default;
} // namespace tolv

namespace rask::host {

using file::FieldReader;
using file::FormatError;

class ProductDataset::TypeRecord final : public tolv::ITolvDatasetTypeRecord
{
public:
    TypeRecord(std::wstring name, std::wstring parameterText)
        : m_name(std::move(name)), m_parameterText(std::move(parameterText))
    {}
    std::wstring GetName() const override { return m_name; }
    std::wstring GetParameterText() const override { return m_parameterText; }

private:
    std::wstring m_name;
    std::wstring m_parameterText;
};

// One component and its type records, held by value. GetTypeRecords hands out pointers into
// m_types, so nothing may be added through Types() once a caller holds them: growing the vector
// could move the records. Read fills the list before the component is stored in the dataset.
class ProductDataset::Component final : public tolv::ITolvDatasetComponent
{
public:
    Component(std::wstring folder, std::wstring fileName)
        : m_folder(std::move(folder)), m_fileName(std::move(fileName))
    {}
    std::wstring GetFolder() const override { return m_folder; }
    std::wstring GetFileName() const override { return m_fileName; }
    std::vector<const tolv::ITolvDatasetTypeRecord*> GetTypeRecords() const override
    {
        std::vector<const tolv::ITolvDatasetTypeRecord*> records;
        records.reserve(m_types.size());
        for (const TypeRecord& type : m_types) {
            records.push_back(&type);
        }
        return records;
    }
    std::vector<TypeRecord>& Types() { return m_types; }

private:
    std::wstring m_folder;
    std::wstring m_fileName;
    std::vector<TypeRecord> m_types;
};

namespace {

std::string ReadBytes(const std::wstring& path)
{
    // An unset path gets a message of its own instead of a failure to open a file with no name.
    if (path.empty()) {
        throw FormatError{L"no dataset file is set"};
    }
    return file::ReadBoundedFile(path, ProductDataset::MaxFileBytes);
}

std::wstring Item(const std::wstring& where, Json::ArrayIndex index)
{
    return where + L"[" + std::to_wstring(index) + L"]";
}

std::wstring NonEmpty(FieldReader& record, const char* key)
{
    const std::wstring text = record.String(key);
    // Trimming serves the test alone: a text of blanks is refused, but " A " is returned with its
    // blanks.
    if (StringUtil::TrimSpace(text).empty()) {
        record.FailField(key, L"must not be empty");
    }
    return text;
}

// A part of a path: a NUL would end the name early wherever the operating system reads it.
std::wstring PathPart(FieldReader& record, const char* key)
{
    const std::wstring text = NonEmpty(record, key);
    if (text.find(L'\0') != std::wstring::npos) {
        record.FailField(key, L"must not hold a NUL character");
    }
    return text;
}

// Component paths are joined to the product folder by their users, so they must stay inside it.
std::wstring Folder(FieldReader& record)
{
    const std::wstring folder = PathPart(record, "folder");
    // front() needs at least one character, which NonEmpty has made sure of. The colon test
    // catches drive forms such as "C:x", which start with no slash and yet are not relative.
    if (folder.front() == L'/' || folder.front() == L'\\' || (folder.size() > 1 && folder[1] == L':')) {
        record.FailField("folder", L"must be relative to the product folder: \"" + folder + L"\"");
    }
    // Backslashes are turned into slashes for the check, so "a\..\b" splits into "a", ".." and "b"
    // and is refused. The folder itself is returned as it was written.
    for (const std::wstring& segment :
         StringUtil::SplitString(StringUtil::ReplaceAll(folder, L"\\", L"/"), L'/')) {
        if (segment.empty() || segment == L"." || segment == L"..") {
            record.FailField("folder",
                             L"must be a plain relative path without empty, \".\" or \"..\" parts: \"" +
                                 folder + L"\"");
        }
    }
    return folder;
}

std::wstring FileName(FieldReader& record)
{
    const std::wstring name = PathPart(record, "fileName");
    // "." and ".." hold no separator, so they need their own test; joined to a folder they would
    // name a directory.
    if (name.find_first_of(L"/\\") != std::wstring::npos || name == L"." || name == L"..") {
        record.FailField("fileName", L"must be a file name without a folder: \"" + name + L"\"");
    }
    return name;
}

} // namespace

// Both storing and looking up go through this form, so GUID texts that differ in letter case,
// braces or outer blanks meet at the same key.
std::wstring ProductDataset::GuidKey(const std::wstring& guid)
{
    const UniIdentity identity = UniIdentity::Create(StringUtil::TrimSpace(guid));
    if (!identity.IsValid()) {
        return std::wstring();
    }
    return StringUtil::ToUpper(identity.GetGuidString());
}

// Checks run from the outside in: format and version first, then each category, component and
// type. Size limits are tested before the matching elements are built. A FormatError from any
// depth ends up in the one handler below, and the partly filled dataset is dropped.
std::unique_ptr<ProductDataset> ProductDataset::Read(const Paths& paths, std::wstring& error)
{
    auto dataset = std::make_unique<ProductDataset>(paths);
    try {
        const Json::Value root = file::ParseStrictJson(ReadBytes(paths.datasetFile), MaxNestingDepth);
        FieldReader top(root, L"the dataset");
        // Fetched as a raw value so that a "format" of another type gets the same message as a
        // wrong text.
        const Json::Value& format = top.Value("format");
        if (!format.isString() || format.asString() != FormatTag) {
            top.FailField("format", L"must be \"" + StringUtil::ToWString(FormatTag) +
                                        L"\": this is not a product dataset file");
        }
        const int version = top.Int("version");
        if (version < 1 || version > Version) {
            top.FailField("version", L"is " + std::to_wstring(version) + L"; this host reads version " +
                                         std::to_wstring(Version));
        }
        const Json::Value& categories = top.Array("categories");
        if (categories.size() > MaxCategories) {
            top.FailField("categories",
                          L"lists more than " + std::to_wstring(MaxCategories) + L" categories");
        }
        // Has to follow the reads of the known members, because it refuses whatever has not been
        // read by then. The readers further down keep the same order.
        top.RejectUnread();
        std::size_t componentCount = 0;
        for (Json::ArrayIndex c = 0; c < categories.size(); ++c) {
            FieldReader category(categories[c], Item(L"categories", c));
            const std::wstring guid = category.String("guid");
            const std::wstring key = GuidKey(guid);
            if (key.empty()) {
                category.FailField("guid", L"is not a GUID: \"" + guid + L"\"");
            }
            auto& list = dataset->m_byCategory[key];
            // Finds a repeated category even when its first listing had no components. At c = 2 a
            // new key brings the map to 3 entries, which equals c + 1; a repeated key leaves it at
            // 2 and fails. The list test alone would miss that case, since the list is still
            // empty.
            if (!list.empty() || dataset->m_byCategory.size() != static_cast<std::size_t>(c) + 1) {
                category.FailField("guid", L"lists the category " + key + L" a second time");
            }
            const Json::Value& components = category.Array("components");
            // Summed over the categories, not per category: 400000 components followed by 100001
            // make 500001 and pass the limit of 500000.
            componentCount += components.size();
            if (componentCount > MaxComponents) {
                category.FailField("components", L"brings the dataset past " +
                                                     std::to_wstring(MaxComponents) + L" components");
            }
            category.RejectUnread();
            for (Json::ArrayIndex i = 0; i < components.size(); ++i) {
                FieldReader record(components[i], category.ItemPlace("components", i));
                // The two arguments may be evaluated in either order, so when both fields are bad,
                // either one may be the one reported.
                auto component = std::make_unique<Component>(Folder(record), FileName(record));
                const Json::Value& types = record.Array("types");
                if (types.size() > MaxTypesPerComponent) {
                    record.FailField("types",
                                     L"lists more than " + std::to_wstring(MaxTypesPerComponent) + L" types");
                }
                record.RejectUnread();
                for (Json::ArrayIndex t = 0; t < types.size(); ++t) {
                    FieldReader type(types[t], record.ItemPlace("types", t));
                    std::wstring name = NonEmpty(type, "name");
                    // parameterText is read without the NonEmpty check, so a type without
                    // parameters can carry an empty text.
                    component->Types().emplace_back(std::move(name), type.String("parameterText"));
                    type.RejectUnread();
                }
                list.push_back(std::move(component));
            }
        }
    } catch (const FormatError& failure) {
        error = paths.datasetFile + L": " + failure.text;
        return nullptr;
    }
    // Clears a message the caller's string may still hold from an earlier failure.
    error.clear();
    return dataset;
}

ProductDataset::ProductDataset(Paths paths) : m_paths(std::move(paths)) {}

// Defined here because the header merely declares Component, and destroying the unique_ptr
// elements needs the complete type.
ProductDataset::~ProductDataset() = default;

std::vector<std::wstring> ProductDataset::GetCategoryKeys() const
{
    std::vector<std::wstring> keys;
    keys.reserve(m_byCategory.size());
    for (const auto& entry : m_byCategory) {
        keys.push_back(entry.first);
    }
    return keys;
}

// The answer is keyed by GuidKey form, not by the text the caller passed, so callers must look up
// with the same form. The pointers stay valid as long as this dataset lives.
std::map<std::wstring, std::vector<const tolv::ITolvDatasetComponent*>>
ProductDataset::GetComponentsByCategoryGuids(const std::vector<std::wstring>& categoryGuids) const
{
    std::map<std::wstring, std::vector<const tolv::ITolvDatasetComponent*>> answer;
    for (const std::wstring& guid : categoryGuids) {
        const std::wstring key = GuidKey(guid);
        auto found = m_byCategory.find(key);
        // Texts that are no GUID and categories not listed are left out of the answer. The count
        // test skips a GUID given twice, which would otherwise append its components a second
        // time.
        if (key.empty() || found == m_byCategory.end() || answer.count(key) > 0) {
            continue;
        }
        // Creates the entry before the loop, so a listed category without components appears with
        // an empty list, unlike an unknown one.
        auto& components = answer[key];
        for (const auto& component : found->second) {
            components.push_back(component.get());
        }
    }
    return answer;
}

} // namespace rask::host

namespace tolv {

struct TolvDocument::Impl
{
    // The latest good read for one set of four paths, with the file stamp it was made from. The
    // dataset pointer does not own; the datasets vector does.
    struct Entry
    {
        rask::host::ProductDataset::Paths paths;
        fs::file_time_type modified;
        std::uintmax_t size = 0;
        rask::host::ProductDataset* dataset = nullptr;
    };
    // Every dataset handed out stays alive: callers keep its records while they work.
    std::vector<std::unique_ptr<rask::host::ProductDataset>> datasets;
    std::vector<Entry> entries;
    std::wstring lastError;
};

TolvDocument::TolvDocument() : m_impl(std::make_unique<Impl>()) {}

TolvDocument::~TolvDocument() = default;

TolvDocument& TolvDocument::Get()
{
    static rask::host::NeverDestroyed<TolvDocument> instance;
    return instance.get();
}

// The reference is to the stored text itself, so its content changes with later calls to Dataset.
// It is empty after a call that succeeded.
const std::wstring& TolvDocument::GetLastDatasetError() const
{
    return m_impl->lastError;
}

// Returns null when the file cannot be read, with the reason kept for GetLastDatasetError. The
// caller does not own the result.
ITolvDataset* TolvDocument::Dataset(const std::wstring& datasetFile, const std::wstring& productDbFile,
                                    const std::wstring& projectSettingProductDbFile,
                                    const std::wstring& calcBookFolder)
{
    const rask::host::ProductDataset::Paths paths{datasetFile, productDbFile, projectSettingProductDbFile,
                                                  calcBookFolder};
    std::error_code ec;
    const fs::path file = rask::host::ToFsPath(datasetFile);
    // The stamp is taken before the file is read. If the file is rewritten in between, the older
    // time is stored, and the next call can notice the difference and read again.
    const fs::file_time_type modified = fs::last_write_time(file, ec);
    const std::uintmax_t size = ec ? 0 : fs::file_size(file, ec);
    const bool stamped = !ec;
    auto same = [&](const Impl::Entry& entry) {
        return entry.paths.datasetFile == datasetFile && entry.paths.productDbFile == productDbFile &&
               entry.paths.projectSettingProductDbFile == projectSettingProductDbFile &&
               entry.paths.calcBookFolder == calcBookFolder;
    };
    auto entry = std::find_if(m_impl->entries.begin(), m_impl->entries.end(), same);
    // Without a stamp the cache is passed over even for known paths, so a file that has vanished
    // goes to Read and yields an error rather than old data.
    if (stamped && entry != m_impl->entries.end() && entry->modified == modified && entry->size == size) {
        m_impl->lastError.clear();
        return entry->dataset;
    }
    std::unique_ptr<rask::host::ProductDataset> dataset =
        rask::host::ProductDataset::Read(paths, m_impl->lastError);
    // A failed read leaves the cache entry as it was. Datasets handed out earlier remain usable.
    if (!dataset) {
        DBG_WARN(L"产品数据集无法读取：" + m_impl->lastError, L"host", L"2026-12-26");
        return nullptr;
    }
    rask::host::ProductDataset* result = dataset.get();
    m_impl->datasets.push_back(std::move(dataset));
    // The iterator from the search is still valid here, as entries has not changed since; the push
    // above went to datasets. A known set of paths has its entry overwritten, so entries holds one
    // per set.
    if (entry == m_impl->entries.end()) {
        m_impl->entries.push_back(Impl::Entry{paths, modified, size, result});
    } else {
        *entry = Impl::Entry{paths, modified, size, result};
    }
    return result;
}

} // namespace tolv
