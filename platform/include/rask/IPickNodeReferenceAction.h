#pragma once

#include "rask/ActionBase.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <string>
#include <vector>

namespace rask {

class IGraphicsNodeReference;
class IPickFilter;

// Where an element-pick child writes: the reference picked by a click (nearest along the view ray first,
// as the filter allows) and its picked point; the ended flag when the user stops picking (Escape or the
// right button).
struct RASK_EXPORT PickNodeReferenceExchangeData
{
    PickNodeReferenceExchangeData() = default;
    PickNodeReferenceExchangeData(bool replaceReferences,
                                  std::vector<OwnerPtr<IGraphicsNodeReference>>* pPickedReferences,
                                  bool* pIsUserCancelled, Vector3d* pPickedPoint, bool endOnEmptyPick,
                                  std::vector<Vector3d>* pPickedPoints)
        : replaceReferences(replaceReferences), pickedReferences(pPickedReferences),
          isUserCancelled(pIsUserCancelled), pickedPoint(pPickedPoint), endOnEmptyPick(endOnEmptyPick),
          pickedPoints(pPickedPoints)
    {}

    // True: a pick replaces the list's contents; false: it appends to them.
    bool replaceReferences = true;
    std::vector<OwnerPtr<IGraphicsNodeReference>>* pickedReferences = nullptr;
    bool* isUserCancelled = nullptr;
    // May be null.
    Vector3d* pickedPoint = nullptr;
    // False: a click on nothing the filter accepts is passed over and the child goes on picking; true: the
    // child ends with no reference written (a replaced list is left empty).
    bool endOnEmptyPick = false;
    // Each picked point is appended; may be null.
    std::vector<Vector3d>* pickedPoints = nullptr;
};

struct RASK_EXPORT PickNodeReferenceOption
{
    int cursorType = 0;
    // Shown while the child runs when not empty.
    std::wstring prompt;
    // The reference the next click would pick is drawn in the pre-highlight style under the cursor.
    bool preHighlight = true;
};

// The host's element-pick child action: every move picks under the cursor (and pre-highlights what a click
// would pick), a click writes the picked reference and ends the child.
class RASK_EXPORT IPickNodeReferenceAction : public ActionBase
{
public:
    // The child takes the filter over (null: every candidate is taken) and gives it a fresh pick target
    // through SetPickTargetOption before its first pick. The last argument is not used by this host. Empty
    // when the record lacks the reference list or the ended flag.
    static OwnerPtr<IAction> Create(const PickNodeReferenceExchangeData& exchangeData,
                                    OwnerPtr<IPickFilter> pickFilter,
                                    const PickNodeReferenceOption& option = PickNodeReferenceOption(),
                                    bool flag = false);
};

} // namespace rask
