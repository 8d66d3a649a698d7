/*
 * Turns a document into named text fields, element by element, so that two documents can be
 * compared and their first difference told in words. DocumentSnapshot::Of walks the host document
 * and has Describe write the common fields, the fields of the element's kind and the shape.
 * FirstDifference then walks two snapshots side by side by element id, and ToText prints one. The
 * fields are text and not pointers to elements, so a snapshot taken before a change can be
 * compared with one taken after it.
 */
#include "rask/testing/DocumentComparison.h"

#include "link/LinkElements.h"
#include "mep/Presets.h"
#include "model/Document.h"
#include "model/ModelView.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IFamily.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsStyle.h"
#include "rask/IGraphicsStyleData.h"
#include "rask/IPureGraphicsElement.h"
#include "rask/Matrix4d.h"
#include "tolv/IMepElement.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/IPipeSettings.h"
#include "vem/ILevel.h"

#include <algorithm>
#include <cstdio>

namespace rask::testing {

namespace {

using Fields = std::vector<std::pair<std::wstring, std::wstring>>;

// Exact: 17 significant digits, whatever the locale.
std::wstring Number(double value)
{
    // The longest finite value, such as -1.7976931348623157e+308, takes 24 characters and a
    // terminator, so 32 are enough. With this format 0.1 reads 0.10000000000000001, and finite
    // values that differ in their last bit still give different texts.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

std::wstring Point(const Vector3d& v)
{
    return L"(" + Number(v.X()) + L" " + Number(v.Y()) + L" " + Number(v.Z()) + L")";
}

std::wstring Id(const ElementId& id)
{
    return id.AsWString();
}

// By its GUID: the debug name is not part of what a document holds.
std::wstring Category(const UniIdentity& category)
{
    return category.IsValid() ? category.GetGuidString() : L"(none)";
}

std::wstring Text(const std::wstring& text)
{
    // The quotes make an empty text and blanks at either end visible in a reported difference.
    return L"\"" + text + L"\"";
}

std::wstring Flag(bool value)
{
    return value ? L"yes" : L"no";
}

// A node and its children in one line; a category's style by its category.
void DescribeNode(const IGraphicsNode& node, const host::Document& document, std::wstring& out)
{
    // The node type is written as its enum number, so renumbering that enum changes the text but
    // not the result of comparing two snapshots taken by the same program.
    out += L"{" + std::to_wstring(static_cast<int>(node.GetNodeType()));
    out += node.IsVisible() ? L" shown" : L" hidden";
    out += L" priority " + std::to_wstring(node.GetRenderPriority());
    // A snappable node with state 0 is the plain case and adds nothing; only a departure from it
    // is written.
    out += node.IsSnappable() ? L"" : L" unsnappable";
    out += node.GetNodeState() == 0 ? L"" : L" state " + std::to_wstring(node.GetNodeState());
    const ElementId styleId = node.GetGraphicsStyleId();
    if (styleId.IsValid()) {
        // Two documents may give the style of one category different element ids. Writing the
        // category keeps such nodes equal; a style without a category can only be told by its id.
        const UniIdentity category = document.GetGraphicsStyleCategory(styleId);
        out += L" style " + (category.IsValid() ? Category(category) : Id(styleId));
    }
    // Kept apart from the chain below, because a node that is a shape still has to go through it
    // for its children or its points.
    if (const auto* shape = dynamic_cast<const IGraphicsElementShape*>(&node)) {
        out += L" layer " + std::to_wstring(shape->GetRenderLayer());
    }
    // Children are written in their order, so the same children in another order count as a
    // difference. A node that is no group, line or box is described by the parts above alone;
    // geometry of a further type needs a branch here before a comparison can see it.
    if (const auto* group = dynamic_cast<const IGraphicsNodeGroup*>(&node)) {
        for (int i = 0; i < group->GetChildrenCount(); ++i) {
            out += L" ";
            DescribeNode(*group->GetChild(i), document, out);
        }
    } else if (const auto* line = dynamic_cast<const IGraphicsLine*>(&node)) {
        out += L" " + Point(line->GetStartPoint()) + Point(line->GetEndPoint());
    } else if (const auto* box = dynamic_cast<const IGraphicsBox*>(&node)) {
        out += L" " + Point(box->GetMinPoint()) + Point(box->GetMaxPoint());
    }
    out += L"}";
}

void AddParameters(const std::map<std::wstring, std::wstring>& parameters, Fields& fields)
{
    // A map iterates by key, so the order in which parameters were set has no effect on the
    // fields.
    for (const auto& [key, value] : parameters) {
        fields.emplace_back(L"parameter " + key, Text(value));
    }
}

void AddConnectors(IElement* element, Fields& fields)
{
    // An element that is not a MEP element gets no connector fields at all.
    const tolv::IMepElement* mep = tolv::IMepElement::Cast(element);
    if (!mep) {
        return;
    }
    const tolv::IConnectorManager* connectors = mep->GetConnectorManager();
    for (int i = 0; i < connectors->GetConnectorCount(); ++i) {
        const tolv::IConnector* connector = connectors->GetConnector(i);
        std::wstring value = Point(connector->GetPosition()) + L" facing " + Point(connector->GetDirection());
        // A free connector keeps its field and only lacks this part. Connecting it therefore shows
        // as a changed value of the same field, not as a field that one side lacks.
        if (connector->IsConnected()) {
            value += L" to element " + Id(connector->GetConnectedElementId()) + L" connector " +
                     std::to_wstring(connector->GetConnectedConnectorIndex());
        }
        fields.emplace_back(L"connector " + std::to_wstring(i), value);
    }
}

// The element's kind and what only that kind holds.
std::wstring DescribeKind(IElement* element, const host::ElementCore& core, Fields& fields)
{
    // The first test that fits decides the kind and ends the search, so a new kind must stand
    // before any kind that its elements would also match. Some kinds are told by the host's own
    // class behind the element, others by the element's interface.
    if (const auto* view = dynamic_cast<const host::ModelView*>(&core)) {
        fields.emplace_back(L"view type", view->GetViewType());
        fields.emplace_back(L"work plane element", Id(view->GetWorkPlaneId()));
        fields.emplace_back(L"work plane", Point(view->GetWorkPlaneOrigin()) + L" normal " +
                                               Point(view->GetWorkPlaneNormal()));
        return L"model view";
    }
    if (const auto* settings = dynamic_cast<const tolv::IPipeSettings*>(element)) {
        std::wstring slopes;
        for (double slope : settings->GetSlopes()) {
            slopes += (slopes.empty() ? L"" : L" ") + Number(slope);
        }
        fields.emplace_back(L"slopes", slopes);
        // The tolerance belongs to the comparator of the slope container, so it is read from
        // there. It is compared on its own, since equal slopes can be kept under different
        // tolerances.
        fields.emplace_back(L"slope tolerance", Number(settings->GetSlopes().key_comp().GetTolerance()));
        return L"pipe settings";
    }
    if (const auto* segment = tolv::IMepCurveSegment::Cast(element)) {
        fields.emplace_back(L"segment name", Text(segment->GetSegmentName()));
        fields.emplace_back(L"description", Text(segment->GetDescription()));
        fields.emplace_back(L"roughness", Number(segment->GetRoughness()));
        int index = 0;
        // The index also advances for a null size, which is written as "(none)", so the sizes
        // after it keep their numbers.
        for (const OwnerPtr<tolv::IMepSize>& size : segment->GetMepSizes()) {
            fields.emplace_back(
                L"size " + std::to_wstring(index++),
                size ? L"nominal " + Number(size->GetNominalDiameter()) + L" inner " +
                           Number(size->GetInnerDiameter()) + L" outer " + Number(size->GetOuterDiameter()) +
                           L" bend radius " + Number(size->GetMinimumBendRadius()) + L" pressure " +
                           Number(size->GetPressureRating()) + L" usage " + std::to_wstring(size->GetUsage())
                     : L"(none)");
        }
        AddConnectors(element, fields);
        return L"pipe segment";
    }
    if (const auto* pure = IPureGraphicsElement::Cast(element)) {
        fields.emplace_back(L"model view", Id(pure->GetModelViewId()));
        return L"pure graphics";
    }
    if (const auto* style = IGraphicsStyle::Cast(element)) {
        // The style hands out its data in an OwnerPtr, which is held here while the values are
        // read.
        const OwnerPtr<IGraphicsStyleData> data = style->GetGraphicsStyleData();
        const Color color = data->GetColor();
        fields.emplace_back(L"color", std::to_wstring(color.r) + L" " + std::to_wstring(color.g) + L" " +
                                          std::to_wstring(color.b) + L" " + std::to_wstring(color.a));
        fields.emplace_back(L"line width", Number(data->GetLineWidth()));
        fields.emplace_back(L"line type", Text(data->GetLineTypeName()));
        return L"graphics style";
    }
    if (const auto* level = vem::ILevel::Cast(element)) {
        fields.emplace_back(L"elevation", Number(level->GetElevation()));
        return L"level";
    }
    if (const auto* family = IFamily::Cast(element)) {
        fields.emplace_back(L"instance category", Category(family->GetInstanceCategory()));
        fields.emplace_back(L"part type", std::to_wstring(static_cast<int>(
                                              tolv::TolvFamilyUtils::GetFittingPartType(family))));
        std::wstring types;
        // Only the ids are listed, in the family's order. The parameters of a type are written by
        // the instance type branch, when that type is described as an element itself.
        for (const IInstanceType* type : family->GetInstanceTypes()) {
            types += (types.empty() ? L"" : L" ") + Id(type->GetElementId());
        }
        fields.emplace_back(L"instance types", types);
        int index = 0;
        for (const FamilyConnectorDefinition& connector : family->GetConnectorDefinitions()) {
            fields.emplace_back(L"connector definition " + std::to_wstring(index++),
                                Point(connector.offset) + L" facing " + Point(connector.direction));
        }
        // Counts from 0 again, because each list numbers its own fields.
        index = 0;
        for (const FamilyTypeRecord& record : family->GetFamilyTypes()) {
            fields.emplace_back(L"family type " + std::to_wstring(index++),
                                Text(record.name) + L" " + Category(record.uid));
        }
        return L"family";
    }
    if (const auto* type = IInstanceType::Cast(element)) {
        fields.emplace_back(L"family", Id(type->GetFamilyId()));
        AddParameters(type->GetParameters(), fields);
        return L"instance type";
    }
    if (const auto* config = IFamilyConfigElement::Cast(element)) {
        fields.emplace_back(L"library family id", std::to_wstring(config->GetFamilyId()));
        fields.emplace_back(L"version", std::to_wstring(config->GetVersion()));
        return L"family configuration";
    }
    if (const auto* category = CategoryElement::Cast(element)) {
        fields.emplace_back(L"defined category", Category(category->GetDefinedCategoryUid()));
        return L"category element";
    }
    if (const auto* pipe = tolv::IPipe::Cast(element)) {
        fields.emplace_back(L"start", Point(pipe->GetStartPoint()));
        fields.emplace_back(L"end", Point(pipe->GetEndPoint()));
        fields.emplace_back(L"diameter", Number(pipe->GetDiameter()));
        fields.emplace_back(L"level", Id(pipe->GetLevelId()));
        AddConnectors(element, fields);
        return L"pipe";
    }
    if (const auto* instance = tolv::IMepInstance::Cast(element)) {
        fields.emplace_back(L"instance type", Id(instance->GetInstanceTypeId()));
        fields.emplace_back(L"family", Id(instance->GetFamilyId()));
        fields.emplace_back(L"level", Id(instance->GetLevelId()));
        fields.emplace_back(L"level offset", Number(instance->GetLevelOffset()));
        fields.emplace_back(L"position", Point(instance->GetPosition()));
        AddConnectors(element, fields);
        // The fields above are the same for each MEP instance; these casts choose only the name of
        // the kind. What fits none of the four fittings is a device.
        if (tolv::IPipeFitting::Cast(element)) {
            return L"pipe fitting";
        }
        if (tolv::ICableTrayFitting::Cast(element)) {
            return L"cable tray fitting";
        }
        if (tolv::IConduitFitting::Cast(element)) {
            return L"conduit fitting";
        }
        if (tolv::IDuctFitting::Cast(element)) {
            return L"duct fitting";
        }
        return L"device";
    }
    if (const auto* type = dynamic_cast<const host::LinkDocumentType*>(&core)) {
        const auto& state = type->StateAs<host::LinkTypeState>();
        fields.emplace_back(L"path", Text(state.path));
        fields.emplace_back(L"linked view", std::to_wstring(state.viewId) + L" " + Text(state.viewName));
        fields.emplace_back(L"load on open", Flag(state.loadOnOpen));
        fields.emplace_back(L"load stamp", Text(state.stamp));
        // The linked content is told only as present or absent; its elements are not described
        // here.
        fields.emplace_back(L"loaded", Flag(state.content != nullptr));
        return L"link type";
    }
    if (const auto* link = ILinkDocumentElement::Cast(element)) {
        fields.emplace_back(L"link type", Id(link->GetLinkDocumentTypeId()));
        const Matrix4d transform = link->GetTransform();
        std::wstring numbers;
        // Sixteen entries in a fixed order, the first index changing slowest: i = 6 reads Get(1,
        // 2).
        for (int i = 0; i < 16; ++i) {
            numbers += (i ? L" " : L"") + Number(transform.Get(i / 4, i % 4));
        }
        fields.emplace_back(L"transform", numbers);
        return L"link element";
    }
    if (const auto* presets = dynamic_cast<const host::PresetStore*>(&core)) {
        // The key, a category and a number, goes into the field's name, so presets for different
        // keys are never compared as one value. A preset without an offset leaves that part out
        // and so differs from one whose offset is 0.
        for (const auto& [key, preset] : presets->StateAs<host::PresetState>().presets) {
            fields.emplace_back(L"preset " + Category(key.first) + L" " + std::to_wstring(key.second),
                                L"type " + Id(preset.typeId) + L" base level " + Id(preset.baseLevelId) +
                                    (preset.hasOffset ? L" offset " + Number(preset.baseLevelOffset) : L""));
        }
        return L"presets";
    }
    if (const auto* generic = IGenericElement::Cast(element)) {
        AddParameters(generic->GetParameters(), fields);
        return L"generic";
    }
    // An element of no kind tested above is still compared by its common fields and its shape.
    return L"other";
}

// Writes the common fields first, then those of the kind, then the shape. FirstDifference pairs
// fields by position, so the order here must be the same for every element of a kind.
DocumentSnapshot::Element Describe(host::ElementCore& core, const host::Document& document)
{
    IElement* element = core.AsElement();
    const IElementBasicInformation* info = element->GetBasicInformation();
    DocumentSnapshot::Element described;
    // Kept as a number beside the fields, because FirstDifference orders elements by it.
    described.id = core.GetId().AsInt64();
    described.name = info->GetName();
    Fields& fields = described.fields;
    fields.emplace_back(L"name", Text(info->GetName()));
    fields.emplace_back(L"category", Category(info->GetCategoryUid()));
    fields.emplace_back(L"type", Id(info->GetTypeId()));
    fields.emplace_back(L"visible", Flag(element->GetStatus()->IsVisible()));
    described.kind = DescribeKind(element, core, fields);
    std::wstring shape = L"(none)";
    if (const IGraphicsElementShape* model = element->GetElementModelShape()->GetGraphicsElementShape()) {
        // DescribeNode appends to the text it is given, so the "(none)" that stands for a missing
        // shape has to go first.
        shape.clear();
        DescribeNode(*model, document, shape);
    }
    fields.emplace_back(L"shape", shape);
    return described;
}

std::wstring Label(const DocumentSnapshot::Element& element)
{
    // Names an element in messages, for example: element 12 (level "F1").
    return L"element " + std::to_wstring(element.id) + L" (" + element.kind + L" " + Text(element.name) +
           L")";
}

} // namespace

DocumentSnapshot DocumentSnapshot::Of(IDocument* document)
{
    DocumentSnapshot snapshot;
    const host::Document* hostDocument = host::HostDocumentOf(document);
    // A document with no host document behind it gives an empty snapshot. Two empty snapshots have
    // no difference, so an empty result for such documents says nothing about their content.
    if (!hostDocument) {
        return snapshot;
    }
    // Elements are stored in the order GetAllCores gives them, without a sort; the walk in
    // FirstDifference counts on ascending ids.
    for (host::ElementCore* core : hostDocument->GetAllCores()) {
        // Model elements and the recorded host elements (views, the pipe settings).
        if (core->GetClass() == host::ElementClass::Model || core->GetClass() == host::ElementClass::View) {
            snapshot.m_elements.push_back(Describe(*core, *hostDocument));
        }
    }
    return snapshot;
}

std::wstring DocumentSnapshot::FirstDifference(const DocumentSnapshot& other) const
{
    // A merge of two lists ordered by id. With ids 1, 2, 5 here and 1, 5 in the other, the first
    // pair is compared field by field, then 2 is less than 5 and element 2 is reported as missing
    // from the other.
    auto mine = m_elements.begin();
    auto theirs = other.m_elements.begin();
    while (mine != m_elements.end() || theirs != other.m_elements.end()) {
        // If theirs has ended, the loop condition guarantees that mine has not, so mine can be
        // read. The end tests come before the ids because an end iterator must not be
        // dereferenced.
        if (theirs == other.m_elements.end() || (mine != m_elements.end() && mine->id < theirs->id)) {
            return Label(*mine) + L" is here, not in the other";
        }
        // Past the first test theirs is a real element, so only mine may have ended.
        if (mine == m_elements.end() || theirs->id < mine->id) {
            return Label(*theirs) + L" is in the other, not here";
        }
        // Compared before the fields, since different kinds have different fields and the first
        // mismatch among them would say less than the kinds do.
        if (mine->kind != theirs->kind) {
            return Label(*mine) + L": a " + mine->kind + L" here, a " + theirs->kind + L" in the other";
        }
        // Runs to the longer list, so that fields left over on either side are reported too.
        const std::size_t count = std::max(mine->fields.size(), theirs->fields.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (i >= mine->fields.size()) {
                return Label(*mine) + L": " + theirs->fields[i].first + L" is only in the other";
            }
            if (i >= theirs->fields.size()) {
                return Label(*mine) + L": " + mine->fields[i].first + L" is only here";
            }
            const auto& [key, value] = mine->fields[i];
            // Pairs are made by position, not by name. If a generic element has parameters a and b
            // here and only a in the other, fields 0 to 4 pair up, and field 5 reports "parameter
            // b" here against "shape" there.
            if (key != theirs->fields[i].first) {
                return Label(*mine) + L": " + key + L" here, " + theirs->fields[i].first + L" in the other";
            }
            if (value != theirs->fields[i].second) {
                return Label(*mine) + L": " + key + L": " + value + L" here, " + theirs->fields[i].second +
                       L" in the other";
            }
        }
        // Both move on together, which is right only because the ids were equal and no field
        // differed.
        ++mine;
        ++theirs;
    }
    // Empty text means that no difference was found.
    return std::wstring();
}

std::wstring DocumentSnapshot::ToText() const
{
    std::wstring text;
    for (const Element& element : m_elements) {
        text += Label(element);
        // Each element takes one line: its label, then each field after a semicolon, in the order
        // Describe wrote them.
        for (const auto& [key, value] : element.fields) {
            text += L"; " + key + L": " + value;
        }
        text += L"\n";
    }
    return text;
}

std::wstring FirstDocumentDifference(IDocument* first, IDocument* second)
{
    // In the resulting text "here" means the first document and "the other" the second.
    return DocumentSnapshot::Of(first).FirstDifference(DocumentSnapshot::Of(second));
}

} // namespace rask::testing
