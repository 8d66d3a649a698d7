// 2D symbols in component files: the "symbols2D" member of the family record, read, refused, undone and
// carried into a project, and merged in from 2D files by Insert2DFamilyTo3DFamily.
#include "FamilyTestSupport.h"

#include "rask/IDocumentManager.h"
#include "rask/IFamily.h"
#include "rask/testing/KefBuilder.h"
#include "tolv/IMepInstance.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvMergeFamilyUtils.h"

#include <json/json.h>

#include <filesystem>
#include <string>
#include <vector>

using familytest::FamilyTest;
using familytest::ParseJson;
using familytest::ReadBytes;
using familytest::Utf8;
using familytest::WriteBytes;
using rask::Family2DSymbol;
using rask::Family2DView;
using rask::IFamily;
using rask::testing::KefBuilder;
using tolv::Tolv2DFamilyInfo;
using tolv::TolvMergeFamilyUtils;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

// The 3D family that symbols are added to. It has one unknown field at the root and one in the
// family record, so that a merge can be checked for keeping both.
KefBuilder Pump()
{
    return KefBuilder(L"水泵A")
        .Category(Category::BICU_PLUMBING_PUMP)
        .Type(L"DN50", {{L"DN", L"50"}})
        .ExtraField("vendorNote", R"({"keep": true})")
        .ExtraFamilyField("vendorFamily", R"([1, "二"])");
}

// A component file used as a 2D symbol. The extra drawing field shows whether the whole document
// gets embedded or only the fields the reader knows.
KefBuilder Symbol(const std::wstring& name)
{
    return KefBuilder(name)
        .Category(Category::BICU_PLUMBING_PUMP)
        .ExtraField("drawing", R"({"lines": [[0, 1]]})");
}

class Family2DSymbolTest : public FamilyTest
{
protected:
    // Takes a path relative to the temp folder, which lets a test keep its source, 2D files and
    // target in different folders.
    std::wstring Write(const KefBuilder& kef, const std::wstring& name)
    {
        const std::wstring path = TempFile(name);
        EXPECT_TRUE(kef.Write(path));
        return path;
    }

    // The symbols of the component file's family, read back as a tool would.
    std::vector<Family2DSymbol> SymbolsOf(const std::wstring& path)
    {
        std::wstring error;
        rask::OwnerPtr<rask::IDocument> document = rask::IDocumentManager::ReadDocumentFile(path, error);
        EXPECT_TRUE(document) << Utf8(error);
        // ASSERT macros cannot be used in a function that returns a value, so the null document is
        // handled by hand after the EXPECT.
        if (!document) {
            return {};
        }
        // The families belong to the document, which is released on return; the symbols are
        // therefore handed back by value.
        const std::vector<IFamily*> families = IFamily::GetAllFamilies(document.get());
        EXPECT_EQ(families.size(), 1u);
        return families.empty() ? std::vector<Family2DSymbol>() : families.front()->Get2DSymbols();
    }
};

// The record of the file's family.
Json::Value FamilyRecord(const Json::Value& root)
{
    for (const Json::Value& element : root["elements"]) {
        if (element["kind"].asString() == "family") {
            return element;
        }
    }
    // A null value gives null for a member as well, so a missing family makes the caller's
    // comparison fail rather than crash.
    return Json::Value();
}

} // namespace

// The front symbol is added before the plan, yet the plan has to come first when read: the order
// follows the view and not the calls.
TEST_F(Family2DSymbolTest, SymbolsAreReadInViewOrderWithTheWholeEmbeddedDocument)
{
    const KefBuilder plan = Symbol(L"泵平面");
    const KefBuilder front = Symbol(L"泵正面");
    const std::wstring path =
        Write(Pump().Symbol2D(Family2DView::FrontBackElevation, front).Symbol2D(Family2DView::Plan, plan),
              L"a.kef");
    const std::vector<Family2DSymbol> symbols = SymbolsOf(path);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].view, Family2DView::Plan);
    EXPECT_EQ(symbols[0].name, L"泵平面");
    // Compared as parsed JSON, so that spacing and the order of members do not count.
    EXPECT_EQ(ParseJson(symbols[0].documentJson), ParseJson(plan.Text()));
    EXPECT_EQ(symbols[1].view, Family2DView::FrontBackElevation);
    EXPECT_EQ(ParseJson(symbols[1].documentJson), ParseJson(front.Text()));
}

