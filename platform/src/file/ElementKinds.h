#pragma once

#include "file/FieldReader.h"
#include "model/ElementCore.h"

#include <json/json.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace rask::host {
class Document;
}

namespace rask::host::file {

// While a file is read: the document being filled and what is left of the graphics node budget.
struct ReadContext
{
    Document& document;
    std::size_t nodesLeft;
    // Elements that documents embedded in records (2D symbols) may still bring.
    std::size_t embeddedElementsLeft = 0;
};

// How one element kind is written and read. The common fields (id, kind, category, name, type id,
// visibility, shape) are handled by the document codec; a kind writes and reads its own.
struct ElementKind
{
    const char* name;
    bool (*isKind)(const ElementCore& core);
    void (*write)(const ElementCore& core, Json::Value& record);
    // Reads the kind's fields into a state whose common fields are read by readCommon, builds the element.
    std::unique_ptr<ElementCore> (*read)(FieldReader& record, ElementId id, ReadContext& context);
    // Checks the element's references once every element is in the document; null when it has none.
    void (*check)(const ElementCore& core, const Document& document, const std::wstring& where);
};

// The isKind test of an element class.
template <typename Kind>
bool IsKindOf(const ElementCore& core)
{
    return dynamic_cast<const Kind*>(&core) != nullptr;
}

// The one registry of kinds. Each area registers its own at start-up, with a static registration in its
// codec file (ModelCodecs.cpp here, FamilyCodecs.cpp, MepCodecs.cpp, LinkCodecs.cpp in their areas); files
// are read and written after start-up. A kind's name is unique, and each element class has one kind.
class ElementKindRegistration
{
public:
    explicit ElementKindRegistration(std::initializer_list<ElementKind> kinds);
};
const ElementKind* FindElementKind(const std::string& name);
const ElementKind* FindElementKind(const ElementCore& core);

// Common fields, used by each kind's read before it builds its element.
void ReadCommonFields(FieldReader& record, ElementState& state, ReadContext& context);

// Writing helpers: numbers and ids as JSON numbers, texts as UTF-8, categories as GUID text.
Json::Value ToJson(const std::wstring& text);
Json::Value ToJson(const ElementId& id);
Json::Value ToJson(const Vector3d& vector);
Json::Value ToJson(const UniIdentity& category);
Json::Value ToJson(const std::map<std::wstring, std::wstring>& texts);

} // namespace rask::host::file
