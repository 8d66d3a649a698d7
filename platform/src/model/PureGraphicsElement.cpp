/*
 * Implements elements that carry only graphics and may be bound to one model view, and holds the
 * rule for which elements a view shows. The binding is an id in the element's state; IsShownInView
 * reads it back to hide the element from other views.
 */
#include "model/PureGraphicsElement.h"

#include "model/Document.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"

namespace rask {

IPureGraphicsElement* IPureGraphicsElement::Create(IDocument* document, int creationOption)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    // Option 1 gives a temporary element, any other value a model element.
    const host::ElementClass elementClass =
        creationOption == 1 ? host::ElementClass::Transient : host::ElementClass::Model;
    return hostDocument->CreateElement<host::PureGraphicsElement>(elementClass);
}

const std::wstring& IPureGraphicsElement::ClassType()
{
    static const std::wstring name = L"rask::IPureGraphicsElement";
    return name;
}

IPureGraphicsElement* IPureGraphicsElement::Cast(IElement* element)
{
    return dynamic_cast<IPureGraphicsElement*>(element);
}

const IPureGraphicsElement* IPureGraphicsElement::Cast(const IElement* element)
{
    return dynamic_cast<const IPureGraphicsElement*>(element);
}

} // namespace rask

namespace rask::host {

PureGraphicsElement::PureGraphicsElement(Document* document, ElementId id, ElementClass elementClass)
    : ElementImpl<IPureGraphicsElement>(document, id, elementClass, [] {
          auto state = std::make_unique<PureGraphicsState>();
          state->category = BuiltInCategoryUniIdentities::BICU_PURE_GRAPHICS;
          return state;
      }())
{}

// An invalid id is accepted and removes the binding, so the element shows in every view again.
bool PureGraphicsElement::SetModelViewId(const ElementId& modelViewId)
{
    auto* state = MutableStateAs<PureGraphicsState>();
    if (!state) {
        return false;
    }
    state->modelViewId = modelViewId;
    return true;
}

bool IsShownInView(const ElementCore& core, const ElementId& modelViewId)
{
    // Tests that apply to each kind of element come first; an element without a shape has nothing
    // to draw or pick.
    if (core.GetClass() == ElementClass::System || core.GetClass() == ElementClass::View ||
        !core.State().visible || !core.State().shape) {
        return false;
    }
    if (const auto* pure = dynamic_cast<const PureGraphicsElement*>(&core)) {
        const ElementId viewId = pure->GetModelViewId();
        // Unbound graphics show everywhere. Bound to view 12, they show when modelViewId is 12 and
        // not when it is 15. Elements of other types never reach this test.
        return !viewId.IsValid() || viewId == modelViewId;
    }
    return true;
}

} // namespace rask::host
