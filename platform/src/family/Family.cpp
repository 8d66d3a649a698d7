/*
 * Implements families, their instance types, family configurations and category elements as
 * document elements whose data sits in a state object. Creation goes through the static Create
 * methods, or through AddInstanceType for types, which check the name or identity before the
 * document makes the element. A family holds its types by id and looks the elements up in the
 * document when asked. Setters validate first, then ask for the mutable state and give up with
 * false when it is refused. Name lookups use the document's category and name index where there is
 * one.
 */
#include "family/Family.h"

#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"
#include "tolv/IMepInstance.h"
#include "tolv/TolvCategoryUniIdentities.h"

namespace rask {

// Null gives null, and so does an element of another kind, so this serves as a type test as well.
// The other Cast methods work the same way.
IInstanceType* IInstanceType::Cast(IElement* element)
{
    return dynamic_cast<IInstanceType*>(element);
}

const IInstanceType* IInstanceType::Cast(const IElement* element)
{
    return dynamic_cast<const IInstanceType*>(element);
}

IFamily* IFamily::Cast(IElement* element)
{
    return dynamic_cast<IFamily*>(element);
}

const IFamily* IFamily::Cast(const IElement* element)
{
    return dynamic_cast<const IFamily*>(element);
}

// Elements filed under the family category that are not families are left out. A null document
// gives an empty list.
std::vector<IFamily*> IFamily::GetAllFamilies(IDocument* document)
{
    std::vector<IFamily*> families;
    if (!document) {
        return families;
    }
    for (IElement* element : document->GetElementsByCategory(BuiltInCategoryUniIdentities::BICU_FAMILY)) {
        if (IFamily* family = Cast(element)) {
            families.push_back(family);
        }
    }
    return families;
}

// Returns the first match or null. A host document is asked through its name index; any other
// document is walked family by family.
IFamily* IFamily::GetFamilyByName(IDocument* document, const std::wstring& name)
{
    if (const host::Document* hostDocument = host::HostDocumentOf(document)) {
        for (const ElementId& id :
             hostDocument->GetElementIdsByCategoryAndName(BuiltInCategoryUniIdentities::BICU_FAMILY, name)) {
            // The index gives ids only, so an id whose element is not a family is passed over and
            // the next one tried.
            if (IFamily* family = Cast(hostDocument->GetElement(id))) {
                return family;
            }
        }
        return nullptr;
    }
    for (IFamily* family : GetAllFamilies(document)) {
        if (family->GetBasicInformation()->GetName() == name) {
            return family;
        }
    }
    return nullptr;
}

IFamily* IFamily::Create(IDocument* document, const std::wstring& name, const UniIdentity& instanceCategory)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    // Family names are unique within a document, which is what lets GetFamilyByName stop at its
    // first match. An empty name is refused as well.
    if (!hostDocument || name.empty() || GetFamilyByName(document, name)) {
        DBG_WARN(L"族名称为空或已存在：" + name, L"host", L"2026-12-26");
        return nullptr;
    }
    return hostDocument->CreateElement<host::Family>(host::ElementClass::Model, name, instanceCategory);
}

IFamilyConfigElement* IFamilyConfigElement::Cast(IElement* element)
{
    return dynamic_cast<IFamilyConfigElement*>(element);
}

const IFamilyConfigElement* IFamilyConfigElement::Cast(const IElement* element)
{
    return dynamic_cast<const IFamilyConfigElement*>(element);
}

// Works like the family lookup, with the configuration category in place of the family one.
IFamilyConfigElement* IFamilyConfigElement::GetFamilyConfigElementByName(IDocument* document,
                                                                         const std::wstring& name)
{
    if (const host::Document* hostDocument = host::HostDocumentOf(document)) {
        for (const ElementId& id :
             hostDocument->GetElementIdsByCategoryAndName(host::FamilyConfigCategory, name)) {
            if (IFamilyConfigElement* config = Cast(hostDocument->GetElement(id))) {
                return config;
            }
        }
        return nullptr;
    }
    // Needed here because this branch calls the document directly, while the family lookup leaves
    // the null check to GetAllFamilies.
    if (!document) {
        return nullptr;
    }
    for (IElement* element : document->GetElementsByCategory(host::FamilyConfigCategory)) {
        IFamilyConfigElement* config = Cast(element);
        if (config && config->GetBasicInformation()->GetName() == name) {
            return config;
        }
    }
    return nullptr;
}

