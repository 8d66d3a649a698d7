/*
 * Gives the document readers broken input and checks that they refuse it with a text that names
 * the fault and its place, without changing what is open. Small builders join raw JSON fragments
 * into records, and Document wraps those records into a whole file. The case tables pair such
 * bytes with a part of the expected error, and the tests write each case to a temporary file and
 * pass it to ExpectRefused. Before each table runs, a well-formed document built the same way must
 * read, so that a refusal points at the fault and not at the builders. Faults of the file itself,
 * such as its size or type, have a separate test.
 */
#include "FileTestSupport.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/testing/SceneBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace filetest;
using rask::IDocumentManager;

namespace {

// Also serves as a well-formed GUID of the wrong category in the piping table, where it overwrites
// another GUID of 36 characters.
const char* const LevelGuid = "61963dc6-c180-5620-a254-e808144730d1";
const char* const FittingGuid = "2d5dbc1f-4b97-5b8f-b1c5-7a0a5e8c6f10";

// The arguments are raw JSON, so a text must bring its own quotes. That lets a case change the
// type as well as the value: "2" gives the number 2, while "\"1\"" gives a text where a number
// belongs.
std::string Header(const std::string& format = "\"tolv-document\"", const std::string& version = "1",
                   const std::string& kind = "\"project\"")
{
    return "\"format\": " + format + ", \"version\": " + version + ", \"kind\": " + kind;
}

std::string Document(const std::string& elements, const std::string& header = Header())
{
    return "{" + header + ", \"name\": \"坏\", \"nextId\": 1, \"elements\": [" + elements + "]}";
}

// Gives the fields the element records share, without braces, so the caller adds its own fields
// after a comma. The category may stay empty: a family built this way is part of a document that
// must read.
std::string Common(int id, const std::string& kind, const std::string& category = "")
{
    return "\"id\": " + std::to_string(id) + ", \"kind\": \"" + kind + "\", \"category\": \"" + category +
           "\", \"name\": \"e\", \"typeId\": -1, \"visible\": true";
}

// The id is fixed at 1, so two levels in one document make the repeated id case. The extra text
// goes before the closing brace and must start with a comma.
std::string Level(const std::string& elevation, const std::string& extra = "")
{
    return "{" + Common(1, "level", LevelGuid) + ", \"elevation\": " + elevation + extra + "}";
}

// Some cases take this text and overwrite a part of it, found by searching for "true" or "{}".
// Those finds rely on the first "true" being the value of visible and the first "{}" being the
// empty parameters.
std::string Generic(int id, const std::string& extra)
{
    return "{" + Common(id, "generic") + ", \"parameters\": {}" + extra + "}";
}

// The links argument is the whole JSON array. A pipe has two connectors, so "[null, null]" is a
// pipe with nothing attached and "[null]" is one entry short.
std::string Pipe(int id, const std::string& links)
{
    return "{" + Common(id, "pipe") +
           ", \"start\": [0, 0, 0], \"end\": [1000, 0, 0], \"diameter\": 100, \"levelId\": -1, \"links\": " +
           links + "}";
}

// Joins the copies with commas and puts none at the ends, so "0" three times gives "0,0,0". A
// count of 0 gives an empty text.
std::string Repeat(const std::string& item, std::size_t count)
{
    std::string text;
    // Counts one separator for each item, one more than needed. Reserving up front avoids repeated
    // growth for the cases with up to 1000001 items.
    text.reserve((item.size() + 1) * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += i ? "," : "";
        text += item;
    }
    return text;
}

// The base that must be readable: one level at elevation 3000. The truncated, trailing-text and
// wrapped-in-an-array cases are made from it.
std::string ValidDocument()
{
    return Document(Level("3000"));
}

// One row of a table. The bytes are written to disk unchanged and may be invalid UTF-8; the name
// only labels a failure.
struct MalformedCase
{
    const char* name;
    std::string bytes;
    // A part of the error text that says what is wrong and where.
    std::wstring expected;
};

// Builds the whole table anew for each call, including texts of over a million characters, so call
// it once per test and loop over the result.
std::vector<MalformedCase> MalformedCases()
{
    const std::string valid = ValidDocument();
    // Array places count from 0, and the id is added once it has been read: a fractional id is
    // reported as elements[0] alone, a bad elevation as elements[0] (id 1). Column 249 is a byte
    // position counted from 1, in which the 坏 of the document name takes three. It changes if
    // Header, Document, Common or Level change their text. The 200001 elements are bare zeros, not
    // objects, yet the count is what must be reported, so the limit is checked before the elements
    // are. Both count cases are one entry over a round number.
    return {
        {"empty file", "", L"is empty"},
        {"truncated JSON", valid.substr(0, valid.size() / 2), L"is not valid JSON: Line 1"},
        {"text after the document", valid + " {}", L"is not valid JSON"},
        {"repeated key", "{\"format\": \"tolv-document\", \"format\": \"tolv-document\"}", L"Duplicate key"},
        // In a string, where JSON allows any text: a stray continuation byte, an overlong form, an encoded
        // surrogate, a sequence cut short by the closing quote.
        {"stray UTF-8 continuation byte", Document(Level("0", ", \"x\": \"a\x80\"")),
         L"Column 249: a string holds bytes that are not UTF-8"},
        {"overlong UTF-8", Document(Level("0", ", \"x\": \"\xC0\xAF\"")),
         L"a string holds bytes that are not UTF-8"},
        {"UTF-8 surrogate", Document(Level("0", ", \"x\": \"\xED\xA0\x80\"")), L"bytes that are not UTF-8"},
        {"UTF-8 cut short", Document(Level("0", ", \"x\": \"\xE6\xB0\"")), L"bytes that are not UTF-8"},
        {"not an object", "[" + valid + "]", L"the document must be an object"},
        {"no format tag", "{\"version\": 1}", L"\"format\" is missing"},
        {"wrong format tag", Document("", Header("\"other-format\"")),
         L"\"format\" must be \"tolv-document\""},
        {"newer version", Document("", Header("\"tolv-document\"", "2")),
         L"\"version\" is 2, newer than this host reads (1)"},
        {"version as text", Document("", Header("\"tolv-document\"", "\"1\"")),
         L"\"version\" must be a whole number"},
        {"unknown document kind", Document("", Header("\"tolv-document\"", "1", "\"drawing\"")),
         L"\"kind\" must be \"project\" or \"family\", not \"drawing\""},
        {"elements not an array", "{" + Header() + ", \"name\": \"n\", \"nextId\": 1, \"elements\": {}}",
         L"\"elements\" must be an array"},
        {"number as text", Document(Level("\"3000\"")),
         L"elements[0] (id 1): \"elevation\" must be a number"},
        {"missing field", Document("{" + Common(1, "level") + "}"),
         L"elements[0] (id 1): \"elevation\" is missing"},
        {"name not a text", Document("{\"id\": 1, \"kind\": \"generic\", \"category\": \"\", \"name\": 5}"),
         L"\"name\" must be a text"},
        {"visibility as text", Document(Generic(1, "").replace(Generic(1, "").find("true"), 4, "\"yes\"")),
         L"\"visible\" must be true or false"},
        {"fractional id", Document("{\"id\": 1.5, \"kind\": \"level\"}"),
         L"elements[0]: \"id\" must be a whole number"},
        {"negative id", Document("{\"id\": -3, \"kind\": \"level\"}"), L"\"id\" must be an element id"},
        {"repeated id", Document(Level("0") + "," + Level("1")), L"elements[1]: \"id\" repeats the id 1"},
        {"element not an object", Document("7"), L"elements[0] must be an object"},
        {"unknown element kind", Document("{" + Common(1, "spaceship") + "}"),
         L"elements[0] (id 1): \"kind\" names an unknown element kind: \"spaceship\""},
        {"category not a GUID", Document("{" + Common(1, "level", "floor") + ", \"elevation\": 0}"),
         L"\"category\" is not a GUID: floor"},
        {"parameter not a text", Document(Generic(1, "").replace(Generic(1, "").find("{}"), 2, "{\"a\": 1}")),
         L"\"parameters\" member \"a\" must be a text"},
        {"point with two numbers",
         Document(Generic(
             1,
             ", \"shape\": {\"node\": \"elementShape\", \"renderLayer\": 0, \"visible\": true, "
             "\"children\": [{\"node\": \"box\", \"visible\": true, \"min\": [0, 0], \"max\": [1, 1, 1]}]}")),
         L"shape\": \"children\"[0]: \"min\" must be an array of 3 numbers"},
        {"shape root not an element shape",
         Document(Generic(
             1,
             ", \"shape\": {\"node\": \"box\", \"visible\": true, \"min\": [0, 0, 0], \"max\": [1, 1, 1]}")),
         L"\"node\" of a model shape must be \"elementShape\""},
        {"unknown graphics node",
         Document(Generic(1,
                          ", \"shape\": {\"node\": \"elementShape\", \"renderLayer\": 0, \"visible\": true, "
                          "\"children\": [{\"node\": \"spline\", \"visible\": true}]}")),
         L"names an unknown graphics node: spline"},
        {"unknown field in a graphics node",
         Document(Generic(1,
                          ", \"shape\": {\"node\": \"elementShape\", \"renderLayer\": 0, \"visible\": true, "
                          "\"children\": [], \"colour\": 1}")),
         L"\"colour\" is not a field of this record"},
        {"negative node state",
         Document(Generic(1,
                          ", \"shape\": {\"node\": \"elementShape\", \"renderLayer\": 0, \"visible\": true, "
                          "\"children\": [], \"nodeState\": -1}")),
         L"\"nodeState\" must not be negative"},
        {"node state as text",
         Document(Generic(1,
                          ", \"shape\": {\"node\": \"elementShape\", \"renderLayer\": 0, \"visible\": true, "
                          "\"children\": [], \"nodeState\": \"1\"}")),
         L"\"nodeState\" must be"},
        {"too few links", Document(Pipe(1, "[null]")), L"\"links\" must hold one entry per connector (2)"},
        {"link that is not returned",
         Document(Pipe(1, "[{\"element\": 2, \"connector\": 0}, null]") + "," + Pipe(2, "[null, null]")),
         L"elements[0] (id 1): connector 0 is linked to element 2 connector 0, which does not link back"},
        {"link to a missing connector",
         Document(Pipe(1, "[{\"element\": 2, \"connector\": 5}, null]") + "," + Pipe(2, "[null, null]")),
         L"which does not link back"},
        {"link loaded flag as a number",
         Document("{" + Common(1, "linkType") +
                  ", \"path\": \"a.vem\", \"viewId\": -1, \"viewName\": \"\", \"loadOnOpen\": true, "
                  "\"stamp\": \"\", \"loaded\": 1}"),
         L"elements[0] (id 1): \"loaded\" must be"},
        {"pipe of zero length",
         Document("{" + Common(1, "pipe") +
                  ", \"start\": [1, 1, 1], \"end\": [1, 1, 1], \"diameter\": 100, "
                  "\"levelId\": -1, \"links\": [null, null]}"),
         L"\"end\" must differ from \"start\""},
        {"family listing another element as its type",
         Document(Level("0") + ",{" + Common(2, "family") + ", \"instanceCategory\": \"" + FittingGuid +
                  "\", \"typeIds\": [1], \"connectors\": []}"),
         L"elements[1] (id 2): \"typeIds\"[0] (1) is not an instance type of this family"},
        {"family connector point with a text",
         Document(
             Level("0") + ",{" + Common(2, "family") + ", \"instanceCategory\": \"" + FittingGuid +
             "\", \"typeIds\": [], \"connectors\": [{\"offset\": [0, 0, \"x\"], \"direction\": [1, 0, 0]}]}"),
         L"elements[1] (id 2): \"connectors\"[0]: \"offset\"[2] must be a number"},
        {"family type id that is no id",
         Document(Level("0") + ",{" + Common(2, "family") + ", \"instanceCategory\": \"" + FittingGuid +
                  "\", \"typeIds\": [\"a\"], \"connectors\": []}"),
         L"elements[1] (id 2): \"typeIds\"[0] must be an element id"},
        {"repeated key after a null", Document("{\"id\": 1, \"kind\": null, \"kind\": \"level\"}"),
         L"Duplicate key \"kind\""},
        {"instance type of no family",
         Document("{" + Common(3, "instanceType") + ", \"familyId\": 9, \"parameters\": {}}"),
         L"\"familyId\" (9) is not a family that lists this type"},
        {"two preset stores",
         Document("{" + Common(1, "presets") + ", \"presets\": []},{" + Common(2, "presets") +
                  ", \"presets\": []}"),
         L"elements[1] (id 2) is a second presets element"},
        {"style colour channel out of range",
         Document("{" + Common(1, "graphicsStyle") +
                  ", \"color\": [0, 0, 256, 255], \"lineWidth\": 1, \"lineTypeName\": \"\"}"),
         L"\"color\" channels must be whole numbers from 0 to 255"},
        {"view with a zero work-plane normal",
         Document("{" + Common(1, "modelView") +
                  ", \"viewType\": \"PlanView\", \"workPlaneId\": -1, \"workPlaneOrigin\": [0, 0, 0], "
                  "\"workPlaneNormal\": [0, 0, 0]}"),
         L"\"workPlaneNormal\" must not be the zero vector"},
        {"reference plane with parallel directions",
         Document("{" + Common(1, "referencePlane") +
                  ", \"origin\": [0, 0, 0], \"directionU\": [1, 0, 0], \"directionV\": [-2, 0, 0]}"),
         L"elements[0] (id 1): \"directionV\" must not be parallel to \"directionU\""},
        {"reference plane with a zero direction",
         Document("{" + Common(1, "referencePlane") +
                  ", \"origin\": [0, 0, 0], \"directionU\": [0, 0, 0], \"directionV\": [0, 1, 0]}"),
         L"elements[0] (id 1): \"directionU\" must not be the zero vector"},
        {"reference plane with a direction holding a text",
         Document("{" + Common(1, "referencePlane") +
                  ", \"origin\": [0, 0, 0], \"directionU\": [1, 0, 0], \"directionV\": [0, \"1\", 0]}"),
         L"elements[0] (id 1): \"directionV\""},
        {"reference plane without its origin",
         Document("{" + Common(1, "referencePlane") +
                  ", \"directionU\": [1, 0, 0], \"directionV\": [0, 1, 0]}"),
         L"elements[0] (id 1): \"origin\" is missing"},
        {"next id past the ids", "{" + Header() + ", \"name\": \"n\", \"nextId\": -5, \"elements\": []}",
         L"\"nextId\" must be from 1 to 2^63 - 1"},
        {"deep nesting",
         Document(Generic(1, ", \"x\": " + std::string(100000, '[') + std::string(100000, ']'))),
         L"nests deeper than 64 levels"},
        {"too many elements", Document(Repeat("0", 200001)), L"holds 200001 elements, more than the 200000"},
        {"too many graphics nodes",
         Document(
             Generic(1, ", \"shape\": {\"node\": \"elementShape\", \"renderLayer\": 0, \"visible\": true, "
                        "\"children\": [" +
                            Repeat("0", 1000001) + "]}")),
         L"holds more graphics nodes than a document may have"},
    };
}

// Shares the refusal check between the two tables and the file-level cases, so they hold both
// readers to the same error text.
class MalformedDocumentTest : public HostTest
{
protected:
    // Each reader refuses the file with a text naming the file and the fault, and nothing is opened.
    void ExpectRefused(const std::wstring& path, const std::wstring& expected, const char* name)
    {
        // The cases run through the same lines, so without this label a failure would not tell
        // which row caused it.
        SCOPED_TRACE(name);
        // Compared with the count afterwards instead of 0, because a test may already have a scene
        // open.
        const std::size_t openBefore = IDocumentManager::Get()->GetOpenMainDocuments().size();
        std::wstring error;
        EXPECT_EQ(IDocumentManager::Get()->OpenDocument(path, error), nullptr);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. With an empty path the prefix is just ": ".
        EXPECT_EQ(error.rfind(path + L": ", 0), 0u) << Utf8(error);
        EXPECT_NE(error.find(expected), std::wstring::npos) << Utf8(error);
        EXPECT_EQ(IDocumentManager::Get()->GetOpenMainDocuments().size(), openBefore);

        // Without this, the text left by OpenDocument could satisfy the check on the second
        // reader.
        error.clear();
        // Reads without opening, so the open count is not compared again. Only the fault text is
        // checked here, not the path prefix.
        EXPECT_EQ(IDocumentManager::ReadDocumentFile(path, error), nullptr);
        EXPECT_NE(error.find(expected), std::wstring::npos) << Utf8(error);
    }
};

} // namespace

