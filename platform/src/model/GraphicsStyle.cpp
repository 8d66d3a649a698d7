/*
 * Implements graphics styles: the plain data object with colour, line width and line type, and the
 * document element that records such data. Callers get copies of an element's data, edit them and
 * hand them back through SetGraphicsStyleData, which checks the width before it writes to the
 * element's state. A fixed table also gives the starting style for known categories.
 */
#include "model/GraphicsStyle.h"

#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <algorithm>

namespace rask {

IGraphicsStyleData::~IGraphicsStyleData() = default;

OwnerPtr<IGraphicsStyleData> IGraphicsStyleData::Create()
{
    return OwnerPtr<IGraphicsStyleData>(MakeOwner<host::GraphicsStyleData>());
}

IGraphicsStyle* IGraphicsStyle::Create(IDocument* document, int creationOption)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return nullptr;
    }
    // Only 1 makes a temporary element; any other option gives a model element.
    const host::ElementClass elementClass =
        creationOption == 1 ? host::ElementClass::Transient : host::ElementClass::Model;
    // The new style has no name and the default data: black, line width 1.0 and no line type name.
    return hostDocument->CreateElement<host::GraphicsStyle>(elementClass, std::wstring(),
                                                            host::GraphicsStyleData());
}

IGraphicsStyle* IGraphicsStyle::Cast(IElement* element)
{
    // Gives null for a null element as well as for one that is not a style.
    return dynamic_cast<IGraphicsStyle*>(element);
}

const IGraphicsStyle* IGraphicsStyle::Cast(const IElement* element)
{
    return dynamic_cast<const IGraphicsStyle*>(element);
}

} // namespace rask

namespace rask::host {

namespace {

// Clamps before narrowing: 300 becomes 255 and -5 becomes 0, where a bare cast would wrap 300
// round to 44.
std::uint8_t ToChannel(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

void GraphicsStyleData::SetColor(int red, int green, int blue, int alpha)
{
    m_color = Color(ToChannel(red), ToChannel(green), ToChannel(blue), ToChannel(alpha));
}

OwnerPtr<IGraphicsStyleData> GraphicsStyleData::Clone() const
{
    return OwnerPtr<IGraphicsStyleData>(MakeOwner<GraphicsStyleData>(*this));
}

// Reads through the interface's getters, so the source may be any implementation, not just
// GraphicsStyleData.
void GraphicsStyleData::CopyFrom(const IGraphicsStyleData& other)
{
    m_color = other.GetColor();
    m_lineWidth = other.GetLineWidth();
    m_lineTypeName = other.GetLineTypeName();
}

// Looks the category up in the table by value. A category without an entry gets the plain default
// data, and the line width is 1.0 in either case, as the table has none.
GraphicsStyleData DefaultStyleOfCategory(const UniIdentity& category)
{
    struct Entry
    {
        const UniIdentity* category;
        Color color;
        const wchar_t* lineType;
    };
    // Built once, on the first call. It holds pointers to the category identities, so their values
    // are read at each comparison.
    static const Entry entries[] = {
        {&BuiltInCategoryUniIdentities::BICU_TEMP_STYLE, Color::Orange, L"DASHED"},
        {&BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, Color(64, 64, 64), L""},
        {&BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_ELEMENT, Color(96, 96, 160), L""},
        {&BuiltInCategoryUniIdentities::BICU_REFERENCE_PLANE, Color(0, 128, 128), L"CENTER"},
        {&BuiltInCategoryUniIdentities::BICU_WORK_PLANE, Color(0, 128, 128), L"CENTER"},
        {&tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE, Color(0, 0, 200), L""},
        {&tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING, Color(0, 120, 200), L""},
        {&tolv::TolvCategoryUniIdentities::BICU_HVAC_DUCT, Color(0, 140, 0), L""},
        {&tolv::TolvCategoryUniIdentities::BICU_CONDUIT_CURVE, Color(160, 0, 160), L""},
        {&tolv::TolvCategoryUniIdentities::BICU_CABLETRAY_CURVE, Color(160, 80, 0), L""},
    };
    GraphicsStyleData data;
    for (const Entry& entry : entries) {
        if (*entry.category == category) {
            data.SetColor(entry.color);
            data.SetLineTypeName(entry.lineType);
            break;
        }
    }
    return data;
}

// The lambda runs while the base's arguments are evaluated, so the base receives a state already
// filled in with name, category and data.
GraphicsStyle::GraphicsStyle(Document* document, ElementId id, ElementClass elementClass,
                             const std::wstring& name, const GraphicsStyleData& data)
    : ElementImpl<IGraphicsStyle>(document, id, elementClass, [&] {
          auto state = std::make_unique<GraphicsStyleState>();
          state->name = name;
          state->category = BuiltInCategoryUniIdentities::BICU_GRAPHICS_STYLE;
          state->data = data;
          return state;
      }())
{}

// Returns false and changes nothing when the line width is not finite or no writable state is
// available. The data is copied, so the caller's object stays independent.
bool GraphicsStyle::SetGraphicsStyleData(const IGraphicsStyleData& data)
{
    if (!AcceptFinite(L"线宽", data.GetLineWidth())) {
        return false;
    }
    auto* state = MutableStateAs<GraphicsStyleState>();
    if (!state) {
        return false;
    }
    state->data.CopyFrom(data);
    return true;
}

OwnerPtr<IGraphicsStyleData> GraphicsStyle::GetGraphicsStyleData() const
{
    // A detached copy: editing it leaves the element alone until it is passed to
    // SetGraphicsStyleData.
    return GetData().Clone();
}

} // namespace rask::host
