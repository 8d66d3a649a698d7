#pragma once

#include "rask/IInstance.h"
#include "rask/RaskExport.h"
#include "tolv/FittingPartType.h"
#include "tolv/IMepElement.h"
#include "tolv/MepInstanceInput.h"

#include <string>

namespace rask {
class IFamily;
}

namespace tolv {

// A placed family instance of the MEP model: its type, level, insertion point and connectors (one per
// connector of its family). Its associated plane is its level, or the reference plane it was placed on
// (then it has no level).
class RASK_EXPORT IMepInstance : public IMepElement, public rask::IInstance
{
public:
    static IMepInstance* Cast(rask::IElement* element);
    // Invalid for an instance placed on a reference plane.
    virtual rask::ElementId GetLevelId() const = 0;
    virtual double GetLevelOffset() const = 0;
    virtual rask::Vector3d GetPosition() const = 0;
    virtual bool SetPosition(const rask::Vector3d& position) = 0;
};

// A placed fitting. Its part type is its family's, read when asked.
class RASK_EXPORT IMepFitting : public IMepInstance
{
public:
    static IMepFitting* Cast(rask::IElement* element);
    // Undefined when the family is gone.
    virtual FittingPartType GetFittingPartType() const = 0;
};

// Each creator makes its own element kind from the record and returns null on failure (no document,
// unknown type or level, outside a transaction for a model element). The instance takes the record's
// category, or its family's when the record has none.
class RASK_EXPORT IPipeFitting : public IMepFitting
{
public:
    static IPipeFitting* Create(const PipeFittingInput& input);
    static IPipeFitting* Cast(rask::IElement* element);
};

class RASK_EXPORT ICableTrayFitting : public IMepFitting
{
public:
    static ICableTrayFitting* Create(const CableTrayFittingInput& input);
    static ICableTrayFitting* Cast(rask::IElement* element);
};

class RASK_EXPORT IConduitFitting : public IMepFitting
{
public:
    static IConduitFitting* Create(const ConduitFittingInput& input);
    static IConduitFitting* Cast(rask::IElement* element);
};

class RASK_EXPORT IDuctFitting : public IMepFitting
{
public:
    static IDuctFitting* Create(const DuctFittingInput& input);
    static IDuctFitting* Cast(rask::IElement* element);
};

class RASK_EXPORT IMepDevice : public IMepInstance
{
public:
    static IMepDevice* Create(const MepDeviceInput& input);
    static IMepDevice* Cast(rask::IElement* element);
};

class RASK_EXPORT DeviceUtils
{
public:
    // Equipment, terminals, fixtures, valves and accessories of the three disciplines; not curves,
    // fittings, coverings, systems, groups, the discipline groupings or host categories.
    static bool IsDeviceCategory(const rask::UniIdentity& category);
};

class RASK_EXPORT TolvFamilyUtils
{
public:
    // The fitting kind of the record's fitting category, a device for a device category; null on failure.
    static IMepInstance* CreateTolvInstance(const MepInstanceInput& input);
    static bool IsFittingCategory(const rask::UniIdentity& category);
    // The same rule as DeviceUtils::IsDeviceCategory.
    static bool IsDeviceCategory(const rask::UniIdentity& category);

    // Loads a component file (*.kef, a family document of the host's document format) into the document,
    // inside the caller's started transaction: the family with its instance types, connectors and family
    // types, and its configuration element. Null (with a debug warning, nothing left in the document) when
    // the file is missing or unreadable, is not a family document, or cannot be put in the document.
    // When the document already has a family of the file's family name, that family is returned: as it is
    // when overwrite is false; updated from the file when it is true (types matched by name get the file's
    // parameters, new types are added, none is removed). The family's part type
    // comes from the file.
    static rask::IFamily* LoadTolvFamily(rask::IDocument* document, const std::wstring& path, bool overwrite);

    // The family's part type, changed inside transactions and undone; Undefined for no family.
    static FittingPartType GetFittingPartType(const rask::IFamily* family);
    // False (with a debug warning) for a value outside the enumeration, no family, or outside a
    // transaction.
    static bool SetFittingPartType(rask::IFamily* family, FittingPartType partType);
};

} // namespace tolv
