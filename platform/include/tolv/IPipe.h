#pragma once

#include "rask/RaskExport.h"
#include "tolv/IMepElement.h"

namespace rask {
class IDocument;
}

namespace tolv {

// A straight MEP curve between two end points, with a connector at each end (0 at the start, 1 at the end).
class RASK_EXPORT IMepCurve : public IMepElement
{
public:
    static IMepCurve* Cast(rask::IElement* element);
    virtual rask::Vector3d GetStartPoint() const = 0;
    virtual rask::Vector3d GetEndPoint() const = 0;
    virtual bool SetEndPoints(const rask::Vector3d& start, const rask::Vector3d& end) = 0;
    // mm
    virtual double GetDiameter() const = 0;
    virtual rask::ElementId GetLevelId() const = 0;
    // The point of the axis nearest to point.
    virtual rask::Vector3d ProjectOnAxis(const rask::Vector3d& point) const = 0;
    virtual double DistanceToAxis(const rask::Vector3d& point) const = 0;
};

class RASK_EXPORT IPipe : public IMepCurve
{
public:
    // Inside a started transaction; null on failure (points too close, no document).
    static IPipe* Create(rask::IDocument* document, const rask::Vector3d& start, const rask::Vector3d& end,
                         double diameter, const rask::ElementId& levelId = rask::ElementId::InvalidID);
    static IPipe* Cast(rask::IElement* element);
};

// Joins fittings and devices to MEP curves.
class RASK_EXPORT MepCurveConnectionUtils
{
public:
    // Moves the instance so that its connector sits at the position on the curve, splits the curve there
    // (at an end point it is not split) and connects the curve's end to the connector; a fitting's next
    // connector takes the other part of the curve. False when nothing could be joined.
    static bool CreateMepFittingAndMepCurveConnectionByPosition(IMepElement* fitting, IConnector* connector,
                                                                IMepCurve* curve,
                                                                const rask::Vector3d& position);
    // The same for a preview, in a transaction that the caller rolls back.
    static bool CreateMepFittingAndMepCurveConnectionByPositionForPreview(IMepElement* fitting,
                                                                          IConnector* connector,
                                                                          IMepCurve* curve,
                                                                          const rask::Vector3d& position);
    static bool CreateDeviceAndMepCurveConnectionByPosition(IMepElement* device, IConnector* connector,
                                                            IMepCurve* curve, const rask::Vector3d& position);
    static bool CreateDeviceAndMepCurveConnectionByPositionForPreview(IMepElement* device,
                                                                      IConnector* connector, IMepCurve* curve,
                                                                      const rask::Vector3d& position);
    // Connects two free connectors; false when either is taken or null.
    static bool Connect(IConnector* a, IConnector* b);
    static bool Disconnect(IConnector* connector);
};

} // namespace tolv
