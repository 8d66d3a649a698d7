/*
 * Lets the user pick one graphics node with the mouse and hands clones of what was hit to the
 * caller through pointers in the exchange record. Moves and clicks go through the same PickAt, so
 * the pre-highlight and the click use the same target, filter and tolerance. A click finishes the
 * action, while a stop comes through the PickChild base, which sets the cancelled flag. InitAction
 * has to run first, since it resets that flag and prepares the pick target.
 */
#include "rask/IPickNodeReferenceAction.h"

#include "command/PickChild.h"
#include "rask/IDocument.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/ILine3d.h"
#include "rask/IPickFilter.h"
#include "rask/IPickResult.h"
#include "rask/IPickTarget.h"
#include "rask/IPicker.h"
#include "rask/IPointPickContext.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "ui/Highlights.h"

namespace rask {

namespace {

// Picks one element or node under the cursor through the view's camera; every move pre-highlights what a
// click would pick. Escape and the right button set the ended flag.
class PickNodeReferenceAction final : public host::PickChild<IPickNodeReferenceAction>
{
public:
    // The record is copied, but its pointers still lead to the caller's storage, which must
    // outlive the action.
    PickNodeReferenceAction(const PickNodeReferenceExchangeData& data, OwnerPtr<IPickFilter> filter,
                            const PickNodeReferenceOption& option)
        : PickChild(data.isUserCancelled), m_data(data), m_filter(std::move(filter)), m_option(option)
    {}
    // The pre-highlight is registered under this object, so it is taken back here too, for an
    // action destroyed without a click or a stop.
    ~PickNodeReferenceAction() override { host::Highlights::Instance().ClearPreHighlight(this); }

    void InitAction(IUiView*) override
    {
        if (!m_option.prompt.empty()) {
            SetPromptMessage(m_option.prompt);
        }
        SetCursorType(m_option.cursorType);
        *m_data.isUserCancelled = false;
        m_target = IPickTarget::Create();
        // The filter sets its options on the target once; each pick then works on a clone of it.
        if (m_filter) {
            m_filter->SetPickTargetOption(m_target.get());
        }
    }
    bool OnMovePoint(IUiView* view, const Vector3d& pos) override
    {
        if (m_option.preHighlight) {
            // Kept in a local so that the front reference, null when nothing is hit, stays usable
            // during the call.
            OwnerPtr<IPickResult> result = PickAt(view, pos);
            host::Highlights::Instance().SetPreHighlight(this, DocumentOf(view), result->GetFront());
        }
        return true;
    }
    bool OnLButtonDown(IUiView* view, const Vector3d& pos) override
    {
        OwnerPtr<IPickResult> result = PickAt(view, pos);
        const IGraphicsNodeReference* front = result->GetFront();
        // A click on nothing is swallowed and picking goes on, with earlier picks untouched. With
        // endOnEmptyPick it falls through instead: the list is emptied if replaceReferences is
        // set, nothing is added, and the action finishes.
        if (!front && !m_data.endOnEmptyPick) {
            return true;
        }
        if (m_data.replaceReferences) {
            m_data.pickedReferences->clear();
        }
        if (front) {
            // A clone is stored because the result that front came from is released when this
            // method returns.
            m_data.pickedReferences->push_back(front->Clone());
            // Both point outputs are optional, unlike the reference list, which Create insists on.
            if (m_data.pickedPoint) {
                *m_data.pickedPoint = front->GetPickedPoint();
            }
            if (m_data.pickedPoints) {
                m_data.pickedPoints->push_back(front->GetPickedPoint());
            }
        }
        host::Highlights::Instance().ClearPreHighlight(this);
        MarkFinishStatus(ActionFinishStatus::Finished);
        return true;
    }

private:
    static IDocument* DocumentOf(IUiView* view)
    {
        IUiDocument* uiDocument = view ? view->GetUiDocument() : nullptr;
        return uiDocument ? uiDocument->GetDbDocument() : nullptr;
    }

    // Builds a new context for each pick. Without a view there is no ray or tolerance to set, and
    // the document is null.
    OwnerPtr<IPickResult> PickAt(IUiView* view, const Vector3d& pos) const
    {
        OwnerPtr<IPointPickContext> context = IPointPickContext::Create();
        context->SetDocument(DocumentOf(view));
        if (view) {
            context->SetViewValue(view->GetPickContextValue());
            context->SetViewItems(view->GetPickContextItems());
            context->SetRay(UiViewUtility::WorldPositionToWorldRay(view, pos));
            context->SetPickTolerance(UiViewUtility::GetPickTolerance(view));
        }
        // Before InitAction there is no prepared target yet, so a plain one stands in.
        context->SetPickTarget(m_target ? m_target->Clone() : IPickTarget::Create());
        // Only a raw pointer is passed; the action keeps the filter, which outlives this local
        // context.
        context->SetPickFilter(m_filter.get());
        return IPicker::PickByPoint(*context);
    }

    // Called by EndPicking after the flag is set and before the action is marked as cancelled.
    void OnPickingEnded() override { host::Highlights::Instance().ClearPreHighlight(this); }

    PickNodeReferenceExchangeData m_data;
    OwnerPtr<IPickFilter> m_filter;
    PickNodeReferenceOption m_option;
    OwnerPtr<IPickTarget> m_target;
};

} // namespace

OwnerPtr<IAction> IPickNodeReferenceAction::Create(const PickNodeReferenceExchangeData& exchangeData,
                                                   OwnerPtr<IPickFilter> pickFilter,
                                                   const PickNodeReferenceOption& option, bool)
{
    // Both pointers are later written through without a check, so an action is made only when both
    // are there. The unnamed last argument has no effect.
    if (!exchangeData.pickedReferences || !exchangeData.isUserCancelled) {
        return OwnerPtr<IAction>();
    }
    return OwnerPtr<IAction>(MakeOwner<PickNodeReferenceAction>(exchangeData, std::move(pickFilter), option));
}

} // namespace rask
