/*
 * Declares the pipe element and its state; the getters read straight from that state, while the
 * drawn line is derived from it and rebuilt on every restore.
 */
#pragma once

#include "mep/MepElement.h"
#include "tolv/IPipe.h"

namespace rask::host {

struct PipeState final : MepState
{
    // The copy constructor takes the links and all fields along, so a field added here is cloned
    // without further work.
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<PipeState>(*this); }
    Vector3d start;
    Vector3d end;
    double diameter = 100.0;
    ElementId levelId;
};

class Pipe final : public MepElementImpl<tolv::IPipe>
{
public:
    Pipe(Document* document, ElementId id, ElementClass elementClass, const Vector3d& start,
         const Vector3d& end, double diameter, const ElementId& levelId);

    void Regenerate() override;
    void OnStateRestored() override { Regenerate(); }
    // The shape is a bare line, so picking needs the pipe's thickness from here: a diameter of 100
    // gives a radius of 50.
    double GetPickRadius() const override { return GetDiameter() / 2.0; }
    Vector3d GetStartPoint() const override { return StateAs<PipeState>().start; }
    Vector3d GetEndPoint() const override { return StateAs<PipeState>().end; }
    bool SetEndPoints(const Vector3d& start, const Vector3d& end) override;
    double GetDiameter() const override { return StateAs<PipeState>().diameter; }
    ElementId GetLevelId() const override { return StateAs<PipeState>().levelId; }
    Vector3d ProjectOnAxis(const Vector3d& point) const override;
    double DistanceToAxis(const Vector3d& point) const override;

    Vector3d ConnectorPosition(int index) const override;
    Vector3d ConnectorDirection(int index) const override;
};

} // namespace rask::host
