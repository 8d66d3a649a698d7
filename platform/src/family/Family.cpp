#include "family/Family.h"

#include "model/Document.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"

namespace rask {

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

IFamily* IFamily::GetFamilyByName(IDocument* document, const std::wstring& name)
{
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
    if (!hostDocument || name.empty() || GetFamilyByName(document, name)) {
        DBG_WARN(L"族名称为空或已存在：" + name, L"host", L"2026-12-26");
        return nullptr;
    }
    return hostDocument->CreateElement<host::Family>(host::ElementClass::Model, name, instanceCategory);
}

} // namespace rask

namespace rask::host {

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

std::wstring InstanceType::GetParameter(const std::wstring& key) const
{
    const auto& parameters = StateAs<InstanceTypeState>().parameters;
    auto found = parameters.find(key);
    return found == parameters.end() ? std::wstring() : found->second;
}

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

IInstanceType* Family::GetInstanceTypeByName(const std::wstring& name) const
{
    for (IInstanceType* type : GetInstanceTypes()) {
        if (type->GetBasicInformation()->GetName() == name) {
            return type;
        }
    }
    return nullptr;
}

IInstanceType* Family::AddInstanceType(const std::wstring& name)
{
    if (name.empty() || GetInstanceTypeByName(name)) {
        DBG_WARN(L"类型名称为空或已存在：" + name, L"host", L"2026-12-26");
        return nullptr;
    }
    auto* state = MutableStateAs<FamilyState>();
    if (!state) {
        return nullptr;
    }
    auto* type = GetHostDocument()->CreateElement<InstanceType>(GetClass(), name, GetId());
    if (type) {
        state->typeIds.push_back(type->GetElementId());
    }
    return type;
}

bool Family::SetConnectorDefinitions(const std::vector<FamilyConnectorDefinition>& connectors)
{
    auto* state = MutableStateAs<FamilyState>();
    if (!state) {
        return false;
    }
    state->connectors = connectors;
    return true;
}

} // namespace rask::host
