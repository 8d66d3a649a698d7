/*
 * Runs four file loaders over one list of malformed JSON and checks that each refuses every entry
 * with a position and a reason. A loader comes with two functions: one writes a good file, the
 * other reads a path and gives back the error text. The good bytes are read from disk, damaged by
 * a function, written to a new folder and read again. A second test covers the other side: a
 * document in unusual but legal JSON must load with its values intact.
 */
#include "FileTestSupport.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/DatasetBuilder.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/ITolvDataset.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace filetest;
using rask::IDocumentManager;
using rask::testing::CategoryLibraryControl;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

// One reader of outside JSON: writes its valid file, then reads a file and gives the reader's error (empty
// when it read the file).
struct JsonReader
{
    const char* name;
    // Stays the last part of the path for good and damaged files alike, so a loader meets the same
    // file name and extension in each run.
    const wchar_t* fileName;
    std::function<bool(const std::wstring& path)> writeValid;
    std::function<std::wstring(HostTest& test, const std::wstring& path)> read;
};

std::vector<JsonReader> Readers()
{
    return {
        {"document", L"项目.vem",
         [](const std::wstring& path) {
             rask::testing::SceneBuilder scene(L"严格");
             scene.AddLevel(L"一层", 3000.5);
             std::wstring error;
             const bool saved = IDocumentManager::Get()->SaveDocument(scene.GetDocument(), path, error);
             // && skips the close when the save failed; either failure gives false, and the test
             // then stops at its ASSERT_TRUE.
             return saved && IDocumentManager::Get()->CloseDocument(scene.GetDocument());
         },
         [](HostTest&, const std::wstring& path) {
             std::wstring error;
             rask::OwnerPtr<rask::IDocument> document = IDocumentManager::ReadDocumentFile(path, error);
             // A null document is the sign of failure. Text left in error by a successful read
             // would not count.
             return document ? std::wstring() : error;
         }},
        {"component file", L"水泵A.kef",
         [](const std::wstring& path) {
             return rask::testing::KefBuilder(L"水泵A")
                 .Category(Category::BICU_PLUMBING_PUMP)
                 .Type(L"DN50", {{L"DN", L"50"}})
                 .Write(path);
         },
         [](HostTest&, const std::wstring& path) {
             // This loader needs an open document and reports through warnings, not through an
             // error argument. The recorder is made before the load so that it catches them. The
             // locals end in reverse order, so the transaction ends while the scene still exists;
             // it is not committed, as only the outcome of the load matters.
             rask::testing::SceneBuilder scene;
             rask::testing::DebugWarningRecorder warnings;
             auto transaction = rask::IUserTransaction::Create(scene.GetDocument(), L"载入族", true);
             if (tolv::TolvFamilyUtils::LoadTolvFamily(scene.GetDocument(), path, false)) {
                 return std::wstring();
             }
             // An empty text would count as a successful read, so a refusal without a warning gets
             // a text of its own, which then fails the message checks.
             return warnings.Messages().empty() ? std::wstring(L"refused without a warning")
                                                : warnings.Messages().back().text;
         }},
        {"dataset", L"ProductDataset.json",
         [](const std::wstring& path) {
             return rask::testing::DatasetBuilder()
                 .Component(Category::BICU_PLUMBING_PUMP, L"水泵", L"水泵A.kef", {{L"DN50", L"DN=50"}})
                 .Write(path);
         },
         [](HostTest&, const std::wstring& path) {
             // The other three arguments are fixed, so only the JSON file varies. The call itself
             // gives true or false; the reason is fetched from the same object straight
             // afterwards.
             tolv::TolvDocument& product = tolv::TolvDocument::Get();
             return product.Dataset(path, L"db.db3", L"setting.db3", L"calc/")
                        ? std::wstring()
                        : product.GetLastDatasetError();
         }},
        {"category library", L"library.json",
         [](const std::wstring& path) {
             WriteBytes(path, R"({"format": "tolv-category-library", "version": 1, "disciplines": {}})");
             return true;
         },
         [](HostTest&, const std::wstring& path) {
             std::wstring error;
             const bool loaded = CategoryLibraryControl::LoadFromFile(path, error);
             // Runs after success and failure alike, so that a library loaded here does not stay
             // in force for later reads.
             CategoryLibraryControl::RestoreBuiltIn();
             return loaded ? std::wstring() : error;
         }},
    };
}

