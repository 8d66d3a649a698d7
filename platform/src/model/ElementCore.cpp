/*
 * Holds an element's state and routes edits to it through the owning document. A setter first asks
 * MutableState, which lets the document refuse or prepare the change, then writes the field, and
 * finally reports changes of name, category or shape so the indexes can follow. Shapes derived by
 * regeneration skip the first step but are still reported. The facades store nothing themselves
 * and work on the core that contains them.
 */
#include "model/ElementCore.h"

#include "model/Document.h"
#include "rask/IElementPositionPoints.h"
#include "rask/IFamily.h"

namespace rask {
IElement::~IElement() = default;
IElementBasicInformation::~IElementBasicInformation() = default;
IElementStatus::~IElementStatus() = default;
IElementModelShape::~IElementModelShape() = default;
IElementPositionPoints::~IElementPositionPoints() = default;
} // namespace rask

namespace rask::host {

// The shape is cloned because each state owns its own, while preservedFields is shared, which is
// sound because the text is const. A field added to the state must be added here too, or copies
// will lose it.
ElementState::ElementState(const ElementState& other)
    : name(other.name), category(other.category), typeId(other.typeId), visible(other.visible),
      shape(other.shape ? other.shape->CloneShape() : OwnerPtr<IGraphicsElementShape>()),
      preservedFields(other.preservedFields)
{}

ElementState::~ElementState() = default;

ElementCore::ElementCore(Document* document, ElementId id, ElementClass elementClass,
                         std::unique_ptr<ElementState> state)
    : m_document(document), m_id(id), m_class(elementClass),
      m_state(state ? std::move(state) : std::make_unique<ElementState>())
{}

ElementCore::~ElementCore() = default;

IDocument* ElementCore::GetOwnerDocument() const noexcept
{
    return m_document;
}

ElementState* ElementCore::MutableState()
{
    // Has to come before any write, while the state still holds the old values.
    if (!m_document->PrepareModify(*this)) {
        return nullptr;
    }
    return m_state.get();
}

std::unique_ptr<ElementState> ElementCore::SwapState(std::unique_ptr<ElementState> state)
{
    // The caller receives the former state and owns it. Pointers obtained earlier from
    // MutableState refer to that one, no longer to the element's current state.
    std::swap(m_state, state);
    return state;
}

void ElementCore::SetDerivedShape(OwnerPtr<IGraphicsElementShape> shape)
{
    m_state->shape = std::move(shape);
    m_document->OnShapeChanged(*this);
}

bool ElementCore::BasicInformationFacade::SetName(const std::wstring& name)
{
    // Checked before MutableState, so a rejected name never reaches the document as a change.
    if (!m_core.AcceptsName(name)) {
        return false;
    }
    ElementState* state = m_core.MutableState();
    if (!state) {
        return false;
    }
    // Copied before the write, because the document is told the old name to update its indexes;
    // the category passed along is unchanged.
    const std::wstring before = state->name;
    state->name = name;
    m_core.m_document->OnIndexedFieldsChanged(m_core, state->category, before);
    return true;
}

bool ElementCore::BasicInformationFacade::SetCategoryUid(const UniIdentity& category)
{
    ElementState* state = m_core.MutableState();
    if (!state) {
        return false;
    }
    const UniIdentity before = state->category;
    state->category = category;
    m_core.m_document->OnIndexedFieldsChanged(m_core, before, state->name);
    return true;
}

bool ElementCore::BasicInformationFacade::SetTypeId(const ElementId& typeId)
{
    ElementState* state = m_core.MutableState();
    if (!state) {
        return false;
    }
    // No index notice follows, since only category, name and shape are reported to the document.
    state->typeId = typeId;
    return true;
}

const IElement* ElementCore::BasicInformationFacade::GetType() const
{
    return m_core.m_document->GetElement(m_core.m_state->typeId);
}

UniIdentity ElementCore::BasicInformationFacade::GetElementUid() const
{
    // The core is not itself an IElement, so it looks itself up by id and casts the result;
    // elements that are not category elements yield the empty identity.
    const CategoryElement* category = CategoryElement::Cast(m_core.m_document->GetElement(m_core.m_id));
    return category ? category->GetDefinedCategoryUid() : UniIdentity();
}

bool ElementCore::StatusFacade::SetIsVisible(bool visible)
{
    ElementState* state = m_core.MutableState();
    if (!state) {
        return false;
    }
    state->visible = visible;
    return true;
}

bool ElementCore::ModelShapeFacade::SetGraphicsElementShape(OwnerPtr<IGraphicsElementShape> shape)
{
    ElementState* state = m_core.MutableState();
    if (!state) {
        return false;
    }
    state->shape = std::move(shape);
    m_core.m_document->OnShapeChanged(m_core);
    return true;
}

ElementCore* CoreOf(const IElement* element)
{
    // ElementImpl inherits from both the interface and ElementCore, which are unrelated types, so
    // the sideways cast needs dynamic_cast. A null element gives null.
    return dynamic_cast<ElementCore*>(const_cast<IElement*>(element));
}

} // namespace rask::host
