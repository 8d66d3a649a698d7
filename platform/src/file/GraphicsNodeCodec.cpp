/*
 * Turns the node tree of a model shape into nested JSON records and builds it again from them.
 * Both directions recurse through groups: writing counts the depth and stops at MaxGroupDepth,
 * while reading takes each node from context.nodesLeft, a budget that lasts across all shapes read
 * with the same context. On reading, the node is created from its own fields first, then gets the
 * shared ones, and finally the record is searched for unknown fields.
 */
#include "file/GraphicsNodeCodec.h"

#include "model/Document.h"

namespace rask::host::file {

namespace {

// Writes at most one of the two style fields, and neither when the node has no valid style id.
// ReadStyle accepts that absence and leaves the node's style alone.
void WriteStyle(const IGraphicsNode& node, const Document& document, Json::Value& record)
{
    const ElementId styleId = node.GetGraphicsStyleId();
    if (!styleId.IsValid()) {
        return;
    }
    const UniIdentity category = document.GetGraphicsStyleCategory(styleId);
    if (category.IsValid()) {
        record["style"] = ToJson(category);
    } else {
        record["styleId"] = ToJson(styleId);
    }
}

Json::Value WriteNode(const IGraphicsNode& node, const Document& document, int depth)
{
    Json::Value record(Json::objectValue);
    record["visible"] = node.IsVisible();
    // Written only when not the default, which most nodes keep.
    if (node.GetRenderPriority() != 0) {
        record["renderPriority"] = node.GetRenderPriority();
    }
    if (!node.IsSnappable()) {
        record["snappable"] = false;
    }
    if (node.GetNodeState() != 0) {
        record["nodeState"] = node.GetNodeState();
    }
    WriteStyle(node, document, record);
    // An element shape is a group as well, so it is looked for inside this branch; treating it as
    // a plain group would lose its render layer.
    if (const auto* group = dynamic_cast<const IGraphicsNodeGroup*>(&node)) {
        if (const auto* shape = dynamic_cast<const IGraphicsElementShape*>(&node)) {
            record["node"] = "elementShape";
            record["renderLayer"] = shape->GetRenderLayer();
        } else {
            record["node"] = "group";
        }
        // The root shape has depth 0, so groups at depths 1 to 24 are written and one at 25
        // throws. Lines and boxes are not tested, and may therefore sit at depth 25 inside the
        // deepest group.
        if (depth > GraphicsNodeCodec::MaxGroupDepth) {
            throw FormatError{L"graphics groups nest deeper than " +
                              std::to_wstring(GraphicsNodeCodec::MaxGroupDepth) + L" levels"};
        }
        Json::Value& children = record["children"] = Json::Value(Json::arrayValue);
        for (int i = 0; i < group->GetChildrenCount(); ++i) {
            children.append(WriteNode(*group->GetChild(i), document, depth + 1));
        }
    } else if (const auto* line = dynamic_cast<const IGraphicsLine*>(&node)) {
        record["node"] = "line";
        record["start"] = ToJson(line->GetStartPoint());
        record["end"] = ToJson(line->GetEndPoint());
    } else if (const auto* box = dynamic_cast<const IGraphicsBox*>(&node)) {
        record["node"] = "box";
        record["min"] = ToJson(box->GetMinPoint());
        record["max"] = ToJson(box->GetMaxPoint());
    } else {
        throw FormatError{L"a graphics node of type " +
                          std::to_wstring(static_cast<int>(node.GetNodeType())) + L" cannot be saved"};
    }
    return record;
}

void ReadStyle(FieldReader& record, IGraphicsNode& node, ReadContext& context)
{
    if (record.Has("style")) {
        const UniIdentity category = record.Category("style");
        // Category reads empty text as the empty identity without complaint, so it has to be
        // refused here before a style is looked up.
        if (!category.IsValid()) {
            record.FailField("style", L"must name a category");
        }
        // Styles are host data: made outside any transaction, not recorded.
        node.SetGraphicsStyleId(
            context.document.GetGraphicsStyleManager()->GetGraphicsStyleIdByCategory(category));
    }
    // Applied second, so this id wins if a record has both fields.
    if (record.Has("styleId")) {
        node.SetGraphicsStyleId(record.Id("styleId"));
    }
}

// Declared ahead because ReadChildren and ReadNode call each other.
OwnerPtr<IGraphicsNode> ReadNode(const Json::Value& value, const std::wstring& where, ReadContext& context,
                                 bool root);

void ReadChildren(FieldReader& record, IGraphicsNodeGroup& group, ReadContext& context)
{
    const Json::Value& children = record.Array("children");
    // Checked before any child is read, so that a huge array fails fast.
    if (children.size() > context.nodesLeft) {
        record.FailField("children", L"holds more graphics nodes than a document may have");
    }
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
        group.AddChild(ReadNode(children[i], record.Place("children") + L"[" + std::to_wstring(i) + L"]",
                                context, false));
    }
}

OwnerPtr<IGraphicsNode> ReadNode(const Json::Value& value, const std::wstring& where, ReadContext& context,
                                 bool root)
{
    FieldReader record(value, where);
    // Tested before the decrement, because the counter is unsigned and would wrap from 0 to a huge
    // number.
    if (context.nodesLeft == 0) {
        record.Fail(L"is one graphics node more than a document may have");
    }
    --context.nodesLeft;
    const std::wstring kind = record.String("node");
    // ReadShape relies on this when it casts the root node to an element shape. Below the root,
    // the other kinds are accepted as well.
    if (root && kind != L"elementShape") {
        record.FailField("node", L"of a model shape must be \"elementShape\"");
    }
    OwnerPtr<IGraphicsNode> node;
    if (kind == L"elementShape") {
        OwnerPtr<IGraphicsElementShape> shape = IGraphicsElementShape::Create(record.Int("renderLayer"));
        ReadChildren(record, *shape, context);
        node = std::move(shape);
    } else if (kind == L"group") {
        OwnerPtr<IGraphicsNodeGroup> group = IGraphicsNodeGroup::Create();
        ReadChildren(record, *group, context);
        node = std::move(group);
    } else if (kind == L"line") {
        node = IGraphicsLine::Create(record.Vector("start"), record.Vector("end"));
    } else if (kind == L"box") {
        node = IGraphicsBox::Create(record.Vector("min"), record.Vector("max"));
    } else {
        // FailField does not return, so the node is set whenever the lines below are reached.
        record.FailField("node", L"names an unknown graphics node: " + kind);
    }
    node->SetVisible(record.Bool("visible"));
    // The writer leaves this field out for the value 0; the node then keeps the priority it was
    // created with. The next two fields work alike, whereas "visible" must be present.
    if (record.Has("renderPriority")) {
        node->SetRenderPriority(record.Int("renderPriority"));
    }
    if (record.Has("snappable")) {
        node->SetIsSnappable(record.Bool("snappable"));
    }
    if (record.Has("nodeState")) {
        const int state = record.Int("nodeState");
        if (state < 0) {
            record.FailField("nodeState", L"must not be negative");
        }
        node->SetNodeState(state);
    }
    ReadStyle(record, *node, context);
    // Must stay after ReadStyle and all other fields, or known ones would be refused. It also
    // catches fields that belong to another kind of node, such as "children" on a box.
    record.RejectUnread();
    return node;
}

} // namespace

Json::Value GraphicsNodeCodec::WriteShape(const IGraphicsElementShape& shape, const Document& document)
{
    return WriteNode(shape, document, 0);
}

OwnerPtr<IGraphicsElementShape> GraphicsNodeCodec::ReadShape(const Json::Value& value,
                                                             const std::wstring& where, ReadContext& context)
{
    OwnerPtr<IGraphicsNode> node = ReadNode(value, where, context, true);
    // The root flag passed above guarantees that the node is an element shape here.
    return TransferOwnershipCast<IGraphicsElementShape>(node);
}

} // namespace rask::host::file
