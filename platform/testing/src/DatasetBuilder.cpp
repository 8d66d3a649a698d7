/*
 * Collects categories, their components and the components' types, and writes them as an indented
 * JSON dataset. Category and Component fill one shared list and return the builder so that calls
 * chain; Text turns the list into JSON and Write puts that text into a file.
 */
#include "rask/testing/DatasetBuilder.h"

#include "JsonFileWriter.h"
#include "rask/StringUtil.h"

#include <json/json.h>

namespace rask::testing {

std::vector<DatasetBuilder::ComponentRecord>& DatasetBuilder::Components(const std::wstring& guidText)
{
    // A linear search, so that categories stay in the order they were first named. A repeated GUID
    // text finds its entry again instead of making a second one.
    for (auto& [guid, components] : m_categories) {
        if (guid == guidText) {
            return components;
        }
    }
    m_categories.emplace_back(guidText, std::vector<ComponentRecord>());
    return m_categories.back().second;
}

DatasetBuilder& DatasetBuilder::Category(const UniIdentity& category)
{
    return Category(category.GetGuidString());
}

DatasetBuilder& DatasetBuilder::Category(const std::wstring& guidText)
{
    // Called only to make the entry exist: a category without components is still written, with an
    // empty array.
    Components(guidText);
    return *this;
}

DatasetBuilder& DatasetBuilder::Component(const UniIdentity& category, const std::wstring& folder,
                                          const std::wstring& fileName, const TypeRecords& types)
{
    Components(category.GetGuidString()).push_back({folder, fileName, types});
    return *this;
}

std::string DatasetBuilder::Text() const
{
    auto text = [](const std::wstring& value) { return Json::Value(StringUtil::ToString(value)); };
    Json::Value root(Json::objectValue);
    root["format"] = "tolv-product-dataset";
    root["version"] = 1;
    // Set as an array at once, so that an empty builder writes an empty array and not null.
    Json::Value& categories = root["categories"] = Json::Value(Json::arrayValue);
    for (const auto& [guid, components] : m_categories) {
        Json::Value category(Json::objectValue);
        category["guid"] = text(guid);
        Json::Value& list = category["components"] = Json::Value(Json::arrayValue);
        for (const ComponentRecord& component : components) {
            Json::Value item(Json::objectValue);
            item["folder"] = text(component.folder);
            item["fileName"] = text(component.fileName);
            Json::Value& types = item["types"] = Json::Value(Json::arrayValue);
            for (const auto& [name, parameterText] : component.types) {
                Json::Value type(Json::objectValue);
                type["name"] = text(name);
                type["parameterText"] = text(parameterText);
                types.append(type);
            }
            list.append(item);
        }
        // append stores a copy here, so a category, like the items and types within it, is added
        // only after it has been filled.
        categories.append(category);
    }
    return IndentedJson(root);
}

bool DatasetBuilder::Write(const std::wstring& path) const
{
    return WriteBuiltFile(path, Text());
}

} // namespace rask::testing
