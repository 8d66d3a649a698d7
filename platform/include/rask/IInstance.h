#pragma once

#include "rask/ElementId.h"
#include "rask/IElement.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class IDocument;

// What a family instance placed by one point is made from: the document, the level or reference plane it
// is related to, the family and the name of one of its types.
class RASK_EXPORT IOnePointInstanceInput
{
public:
    virtual ~IOnePointInstanceInput();
    // Never null; the values are checked when the instance is made.
    static OwnerPtr<IOnePointInstanceInput> Create(IDocument* document, const ElementId& relatedPlaneId,
                                                   const ElementId& familyId, const std::wstring& typeName);
    virtual IDocument* GetDocument() const = 0;
    virtual ElementId GetRelatedPlaneId() const = 0;
    virtual ElementId GetFamilyId() const = 0;
    virtual std::wstring GetTypeName() const = 0;
};

// A placed family instance: every MEP instance (devices and fittings) and the plain family instance of a
// family of any other category. Its one position point is its insertion point.
class RASK_EXPORT IInstance : public virtual IElement
{
public:
    static IInstance* Cast(IElement* element);
    static const IInstance* Cast(const IElement* element);

    // Inside a started transaction. The kind follows the family's instance category: a fitting category
    // gives that fitting, a device category a device with the family's connectors, any other category a
    // plain family instance. It is inserted at the related plane's origin: at (0, 0, elevation) on a level,
    // standing on it with offset 0; at the origin of a reference plane, which becomes its associated plane
    // (it then has no level). Null, with a debug warning, for no document, an id that names no family, a
    // type name the family lacks, or a related plane that is neither a level nor a reference plane.
    // This host gives the two flags no meaning; they are accepted and carried into MEP records as they are.
    static IInstance* CreateByOnePoint(const IOnePointInstanceInput& input, bool firstFlag, bool secondFlag);

    virtual ElementId GetFamilyId() const = 0;
    virtual ElementId GetInstanceTypeId() const = 0;
    // The level or the reference plane the instance is related to.
    virtual ElementId GetAssociatedPlaneId() const = 0;
};

} // namespace rask
