/*
 * Places an element of an existing link type into the current document. ExecuteCommand validates
 * the parameters, makes sure the link's file exists and the link is loaded, and settles the
 * placement type. From there control splits: the two manual types return a pick action whose
 * callbacks lead to PreviewAtPoint and PlaceAtPickedPoint, while other types are placed at once in
 * a transaction. The pick callbacks work on a copy of the run's choice, because the members hold
 * only the latest run.
 */
#include "Link/VemCreateLinkDocumentElementCommand.h"

#include "Link/VemLinkModelUtils.h"
#include "Link/VemLinkSorvaneModelDlg.h"
#include "Link/VemLinkTypes.h"
#include "Link/VemPickLinkModelPlacePointAction.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/CommandParameters.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/GraphicsNodeUtils.h"
#include "rask/IAction.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/UiCommonDialog.h"
#include "vem/GraphicsNodeUtils.h"

#include <QDialog>

#include <cstdint>
#include <string>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";
// The same key is passed on to VemReloadLinkModel, and LinkModelCmd fills it in when it starts
// this command, so the spelling must stay equal on all sides.
constexpr const wchar_t* kLinkTypeIdKey = L"LinkDocumentTypeId";
// Optional: without this entry the placement dialog asks. LinkModelCmd sends it, having shown that
// dialog itself, so the user is not asked twice.
constexpr const wchar_t* kPlacementTypeKey = L"LinkModePlacementType";
constexpr const wchar_t* kCreateLinkElementStep = L"创建链接对象";

void ShowCreateLinkElementFailed()
{
    rask::UiCommonDialog::ShowMessageBox(Translate(L"错误"), L"创建链接对象失败", rask::UiCommonDialog::Ok);
}

// The document of the view, with the warnings of a missing view, UI document or document.
rask::IDocument* DocumentOfView(rask::IUiView* pCurrentView, rask::IUiDocument*& pUiDoc)
{
    // Cleared first, so the caller gets no stale pointer when the view is missing. When only the
    // document is missing, pUiDoc stays set and the result is null, so callers test the returned
    // document.
    pUiDoc = nullptr;
    if (!pCurrentView) {
        DBG_WARN(L"pCurrentView为空", kAuthor, kDate);
        return nullptr;
    }
    pUiDoc = pCurrentView->GetUiDocument();
    if (!pUiDoc) {
        DBG_WARN(L"pUiDoc为空", kAuthor, kDate);
        return nullptr;
    }
    rask::IDocument* pDoc = pUiDoc->GetDbDocument();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
    }
    return pDoc;
}

} // namespace

// LinkModelCmd starts this command by this name; a change here has to be made there too.
CreateLinkDocumentElementCommand::CreateLinkDocumentElementCommand()
    : tolv::TolvCommandBase(L"VemCreateLinkDocumentElement", false)
{}

CreateLinkDocumentElementCommand::~CreateLinkDocumentElementCommand() = default;

bool CreateLinkDocumentElementCommand::IsEnabledImpl() const
{
    return rask::CmdStatusUtils::IsInDocumentEnvironment();
}

bool CreateLinkDocumentElementCommand::IsVisibleImpl() const
{
    return rask::CmdStatusUtils::IsInDocumentEnvironment();
}

