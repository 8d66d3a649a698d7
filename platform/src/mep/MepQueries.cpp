/*
 * Answers questions about a document by category: which placed elements it holds, and which types
 * can be used for them. The lists hold plain pointers to the document's elements, and a null
 * document gives an empty list. Pipes are the special case, as their types are elements of their
 * own and not part of a family.
 */
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/ILinkElementProxy.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IPipeType.h"
#include "tolv/TolvAndRaskElementConverter.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"

namespace tolv {

std::vector<rask::IElement*>
TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(const rask::IDocument* document,
                                                                           const rask::UniIdentity& category)
{
    std::vector<rask::IElement*> elements;
    if (!document) {
        return elements;
    }
    // The document's category lookup already leaves temporary elements out and keeps id order.
    for (rask::IElement* element : document->GetElementsByCategory(category)) {
        // Definitions and link proxies can carry the same category as real instances, so they are
        // sorted out by kind. Transient elements are tested here as well, so the result does not
        // rest on the lookup alone.
        if (!element || rask::IFamily::Cast(element) || rask::IInstanceType::Cast(element) ||
            rask::ILinkElementProxy::Cast(element) ||
            element->GetCreationOption() == rask::ElementCreationOptions::Transient) {
            continue;
        }
        elements.push_back(element);
    }
    return elements;
}

std::vector<rask::IElement*> TolvDocumentUtils::GetTypesByCategory(const rask::IDocument* document,
                                                                   const rask::UniIdentity& category)
{
    std::vector<rask::IElement*> types;
    if (!document) {
        return types;
    }
    // Pipe types are filed under a category of their own, so a request for the pipe category is
    // answered from that one.
    if (category == TolvCategoryUniIdentities::BICU_PIPE_CURVE) {
        for (rask::IElement* element :
             document->GetElementsByCategory(TolvCategoryUniIdentities::BICU_PIPE_TYPE)) {
            if (IPipeType::Cast(element)) {
                types.push_back(element);
            }
        }
        return types;
    }
    // For other categories the match is on what a family's instances are, not on the family's own
    // category. GetAllFamilies takes a non-const document, hence the cast.
    for (rask::IFamily* family : rask::IFamily::GetAllFamilies(const_cast<rask::IDocument*>(document))) {
        if (family->GetInstanceCategory() == category) {
            for (rask::IInstanceType* type : family->GetInstanceTypes()) {
                types.push_back(type);
            }
        }
    }
    return types;
}

IMepCurveSegment* TolvAndRaskElementConverter::ToMepCurveSegment(rask::IElement* element)
{
    return IMepCurveSegment::Cast(element);
}

} // namespace tolv
