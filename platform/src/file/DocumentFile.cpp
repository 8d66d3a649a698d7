/*
 * Converts documents to strict, bounded JSON and back. Reading parses the bytes, checks the
 * header, collects and reserves the ids, builds and inserts the elements, and then checks and
 * regenerates them in separate passes. Writing emits the header, the preserved unknown fields and
 * one record per saved element, all in memory before a file is touched. The helpers report trouble
 * by throwing FormatError, which the public methods turn into an error text with a null or false
 * result.
 */
#include "file/DocumentFile.h"

#include "file/StrictJson.h"

#include "file/ElementKinds.h"
#include "file/FieldReader.h"
#include "file/GraphicsNodeCodec.h"
#include "foundation/HostPaths.h"
#include "model/Document.h"
#include "model/ProjectContent.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace rask {

OwnerPtr<IDocument> IDocumentManager::ReadDocumentFile(const std::wstring& path, std::wstring& error)
{
    // An empty path is passed on unchanged, so that the reader reports a missing file name instead
    // of an absolute path made from nothing.
    std::unique_ptr<host::Document> document = host::file::DocumentFile::Read(
        path.empty() ? path : host::file::DocumentFile::AbsolutePath(path), error);
    return document ? OwnerPtr<IDocument>(document.release()) : OwnerPtr<IDocument>();
}

bool IDocumentManager::ReadDocumentKind(const std::wstring& path, DocumentKind& kind, std::wstring& error)
{
    return host::file::DocumentFile::ReadKind(path, kind, error);
}

} // namespace rask