// Runs the general table with a scene open, to show that failed opens also leave the current view
// alone.
TEST_F(MalformedDocumentTest, EachMalformedFileIsRefusedWithWhatAndWhere)
{
    // Provides an open document before the first bad file; its UI document is the one expected to
    // be current at the end.
    rask::testing::SceneBuilder scene;
    rask::IUiDocument* current = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    // The table's base document reads, so each case fails for its own fault.
    WriteBytes(TempFile(L"valid.vem"), ValidDocument());
    std::wstring error;
    // Fatal, because if the base document did not read, the refusals below would prove nothing
    // about their own faults.
    ASSERT_NE(IDocumentManager::ReadDocumentFile(TempFile(L"valid.vem"), error), nullptr) << Utf8(error);

    int index = 0;
    for (const MalformedCase& malformed : MalformedCases()) {
        // A fresh name for each row (bad0.vem, bad1.vem and so on) keeps one case from reading the
        // bytes of another.
        const std::wstring path = TempFile(L"bad" + std::to_wstring(index++) + L".vem");
        WriteBytes(path, malformed.bytes);
        ExpectRefused(path, malformed.expected, malformed.name);
    }
    // Compares pointers, so a reader that closed the view and made another one would fail too.
    EXPECT_EQ(rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument(), current);
}

