/*
 * Converts link types and link elements between their in-memory state and the JSON records of a
 * document file. The table at the end ties each record name to a kind test, a writer, a reader
 * and, for link elements, a check against the whole document. The readers rebuild only what was
 * saved, so a link type comes back without content and its link elements take their shape from a
 * later load.
 */
#include "file/ElementKinds.h"
#include "link/LinkElements.h"
#include "model/Document.h"

namespace rask::host::file {

namespace {

// "linkType": {"path": "...", "viewId": -1, "viewName": "", "loadOnOpen": true, "stamp": "...",
// "loaded": true}. The linked content is not saved: it is read from the file again when the link is loaded.
// A record without "loaded" (written before the field was) reads as loaded.
void WriteLinkType(const ElementCore& core, Json::Value& record)
{
    const auto& state = core.StateAs<LinkTypeState>();
    record["path"] = ToJson(state.path);
    record["viewId"] = state.viewId;
    record["viewName"] = ToJson(state.viewName);
    record["loadOnOpen"] = state.loadOnOpen;
    record["stamp"] = ToJson(state.stamp);
    // Only the fact that content was held is saved; the reader puts it into loadedWhenSaved, not
    // into content.
    record["loaded"] = state.content != nullptr;
}

std::unique_ptr<ElementCore> ReadLinkType(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<LinkTypeState>();
    ReadCommonFields(record, *state, context);
    state->path = record.String("path");
    if (state->path.empty()) {
        record.FailField("path", L"must not be empty");
    }
    state->viewId = record.Int("viewId");
    state->viewName = record.String("viewName");
    state->loadOnOpen = record.Bool("loadOnOpen");
    state->stamp = record.String("stamp");
    // The order of the two tests matters: Bool is asked only when the field is present, so an
    // older record gives true without a read of a missing field.
    state->loadedWhenSaved = !record.Has("loaded") || record.Bool("loaded");
    return std::make_unique<LinkDocumentType>(&context.document, id, ElementClass::Model, std::move(state));
}

// "linkElement": {"linkTypeId": 4, "transform": [16 numbers, row by row]}
void WriteLinkElement(const ElementCore& core, Json::Value& record)
{
    const auto& state = core.StateAs<LinkElementState>();
    record["linkTypeId"] = ToJson(state.linkTypeId);
    Json::Value transform(Json::arrayValue);
    // Rows form the outer loop, so the value at row 1, column 3 is written as entry 1 * 4 + 3 = 7.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            transform.append(state.transform.Get(row, col));
        }
    }
    record["transform"] = transform;
}

std::unique_ptr<ElementCore> ReadLinkElement(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<LinkElementState>();
    ReadCommonFields(record, *state, context);
    state->linkTypeId = record.Id("linkTypeId");
    const Json::Value& transform = record.Array("transform");
    if (transform.size() != 16) {
        record.FailField("transform", L"must hold 16 numbers");
    }
    for (Json::ArrayIndex i = 0; i < 16; ++i) {
        if (!transform[i].isNumeric()) {
            record.FailField("transform", L"must hold 16 numbers");
        }
        // Undoes the writer's row-by-row order: entry 7 goes back to row 7 / 4 = 1, column 7 % 4 =
        // 3.
        state->transform.Set(static_cast<int>(i / 4), static_cast<int>(i % 4), transform[i].asDouble());
    }
    return std::make_unique<LinkDocumentElement>(&context.document, id, ElementClass::Model,
                                                 std::move(state));
}

void CheckLinkElement(const ElementCore& core, const Document& document, const std::wstring& where)
{
    const ElementId typeId = core.StateAs<LinkElementState>().linkTypeId;
    // The reader stores the id without looking it up. A null result from FindCore also gives null
    // through dynamic_cast, so an unknown id and an id of another kind of element fail the same
    // test.
    if (!dynamic_cast<const LinkDocumentType*>(document.FindCore(typeId))) {
        throw FormatError{where + L": \"linkTypeId\" (" + typeId.AsWString() + L") is not a link type"};
    }
}

const ElementKindRegistration s_kinds{
    {"linkType", IsKindOf<LinkDocumentType>, WriteLinkType, ReadLinkType, nullptr},
    {"linkElement", IsKindOf<LinkDocumentElement>, WriteLinkElement, ReadLinkElement, CheckLinkElement},
};

} // namespace

} // namespace rask::host::file
