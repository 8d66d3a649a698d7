/*
 * Runs a cycle of point picks, each of which ends in one committed fitting. InitAction stores the
 * chosen type as the preset and starts the first pick; OnChildActionFinished builds the fitting
 * and starts the next pick, until the pick child has set m_isPickEnded. While a pick runs, its
 * callback builds the same kind of fitting in a transaction that is rolled back, so that only the
 * drawn shape remains. Both paths go through CreatePipeFitting, which takes its position from
 * m_placePoint, a member the pick child fills through a pointer.
 */
#include "Action/ActionTestDrawPipeFitting.h"

#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IDocument.h"
#include "rask/IModelView.h"
#include "rask/IPickPointAction.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

#include <utility>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-05-20";

// The fitting's connector that the placement joins to the picked pipe; null, with the warning, when the
// fitting has none.
tolv::IConnector* ConnectingConnector(tolv::IPipeFitting* pPipeFitting)
{
    tolv::IConnectorManager* pConnectorManager = pPipeFitting->GetConnectorManager();
    if (!pConnectorManager) {
        DBG_WARN(L"pConnectorManager为空", kAuthor, kDate);
        return nullptr;
    }
    // Connector 0 stands for the joining end, so the connector order of the fitting decides which
    // end meets the pipe.
    tolv::IConnector* pConnectingConnector = pConnectorManager->GetConnector(0);
    if (!pConnectingConnector) {
        DBG_WARN(L"pConnectingConnector无效", kAuthor, kDate);
    }
    return pConnectingConnector;
}

// Presets are written and read under this one category, whatever category the constructor was
// given; using another one in only some of the calls would make CreatePipeFitting miss the stored
// values.
const rask::UniIdentity& FittingCategory()
{
    return tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING;
}

} // namespace

ActionDrawPipeFitting::ActionDrawPipeFitting(const rask::UniIdentity& category, int presetIndex,
                                             const rask::ElementId& familyId, const rask::ElementId& typeId)
    : ActionDrawTolvInstanceBase(category, presetIndex, familyId, typeId, -1)
{}

ActionDrawPipeFitting::ActionDrawPipeFitting() : ActionDrawTolvInstanceBase()
{
    m_isPickEnded = false;
}

ActionDrawPipeFitting::~ActionDrawPipeFitting() = default;

void ActionDrawPipeFitting::InitAction(rask::IUiView* pCurrentView)
{
    if (!GetCurrentDocument()) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }
    // Returns nothing, so a failure in here only warns and the pick below starts all the same.
    UpdatePresetParameters();
    SetCursorType(1);
    GettingInstancePlacePoint();
}

void ActionDrawPipeFitting::OnChildActionFinished(rask::IUiView* pCurrentView,
                                                  const rask::ActionOutput& childOutput)
{
    // GettingInstancePlacePoint clears the flag before each pick, so a true value comes from the
    // child that has just finished: no fitting is placed, the leftover preview is removed and the
    // action ends.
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
        DBG_WARN(L"无效的文档指针", kAuthor, kDate);
        return;
    }

    // The transaction belongs to the view's document, while CreatePipeFitting builds in
    // GetCurrentDocument(); the commit covers the fitting only when both are the same document.
    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, Translate(L"创建PipeFitting点式族实例"));
    if (!opUt) {
        DBG_WARN(L"opUt无效", kAuthor, kDate);
        return;
    }
    tolv::IPipeFitting* pPipeFitting = CreatePipeFitting(false, true, rask::ElementCreationOptions::Normal);
    if (!pPipeFitting) {
        DBG_WARN(L"pPipeFitting为空", kAuthor, kDate);
        return;
    }
    tolv::IConnector* pConnectingConnector = ConnectingConnector(pPipeFitting);
    if (!pConnectingConnector) {
        return;
    }
    // Without a picked pipe this step is skipped, and the fitting is committed unconnected at the
    // picked point.
    if (tolv::IPipe* pPipe = GetPickedPipe()) {
        tolv::MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPosition(
            pPipeFitting, pConnectingConnector, pPipe, GetPositionOnPickedPipe());
    }
    // CreatePipeFitting has regenerated the fitting once already, but before it was joined to the
    // pipe; this second pass takes the connection into account and has to precede the commit.
    pPipeFitting->Regenerate();
    opUt->Commit();
    UpdateView();

    // Starting another pick here is what keeps the cycle going after a placement.
    GettingInstancePlacePoint();
}