rask::OwnerPtr<rask::IAction>
CreateLinkDocumentElementCommand::ExecuteCommand(const rask::CommandParameters& parameters)
{
    rask::IDocument* pDoc = GetCurrentDocument();
    if (!pDoc) {
        DBG_WARN(L"IDocument为空", kAuthor, kDate);
        return nullptr;
    }

    // Only an empty set is refused. ReadLinkTypeId in the shared steps wants exactly one entry,
    // which would not do here, where the placement type may come along.
    if (parameters.empty()) {
        DBG_WARN(L"所需参数个数不正确", kAuthor, kDate);
        return nullptr;
    }
    const auto linkTypeIdIt = parameters.find(kLinkTypeIdKey);
    if (linkTypeIdIt == parameters.end()) {
        DBG_WARN(L"所需参数不存在", kAuthor, kDate);
        return nullptr;
    }
    m_linkDocumentTypeId = rask::ElementId::Create(linkTypeIdIt->second.AsInt64());
    // Any negative id is refused, such as the member's initial -1; 0 passes and is left to the
    // lookup below.
    if (m_linkDocumentTypeId.AsInt64() < 0) {
        DBG_WARN(L"m_linkDocumentTypeId无效", kAuthor, kDate);
        return nullptr;
    }

    rask::ILinkDocumentType* pLinkType =
        rask::ILinkDocumentType::Cast(pDoc->GetElement(m_linkDocumentTypeId));
    if (!pLinkType) {
        DBG_WARN(L"pLinkType无效", kAuthor, kDate);
        return nullptr;
    }
    std::wstring path;
    pLinkType->GetFilePath(path);
    // The file is checked before the load state, so a link whose file is gone is refused even
    // while it is still loaded.
    if (!rask::FileInfo(path).Exists()) {
        rask::UiCommonDialog::ShowMessageBox(Translate(L"链接模型"),
                                             Translate(L"该链接文件丢失，请确认链接文件路径是否正确"),
                                             rask::UiCommonDialog::Ok);
        return nullptr;
    }
    if (!pLinkType->IsLoaded()) {
        const int answer = rask::UiCommonDialog::ShowMessageBox(
            Translate(L"链接模型"), Translate(L"当前模型已经被卸载，是否重新加载？"),
            rask::UiCommonDialog::Ok | rask::UiCommonDialog::Cancel);
        if (answer != rask::UiCommonDialog::Ok) {
            return nullptr;
        }
        // Reloading is left to its own command, which gets the link type under the same key, as a
        // 64-bit integer.
        const rask::CommandParameters reloadParameters = {
            {kLinkTypeIdKey,
             rask::CommandParameterValue(static_cast<std::int64_t>(m_linkDocumentTypeId.AsInt64()))}};
        rask::ICommandManager* pCmdMgr = rask::ICommandManager::Get();
        if (!pCmdMgr) {
            DBG_WARN(L"pCmdMgr为空", kAuthor, kDate);
            return nullptr;
        }
        pCmdMgr->RunCommandWithParameters(L"VemReloadLinkModel", reloadParameters);
    }
    // The outcome of the reload command is not read above; asking the link type again catches a
    // reload that did not succeed. A link that was loaded from the start simply passes.
    if (!pLinkType->IsLoaded()) {
        DBG_WARN(L"pLinkType无效", kAuthor, kDate);
        return nullptr;
    }

    // Kept in a local until the choice is settled, so a cancelled dialog leaves m_placementType as
    // the previous run set it.
    int placementType = 0;
    const auto placementTypeIt = parameters.find(kPlacementTypeKey);
    if (placementTypeIt != parameters.end()) {
        placementType = placementTypeIt->second.AsInt();
    } else {
        vem::SvLinkSorvaneModelDlg dialog(vem::AutoCenterToCenter, nullptr);
        if (dialog.exec() != QDialog::Accepted) {
            return nullptr;
        }
        placementType = dialog.GetPlacementType();
    }
    m_placementType = placementType;

    // Only these two types need a point from the user. Any other value, whether from the parameter
    // or the dialog, falls through to the immediate placement below.
    if (m_placementType == vem::ManualOriginAtPoint || m_placementType == vem::ManualCenterAtPoint) {
        auto opAction = rask::MakeOwner<vem::PickLinkModelPlacementPointAction>();
        if (!opAction) {
            DBG_WARN(L"opAction指针为空", kAuthor, kDate);
            return nullptr;
        }
        // Both lambdas copy this choice. If a pick starts for link type 12 and a second run then
        // sets m_linkDocumentTypeId to 15, the first pick still previews and places 12. They also
        // capture this, so the command object has to live as long as the action can call them.
        const RunChoice run{m_linkDocumentTypeId, m_placementType};
        opAction->SetPickPointFinishedCallback(
            [this, run](rask::IUiView* pView, const rask::Vector3d& point) {
                PlaceAtPickedPoint(run, pView, point);
            });
        opAction->SetPickPointUpdateCallback([this, run](rask::IUiView* pView, const rask::Vector3d& point) {
            return PreviewAtPoint(run, pView, point);
        });
        return rask::OwnerPtr<rask::IAction>(std::move(opAction));
    }

    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, kCreateLinkElementStep, true);
    if (!opUt) {
        DBG_WARN(L"opUt无效", kAuthor, kDate);
        return nullptr;
    }
    rask::ILinkDocumentElement* pLinkElement = rask::ILinkDocumentElement::Create(pDoc, m_linkDocumentTypeId);
    if (!pLinkElement) {
        ShowCreateLinkElementFailed();
        return nullptr;
    }
    // No point was picked on this path, so a default-constructed vector fills the argument.
    vem::SvLinkModelUtils::PlaceLinkModelByType(pDoc, pLinkElement, m_placementType, rask::Vector3d());
    opUt->Commit();
    return nullptr;
}

// Shares PlaceAtPickedPoint with the pick's lambda; only the source of the choice differs, here
// the members, there the copy taken when the pick started.
void CreateLinkDocumentElementCommand::OnPickPointFinishedCallback(rask::IUiView* pCurrentView,
                                                                   const rask::Vector3d& point)
{
    PlaceAtPickedPoint({m_linkDocumentTypeId, m_placementType}, pCurrentView, point);
}

rask::OwnerPtr<rask::IGraphicsNodeGroup>
CreateLinkDocumentElementCommand::OnPickPointUpdateCallback(rask::IUiView* pCurrentView,
                                                            const rask::Vector3d& point)
{
    return PreviewAtPoint({m_linkDocumentTypeId, m_placementType}, pCurrentView, point);
}

