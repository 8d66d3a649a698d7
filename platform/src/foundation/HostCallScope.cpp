#include "foundation/HostCallScope.h"

#include "foundation/HostSingleton.h"

#include <deque>
#include <utility>

namespace rask::host {

namespace {

int s_depth = 0;
void (*s_settle)() = nullptr;

std::deque<std::function<void()>>& Waiting()
{
    static NeverDestroyed<std::deque<std::function<void()>>> waiting;
    return waiting.get();
}

void RunWaiting()
{
    auto& waiting = Waiting();
    while (!waiting.empty()) {
        std::function<void()> work = std::move(waiting.front());
        waiting.pop_front();
        work();
    }
}

} // namespace

HostCallScope::HostCallScope()
{
    ++s_depth;
}

HostCallScope::~HostCallScope()
{
    if (s_depth == 1) {
        // Still counted as open: what this work runs and closes waits in the same queue.
        RunWaiting();
        if (s_settle) {
            s_settle();
        }
        // The settle may have ended actions whose destruction closed more.
        RunWaiting();
    }
    --s_depth;
}

bool HostCallScope::IsOpen()
{
    return s_depth > 0;
}

void HostCallScope::RunWhenOutside(std::function<void()> work)
{
    if (s_depth == 0) {
        work();
        return;
    }
    Waiting().push_back(std::move(work));
}

void HostCallScope::SetSettle(void (*settle)())
{
    s_settle = settle;
}

} // namespace rask::host
