/*
 * Keeps the registry of element kinds and the JSON helpers their readers and writers share.
 * Registrations append to one list; a lookup by name scans it, while a lookup by element remembers
 * its answer per C++ class in a mutex-guarded map. Each registration clears that map. The list has
 * no lock of its own, so kinds must be registered before several threads look them up.
 */
#include "file/ElementKinds.h"

#include "file/GraphicsNodeCodec.h"
#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"

#include <deque>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace rask::host::file {

namespace {

// A deque, so that the kinds found keep their addresses.
std::deque<ElementKind>& RegisteredKinds()
{
    // Made on first call, so registrations that run during static initialization find it ready in
    // whatever order they run.
    static NeverDestroyed<std::deque<ElementKind>> kinds;
    return kinds.get();
}

// The kind found for each element class: each class has one kind, and finding it tries every kind.
struct KindsByClass
{
    std::mutex mutex;
    // A null value records that no kind matched the class.
    std::unordered_map<std::type_index, const ElementKind*> kinds;
};

KindsByClass& FoundKinds()
{
    static NeverDestroyed<KindsByClass> found;
    return found.get();
}

} // namespace

ElementKindRegistration::ElementKindRegistration(std::initializer_list<ElementKind> kinds)
{
    for (const ElementKind& kind : kinds) {
        // The first registration of a name wins. Each kind is added before the next is tested, so
        // a repeat within one list is caught too.
        if (FindElementKind(kind.name)) {
            DBG_WARN(L"元素种类重复注册：" + StringUtil::ToWString(kind.name), L"host", L"2026-12-26");
            continue;
        }
        RegisteredKinds().push_back(kind);
    }
    KindsByClass& found = FoundKinds();
    const std::lock_guard<std::mutex> lock(found.mutex);
    // A class remembered as having no kind may match one just added, so all answers are forgotten.
    found.kinds.clear();
}

const ElementKind* FindElementKind(const std::string& name)
{
    for (const ElementKind& kind : RegisteredKinds()) {
        if (name == kind.name) {
            return &kind;
        }
    }
    return nullptr;
}

const ElementKind* FindElementKind(const ElementCore& core)
{
    KindsByClass& found = FoundKinds();
    // Gives the class of the actual object, not ElementCore. The answer is reused for every later
    // object of that class, so isKind must depend on the class alone.
    const std::type_index elementClass(typeid(core));
    const std::lock_guard<std::mutex> lock(found.mutex);
    const auto known = found.kinds.find(elementClass);
    if (known != found.kinds.end()) {
        return known->second;
    }
    const ElementKind* match = nullptr;
    for (const ElementKind& kind : RegisteredKinds()) {
        // The first match in registration order wins. The lock is held here, so isKind must not
        // call this function again.
        if (kind.isKind(core)) {
            match = &kind;
            break;
        }
    }
    found.kinds.emplace(elementClass, match);
    return match;
}

void ReadCommonFields(FieldReader& record, ElementState& state, ReadContext& context)
{
    state.name = record.String("name");
    state.category = record.Category("category");
    state.typeId = record.Id("typeId");
    state.visible = record.Bool("visible");
    // The shape alone is optional; without it state.shape stays as it was.
    if (record.Has("shape")) {
        state.shape = GraphicsNodeCodec::ReadShape(record.Value("shape"), record.Place("shape"), context);
    }
}

Json::Value ToJson(const std::wstring& text)
{
    return Json::Value(StringUtil::ToString(text));
}

Json::Value ToJson(const ElementId& id)
{
    // Kept as a 64-bit integer, since a double is exact only up to 2^53 and ids may be larger.
    return Json::Value(static_cast<Json::Int64>(id.AsInt64()));
}

Json::Value ToJson(const Vector3d& vector)
{
    Json::Value array(Json::arrayValue);
    array.append(vector.X());
    array.append(vector.Y());
    array.append(vector.Z());
    return array;
}

Json::Value ToJson(const UniIdentity& category)
{
    // An invalid category is written as an empty string, so the field is a string in both cases.
    return category.IsValid() ? ToJson(category.GetGuidString()) : Json::Value("");
}

Json::Value ToJson(const std::map<std::wstring, std::wstring>& texts)
{
    Json::Value object(Json::objectValue);
    for (const auto& [key, value] : texts) {
        object[StringUtil::ToString(key)] = ToJson(value);
    }
    return object;
}

} // namespace rask::host::file
