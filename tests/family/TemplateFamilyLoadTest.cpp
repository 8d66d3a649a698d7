/*
 * Loads component files through LoadTemplateFamilyType and checks what the document holds
 * afterwards. The fixture writes a pump family into a temporary product folder, and Load gathers
 * the call's result and output parameters into one Result. A load needs a started transaction, so
 * the tests that expect one to succeed start it first. Refusals are checked from two sides: the
 * element count must not move, and a warning in m_warnings must name the step that refused. Tests
 * that swap the category library leave it to TearDown to put the built-in one back.
 */
#include "FamilyTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ElementId.h"
#include "rask/IFamily.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ProductTestApi.h"
#include "tolv/BaseCommonUtils.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <filesystem>
#include <string>

using rask::testing::KefBuilder;
using tolv::BaseCommonUtils;
using tolv::TolvCategoryUniIdentities;

namespace {

class TemplateFamilyLoadTest : public familytest::FamilyTest
{
protected:
    void SetUp() override
    {
        FamilyTest::SetUp();
        // Keeps its trailing slash because the tests append relative paths by plain concatenation,
        // as in m_product + L"PlumbingPump/泵A.kef".
        m_product = TempFile(L"product/");
        rask::testing::ProductTestApi::SetProductFolderPath(m_product);
        // Two types are written so that a test can tell the first, T1, from a later one. A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(KefBuilder(L"泵A")
                        .Category(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
                        .Type(L"T1")
                        .Type(L"T2")
                        .Write(m_product + L"PlumbingPump/泵A.kef"));
    }
    void TearDown() override
    {
        // The library and the product paths are set through static calls and outlive the fixture
        // object, so a test that changed them would otherwise pass its settings on to the next
        // one.
        rask::testing::CategoryLibraryControl::RestoreBuiltIn();
        rask::testing::ProductTestApi::ResetPaths();
        FamilyTest::TearDown();
    }

    struct Result
    {
        // The defaults read as a refusal, so a load that returns early without touching its
        // outputs still gives a null type.
        bool loaded = false;
        rask::ElementId typeId;
        rask::IInstanceType* type = nullptr;
    };
    Result Load(const std::wstring& name, const std::wstring& code, bool judge)
    {
        Result result;
        result.loaded =
            BaseCommonUtils::LoadTemplateFamilyType(Doc(), name, code, result.typeId, result.type, judge);
        return result;
    }
    std::size_t Elements() const { return Doc()->GetAllElements().size(); }
    // A warning of the load names the step that refused.
    bool NamesStep(const std::wstring& step) const
    {
        for (const std::wstring& text : m_warnings->Texts()) {
            // For L"第3步" this looks for 加载样板族第3步 anywhere in a warning. Warnings pile up until
            // Clear, so a test that checks several loads has to clear between them.
            if (text.find(L"加载样板族" + step) != std::wstring::npos) {
                return true;
            }
        }
        return false;
    }

    std::wstring m_product;
};

TEST_F(TemplateFamilyLoadTest, LoadsTheFamilyOfTheLeafFolderAndGivesItsFirstType)
{
    auto transaction = Start(L"加载样板文件初始族");
    const Result result = Load(L"泵A", L"PLUMBING_PUMP", true);
    ASSERT_TRUE(result.loaded);
    ASSERT_NE(result.type, nullptr);
    EXPECT_EQ(result.type->GetBasicInformation()->GetName(), L"T1");
    EXPECT_EQ(result.typeId, result.type->GetElementId());
    const rask::IFamily* family = rask::IFamily::GetFamilyByName(Doc(), L"泵A");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(result.type->GetFamilyId(), family->GetElementId());
    ASSERT_TRUE(transaction->Commit());
    EXPECT_EQ(Doc()->GetUndoStepNames().back(), L"加载样板文件初始族");
    // A single undo removes the family, which shows that the load kept its changes inside the
    // caller's transaction and left no step of its own behind.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(rask::IFamily::GetFamilyByName(Doc(), L"泵A"), nullptr);
}

TEST_F(TemplateFamilyLoadTest, AFamilyAlreadyInTheDocumentIsTakenAsItIs)
{
    auto transaction = Start();
    const Result first = Load(L"泵A", L"PLUMBING_PUMP", true);
    ASSERT_TRUE(first.loaded);
    // With the file gone, the second load can succeed only from the family already in the
    // document.
    std::filesystem::remove(testfiles::FsPath(m_product + L"PlumbingPump/泵A.kef"));
    const std::size_t before = Elements();
    const Result again = Load(L"泵A", L"PLUMBING_PUMP", true);
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.typeId, first.typeId);
    EXPECT_EQ(Elements(), before);
}

