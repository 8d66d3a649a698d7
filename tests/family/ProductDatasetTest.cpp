/*
 * Tests how product dataset files are loaded and looked up by category, how broken files are
 * reported, where the path settings point, how parameter text is applied to a type and how opened
 * files are recorded. The dataset tests write a file to a temporary path and load it through the
 * shared TolvDocument, which also holds the text of the last error. The parameter tests work on a
 * type in the scene, inside a transaction that they roll back. Path settings are shared state too,
 * so the test that overrides them resets them before it ends.
 */
#include "FamilyTestSupport.h"

#include "rask/IFamily.h"
#include "rask/testing/DatasetBuilder.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/ProductTestApi.h"
#include "tolv/BaseCommonUtils.h"
#include "tolv/ITolvDataset.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocument.h"
#include "tolv/TolvFilePathSettings.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <cwctype>
#include <map>

using familytest::FamilyTest;
using familytest::Utf8;
using familytest::WriteBytes;
using rask::testing::DatasetBuilder;
using rask::testing::ProductTestApi;
using tolv::TolvFilePathSettings;
using Category = tolv::TolvCategoryUniIdentities;
using Parameters = std::map<std::wstring, std::wstring>;

namespace {

// Builds the form in which the answer's map spells its keys, so "8f2b" becomes "8F2B". Digits and
// hyphens pass through towupper unchanged.
std::wstring Key(const rask::UniIdentity& category)
{
    std::wstring key = category.GetGuidString();
    std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return std::towupper(c); });
    return key;
}

class ProductDatasetTest : public FamilyTest
{
protected:
    // Only the first path is a file these tests write. The other three are fixed texts that the
    // dataset has to hand back unchanged.
    tolv::ITolvDataset* Open(const std::wstring& path)
    {
        return tolv::TolvDocument::Get().Dataset(path, L"db.db3", L"setting.db3", L"calc/");
    }
};

} // namespace

TEST_F(ProductDatasetTest, ComponentsComeByCategoryKeyedByUpperCaseGuidText)
{
    const std::wstring path = TempFile(L"dataset/ProductDataset.json");
    // The pump is named twice to put two components under one category, while the fan is listed
    // with none. The pairs in braces are a type's name and its parameter text.
    ASSERT_TRUE(DatasetBuilder()
                    .Component(Category::BICU_PLUMBING_PUMP, L"水泵", L"水泵A.kef",
                               {{L"DN50", L"DN=50;流量=12.5"}, {L"DN80", L""}})
                    .Component(Category::BICU_PLUMBING_PUMP, L"水泵", L"水泵B.kef", {})
                    .Category(Category::BICU_HVAC_FAN)
                    .Component(Category::BICU_PLUMBING_SPRINKLER, L"喷头", L"喷头.kef", {{L"K80", L"K=80"}})
                    .Write(path));
    tolv::ITolvDataset* dataset = Open(path);
    ASSERT_NE(dataset, nullptr) << Utf8(tolv::TolvDocument::Get().GetLastDatasetError());
    EXPECT_EQ(dataset->GetDatasetFilePath(), path);
    EXPECT_EQ(dataset->GetProductDBFilePath(), L"db.db3");
    EXPECT_EQ(dataset->GetProjectSettingProductDBFilePath(), L"setting.db3");
    EXPECT_EQ(dataset->GetCalcBookFolderPath(), L"calc/");

    // Any case, braces or not, twice; a category the dataset does not list and a text that is no GUID.
    const std::wstring pump = Key(Category::BICU_PLUMBING_PUMP);
    // Six texts go in and three keys come out. The two spellings of the pump merge without
    // doubling its components, and the boiler and the text that is no GUID are left out without
    // failing the call.
    const auto answer = dataset->GetComponentsByCategoryGuids(
        {L"{" + Category::BICU_PLUMBING_SPRINKLER.GetGuidString() + L"}", pump,
         Category::BICU_PLUMBING_PUMP.GetGuidString(), Key(Category::BICU_HVAC_FAN),
         Key(Category::BICU_HVAC_BOILER), L"水泵"});
    // Comparing a whole map of sizes also catches keys that should not be there. The fan must
    // appear with 0, which tells a listed but empty category from one the dataset does not list.
    std::map<std::wstring, std::size_t> counts;
    for (const auto& [key, components] : answer) {
        counts[key] = components.size();
    }
    EXPECT_EQ(counts, (std::map<std::wstring, std::size_t>{{pump, 2},
                                                           {Key(Category::BICU_HVAC_FAN), 0},
                                                           {Key(Category::BICU_PLUMBING_SPRINKLER), 1}}));
    // Components and their types come back in the order in which they were added to the builder,
    // so they can be checked by index.
    const auto& pumps = answer.at(pump);
    EXPECT_EQ(pumps[0]->GetFolder(), L"水泵");
    EXPECT_EQ(pumps[0]->GetFileName(), L"水泵A.kef");
    EXPECT_EQ(pumps[1]->GetFileName(), L"水泵B.kef");
    EXPECT_TRUE(pumps[1]->GetTypeRecords().empty());
    const auto types = pumps[0]->GetTypeRecords();
    // An assertion, not an expectation, because the next lines index into the list.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0]->GetName(), L"DN50");
    EXPECT_EQ(types[0]->GetParameterText(), L"DN=50;流量=12.5");
    EXPECT_EQ(types[1]->GetName(), L"DN80");
    EXPECT_TRUE(dataset->GetComponentsByCategoryGuids({}).empty());
}

