#pragma once

#include "rask/IGraphicsNode.h"
#include "rask/IUiView.h"
#include "ui/Canvas.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rask {
class IAction;
}

namespace rask::host {

class ActionStack;
class ModelView;
class UiDocument;

class UiView final : public IUiView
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

    ActionStack& GetActionStack() { return *m_actions; }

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
    std::unique_ptr<ActionStack> m_actions;
    std::optional<QPointF> m_lastMousePosition;
};

} // namespace rask::host