// These faults lie in the path or the file itself, so the expected texts speak of the file and not
// of any JSON inside it.
TEST_F(MalformedDocumentTest, MissingFolderAndOversizedFilesAreRefusedBeforeTheyAreRead)
{
    ExpectRefused(TempFile(L"missing.vem"), L"no such file", "missing file");
    // An empty name under the temporary folder stands for the folder itself, which exists but is
    // not a regular file.
    ExpectRefused(TempFile(L""), L"is not a file", "folder");
    ExpectRefused(std::wstring(), L"no file name given", "empty path");
    // A FIFO is refused at once: reading it would wait for a writer that never comes.
    ASSERT_EQ(mkfifo(FsPath(TempFile(L"fifo.vem")).c_str(), 0600), 0);
    ExpectRefused(TempFile(L"fifo.vem"), L"is not a file", "FIFO");

    // A sparse file just over 64 MiB: refused by its size, without reading it.
    const std::wstring huge = TempFile(L"huge.vem");
    // The file starts with a readable document, so its beginning alone gives no reason to refuse
    // it.
    WriteBytes(huge, ValidDocument());
    // The limit is 64 * 1024 * 1024 = 67108864 bytes, and one more gives the 67108865 in the
    // expected text. Growing the file this way adds zero bytes without writing them out.
    std::filesystem::resize_file(FsPath(huge), 64u * 1024u * 1024u + 1u);
    ExpectRefused(huge, L"is 67108865 bytes, more than the 64 MiB", "file over the size limit");

    // Preset to Family although the header in the file says project. If the reader stored the kind
    // before it refused the file, the last check would see the value change.
    rask::DocumentKind kind = rask::DocumentKind::Family;
    std::wstring error;
    // The kind reader applies the same size limit as the two document readers. On failure it
    // returns false, fills the error and leaves the output argument as it was.
    EXPECT_FALSE(IDocumentManager::ReadDocumentKind(huge, kind, error));
    EXPECT_NE(error.find(L"64 MiB"), std::wstring::npos) << Utf8(error);
    EXPECT_EQ(kind, rask::DocumentKind::Family);
}

