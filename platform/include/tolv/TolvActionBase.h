#pragma once

#include "rask/ActionBase.h"
#include "rask/ElementId.h"
#include "rask/RaskExport.h"

class QWidget;

namespace rask {
class IDocument;
class IUiView;
class IGraphicsElementShape;
} // namespace rask

namespace tolv {

class RASK_EXPORT TolvActionBase : public rask::ActionBase
{
public:
    TolvActionBase();
    ~TolvActionBase() override;

    rask::IDocument* GetCurrentDocument() const;
    rask::IUiView* GetCurrentUIView() const;
    // The level of the current view's work plane, else the document's first level; negative when none.
    rask::ElementId GetDefaultLevelElementId() const;
    // A deep copy of the shape becomes the preview, so it outlives the transaction that made the shape.
    void DrawPreviewGRep(const rask::IGraphicsElementShape* shape);
    void UpdatePropertyPanel(const rask::ElementId& id);
    QWidget* GetMainWindow() const;
};

} // namespace tolv
