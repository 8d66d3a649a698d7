#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "tolv/IMepElement.h"

#include <string>
#include <vector>

namespace rask {
class IDocument;
}

namespace tolv {

// One size of a segment's catalogue. Diameters in mm; the bend radius (mm) and the pressure rating are 0
// when not given; usage 1 offers the size in size lists, 0 keeps it without offering it.
struct MepCurveSizeInput
{
    double nominalDiameter = 0.0;
    double innerDiameter = 0.0;
    double outerDiameter = 0.0;
    double minimumBendRadius = 0.0;
    double pressureRating = 0.0;
    int usage = 1;
};

struct MepCurveSegmentInput
{
    rask::IDocument* document = nullptr;
    std::wstring name;
    std::wstring description;
    // mm
    double roughness = 0.0;
    std::vector<MepCurveSizeInput> sizes;
};

// An immutable size, owned by one segment; it changes by being removed and another added.
class RASK_EXPORT IMepSize
{
public:
    virtual ~IMepSize();
    // Empty (with a debug warning) unless the three diameters are finite and greater than 0, the inner
    // is at most the outer, the bend radius and the pressure are finite and at least 0, and the usage is
    // 0 or 1.
    static rask::OwnerPtr<IMepSize> Create(const MepCurveSizeInput& input);
    // A deep copy of its own.
    virtual rask::OwnerPtr<IMepSize> Clone() const = 0;

    virtual double GetNominalDiameter() const = 0;
    virtual double GetInnerDiameter() const = 0;
    virtual double GetOuterDiameter() const = 0;
    virtual double GetMinimumBendRadius() const = 0;
    virtual double GetPressureRating() const = 0;
    virtual int GetUsage() const = 0;
};

// A pipe segment: a named material with its roughness and its catalogue of sizes. A model element of
// category BICU_PIPE_SEGMENT whose element name is the segment name, unique among the document's
// segments; it has no shape and no connectors.
class RASK_EXPORT IMepCurveSegment : public IMepElement
{
public:
    // mm: two sizes whose nominal diameters differ by no more than this are one size.
    static constexpr double NOMINAL_TOLERANCE = 1e-3;

    // Inside a started transaction; null (with a debug warning) for no document, an empty name or one
    // another segment has, a roughness that is not finite or is below 0, or a size the catalogue would
    // refuse.
    static IMepCurveSegment* Create(const MepCurveSegmentInput& input);
    static IMepCurveSegment* Cast(rask::IElement* element);

    virtual const std::wstring& GetSegmentName() const = 0;
    virtual const std::wstring& GetDescription() const = 0;
    virtual double GetRoughness() const = 0;
    // Finite and at least 0.
    virtual bool SetRoughness(double roughness) = 0;
    virtual bool SetDescription(const std::wstring& description) = 0;

    // In ascending nominal order. A pointer taken from it stays valid until the segment changes again,
    // or a rollback, undo or redo puts another state in place.
    virtual const std::vector<rask::OwnerPtr<IMepSize>>& GetMepSizes() const = 0;
    // Takes the size over only when it is added: refused for an empty owner, a nominal within
    // NOMINAL_TOLERANCE of a stored one, or outside a transaction, and then the size stays the caller's.
    virtual bool AddMepSize(rask::OwnerPtr<IMepSize>&& size) = 0;
    // Removes the stored size nearest to the nominal when it lies within NOMINAL_TOLERANCE.
    virtual bool RemoveMepSize(double nominal) = 0;
};

} // namespace tolv