// One way to break a file. The function works on whatever valid text it is given, so one case
// serves all the readers.
struct NotJson
{
    const char* name;
    std::function<std::string(const std::string& valid)> make;
    // Part of the expected message, looked for with find, so the text around it may differ between
    // readers.
    const wchar_t* what;
};

// The text with a member put first in its top-level object.
std::function<std::string(const std::string&)> Member(const std::string& member)
{
    // The member goes right after the first '{' with a comma behind it, so the object must already
    // have a member of its own. With "x": 012 and {"a": 1} the result is {"x": 012,"a": 1}. Text
    // before the brace is dropped.
    return
        [member](const std::string& valid) { return "{" + member + "," + valid.substr(valid.find('{') + 1); };
}

std::function<std::string(const std::string&)> Before(const std::string& text)
{
    // Captured by value: the argument is often a temporary that is gone when the returned function
    // runs.
    return [text](const std::string& valid) { return text + valid; };
}

std::function<std::string(const std::string&)> After(const std::string& text)
{
    // The parser has finished a whole value when it meets this text, which is why a comment here
    // is reported as text that follows, not as a comment.
    return [text](const std::string& valid) { return valid + text; };
}

std::vector<NotJson> NotJsonCases()
{
    using namespace std::string_literals;
    // Raw literals hand the backslash on to the parser, while plain ones put the real TAB, LF or
    // byte into the file. Literals with a NUL need the s suffix, since a conversion from const
    // char* would stop at the NUL and After would add nothing. In the UTF-8 cases C0 AF is '/'
    // spread over two bytes, ED A0 80 is U+D800, and F4 90 80 80 is U+110000, one past the last
    // code point.
    return {
        {"lone minus", Member(R"("x": -)"), L"a number needs a digit after '-'"},
        {"plus sign", Member(R"("x": +1)"), L"a value cannot start here"},
        {"leading zero", Member(R"("x": 012)"), L"a number cannot start with 0"},
        {"no digit after the point", Member(R"("x": 1.)"), L"a number needs a digit after '.'"},
        {"point without a whole part", Member(R"("x": -.123)"), L"a number needs a digit after '-'"},
        {"point before the exponent", Member(R"("x": 2.e3)"), L"a number needs a digit after '.'"},
        {"bare point", Member(R"("x": .5)"), L"a value cannot start here"},
        {"exponent without digits", Member(R"("x": 1e)"), L"a number needs a digit in its exponent"},
        {"number past a double", Member(R"("x": 1e400)"), L"out of the range of a number"},
        {"raw TAB in a string", Member("\"x\": \"a\tb\""),
         L"a control character in a string must be escaped"},
        {"raw LF in a string", Member("\"x\": \"a\nb\""), L"a control character in a string must be escaped"},
        {"raw CR in a string", Member("\"x\": \"a\rb\""), L"a control character in a string must be escaped"},
        {"raw NUL in a string", Member("\"x\": \"a\0b\""s),
         L"a control character in a string must be escaped"},
        {"block comment before", Before("/* c */"), L"comments are not JSON"},
        {"line comment before", Before("// c\n"), L"comments are not JSON"},
        {"comment inside", Member(R"("x": /* c */ 1)"), L"comments are not JSON"},
        {"comment after", After("\n// c\n"), L"text follows the value"},
        {"text after", After(" {}"), L"text follows the value"},
        {"NUL after", After("\0"s), L"a NUL byte follows the value"},
        {"text after a NUL", After("\0{}"s), L"a NUL byte follows the value"},
        {"unknown escape", Member(R"("x": "\q")"), L"an unknown escape in a string"},
        {"half a surrogate pair", Member(R"("x": "\ud800")"), L"half a surrogate pair"},
        {"a byte UTF-8 has no use for", Member("\"x\": \"a\xFF!\""), L"a string holds bytes that are not UTF-8"},
        {"a cut UTF-8 sequence", Member("\"x\": \"\xE6\xB0\""), L"a string holds bytes that are not UTF-8"},
        {"an overlong form", Member("\"x\": \"\xC0\xAF\""), L"a string holds bytes that are not UTF-8"},
        {"an encoded surrogate", Member("\"x\": \"\xED\xA0\x80\""), L"a string holds bytes that are not UTF-8"},
        {"past U+10FFFF", Member("\"x\": \"\xF4\x90\x80\x80\""), L"a string holds bytes that are not UTF-8"},
        {"a member name that is not UTF-8", Member("\"x\xFE\": 1"), L"a string holds bytes that are not UTF-8"},
    };
}

