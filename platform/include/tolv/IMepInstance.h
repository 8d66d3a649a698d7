#pragma once

#include "rask/RaskExport.h"
#include "tolv/IMepElement.h"
#include "tolv/MepInstanceInput.h"

namespace tolv {

// A placed family instance of the MEP model: its type, level, insertion point and connectors (one per
// connector of its family).
class RASK_EXPORT IMepInstance : public IMepElement
{
public:
    static IMepInstance* Cast(rask::IElement* element);
    virtual rask::ElementId GetInstanceTypeId() const = 0;
    virtual rask::ElementId GetFamilyId() const = 0;
    virtual rask::ElementId GetLevelId() const = 0;
    virtual double GetLevelOffset() const = 0;
    virtual rask::Vector3d GetPosition() const = 0;
    virtual bool SetPosition(const rask::Vector3d& position) = 0;
};

class RASK_EXPORT IPipeFitting : public IMepInstance
{
public:
    static IPipeFitting* Cast(rask::IElement* element);
};

class RASK_EXPORT IMepDevice : public IMepInstance
{
public:
    // Null on failure (no document, unknown type or level, outside a transaction).
    static IMepDevice* Create(const MepDeviceInput& input);
    static IMepDevice* Cast(rask::IElement* element);
};

class RASK_EXPORT TolvFamilyUtils
{
public:
    // A fitting for fitting categories, else a device; null on failure.
    static IMepInstance* CreateTolvInstance(const MepInstanceInput& input);
    static bool IsFittingCategory(const rask::UniIdentity& category);
    static bool IsDeviceCategory(const rask::UniIdentity& category);
};

} // namespace tolv