TEST_F(Family2DSymbolTest, MalformedSymbolsRefuseTheFile)
{
    // A valid embedded family, so that the cases built on it are wrong only in the part around it.
    const std::string symbol = Symbol(L"符号").Text();
    const std::string project =
        R"({"format": "tolv-document", "version": 1, "kind": "project", "elements": []})";
    // In order: an unknown view name, one view used twice, a path instead of an embedded document,
    // a project, version 2, an extra member, and an object where an array belongs. A symbol entry
    // is thus stricter than the family record, where unknown fields are kept.
    const std::string cases[] = {
        R"([{"view": "top", "name": "x", "family": )" + symbol + "}]",
        R"([{"view": "plan", "name": "x", "family": )" + symbol +
            R"(}, {"view": "plan", "name": "y", "family": )" + symbol + "}]",
        R"([{"view": "plan", "name": "x", "family": "x.kef"}])",
        R"([{"view": "plan", "name": "x", "family": )" + project + "}]",
        R"([{"view": "plan", "name": "x", "family": {"format": "tolv-document", "version": 2, "kind": "family"}}])",
        R"([{"view": "plan", "name": "x", "family": )" + symbol + R"(, "extra": 1}])",
        R"({"view": "plan"})",
    };
    for (const std::string& member : cases) {
        // Shortened, because several cases embed a whole document.
        SCOPED_TRACE(member.substr(0, 120));
        const std::wstring path = Write(Pump().ExtraFamilyField("symbols2D", member), L"bad.kef");
        std::wstring error;
        EXPECT_FALSE(rask::IDocumentManager::ReadDocumentFile(path, error));
        // Every case has to name the member at fault, whatever is wrong inside it.
        EXPECT_NE(error.find(L"symbols2D"), std::wstring::npos) << Utf8(error);
    }
}

// Symbols have no life of their own in the project: they arrive with the family, vanish with it on
// undo and return on redo.
TEST_F(Family2DSymbolTest, SymbolsTravelIntoTheProjectAndGoWithAnUndo)
{
    const KefBuilder plan = Symbol(L"泵平面");
    const std::wstring path = Write(Pump().Symbol2D(Family2DView::Plan, plan), L"水泵A.kef");
    {
        auto transaction = Start();
        ASSERT_NE(tolv::TolvFamilyUtils::LoadTolvFamily(Doc(), path, false), nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    IFamily* family = IFamily::GetFamilyByName(Doc(), L"水泵A");
    ASSERT_NE(family, nullptr);
    ASSERT_EQ(family->Get2DSymbols().size(), 1u);
    EXPECT_EQ(ParseJson(family->Get2DSymbols()[0].documentJson), ParseJson(plan.Text()));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A"), nullptr);
    ASSERT_TRUE(Doc()->Redo());
    ASSERT_NE(IFamily::GetFamilyByName(Doc(), L"水泵A"), nullptr);
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"水泵A")->Get2DSymbols().size(), 1u);
}