namespace rask::host::file {

namespace {

std::wstring Wide(const std::string& text)
{
    return StringUtil::ToWString(text);
}

Json::Value Parse(const std::string& bytes)
{
    return ParseStrictJson(bytes, DocumentFile::MaxNestingDepth);
}

std::string Compact(const Json::Value& value)
{
    return WriteCompactJson(value);
}

// Our own compact text, kept from a file that passed the reader.
Json::Value ParsePreserved(const std::string& text)
{
    // Empty text means that nothing was preserved. It is not valid JSON, so it must not reach the
    // parser.
    return text.empty() ? Json::Value(Json::objectValue) : Parse(text);
}

std::string ReadBytes(const std::wstring& path)
{
    if (path.empty()) {
        throw FormatError{L"no file name given"};
    }
    std::string bytes = ReadBoundedFile(path, DocumentFile::MaxFileBytes);
    // An empty file gets a message of its own before the JSON parser sees it.
    if (bytes.empty()) {
        throw FormatError{L"is empty"};
    }
    return bytes;
}

// The checks every reader makes: format tag, version and kind.
DocumentKind ReadHeader(FieldReader& top)
{
    // The tag is tested first, so that unrelated JSON is called "not a document file" and not
    // blamed for a bad version or kind.
    const Json::Value& format = top.Value("format");
    if (!format.isString() || format.asString() != DocumentFile::FormatTag) {
        top.FailField("format",
                      L"must be \"" + Wide(DocumentFile::FormatTag) + L"\": this is not a document file");
    }
    const int version = top.Int("version");
    // With Version at 1, a file of version 2 is refused here as too new, and version 0 by the next
    // test.
    if (version > DocumentFile::Version) {
        top.FailField("version", L"is " + std::to_wstring(version) + L", newer than this host reads (" +
                                     std::to_wstring(DocumentFile::Version) + L")");
    }
    if (version < 1) {
        top.FailField("version", L"must be at least 1");
    }
    const std::wstring kind = top.String("kind");
    if (kind == L"project") {
        return DocumentKind::Project;
    }
    if (kind == L"family") {
        return DocumentKind::Family;
    }
    // FailField must not return, here above all: control would run off the end of a function that
    // has to give a kind.
    top.FailField("kind", L"must be \"project\" or \"family\", not \"" + kind + L"\"");
}

std::wstring ElementPlace(Json::ArrayIndex index)
{
    return L"elements[" + std::to_wstring(index) + L"]";
}

std::wstring ElementPlace(Json::ArrayIndex index, const ElementId& id)
{
    return ElementPlace(index) + L" (id " + id.AsWString() + L")";
}

// Ids first, so that graphics styles made while the records are read get ids of their own.
std::vector<ElementId> ReadIds(const Json::Value& elements)
{
    // The result runs parallel to the array: ids[i] belongs to elements[i], and ReadDocument
    // relies on that.
    std::vector<ElementId> ids;
    std::unordered_set<ElementId> seen;
    ids.reserve(elements.size());
    for (Json::ArrayIndex i = 0; i < elements.size(); ++i) {
        FieldReader record(elements[i], [i] { return ElementPlace(i); });
        const ElementId id = record.Id("id");
        // The upper bound keeps the later id + 1 within 64 signed bits: the largest id, 2^63 - 2,
        // gives 2^63 - 1.
        if (!id.IsValid() || id.AsInt64() > Document::MaxElementId) {
            record.FailField("id", L"must be an element id from 0 to 2^63 - 2");
        }
        if (!seen.insert(id).second) {
            record.FailField("id", L"repeats the id " + id.AsWString() + L" of an earlier element");
        }
        ids.push_back(id);
    }
    return ids;
}

void SetPreservedFields(ElementCore& core, const Json::Value& fields)
{
    // Leaves preservedFields null, which WriteElement takes as an empty record to start from.
    if (fields.empty()) {
        return;
    }
    // The element is not in a document yet, so its state is changed directly, not as a model change.
    std::unique_ptr<ElementState> state = core.SwapState(nullptr);
    state->preservedFields = std::make_shared<const std::string>(Compact(fields));
    core.SwapState(std::move(state));
}

std::unique_ptr<Document> ReadDocument(const Json::Value& root, const std::wstring& path)
{
    FieldReader top(root, L"the document");
    const DocumentKind kind = ReadHeader(top);
    auto document = std::make_unique<Document>(top.String("name"), path);
    document->SetKind(kind);
    // One past the largest id a document may hand out: a document whose ids are used up reads, and then
    // creates nothing.
    const std::int64_t nextId = top.Int64("nextId");
    if (nextId < 1 || nextId > Document::MaxElementId + 1) {
        top.FailField("nextId", L"must be from 1 to 2^63 - 1");
    }
    const Json::Value& elements = top.Array("elements");
    // Refused on the count alone, before any record is looked at.
    if (elements.size() > DocumentFile::MaxElements) {
        top.FailField("elements", L"holds " + std::to_wstring(elements.size()) +
                                      L" elements, more than the " +
                                      std::to_wstring(DocumentFile::MaxElements) + L" a document may have");
    }
    // Must follow the reads of all known top-level fields, since whatever has not been asked for
    // by now is kept as unknown.
    const Json::Value rest = top.Unread();
    if (!rest.empty()) {
        document->SetPreservedFields(Compact(rest));
    }
    const std::vector<ElementId> ids = ReadIds(elements);
    // The stored nextId may lie below an id in use, so both are reserved. With nextId 5 and ids 3
    // and 9, the calls reserve below 5, 4 and 10, and new ids start no lower than 10.
    document->ReserveIdsBelow(nextId);
    for (const ElementId& id : ids) {
        document->ReserveIdsBelow(id.AsInt64() + 1);
    }

    // One context serves all records, so its limits hold for the whole document. The last figure
    // is what remains of MaxElements: 199,990 records leave 10. The count check above keeps this
    // unsigned subtraction from wrapping.
    ReadContext context{*document, DocumentFile::MaxGraphicsNodes,
                        DocumentFile::MaxElements - elements.size()};
    // Borrowed pointers in file order; the document owns the elements. The order lets the check
    // pass use the same index for ids and error places.
    std::vector<std::pair<ElementCore*, const ElementKind*>> loaded;
    for (Json::ArrayIndex i = 0; i < elements.size(); ++i) {
        FieldReader record(elements[i], [i, id = ids[i]] { return ElementPlace(i, id); });
        // Already validated by ReadIds, but with another reader. Asking again marks the field as
        // read here, so that it is not preserved as unknown.
        record.Id("id");
        const std::string kindName = StringUtil::ToString(record.String("kind"));
        const ElementKind* elementKind = FindElementKind(kindName);
        // An unknown kind refuses the whole file, unlike an unknown field, which is carried along.
        if (!elementKind) {
            record.FailField("kind", L"names an unknown element kind: \"" + Wide(kindName) + L"\"");
        }
        std::unique_ptr<ElementCore> element = elementKind->read(record, ids[i], context);
        // Comes after the kind's read, which has by then asked for its own fields, and before the
        // insertion, while the state may still be swapped directly.
        SetPreservedFields(*element, record.Unread());
        // Taken now because the move below leaves element empty.
        ElementCore* core = element.get();
        if (!document->InsertLoadedElement(std::move(element))) {
            record.Fail(L"cannot be put in the document");
        }
        loaded.emplace_back(core, elementKind);
    }
    // A pass of its own, so that a check can look up elements stored later in the file than the
    // one it is checking. Kinds without a check are skipped.
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i].second->check) {
            loaded[i].second->check(*loaded[i].first, *document,
                                    ElementPlace(static_cast<Json::ArrayIndex>(i), ids[i]));
        }
    }
    // Runs only when every check has passed and all elements are present.
    for (const auto& [core, elementKind] : loaded) {
        core->Regenerate();
    }
    // A project written before it held the pipe settings, for one, gets them on open.
    CompleteProjectDocument(*document);
    return document;
}