TEST_F(TemplateFamilyLoadTest, ANonProductCategoryLoadsOnlyWithoutTheJudgeAndARefusalIsRolledBack)
{
    // The file lies in the right folder but carries the generic model category, so the refusal
    // comes from the component's own category and not from the folder lookup.
    ASSERT_TRUE(KefBuilder(L"通用")
                    .Category(rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL)
                    .Type(L"G1")
                    .Write(m_product + L"PlumbingPump/通用.kef"));
    auto transaction = Start();
    const std::size_t before = Elements();
    EXPECT_FALSE(Load(L"通用", L"PLUMBING_PUMP", true).loaded);
    EXPECT_EQ(Elements(), before);
    EXPECT_EQ(rask::IFamily::GetFamilyByName(Doc(), L"通用"), nullptr);
    EXPECT_TRUE(NamesStep(L"第3步"));
    EXPECT_TRUE(Doc()->IsInTransaction()) << "the caller's transaction stays open";

    // Reuses the transaction in which the refusal happened, so it also shows that the rollback
    // left that transaction usable.
    const Result loaded = Load(L"通用", L"PLUMBING_PUMP", false);
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.type->GetBasicInformation()->GetName(), L"G1");
}

TEST_F(TemplateFamilyLoadTest, RefusalsNameTheirStepAndLeaveNothing)
{
    // No Type call is made, so the file is found and read but offers no instance type, which is
    // the refusal at step 5.
    ASSERT_TRUE(KefBuilder(L"无类型")
                    .Category(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
                    .Write(m_product + L"PlumbingPump/无类型.kef"));
    ASSERT_TRUE(KefBuilder(L"外面")
                    .Category(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
                    .Type(L"T1")
                    .Write(TempFile(L"外面.kef")));
    const struct
    {
        const wchar_t* why;
        // A std::wstring and not a pointer, so that the NUL case keeps its four characters 泵, A,
        // NUL and x. A pointer would end at 泵A, a family that does load.
        std::wstring name;
        std::wstring code;
        const wchar_t* step;
    } cases[] = {
        {L"no leaf of the code", L"泵A", L"NO_SUCH_CODE", L"第1步"},
        {L"a group, not a leaf", L"泵A", L"", L"第1步"},
        {L"a parent folder", L"../外面", L"PLUMBING_PUMP", L"第2步"},
        {L"two dots", L"..", L"PLUMBING_PUMP", L"第2步"},
        {L"one dot", L".", L"PLUMBING_PUMP", L"第2步"},
        {L"empty", L"", L"PLUMBING_PUMP", L"第2步"},
        {L"a slash", L"a/泵A", L"PLUMBING_PUMP", L"第2步"},
        {L"a backslash", L"..\\外面", L"PLUMBING_PUMP", L"第2步"},
        {L"a NUL", std::wstring(L"泵A\0x", 4), L"PLUMBING_PUMP", L"第2步"},
        {L"no component file", L"缺少", L"PLUMBING_PUMP", L"第4步"},
        {L"no instance type", L"无类型", L"PLUMBING_PUMP", L"第5步"},
    };
    auto transaction = Start();
    const std::size_t before = Elements();
    for (const auto& c : cases) {
        // Without this a case could pass on the warning of the case before it.
        m_warnings->Clear();
        const Result result = Load(c.name, c.code, true);
        EXPECT_FALSE(result.loaded) << testfiles::Utf8(c.why);
        EXPECT_EQ(result.type, nullptr) << testfiles::Utf8(c.why);
        EXPECT_EQ(Elements(), before) << testfiles::Utf8(c.why);
        EXPECT_TRUE(NamesStep(c.step)) << testfiles::Utf8(c.why);
    }
    EXPECT_EQ(rask::IFamily::GetFamilyByName(Doc(), L"外面"), nullptr);
}

TEST_F(TemplateFamilyLoadTest, TableNamesThatLeaveTheProductFolderAreRefused)
{
    // With the table name ".." the joined path product/../泵A.kef is this very file, so that
    // refusal cannot come from a missing file.
    ASSERT_TRUE(KefBuilder(L"泵A")
                    .Category(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
                    .Type(L"T1")
                    .Write(TempFile(L"泵A.kef")));
    // The last entry holds two backslashes in memory, which JSON reads as one, giving the table
    // name ..\x.
    for (const char* tableName : {"..", ".", "", "a/b", "..\\\\x"}) {
        const std::string library = std::string(R"json({"format": "tolv-category-library", "version": 1,
          "disciplines": {"D": {"categories": {"c": {"code": "EVIL", "name": "n", "tableName": ")json") +
                                    tableName + R"json("}}}}})json";
        std::wstring error;
        ASSERT_TRUE(rask::testing::CategoryLibraryControl::LoadFromText(library, error)) << tableName;
        auto transaction = Start();
        m_warnings->Clear();
        EXPECT_FALSE(Load(L"泵A", L"EVIL", true).loaded) << tableName;
        EXPECT_EQ(rask::IFamily::GetFamilyByName(Doc(), L"泵A"), nullptr) << tableName;
        EXPECT_TRUE(NamesStep(L"第2步")) << tableName;
    }
}

// The folder is the table name of the first leaf of the code met walking disciplines, categories and
// children in key order (not a parent with the code, not a later leaf), from the library current at the call.
TEST_F(TemplateFamilyLoadTest, TheFirstLeafOfTheCodeInTheCurrentLibraryNamesTheFolder)
{
    // Each folder gets a family of the same name whose type is named after the folder, so the type
    // that comes back tells which folder was used.
    for (const wchar_t* table : {L"Parent", L"First", L"Second", L"Third"}) {
        ASSERT_TRUE(KefBuilder(L"泵D")
                        .Category(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
                        .Type(table)
                        .Write(m_product + table + L"/泵D.kef"));
    }
    // The walk meets A/0 first, which has the code DUP but also children, so it is no leaf. A/a/2
    // is the first leaf with the code and gives First; A/b and B/c come later.
    const std::string withA = R"json({"format": "tolv-category-library", "version": 1, "disciplines": {
        "A": {"categories": {
          "0": {"code": "DUP", "tableName": "Parent", "children": {"x": {"code": "Y", "tableName": "Y"}}},
          "a": {"code": "G", "children": {"1": {"code": "OTHER", "tableName": "Other"},
                                          "2": {"code": "DUP", "tableName": "First"}}},
          "b": {"code": "DUP", "tableName": "Second"}}},
        "B": {"categories": {"c": {"code": "DUP", "tableName": "Third"}}}}})json";
    const std::string withoutA = R"json({"format": "tolv-category-library", "version": 1, "disciplines": {
        "B": {"categories": {"c": {"code": "DUP", "tableName": "Third"}}}}})json";
    const struct
    {
        // The third case returns to the first library, so an answer remembered from an earlier
        // library would show up as the wrong type.
        const std::string& library;
        const wchar_t* type;
    } cases[] = {{withA, L"First"}, {withoutA, L"Third"}, {withA, L"First"}};
    for (const auto& c : cases) {
        std::wstring error;
        ASSERT_TRUE(rask::testing::CategoryLibraryControl::LoadFromText(c.library, error));
        auto transaction = Start();
        const Result result = Load(L"泵D", L"DUP", true);
        ASSERT_TRUE(result.loaded) << testfiles::Utf8(c.type);
        EXPECT_EQ(result.type->GetBasicInformation()->GetName(), c.type);
        m_warnings->Clear();
        // Codes are compared exactly: Y is a leaf of withA, yet "Y " with its trailing space finds
        // nothing.
        EXPECT_FALSE(Load(L"泵D", L"Y ", true).loaded);
        EXPECT_TRUE(NamesStep(L"第1步"));
        // Takes 泵D out again. A family left in the document would be taken as it is, and the next
        // case would get the old type.
        transaction->Rollback();
    }
}

TEST_F(TemplateFamilyLoadTest, OutsideAStartedTransactionNothingLoads)
{
    const std::size_t before = Elements();
    EXPECT_FALSE(Load(L"泵A", L"PLUMBING_PUMP", true).loaded);
    EXPECT_EQ(Elements(), before);
    rask::ElementId typeId;
    rask::IInstanceType* type = nullptr;
    // Called directly because Load passes Doc(), while this case needs a null document.
    EXPECT_FALSE(
        BaseCommonUtils::LoadTemplateFamilyType(nullptr, L"泵A", L"PLUMBING_PUMP", typeId, type, true));
}

} // namespace
