/*
 * Defines the host's elements for families, their instance types, their configuration records and
 * category elements. Each class keeps its data in a matching state struct, which the inline
 * getters read through StateAs. Family and type refer to each other by id, and both directions
 * must agree: the family lists the type, and the type names the family. The codecs build an
 * element and then swap in the state they read, while the loader writes into the mutable state of
 * project elements.
 */
#pragma once

#include <unordered_set>

#include "model/ElementCore.h"
#include "rask/IFamily.h"
#include "rask/host/HostExport.h"
#include "tolv/FittingPartType.h"

#include <map>
#include <vector>

namespace rask::host {

struct InstanceTypeState final : ElementState
{
    // Copies through the copy constructor, so a field added to this struct is cloned too, as long
    // as copying it by value is enough.
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<InstanceTypeState>(*this);
    }
    // Must name the family whose typeIds lists this type; CheckInstanceType refuses a file where
    // it does not.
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
    // Separate from the inherited category, which ReadFamily insists is BICU_FAMILY; this one
    // tells what the family's instances are.
    UniIdentity instanceCategory;
    // In file order, without duplicates. For a family with id 1 and the list [2, 3], elements 2
    // and 3 must both be instance types whose familyId is 1, or CheckFamily refuses the file.
    std::vector<ElementId> typeIds;
    std::vector<FamilyConnectorDefinition> connectors;
    std::vector<FamilyTypeRecord> familyTypes;
    // In view order, at most one per view.
    std::vector<Family2DSymbol> symbols2D;
    // Undefined is left out of the file, so a record without "partType" reads back as this
    // default.
    tolv::FittingPartType partType = tolv::FittingPartType::Undefined;
};

// Whether the value is one of the enumeration's (Undefined among them).
bool IsFittingPartType(int value);

class Family final : public ElementImpl<IFamily>
{
public:
    Family(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
           const UniIdentity& instanceCategory);
    // The listed types count as owned, and deleting the family deletes them too, so an id of some
    // other element must not get into the list.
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
    std::vector<FamilyTypeRecord> GetFamilyTypes() const override
    {
        return StateAs<FamilyState>().familyTypes;
    }
    bool SetFamilyTypes(const std::vector<FamilyTypeRecord>& familyTypes) override;
    std::vector<Family2DSymbol> Get2DSymbols() const override { return StateAs<FamilyState>().symbols2D; }
    // Whether the family lists the type, in constant time.
    bool ListsType(const ElementId& typeId) const;

    // The family's category is that of its instances; the element stays filed under BICU_FAMILY.
    IElementBasicInformation* GetBasicInformation() override { return &m_information; }
    const IElementBasicInformation* GetBasicInformation() const override { return &m_information; }

private:
    // The listed type ids as a set, made again when the state or its list changed since.
    struct TypeIdSet
    {
        const FamilyState* state = nullptr;
        const ElementId* data = nullptr;
        std::size_t size = 0;
        std::unordered_set<ElementId> ids;
    };
    mutable TypeIdSet m_typeIdSet;

    // Forwards name and type to the element's stored information but answers with the instance
    // category. The calls go through BasicInformation(), because Family::GetBasicInformation()
    // returns this very object and forwarding to it would recurse without end.
    class Information final : public IElementBasicInformation
    {
    public:
        explicit Information(Family& family) : m_family(family) {}
        ElementId GetElementId() const override { return m_family.GetId(); }
        std::wstring GetName() const override { return m_family.BasicInformation()->GetName(); }
        bool SetName(const std::wstring& name) override { return m_family.BasicInformation()->SetName(name); }
        UniIdentity GetCategoryUid() const override { return m_family.GetInstanceCategory(); }
        bool SetCategoryUid(const UniIdentity& category) override;
        ElementId GetTypeId() const override { return m_family.BasicInformation()->GetTypeId(); }
        bool SetTypeId(const ElementId& typeId) override
        {
            return m_family.BasicInformation()->SetTypeId(typeId);
        }
        const IElement* GetType() const override { return m_family.BasicInformation()->GetType(); }

        UniIdentity GetElementUid() const override { return UniIdentity(); }

    private:
        Family& m_family;
    };
    Information m_information{*this};
};

// Filed under its own category; found by name.
RASK_HOST_EXPORT extern const UniIdentity FamilyConfigCategory;

struct FamilyConfigState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<FamilyConfigState>(*this);
    }
    // A plain 64-bit number, unlike the ElementId in InstanceTypeState. The codec registers no
    // check that ties it to an element, so 900001 may stand in a file whose elements are numbered
    // 1 to 5.
    std::int64_t familyId = 0;
    int version = 0;
};

class FamilyConfigElement final : public ElementImpl<IFamilyConfigElement>
{
public:
    FamilyConfigElement(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
                        std::int64_t familyId, int version);
    std::int64_t GetFamilyId() const override { return StateAs<FamilyConfigState>().familyId; }
    int GetVersion() const override { return StateAs<FamilyConfigState>().version; }
    bool SetFamilyId(std::int64_t familyId) override;
    bool SetVersion(int version) override;
};

struct CategoryElementState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<CategoryElementState>(*this);
    }
    // What the element defines, not the category it is filed under; ReadCategoryElement refuses a
    // record where it is not valid.
    UniIdentity definedCategory;
};

class CategoryElementImpl final : public ElementImpl<CategoryElement>
{
public:
    CategoryElementImpl(Document* document, ElementId id, ElementClass elementClass,
                        const UniIdentity& definedCategory, const std::wstring& name);
    UniIdentity GetDefinedCategoryUid() const override
    {
        return StateAs<CategoryElementState>().definedCategory;
    }
};

} // namespace rask::host
