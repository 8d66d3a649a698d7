/*
 * Joins and parts the connectors of MEP elements. A connection is stored twice, once at each end,
 * and Link and Unlink write both records, so the rest of the code changes connections through
 * these two. The by-position calls, those for preview included, all run JoinAtPosition, which
 * moves the instance onto the curve and then links it to a free curve end or splits a pipe in two.
 */
#include "mep/MepElement.h"
#include "rask/DebugMessageMgr.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"

namespace tolv {

namespace {

using rask::host::ConnectorLink;
using rask::host::MepCore;
using rask::host::MepCoreOf;

// Gives null for a null connector as well as for one that is not a host Connector, so callers need
// a single test.
MepCore* OwnerOf(IConnector* connector)
{
    auto* hostConnector = dynamic_cast<rask::host::Connector*>(connector);
    return hostConnector ? &hostConnector->GetOwner() : nullptr;
}

// Null connectors are caught by their null owners before a or b is used. Connectors already taken
// and two connectors of one element are refused too. Each side stores the other's id and index:
// connector 1 of element 7 and connector 0 of element 9 become {9, 0} on 7 and {7, 1} on 9.
bool Link(IConnector* a, IConnector* b)
{
    MepCore* ownerA = OwnerOf(a);
    MepCore* ownerB = OwnerOf(b);
    // A link names an element of its owner's document, so both ends must be in the same one.
    if (!ownerA || !ownerB || ownerA == ownerB || a->IsConnected() || b->IsConnected() ||
        ownerA->Core().GetHostDocument() != ownerB->Core().GetHostDocument()) {
        return false;
    }
    return ownerA->SetLink(a->GetIndex(), {ownerB->Core().GetId(), b->GetIndex()}) &&
           ownerB->SetLink(b->GetIndex(), {ownerA->Core().GetId(), a->GetIndex()});
}

// A link whose far element is gone counts as not connected, so this returns false for it and
// leaves the record alone.
bool Unlink(IConnector* connector)
{
    MepCore* owner = OwnerOf(connector);
    if (!owner || !connector->IsConnected()) {
        return false;
    }
    // The far end is cleared first, while this end's link still leads to it.
    if (IConnector* other = connector->GetConnectedConnector()) {
        OwnerOf(other)->SetLink(other->GetIndex(), ConnectorLink());
    }
    return owner->SetLink(connector->GetIndex(), ConnectorLink());
}

IConnector* NextFreeConnector(IMepElement* element, const IConnector* except)
{
    IConnectorManager* connectors = element->GetConnectorManager();
    // The lowest free index wins; null means that the element has no connector manager or no free
    // connector.
    for (int i = 0; connectors && i < connectors->GetConnectorCount(); ++i) {
        IConnector* candidate = connectors->GetConnector(i);
        if (candidate != except && !candidate->IsConnected()) {
            return candidate;
        }
    }
    return nullptr;
}

// Puts the instance's connector at the position on the curve and joins them there. In the middle of the
// curve the curve is split: its first part ends at the connector, the second part takes the curve's old
// end (and what was connected to it) and joins the instance's next free connector.
bool JoinAtPosition(IMepElement* instance, IConnector* connector, IMepCurve* curve,
                    const rask::Vector3d& position)
{
    auto* movable = dynamic_cast<IMepInstance*>(instance);
    if (!movable || !connector || !curve || OwnerOf(connector) != MepCoreOf(instance) ||
        connector->IsConnected() || instance->GetDocument() != curve->GetDocument()) {
        DBG_WARN(L"连接参数无效", L"host", L"2026-12-26");
        return false;
    }
    const rask::Vector3d start = curve->GetStartPoint();
    const rask::Vector3d end = curve->GetEndPoint();
    const rask::Vector3d at = curve->ProjectOnAxis(position);
    IConnectorManager* curveConnectors = curve->GetConnectorManager();
    // Stays null when the point lies at neither end, and that null selects the split further down.
    IConnector* curveEnd = nullptr;
    if (at.Distance(start) < rask::Constants::DISTANCE_EPS) {
        curveEnd = curveConnectors->GetConnector(0);
    } else if (at.Distance(end) < rask::Constants::DISTANCE_EPS) {
        curveEnd = curveConnectors->GetConnector(1);
    }
    // Refused before the instance moves, so that a refusal changes nothing.
    if (curveEnd && curveEnd->IsConnected()) {
        DBG_WARN(L"管道端点已连接", L"host", L"2026-12-26");
        return false;
    }
    // Shifts the instance by the gap between connector and target, so the connector and not the
    // instance's origin lands on the curve. A connector at x = 10 and a target at x = 100 move the
    // instance by 90.
    if (!movable->SetPosition(movable->GetPosition() + (at - connector->GetPosition()))) {
        return false;
    }
    if (curveEnd) {
        return Link(curveEnd, connector);
    }
    auto* pipe = dynamic_cast<IPipe*>(curve);
    if (!pipe) {
        return false;
    }
    // A pipe from 0 to 1000 split at 400 keeps 0 to 400, and the new pipe covers 400 to 1000 with
    // the same diameter and level.
    IPipe* rest = IPipe::Create(curve->GetDocument(), at, end, pipe->GetDiameter(), pipe->GetLevelId());
    if (!rest) {
        return false;
    }
    IConnector* oldEnd = curveConnectors->GetConnector(1);
    // Fetched before Unlink, which erases the only way to find it. The unlinking must come before
    // the new link, because Link refuses a connector that is still taken.
    IConnector* farSide = oldEnd->GetConnectedConnector();
    if (farSide) {
        Unlink(oldEnd);
        Link(rest->GetConnectorManager()->GetConnector(1), farSide);
    }
    // Once shortened, the old pipe has its connector 1 at the split point, free to take the
    // instance.
    if (!curve->SetEndPoints(start, at) || !Link(oldEnd, connector)) {
        return false;
    }
    // An instance with no other free connector leaves the second part's start open, and the join
    // still counts as done.
    if (IConnector* next = NextFreeConnector(instance, connector)) {
        Link(rest->GetConnectorManager()->GetConnector(0), next);
    }
    return true;
}

} // namespace

bool MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPosition(IMepElement* fitting,
                                                                              IConnector* connector,
                                                                              IMepCurve* curve,
                                                                              const rask::Vector3d& position)
{
    return JoinAtPosition(fitting, connector, curve, position);
}

bool MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPositionForPreview(
    IMepElement* fitting, IConnector* connector, IMepCurve* curve, const rask::Vector3d& position)
{
    return JoinAtPosition(fitting, connector, curve, position);
}

bool MepCurveConnectionUtils::CreateDeviceAndMepCurveConnectionByPosition(IMepElement* device,
                                                                          IConnector* connector,
                                                                          IMepCurve* curve,
                                                                          const rask::Vector3d& position)
{
    return JoinAtPosition(device, connector, curve, position);
}

bool MepCurveConnectionUtils::CreateDeviceAndMepCurveConnectionByPositionForPreview(
    IMepElement* device, IConnector* connector, IMepCurve* curve, const rask::Vector3d& position)
{
    return JoinAtPosition(device, connector, curve, position);
}

bool MepCurveConnectionUtils::Connect(IConnector* a, IConnector* b)
{
    return Link(a, b);
}

bool MepCurveConnectionUtils::Disconnect(IConnector* connector)
{
    return Unlink(connector);
}

} // namespace tolv
