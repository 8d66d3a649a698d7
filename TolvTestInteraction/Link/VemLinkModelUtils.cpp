/*
 * Moves a link element to its place in the host document and takes link elements out of the
 * selection. Placement turns the chosen type into an offset, from the boxes of host and link or
 * from a given point, and applies it in the XY plane only. Clearing the selection works in two
 * passes: ids of matching elements are collected first and removed afterwards, so the selection's
 * list is not changed while it is being read. The two clearing overloads differ only in which
 * elements they match.
 */
#include "Link/VemLinkModelUtils.h"

#include "Link/VemLinkTypes.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/IElementFilter.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/ILinkDocumentType.h"
#include "rask/ILinkElementProxy.h"
#include "rask/ISelection.h"
#include "rask/MoveUtils.h"
#include "rask/UiCommonDialog.h"

#include <string>
#include <vector>

using tolv::Translate;

namespace vem {

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

rask::Box3d LinkBox(const rask::IElement* pLinkDocElement)
{
    const rask::ILinkDocumentElement* pLink = rask::ILinkDocumentElement::Cast(pLinkDocElement);
    return pLink ? pLink->GetBox() : rask::Box3d();
}

// The box of the host's own model; the cube around the origin when nothing of it has a shape.
rask::Box3d HostModelBox(rask::IDocument* pDoc)
{
    const rask::IDocumentManager* pDocManager = rask::IDocumentManager::Get();
    // The filter is optional: without a document manager or a filter, every element that has a
    // shape counts towards the box.
    const rask::IElementFilter* pFilter = pDocManager ? pDocManager->GetElementFilter() : nullptr;
    rask::Box3d box;
    for (const rask::IElement* pElement : pDoc->GetAllElements()) {
        if (!pElement || (pFilter && !pFilter->IsElementIncluded(pElement))) {
            continue;
        }
        const rask::IElementModelShape* pModelShape = pElement->GetModelShape();
        const rask::IGraphicsElementShape* pShape =
            pModelShape ? pModelShape->GetGraphicsElementShape() : nullptr;
        if (pShape) {
            box.MergeBox(pShape->GetBox());
        }
    }
    if (box.IsEmpty()) {
        // The center of this cube is (0, 0, 0), so centering a link on a host without shapes puts
        // the link's center over the origin.
        box = rask::Box3d(rask::Vector3d(-100, -100, -100), rask::Vector3d(100, 100, 100));
    }
    return box;
}

void MoveInPlane(rask::IElement* pLinkDocElement, rask::Vector3d offset)
{
    // The height of the link is kept: an offset of (5, 3, 12) moves it by (5, 3, 0). The vector is
    // a copy, so the caller's stays as it was.
    offset.SetZ(0.0);
    rask::MoveUtils::MoveElement(pLinkDocElement, offset, nullptr);
}

// The ids of the selected elements that the predicate accepts, in selection order.
template <typename Accept>
std::vector<rask::ElementId> CollectSelected(rask::IDocument* pDoc, Accept accept)
{
    std::vector<rask::ElementId> ids;
    for (const rask::IGraphicsNodeReference* it : rask::ISelection::Get()->GetGraphicsNodeReferences(pDoc)) {
        if (!it) {
            DBG_WARN(L"it为空", kAuthor, kDate);
            continue;
        }
        rask::IElement* pSelectedElement = pDoc->GetElement(it->GetElementId());
        if (!pSelectedElement) {
            DBG_WARN(L"selectedElement为空", kAuthor, kDate);
            continue;
        }
        if (accept(pSelectedElement)) {
            ids.push_back(pSelectedElement->GetElementId());
        }
    }
    return ids;
}

void RemoveFromSelection(rask::IDocument* pDoc, const std::vector<rask::ElementId>& ids)
{
    for (const rask::ElementId& id : ids) {
        // A new reference is built from the id alone, as the references read during collection may
        // be gone after the first removal.
        rask::OwnerPtr<rask::IGraphicsNodeReference> gnode = rask::IGraphicsNodeReference::Create();
        if (!gnode) {
            DBG_WARN(L"gnode为空", kAuthor, kDate);
            continue;
        }
        gnode->SetElementId(id);
        rask::ISelection::Get()->RemoveGraphicsNodeReference(pDoc, *gnode);
    }
}

bool HasEmptySelection(rask::IDocument* pDoc)
{
    return rask::ISelection::Get()->GetGraphicsNodeReferences(pDoc).empty();
}

} // namespace

