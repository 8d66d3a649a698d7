#pragma once

#include "mep/MepElement.h"
#include "rask/host/HostExport.h"
#include "tolv/IMepCurveSegment.h"

#include <string>
#include <vector>

namespace rask::host {

// The first rule a size breaks: the file field it is stored in and what it must be; null field when the
// size keeps every rule.
struct SizeRuleBreak
{
    const char* field = nullptr;
    const wchar_t* rule = L"";
};
SizeRuleBreak CheckSizeRules(const tolv::MepCurveSizeInput& size);

class RASK_HOST_EXPORT MepSize final : public tolv::IMepSize
{
public:
    explicit MepSize(const tolv::MepCurveSizeInput& data) : m_data(data) {}
    rask::OwnerPtr<tolv::IMepSize> Clone() const override;
    double GetNominalDiameter() const override { return m_data.nominalDiameter; }
    double GetInnerDiameter() const override { return m_data.innerDiameter; }
    double GetOuterDiameter() const override { return m_data.outerDiameter; }
    double GetMinimumBendRadius() const override { return m_data.minimumBendRadius; }
    double GetPressureRating() const override { return m_data.pressureRating; }
    int GetUsage() const override { return m_data.usage; }
    const tolv::MepCurveSizeInput& Data() const { return m_data; }

private:
    tolv::MepCurveSizeInput m_data;
};

// A segment's state: its links stay empty (a segment has no connectors). A copy clones every size, so
// that an image taken by a transaction shares nothing with the live catalogue.
struct PipeSegmentState final : MepState
{
    PipeSegmentState() = default;
    PipeSegmentState(const PipeSegmentState& other);
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<PipeSegmentState>(*this); }

    std::wstring description;
    double roughness = 0.0;
    // Ascending nominal diameters, each more than the tolerance above the one before; never empty owners.
    std::vector<OwnerPtr<tolv::IMepSize>> sizes;
};

// Where in the ascending catalogue a size of that nominal goes; false when a stored one lies within the
// tolerance.
bool FindSizePlace(const std::vector<OwnerPtr<tolv::IMepSize>>& sizes, double nominal, std::size_t& place);

class PipeSegment final : public MepElementImpl<tolv::IMepCurveSegment>
{
public:
    using MepElementImpl<tolv::IMepCurveSegment>::MepElementImpl;

    void Regenerate() override {}
    Vector3d ConnectorPosition(int) const override { return Vector3d(); }
    Vector3d ConnectorDirection(int) const override { return Vector3d(); }
    bool AcceptsName(const std::wstring& name) const override;

    const std::wstring& GetSegmentName() const override { return State().name; }
    const std::wstring& GetDescription() const override { return Data().description; }
    double GetRoughness() const override { return Data().roughness; }
    bool SetRoughness(double roughness) override;
    bool SetDescription(const std::wstring& description) override;
    const std::vector<OwnerPtr<tolv::IMepSize>>& GetMepSizes() const override { return Data().sizes; }
    bool AddMepSize(OwnerPtr<tolv::IMepSize>&& size) override;
    bool RemoveMepSize(double nominal) override;

private:
    const PipeSegmentState& Data() const { return StateAs<PipeSegmentState>(); }
};

// Another segment of the document that has the name; null when none.
const PipeSegment* FindOtherSegmentNamed(const Document& document, const std::wstring& name,
                                         const ElementId& self = ElementId::InvalidID);

} // namespace rask::host
