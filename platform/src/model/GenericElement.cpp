/*
 * Creates generic elements in a document and keeps their text parameters in the element's state.
 * Create goes through the document's CreateElement, which is given the class, name and category;
 * reads then use StateAs and writes use MutableStateAs, which can refuse.
 */
#include "model/GenericElement.h"

#include "model/Document.h"
#include "rask/DebugMessageMgr.h"

namespace rask {

IGenericElement* IGenericElement::Create(IDocument* document, const std::wstring& name,
                                         const UniIdentity& category, ElementCreationOptions option)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    // Every option other than Transient gives a Model element, the class that ElementStore counts.
    const host::ElementClass elementClass = option == ElementCreationOptions::Transient
                                                ? host::ElementClass::Transient
                                                : host::ElementClass::Model;
    return hostDocument->CreateElement<host::GenericElement>(elementClass, name, category);
}

IGenericElement* IGenericElement::Cast(IElement* element)
{
    return dynamic_cast<IGenericElement*>(element);
}

} // namespace rask

namespace rask::host {

namespace {
// A free function because it runs while the base class is being constructed, before the element
// has a state or members to use.
std::unique_ptr<ElementState> MakeState(const std::wstring& name, const UniIdentity& category)
{
    auto state = std::make_unique<GenericElementState>();
    state->name = name;
    state->category = category;
    return state;
}
} // namespace

GenericElement::GenericElement(Document* document, ElementId id, ElementClass elementClass,
                               const std::wstring& name, const UniIdentity& category)
    : ElementImpl<IGenericElement>(document, id, elementClass, MakeState(name, category))
{}

std::wstring GenericElement::GetParameter(const std::wstring& key) const
{
    const auto& parameters = StateAs<GenericElementState>().parameters;
    auto found = parameters.find(key);
    // A missing key and a key stored with empty text look the same here; GetParameters tells them
    // apart. Looking up with find adds no entry.
    return found == parameters.end() ? std::wstring() : found->second;
}

bool GenericElement::SetParameter(const std::wstring& key, const std::wstring& value)
{
    // Null means the change is refused, and then nothing has been written. Otherwise an existing
    // key is overwritten.
    auto* state = MutableStateAs<GenericElementState>();
    if (!state) {
        return false;
    }
    state->parameters[key] = value;
    return true;
}

std::map<std::wstring, std::wstring> GenericElement::GetParameters() const
{
    return StateAs<GenericElementState>().parameters;
}

} // namespace rask::host