TEST_F(ProductDatasetTest, TheSameFileGivesTheSameDatasetUntilItChanges)
{
    const std::wstring path = TempFile(L"ProductDataset.json");
    ASSERT_TRUE(DatasetBuilder().Category(Category::BICU_HVAC_FAN).Write(path));
    tolv::ITolvDataset* first = Open(path);
    ASSERT_NE(first, nullptr);
    // The same pointer must come back while the file is unchanged, so callers may load by path
    // again without getting a second object.
    EXPECT_EQ(Open(path), first);
    // Writes over the same path, taking the fan from no components to one.
    ASSERT_TRUE(DatasetBuilder().Component(Category::BICU_HVAC_FAN, L"风机", L"风机A.kef", {}).Write(path));
    tolv::ITolvDataset* second = Open(path);
    ASSERT_NE(second, nullptr);
    // The first dataset is still alive here, so a different address does mean a different object.
    EXPECT_NE(second, first);
    const std::wstring fan = Key(Category::BICU_HVAC_FAN);
    EXPECT_EQ(second->GetComponentsByCategoryGuids({fan}).at(fan).size(), 1u);
    // The earlier one is still there for whoever holds it.
    EXPECT_EQ(first->GetComponentsByCategoryGuids({fan}).at(fan).size(), 0u);
}

// One broken file and a piece of the message it must cause. Empty bytes mean that no file is
// written at all.
struct BrokenDataset
{
    const char* name;
    std::string bytes;
    const wchar_t* error;
};

void PrintTo(const BrokenDataset& c, std::ostream* os)
{
    *os << c.name;
}

// Built on ProductDatasetTest to reuse its Open.
class BrokenDatasetTest : public ProductDatasetTest, public ::testing::WithParamInterface<BrokenDataset>
{};

TEST_P(BrokenDatasetTest, GivesNoDatasetAndSaysWhy)
{
    const std::wstring path = TempFile(L"ProductDataset.json");
    // Only the "Missing" row skips the write, so the path it loads does not exist.
    if (!GetParam().bytes.empty()) {
        WriteBytes(path, GetParam().bytes);
    }
    // Cleared just before the load, so the single message counted at the end must come from it.
    m_warnings->Clear();
    EXPECT_EQ(Open(path), nullptr);
    const std::wstring error = tolv::TolvDocument::Get().GetLastDatasetError();
    EXPECT_NE(error.find(GetParam().error), std::wstring::npos) << Utf8(error);
    // Position 0 means the message starts with the path of the file, so a user can tell which one
    // is at fault. The fragment checked above may stand anywhere.
    EXPECT_EQ(error.find(path), 0u);
    EXPECT_EQ(m_warnings->Messages().size(), 1u);
}

