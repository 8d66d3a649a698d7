/*
 * Repeats a place-by-pick cycle in which a transaction group stays open from the creation of a
 * hidden instance until its point is picked. SelectPosition opens the group and starts a pick
 * child; the child fills m_placePoint and m_isPickEnded through pointers and calls back for the
 * preview; OnChildActionFinished then moves, shows and merges, and calls SelectPosition again.
 * m_groupId, m_groupDocument and m_instanceId describe the open cycle and are reset together once
 * it is merged or aborted. Failing steps reach AbortCycle through a scope guard.
 */
#include "Action/ActionCreatePointFamilyInstance.h"

#include "TolvModuleTranslation.h"
#include "rask/AlgorithmProject.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElementPositionPoints.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsPlane.h"
#include "rask/IHighlights.h"
#include "rask/IInstance.h"
#include "rask/IModelView.h"
#include "rask/IPickPointAction.h"
#include "rask/IPlane.h"
#include "rask/IReferencePlane.h"
#include "rask/ISelection.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/Matrix4d.h"
#include "rask/Vector2d.h"
#include "tolv/DronMoveUtils.h"
#include "vem/DronModelViewUtil.h"
#include "vem/GraphicsNodeUtils.h"
#include "vem/ILevel.h"

#include <functional>
#include <utility>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-05-20";
// The render layer of the preview, drawn over the model.
constexpr int kPreviewRenderLayer = 6;

// Runs its task when it goes out of scope, unless dismissed: a step that fails on any path ends its cycle.
// Declared before the step's transactions, so that they are let go first.
class OnFailure
{
public:
    explicit OnFailure(std::function<void()> task) : m_task(std::move(task)) {}
    // The task runs inside a destructor, which is noexcept by default: an exception leaving it
    // would terminate the program, so a task must deal with its own failures.
    ~OnFailure()
    {
        if (m_task) {
            m_task();
        }
    }
    // Two copies would run the same task twice. Deleting the copy operations also keeps the
    // implicit moves from being generated.
    OnFailure(const OnFailure&) = delete;
    OnFailure& operator=(const OnFailure&) = delete;
    void Dismiss() { m_task = nullptr; }

private:
    std::function<void()> m_task;
};

// The level the instance is related to when the work plane is no reference plane: the work level, else the
// lowest level, else the first from low to high. It may stay invalid.
rask::ElementId GetWorkLevelId(rask::IDocument* pDoc, rask::IModelView* pModelView)
{
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return rask::ElementId::InvalidID;
    }
    if (!pModelView) {
        DBG_WARN(L"pModelView为空", kAuthor, kDate);
        return rask::ElementId::InvalidID;
    }
    rask::ElementId levelId = vem::DronModelViewUtil::GetWorkLevelId(pModelView);
    if (!levelId.IsValidId()) {
        levelId = vem::DronModelViewUtil::GetLowestLevelId(pDoc);
    }
    // The full list is fetched only when both earlier lookups gave an invalid id; an empty list
    // leaves levelId as it is.
    if (!levelId.IsValidId()) {
        const std::vector<vem::ILevel*> levels = vem::LevelUtils::GetLevelsFromLowToHigh(pDoc);
        if (!levels.empty()) {
            levelId = levels.front()->GetElementId();
        }
    }
    return levelId;
}

// The projection of the point on the plane; false when there is none.
bool ProjectOnPlane(const rask::Vector3d& point, const rask::Plane& plane, rask::Vector3d& projected)
{
    rask::Vector2d uv;
    const bool projectedOk = rask::AlgorithmProject::Project(point, plane, uv, projected);
    return projectedOk || projected.IsValid();
}

rask::OwnerPtr<rask::IGraphicsPlane> GraphicsPlaneOf(const rask::IPlane& plane)
{
    return rask::IGraphicsPlane::CreateByDirections(plane.GetOrigin(), plane.GetDirectionU(),
                                                    plane.GetDirectionV());
}

