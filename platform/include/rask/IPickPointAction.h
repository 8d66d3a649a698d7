#pragma once

#include "rask/IAction.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <functional>
#include <string>
#include <vector>

namespace rask {

class IUiView;

struct RASK_EXPORT PickPointSnap
{
    bool enabled = false;
};

// Where a pick-point child writes: the cursor point before each preview call and the picked point on a
// pick; the ended flag when the user stops picking (Escape or the right button).
struct RASK_EXPORT PickPointExchangeData
{
    PickPointExchangeData() = default;
    PickPointExchangeData(Vector3d* pPickedPoint, bool* pIsUserCancelled, std::vector<Vector3d>* pPickedPoints,
                          PickPointSnap* pSnap = nullptr, std::vector<std::wstring>* pInputTexts = nullptr,
                          int snapPlaneType = 0, bool useStartPoint = false, int pickPointType = 1)
        : pickedPoint(pPickedPoint), isUserCancelled(pIsUserCancelled), pickedPoints(pPickedPoints),
          snap(pSnap), inputTexts(pInputTexts), snapPlaneType(snapPlaneType), useStartPoint(useStartPoint),
          pickPointType(pickPointType)
    {
    }

    Vector3d* pickedPoint = nullptr;
    bool* isUserCancelled = nullptr;
    std::vector<Vector3d>* pickedPoints = nullptr;
    PickPointSnap* snap = nullptr;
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

class RASK_EXPORT IPickPointAction
{
public:
    // finishedMode 0: the child ends after one pick. Empty when the record lacks the point or flag.
    static OwnerPtr<IAction> Create(const PickPointExchangeData& exchangeData,
                                    PickPointPreviewCallback previewCallback, int finishedMode = 0,
                                    bool flag = false, const PickPointActionConfig* config = nullptr);
};

} // namespace rask