IFamilyConfigElement* IFamilyConfigElement::Create(IDocument* document, const std::wstring& name,
                                                   std::int64_t familyId, int version)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    // Configurations have a name check of their own: one may share its name with a family, but not
    // with another configuration.
    if (!hostDocument || name.empty() || GetFamilyConfigElementByName(document, name)) {
        DBG_WARN(L"族配置名称为空或已存在：" + name, L"host", L"2026-12-26");
        return nullptr;
    }
    return hostDocument->CreateElement<host::FamilyConfigElement>(host::ElementClass::Model, name, familyId,
                                                                  version);
}

CategoryElement* CategoryElement::Cast(IElement* element)
{
    return dynamic_cast<CategoryElement*>(element);
}

const CategoryElement* CategoryElement::Cast(const IElement* element)
{
    return dynamic_cast<const CategoryElement*>(element);
}

CategoryElement* CategoryElement::Create(IDocument* document, const UniIdentity& definedCategory,
                                         const std::wstring& name)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    // Only the identity is checked. Unlike families and configurations, category elements may have
    // an empty or repeated name.
    if (!hostDocument || !definedCategory.IsValid()) {
        DBG_WARN(L"类别元素无效", L"host", L"2026-12-26");
        return nullptr;
    }
    return hostDocument->CreateElement<host::CategoryElementImpl>(host::ElementClass::Model, definedCategory,
                                                                  name);
}

} // namespace rask

