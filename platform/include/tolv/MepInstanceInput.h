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

class RASK_EXPORT PipeFittingInput : public MepInstanceInput
{};

class RASK_EXPORT MepDeviceInput : public MepInstanceInput
{};

} // namespace tolv