Json::Value WriteElement(const ElementCore& core, const ElementKind& kind, const Document& document)
{
    const ElementState& state = core.State();
    // Starts from the unknown fields and then sets the known ones over them, so that a current
    // value wins over a preserved one of the same name.
    Json::Value record =
        state.preservedFields ? ParsePreserved(*state.preservedFields) : Json::Value(Json::objectValue);
    record["id"] = ToJson(core.GetId());
    record["kind"] = kind.name;
    record["category"] = ToJson(state.category);
    record["name"] = ToJson(state.name);
    record["typeId"] = ToJson(state.typeId);
    record["visible"] = state.visible;
    if (state.shape) {
        record["shape"] = GraphicsNodeCodec::WriteShape(*state.shape, document);
    } else {
        // Makes a missing shape missing in the file too, even if the preserved fields carried one.
        record.removeMember("shape");
    }
    // Comes last, so the kind's own fields are added to the common ones and win where names meet.
    kind.write(core, record);
    return record;
}

// The header first (so that a look at the file's start tells what it is), then one element record a line:
// small enough for the size limit, and a change to one element is a change to one line.
std::string WriteDocument(const Document& document)
{
    // An open transaction can still be rolled back, so its state must not reach a file.
    if (document.IsInTransaction()) {
        throw FormatError{L"a transaction is open on the document"};
    }
    // A group still open may hold work that its abort takes back (a placement's hidden instance).
    if (document.IsInGroup()) {
        throw FormatError{L"a transaction group is open on the document"};
    }
    // A vector keeps this order in the file; a Json::Value object would sort its members by name.
    std::vector<std::pair<std::string, Json::Value>> header = {
        {"format", DocumentFile::FormatTag},
        {"version", DocumentFile::Version},
        {"kind", document.GetKind() == DocumentKind::Family ? "family" : "project"},
        {"name", ToJson(document.GetName())},
        {"nextId", static_cast<Json::Int64>(document.GetNextId())}};
    const Json::Value preserved = ParsePreserved(document.GetPreservedFields());
    for (auto it = preserved.begin(); it != preserved.end(); ++it) {
        // Leaves out names the header already has, which would otherwise appear twice, and
        // "elements", which is written last from the model.
        if (it.name() != "elements" && std::none_of(header.begin(), header.end(), [&](const auto& field) {
                return field.first == it.name();
            })) {
            header.emplace_back(it.name(), *it);
        }
    }
    std::string bytes = "{\n";
    for (const auto& [key, value] : header) {
        // The key goes through the JSON writer as well, which quotes and escapes it. The trailing
        // comma is valid because "elements" always follows.
        bytes += Compact(Json::Value(key)) + ": " + Compact(value) + ",\n";
    }
    bytes += "\"elements\": [";
    std::size_t count = 0;
    // Model elements and views; temporary elements are never saved, and the styles of categories are host
    // data, made again on open.
    for (const ElementCore* core : document.GetAllCores()) {
        if (core->GetClass() != ElementClass::Model && core->GetClass() != ElementClass::View) {
            continue;
        }
        const ElementKind* kind = FindElementKind(*core);
        if (!kind) {
            throw FormatError{L"element " + core->GetId().AsWString() +
                              L" is of a kind this format cannot hold"};
        }
        try {
            // The first record gets only a line break, as count is still 0, and later ones a comma
            // before it. After the loop count is the number of records written.
            bytes += (count++ ? ",\n" : "\n") + Compact(WriteElement(*core, *kind, document));
        } catch (const FormatError& failure) {
            // Adds the id to errors from WriteElement. The unknown-kind error above is thrown
            // outside this try, so its id is not named twice.
            throw FormatError{L"element " + core->GetId().AsWString() + L": " + failure.text};
        }
        // Tested after each record, so an oversized document stops early instead of being built in
        // memory to its end.
        if (bytes.size() > DocumentFile::MaxFileBytes) {
            throw FormatError{L"the document takes more than the " +
                              std::to_wstring(DocumentFile::MaxFileBytes / (1024 * 1024)) +
                              L" MiB a document file may have"};
        }
    }
    if (count > DocumentFile::MaxElements) {
        throw FormatError{L"the document has " + std::to_wstring(count) + L" elements, more than the " +
                          std::to_wstring(DocumentFile::MaxElements) + L" a document file may hold"};
    }
    bytes += "\n]\n}\n";
    return bytes;
}

} // namespace