void SvLinkModelUtils::PlaceLinkModelByType(rask::IDocument* pDoc, rask::IElement* pLinkDocElement, int type,
                                            const rask::Vector3d& point)
{
    if (!pDoc) {
        return;
    }
    if (!pLinkDocElement) {
        DBG_WARN(L"pLinkDocElement为空", kAuthor, kDate);
        return;
    }
    switch (type) {
    case AutoCenterToCenter:
        // The offset leads from the link's center to the host's: with the host at (10, 20, 5) and
        // the link at (4, 2, 1) it is (6, 18, 4), of which (6, 18, 0) is applied.
        MoveInPlane(pLinkDocElement,
                    HostModelBox(pDoc).GetCenter().Substract(LinkBox(pLinkDocElement).GetCenter()));
        break;
    case AutoBySharedCoordinates:
        // Only the message is shown; the link is not moved.
        rask::UiCommonDialog::ShowMessageBox(
            Translate(L"警告"), L"暂时不支持自动-通过坐标共享的链接模型放置方式", rask::UiCommonDialog::Ok);
        break;
    case ManualOriginAtPoint:
        // The point itself serves as the offset, which is right only while the link's origin still
        // lies at the host's origin, as after creation. An invalid point leaves the link in place.
        if (point.IsValid()) {
            MoveInPlane(pLinkDocElement, point);
        }
        break;
    case ManualCenterAtPoint:
        if (point.IsValid()) {
            // The link's center is subtracted so that the center, not the origin, lands on the
            // point: center (4, 2) and point (10, 10) give a move of (6, 8).
            MoveInPlane(pLinkDocElement, point.Substract(LinkBox(pLinkDocElement).GetCenter()));
        }
        break;
    default:
        // Origin to origin: the link stays where it was created.
        break;
    }
}

void SvLinkModelUtils::ClearLinkDocumentElementsSelection(rask::IDocument* pDoc)
{
    if (!pDoc || HasEmptySelection(pDoc)) {
        return;
    }
    const std::vector<rask::ElementId> ids = CollectSelected(pDoc, [](const rask::IElement* pElement) {
        return rask::ILinkDocumentElement::Cast(pElement) || rask::ILinkElementProxy::Cast(pElement);
    });
    RemoveFromSelection(pDoc, ids);
}

void SvLinkModelUtils::ClearLinkDocumentElementsSelection(rask::IDocument* pDoc,
                                                          const rask::ElementId& linkTypeId)
{
    // An invalid id clears nothing; it does not fall back to clearing all links.
    if (!pDoc || !linkTypeId.IsValidId() || HasEmptySelection(pDoc)) {
        return;
    }
    const std::vector<rask::ElementId> ids =
        CollectSelected(pDoc, [&linkTypeId](const rask::IElement* pElement) {
            // A proxy counts through the link element it belongs to.
            const rask::IElement* pLinkElement = pElement;
            if (const rask::ILinkElementProxy* pProxy = rask::ILinkElementProxy::Cast(pElement)) {
                pLinkElement = pProxy->GetOwnerElement();
            } else if (!rask::ILinkDocumentElement::Cast(pElement)) {
                return false;
            }
            if (!pLinkElement) {
                return false;
            }
            const rask::IElementBasicInformation* pBasicInformation = pLinkElement->GetBasicInformation();
            if (!pBasicInformation) {
                DBG_WARN(L"BasicInformation为空", kAuthor, kDate);
                return false;
            }
            const rask::IElement* pLinkType = pBasicInformation->GetType();
            // Types are compared by id, so with elements of two links selected, only those of the
            // given link are collected and the other link's stay selected.
            return pLinkType && pLinkType->GetElementId() == linkTypeId;
        });
    RemoveFromSelection(pDoc, ids);
}

} // namespace vem
