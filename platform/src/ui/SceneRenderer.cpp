/*
 * Paints one view's content into a QImage by painter's order: a white fill, the document's
 * elements, highlights, the actions' temporary graphics, then the mouse marker. Each top-level
 * node becomes a DrawItem with its starting style, the items are sorted, and ScenePainter walks
 * each node tree, resolving styles on the way down and projecting points through the camera.
 * Projected depth is not used, so whatever is drawn later covers what was drawn earlier. A
 * ScenePainter lives for one PaintScene call, so its style caches cannot outlast a style change
 * between two paints.
 */
#include "ui/SceneRenderer.h"

#include "model/Document.h"
#include "model/ElementHitTest.h"
#include "model/GraphicsNodes.h"
#include "model/GraphicsStyle.h"
#include "model/PureGraphicsElement.h"
#include "rask/IBehaviorConfig.h"
#include "rask/ICamera.h"
#include "rask/IGraphicsNode.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <unordered_map>

namespace rask::host {

namespace {

// Plain values taken out of the style data, so a style can be cached, inherited or replaced by a
// highlight without holding on to the style element.
struct ResolvedStyle
{
    QColor color{Qt::black};
    double width = 1.0;
    // Dash and gap lengths in line widths; empty: solid.
    QVector<qreal> dashes;
};

// The match ignores case, and an unknown or empty name gives a solid line. The numbers scale with
// the pen: DASHED at width 2 draws dashes of 12 pixels with gaps of 8.
QVector<qreal> DashesOfLineType(const std::wstring& name)
{
    std::wstring upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
    if (upper == L"DASHED") {
        return {6, 4};
    }
    if (upper == L"OVERHEAD") {
        return {3, 3};
    }
    if (upper == L"CENTER") {
        return {12, 3, 3, 3};
    }
    return {};
}

ResolvedStyle Resolve(const IGraphicsStyleData& data)
{
    const Color c = data.GetColor();
    // Widths below one pixel are raised to one, so 0.25 draws as 1 and 3 stays 3.
    return ResolvedStyle{QColor(c.r, c.g, c.b, c.a), std::max(1.0, data.GetLineWidth()),
                         DashesOfLineType(data.GetLineTypeName())};
}

// One element shape (or action graphics) to draw, in the order of the scene.
struct DrawItem
{
    // Borrowed from the element or action that owns it, which must keep it alive until the item is
    // drawn.
    const IGraphicsNode* node;
    int layer;
    int priority;
    ResolvedStyle style;
};

class ScenePainter
{
public:
    ScenePainter(QPainter& painter, const ICamera& camera, const Document* document)
        : m_painter(painter), m_camera(camera), m_document(document)
    {}

    ResolvedStyle StyleOfCategory(const UniIdentity& category)
    {
        // Looked up once per category and paint, since many elements may share a category.
        auto found = m_categoryStyles.find(category);
        if (found != m_categoryStyles.end()) {
            return found->second;
        }
        // The document's style when one was made (and perhaps changed), else the category's default; the
        // renderer makes no elements.
        const ElementId styleId =
            m_document ? m_document->FindGraphicsStyleOfCategory(category) : ElementId();
        const GraphicsStyle* style = FindStyle(styleId);
        const ResolvedStyle resolved =
            style ? Resolve(style->GetData()) : Resolve(DefaultStyleOfCategory(category));
        m_categoryStyles.emplace(category, resolved);
        return resolved;
    }

    // The node's own style, else the one it inherits.
    ResolvedStyle StyleOfNode(const IGraphicsNode& node, const ResolvedStyle& inherited)
    {
        const ElementId styleId = node.GetGraphicsStyleId();
        if (!styleId.IsValid()) {
            return inherited;
        }
        auto found = m_styles.find(styleId);
        if (found != m_styles.end()) {
            return found->second;
        }
        const GraphicsStyle* style = FindStyle(styleId);
        // An id that leads to no style acts as if the node had none. That result is not cached,
        // because the inherited style differs from parent to parent.
        const ResolvedStyle resolved = style ? Resolve(style->GetData()) : inherited;
        if (style) {
            m_styles.emplace(styleId, resolved);
        }
        return resolved;
    }

    // forced: every node below in the given style, whatever its own (highlights).
    void Draw(const IGraphicsNode& node, const ResolvedStyle& inherited, bool forced = false)
    {
        // Hiding a group hides everything below it, and this holds for highlights too, as the test
        // comes before forced is looked at.
        if (!node.IsVisible()) {
            return;
        }
        // The result is handed to the children as their inherited style, so the nearest ancestor
        // with a style of its own decides.
        const ResolvedStyle style = forced ? inherited : StyleOfNode(node, inherited);
        // The node's kind is found by trying the interfaces in turn. A node that is neither group,
        // line nor box draws nothing.
        if (const auto* group = dynamic_cast<const IGraphicsNodeGroup*>(&node)) {
            std::vector<const IGraphicsNode*> children;
            children.reserve(group->GetChildrenCount());
            for (int i = 0; i < group->GetChildrenCount(); ++i) {
                children.push_back(group->GetChild(i));
            }
            // Priority orders siblings only and never lifts a node out of its group. The sort is
            // stable, so priorities 2, 0, 2 draw the 0 first and then the two 2s in child order.
            std::stable_sort(children.begin(), children.end(),
                             [](const IGraphicsNode* a, const IGraphicsNode* b) {
                                 return a->GetRenderPriority() < b->GetRenderPriority();
                             });
            for (const IGraphicsNode* child : children) {
                Draw(*child, style, forced);
            }
        } else if (const auto* line = dynamic_cast<const IGraphicsLine*>(&node)) {
            m_painter.setPen(PenOf(style));
            m_painter.drawLine(Project(line->GetStartPoint()), Project(line->GetEndPoint()));
        } else if (const auto* box = dynamic_cast<const IGraphicsBox*>(&node)) {
            DrawBox(*box, style);
        }
    }

