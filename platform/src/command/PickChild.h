#pragma once

#include "rask/ActionBase.h"
#include "rask/Vector3d.h"

namespace rask::host {

// How every pick child stops: Escape, the right button or a cancel by the host set the record's ended
// flag and end the child.
template <typename Interface>
class PickChild : public Interface
{
public:
    void ActionCancelled() override { EndPicking(); }
    bool OnRButtonDown(IUiView*, const Vector3d&) override
    {
        EndPicking();
        return true;
    }
    bool OnKeyDown(IUiView*, int key) override
    {
        if (key == ActionKeys::Escape) {
            EndPicking();
            return true;
        }
        return false;
    }

protected:
    explicit PickChild(bool* endedFlag) : m_endedFlag(endedFlag) {}
    // Before the child ends on a stop.
    virtual void OnPickingEnded() {}

private:
    void EndPicking()
    {
        *m_endedFlag = true;
        OnPickingEnded();
        this->MarkFinishStatus(ActionFinishStatus::Cancelled);
    }

    bool* m_endedFlag;
};

} // namespace rask::host
