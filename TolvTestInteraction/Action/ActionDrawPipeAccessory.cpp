/*
 * Places devices at picked points and joins a device to the pipe picked there, if there is one.
 * InitAction saves the chosen type as a preset and starts a pick child; the child fills
 * m_placePoint and m_isPickEnded, and OnChildActionFinished creates, joins, regenerates and
 * commits, then starts the next pick. The preview takes the same route in a transaction that is
 * rolled back. Final placement and preview both get their position from m_placePoint and not from
 * an argument, so the child must have written it first.
 */
#include "Action/ActionDrawPipeAccessory.h"

#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IDocument.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/IPickFilter.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

#include <utility>

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-05-20";

// Admits pipes only, through their axis: a line node of the body.
class MepPipeFilter : public rask::IPickFilter
{
public:
    // The document is held by plain pointer and not owned; when it is null, both tests below
    // refuse everything.
    explicit MepPipeFilter(rask::IDocument* pDoc) : m_pDoc(pDoc) {}
    ~MepPipeFilter() override = default;

    bool AllowElement(const rask::ElementId& id) const override
    {
        const rask::IElement* pElement = m_pDoc ? m_pDoc->GetElement(id) : nullptr;
        if (!pElement) {
            return false;
        }
        const rask::IElementBasicInformation* pBasicInfor = pElement->GetBasicInformation();
        if (!pBasicInfor) {
            DBG_WARN(L"basicInfor为空", kAuthor, kDate);
            return false;
        }
        // Compared with the pipe category, not with the category given to the action: that one
        // belongs to the device being placed.
        return pBasicInfor->GetCategoryUid() == tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE;
    }

    // The node the first index of the reference's path names in the element's own model shape.
    bool AllowGraphicsNode(const rask::IGraphicsNodeReference& nodeReference) const override
    {
        const std::vector<int> path = nodeReference.GetGraphicsNodeIndexPath();
        if (path.empty() || !m_pDoc) {
            return false;
        }
        const rask::IElement* pElement = m_pDoc->GetElement(nodeReference.GetElementId());
        const rask::IElementModelShape* pModelShape = pElement ? pElement->GetModelShape() : nullptr;
        const rask::IGraphicsElementShape* pShape =
            pModelShape ? pModelShape->GetGraphicsElementShape() : nullptr;
        // The index may not fit the shape the element has now, so it is checked before GetChild.
        // With 3 children, 0 to 2 pass, while -1 and 3 are refused.
        if (!pShape || path[0] < 0 || path[0] >= pShape->GetChildrenCount()) {
            return false;
        }
        const rask::IGraphicsNode* pNode = pShape->GetChild(path[0]);
        // Other node types of a pipe's shape, and lines whose state is not 0, are refused, so a
        // pipe cannot be hit through them.
        return pNode && pNode->GetNodeType() == rask::GraphicsNodeType::Line && pNode->GetNodeState() == 0;
    }

    bool SetPickTargetOption(rask::IPickTarget*) override { return true; }

private:
    rask::IDocument* m_pDoc;
};

// Joins the device's connector 0 into the pipe the action picks at its place point, when it picks one;
// false, with the warning, when the device has no connector 0.
bool JoinIntoPickedPipe(const ActionDrawTolvInstanceBase& action, tolv::IMepDevice* pPipeDevice,
                        bool forPreview)
{
    tolv::IConnectorManager* pConnectorManager = pPipeDevice->GetConnectorManager();
    if (!pConnectorManager) {
        DBG_WARN(L"pConnectorManager为空", kAuthor, kDate);
        return false;
    }
    // Checked before the pipe is asked for, so a device without this connector is refused even at
    // a point where there is no pipe.
    tolv::IConnector* pConnectingConnector = pConnectorManager->GetConnector(0);
    if (!pConnectingConnector) {
        DBG_WARN(L"pConnectingConnector为空", kAuthor, kDate);
        return false;
    }
    // Having no pipe at the point is a normal case: the join is skipped, true is returned and the
    // device stands alone.
    if (tolv::IPipe* pPipe = action.GetPickedPipe()) {
        const rask::Vector3d position = action.GetPositionOnPickedPipe();
        if (forPreview) {
            tolv::MepCurveConnectionUtils::CreateDeviceAndMepCurveConnectionByPositionForPreview(
                pPipeDevice, pConnectingConnector, pPipe, position);
        } else {
            tolv::MepCurveConnectionUtils::CreateDeviceAndMepCurveConnectionByPosition(
                pPipeDevice, pConnectingConnector, pPipe, position);
        }
    }
    return true;
}

} // namespace