class StrictJsonTest : public HostTest
{};

} // namespace

TEST_F(StrictJsonTest, EveryReaderOfJsonRefusesWhatIsNotJsonWithWhereAndWhat)
{
    // Runs on across the readers, so no two damaged files share a folder: with 28 cases the first
    // reader uses bad0 to bad27 and the second starts at bad28.
    int index = 0;
    for (const JsonReader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        const std::wstring validPath = TempFile(L"valid/" + std::wstring(reader.fileName));
        // The writers get only a path, so its folder is made first.
        std::filesystem::create_directories(FsPath(validPath).parent_path());
        ASSERT_TRUE(reader.writeValid(validPath));
        const std::string valid = ReadBytes(validPath);
        // The base file reads, so that each case fails for its own fault.
        ASSERT_EQ(reader.read(*this, validPath), L"");

        for (const NotJson& bad : NotJsonCases()) {
            SCOPED_TRACE(bad.name);
            const std::wstring path = TempFile(L"bad" + std::to_wstring(index++) + L"/" + reader.fileName);
            WriteBytes(path, bad.make(valid));
            const std::wstring error = reader.read(*this, path);
            // An empty error, meaning that the file was read, fails both checks. The first also
            // fails when the file is refused for something other than its syntax.
            EXPECT_NE(error.find(L"is not valid JSON: Line "), std::wstring::npos) << Utf8(error);
            EXPECT_NE(error.find(bad.what), std::wstring::npos) << Utf8(error);
        }
    }
}

TEST_F(StrictJsonTest, JsonThatIsStrictButUnusualIsRead)
{
    // Escapes of every kind, a pair of surrogates, blanks of every kind, a byte-order mark and numbers at
    // the edges of the grammar all belong to JSON.
    const std::string document =
        "\xEF\xBB\xBF\r\n\t{\"format\": \"tolv-document\", \"version\": 1, \"kind\": \"project\",\r\n"
        R"( "name": "a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00", "nextId": 2, "elements": [{"id": 1, "kind": "level",)"
        R"( "category": "", "name": "l", "typeId": -1, "visible": true, "elevation": -0.5e-2, "x": [0, -0, 1E+2, 9007199254740993, 18446744073709551615, 1e-300]}]})";
    // The array x is there only to be parsed; its values are not checked below. 9007199254740993
    // is 2^53 + 1, which a double cannot hold exactly, and 18446744073709551615 is 2^64 - 1.
    const std::wstring path = TempFile(L"unusual.vem");
    WriteBytes(path, document);
    std::wstring error;
    rask::OwnerPtr<rask::IDocument> read = IDocumentManager::ReadDocumentFile(path, error);
    ASSERT_NE(read, nullptr) << Utf8(error);
    EXPECT_EQ(read->GetName(), L"a\"\\/\b\f\n\r\t\u00e9\U0001F600");
    const std::vector<rask::IElement*> elements = read->GetAllElements();
    ASSERT_EQ(elements.size(), 1u);
    // Exact comparison is meant: -0.5e-2 and -0.005 are the same number and round to the same
    // double.
    EXPECT_EQ(vem::ILevel::Cast(elements[0])->GetElevation(), -0.005);
}