namespace {

// The reader insists on this category for a segment; a case that swaps in the level's GUID must be
// refused.
const char* const SegmentGuid = "ec4e861b-567e-5431-9ab7-23b0e4f9459d";
const char* const SettingsGuid = "27247090-117a-51bb-bf73-cd1ec552314e";

// The outer size is fixed at 20, so an inner of 21 breaks the rule that inner may not exceed
// outer, while the default 16 keeps it. The rest argument replaces the last three fields together,
// which lets a case leave out usage or add an unknown field.
std::string
SizeRecord(const std::string& nominal, const std::string& inner = "16",
           const std::string& rest = "\"minimumBendRadius\": 0, \"pressureRating\": 0, \"usage\": 1")
{
    return "{\"nominal\": " + nominal + ", \"inner\": " + inner + ", \"outer\": 20, " + rest + "}";
}

// Writes the shared fields itself because Common fixes the name to "e", and the cases need an
// empty name and two equal ones. An empty sizes argument gives an empty array, for cases whose
// fault lies elsewhere.
std::string Segment(int id, const std::string& name, const std::string& sizes,
                    const std::string& roughness = "0.0015")
{
    return "{\"id\": " + std::to_string(id) + ", \"kind\": \"pipeSegment\", \"category\": \"" + SegmentGuid +
           "\", \"name\": \"" + name + "\", \"typeId\": -1, \"visible\": true, \"description\": \"\", " +
           "\"roughness\": " + roughness + ", \"sizes\": [" + sizes + "]}";
}

// The slopes are the inside of the array, separated by commas, so "0.02, 0.01" makes a list that
// falls and an empty text makes an empty list.
std::string Settings(int id, const std::string& slopes)
{
    return "{\"id\": " + std::to_string(id) + ", \"kind\": \"pipeSettings\", \"category\": \"" +
           SettingsGuid + "\", \"name\": \"管道设置\", \"typeId\": -1, \"visible\": true, \"slopes\": [" +
           slopes + "]}";
}

// The part type is raw JSON, so a case can pass a number out of range or a text. The id defaults
// to 1 for a family on its own; a document with other records must pass a free one.
std::string FittingFamily(const std::string& partType, int id = 1)
{
    return "{" + Common(id, "family") + ", \"instanceCategory\": \"" + FittingGuid +
           "\", \"typeIds\": [], \"connectors\": [], \"partType\": " + partType + "}";
}

// Kept apart from the general table because these rows build on the segment, settings and family
// records, which have a valid document of their own.
std::vector<MalformedCase> PipingCases()
{
    // Sizes and slopes must rise by more than a tolerance, so equal, falling and nearly equal
    // neighbours fail alike, and the later entry is reported. Nominal 15.0004 is 0.0004 above 15,
    // less than 0.001; slope 0.0010000005 is 0.0000005 above 0.001, less than 1e-6. With two
    // segments of one name or two settings, the error is placed at the second element and names
    // the first. Settings that are fine in a project are refused when the header says family. Part
    // type 8 is one past the highest allowed, 7.
    return {
        {"size with its inner above its outer", Document(Segment(1, "钢管", SizeRecord("15", "21"))),
         L"elements[0] (id 1): \"sizes\"[0]: \"inner\" must not be greater than \"outer\""},
        {"size of nominal 0", Document(Segment(1, "钢管", SizeRecord("0"))),
         L"\"sizes\"[0]: \"nominal\" must be a finite number greater than 0"},
        {"size of usage 2",
         Document(Segment(
             1, "钢管",
             SizeRecord("15", "16", "\"minimumBendRadius\": 0, \"pressureRating\": 0, \"usage\": 2"))),
         L"\"sizes\"[0]: \"usage\" must be 0 or 1"},
        {"size with a negative pressure",
         Document(Segment(
             1, "钢管",
             SizeRecord("15", "16", "\"minimumBendRadius\": 0, \"pressureRating\": -1, \"usage\": 1"))),
         L"\"pressureRating\" must be a finite number of at least 0"},
        {"size without its usage",
         Document(
             Segment(1, "钢管", SizeRecord("15", "16", "\"minimumBendRadius\": 0, \"pressureRating\": 0"))),
         L"\"sizes\"[0]: \"usage\" is missing"},
        {"size with a field of no size",
         Document(Segment(1, "钢管",
                          SizeRecord("15", "16",
                                     "\"minimumBendRadius\": 0, \"pressureRating\": 0, \"usage\": 1, "
                                     "\"colour\": 1"))),
         L"\"colour\" is not a field of this record"},
        {"sizes out of order", Document(Segment(1, "钢管", SizeRecord("20") + "," + SizeRecord("15"))),
         L"\"sizes\"[1]: \"nominal\" must be more than the tolerance 0.001 mm above"},
        {"sizes within the tolerance",
         Document(Segment(1, "钢管", SizeRecord("15") + "," + SizeRecord("15.0004"))),
         L"\"sizes\"[1]: \"nominal\" must be more than the tolerance"},
        {"negative roughness", Document(Segment(1, "钢管", "", "-0.5")),
         L"elements[0] (id 1): \"roughness\" must be at least 0"},
        {"roughness as text", Document(Segment(1, "钢管", "", "\"0.1\"")), L"\"roughness\" must be a number"},
        {"segment without a name", Document(Segment(1, "", "")),
         L"elements[0] (id 1): \"name\" must name the segment"},
        {"two segments of one name", Document(Segment(1, "钢管", "") + "," + Segment(2, "钢管", "")),
         L"elements[1] (id 2): \"name\" is the name of another segment (element 1)"},
        {"segment of another category",
         Document(Segment(1, "钢管", "").replace(Segment(1, "钢管", "").find(SegmentGuid), 36, LevelGuid)),
         L"\"category\" must be the pipe segment category"},
        {"slope of 0", Document(Settings(1, "0")),
         L"elements[0] (id 1): \"slopes\"[0] must be greater than 0"},
        {"negative slope", Document(Settings(1, "0.01, -0.01")), L"\"slopes\"[1] must be greater than 0"},
        {"slopes out of order", Document(Settings(1, "0.02, 0.01")),
         L"\"slopes\"[1] must be more than the tolerance 1e-6 above the slope before"},
        {"slopes within the tolerance", Document(Settings(1, "0.001, 0.0010000005")),
         L"\"slopes\"[1] must be more than the tolerance"},
        {"slope as text", Document(Settings(1, "\"0.01\"")), L"\"slopes\"[0] must be a number"},
        {"two pipe settings", Document(Settings(1, "") + "," + Settings(2, "")),
         L"elements[1] (id 2) is a second pipe settings element (the first is 1)"},
        {"pipe settings in a component file",
         Document(Settings(1, ""), Header("\"tolv-document\"", "1", "\"family\"")),
         L"elements[0] (id 1) is pipe settings, which a component file does not hold"},
        {"part type past the enumeration", Document(FittingFamily("8")),
         L"elements[0] (id 1): \"partType\" must be a fitting part type from -1 to 7, not 8"},
        {"part type as text", Document(FittingFamily("\"elbow\"")), L"\"partType\" must be a whole number"},
    };
}

} // namespace