namespace tolv {

ActionDrawPipeAccessory::ActionDrawPipeAccessory(const rask::UniIdentity& category, int presetIndex,
                                                 const rask::ElementId& familyId,
                                                 const rask::ElementId& typeId)
    : ActionDrawTolvInstanceBase(category, presetIndex, familyId, typeId, -1)
{
    m_opPickFilter = rask::MakeOwner<MepPipeFilter>(GetCurrentDocument());
}

ActionDrawPipeAccessory::~ActionDrawPipeAccessory() = default;

// Uses the current document and ignores the view argument. UpdatePresetParameters returns nothing,
// so a failure in it does not keep the pick from starting.
void ActionDrawPipeAccessory::InitAction(rask::IUiView*)
{
    if (!GetCurrentDocument()) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }
    UpdatePresetParameters();
    SetCursorType(1);
    GettingInstancePlacePoint();
}

void ActionDrawPipeAccessory::OnChildActionFinished(rask::IUiView* pCurrentView, const rask::ActionOutput&)
{
    // Tested before the view and the document, so the action can finish even when the view is
    // null. No device is created on this path.
    if (m_isPickEnded) {
        CleanupTempGraphicsShape();
        MarkFinishStatus(rask::ActionFinishStatus::Finished);
        UpdateView();
        return;
    }

    if (!pCurrentView) {
        DBG_WARN(L"无效的pCurrentView指针", kAuthor, kDate);
        return;
    }
    rask::IUiDocument* pUiDoc = pCurrentView->GetUiDocument();
    if (!pUiDoc) {
        DBG_WARN(L"pUiDoc为空", kAuthor, kDate);
        return;
    }
    rask::IDocument* pDoc = pUiDoc->GetDbDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }

    rask::OwnerPtr<rask::IUserTransaction> ut =
        rask::IUserTransaction::Create(pDoc, Translate(L"创建管路附件"));
    if (!ut) {
        DBG_WARN(L"ut为空", kAuthor, kDate);
        return;
    }
    IMepDevice* pPipeDevice = CreatePipeAccessory(false, true, rask::ElementCreationOptions::Normal);
    if (!pPipeDevice) {
        DBG_WARN(L"pPipeDevice为空", kAuthor, kDate);
        return;
    }
    if (!JoinIntoPickedPipe(*this, pPipeDevice, false)) {
        return;
    }
    // Regenerated after the join, so that the geometry takes the connection into account, and
    // before the commit, so that it belongs to the same transaction.
    pPipeDevice->Regenerate();
    ut->Commit();
    UpdateView();

    GettingInstancePlacePoint();
}

// Works in two steps: the type is saved as the preset in a transaction that is committed, then a
// temporary device is created to get an id for the property panel, and rolled back. If saving
// fails, the method returns before the second step and the panel is not updated.
void ActionDrawPipeAccessory::UpdatePresetParameters() const
{
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }

    {
        rask::OwnerPtr<rask::IUserTransaction> opTransaction =
            rask::IUserTransaction::Create(pDoc, Translate(L"保存当前创建实例的族类型到预设参数"));
        if (!opTransaction) {
            DBG_WARN(L"opTransaction无效", kAuthor, kDate);
            return;
        }
        if (!TolvElementPresetParameterUtils::SetPresetInstanceType(pDoc, m_categoryUid, m_presetIndex,
                                                                    m_instanceTypeId)) {
            DBG_WARN(L"SetPresetInstanceType失败", kAuthor, kDate);
            return;
        }
        opTransaction->Commit();
    }

    rask::OwnerPtr<rask::IUserTransaction> opUserTran =
        rask::IUserTransaction::Create(pDoc, Translate(L"创建临时对象"));
    if (!opUserTran) {
        DBG_WARN(L"opUserTran无效", kAuthor, kDate);
        return;
    }
    const IMepDevice* pPipeDevice =
        CreatePipeAccessory(false, false, rask::ElementCreationOptions::Transient);
    // The rollback destroys the device: its id is read first.
    const rask::ElementId deviceId = pPipeDevice ? pPipeDevice->GetElementId() : rask::ElementId::InvalidID;
    // Comes before the null check, so the transaction is also closed when the creation failed.
    opUserTran->Rollback();
    if (!pPipeDevice) {
        DBG_WARN(L"pPipeDevice为空", kAuthor, kDate);
        return;
    }
    // The base's panel update is not const; it changes only the panel, never this action.
    const_cast<ActionDrawPipeAccessory*>(this)->UpdatePropertyPanel(deviceId);
}

