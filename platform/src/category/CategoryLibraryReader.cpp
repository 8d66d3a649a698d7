// Category-library files: UTF-8 JSON, read strictly (unknown or mistyped members refuse the file).
//
// {
//   "format": "tolv-category-library", "version": 1,
//   "disciplines": { "<key>": null | { "code": "", "name": "", "categories": { "<key>": null | CATEGORY } } }
// }
// CATEGORY = { "guid": "", "code": "", "name": "", "secondaryText": "", "tableName": "",
//              "properties": { "<key>": null | PROPERTY }, "children": { "<key>": null | CATEGORY } }
// PROPERTY = { "name": "", "excluded": false, "valueType": 0, "inputKind": 0, "valueList": { "<int>": "" } }
//
// Every member but "format" and "version" may be left out (empty text, false, 0, no entries). A null entry
// is an entry the library lists but cannot describe. The maps keep their keys; a library lists its entries
// in key order.
#include "category/CategoryLibrary.h"
#include "file/StrictJson.h"

#include "rask/StringUtil.h"

#include <json/json.h>

#include <limits>
#include <set>

namespace rask::host::category {

namespace {

constexpr const char* kFormatTag = "tolv-category-library";
constexpr int kVersion = 1;
// Limits the recursion of Category as well as that of the parser. Each nested category costs two
// levels, its parent's "children" map and its own object, so 64 leaves room for about thirty of
// them.
constexpr unsigned kMaxDepth = 64;
// Disciplines, categories and properties together.
constexpr std::size_t kMaxEntries = 100000;

// Thrown by Reader::Fail from any depth and caught in ReadCategoryLibrary, which passes the text
// on as its error.
struct ReadError
{
    std::wstring text;
};

std::wstring Wide(const std::string& utf8)
{
    return StringUtil::ToWString(utf8);
}

// Walks the parsed JSON from the top down and builds the library on the way. Each level refuses
// unknown members first, then reads its texts and numbers, then visits its maps. The entry count
// runs over the whole file, so one Reader serves one file.
class Reader
{
public:
    std::unique_ptr<CategoryLibrary> Library(const Json::Value& root)
    {
        // The start of the place named in error texts. It grows with each level, for example: the
        // file > "disciplines" > "A" > "categories" > "B".
        const std::wstring where = L"the file";
        Object(root, where);
        // Members may be left out, so without this check a misspelt one would pass for absent and
        // its value would be lost silently.
        CheckMembers(root, where, {"format", "version", "disciplines"});
        if (!root.isMember("format") || !root["format"].isString() ||
            root["format"].asString() != kFormatTag) {
            Fail(where + L": \"format\" must be \"" + Wide(kFormatTag) + L"\"");
        }
        if (!root.isMember("version") || !root["version"].isInt() || root["version"].asInt() != kVersion) {
            Fail(where + L": \"version\" must be " + std::to_wstring(kVersion));
        }
        auto library = std::make_unique<CategoryLibrary>();
        ForEachEntry(root, "disciplines", where,
                     [&](const std::wstring& key, const Json::Value& value, const std::wstring& place) {
                         // A null discipline is stored under its key, which keeps it in the
                         // listing.
                         library->SetDiscipline(key, value.isNull() ? nullptr : Discipline(value, place));
                     });
        // Only now is the tree complete: the index holds pointers into it, and SetDiscipline does
        // not update them.
        library->BuildIndex();
        return library;
    }

private:
    // Does not return, so the checks that call it need no error path, and the code after them may
    // rely on what was checked.
    [[noreturn]] static void Fail(const std::wstring& text) { throw ReadError{text}; }

    static void Object(const Json::Value& value, const std::wstring& where)
    {
        if (!value.isObject()) {
            Fail(where + L" must be an object");
        }
    }

    static void CheckMembers(const Json::Value& object, const std::wstring& where,
                             const std::set<std::string>& known)
    {
        for (const std::string& name : object.getMemberNames()) {
            if (known.count(name) == 0) {
                Fail(where + L": unknown member \"" + Wide(name) + L"\"");
            }
        }
    }

    static std::wstring Text(const Json::Value& object, const char* key, const std::wstring& where)
    {
        // Absent gives an empty text, but a member that is present must be a string: an explicit
        // null is refused.
        if (!object.isMember(key)) {
            return std::wstring();
        }
        if (!object[key].isString()) {
            Fail(where + L": \"" + Wide(key) + L"\" must be a text");
        }
        return Wide(object[key].asString());
    }

    static std::uint16_t Code16(const Json::Value& object, const char* key, const std::wstring& where)
    {
        if (!object.isMember(key)) {
            return 0;
        }
        const Json::Value& value = object[key];
        // The type is tested before the value is read, and the range before it is narrowed.
        // Without the range test 70000 would become 4464 in 16 bits; 65535 is the last value
        // accepted.
        if (!value.isInt() || value.asInt() < 0 ||
            value.asInt() > std::numeric_limits<std::uint16_t>::max()) {
            Fail(where + L": \"" + Wide(key) + L"\" must be an integer from 0 to 65535");
        }
        return static_cast<std::uint16_t>(value.asInt());
    }