// Uses the same check as the general table but opens no scene, so the count of open documents is
// compared without one.
TEST_F(MalformedDocumentTest, EachMalformedPipingRecordIsRefusedWithWhatAndWhere)
{
    // The same records, well formed, read.
    const std::string valid = Document(Segment(1, "钢管", SizeRecord("15") + "," + SizeRecord("15.002")) +
                                       "," + Settings(2, "0.001, 0.0015") + "," + FittingFamily("0", 3));
    // The valid values sit just inside the rules that the table breaks: 15.002 is 0.002 above 15,
    // past the 0.001 tolerance, and slope 0.0015 is 0.0005 above 0.001, past 1e-6. The ids 1, 2
    // and 3 are distinct, as a repeated id would be refused.
    WriteBytes(TempFile(L"valid.vem"), valid);
    std::wstring error;
    // Stops the test on failure, since the rows below rely on these builders giving readable
    // records.
    ASSERT_NE(IDocumentManager::ReadDocumentFile(TempFile(L"valid.vem"), error), nullptr) << Utf8(error);

    int index = 0;
    // The table is a temporary, but the loop keeps it alive to its end, so the reference to each
    // row stays valid.
    for (const MalformedCase& malformed : PipingCases()) {
        const std::wstring path = TempFile(L"piping" + std::to_wstring(index++) + L".vem");
        WriteBytes(path, malformed.bytes);
        ExpectRefused(path, malformed.expected, malformed.name);
    }
}