// The document comes from the view that was picked in, not from GetCurrentDocument, so the id in
// run has to belong to that view's document. Creation and placement share one transaction, and the
// views are updated only after its commit.
void CreateLinkDocumentElementCommand::PlaceAtPickedPoint(const RunChoice& run, rask::IUiView* pCurrentView,
                                                          const rask::Vector3d& point)
{
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = DocumentOfView(pCurrentView, pUiDoc);
    if (!pDoc) {
        return;
    }
    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, kCreateLinkElementStep, true);
    if (!opUt) {
        DBG_WARN(L"opUt为空", kAuthor, kDate);
        return;
    }
    rask::ILinkDocumentElement* pLinkElement =
        rask::ILinkDocumentElement::Create(pDoc, run.linkDocumentTypeId);
    if (!pLinkElement) {
        ShowCreateLinkElementFailed();
        return;
    }
    vem::SvLinkModelUtils::PlaceLinkModelByType(pDoc, pLinkElement, run.placementType, point);
    opUt->Commit();
    pUiDoc->UpdateViews(false);
}

// Works in two stages. Inside the transaction a link is created, placed, regenerated and its shape
// copied; after the rollback only the copy is styled and returned. Null means there is no preview
// for this point.
rask::OwnerPtr<rask::IGraphicsNodeGroup>
CreateLinkDocumentElementCommand::PreviewAtPoint(const RunChoice& run, rask::IUiView* pCurrentView,
                                                 const rask::Vector3d& point)
{
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = DocumentOfView(pCurrentView, pUiDoc);
    if (!pDoc) {
        return nullptr;
    }
    // The link is placed for real to take its graphics, then rolled back: the preview never reaches the
    // model or the undo history.
    rask::OwnerPtr<rask::IUserTransaction> ut =
        rask::IUserTransaction::Create(pDoc, Translate(kCreateLinkElementStep), true);
    if (!ut) {
        DBG_WARN(L"ut为空", kAuthor, kDate);
        return nullptr;
    }
    rask::ILinkDocumentElement* pLinkElement =
        rask::ILinkDocumentElement::Create(pDoc, run.linkDocumentTypeId);
    if (!pLinkElement) {
        ShowCreateLinkElementFailed();
        return nullptr;
    }
    vem::SvLinkModelUtils::PlaceLinkModelByType(pDoc, pLinkElement, run.placementType, point);

    rask::IRegenerator* pGegenerator = pDoc->GetRegenerator();
    if (!pGegenerator) {
        DBG_WARN(L"pGegenerator指针为空", kAuthor, kDate);
        return nullptr;
    }
    // The shape is read while the transaction is still open, and no commit follows, so the
    // regeneration is asked for explicitly and has to come after the placement.
    pGegenerator->RegenerateElement(pLinkElement->GetElementId());

    const rask::IElementModelShape* pElemShape = pLinkElement->GetModelShape();
    if (!pElemShape) {
        DBG_WARN(L"pElemShape指针为空", kAuthor, kDate);
        return nullptr;
    }
    const rask::IGraphicsElementShape* pGrapElemShape = pElemShape->GetGraphicsElementShape();
    if (!pGrapElemShape) {
        DBG_WARN(L"pGrapElemShape指针为空", kAuthor, kDate);
        return nullptr;
    }
    // The original shape belongs to an element that the rollback takes away, hence the copy.
    // pLinkElement, pElemShape and pGrapElemShape must not be used once the rollback has run.
    rask::OwnerPtr<rask::IGraphicsNode> clone = pGrapElemShape->Clone();
    rask::OwnerPtr<rask::IGraphicsElementShape> tempGrep =
        rask::TransferOwnershipCast<rask::IGraphicsElementShape>(clone);
    if (!tempGrep) {
        DBG_WARN(L"无效的tempGrep指针", kAuthor, kDate);
        return nullptr;
    }
    // Has to be set before the conversion below, which moves tempGrep away.
    tempGrep->SetRenderPriority(0);
    rask::OwnerPtr<rask::IGraphicsNodeGroup> tempGGroup =
        vem::GraphicsNodeUtils::TransferGRepToGGroup(std::move(tempGrep));
    if (!tempGGroup) {
        DBG_WARN(L"tempGGroup指针为空", kAuthor, kDate);
        return nullptr;
    }
    // Keeps the pick from snapping to its own preview.
    tempGGroup->SetIsSnappable(false);
    ut->Rollback();

    // The copied styles and materials are cleaned out before the temporary style is set on the
    // group; in the reverse order the cleaning could take the new style away again.
    rask::GraphicsNodeUtils::CleanGraphicsNodeStyleAndMaterial(pDoc, tempGGroup.get());
    rask::IGraphicsStyleManager* pGraphStyleManager = pDoc->GetGraphicsStyleManager();
    if (!pGraphStyleManager) {
        DBG_WARN(L"pGraphStyleManager指针为空", kAuthor, kDate);
        return nullptr;
    }
    tempGGroup->SetGraphicsStyleId(pGraphStyleManager->GetGraphicsStyleIdByCategory(
        rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE));
    return tempGGroup;
}

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, CreateLinkDocumentElementCommand)
