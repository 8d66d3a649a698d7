#pragma once

#include "rask/ActionBase.h"
#include "rask/IAction.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <functional>
#include <string>
#include <vector>

namespace rask {

class IUiView;

// The result of a snap: where the picked point was drawn to.
class RASK_EXPORT ISnap
{
public:
    virtual ~ISnap();
    virtual Vector3d GetSnappedPoint() const = 0;
};

// Lets an action shape the snap candidates of a pick; this host offers no snap candidates of its own.
class RASK_EXPORT ISnapCandidatesPreprocessor
{
public:
    virtual ~ISnapCandidatesPreprocessor();
};

class RASK_EXPORT IPickPointContext
{
public:
    virtual ~IPickPointContext();
    static OwnerPtr<IPickPointContext> Create();
    virtual void SetSnapCandidatesPreprocessor(ISnapCandidatesPreprocessor* preprocessor) = 0;
    virtual ISnapCandidatesPreprocessor* GetSnapCandidatesPreprocessor() const = 0;
    virtual OwnerPtr<IPickPointContext> Clone() const = 0;
};

// Where a pick-point child writes: the cursor point before each preview call and the picked point on a
// pick; the ended flag when the user stops picking (Escape or the right button).
struct RASK_EXPORT PickPointExchangeData
{
    PickPointExchangeData() = default;
    PickPointExchangeData(Vector3d* pPickedPoint, bool* pIsUserCancelled,
                          std::vector<Vector3d>* pPickedPoints, OwnerPtr<ISnap>* pSnap = nullptr,
                          std::vector<std::wstring>* pInputTexts = nullptr, int snapPlaneType = 0,
                          bool useStartPoint = false, int pickPointType = 1)
        : pickedPoint(pPickedPoint), isUserCancelled(pIsUserCancelled), pickedPoints(pPickedPoints),
          snap(pSnap), inputTexts(pInputTexts), snapPlaneType(snapPlaneType), useStartPoint(useStartPoint),
          pickPointType(pickPointType)
    {}

    Vector3d* pickedPoint = nullptr;
    bool* isUserCancelled = nullptr;
    std::vector<Vector3d>* pickedPoints = nullptr;
    OwnerPtr<ISnap>* snap = nullptr;
    std::vector<std::wstring>* inputTexts = nullptr;
    int snapPlaneType = 0;
    bool useStartPoint = false;
    int pickPointType = 1;
};

// (view, cursor point on the work plane, raw cursor point)
using PickPointPreviewCallback = std::function<void(IUiView*, const Vector3d&, const Vector3d&)>;

struct RASK_EXPORT PickPointActionConfig
{
    std::wstring prompt;
};

// The host's pick-point child action.
class RASK_EXPORT IPickPointAction : public ActionBase
{
public:
    // finishedMode 0: the child ends after one pick. Empty when the record lacks the point or flag.
    static OwnerPtr<IPickPointAction> Create(const PickPointExchangeData& exchangeData,
                                             PickPointPreviewCallback previewCallback, int finishedMode = 0,
                                             bool flag = false,
                                             const PickPointActionConfig* config = nullptr);
    // A copy of the pick's context; set it back with SetContext for a change to take effect.
    virtual OwnerPtr<IPickPointContext> GetContext() const = 0;
    virtual void SetContext(OwnerPtr<IPickPointContext> context) = 0;
};

} // namespace rask
