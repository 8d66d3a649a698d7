/*
 * Declares the style data, the element state that embeds it and the style element itself. The
 * element keeps no data of its own: reads go through StateAs and writes through MutableStateAs, so
 * the state object can be cloned and exchanged as a whole.
 */
#pragma once

#include "model/ElementCore.h"
#include "rask/IGraphicsStyle.h"
#include "rask/UniIdentity.h"

namespace rask::host {

class GraphicsStyleData final : public IGraphicsStyleData
{
public:
    void Reset() override { *this = GraphicsStyleData(); }
    // Declaring this overload hides the base's other SetColor overloads; the using line brings
    // them back, and DefaultStyleOfCategory needs the one taking a Color.
    void SetColor(int red, int green, int blue, int alpha = 255) override;
    using IGraphicsStyleData::SetColor;
    Color GetColor() const override { return m_color; }
    void SetLineWidth(double width) override { m_lineWidth = width; }
    double GetLineWidth() const override { return m_lineWidth; }
    void SetLineTypeName(const std::wstring& name) override { m_lineTypeName = name; }
    std::wstring GetLineTypeName() const override { return m_lineTypeName; }
    OwnerPtr<IGraphicsStyleData> Clone() const override;

    void CopyFrom(const IGraphicsStyleData& other);

private:
    // These initializers define the default style, which Reset also returns to by assigning a
    // fresh object.
    Color m_color = Color::Black;
    double m_lineWidth = 1.0;
    std::wstring m_lineTypeName;
};

// The style a category's graphics get until someone changes the document's style of the category.
GraphicsStyleData DefaultStyleOfCategory(const UniIdentity& category);

struct GraphicsStyleState final : ElementState
{
    // Copies through the concrete type, so the fields of the base state and the style data are
    // both kept.
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<GraphicsStyleState>(*this);
    }
    GraphicsStyleData data;
};

class GraphicsStyle final : public ElementImpl<IGraphicsStyle>
{
public:
    GraphicsStyle(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
                  const GraphicsStyleData& data);

    bool SetGraphicsStyleData(const IGraphicsStyleData& data) override;
    OwnerPtr<IGraphicsStyleData> GetGraphicsStyleData() const override;
    // Refers into the current state without copying; do not hold it across a change of the
    // element.
    const GraphicsStyleData& GetData() const { return StateAs<GraphicsStyleState>().data; }
};

} // namespace rask::host
