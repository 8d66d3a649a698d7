#include "rask/ActionBase.h"
#include "rask/IPickPointAction.h"
#include "rask/IPickFilter.h"

namespace rask {

IPickFilter::~IPickFilter() = default;

namespace {

// Picks one point on the view's work plane. The cursor point goes into the record before each preview
// call, the picked point on a click; Escape and the right button set the ended flag.
class PickPointAction final : public ActionBase
{
public:
    PickPointAction(const PickPointExchangeData& data, PickPointPreviewCallback preview, int finishedMode,
                    const PickPointActionConfig* config)
        : m_data(data), m_preview(std::move(preview)), m_finishedMode(finishedMode)
    {
        if (config) {
            m_prompt = config->prompt;
        }
    }

    void InitAction(IUiView*) override
    {
        if (!m_prompt.empty()) {
            SetPromptMessage(m_prompt);
        }
        *m_data.isUserCancelled = false;
    }
    void ActionCancelled() override { EndPicking(); }
    bool OnMovePoint(IUiView* view, const Vector3d& pos) override
    {
        *m_data.pickedPoint = pos;
        if (m_preview) {
            m_preview(view, pos, pos);
        }
        return true;
    }
    bool OnLButtonDown(IUiView*, const Vector3d& pos) override
    {
        *m_data.pickedPoint = pos;
        if (m_data.pickedPoints) {
            m_data.pickedPoints->push_back(pos);
        }
        if (m_finishedMode == 0) {
            MarkFinishStatus(ActionFinishStatus::Finished);
        }
        return true;
    }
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

private:
    void EndPicking()
    {
        *m_data.isUserCancelled = true;
        MarkFinishStatus(ActionFinishStatus::Cancelled);
    }

    PickPointExchangeData m_data;
    PickPointPreviewCallback m_preview;
    int m_finishedMode;
    std::wstring m_prompt;
};

} // namespace

OwnerPtr<IAction> IPickPointAction::Create(const PickPointExchangeData& exchangeData,
                                           PickPointPreviewCallback previewCallback, int finishedMode, bool,
                                           const PickPointActionConfig* config)
{
    if (!exchangeData.pickedPoint || !exchangeData.isUserCancelled) {
        return OwnerPtr<IAction>();
    }
    return OwnerPtr<IAction>(
        MakeOwner<PickPointAction>(exchangeData, std::move(previewCallback), finishedMode, config));
}

} // namespace rask