void ActionDrawPipeAccessory::GettingInstancePlacePoint()
{
    SetPromptMessage(Translate(L"请输入设备插入点"));
    m_isPickEnded = false;

    rask::PickPointPreviewCallback callback = [this](rask::IUiView* pView, const rask::Vector3d& pos,
                                                     const rask::Vector3d& rawPos) {
        PreviewByPlacePoint(pView, pos, rawPos);
    };
    // The child receives addresses of this action's fields, m_opSnap among them, so the action
    // must outlive it.
    const rask::PickPointExchangeData exchangeData(&m_placePoint, &m_isPickEnded, &m_pickedPoints, &m_opSnap,
                                                   nullptr, 0, false, 1);
    rask::OwnerPtr<rask::IAction> upPickPointAction =
        rask::IPickPointAction::Create(exchangeData, callback, 0, false, nullptr);
    if (!upPickPointAction) {
        DBG_WARN(L"upPickPointAction无效", kAuthor, kDate);
        return;
    }
    StartChildAction(std::move(upPickPointAction));
}

// The accessory goes to the place point the pick child wrote; the arguments are not used.
void ActionDrawPipeAccessory::PreviewByPlacePoint(rask::IUiView*, const rask::Vector3d&,
                                                  const rask::Vector3d&)
{
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }

    rask::OwnerPtr<rask::IUserTransaction> ut =
        rask::IUserTransaction::Create(pDoc, Translate(L"创建预览对象"));
    if (!ut) {
        DBG_WARN(L"ut为空", kAuthor, kDate);
        return;
    }
    // Created with the same arguments as the final placement, so type, level and offset agree with
    // what a pick would place.
    IMepDevice* pPipeDevice = CreatePipeAccessory(false, true, rask::ElementCreationOptions::Normal);
    if (!pPipeDevice) {
        DBG_WARN(L"pPipeDevice为空", kAuthor, kDate);
        return;
    }
    if (!JoinIntoPickedPipe(*this, pPipeDevice, true)) {
        return;
    }
    pPipeDevice->Regenerate();
    // A copy of the shape: it outlives the rollback that removes the device.
    DrawPreviewGRep(pPipeDevice->GetGraphicsElementShape());
    // Undoes creation and join together, so following the cursor adds no devices to the document.
    ut->Rollback();
    UpdateView();
}

// Gathers the input for one device from the action's fields and the stored presets. It opens no
// transaction itself: each caller creates one first and decides between commit and rollback. The
// result may be null, which the callers check.
IMepDevice* ActionDrawPipeAccessory::CreatePipeAccessory(bool firstFlag, bool secondFlag,
                                                         rask::ElementCreationOptions option) const
{
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return nullptr;
    }

    MepDeviceInput input;
    input.Document = pDoc;
    input.InstanceTypeId = m_instanceTypeId;
    input.FirstFlag = firstFlag;
    input.SecondFlag = secondFlag;
    input.CreationOption = option;
    input.CategoryUid = m_categoryUid;

    rask::ElementId levelId;
    // A stored preset level wins over the default level. A preset that is found but invalid is not
    // replaced by the default: it fails the check below and no device is created.
    if (!TolvElementPresetParameterUtils::GetPresetBaseLevel(pDoc, m_categoryUid, m_presetIndex, levelId)) {
        levelId = GetDefaultLevelElementId();
    }
    if (!levelId.IsValidId()) {
        DBG_WARN(L"associatedPlaneId无效", kAuthor, kDate);
        return nullptr;
    }
    input.LevelId = levelId;

    double levelOffset = 0.0;
    // A missing offset is no error, unlike a missing level. The value is set again in case the
    // failed call wrote to it: a preset of 2.5 is passed on, an absent one gives 0.0.
    if (!TolvElementPresetParameterUtils::GetPresetBaseLevelOffset(pDoc, m_categoryUid, m_presetIndex,
                                                                   levelOffset)) {
        levelOffset = 0.0;
    }
    input.LevelOffset = levelOffset;
    input.Position = m_placePoint;

    return IMepDevice::Create(input);
}

} // namespace tolv