namespace {

// Wraps the categories in a header that is otherwise valid, so that a row fails for the part it
// passes in and not for its format or version.
std::string Dataset(const std::string& categories)
{
    return R"({"format": "tolv-product-dataset", "version": 1, "categories": [)" + categories + "]}";
}

// Carries its own quotation marks because it is spliced into JSON as a complete value.
const std::string kGuid = "\"8f2b0a3c-1d4e-4f5a-9b6c-7d8e9f0a1b2c\"";

// Takes the inside of a component object: the fields "folder": "a" end up as a category with kGuid
// whose components list holds {"folder": "a"}.
std::string OneComponent(const std::string& fields)
{
    return Dataset(R"({"guid": )" + kGuid + R"(, "components": [{)" + fields + "}]}");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDatasetTest,
    ::testing::Values(
        BrokenDataset{"Missing", "", L"no such file"},
        BrokenDataset{"NotJson", "{\"format\": \"tolv-product-dataset\",", L"is not valid JSON"},
        BrokenDataset{"OtherFormat", R"({"format": "tolv-document", "version": 1, "categories": []})",
                      L"not a product dataset file"},
        BrokenDataset{"NewerVersion", R"({"format": "tolv-product-dataset", "version": 2, "categories": []})",
                      L"\"version\""},
        BrokenDataset{"UnknownTopField",
                      R"({"format": "tolv-product-dataset", "version": 1, "categories": [], "x": 1})",
                      L"\"x\""},
        BrokenDataset{"NotAGuid", Dataset(R"({"guid": "abc", "components": []})"), L"is not a GUID: \"abc\""},
        BrokenDataset{"CategoryTwice",
                      Dataset(R"({"guid": )" + kGuid + R"(, "components": []}, {"guid": )" + kGuid +
                              R"(, "components": []})"),
                      L"a second time"},
        BrokenDataset{"MissingFileName", OneComponent(R"("folder": "a", "types": [])"), L"\"fileName\""},
        BrokenDataset{"FolderUpwards",
                      OneComponent(R"("folder": "a/../..", "fileName": "x.kef", "types": [])"), L"\"..\""},
        BrokenDataset{"AbsoluteFolder", OneComponent(R"("folder": "/etc", "fileName": "x.kef", "types": [])"),
                      L"relative"},
        BrokenDataset{"FileNameWithFolder",
                      OneComponent(R"("folder": "a", "fileName": "b\\x.kef", "types": [])"),
                      L"without a folder"},
        BrokenDataset{
            "TypeWithoutName",
            OneComponent(
                R"("folder": "a", "fileName": "x.kef", "types": [{"name": "", "parameterText": ""}])"),
            L"\"name\" must not be empty"},
        BrokenDataset{
            "ParameterTextNotText",
            OneComponent(
                R"("folder": "a", "fileName": "x.kef", "types": [{"name": "t", "parameterText": 5}])"),
            L"\"parameterText\""},
        BrokenDataset{"NulInFileName",
                      OneComponent(R"("folder": "a", "fileName": "x.kef\u0000.txt", "types": [])"),
                      L"\"fileName\" must not hold a NUL character"},
        BrokenDataset{"NulInFolder",
                      OneComponent(R"("folder": "a\u0000b", "fileName": "x.kef", "types": [])"),
                      L"\"folder\" must not hold a NUL character"},
        BrokenDataset{"TooDeep", std::string(40, '[') + std::string(40, ']'), L"nests deeper"}),
    [](const ::testing::TestParamInfo<BrokenDataset>& info) { return std::string(info.param.name); });

TEST_F(ProductDatasetTest, PathSettingsLieUnderTheHostUnlessSet)
{
    // With nothing set, the paths are expected below this folder.
    const std::wstring host = TempFile(L"host/");
    EXPECT_EQ(TolvFilePathSettings::GetCurrentDatasetFilePath(),
              host + L"TolvData/Dataset/ProductDataset.json");
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProductDBFilePath(),
              host + L"TolvData/ProductLibrary/ProductLibrary.db3");
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProjectSettingProductDBFilePath(),
              host + L"TolvData/ProductLibrary/ProjectSettingProductLibrary.db3");
    EXPECT_EQ(TolvFilePathSettings::DefaultProductFolderPath(), host + L"TolvData/Product/");
    EXPECT_EQ(std::wstring(tolv::DataSetFilePath::DatasetFolderPath), host + L"TolvData/Dataset/");
    // Starts as true so that the false expected below proves the call wrote to it. The path is
    // returned even though the folder is missing.
    bool exists = true;
    EXPECT_EQ(TolvFilePathSettings::GetCalcBookFolderPath(exists), host + L"TolvData/CalcBook/");
    EXPECT_FALSE(exists);
    std::filesystem::create_directories(TempPath() / "host/TolvData/CalcBook");
    // Called again for its output argument only: the folder was created a moment ago, so existence
    // must be looked up at each call and not remembered.
    TolvFilePathSettings::GetCalcBookFolderPath(exists);
    EXPECT_TRUE(exists);

    // From here each setting gets its own path, so a getter that returned another one's value
    // would show up.
    ProductTestApi::SetDatasetFilePath(TempFile(L"d.json"));
    ProductTestApi::SetProductDbFilePath(TempFile(L"p.db3"));
    ProductTestApi::SetProjectSettingProductDbFilePath(TempFile(L"s.db3"));
    ProductTestApi::SetProductFolderPath(TempFile(L"products"));
    ProductTestApi::SetCalcBookFolderPath(TempFile(L"calc"));
    ProductTestApi::SetDatasetFolderPath(TempFile(L"kefs"));
    EXPECT_EQ(TolvFilePathSettings::GetCurrentDatasetFilePath(), TempFile(L"d.json"));
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProductDBFilePath(), TempFile(L"p.db3"));
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProjectSettingProductDBFilePath(), TempFile(L"s.db3"));
    // Folder settings gain a closing slash, "products" becoming "products/", so a file name can be
    // appended directly. The file settings above come back exactly as set.
    EXPECT_EQ(TolvFilePathSettings::DefaultProductFolderPath(), TempFile(L"products/"));
    EXPECT_EQ(TolvFilePathSettings::GetCalcBookFolderPath(exists), TempFile(L"calc/"));
    EXPECT_EQ(tolv::DataSetFilePath::DatasetFolderPath.Get(), TempFile(L"kefs/"));
    // Puts the defaults back for later tests. The checks before it are expectations, so a failed
    // one does not skip this call.
    ProductTestApi::ResetPaths();
    EXPECT_EQ(TolvFilePathSettings::DefaultProductFolderPath(), host + L"TolvData/Product/");
}

