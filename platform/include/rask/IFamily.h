#pragma once

#include "rask/IElement.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rask {

class IDocument;

// One type of a family: its name and text parameters ("Size" is the instance's size in mm).
class RASK_EXPORT IInstanceType : public IElement
{
public:
    static IInstanceType* Cast(IElement* element);
    static const IInstanceType* Cast(const IElement* element);
    virtual ElementId GetFamilyId() const = 0;
    virtual std::wstring GetParameter(const std::wstring& key) const = 0;
    virtual bool SetParameter(const std::wstring& key, const std::wstring& value) = 0;
    virtual std::map<std::wstring, std::wstring> GetParameters() const = 0;
};

// Where a family's instances connect: an offset from the insertion point and an outward direction.
struct RASK_EXPORT FamilyConnectorDefinition
{
    Vector3d offset;
    Vector3d direction;
};

// A type as the family file defines it: its name and its identity (GUID with a debug string).
struct RASK_EXPORT FamilyTypeRecord
{
    std::wstring name;
    UniIdentity uid;
};

// The views a family's 2D symbols are drawn in.
enum class Family2DView
{
    Plan = 0,
    RightLeftElevation = 1,
    FrontBackElevation = 2
};

// A 2D symbol a family carries: the 2D family's name and its whole component-file document, as compact
// UTF-8 JSON.
struct RASK_EXPORT Family2DSymbol
{
    Family2DView view = Family2DView::Plan;
    std::wstring name;
    std::string documentJson;
};

// A loaded family: the category its instances take, its instance types in order and its connectors.
// Its basic information reports that category too (the family's category); the document files it
// under BICU_FAMILY.
class RASK_EXPORT IFamily : public IElement
{
public:
    // Null when the document has no family of that name.
    static IFamily* GetFamilyByName(IDocument* document, const std::wstring& name);
    static IFamily* Cast(IElement* element);
    static const IFamily* Cast(const IElement* element);
    // Inside a started transaction; null on failure or when the name is taken.
    static IFamily* Create(IDocument* document, const std::wstring& name,
                           const UniIdentity& instanceCategory);
    static std::vector<IFamily*> GetAllFamilies(IDocument* document);

    virtual UniIdentity GetInstanceCategory() const = 0;
    // In family order.
    virtual std::vector<IInstanceType*> GetInstanceTypes() const = 0;
    virtual IInstanceType* GetInstanceTypeByName(const std::wstring& name) const = 0;
    // Inside a started transaction; null when the name is taken.
    virtual IInstanceType* AddInstanceType(const std::wstring& name) = 0;
    virtual std::vector<FamilyConnectorDefinition> GetConnectorDefinitions() const = 0;
    virtual bool SetConnectorDefinitions(const std::vector<FamilyConnectorDefinition>& connectors) = 0;
    // In file order; empty for a family made in the project.
    virtual std::vector<FamilyTypeRecord> GetFamilyTypes() const = 0;
    virtual bool SetFamilyTypes(const std::vector<FamilyTypeRecord>& familyTypes) = 0;
    // In view order, at most one per view; empty when the family has none.
    virtual std::vector<Family2DSymbol> Get2DSymbols() const = 0;
};

// The configuration a loaded family brings into the project: its library id and version. Named like the
// family.
class RASK_EXPORT IFamilyConfigElement : public IElement
{
public:
    // Null when the document has none of that name.
    static IFamilyConfigElement* GetFamilyConfigElementByName(IDocument* document, const std::wstring& name);
    static IFamilyConfigElement* Cast(IElement* element);
    static const IFamilyConfigElement* Cast(const IElement* element);
    // Inside a started transaction; null on failure or when the name is taken.
    static IFamilyConfigElement* Create(IDocument* document, const std::wstring& name, std::int64_t familyId,
                                        int version);

    virtual std::int64_t GetFamilyId() const = 0;
    virtual int GetVersion() const = 0;
    virtual bool SetFamilyId(std::int64_t familyId) = 0;
    virtual bool SetVersion(int version) = 0;
};

// An element of a family document that defines a category: the category's identity and, as its name,
// the category's name.
class RASK_EXPORT CategoryElement : public IElement
{
public:
    static CategoryElement* Cast(IElement* element);
    static const CategoryElement* Cast(const IElement* element);
    // Inside a started transaction; null on failure.
    static CategoryElement* Create(IDocument* document, const UniIdentity& definedCategory,
                                   const std::wstring& name);
    virtual UniIdentity GetDefinedCategoryUid() const = 0;
};

} // namespace rask