// Works in two separate transactions. The first is committed, so the type stays stored for
// m_presetIndex; the second exists only to obtain a fitting whose id the property panel can be
// given, and is rolled back. When storing the type fails, the panel is not touched.
void ActionDrawPipeFitting::UpdatePresetParameters() const
{
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }

    {
        // The enclosing block destroys this transaction object before the second transaction is
        // created.
        rask::OwnerPtr<rask::IUserTransaction> opTransaction =
            rask::IUserTransaction::Create(pDoc, Translate(L"保存当前创建实例的族类型到预设参数"), true);
        if (!opTransaction) {
            DBG_WARN(L"opTransaction无效", kAuthor, kDate);
            return;
        }
        if (!tolv::TolvElementPresetParameterUtils::SetPresetInstanceType(pDoc, FittingCategory(),
                                                                          m_presetIndex, m_instanceTypeId)) {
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
    const tolv::IPipeFitting* pPipeFitting =
        CreatePipeFitting(false, false, rask::ElementCreationOptions::Transient);
    // The rollback destroys the fitting: its id is read first.
    const rask::ElementId fittingId =
        pPipeFitting ? pPipeFitting->GetElementId() : rask::ElementId::InvalidID;
    // Runs after a failed creation too, so the temporary transaction is closed on both paths.
    opUserTran->Rollback();
    // After the rollback the pointer only tells whether the creation succeeded; it must not be
    // dereferenced any more.
    if (pPipeFitting) {
        // The base's panel update is not const; it changes only the panel, never this action.
        const_cast<ActionDrawPipeFitting*>(this)->UpdatePropertyPanel(fittingId);
    }
}

void ActionDrawPipeFitting::GettingInstancePlacePoint()
{
    SetPromptMessage(Translate(L"请输入管件插入点"));
    // A true value left here would make OnChildActionFinished end the action instead of placing a
    // fitting.
    m_isPickEnded = false;

    // The lambda captures a bare this, so the pick child must not call it once this action is
    // gone.
    rask::PickPointPreviewCallback callback = [this](rask::IUiView* pView, const rask::Vector3d& pos,
                                                     const rask::Vector3d& rawPos) {
        PreviewByPlacePoint(pView, pos, rawPos);
    };
    // The child gets the addresses of these members and reports through them, so they must stay
    // valid while it runs. OnChildActionFinished and CreatePipeFitting later read the results from
    // the members, not from the child's output.
    const rask::PickPointExchangeData exchangeData(&m_placePoint, &m_isPickEnded, &m_pickedPoints, nullptr,
                                                   nullptr, 0, false, 1);
    rask::OwnerPtr<rask::IAction> upPickPointAction =
        rask::IPickPointAction::Create(exchangeData, callback, 0, false, nullptr);
    if (!upPickPointAction) {
        DBG_WARN(L"upPickPointAction无效", kAuthor, kDate);
        return;
    }
    StartChildAction(std::move(upPickPointAction));
}

// Repeats the steps of a real placement, but ends in a rollback. The fitting is placed at
// m_placePoint by CreatePipeFitting, not at pos or rawPos.
void ActionDrawPipeFitting::PreviewByPlacePoint(rask::IUiView* pCurrentView, const rask::Vector3d& pos,
                                                const rask::Vector3d& rawPos)
{
    if (!pCurrentView) {
        DBG_WARN(L"pCurrentView无效", kAuthor, kDate);
        return;
    }
    rask::IModelView* pModelView = pCurrentView->GetModelView();
    if (!pModelView) {
        DBG_WARN(L"pModelView为空", kAuthor, kDate);
        return;
    }
    rask::IDocument* pDoc = pModelView->GetDocument();
    if (!pDoc) {
        DBG_WARN(L"无效的文档指针", kAuthor, kDate);
        return;
    }

    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, Translate(L"创建预览对象"));
    if (!opUt) {
        DBG_WARN(L"无效的opUt指针", kAuthor, kDate);
        return;
    }
    tolv::IPipeFitting* pPipeFitting = CreatePipeFitting(false, true, rask::ElementCreationOptions::Normal);
    if (!pPipeFitting) {
        DBG_WARN(L"pPipeFitting为空", kAuthor, kDate);
        return;
    }
    tolv::IConnector* pConnectingConnector = ConnectingConnector(pPipeFitting);
    if (!pConnectingConnector) {
        return;
    }
    // The preview has its own connection call; the rest of the sequence matches
    // OnChildActionFinished, and a change to one should be weighed for the other.
    if (tolv::IPipe* pPipe = GetPickedPipe()) {
        tolv::MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPositionForPreview(
            pPipeFitting, pConnectingConnector, pPipe, GetPositionOnPickedPipe());
    }
    // Has to come before the shape is read, or the preview would show the fitting as it was before
    // the connection.
    pPipeFitting->Regenerate();
    // A copy of the shape: it outlives the rollback that removes the fitting.
    DrawPreviewGRep(pPipeFitting->GetGraphicsElementShape());
    opUt->Rollback();
    UpdateView();
}

