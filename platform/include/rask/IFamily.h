#pragma once

#include "rask/IElement.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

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

// A loaded family: the category its instances take, its instance types in order and its connectors.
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
};

} // namespace rask