// The result holds the symbols named in info and no others. A view left empty loses the symbol
// that the source had, so the old plan must not appear in the target.
TEST_F(Family2DSymbolTest, InsertWritesExactlyTheNamedSymbolsAndKeepsEveryOtherField)
{
    const KefBuilder old = Symbol(L"旧平面");
    const std::wstring source = Write(Pump().Symbol2D(Family2DView::Plan, old), L"3d/水泵A.kef");
    // Kept as raw bytes, since a merge into another file may not even reformat its source.
    const std::string sourceBytes = ReadBytes(source);
    const KefBuilder side = Symbol(L"泵侧面");
    const std::wstring sidePath = Write(side, L"2d/侧.kef");
    const std::wstring target = TempFile(L"out/水泵A.kef");
    // Created up front, so the test does not depend on the merge making the folder.
    std::filesystem::create_directories(std::filesystem::path(Utf8(target)).parent_path());

    // Only the right/left view: plan (which the source had) and front/back have none.
    Tolv2DFamilyInfo info;
    info.RightLeftElevation = sidePath;
    EXPECT_EQ(TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(L"水泵A", source, &info, target), target);
    EXPECT_EQ(ReadBytes(source), sourceBytes);
    const std::vector<Family2DSymbol> symbols = SymbolsOf(target);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].view, Family2DView::RightLeftElevation);
    EXPECT_EQ(symbols[0].name, L"泵侧面");
    EXPECT_EQ(ParseJson(symbols[0].documentJson), ParseJson(side.Text()));

    // Builds the expected file from scratch and compares it as a whole. That covers both vendor
    // fields and also shows that nothing of the old plan is left.
    Json::Value expected = ParseJson(Pump().Symbol2D(Family2DView::RightLeftElevation, side).Text());
    EXPECT_EQ(ParseJson(ReadBytes(target)), expected);
    EXPECT_EQ(FamilyRecord(ParseJson(ReadBytes(target)))["vendorFamily"], ParseJson(R"([1, "二"])"));

    // All three views, written over the source itself.
    info.Plan = Write(Symbol(L"泵平面"), L"2d/平.kef");
    info.FrontBackElevation = Write(Symbol(L"泵正面"), L"2d/sub/正.kef");
    // Source and target are the same path here, so the source must be read before it is replaced.
    // info still has the right/left path from the first merge, which makes three symbols.
    EXPECT_EQ(TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(L"水泵A", source, &info, source), source);
    const std::vector<Family2DSymbol> all = SymbolsOf(source);
    ASSERT_EQ(all.size(), 3u);
    // Plan, right/left, front/back: again the order of the views, although right/left was set
    // first.
    EXPECT_EQ(all[0].name, L"泵平面");
    EXPECT_EQ(all[1].name, L"泵侧面");
    EXPECT_EQ(all[2].name, L"泵正面");
}

// Whatever the cause, a failed merge returns an empty string, creates no target, leaves the source
// bytes as they were and gives a single warning that starts with the family name.
TEST_F(Family2DSymbolTest, FailedInsertWritesNothingAndWarnsWithTheName)
{
    const std::wstring source = Write(Pump(), L"3d/水泵A.kef");
    const std::wstring symbol = Write(Symbol(L"泵平面"), L"2d/平.kef");
    WriteBytes(TempFile(L"2d/坏.kef"), "{\"format\"");
    const std::wstring projectFile = TempFile(L"2d/项目.kef");
    WriteBytes(
        projectFile,
        R"({"format": "tolv-document", "version": 1, "kind": "project", "name": "p", "nextId": 1, "elements": []})");
    // Nests as deep as a file may, so that embedding it goes past the limit.
    std::string deep = "0";
    // By itself the file nests 61 deep: its root object and 60 arrays. Embedding puts it inside
    // the outer root, the elements array, the family record, the symbols2D array and the symbol
    // entry, which makes 66.
    for (int i = 0; i < 60; ++i) {
        deep = "[" + deep + "]";
    }
    const std::wstring deepSymbol = Write(Symbol(L"深").ExtraField("deep", deep), L"2d/深.kef");
    const std::wstring target = TempFile(L"3d/out.kef");

    struct Case
    {
        const char* what;
        std::wstring source;
        std::wstring plan;
        // Separates a null info pointer from an info that is there but names no file, which is the
        // "no path" case.
        bool nullInfo;
    };
    const Case cases[] = {
        {"null info", source, symbol, true},
        {"no path", source, L"", false},
        {"missing source", TempFile(L"3d/无.kef"), symbol, false},
        {"missing 2D file", source, TempFile(L"2d/无.kef"), false},
        {"corrupt 2D file", source, TempFile(L"2d/坏.kef"), false},
        {"project as 2D file", source, projectFile, false},
        {"source not a component file", projectFile, symbol, false},
        {"too deep when merged", source, deepSymbol, false},
    };
    const std::string sourceBytes = ReadBytes(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_warnings->Clear();
        Tolv2DFamilyInfo info;
        info.Plan = c.plan;
        EXPECT_EQ(TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(L"水泵A", c.source,
                                                                 c.nullInfo ? nullptr : &info, target),
                  L"");
        // The target path is shared by all cases, so it has to be absent after each one.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Utf8(target))));
        ASSERT_EQ(m_warnings->Messages().size(), 1u);
        // rfind starting at position 0 can match only at the very beginning, so this tests for a
        // prefix.
        EXPECT_EQ(m_warnings->Texts()[0].rfind(L"水泵A: ", 0), 0u) << Utf8(m_warnings->Texts()[0]);
        EXPECT_EQ(ReadBytes(source), sourceBytes);
    }

    // A write that fails: the target's folder is a regular file.
    m_warnings->Clear();
    Tolv2DFamilyInfo info;
    info.Plan = symbol;
    // Both inputs are good this time, so the merge gets as far as writing before it fails.
    const std::wstring unwritable = source + L"/out.kef";
    EXPECT_EQ(TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(L"水泵A", source, &info, unwritable), L"");
    ASSERT_EQ(m_warnings->Messages().size(), 1u);
    EXPECT_EQ(m_warnings->Texts()[0].rfind(L"水泵A: ", 0), 0u) << Utf8(m_warnings->Texts()[0]);
    EXPECT_EQ(ReadBytes(source), sourceBytes);
}