    // Calls visit with every entry of the map member key (null entries included), in key order.
    template <typename Visit>
    void ForEachEntry(const Json::Value& object, const char* key, const std::wstring& where, Visit visit)
    {
        // A missing map is the same as an empty one, whereas a map given as null fails the object
        // check below.
        if (!object.isMember(key)) {
            return;
        }
        const std::wstring place = where + L" > \"" + Wide(key) + L"\"";
        const Json::Value& map = object[key];
        Object(map, place);
        for (const std::string& name : map.getMemberNames()) {
            // Null entries count too, and the count carries over from map to map. It is raised
            // before the test, so entry 100000 is still read and entry 100001 fails.
            if (++m_entries > kMaxEntries) {
                Fail(L"the file holds more than " + std::to_wstring(kMaxEntries) + L" entries");
            }
            const std::wstring entryPlace = place + L" > \"" + Wide(name) + L"\"";
            const Json::Value& value = map[name];
            // Only null or an object gets past this point, so a visitor has just these two cases
            // to tell apart.
            if (!value.isNull()) {
                Object(value, entryPlace);
            }
            visit(Wide(name), value, entryPlace);
        }
    }

    std::unique_ptr<DisciplineInfo> Discipline(const Json::Value& object, const std::wstring& where)
    {
        CheckMembers(object, where, {"code", "name", "categories"});
        auto discipline =
            std::make_unique<DisciplineInfo>(Text(object, "code", where), Text(object, "name", where));
        ForEachEntry(object, "categories", where,
                     [&](const std::wstring& key, const Json::Value& value, const std::wstring& place) {
                         discipline->SetCategory(key, value.isNull() ? nullptr : Category(value, place));
                     });
        return discipline;
    }

    std::unique_ptr<CategoryInfo> Category(const Json::Value& object, const std::wstring& where)
    {
        CheckMembers(object, where,
                     {"guid", "code", "name", "secondaryText", "tableName", "properties", "children"});
        const std::wstring guid = Text(object, "guid", where);
        // The guid is optional, and without one the category gets a default identity. One that is
        // given must be valid, so a mistyped guid is reported instead of being read as missing.
        const UniIdentity identity = guid.empty() ? UniIdentity() : UniIdentity::Create(guid);
        if (!guid.empty() && !identity.IsValid()) {
            Fail(where + L": \"guid\" is not a GUID");
        }
        // The constructor takes the table name before the secondary text. All four texts have the
        // same type, so swapping them would still compile.
        auto category = std::make_unique<CategoryInfo>(
            identity, Text(object, "code", where), Text(object, "name", where),
            Text(object, "tableName", where), Text(object, "secondaryText", where));
        ForEachEntry(object, "properties", where,
                     [&](const std::wstring& key, const Json::Value& value, const std::wstring& place) {
                         category->SetProperty(key, value.isNull() ? nullptr : Property(value, place));
                     });
        // Category calls itself through this visitor; each subtree is complete before it is handed
        // to its parent.
        ForEachEntry(object, "children", where,
                     [&](const std::wstring& key, const Json::Value& value, const std::wstring& place) {
                         category->SetChild(key, value.isNull() ? nullptr : Category(value, place));
                     });
        return category;
    }

    std::unique_ptr<PropertyInfo> Property(const Json::Value& object, const std::wstring& where)
    {
        CheckMembers(object, where, {"name", "excluded", "valueType", "inputKind", "valueList"});
        PropertyDefinition definition;
        definition.name = Text(object, "name", where);
        // When left out, the flag keeps the default of PropertyDefinition, which is false.
        if (object.isMember("excluded")) {
            if (!object["excluded"].isBool()) {
                Fail(where + L": \"excluded\" must be true or false");
            }
            definition.excluded = object["excluded"].asBool();
        }
        definition.valueType = Code16(object, "valueType", where);
        definition.inputKind = Code16(object, "inputKind", where);
        // Read here and not through ForEachEntry, because its values are texts rather than objects
        // or null. These items do not count towards kMaxEntries.
        if (object.isMember("valueList")) {
            const std::wstring place = where + L" > \"valueList\"";
            const Json::Value& list = object["valueList"];
            Object(list, place);
            for (const std::string& keyText : list.getMemberNames()) {
                int key = 0;
                // JSON keys are texts, so each is converted. The integer map then sorts by number:
                // 2 comes before 10, although "10" sorts before "2" as text.
                if (!StringUtil::ToInt(Wide(keyText), key)) {
                    Fail(place + L": the key \"" + Wide(keyText) + L"\" is not an integer");
                }
                if (!list[keyText].isString()) {
                    Fail(place + L" > \"" + Wide(keyText) + L"\" must be a text");
                }
                // Key texts that convert to the same integer share one entry, and the one read
                // last stays.
                definition.valueList[key] = Wide(list[keyText].asString());
            }
        }
        return std::make_unique<PropertyInfo>(std::move(definition));
    }

    // Raised by ForEachEntry and not reset.
    std::size_t m_entries = 0;
};

} // namespace

// Reads in three steps: size, JSON syntax, then content. The first that fails sets the error and
// returns null, so a caller gets either a whole, indexed library or none.
std::unique_ptr<CategoryLibrary> ReadCategoryLibrary(const std::string& bytes, std::wstring& error)
{
    // A text left from an earlier call would otherwise look like an error of this one.
    error.clear();
    // Tested before parsing, so that an oversized file costs no parsing time or memory.
    if (bytes.size() > MaxCategoryLibraryBytes) {
        error = L"the file is larger than " + std::to_wstring(MaxCategoryLibraryBytes) + L" bytes";
        return nullptr;
    }
    Json::Value root;
    try {
        root = file::ParseStrictJson(bytes, kMaxDepth);
    } catch (const file::FormatError& e) {
        error = e.text;
        return nullptr;
    }
    try {
        // When a check throws, the partly built library is freed as the stack unwinds.
        return Reader().Library(root);
    } catch (const ReadError& e) {
        error = e.text;
    }
    return nullptr;
}

} // namespace rask::host::category
