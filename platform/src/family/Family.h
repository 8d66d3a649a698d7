#pragma once

#include "model/ElementCore.h"
#include "rask/IFamily.h"

#include <map>
#include <vector>

namespace rask::host {

struct InstanceTypeState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<InstanceTypeState>(*this);
    }
    ElementId familyId;
    std::map<std::wstring, std::wstring> parameters;
};

class InstanceType final : public ElementImpl<IInstanceType>
{
public:
    InstanceType(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
                 const ElementId& familyId);
    ElementId GetFamilyId() const override { return StateAs<InstanceTypeState>().familyId; }
    std::wstring GetParameter(const std::wstring& key) const override;
    bool SetParameter(const std::wstring& key, const std::wstring& value) override;
    std::map<std::wstring, std::wstring> GetParameters() const override;
};

struct FamilyState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<FamilyState>(*this); }
    UniIdentity instanceCategory;
    std::vector<ElementId> typeIds;
    std::vector<FamilyConnectorDefinition> connectors;
};

class Family final : public ElementImpl<IFamily>
{
public:
    Family(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
           const UniIdentity& instanceCategory);
    std::vector<ElementId> GetOwnedElementIds() const override { return StateAs<FamilyState>().typeIds; }

    UniIdentity GetInstanceCategory() const override { return StateAs<FamilyState>().instanceCategory; }
    std::vector<IInstanceType*> GetInstanceTypes() const override;
    IInstanceType* GetInstanceTypeByName(const std::wstring& name) const override;
    IInstanceType* AddInstanceType(const std::wstring& name) override;
    std::vector<FamilyConnectorDefinition> GetConnectorDefinitions() const override
    {
        return StateAs<FamilyState>().connectors;
    }
    bool SetConnectorDefinitions(const std::vector<FamilyConnectorDefinition>& connectors) override;
};

} // namespace rask::host