std::wstring DocumentFile::AbsolutePath(const std::wstring& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(ToFsPath(path), ec);
    // Works on the text alone: "/a/./b/../c" becomes "/a/c", whether or not these folders exist.
    // If no absolute path can be formed, the path comes back as given.
    return ec ? path : FromFsPath(absolute.lexically_normal());
}

std::unique_ptr<Document> DocumentFile::Read(const std::wstring& path, std::wstring& error)
{
    try {
        const std::string bytes = ReadBytes(path);
        // The path is stored in the document just as passed; ReadDocumentFile makes it absolute
        // beforehand.
        std::unique_ptr<Document> document = ReadDocument(Parse(bytes), path);
        error.clear();
        return document;
    } catch (const FormatError& failure) {
        error = path + L": " + failure.text;
    }
    return nullptr;
}

// On failure bytes is left as it was, and the error names no path, since none is known here; the
// caller adds its own context.
bool DocumentFile::ToBytes(const Document& document, std::string& bytes, std::wstring& error)
{
    try {
        bytes = WriteDocument(document);
        return true;
    } catch (const FormatError& failure) {
        error = failure.text;
    }
    return false;
}

std::unique_ptr<Document> DocumentFile::FromBytes(const std::string& bytes, const std::wstring& path,
                                                  std::wstring& error)
{
    try {
        // These bytes did not come through ReadBoundedFile, so the size limit is applied here.
        if (bytes.size() > MaxFileBytes) {
            throw FormatError{L"is " + std::to_wstring(bytes.size()) + L" bytes, more than the " +
                              std::to_wstring(MaxFileBytes / (1024 * 1024)) + L" MiB it may have"};
        }
        std::unique_ptr<Document> document = ReadDocument(Parse(bytes), path);
        error.clear();
        return document;
    } catch (const FormatError& failure) {
        error = path + L": " + failure.text;
    }
    return nullptr;
}

// Parses the whole file but checks only the header, so true does not promise that Read will accept
// the elements. On failure kind is not changed.
bool DocumentFile::ReadKind(const std::wstring& path, DocumentKind& kind, std::wstring& error)
{
    try {
        const std::string bytes = ReadBytes(path);
        const Json::Value root = Parse(bytes);
        FieldReader top(root, L"the document");
        kind = ReadHeader(top);
        error.clear();
        return true;
    } catch (const FormatError& failure) {
        error = path + L": " + failure.text;
    }
    return false;
}

bool DocumentFile::Write(const Document& document, const std::wstring& path, std::wstring& error)
{
    std::string bytes;
    try {
        // Serialized before the path is looked at: a document that cannot be written leaves the
        // disk untouched.
        bytes = WriteDocument(document);
    } catch (const FormatError& failure) {
        error = path + L": cannot be saved: " + failure.text;
        return false;
    }
    const fs::path file = ToFsPath(path);
    std::error_code ec;
    // A bare file name has no parent path and stands for the working folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // The empty path needs its own test, since its folder has just become ".", which normally
    // exists. With ec, a failed query counts as no folder and does not throw.
    if (path.empty() || !fs::is_directory(folder, ec)) {
        error = path + L": cannot be saved: the folder " + FromFsPath(folder) + L" does not exist";
        return false;
    }
    std::wstring reason;
    if (!FileUtility::WriteAllAtomically(path, bytes, reason)) {
        error = path + L": cannot be saved: " + reason;
        return false;
    }
    error.clear();
    return true;
}

} // namespace rask::host::file
