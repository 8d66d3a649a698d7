/*
 * Creates pipes and keeps their geometry: a straight axis between two end points, with a connector
 * at each end. Create and SetEndPoints both refuse ends that are closer than DISTANCE_EPS, and the
 * projection and direction calculations depend on that. The shape is derived from the state, so
 * whatever changes the end points has to regenerate it.
 */
#include "mep/Pipe.h"

#include "model/FiniteNumbers.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IGraphicsNode.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <algorithm>

namespace tolv {

IMepCurve* IMepCurve::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepCurve*>(element);
}

IPipe* IPipe::Cast(rask::IElement* element)
{
    return dynamic_cast<IPipe*>(element);
}

IPipe* IPipe::Create(rask::IDocument* document, const rask::Vector3d& start, const rask::Vector3d& end,
                     double diameter, const rask::ElementId& levelId)
{
    rask::host::Document* hostDocument = rask::host::HostDocumentOf(document);
    // This must come before the range checks: comparisons with NaN are false, so a NaN diameter
    // would pass the test for diameter <= 0.
    if (!rask::host::AcceptFinite(L"管道端点和直径", start, end, diameter)) {
        return nullptr;
    }
    if (!hostDocument || start.Distance(end) < rask::Constants::DISTANCE_EPS || diameter <= 0.0) {
        DBG_WARN(L"管道参数无效", L"host", L"2026-12-26");
        return nullptr;
    }
    auto* pipe = hostDocument->CreateElement<rask::host::Pipe>(rask::host::ElementClass::Model, start, end,
                                                               diameter, levelId);
    if (pipe) {
        pipe->Regenerate();
    }
    return pipe;
}

} // namespace tolv

namespace rask::host {

// The base class takes over a finished state, so a lambda called on the spot fills it before the
// base is constructed.
Pipe::Pipe(Document* document, ElementId id, ElementClass elementClass, const Vector3d& start,
           const Vector3d& end, double diameter, const ElementId& levelId)
    : MepElementImpl<tolv::IPipe>(document, id, elementClass, [&] {
          auto state = std::make_unique<PipeState>();
          state->name = L"管道";
          state->category = tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE;
          state->start = start;
          state->end = end;
          state->diameter = diameter;
          state->levelId = levelId;
          // One link for each end: index 0 is the start and index 1 the end, as in
          // ConnectorPosition.
          state->links.resize(2);
          return state;
      }())
{}

// Draws the axis only. The diameter is not part of the shape; it comes in through GetPickRadius.
void Pipe::Regenerate()
{
    const PipeState& state = StateAs<PipeState>();
    OwnerPtr<IGraphicsElementShape> shape = IGraphicsElementShape::Create();
    shape->AddChild(OwnerPtr<IGraphicsNode>(IGraphicsLine::Create(state.start, state.end)));
    SetDerivedShape(std::move(shape));
}

bool Pipe::SetEndPoints(const Vector3d& start, const Vector3d& end)
{
    if (!AcceptFinite(L"管道端点", start, end)) {
        return false;
    }
    if (start.Distance(end) < Constants::DISTANCE_EPS) {
        return false;
    }
    // Write access is requested only after the points have passed, so a refused call leaves the
    // state as it was.
    auto* state = MutableStateAs<PipeState>();
    if (!state) {
        return false;
    }
    state->start = start;
    state->end = end;
    Regenerate();
    return true;
}

Vector3d Pipe::ProjectOnAxis(const Vector3d& point) const
{
    const PipeState& state = StateAs<PipeState>();
    const Vector3d axis = state.end - state.start;
    // The share of the axis covered by the foot of the perpendicular, held to the pipe's length.
    // For an axis from (0, 0, 0) to (1000, 0, 0), the point (250, 40, 0) gives 250000 / 1000000 =
    // 0.25 and so (250, 0, 0); a point at X 1200 gives 1.2, cut to 1, the end point. The minimum
    // length keeps the divisor above zero.
    const double t = std::clamp((point - state.start).Dot(axis) / axis.SqrLength(), 0.0, 1.0);
    return state.start + axis * t;
}

// Measured to the axis between the ends, not to the pipe's surface or an endless line.
double Pipe::DistanceToAxis(const Vector3d& point) const
{
    return point.Distance(ProjectOnAxis(point));
}

Vector3d Pipe::ConnectorPosition(int index) const
{
    return index == 0 ? StateAs<PipeState>().start : StateAs<PipeState>().end;
}

// Points out of the pipe at either end: for a pipe along +X, index 0 gives -X and index 1 gives
// +X.
Vector3d Pipe::ConnectorDirection(int index) const
{
    const PipeState& state = StateAs<PipeState>();
    const Vector3d along = (state.end - state.start).Normalized();
    return index == 0 ? -along : along;
}

} // namespace rask::host
