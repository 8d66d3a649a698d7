/*
 * Feeds mouse, key and command events to the action stack of one view. Each call looks the view up
 * again among the open ones, so a driver may outlive its view: events are then dropped and queries
 * give null, zero or false. The calls that take a world point project it to screen pixels first
 * and send nothing when that fails.
 */
#include "rask/testing/EventDriver.h"

#include "command/ActionStack.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

namespace rask::testing {

namespace {
// Null for a view whose document was closed: events to it reach nothing.
host::UiView* HostView(IUiView* view)
{
    return host::UiDocumentViewManager::Instance().FindOpenView(view);
}
host::ActionStack* StackOf(IUiView* view)
{
    host::UiView* hostView = HostView(view);
    return hostView ? &host::ActionStack::For(*hostView) : nullptr;
}
} // namespace

// A null view means the view current at this moment; a later change of current view does not
// redirect the driver.
EventDriver::EventDriver(IUiView* view)
    : m_view(view ? view : host::UiDocumentViewManager::Instance().GetCurrentUiView())
{}

bool EventDriver::WorldToScreen(const Vector3d& world, int& x, int& y) const
{
    x = 0;
    y = 0;
    float depth = 0.0f;
    // The open check must come first: it keeps a closed view's pointer from reaching the
    // projection.
    return HostView(m_view) && UiViewUtility::WorldPositionToScreenPosition(m_view, world, x, y, depth);
}

void EventDriver::MoveTo(int x, int y)
{
    if (auto* stack = StackOf(m_view)) {
        stack->MouseMove(x, y);
    }
}

bool EventDriver::MoveToWorld(const Vector3d& world)
{
    int x = 0;
    int y = 0;
    if (!WorldToScreen(world, x, y)) {
        return false;
    }
    MoveTo(x, y);
    // True says that the point was projected and the move sent on, not that an action made use of
    // it.
    return true;
}

void EventDriver::LButtonDown(int x, int y)
{
    if (auto* stack = StackOf(m_view)) {
        stack->LButtonDown(x, y);
    }
}

void EventDriver::LButtonUp(int x, int y)
{
    if (auto* stack = StackOf(m_view)) {
        stack->LButtonUp(x, y);
    }
}

void EventDriver::Click(int x, int y)
{
    // The three events look up the stack separately, so if the press closes the view, the release
    // is dropped.
    MoveTo(x, y);
    LButtonDown(x, y);
    LButtonUp(x, y);
}

bool EventDriver::ClickWorld(const Vector3d& world)
{
    int x = 0;
    int y = 0;
    if (!WorldToScreen(world, x, y)) {
        return false;
    }
    Click(x, y);
    return true;
}

void EventDriver::LButtonDoubleClick(int x, int y)
{
    if (auto* stack = StackOf(m_view)) {
        stack->LButtonDoubleClick(x, y);
    }
}

void EventDriver::RButtonClick(int x, int y)
{
    if (auto* stack = StackOf(m_view)) {
        stack->RButtonDown(x, y);
        stack->RButtonUp(x, y);
    }
}

bool EventDriver::RButtonClickWorld(const Vector3d& world)
{
    int x = 0;
    int y = 0;
    if (!WorldToScreen(world, x, y)) {
        return false;
    }
    RButtonClick(x, y);
    return true;
}

void EventDriver::KeyDown(int key)
{
    if (auto* stack = StackOf(m_view)) {
        stack->KeyDown(key);
    }
}

void EventDriver::KeyUp(int key)
{
    if (auto* stack = StackOf(m_view)) {
        stack->KeyUp(key);
    }
}

void EventDriver::PressKey(int key)
{
    KeyDown(key);
    KeyUp(key);
}

void EventDriver::PressEscape()
{
    PressKey(ActionKeys::Escape);
}

void EventDriver::SendCommand(const wchar_t* commandId)
{
    if (auto* stack = StackOf(m_view)) {
        stack->Command(commandId);
    }
}

IUiView* EventDriver::GetView() const
{
    return HostView(m_view);
}

int EventDriver::GetActionDepth() const
{
    auto* stack = StackOf(m_view);
    // Zero stands both for a stack without actions and for a closed view; GetView tells them
    // apart.
    return stack ? stack->GetDepth() : 0;
}

IAction* EventDriver::GetInnermostAction() const
{
    auto* stack = StackOf(m_view);
    return stack ? stack->GetInnermost() : nullptr;
}

} // namespace rask::testing
