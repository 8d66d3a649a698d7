#pragma once

#include "rask/ElementId.h"
#include "rask/IElement.h"
#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"
#include "rask/Vector3d.h"

namespace rask {
class IDocument;
}

namespace tolv {

// What the product's creation functions need to create a family instance.
class RASK_EXPORT MepInstanceInput
{
public:
    virtual ~MepInstanceInput();

    rask::IDocument* Document = nullptr;
    rask::ElementId InstanceTypeId;
    // The level (associated plane) the instance is placed on.
    rask::ElementId LevelId;
    rask::ElementCreationOptions CreationOption = rask::ElementCreationOptions::Normal;
    bool FirstFlag = true;
    bool SecondFlag = true;
    rask::UniIdentity CategoryUid;
    rask::Vector3d Position;
    // Above the level, mm.
    double LevelOffset = 0.0;
};

// The records of the single creators add no field: each converts from the common record, so that one
// record can be handed to any creator.
class RASK_EXPORT PipeFittingInput : public MepInstanceInput
{
public:
    PipeFittingInput() = default;
    PipeFittingInput(const MepInstanceInput& record) : MepInstanceInput(record) {}
};

class RASK_EXPORT CableTrayFittingInput : public MepInstanceInput
{
public:
    CableTrayFittingInput() = default;
    CableTrayFittingInput(const MepInstanceInput& record) : MepInstanceInput(record) {}
};

class RASK_EXPORT ConduitFittingInput : public MepInstanceInput
{
public:
    ConduitFittingInput() = default;
    ConduitFittingInput(const MepInstanceInput& record) : MepInstanceInput(record) {}
};

class RASK_EXPORT DuctFittingInput : public MepInstanceInput
{
public:
    DuctFittingInput() = default;
    DuctFittingInput(const MepInstanceInput& record) : MepInstanceInput(record) {}
};

class RASK_EXPORT MepDeviceInput : public MepInstanceInput
{
public:
    MepDeviceInput() = default;
    MepDeviceInput(const MepInstanceInput& record) : MepInstanceInput(record) {}
};

} // namespace tolv