// Changes the file behind one unchanged path between merges. A result remembered by path alone
// would give the wrong symbol or miss a refusal.
TEST_F(Family2DSymbolTest, A2DFileChangedBetweenMergesIsReadAgain)
{
    const std::wstring source = Write(Pump(), L"3d/水泵A.kef");
    const std::wstring plan = Write(Symbol(L"泵平面"), L"2d/平.kef");
    const std::wstring target = TempFile(L"out/水泵A.kef");
    const std::filesystem::path targetPath(Utf8(target));
    std::filesystem::create_directories(targetPath.parent_path());
    Tolv2DFamilyInfo info;
    info.Plan = plan;
    // This first merge reads the plan once, so that anything kept from it is already in place when
    // the file changes.
    ASSERT_EQ(TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(L"水泵A", source, &info, target), target);

    struct Case
    {
        const char* what;
        std::string bytes;
        bool removed;
        std::wstring name; // empty: the merge is refused
    };
    // The order matters. Returning to the first content after a refused project file checks that
    // the refusal does not stick, and the removal comes last, right after a merge that worked.
    const Case cases[] = {
        {"another symbol", Symbol(L"新平面").Text(), false, L"新平面"},
        {"a project file",
         R"({"format": "tolv-document", "version": 1, "kind": "project", "name": "p", "nextId": 1, "elements": []})",
         false, L""},
        {"back as it was", Symbol(L"泵平面").Text(), false, L"泵平面"},
        {"removed", "", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removed) {
            std::filesystem::remove(std::filesystem::path(Utf8(plan)));
        } else {
            WriteBytes(plan, c.bytes);
        }
        // Removed before each merge, so that a target found afterwards was written in this round.
        // After a refused round there is none, which remove() accepts without an error.
        std::filesystem::remove(targetPath);
        m_warnings->Clear();
        const std::wstring written =
            TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(L"水泵A", source, &info, target);
        if (c.name.empty()) {
            EXPECT_EQ(written, L"");
            EXPECT_FALSE(std::filesystem::exists(targetPath));
            EXPECT_EQ(m_warnings->Messages().size(), 1u);
            continue;
        }
        EXPECT_EQ(written, target);
        const std::vector<Family2DSymbol> symbols = SymbolsOf(target);
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols[0].name, c.name);
        // The name alone could match by chance of an old copy; comparing the whole embedded
        // document with the bytes just written rules that out.
        EXPECT_EQ(ParseJson(symbols[0].documentJson), ParseJson(c.bytes));
    }
}