// The map and the text are the two inputs of one call. The last field is the complete set of
// parameters expected afterwards, including the DN of 40 that the test sets first.
struct ParameterCase
{
    const char* name;
    Parameters map;
    std::wstring text;
    bool accepted;
    Parameters after;
};

void PrintTo(const ParameterCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParameterTextTest : public FamilyTest, public ::testing::WithParamInterface<ParameterCase>
{};

// Starts from a committed DN of 40, which gives a refused call something to leave alone and the
// rollback something to return to.
TEST_P(ParameterTextTest, SetsTheTypesParametersOrNothing)
{
    const ParameterCase& c = GetParam();
    rask::IFamily* family = m_scene->AddFamily(L"水泵A", Category::BICU_PLUMBING_PUMP, {L"DN50"});
    rask::IInstanceType* type = family->GetInstanceTypes().front();
    {
        auto transaction = Start(L"预置");
        type->SetParameter(L"DN", L"40");
        ASSERT_TRUE(transaction->Commit());
    }
    auto transaction = Start(L"参数");
    EXPECT_EQ(tolv::BaseCommonUtils::SetElementTypeParameters(type, c.map, c.text), c.accepted);
    EXPECT_EQ(type->GetParameters(), c.after);
    // Undoes the accepted cases: after "DN=50" the type must be back at 40, so the changes have to
    // go through the transaction.
    ASSERT_TRUE(transaction->Rollback());
    EXPECT_EQ(type->GetParameters(), (Parameters{{L"DN", L"40"}}));
}

// Entries end at a semicolon and split at the first equals sign, so "公式=a=b" gives the value
// "a=b". Blanks around key and value are dropped, and a closing semicolon adds no entry. The text
// is applied over the map: DN 65 from the map and 70 from the text give 70, while K stays 80. A
// key may be in both, but not twice in the text. In "DN=50;流量" the first entry is good, yet DN
// stays 40, because one bad entry refuses the whole call.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterTextTest,
    ::testing::Values(
        ParameterCase{"Empty", {}, L"", true, {{L"DN", L"40"}}},
        ParameterCase{"Entries", {}, L"DN=50;流量 = 12.5 ;", true, {{L"DN", L"50"}, {L"流量", L"12.5"}}},
        ParameterCase{"EmptyValueAndEquals",
                      {},
                      L"备注=;公式=a=b",
                      true,
                      {{L"DN", L"40"}, {L"备注", L""}, {L"公式", L"a=b"}}},
        ParameterCase{
            "MapThenText", {{L"DN", L"65"}, {L"K", L"80"}}, L"DN=70", true, {{L"DN", L"70"}, {L"K", L"80"}}},
        ParameterCase{"NoEquals", {}, L"DN=50;流量", false, {{L"DN", L"40"}}},
        ParameterCase{"EmptyKey", {}, L"=5", false, {{L"DN", L"40"}}},
        ParameterCase{"KeyTwice", {}, L"DN=50;DN=60", false, {{L"DN", L"40"}}},
        ParameterCase{"EmptyKeyInMap", {{L"", L"1"}}, L"DN=50", false, {{L"DN", L"40"}}}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

TEST_F(FamilyTest, ParameterTextNeedsATypeAndATransaction)
{
    rask::IFamily* family = m_scene->AddFamily(L"水泵A", Category::BICU_PLUMBING_PUMP, {L"DN50"});
    rask::IInstanceType* type = family->GetInstanceTypes().front();
    // The arguments are good and only the transaction is missing. The call must answer false, not
    // throw, and leave the type without parameters.
    EXPECT_FALSE(tolv::BaseCommonUtils::SetElementTypeParameters(type, {}, L"DN=50"));
    EXPECT_FALSE(tolv::BaseCommonUtils::SetElementTypeParameters(nullptr, {}, L"DN=50"));
    EXPECT_TRUE(type->GetParameters().empty());
}

TEST_F(FamilyTest, OpenedLocalFilesAreRecordedNotOpened)
{
    const std::wstring path = TempFile(L"tmp/批量加载族文件_error.txt");
    WriteBytes(path, "x\r\n");
    {
        // Lives in its own block so that it is destroyed before the second recorder is made.
        rask::testing::OpenedUrlRecorder recorder;
        EXPECT_TRUE(QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(path))));
        EXPECT_TRUE(
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(TempFile(L"b.txt")))));
        // Both files are listed in the order of the calls. The test never creates b.txt, so
        // recording does not depend on the file being there.
        EXPECT_EQ(recorder.OpenedFiles(), (std::vector<std::wstring>{path, TempFile(L"b.txt")}));
    }
    // A new recorder starts empty: the old one is gone with its handler.
    rask::testing::OpenedUrlRecorder recorder;
    EXPECT_TRUE(recorder.OpenedFiles().empty());
}
