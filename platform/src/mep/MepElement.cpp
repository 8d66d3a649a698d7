/*
 * Gives access to the connectors of a MEP element, whose links live in the element's state. A
 * Connector asks its owner by index on each call, so it shows the state as it is now. Its link
 * queries all pass through LiveLink, which hides links to missing elements, while Links() gives
 * the stored records.
 */
#include "mep/MepElement.h"

namespace tolv {
IConnector::~IConnector() = default;
IConnectorManager::~IConnectorManager() = default;

IMepElement* IMepElement::Cast(rask::IElement* element)
{
    return dynamic_cast<IMepElement*>(element);
}
} // namespace tolv

namespace rask::host {

MepCore::~MepCore() = default;

tolv::IConnector* MepCore::GetConnector(int index) const
{
    if (index < 0 || index >= GetConnectorCount()) {
        return nullptr;
    }
    // Connector objects are made on the first request and then reused. Each sits behind its own
    // unique_ptr, so pointers already handed out survive the growth of the vector.
    if (m_connectors.size() < Links().size()) {
        for (int i = static_cast<int>(m_connectors.size()); i < GetConnectorCount(); ++i) {
            m_connectors.push_back(std::make_unique<Connector>(const_cast<MepCore&>(*this), i));
        }
    }
    return m_connectors[index].get();
}

// Writes one end only; the caller must set the matching link on the other element.
bool MepCore::SetLink(int index, const ConnectorLink& link)
{
    auto* state = m_core.MutableStateAs<MepState>();
    if (!state || index < 0 || index >= static_cast<int>(state->links.size())) {
        return false;
    }
    state->links[index] = link;
    return true;
}

namespace {
// A link to an element that is gone (deleted, until an undo brings it back) is no connection.
const ConnectorLink& LiveLink(const MepCore& owner, int index)
{
    // Static, so that a reference to it can be returned.
    static const ConnectorLink none;
    const ConnectorLink& link = owner.Links()[index];
    return link.IsConnected() && owner.Core().GetHostDocument()->GetElement(link.element) ? link : none;
}
} // namespace

// Null for a null element or one that is not a MEP element. The core is writable even when the
// element came in as const.
MepCore* MepCoreOf(const IElement* element)
{
    return dynamic_cast<MepCore*>(const_cast<IElement*>(element));
}

ElementId Connector::GetOwnerElementId() const
{
    return m_owner.Core().GetId();
}

Vector3d Connector::GetPosition() const
{
    return m_owner.ConnectorPosition(m_index);
}

Vector3d Connector::GetDirection() const
{
    return m_owner.ConnectorDirection(m_index);
}

bool Connector::IsConnected() const
{
    return LiveLink(m_owner, m_index).IsConnected();
}

ElementId Connector::GetConnectedElementId() const
{
    return LiveLink(m_owner, m_index).element;
}

int Connector::GetConnectedConnectorIndex() const
{
    return LiveLink(m_owner, m_index).index;
}

tolv::IConnector* Connector::GetConnectedConnector() const
{
    const ConnectorLink& link = LiveLink(m_owner, m_index);
    if (!link.IsConnected()) {
        return nullptr;
    }
    // The far element is looked up by id each time, since the link holds no pointer to it.
    MepCore* other = MepCoreOf(m_owner.Core().GetHostDocument()->GetElement(link.element));
    return other ? other->GetConnector(link.index) : nullptr;
}

} // namespace rask::host
