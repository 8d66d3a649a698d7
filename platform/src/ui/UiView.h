#pragma once

#include "rask/IGraphicsNode.h"
#include "rask/IUiView.h"
#include "rask/host/HostExport.h"
#include "ui/Canvas.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rask {
class IAction;
}

namespace rask::host {

class ModelView;
class UiDocument;

class RASK_HOST_EXPORT UiView final : public IUiView
{
public:
    UiView(UiDocument* uiDocument, ModelView* modelView, const std::wstring& name, int width, int height);
    ~UiView() override;

    ICanvas* GetCanvas() override { return &m_canvas; }
    Canvas& GetHostCanvas() { return m_canvas; }
    IUiDocument* GetUiDocument() const override;
    UiDocument* GetHostUiDocument() const { return m_uiDocument; }
    IModelView* GetModelView() const override;
    ElementId GetModelViewId() const override;
    std::wstring GetName() const override { return m_name; }
    void Redraw() override
    {
        ++m_redrawCount;
        m_canvas.Invalidate();
    }
    int GetRedrawCount() const override { return m_redrawCount; }
    PickContextValue GetPickContextValue() const override;
    PickContextItems GetPickContextItems() const override;

    // Temporary graphics of an action, replaced as a whole; not part of the model.
    void SetTempGraphics(const IAction* owner, OwnerPtr<IGraphicsNode> node);
    void ClearTempGraphics(const IAction* owner);
    std::vector<const IGraphicsNode*> GetTempGraphics() const;

    // The screen pixel of the latest mouse event the action driver dispatched.
    void SetLastMousePosition(double x, double y) { m_lastMousePosition = QPointF(x, y); }
    bool HasLastMousePosition() const { return m_lastMousePosition.has_value(); }
    QPointF GetLastMousePosition() const { return m_lastMousePosition.value_or(QPointF()); }

    // The world point under a screen pixel on the view's work plane.
    Vector3d ScreenToWorkPlane(double x, double y) const;

private:
    struct TempGraphics
    {
        const IAction* owner;
        OwnerPtr<IGraphicsNode> node;
    };
    UiDocument* m_uiDocument;
    ModelView* m_modelView;
    std::wstring m_name;
    Canvas m_canvas;
    int m_redrawCount = 0;
    std::vector<TempGraphics> m_tempGraphics;
    std::optional<QPointF> m_lastMousePosition;
};

// What happens to a view, told to the listeners (the command layer keeps an action stack per view).
enum class ViewEvent
{
    // Its UI document closed: what runs in the view must end now. It stays alive until no host call
    // runs, and may be told again when it goes.
    Closed,
    // It is being destroyed, and still answers.
    Destroyed
};
using ViewListener = std::function<void(UiView& view, ViewEvent event)>;
int AddViewListener(ViewListener listener);
void RemoveViewListener(int token);
// Tells the listeners; UiDocument and its manager call it.
void NotifyViewEvent(UiView& view, ViewEvent event);

} // namespace rask::host