    // The highlighted node of the element's shape; the whole shape for the element, or for a node that is
    // no longer there.
    void DrawHighlight(const IGraphicsElementShape& shape, const HighlightItem& item)
    {
        const Color color =
            item.isPreHighlight ? IHighlights::PreHighlightColor : IHighlights::HighlightColor;
        // Built from red, green and blue alone, so highlights are opaque, and with no dashes they
        // are solid whatever the element's own line type.
        const ResolvedStyle style{QColor(color.r, color.g, color.b), IHighlights::LineWidth, {}};
        // Stays negative unless the index path ends at a face; then the returned node supplies the
        // box and this number picks the side to draw.
        int face = -1;
        const IGraphicsNode* node =
            item.indexPath.empty() ? nullptr : ResolveNodeIndexPath(shape, item.indexPath, face);
        if (!node) {
            Draw(shape, style, true);
        } else if (face >= 0) {
            DrawFace(node->GetBox(), face, style);
        } else {
            Draw(*node, style, true);
        }
    }

private:
    const GraphicsStyle* FindStyle(const ElementId& id) const
    {
        // No document, an invalid id and an id of some other kind of element all give null, and
        // each caller then falls back to a default or inherited style.
        if (!m_document || !id.IsValid()) {
            return nullptr;
        }
        return dynamic_cast<const GraphicsStyle*>(m_document->FindCore(id));
    }

    QPointF Project(const Vector3d& world) const
    {
        double x = 0.0;
        double y = 0.0;
        double depth = 0.0;
        m_camera.WorldToScreen(world, x, y, depth);
        return QPointF(x, y);
    }

