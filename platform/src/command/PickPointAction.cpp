/*
 * Lets the user pick points with the mouse and writes them straight into the caller's record. A
 * move stores the cursor point and then calls the preview; a click stores the point again, adds it
 * to the optional list and, in mode 0, finishes. The snap context is kept beside this and handed
 * in and out as an object of its own. Stops are handled by the PickChild base, and InitAction must
 * run first because it clears the cancelled flag.
 */
#include "rask/IPickPointAction.h"

#include "command/PickChild.h"
#include "rask/ActionBase.h"

namespace rask {

namespace {

// Picks one point on the view's work plane. The cursor point goes into the record before each preview
// call, the picked point on a click; Escape and the right button set the ended flag.
class PickPointContext final : public IPickPointContext
{
public:
    // The pointer is not owned: whoever sets it keeps the preprocessor alive for as long as this
    // context or a clone of it is in use.
    void SetSnapCandidatesPreprocessor(ISnapCandidatesPreprocessor* preprocessor) override
    {
        m_preprocessor = preprocessor;
    }
    ISnapCandidatesPreprocessor* GetSnapCandidatesPreprocessor() const override { return m_preprocessor; }
    OwnerPtr<IPickPointContext> Clone() const override
    {
        auto copy = MakeOwner<PickPointContext>();
        // The copy shares the same preprocessor; only the context object itself is new.
        copy->m_preprocessor = m_preprocessor;
        return OwnerPtr<IPickPointContext>(std::move(copy));
    }

private:
    ISnapCandidatesPreprocessor* m_preprocessor = nullptr;
};

class PickPointAction final : public host::PickChild<IPickPointAction>
{
public:
    PickPointAction(const PickPointExchangeData& data, PickPointPreviewCallback preview, int finishedMode,
                    const PickPointActionConfig* config)
        : PickChild(data.isUserCancelled), m_data(data), m_preview(std::move(preview)),
          m_finishedMode(finishedMode)
    {
        // The prompt is copied out here, so the config may go away once the constructor returns.
        // Without a config no prompt is set.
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
    // Callers get a clone, so a change made to it takes effect only when it is passed back through
    // SetContext.
    OwnerPtr<IPickPointContext> GetContext() const override { return m_context->Clone(); }
    void SetContext(OwnerPtr<IPickPointContext> context) override
    {
        // A null context is ignored, which keeps m_context non-null for GetContext to dereference.
        if (context) {
            m_context = std::move(context);
        }
    }
    bool OnMovePoint(IUiView* view, const Vector3d& pos) override
    {
        *m_data.pickedPoint = pos;
        // The record is already up to date at this point, so the callback may read the point from
        // there. The same position is passed for both point arguments.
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
        // With any mode but 0 the action stays active after a click. Three clicks then leave three
        // entries in pickedPoints and the third in pickedPoint, and the action runs on until it is
        // stopped.
        if (m_finishedMode == 0) {
            MarkFinishStatus(ActionFinishStatus::Finished);
        }
        return true;
    }

private:
    PickPointExchangeData m_data;
    PickPointPreviewCallback m_preview;
    int m_finishedMode;
    std::wstring m_prompt;
    // Created with the action, so GetContext works even if SetContext is never called.
    OwnerPtr<IPickPointContext> m_context = OwnerPtr<IPickPointContext>(MakeOwner<PickPointContext>());
};

} // namespace

ISnap::~ISnap() = default;
ISnapCandidatesPreprocessor::~ISnapCandidatesPreprocessor() = default;
IPickPointContext::~IPickPointContext() = default;

OwnerPtr<IPickPointContext> IPickPointContext::Create()
{
    return OwnerPtr<IPickPointContext>(MakeOwner<PickPointContext>());
}

OwnerPtr<IPickPointAction> IPickPointAction::Create(const PickPointExchangeData& exchangeData,
                                                    PickPointPreviewCallback previewCallback,
                                                    int finishedMode, bool,
                                                    const PickPointActionConfig* config)
{
    // These two are written without a check by the moves, clicks and InitAction; pickedPoints and
    // the preview may be missing. The unnamed bool is ignored.
    if (!exchangeData.pickedPoint || !exchangeData.isUserCancelled) {
        return OwnerPtr<IPickPointAction>();
    }
    return OwnerPtr<IPickPointAction>(
        MakeOwner<PickPointAction>(exchangeData, std::move(previewCallback), finishedMode, config));
}

} // namespace rask