namespace rask::host {

// The constructor of FamilyConfigElement stamps this on each element and the lookup by name
// searches under it, so both must keep using this one constant.
const UniIdentity FamilyConfigCategory =
    UniIdentity::Create(L"5b0e7f3c-8d21-5a46-9c3e-71f2a6d4b8e9", L"BICU_FAMILY_CONFIG");

// The base class takes the finished state as a constructor argument, so a lambda called on the
// spot fills it in. The other element constructors here do the same.
InstanceType::InstanceType(Document* document, ElementId id, ElementClass elementClass,
                           const std::wstring& name, const ElementId& familyId)
    : ElementImpl<IInstanceType>(document, id, elementClass, [&] {
          auto state = std::make_unique<InstanceTypeState>();
          state->name = name;
          state->category = BuiltInCategoryUniIdentities::BICU_INSTANCE_TYPE;
          state->familyId = familyId;
          return state;
      }())
{}

// A parameter that was never set and one set to an empty text both read as empty; GetParameters
// tells them apart.
std::wstring InstanceType::GetParameter(const std::wstring& key) const
{
    const auto& parameters = StateAs<InstanceTypeState>().parameters;
    auto found = parameters.find(key);
    return found == parameters.end() ? std::wstring() : found->second;
}

// Adds the parameter or overwrites it. False means that the document gave no mutable state and
// nothing was changed.
bool InstanceType::SetParameter(const std::wstring& key, const std::wstring& value)
{
    auto* state = MutableStateAs<InstanceTypeState>();
    if (!state) {
        return false;
    }
    state->parameters[key] = value;
    return true;
}

std::map<std::wstring, std::wstring> InstanceType::GetParameters() const
{
    return StateAs<InstanceTypeState>().parameters;
}

Family::Family(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
               const UniIdentity& instanceCategory)
    : ElementImpl<IFamily>(document, id, elementClass, [&] {
          auto state = std::make_unique<FamilyState>();
          state->name = name;
          state->category = BuiltInCategoryUniIdentities::BICU_FAMILY;
          state->instanceCategory = instanceCategory;
          return state;
      }())
{}

// Keeps the order of the id list, which matters to callers that take the first type. Ids that no
// longer lead to an instance type are skipped, so the result can be shorter than the list.
std::vector<IInstanceType*> Family::GetInstanceTypes() const
{
    std::vector<IInstanceType*> types;
    for (const ElementId& id : StateAs<FamilyState>().typeIds) {
        if (IInstanceType* type = IInstanceType::Cast(GetHostDocument()->GetElement(id))) {
            types.push_back(type);
        }
    }
    return types;
}

// A family small enough is searched itself; a large one through the document's names, which hold few
// types of one name, so that adding or finding each type of a large file costs the same.
IInstanceType* Family::GetInstanceTypeByName(const std::wstring& name) const
{
    constexpr std::size_t kSearchedDirectly = 16;
    const std::vector<ElementId>& typeIds = StateAs<FamilyState>().typeIds;
    // With 16 types the list is walked; from 17 on the name index is used.
    if (typeIds.size() <= kSearchedDirectly) {
        for (const ElementId& id : typeIds) {
            auto* type = dynamic_cast<InstanceType*>(GetHostDocument()->FindCore(id));
            if (type && type->State().name == name) {
                return type;
            }
        }
        return nullptr;
    }
    for (const ElementId& id : GetHostDocument()->GetElementIdsByCategoryAndName(
             BuiltInCategoryUniIdentities::BICU_INSTANCE_TYPE, name)) {
        auto* type = dynamic_cast<InstanceType*>(GetHostDocument()->FindCore(id));
        // The index covers the whole document, so a type of the same name may belong to another
        // family and has to be told apart by its family id.
        if (type && type->GetFamilyId() == GetId()) {
            return type;
        }
    }
    return nullptr;
}

// Answers from a hash set built out of the id list and kept between calls, so that repeated
// questions do not walk the list each time.
bool Family::ListsType(const ElementId& typeId) const
{
    const FamilyState& state = StateAs<FamilyState>();
    // The set is rebuilt when the state object, the address of the ids or their number differs
    // from last time. Adding a fourth type to three changes the number, for example. Code that
    // edits typeIds must change at least one of these for the set to follow.
    if (m_typeIdSet.state != &state || m_typeIdSet.data != state.typeIds.data() ||
        m_typeIdSet.size != state.typeIds.size()) {
        m_typeIdSet.ids = std::unordered_set<ElementId>(state.typeIds.begin(), state.typeIds.end());
        m_typeIdSet.state = &state;
        m_typeIdSet.data = state.typeIds.data();
        m_typeIdSet.size = state.typeIds.size();
    }
    return m_typeIdSet.ids.count(typeId) != 0;
}

IInstanceType* Family::AddInstanceType(const std::wstring& name)
{
    // Names are unique within one family only; two families may each have a type called "A".
    if (name.empty() || GetInstanceTypeByName(name)) {
        DBG_WARN(L"类型名称为空或已存在：" + name, L"host", L"2026-12-26");
        return nullptr;
    }
    // Asked for before the type is created, so that a refusal does not leave a type in the
    // document that its family does not list.
    auto* state = MutableStateAs<FamilyState>();
    if (!state) {
        return nullptr;
    }
    // The new type takes over the element class of its family and stores the family's id, which
    // GetInstanceTypeByName relies on. If creation fails, the list stays as it was and null is
    // returned.
    auto* type = GetHostDocument()->CreateElement<InstanceType>(GetClass(), name, GetId());
    if (type) {
        state->typeIds.push_back(type->GetElementId());
    }
    return type;
}

// Replaces the whole list. The records are checked before the state is touched, so one invalid
// identity leaves the old list in place.
bool Family::SetFamilyTypes(const std::vector<FamilyTypeRecord>& familyTypes)
{
    // A record is known by its identity; the file holds no record without one.
    for (const FamilyTypeRecord& record : familyTypes) {
        if (!record.uid.IsValid()) {
            DBG_WARN(L"族类型记录没有有效的标识：" + record.name, L"host", L"2026-12-26");
            return false;
        }
    }
    auto* state = MutableStateAs<FamilyState>();
    if (!state) {
        return false;
    }
    state->familyTypes = familyTypes;
    return true;
}

// Changes the category stored in the family itself, the one given to its constructor as
// instanceCategory; the family's own element category stays the same.
bool Family::Information::SetCategoryUid(const UniIdentity& category)
{
    auto* state = m_family.MutableStateAs<FamilyState>();
    if (!state) {
        return false;
    }
    state->instanceCategory = category;
    return true;
}

FamilyConfigElement::FamilyConfigElement(Document* document, ElementId id, ElementClass elementClass,
                                         const std::wstring& name, std::int64_t familyId, int version)
    : ElementImpl<IFamilyConfigElement>(document, id, elementClass, [&] {
          auto state = std::make_unique<FamilyConfigState>();
          state->name = name;
          state->category = FamilyConfigCategory;
          state->familyId = familyId;
          state->version = version;
          return state;
      }())
{}

// The id is a plain number here and is stored without checking that a family with it exists.
bool FamilyConfigElement::SetFamilyId(std::int64_t familyId)
{
    auto* state = MutableStateAs<FamilyConfigState>();
    if (!state) {
        return false;
    }
    state->familyId = familyId;
    return true;
}

bool FamilyConfigElement::SetVersion(int version)
{
    auto* state = MutableStateAs<FamilyConfigState>();
    if (!state) {
        return false;
    }
    state->version = version;
    return true;
}

// Two categories are involved: the element itself is filed under the fixed category for category
// elements, while definedCategory is the one it describes.
CategoryElementImpl::CategoryElementImpl(Document* document, ElementId id, ElementClass elementClass,
                                         const UniIdentity& definedCategory, const std::wstring& name)
    : ElementImpl<CategoryElement>(document, id, elementClass, [&] {
          auto state = std::make_unique<CategoryElementState>();
          state->name = name;
          state->category = tolv::TolvCategoryUniIdentities::BICU_CATEGORY_ELEMENT;
          state->definedCategory = definedCategory;
          return state;
      }())
{}

// Takes all connectors or none: one offset or direction that is not finite refuses the whole list
// and the old one stays.
bool Family::SetConnectorDefinitions(const std::vector<FamilyConnectorDefinition>& connectors)
{
    for (const FamilyConnectorDefinition& connector : connectors) {
        if (!AcceptFinite(L"连接件", connector.offset, connector.direction)) {
            return false;
        }
    }
    auto* state = MutableStateAs<FamilyState>();
    if (!state) {
        return false;
    }
    state->connectors = connectors;
    return true;
}

} // namespace rask::host