// Whether the document is one of the open documents: a closed one may be gone.
bool IsOpenDocument(const rask::IDocument* pDoc, int runtimeId)
{
    // pDoc is only compared, never dereferenced, so the pointer of a document already destroyed
    // may be passed. The run-time id is read from the open document and tells apart a new document
    // that sits at the old address: same pointer, but id 7 where 5 was stored, gives false.
    for (const rask::IDocument* open : rask::IDocumentManager::Get()->GetOpenMainDocuments()) {
        if (open == pDoc && open->GetRuntimeId() == runtimeId) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace tolv {

ActionCreatePointFamilyInstance::ActionCreatePointFamilyInstance(EnWayToSetupRelatedPlane way,
                                                                 const rask::ElementId& familyId,
                                                                 const std::wstring& typeName)
    : m_way(way), m_familyId(familyId), m_typeName(typeName)
{}

// Asks only the list of open documents, whereas AbortCycle also accepts the document GetDoc
// returns. After a merge or an abort m_groupId is -1 and nothing is done here.
ActionCreatePointFamilyInstance::~ActionCreatePointFamilyInstance()
{
    // A backstop: the host ends an action through the pick end or ActionCancelled, which abort the cycle.
    if (m_groupId != -1 && IsOpenDocument(m_groupDocument, m_groupDocumentRuntimeId)) {
        rask::UserTransactionGroupUtils::Abort(m_groupDocument, m_groupId);
    }
}

// Clears selection and highlights, then starts the first cycle. A null view, UI document or
// database document ends it before a group is opened, so there is nothing to abort.
void ActionCreatePointFamilyInstance::InitAction(rask::IUiView* pCurrentView)
{
    if (!pCurrentView) {
        DBG_WARN(L"GetCurrentUiView()为空", kAuthor, kDate);
        return;
    }
    rask::IUiDocument* pUiDoc = pCurrentView->GetUiDocument();
    if (!pUiDoc) {
        DBG_WARN(L"pUiDoc为空", kAuthor, kDate);
        return;
    }
    rask::IDocument* pDoc = pUiDoc->GetDbDocument();
    if (!pDoc) {
        DBG_WARN(L"无效的文档", kAuthor, kDate);
        return;
    }
    rask::ISelection::Get()->Clear(pDoc);
    rask::IHighlights::Get()->Clear();
    SelectPosition(pCurrentView);
}

void ActionCreatePointFamilyInstance::OnChildActionFinished(rask::IUiView* pCurrentView,
                                                            const rask::ActionOutput&)
{
    // Every return before the cycle is merged ends it.
    OnFailure failure([this] { AbortCycle(); });
    if (!pCurrentView) {
        DBG_WARN(L"pCurrentView为空", kAuthor, kDate);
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

    // Tested before a transaction is created, because an ended pick places nothing. The guard is
    // dismissed since the abort is called by hand: it has to run before the finish status is set,
    // while the guard would run only on return.
    if (m_isPickEnded) {
        failure.Dismiss();
        // The abort takes the hidden instance of the open cycle with it; the host removes the preview of
        // the ending action.
        AbortCycle();
        MarkFinishStatus(rask::ActionFinishStatus::Finished);
        return;
    }

    rask::OwnerPtr<rask::IUserTransaction> opMoveTransaction =
        rask::IUserTransaction::Create(pDoc, Translate(L"对象移动"), false);
    if (!opMoveTransaction || !opMoveTransaction->Start()) {
        return;
    }
    // The work plane is read again here and not kept from the preview, so the move uses the plane
    // the view has now. A null graphics plane is caught inside MoveInstanceOnPlane.
    if (m_way == EnWayToSetupRelatedPlane::PickOnWorkPlane) {
        rask::IModelView* pModelView = pCurrentView->GetModelView();
        if (!pModelView) {
            DBG_WARN(L"pModelView为空", kAuthor, kDate);
            return;
        }
        rask::OwnerPtr<rask::IPlane> opPlane = pModelView->GetWorkPlane();
        if (!opPlane) {
            DBG_WARN(L"opPlane为空", kAuthor, kDate);
            return;
        }
        rask::OwnerPtr<rask::IGraphicsPlane> opGraphicsPlane = GraphicsPlaneOf(*opPlane);
        if (!MoveInstanceOnPlane(pDoc, m_placePoint, opGraphicsPlane.get(), pCurrentView)) {
            return;
        }
    }
    // Committed before the show step, which has a transaction of its own. The group is still open,
    // so a later failure takes this commit back too.
    if (!opMoveTransaction->Commit()) {
        return;
    }

    rask::IHighlights::Get()->Clear();

    rask::OwnerPtr<rask::IUserTransaction> opShowTransaction =
        rask::IUserTransaction::Create(pDoc, Translate(L"显示隐藏对象"), false);
    if (!opShowTransaction || !opShowTransaction->Start()) {
        return;
    }
    rask::IInstance* pInstance = rask::IInstance::Cast(pDoc->GetElement(m_instanceId));
    if (!pInstance) {
        DBG_WARN(L"Element为空", kAuthor, kDate);
        return;
    }
    rask::IElementStatus* pIElementStatus = pInstance->GetStatus();
    if (!pIElementStatus) {
        DBG_WARN(L"pIElementStatus为空", kAuthor, kDate);
        return;
    }
    // The order counts, and || stops at the first failure: the instance is made visible, the
    // transaction is committed, and only then is the group merged. If this commit fails, no merge
    // is tried and the guard aborts the group, the committed move included.
    if (!pIElementStatus->SetIsVisible(true) || !opShowTransaction->Commit() ||
        !rask::UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(pDoc)) {
        return;
    }

    failure.Dismiss();
    // Both transactions would otherwise live until the end of the function, while SelectPosition
    // below already opens the next group.
    opMoveTransaction.Reset();
    opShowTransaction.Reset();
    // Forgets the merged group, so that AbortCycle cannot address it if the next cycle fails to
    // start. m_groupDocumentRuntimeId may stay, as it is read only while m_groupId is not -1.
    m_groupId = -1;
    m_groupDocument = nullptr;
    m_instanceId = rask::ElementId::InvalidID;
    UpdateView();
    SelectPosition(pCurrentView);
}

void ActionCreatePointFamilyInstance::ActionCancelled()
{
    AbortCycle();
    MarkFinishStatus(rask::ActionFinishStatus::Cancelled);
}

void ActionCreatePointFamilyInstance::SelectPosition(rask::IUiView* pCurrentView)
{
    if (!pCurrentView) {
        DBG_WARN(L"pCurrentView为空", kAuthor, kDate);
        return;
    }
    rask::IUiDocument* pUiDoc = pCurrentView->GetUiDocument();
    if (!pUiDoc) {
        DBG_WARN(L"pUiDoc为空", kAuthor, kDate);
        return;
    }
    rask::IDocument* pDoc = pUiDoc->GetDbDocument();
    if (!pDoc) {
        DBG_WARN(L"无效的文档", kAuthor, kDate);
        return;
    }

    CleanupTempGraphicsShape();
    // A failed start returns before the guard below exists, so no abort is tried for a group that
    // was never opened.
    if (!rask::UserTransactionGroupUtils::Start(pDoc, Translate(L"放置对象到"), m_groupId)) {
        return;
    }
    // Remembered because the abort may come much later, from ActionCancelled or the destructor,
    // where no view is passed in to find the document.
    m_groupDocument = pDoc;
    m_groupDocumentRuntimeId = pDoc->GetRuntimeId();
    OnFailure failure([this] { AbortCycle(); });

    rask::OwnerPtr<rask::IUserTransaction> opTransaction =
        rask::IUserTransaction::Create(pDoc, Translate(L"创建DRON普通点式族实例"), false);
    if (!opTransaction || !opTransaction->Start()) {
        return;
    }
    rask::IModelView* pModelView = pCurrentView->GetModelView();
    if (!pModelView) {
        DBG_WARN(L"pModelView为空", kAuthor, kDate);
        return;
    }

    rask::ElementId relatedPlaneId = vem::DronModelViewUtil::GetReferencePlaneIdOfWorkPlane(pModelView);
    if (!relatedPlaneId.IsValidId() || !rask::IReferencePlane::Cast(pDoc->GetElement(relatedPlaneId))) {
        relatedPlaneId = GetWorkLevelId(pDoc, pModelView);
    }

    rask::OwnerPtr<rask::IOnePointInstanceInput> opInput =
        rask::IOnePointInstanceInput::Create(pDoc, relatedPlaneId, m_familyId, m_typeName);
    rask::IInstance* pInstance = rask::IInstance::CreateByOnePoint(*opInput, true, true);
    if (!pInstance) {
        DBG_WARN(L"pInstance为空", kAuthor, kDate);
        return;
    }
    const rask::IElementBasicInformation* pIElementBasicInformation = pInstance->GetBasicInformation();
    if (!pIElementBasicInformation) {
        DBG_WARN(L"pIElementBasicInformation为空", kAuthor, kDate);
        return;
    }
    // Stored for the later steps: preview and move find the instance through this id, and no
    // element pointer is kept between them.
    m_instanceId = pIElementBasicInformation->GetElementId();
    rask::IElementStatus* pIElementStatus = pInstance->GetStatus();
    if (!pIElementStatus) {
        DBG_WARN(L"pIElementStatus为空", kAuthor, kDate);
        return;
    }
    // Hidden, so that only the preview copy is seen while the pick runs. The commit closes this
    // transaction but not the group, so an abort can still remove the instance.
    if (!pIElementStatus->SetIsVisible(false) || !opTransaction->Commit()) {
        return;
    }

    // Without a pick child no callback would complete this cycle, so the return lets the guard
    // abort it.
    if (m_way == EnWayToSetupRelatedPlane::PickOnWorkPlane && !SelectPositionOnWorkPlane()) {
        return;
    }
    // Another way starts no pick: the cycle stays open until the action ends.
    failure.Dismiss();
}

bool ActionCreatePointFamilyInstance::SelectPositionOnWorkPlane()
{
    SetPromptMessage(Translate(L"放置到工作平面：请输入对象的放置点"));
    // The flag is shared with the pick child by pointer; a value left from an earlier pick would
    // make OnChildActionFinished end the action.
    m_isPickEnded = false;

    // The callback captures this, and the exchange data holds addresses of fields, so the action
    // must outlive the child.
    rask::PickPointPreviewCallback callback = [this](rask::IUiView* pView, const rask::Vector3d& pos,
                                                     const rask::Vector3d& rawPos) {
        PreviewOnWorkPlane(pView, pos, rawPos);
    };
    const rask::PickPointExchangeData exchangeData(&m_placePoint, &m_isPickEnded, &m_pickedPoints, nullptr,
                                                   nullptr, 0, false, 1);
    rask::OwnerPtr<rask::IAction> opPickPointAction =
        rask::IPickPointAction::Create(exchangeData, callback, 0, false, nullptr);
    if (!opPickPointAction) {
        return false;
    }
    StartChildAction(std::move(opPickPointAction));
    return true;
}

void ActionCreatePointFamilyInstance::PreviewOnWorkPlane(rask::IUiView* pCurrentView,
                                                         const rask::Vector3d& pos, const rask::Vector3d&)
{
    // The old preview is removed before the checks, so a failing check leaves none instead of one
    // at a stale place.
    CleanupTempGraphicsShape();
    if (!pCurrentView) {
        DBG_WARN(L"当前pCurrentView为空", kAuthor, kDate);
        return;
    }
    rask::IModelView* pModelView = pCurrentView->GetModelView();
    if (!pModelView) {
        DBG_WARN(L"pModelView为空", kAuthor, kDate);
        return;
    }
    rask::OwnerPtr<rask::IPlane> opPlane = pModelView->GetWorkPlane();
    if (!opPlane) {
        DBG_WARN(L"opPlane为空", kAuthor, kDate);
        return;
    }
    rask::OwnerPtr<rask::IGraphicsPlane> opGraphicsPlane = GraphicsPlaneOf(*opPlane);
    PreviewInstanceMoveOnPlane(pModelView->GetDocument(), pos, opGraphicsPlane.get());
}

// Draws a shifted copy of the hidden instance's graphics and leaves the instance where it was
// created. Each call therefore measures from the same start point, and the shifts do not add up
// from one cursor position to the next.
void ActionCreatePointFamilyInstance::PreviewInstanceMoveOnPlane(rask::IDocument* pDoc,
                                                                 const rask::Vector3d& pos,
                                                                 rask::IGraphicsPlane* pPlane)
{
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }
    if (!pPlane) {
        DBG_WARN(L"当前pPlane为空", kAuthor, kDate);
        return;
    }

    // A group drawn like a shape of the preview layer.
    rask::OwnerPtr<rask::IGraphicsNodeGroup> opGroup = vem::GraphicsNodeUtils::TransferGRepToGGroup(
        rask::IGraphicsElementShape::Create(kPreviewRenderLayer));

    const rask::IElement* pElement = pDoc->GetElement(m_instanceId);
    if (!pElement) {
        DBG_WARN(L"pElement为空", kAuthor, kDate);
        return;
    }
    const rask::IElementModelShape* pIElementModelShape = pElement->GetModelShape();
    if (!pIElementModelShape) {
        DBG_WARN(L"pIElementModelShape为空", kAuthor, kDate);
        return;
    }
    // An instance without a graphics shape gives an empty group and no warning. The children are
    // cloned because the group is transformed below, while the originals belong to the element.
    if (const rask::IGraphicsElementShape* pShape = pIElementModelShape->GetGraphicsElementShape()) {
        for (int i = 0; i < pShape->GetChildrenCount(); ++i) {
            opGroup->AddChild(pShape->GetChild(i)->Clone());
        }
    }
    rask::IGraphicsStyleManager* pIGraphicsStyleManager = pDoc->GetGraphicsStyleManager();
    if (!pIGraphicsStyleManager) {
        DBG_WARN(L"pIGraphicsStyleManager为空", kAuthor, kDate);
        return;
    }
    opGroup->SetGraphicsStyleId(pIGraphicsStyleManager->GetGraphicsStyleIdByCategory(
        rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE));

    const rask::IElementPositionPoints* pIElementPositionPoints = pElement->GetPositionPoints();
    if (!pIElementPositionPoints) {
        DBG_WARN(L"pIElementPositionPoints为空", kAuthor, kDate);
        return;
    }
    // Both points are projected, so the shift stays within the plane. With projections (1, 2, 0)
    // and (4, 6, 0) the translation is (3, 4, 0), however far the two points were from the plane.
    const rask::Plane plane = pPlane->GetPlane();
    rask::Vector3d origin;
    rask::Vector3d target;
    if (!ProjectOnPlane(pIElementPositionPoints->GetPoint(0), plane, origin) ||
        !ProjectOnPlane(pos, plane, target)) {
        DBG_WARN(L"没有获得有效投影点", kAuthor, kDate);
        return;
    }

    rask::Matrix4d translation;
    translation.MakeTranslate(target - origin);
    opGroup->Transform(translation);
    DrawTempGraphicsNodeGroup(std::move(opGroup));
    UpdateView();
}

// Makes the real move with the same projection and subtraction as the preview, so for the same
// point and plane the instance lands where its copy was drawn. The caller must have a transaction
// open and treat false as a failed cycle; nothing is committed or aborted here.
bool ActionCreatePointFamilyInstance::MoveInstanceOnPlane(rask::IDocument* pDoc, const rask::Vector3d& pos,
                                                          rask::IGraphicsPlane* pPlane,
                                                          rask::IUiView* pCurrentView)
{
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return false;
    }
    if (!pPlane) {
        DBG_WARN(L"当前pPlane为空", kAuthor, kDate);
        return false;
    }
    if (!pCurrentView) {
        DBG_WARN(L"pCurrentView为空", kAuthor, kDate);
        return false;
    }
    rask::IInstance* pInstance = rask::IInstance::Cast(pDoc->GetElement(m_instanceId));
    if (!pInstance) {
        DBG_WARN(L"Element为空", kAuthor, kDate);
        return false;
    }

    const rask::Plane plane = pPlane->GetPlane();
    rask::Vector3d origin;
    if (const rask::IElementPositionPoints* pIElementPositionPoints = pInstance->GetPositionPoints()) {
        if (!ProjectOnPlane(pIElementPositionPoints->GetPoint(0), plane, origin)) {
            DBG_WARN(L"没有获得有效投影点", kAuthor, kDate);
            return false;
        }
    }
    rask::Vector3d target;
    if (!ProjectOnPlane(pos, plane, target)) {
        DBG_WARN(L"没有获得有效投影点", kAuthor, kDate);
        return false;
    }
    if (!tolv::DronMoveUtils::MoveElement(pInstance, target - origin, pCurrentView->GetModelView())) {
        return false;
    }

    rask::IDocument* pDocument = pInstance->GetDocument();
    if (!pDocument) {
        DBG_WARN(L"pDocument为空", kAuthor, kDate);
        return false;
    }
    rask::IRegenerator* pRegenerator = pDocument->GetRegenerator();
    if (!pRegenerator) {
        DBG_WARN(L"pRegenerator为空", kAuthor, kDate);
        return false;
    }
    // Regenerated inside the caller's open transaction, so the new geometry is committed together
    // with the move.
    pRegenerator->RegenerateElement(pInstance->GetElementId());
    return true;
}

// Called by the guards, at the pick end and from ActionCancelled, also when no cycle is open: the
// preview is cleared in any case, and an id of -1 stops the rest. A second call in a row leaves
// the document alone.
void ActionCreatePointFamilyInstance::AbortCycle()
{
    // The preview shows an instance that goes with the cycle.
    CleanupTempGraphicsShape();
    if (m_groupId == -1) {
        return;
    }
    // The group's document is this action's own, or one still open; a closed one took its groups with it.
    if (m_groupDocument == GetDoc() || IsOpenDocument(m_groupDocument, m_groupDocumentRuntimeId)) {
        rask::UserTransactionGroupUtils::Abort(m_groupDocument, m_groupId);
    }
    // Reset even when the abort was skipped for a closed document, so that the old pointer and ids
    // are not used again.
    m_groupId = -1;
    m_groupDocument = nullptr;
    m_instanceId = rask::ElementId::InvalidID;
}

} // namespace tolv
