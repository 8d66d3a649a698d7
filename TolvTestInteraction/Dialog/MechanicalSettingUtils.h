#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/MepDoubleCompare.h"

#include <set>
#include <vector>

namespace rask {
class IDocument;
}

namespace tolv {

class IMepCurveSegment;
struct MepCurveSegmentInput;
struct MepCurveSizeInput;

// What the mechanical settings pages do to a document's piping model. Failures go to the debug warnings
// and the result tells the caller. None of these opens a transaction: they change the document inside
// the caller's.
class TOLVTESTINTERACTION_EXPORT MechanicalSettingUtils
{
public:
    // Appends the document's pipe segments, in creation order, after what the vector holds.
    static bool GetAllPipeSegments(const rask::IDocument* document,
                                   std::vector<IMepCurveSegment*>& pipeSegments);
    // Replaces the set, its comparator included, by the document's slopes.
    static bool GetPipeSettingsSlopes(const rask::IDocument* document,
                                      std::set<double, MepDoubleCompare>& slopes);
    static bool AddNewPipeSlope(rask::IDocument* document, double slope);
    static bool DeletePipeSlope(rask::IDocument* document, double slope);
    // A new segment with copies of the other segment's sizes; the sizes it refuses are left out.
    static IMepCurveSegment* CreatePipeSegmentByInputAndOtherMepSize(const MepCurveSegmentInput& input,
                                                                     const IMepCurveSegment* otherSegment);
    static bool AddNewMepSizeToPipeSegment(const MepCurveSizeInput& input, IMepCurveSegment* pipeSegment);
};

} // namespace tolv