    static QPen PenOf(const ResolvedStyle& style)
    {
        // Flat caps keep dashes at their exact length; Qt's default square caps would add half a
        // line width at each end and eat into the gaps.
        QPen pen(style.color);
        pen.setWidthF(style.width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (!style.dashes.isEmpty()) {
            pen.setDashPattern(style.dashes);
        }
        return pen;
    }

    // The screen rectangle around the eight projected corners: a light fill with the style's outline.
    void DrawBox(const IGraphicsBox& box, const ResolvedStyle& style)
    {
        const Vector3d& a = box.GetMinPoint();
        const Vector3d& b = box.GetMaxPoint();
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        // Each bit of the counter picks minimum or maximum on one axis: corner 5 is binary 101 and
        // takes the maximum X, minimum Y and maximum Z.
        for (int corner = 0; corner < 8; ++corner) {
            const QPointF p = Project(
                Vector3d(corner & 1 ? b.X() : a.X(), corner & 2 ? b.Y() : a.Y(), corner & 4 ? b.Z() : a.Z()));
            // The first corner sets the bounds. Starting from the zeros above would stretch the
            // rectangle to the screen origin.
            if (corner == 0) {
                minX = maxX = p.x();
                minY = maxY = p.y();
            } else {
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
        }
        m_painter.setPen(PenOf(style));
        m_painter.setBrush(FillOf(style));
        m_painter.drawRect(QRectF(QPointF(minX, minY), QPointF(maxX, maxY)));
        // The brush is painter state, so it is reset to keep this fill out of later shapes.
        m_painter.setBrush(Qt::NoBrush);
    }

    void DrawFace(const Box3d& box, int face, const ResolvedStyle& style)
    {
        Vector3d corners[IGraphicsBRepFace::CornerCount];
        GraphicsBRepFace::CornersOf(box, face, corners);
        // Unlike DrawBox, the projected corners are joined as they are, so a face seen at an angle
        // keeps its slanted outline. drawPolygon closes the last edge itself.
        QPolygonF polygon;
        for (const Vector3d& corner : corners) {
            polygon << Project(corner);
        }
        m_painter.setPen(PenOf(style));
        m_painter.setBrush(FillOf(style));
        m_painter.drawPolygon(polygon);
        m_painter.setBrush(Qt::NoBrush);
    }

    // A quarter of the colour on white.
    static QColor FillOf(const ResolvedStyle& style)
    {
        // Integer division rounds down: pure red 255, 0, 0 gives 255, 191, 191. The alpha is left
        // out, so the fill is opaque and hides what was drawn beneath it.
        return QColor((style.color.red() + 3 * 255) / 4, (style.color.green() + 3 * 255) / 4,
                      (style.color.blue() + 3 * 255) / 4);
    }

    QPainter& m_painter;
    const ICamera& m_camera;
    const Document* m_document;
    // Holds only styles that were found, keyed by style element; the category cache below also
    // holds defaults.
    std::unordered_map<ElementId, ResolvedStyle> m_styles;
    std::unordered_map<UniIdentity, ResolvedStyle> m_categoryStyles;
};

void SortByLayer(std::vector<DrawItem>& items)
{
    // Layer decides first and priority only within a layer, so (1,0), (0,5), (0,2) becomes (0,2),
    // (0,5), (1,0). Stability keeps the order of collection for full ties.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.priority < b.priority;
    });
}

DrawItem ItemOf(const IGraphicsNode& node, const ResolvedStyle& style)
{
    // Only an element shape carries a render layer; other nodes count as layer 0.
    const auto* shape = dynamic_cast<const IGraphicsElementShape*>(&node);
    return DrawItem{&node, shape ? shape->GetRenderLayer() : 0, node.GetRenderPriority(), style};
}

// Model elements, then temporary ones, each in id order; sorted by render layer and priority afterwards.
std::vector<DrawItem> CollectElements(const SceneContent& content, ScenePainter& painter)
{
    std::vector<DrawItem> model;
    std::vector<DrawItem> transient;
    if (!content.document) {
        return model;
    }
    for (const ElementCore* core : content.document->GetAllCores()) {
        if (!IsShownInView(*core, content.modelViewId)) {
            continue;
        }
        const ElementState& state = core->State();
        // Every class other than Model goes to the second list.
        auto& target = core->GetClass() == ElementClass::Model ? model : transient;
        // The shape is dereferenced without a test, so this relies on IsShownInView to admit only
        // elements that have one.
        target.push_back(ItemOf(*state.shape, painter.StyleOfCategory(state.category)));
    }
    // Appending the temporary elements puts them over model elements of equal layer and priority.
    // A model element on a higher layer is still drawn over them.
    model.insert(model.end(), transient.begin(), transient.end());
    SortByLayer(model);
    return model;
}

void DrawMarker(QPainter& painter, const QPointF& at)
{
    // A cross of 13 pixels, one pixel wide.
    const double x = std::floor(at.x()) + 0.5;
    // Half a pixel past the whole number is a pixel's centre. At 10.7 the line sits on 10.5 and
    // runs from 4.5 to 16.5, touching pixels 4 to 16.
    const double y = std::floor(at.y()) + 0.5;
    // The hint is not restored, so the marker has to be the last thing painted.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(255, 0, 0), 1.0));
    painter.drawLine(QPointF(x - 6.0, y), QPointF(x + 6.0, y));
    painter.drawLine(QPointF(x, y - 6.0), QPointF(x, y + 6.0));
}

} // namespace

QImage RenderScene(const SceneContent& content, const ICamera& camera, int width, int height,
                   const RenderOptions& options)
{
    // Sizes of zero or less become 1, so a collapsed view still gets a valid image.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // The result can be ignored: on failure the image is null, and that null image is what the
    // caller receives.
    PaintScene(image, content, camera, options);
    return image;
}

bool PaintScene(QImage& image, const SceneContent& content, const ICamera& camera,
                const RenderOptions& options)
{
    if (image.isNull()) {
        return false;
    }
    image.fill(QColor(255, 255, 255));
    // Filling an image whose pixels are shared makes a private copy first, and that allocation can
    // fail, so the test is repeated before a painter is opened on it.
    if (image.isNull()) {
        return false;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, options.antialias);
    ScenePainter scene(painter, camera, content.document);

    for (const DrawItem& item : CollectElements(content, scene)) {
        scene.Draw(*item.node, item.style);
    }
    for (const HighlightItem& item : content.highlights) {
        // Looked up by id on each paint, so a highlight whose element has since been deleted or is
        // not shown in this view is skipped.
        const ElementCore* core = content.document ? content.document->FindCore(item.id) : nullptr;
        if (core && IsShownInView(*core, content.modelViewId)) {
            scene.DrawHighlight(*core->State().shape, item);
        }
    }
    std::vector<DrawItem> actionItems;
    for (const IGraphicsNode* node : content.actionGraphics) {
        if (node) {
            // Action graphics have no category, so they start from the default black, solid,
            // one-pixel style unless their nodes name another.
            actionItems.push_back(ItemOf(*node, ResolvedStyle()));
        }
    }
    SortByLayer(actionItems);
    for (const DrawItem& item : actionItems) {
        scene.Draw(*item.node, item.style);
    }
    if (options.marker) {
        DrawMarker(painter, *options.marker);
    }
    painter.end();
    return true;
}

bool IsAntialiasingEnabled()
{
    const IBehaviorConfig* config = IBehaviorConfig::Get();
    // Without a configuration, or with a value other than 1, antialiasing is off.
    return config && config->GetConfigRecordValueAsInt(L"EnableFSAA") == 1;
}

} // namespace rask::host
