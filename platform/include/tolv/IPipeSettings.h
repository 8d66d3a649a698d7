#pragma once

#include "rask/IElement.h"
#include "rask/RaskExport.h"
#include "tolv/MepDoubleCompare.h"

#include <set>

namespace rask {
class IDocument;
}

namespace tolv {

// A project document's pipe settings: one recorded element that the host makes with the document. It
// changes only inside transactions, is undone and saved, and is neither counted nor listed among the
// model elements; it cannot be deleted. A component document has none.
class RASK_EXPORT IPipeSettings : public rask::IElement
{
public:
    // Two slopes closer than this are one slope.
    static constexpr double SLOPE_TOLERANCE = 1e-6;

    // The document's settings; null for a component document or no document.
    static IPipeSettings* GetPipeSettings(const rask::IDocument* document);

    // Ascending; the comparator carries SLOPE_TOLERANCE.
    virtual const std::set<double, MepDoubleCompare>& GetSlopes() const = 0;
    // Refused (false, with a debug warning) for a value that is not finite, not greater than 0 or within
    // the tolerance of a stored slope, and outside a transaction.
    virtual bool AddSlope(double slope) = 0;
    // Removes the stored slope nearest to the value when it lies within the tolerance (the lower of two
    // at the same distance).
    virtual bool DeleteSlope(double slope) = 0;
};

} // namespace tolv