namespace rask::host {

// Takes an int so that a raw number can be tested before it is used as the enum. The test relies
// on Undefined being the lowest value and Tap the highest, so a new value outside them needs the
// bounds moved.
bool IsFittingPartType(int value)
{
    return value >= static_cast<int>(tolv::FittingPartType::Undefined) &&
           value <= static_cast<int>(tolv::FittingPartType::Tap);
}

} // namespace rask::host

namespace tolv {

// A null family, or one that is not the host's own class, gives Undefined, the same answer as a
// family whose part type is Undefined.
FittingPartType TolvFamilyUtils::GetFittingPartType(const rask::IFamily* family)
{
    const auto* core = dynamic_cast<const rask::host::Family*>(family);
    return core ? core->StateAs<rask::host::FamilyState>().partType : FittingPartType::Undefined;
}

bool TolvFamilyUtils::SetFittingPartType(rask::IFamily* family, FittingPartType partType)
{
    // Null and a foreign implementation both fail this cast and are refused with the same warning.
    auto* core = dynamic_cast<rask::host::Family*>(family);
    if (!core) {
        DBG_WARN(L"family为空", L"host", L"2026-12-26");
        return false;
    }
    // An enum variable can hold a number that names none of its values, so the range is tested
    // before the value gets into the state.
    if (!rask::host::IsFittingPartType(static_cast<int>(partType))) {
        DBG_WARN(L"管件类型无效：" + std::to_wstring(static_cast<int>(partType)), L"host", L"2026-12-26");
        return false;
    }
    auto* state = core->MutableStateAs<rask::host::FamilyState>();
    if (!state) {
        return false;
    }
    state->partType = partType;
    return true;
}

} // namespace tolv