// Needs a transaction opened by the caller, who also decides whether the fitting is kept: here the
// callers commit one and roll back the other two. Returns null, with a warning, when the document,
// the level or the instance is not available.
tolv::IPipeFitting* ActionDrawPipeFitting::CreatePipeFitting(bool firstFlag, bool secondFlag,
                                                             rask::ElementCreationOptions option) const
{
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return nullptr;
    }

    tolv::PipeFittingInput input;
    input.Document = pDoc;
    input.InstanceTypeId = m_instanceTypeId;
    input.FirstFlag = firstFlag;
    input.SecondFlag = secondFlag;
    input.CreationOption = option;
    input.CategoryUid = FittingCategory();

    rask::ElementId levelId;
    // The level stored in the preset wins; the default level is only asked for when the preset
    // gives none.
    if (!tolv::TolvElementPresetParameterUtils::GetPresetBaseLevel(pDoc, FittingCategory(), m_presetIndex,
                                                                   levelId)) {
        levelId = GetDefaultLevelElementId();
    }
    if (!levelId.IsValidId()) {
        DBG_WARN(L"associatedPlaneId无效", kAuthor, kDate);
        return nullptr;
    }
    input.LevelId = levelId;

    double levelOffset = 0.0;
    if (!tolv::TolvElementPresetParameterUtils::GetPresetBaseLevelOffset(pDoc, FittingCategory(),
                                                                         m_presetIndex, levelOffset)) {
        // Discards whatever a failed lookup may have left in the variable.
        levelOffset = 0.0;
    }
    input.LevelOffset = levelOffset;
    input.Position = m_placePoint;

    tolv::IMepInstance* pMepInstance = tolv::TolvFamilyUtils::CreateTolvInstance(input);
    if (!pMepInstance) {
        DBG_WARN(L"pMepInstance为空", kAuthor, kDate);
        return nullptr;
    }
    // The creation call returns a general instance; a type that does not produce a pipe fitting
    // ends here with null.
    tolv::IPipeFitting* pPipeFitting = tolv::IPipeFitting::Cast(pMepInstance);
    if (!pPipeFitting) {
        DBG_WARN(L"pPipeFitting为空", kAuthor, kDate);
        return nullptr;
    }
    pPipeFitting->Regenerate();
    return pPipeFitting;
}
