// "loadFamiliesAndLayout" through the command manager: a list file names category folders, the dataset
// gives their components, every component file is loaded and every type placed on the grid, and the
// two reports are compared byte for byte.
#include "HostTest.h"
#include "TestFiles.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMode.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/UniIdentity.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryNames.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IMepInstance.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/ITolvCategoryInfoUtils.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using rask::StringUtil;
using rask::UniIdentity;
using C = tolv::TolvCategoryUniIdentities;
using TypeRecords = rask::testing::DatasetBuilder::TypeRecords;

namespace {

constexpr const wchar_t* kCommandId = L"loadFamiliesAndLayout";
// Name of the debug-mode switch that keeps the host's transaction-failure box closed. The tests
// check that it is off after a run, and TearDown clears it as well.
constexpr const wchar_t* kNoBoxMode = L"UiTransactionErrorNotShowMessageBox";
constexpr const wchar_t* kLevelName = L"楼层 1";

// The function-local static runs the load on the first call and keeps its error text, so later
// tests reuse the result instead of loading the add-in again. An empty string means success; after
// a failed load every SetUp stops with the same message.
const std::wstring& LoadAddinOnce()
{
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

using testfiles::ReadBytes;

// Expected text is written with bare \n and converted here, because the reports are compared as
// raw bytes with \r\n line ends. The input must not contain \r\n already: it would come out as
// \r\r\n.
std::string Crlf(const std::wstring& text)
{
    return StringUtil::ToString(StringUtil::ReplaceAll(text, L"\n", L"\r\n"));
}

// A category as the run keys it: upper-case GUID text without braces, and its folder name.
struct Category
{
    UniIdentity identity;
    std::wstring guid;
    // Stays empty when the category library returns no info for the identity; tests use that to
    // tell the command's categories from others.
    std::wstring folder;
};

// Needs the category library in place, since the utils pointer is used without a check. "{ab-1}"
// becomes "AB-1", the form in which the GUID appears in the reports and the undo step names.
Category CategoryOf(const UniIdentity& identity)
{
    Category category;
    category.identity = identity;
    category.guid = StringUtil::ReplaceAll(
        StringUtil::ReplaceAll(StringUtil::ToUpper(identity.GetGuidString()), L"{", L""), L"}", L"");
    rask::OwnerPtr<tolv::ITolvCategoryInfo> info;
    tolv::TolvCategoryInfoUtilsHandler::Get()->GetUtils()->GetCategoryInfo(category.guid, info);
    if (info) {
        category.folder = info->GetTableName();
    }
    return category;
}

// The expected reports, written in the order the run visits the categories.
struct ExpectedReports
{
    // Both counters are set by the test, not by the line helpers below. Left at 0 with empty
    // texts, the object describes the reports of a run that matched nothing.
    int categories = 0;
    int failedLoads = 0;
    std::wstring full;
    std::wstring errors;

    // Three header lines per category. A category without components still gets them, with a count
    // of 0.
    void CategoryLines(const Category& category, int components)
    {
        full += L"categoryGuid：" + category.guid + L"\ncategoryFolder：" + category.folder +
                L"\n包含kef文件个数: " + std::to_wstring(components) + L"\n";
    }
    void Loaded(const std::wstring& file) { full += L"    " + file + L"    族加载成功\n"; }
    // The three lines of a type that was found and created. They are written before the commit, so
    // a placement whose commit fails has them too, followed by its own failure line.
    void Placed(const std::wstring& type)
    {
        full += L"        准备加载的类型：" + type + L"\n        " + type + L"匹配\n        " + type +
                L"创建实例成功\n";
    }
    // Error line for the file as a whole: a failed load, a record whose type is missing, or a
    // family without types. Failures while creating or committing one type use FailedType, which
    // adds the type name after a colon.
    void Failed(const std::wstring& file) { errors += L"    " + file + L"    族加载或类型实例布置失败\n"; }
    void FailedType(const std::wstring& file, const std::wstring& type)
    {
        errors += L"    " + file + L":" + type + L"    族加载或类型实例布置失败\n";
    }
    // The totals stand around the collected lines, and the line ends are converted once at the
    // end, so the helpers can go on adding plain \n text.
    std::string Full() const
    {
        return Crlf(L"总共找到 " + std::to_wstring(categories) + L" 个category\n\n" + full +
                    L"\n    不能正常加载族文件： " + std::to_wstring(failedLoads) + L"\n\n");
    }
    std::string Errors() const { return Crlf(L"加载不成功的kef和创建失败的输出如下：\n" + errors + L"\n"); }
};

// What is compared of one placed instance. The tests fill it by hand for the expected side, and
// Placements() fills it from the document.
struct Placement
{
    UniIdentity category;
    std::wstring type;
    double x = 0.0;
    double y = 0.0;
    bool onLevel = false;
};

// Orders by column first, then by row: (2500, 7500) comes before (5000, 2500). Sorting both sides
// this way makes the comparison independent of the order in which the document returns its
// elements.
bool InGridOrder(const Placement& a, const Placement& b)
{
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
}

} // namespace

// Each test gets its own product folder, dataset path, document and recorder of opened files. A
// test first adds components through Component(), then calls Run(), which writes the dataset and
// the list and starts the command, and then reads the reports, Placements() and the undo steps.
// Components added after Run() has written the dataset are not part of that run.
class BatchLayoutTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs. It copes with that
        // because resetting an empty unique_ptr does nothing.
        ASSERT_EQ(LoadAddinOnce(), L"") << StringUtil::ToString(LoadAddinOnce());
        rask::testing::CategoryLibraryControl::RestoreBuiltIn();
        // The folder name holds a space and non-ASCII characters, so the path conversions are
        // exercised by every test of the fixture.
        m_productRoot = (TempPath() / "产品 库").string() + "/";
        m_datasetFile = TempPath() / "dataset" / "dataset.json";
        rask::testing::ProductTestApi::SetProductFolderPath(StringUtil::ToWString(m_productRoot));
        rask::testing::ProductTestApi::SetDatasetFilePath(Wide(m_datasetFile));
        m_product =
            std::make_unique<rask::testing::ProductFolderBuilder>(StringUtil::ToWString(m_productRoot));
        NewDocument();
        m_urls = std::make_unique<rask::testing::OpenedUrlRecorder>();
    }
    void TearDown() override
    {
        // The recorder and the scene go before the paths and the library are put back. The debug
        // switch is process-wide state and is cleared here too, so a test that stops half-way does
        // not pass it on to the next one.
        m_urls.reset();
        m_scene.reset();
        rask::testing::ProductTestApi::ResetPaths();
        rask::testing::CategoryLibraryControl::RestoreBuiltIn();
        rask::DebugModeManager::Singleton().SetDebugMode(kNoBoxMode, false);
        HostTest::TearDown();
    }

    static std::wstring Wide(const fs::path& path) { return StringUtil::ToWString(path.string()); }

    void NewDocument()
    {
        // The old scene must be gone before the session is reset, and the new one is built on the
        // clean session. m_level is refilled because the previous pointer belonged to the old
        // document.
        m_scene.reset();
        rask::testing::HostTestApi::ResetSession();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"批量布置");
        m_level = m_scene->AddLevel(kLevelName, 0.0);
        // Drops the step left by building the scene. The tests compare the complete list of undo
        // step names, which must hold only what the command did.
        m_scene->ClearUndoHistory();
    }
    rask::IDocument* Document() const { return m_scene->GetDocument(); }

    // A component with its types, listed in the dataset with the type records.
    std::wstring Component(const Category& category, const std::wstring& family,
                           const std::vector<std::wstring>& types, const TypeRecords& records)
    {
        // Each type starts with DN = 0, so a different value read later must come from a dataset
        // record. Types and records are separate lists: a record may name a type the file lacks,
        // and a family may have no types at all.
        rask::testing::KefBuilder kef(family);
        kef.Category(category.identity);
        for (const std::wstring& type : types) {
            kef.Type(type, {{L"DN", L"0"}});
        }
        const std::wstring path = m_product->AddComponent(category.folder, kef, records);
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and cannot
        // stand in a function that returns a string.
        EXPECT_FALSE(path.empty());
        // The bare file name, as the report lines print it, not the full path.
        return family + L".kef";
    }

    // Writes the dataset and the list file, answers the open dialog with it and runs the command.
    void Run(const std::string& listText)
    {
        // The dataset is written here, so whatever the test added to m_product before this call
        // takes part. A failing ASSERT leaves only Run(), not the calling test.
        ASSERT_TRUE(m_product->WriteDataset(Wide(m_datasetFile)));
        const fs::path list = TempPath() / "文件夹 列表.txt";
        // Binary mode keeps the line ends exactly as the test wrote them. The temporary stream is
        // closed at the end of the statement, so the file is complete before the command opens it.
        std::ofstream(list, std::ios::binary) << listText;
        m_responder->AnswerOpenFile(Wide(list));
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));
    }

    // The reports go to the host's temp directory under fixed names, so a test with several runs
    // must read them before it starts the next run.
    fs::path ReportPath(const wchar_t* name) const
    {
        return fs::path(
            StringUtil::ToString(rask::FilePath::Combine(rask::FileSystem::GetTempDirPath(), name)));
    }
    fs::path FullReport() const { return ReportPath(L"批量加载族文件_full.txt"); }
    fs::path ErrorReport() const { return ReportPath(L"批量加载族文件_error.txt"); }

    // Collects the MEP instances of the current document and skips other elements such as the
    // level. A type that cannot be resolved gives an empty name, which shows up as a mismatch
    // instead of a crash.
    std::vector<Placement> Placements() const
    {
        std::vector<Placement> placements;
        for (rask::IElement* element : Document()->GetAllElements()) {
            tolv::IMepInstance* instance = tolv::IMepInstance::Cast(element);
            if (!instance) {
                continue;
            }
            Placement placement;
            placement.category = element->GetBasicInformation()->GetCategoryUid();
            const auto* type =
                rask::IInstanceType::Cast(Document()->GetElement(instance->GetInstanceTypeId()));
            placement.type = type ? type->GetBasicInformation()->GetName() : std::wstring();
            placement.x = instance->GetPosition().X();
            placement.y = instance->GetPosition().Y();
            placement.onLevel = instance->GetLevelId() == m_level->GetElementId();
            placements.push_back(placement);
        }
        std::sort(placements.begin(), placements.end(), InGridOrder);
        return placements;
    }

    std::string m_productRoot;
    fs::path m_datasetFile;
    std::unique_ptr<rask::testing::ProductFolderBuilder> m_product;
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    // Not owned: it points into the document of m_scene and is valid until the next NewDocument().
    vem::ILevel* m_level = nullptr;
    std::unique_ptr<rask::testing::OpenedUrlRecorder> m_urls;
};

// Three listed categories (2, 0 and 1 components) and one the list leaves out; a type record without
// its type, a corrupt file; a list with CR LF ends, blanks, an unknown and a repeated name.
TEST_F(BatchLayoutTest, LaysOutTheListedCategoriesAndWritesBothReports)
{
    const Category pump = CategoryOf(C::BICU_PLUMBING_PUMP);
    const Category fitting = CategoryOf(C::BICU_PIPE_FITTING);
    const Category duct = CategoryOf(C::BICU_HVAC_DUCT_FITTING);
    const Category tray = CategoryOf(C::BICU_CABLETRAY_FITTING);
    // An empty folder name would turn into a blank list line and quietly drop the category from
    // the run, so the test stops here instead.
    ASSERT_FALSE(pump.folder.empty() || fitting.folder.empty() || duct.folder.empty());

    // Three records for two types: DN80 has no type in the file and is expected to be reported and
    // skipped, while DN65 after it is still placed.
    const std::wstring pumpA =
        Component(pump, L"水泵A", {L"DN50", L"DN65"},
                  {{L"DN50", L"DN=50"}, {L"DN80", L""}, {L"DN65", L"DN=65;Flow=12.5"}});
    // The content is cut off in the middle of the JSON, so the load itself fails. The file still
    // counts as a component of the category, and its record X is never reached.
    m_product->AddRawComponent(pump.identity, pump.folder, L"水泵B.kef", "{\"format\": ", {{L"X", L""}});
    // Listed in the dataset without components, which gives the category with a count of 0.
    m_product->Dataset().Category(fitting.identity);
    const std::wstring elbow = Component(duct, L"风管弯头", {L"标准"}, {{L"标准", L""}});
    Component(tray, L"桥架弯头", {L"标准"}, {{L"标准", L""}});
    // Switched on beforehand, so the check at the end can tell a run that clears the switch from
    // one that puts the earlier state back.
    rask::DebugModeManager::Singleton().SetDebugMode(kNoBoxMode, true);

    // Seven lines that yield three categories: the blank line is dropped, the blanks around the
    // duct and fitting names are trimmed, the unknown name is ignored and the second pump line
    // adds nothing.
    Run(StringUtil::ToString(pump.folder) + "\r\n  \r\n" + StringUtil::ToString(duct.folder) +
        "  \r\n不存在的文件夹\r\n" + StringUtil::ToString(pump.folder) + "\r\n\t" +
        StringUtil::ToString(fitting.folder) + "\r\n");

    // Categories in GUID order; x counts the components of the run, y the type records of one.
    std::vector<Category> order = {pump, fitting, duct};
    // The order in the list does not matter. The GUID texts are upper-case on both sides, so a
    // plain string comparison gives the order of the report.
    std::sort(order.begin(), order.end(),
              [](const Category& a, const Category& b) { return a.guid < b.guid; });
    ExpectedReports expected;
    expected.categories = 3;
    // Only the corrupt file counts. The missing type DN80 adds an error line, but its family did
    // load.
    expected.failedLoads = 1;
    std::vector<Placement> placements;
    // Each component takes a column 2500 wide, even one that fails to load. With the pump first,
    // 水泵A stands at x = 2500, 水泵B uses up 5000 and the duct elbow lands at 7500; with the duct
    // first, the elbow is at 2500 and 水泵A at 5000.
    double x = 0.0;
    for (const Category& category : order) {
        if (category.guid == pump.guid) {
            expected.CategoryLines(pump, 2);
            x += 2500.0;
            expected.Loaded(pumpA);
            expected.Placed(L"DN50");
            expected.full += L"        准备加载的类型：DN80\n        DN80没找到，continue...\n";
            expected.Failed(pumpA);
            expected.Placed(L"DN65");
            // y is 2500 times the record's position counted from 1. DN50 is record 1 and stands at
            // 2500; DN80 is record 2 and leaves 5000 empty; DN65 is record 3 and stands at 7500.
            placements.push_back({pump.identity, L"DN50", x, 2500.0, true});
            placements.push_back({pump.identity, L"DN65", x, 7500.0, true});
            x += 2500.0;
            expected.full += L"    水泵B.kef    加载失败 \n";
            expected.Failed(L"水泵B.kef");
        } else if (category.guid == fitting.guid) {
            expected.CategoryLines(fitting, 0);
        } else {
            expected.CategoryLines(duct, 1);
            x += 2500.0;
            expected.Loaded(elbow);
            expected.Placed(L"标准");
            placements.push_back({duct.identity, L"标准", x, 2500.0, true});
        }
    }
    EXPECT_EQ(ReadBytes(FullReport()), expected.Full());
    EXPECT_EQ(ReadBytes(ErrorReport()), expected.Errors());
    // The full report is written but not opened; the error report is opened once.
    EXPECT_EQ(m_urls->OpenedFiles(), std::vector<std::wstring>{Wide(ErrorReport())});

    const std::vector<Placement> placed = Placements();
    std::sort(placements.begin(), placements.end(), InGridOrder);
    ASSERT_EQ(placed.size(), placements.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(StringUtil::ToString(placements[i].type));
        EXPECT_EQ(placed[i].category, placements[i].category);
        EXPECT_EQ(placed[i].type, placements[i].type);
        // Exact comparison is sound here: small multiples of 2500 and their sums have no rounding
        // error in a double.
        EXPECT_EQ(placed[i].x, placements[i].x);
        EXPECT_EQ(placed[i].y, placements[i].y);
        EXPECT_TRUE(placed[i].onLevel);
    }
    const std::vector<rask::IElement*> elements = Document()->GetAllElements();
    // Of the three instances the two pumps are devices; the duct elbow is of another kind.
    const auto devices = std::count_if(elements.begin(), elements.end(), [](rask::IElement* e) {
        return tolv::IMepDevice::Cast(e) != nullptr;
    });
    EXPECT_EQ(devices, 2);
    // The record's parameter text went into the type.
    rask::IFamily* family = rask::IFamily::GetFamilyByName(Document(), L"水泵A");
    ASSERT_NE(family, nullptr);
    // Component() gave the type no Flow parameter, so this value can only come from the second
    // pair in the record "DN=65;Flow=12.5".
    EXPECT_EQ(family->GetInstanceTypeByName(L"DN65")->GetParameter(L"Flow"), L"12.5");
    EXPECT_EQ(rask::IFamily::GetFamilyByName(Document(), L"桥架弯头"), nullptr);

    // Every load and every placement is its own step (the second load of the family changes nothing and
    // leaves none); undoing the last placement keeps the rest.
    std::vector<std::wstring> expectedSteps;
    for (const Category& category : order) {
        if (category.guid == pump.guid) {
            // The load step carries the category GUID and not the family name. The corrupt 水泵B
            // leaves no step, and neither does the skipped DN80.
            expectedSteps.insert(expectedSteps.end(), {L"载入族guidstring：" + pump.guid, L"加载的类型：DN50",
                                                       L"加载的类型：DN65"});
        } else if (category.guid == duct.guid) {
            expectedSteps.insert(expectedSteps.end(),
                                 {L"载入族guidstring：" + duct.guid, L"加载的类型：标准"});
        }
    }
    EXPECT_EQ(Document()->GetUndoStepNames(), expectedSteps);
    // Removes whatever lies above the last placement step, so the Undo after the loop hits exactly
    // that placement. CanUndo() is asked first, so back() is not reached once nothing is left to
    // undo.
    while (Document()->CanUndo() &&
           !StringUtil::StartWith(Document()->GetUndoStepNames().back(), L"加载的类型：")) {
        ASSERT_TRUE(Document()->Undo());
    }
    ASSERT_TRUE(Document()->Undo());
    // Three instances less one. 水泵A is still there whichever category came last, because its load
    // is a separate step below its placements.
    EXPECT_EQ(Placements().size(), 2u);
    EXPECT_NE(rask::IFamily::GetFamilyByName(Document(), L"水泵A"), nullptr);
    // The switch is off after the run, whatever it was before.
    EXPECT_FALSE(rask::DebugModeManager::Singleton().IsDebugModeSet(kNoBoxMode));
    // The open dialog was answered by script; no further dialog may have appeared.
    EXPECT_EQ(m_responder->UnscriptedCount(), 0);
}

// One family of each creator's category: the family's category picks what is created; a category no
// creator takes places nothing, and its transaction takes the parameter change back with it.
TEST_F(BatchLayoutTest, TheFamilysCategoryPicksTheCreator)
{
    struct Case
    {
        UniIdentity category;
        // Tests whether an element is of the kind expected for the category. Null marks the
        // category for which nothing may be created.
        std::function<bool(rask::IElement*)> isKind;
    };
    const Case cases[] = {
        {C::BICU_PIPE_FITTING, [](rask::IElement* e) { return tolv::IPipeFitting::Cast(e) != nullptr; }},
        {C::BICU_CABLETRAY_FITTING,
         [](rask::IElement* e) { return tolv::ICableTrayFitting::Cast(e) != nullptr; }},
        {C::BICU_CONDUIT_FITTING,
         [](rask::IElement* e) { return tolv::IConduitFitting::Cast(e) != nullptr; }},
        {C::BICU_HVAC_DUCT_FITTING, [](rask::IElement* e) { return tolv::IDuctFitting::Cast(e) != nullptr; }},
        {C::BICU_PLUMBING_PUMP, [](rask::IElement* e) { return tolv::IMepDevice::Cast(e) != nullptr; }},
        {C::BICU_PIPE_CURVE, nullptr},
    };
    std::string list;
    for (const Case& c : cases) {
        const Category category = CategoryOf(c.category);
        // The folder name is part of the family name, which keeps the six families apart. The
        // record changes DN from 0 to 99, so DN later tells whether the transaction was kept.
        Component(category, L"族" + category.folder, {L"T"}, {{L"T", L"DN=99"}});
        list += StringUtil::ToString(category.folder) + "\n";
    }
    Run(list);

    for (const Case& c : cases) {
        const Category category = CategoryOf(c.category);
        SCOPED_TRACE(StringUtil::ToString(category.folder));
        std::vector<rask::IElement*> placed;
        for (rask::IElement* element : Document()->GetAllElements()) {
            if (tolv::IMepInstance::Cast(element) &&
                element->GetBasicInformation()->GetCategoryUid() == c.category) {
                placed.push_back(element);
            }
        }
        rask::IFamily* family = rask::IFamily::GetFamilyByName(Document(), L"族" + category.folder);
        ASSERT_NE(family, nullptr);
        if (c.isKind) {
            // Must be an ASSERT, since the next line reads placed[0].
            ASSERT_EQ(placed.size(), 1u);
            EXPECT_TRUE(c.isKind(placed[0]));
            EXPECT_EQ(family->GetInstanceTypeByName(L"T")->GetParameter(L"DN"), L"99");
        } else {
            EXPECT_TRUE(placed.empty());
            // 0 is the value the file was built with. The 99 was set in the same transaction as
            // the failed creation and went away with it.
            EXPECT_EQ(family->GetInstanceTypeByName(L"T")->GetParameter(L"DN"), L"0");
            // Only the relevant lines are searched for, because both reports cover the whole run
            // with its six categories.
            const std::string full = ReadBytes(FullReport());
            EXPECT_NE(full.find(Crlf(L"        T创建实例失败，continue...\n")), std::string::npos);
            EXPECT_NE(ReadBytes(ErrorReport())
                          .find(Crlf(L"    族" + category.folder + L".kef:T    族加载或类型实例布置失败\n")),
                      std::string::npos);
        }
    }
}

// Transactions that do not commit or do not start, and a family without types, on the lines of the
// reports; the host's failure box stays closed while the batch runs and shows again afterwards.
TEST_F(BatchLayoutTest, FailuresAreReportedAndTheRunGoesOn)
{
    struct Case
    {
        const char* name;
        // Arms the failure on the document of the case, so it has to run after NewDocument() and
        // before Run().
        std::function<void(rask::IDocument*)> inject;
        // Report lines of 水泵A.kef (records DN50, DN65); the zero-type and the last family are the same
        // in every case.
        std::function<void(ExpectedReports&)> pumpA;
        // What 水泵A left in the document: its family, and the types placed.
        bool pumpALoaded;
        std::vector<std::wstring> pumpAPlaced;
    };
    const std::wstring a = L"水泵A.kef";
    const Case cases[] = {
        {"placement commit fails",
         [](rask::IDocument* d) { rask::testing::HostTestApi::FailCommitsAfter(d, 2, 1); },
         [&](ExpectedReports& e) {
             // The commits come in the order load, DN50, DN65. Two pass and the third fails, so
             // DN65 has its success lines from the creation and then the commit failure.
             e.Loaded(a);
             e.Placed(L"DN50");
             e.Placed(L"DN65");
             e.full += L"        DN65创建实例事务提交失败，continue...\n";
             e.FailedType(a, L"DN65");
         },
         true,
         {L"DN50"}},
        {"family-load commit fails",
         [](rask::IDocument* d) { rask::testing::HostTestApi::FailNextCommits(d, 1); },
         [&](ExpectedReports& e) {
             // The first commit is the family load. None of its types is tried, so the error line
             // names the file alone.
             e.full += L"    " + a + L"    族加载事务提交失败\n";
             e.Failed(a);
         },
         false,
         {}},
        {"family-load transaction does not start",
         [](rask::IDocument* d) { rask::testing::HostTestApi::FailTransactionStartsAfter(d, 0, 1); },
         [&](ExpectedReports& e) {
             // A load transaction that does not start is reported with the same line as one that
             // does not commit.
             e.full += L"    " + a + L"    族加载事务提交失败\n";
             e.Failed(a);
         },
         false,
         {}},
        {"placement transaction does not start",
         [](rask::IDocument* d) { rask::testing::HostTestApi::FailTransactionStartsAfter(d, 1, 1); },
         [&](ExpectedReports& e) {
             // The load takes the first start and DN50 the second, which fails; DN65 starts
             // normally and is placed.
             e.Loaded(a);
             // Spelled out because Placed() would end with the success line, which DN50 does not
             // reach.
             e.full +=
                 L"        准备加载的类型：DN50\n        DN50匹配\n        DN50创建实例失败，continue...\n";
             e.FailedType(a, L"DN50");
             e.Placed(L"DN65");
         },
         true,
         {L"DN65"}},
    };
    const Category pump = CategoryOf(C::BICU_PLUMBING_PUMP);
    // The components are added once for the four cases; each Run() writes the same dataset again.
    Component(pump, L"水泵A", {L"DN50", L"DN65"}, {{L"DN50", L""}, {L"DN65", L""}});
    // No types but one record: this reaches the branch for an empty type list, which skips the
    // record and lets 水泵D follow.
    Component(pump, L"水泵C", {}, {{L"Z", L""}});
    Component(pump, L"水泵D", {L"T1"}, {{L"T1", L""}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument();
        c.inject(Document());
        Run(StringUtil::ToString(pump.folder) + "\n");

        ExpectedReports expected;
        expected.categories = 1;
        expected.CategoryLines(pump, 3);
        c.pumpA(expected);
        expected.Loaded(L"水泵C.kef");
        expected.full += L"        准备加载的类型：Z\n        vector<IInstanceType*>为空，continue...\n";
        expected.Failed(L"水泵C.kef");
        expected.Loaded(L"水泵D.kef");
        expected.Placed(L"T1");
        // Failed commits are not counted as failed loads.
        EXPECT_EQ(ReadBytes(FullReport()), expected.Full());
        EXPECT_EQ(ReadBytes(ErrorReport()), expected.Errors());
        for (const rask::testing::DialogRecord& box : m_responder->MessageBoxes()) {
            ADD_FAILURE() << "a box was shown: " << StringUtil::ToString(box.text);
        }
        EXPECT_NE(rask::IFamily::GetFamilyByName(Document(), L"水泵D"), nullptr);
        // What failed left nothing: no family, no instance, no open transaction, no undo step.
        EXPECT_EQ(rask::IFamily::GetFamilyByName(Document(), L"水泵A") != nullptr, c.pumpALoaded);
        std::vector<std::wstring> placed;
        for (const Placement& placement : Placements()) {
            placed.push_back(placement.type);
        }
        // 水泵D is the last component and stands in the rightmost column, so T1 follows the types of
        // 水泵A in the sorted placements.
        std::vector<std::wstring> expectedPlaced = c.pumpAPlaced;
        expectedPlaced.push_back(L"T1");
        EXPECT_EQ(placed, expectedPlaced);
        EXPECT_FALSE(Document()->IsInTransaction());
        std::vector<std::wstring> steps;
        if (c.pumpALoaded) {
            steps.push_back(L"载入族guidstring：" + pump.guid);
        }
        for (const std::wstring& type : c.pumpAPlaced) {
            steps.push_back(L"加载的类型：" + type);
        }
        // 水泵C and 水泵D share a category and therefore a step name. When the commit of DN65 fails,
        // the list is load, DN50, load, load, T1; when 水泵A does not load, it is load, load, T1.
        steps.insert(steps.end(), {L"载入族guidstring：" + pump.guid, L"载入族guidstring：" + pump.guid,
                                   L"加载的类型：T1"});
        EXPECT_EQ(Document()->GetUndoStepNames(), steps);
    }

    // After the run the switch is off: a failing commit shows the host's box again.
    rask::testing::HostTestApi::FailNextCommits(Document(), 1);
    rask::OwnerPtr<rask::IUserTransaction> transaction =
        rask::IUserTransaction::Create(Document(), L"探测", true);
    ASSERT_TRUE(transaction);
    EXPECT_FALSE(transaction->Commit());
    // Exactly one box in the whole test: the one from this commit and none from the four runs
    // before.
    ASSERT_EQ(m_responder->MessageBoxes().size(), 1u);
    EXPECT_TRUE(m_responder->MessageBoxes()[0].hostBox);
}

// Nothing to do: a cancelled dialog, a list of blanks or a missing list file only notify; an
// unreadable start (no dataset, no category library, no view) warns; none writes a report.
TEST_F(BatchLayoutTest, RunsThatEndEarlyWriteNoReport)
{
    const Category pump = CategoryOf(C::BICU_PLUMBING_PUMP);
    Component(pump, L"水泵A", {L"DN50"}, {{L"DN50", L""}});
    // Written directly because this test does not use Run(), which would demand that the command
    // succeeds.
    ASSERT_TRUE(m_product->WriteDataset(Wide(m_datasetFile)));
    const std::string listed = StringUtil::ToString(pump.folder) + "\n";
    struct Case
    {
        const char* name;
        std::string list; // empty: the dialog is cancelled
        // Breaks one precondition just before the command starts; null leaves everything in place.
        std::function<void()> prepare;
        const wchar_t* warning; // null: the notification
    };
    // The oversized list begins with a valid folder name followed by 1024 * 1024 more bytes. It
    // must still end like a list without names and not lay out that first category.
    const Case cases[] = {
        {"cancelled", "", nullptr, nullptr},
        {"blank lines", " \r\n\t\r\n\r\n", nullptr, nullptr},
        {"missing list file", "-", nullptr, nullptr},
        {"list larger than a list", listed + std::string(1024 * 1024, 'x'), nullptr, nullptr},
        {"no dataset", listed,
         [this] { rask::testing::ProductTestApi::SetDatasetFilePath(Wide(TempPath() / "无.json")); },
         L"pDataset为空"},
        {"no category library", listed, [] { rask::testing::CategoryLibraryControl::RemoveLibrary(); },
         L"pTolvCategoryInfoUtils为空"},
        {"no view", listed, [] { rask::testing::HostTestApi::ResetSession(); },
         L"TolvTestUtilFactory::Get()为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before prepare(), because the "no view" case resets the session that this
        // call sets up.
        NewDocument();
        // A new recorder and cleared warnings for each case, so the count of one notification
        // below refers to this run alone.
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        m_warnings->Clear();
        if (c.prepare) {
            c.prepare();
        }
        const fs::path list = TempPath() / "list.txt";
        // Removes the list of the previous case; a file that is not there is no error for
        // fs::remove.
        fs::remove(list);
        if (c.list.empty()) {
            m_responder->AnswerOpenFile(L"");
        } else if (c.list == "-") {
            // "-" is a marker and not list text: the dialog returns a path at which no file was
            // written.
            m_responder->AnswerOpenFile(Wide(TempPath() / "没有这个文件.txt"));
        } else {
            std::ofstream(list, std::ios::binary) << c.list;
            m_responder->AnswerOpenFile(Wide(list));
        }
        // The return value is not checked; the case is judged by its message and by the files that
        // must not appear.
        rask::ICommandManager::Get()->RunCommand(kCommandId);
        if (c.warning) {
            EXPECT_TRUE(m_warnings->Contains(c.warning));
            EXPECT_TRUE(m_notifications->Records().empty());
        } else {
            ASSERT_EQ(m_notifications->Records().size(), 1u);
            EXPECT_EQ(m_notifications->Records()[0].type, rask::NotificationType::Information);
            EXPECT_EQ(m_notifications->Records()[0].text, L"输入文本，包含的文件夹信息有误");
        }
        EXPECT_FALSE(fs::exists(FullReport()));
        EXPECT_FALSE(fs::exists(ErrorReport()));
        EXPECT_TRUE(m_urls->OpenedFiles().empty());
        EXPECT_FALSE(rask::DebugModeManager::Singleton().IsDebugModeSet(kNoBoxMode));
        // Undoes what prepare() may have changed, before the next case. A lost view needs nothing
        // here, since NewDocument() builds a new scene.
        rask::testing::CategoryLibraryControl::RestoreBuiltIn();
        rask::testing::ProductTestApi::SetDatasetFilePath(Wide(m_datasetFile));
    }
}

// Editors on Windows start a UTF-8 list with a byte-order mark; the first name is still the first name.
TEST_F(BatchLayoutTest, AListWithAByteOrderMarkKeepsItsFirstName)
{
    const Category pump = CategoryOf(C::BICU_PLUMBING_PUMP);
    Component(pump, L"水泵A", {L"DN50"}, {{L"DN50", L""}});
    // The three bytes are the UTF-8 byte-order mark. Left on the first line they would be part of
    // the folder name, which would then match nothing and place nothing.
    Run("\xEF\xBB\xBF" + StringUtil::ToString(pump.folder) + "\r\n");
    const std::vector<Placement> placements = Placements();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].category, pump.identity);
    EXPECT_EQ(placements[0].type, L"DN50");
}

// Only the command's own categories take part: with every built-in category listed in the dataset and
// every folder name in the list, the reports hold exactly its 132, in ascending GUID text order.
TEST_F(BatchLayoutTest, OnlyTheCommandsCategoriesTakePart)
{
    const std::vector<UniIdentity> all = rask::testing::AllCategoryIdentities();
    // Makes sure the dataset source offers more categories than the command takes; otherwise the
    // filter would have nothing to leave out.
    ASSERT_GT(all.size(), 132u);
    std::string list;
    std::vector<Category> known;
    for (const UniIdentity& identity : all) {
        const Category category = CategoryOf(identity);
        if (category.folder.empty()) {
            continue;
        }
        known.push_back(category);
        // Entered without components: the header lines in the report are enough for this test, and
        // nothing is loaded or placed.
        m_product->Dataset().Category(identity);
        list += StringUtil::ToString(category.folder) + "\n";
    }
    Run(list);

    const std::string full = ReadBytes(FullReport());
    // rfind with position 0 can match only at the very start, so this checks the opening text
    // without scanning the rest. On failure the first 40 bytes are shown.
    EXPECT_EQ(full.rfind(Crlf(L"总共找到 132 个category\n\n"), 0), 0u) << full.substr(0, 40);
    std::vector<std::wstring> guids;
    std::istringstream lines(full);
    std::string line;
    const std::string prefix = StringUtil::ToString(L"categoryGuid：");
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) == 0) {
            // getline removes the \n but leaves the \r, which the -1 cuts off. The prefix was
            // converted to the report's narrow text first, so the sizes count bytes: prefix, 36
            // GUID characters and \r give a substring of 36.
            guids.push_back(
                StringUtil::ToWString(line.substr(prefix.size(), line.size() - prefix.size() - 1)));
        }
    }
    ASSERT_EQ(guids.size(), 132u);
    EXPECT_TRUE(std::is_sorted(guids.begin(), guids.end()));
    // The host's own categories are not among them.
    EXPECT_EQ(std::count(guids.begin(), guids.end(),
                         CategoryOf(rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE).guid),
              0);
    EXPECT_NE(std::find(guids.begin(), guids.end(), CategoryOf(C::BICU_PLUMBING_PUMP).guid), guids.end());
}

// Names that match no folder: the dataset is asked for nothing, and both reports hold only their frames.
TEST_F(BatchLayoutTest, UnmatchedNamesGiveEmptyReportsThatAreStillOpened)
{
    Component(CategoryOf(C::BICU_PLUMBING_PUMP), L"水泵A", {L"DN50"}, {{L"DN50", L""}});
    // Two of the lines differ only in letter case, and neither is taken for a folder. Unlike a
    // list of blanks, a list with unknown names still runs to the end and writes its reports.
    Run("plumbingpump\nPLUMBINGPUMP\n没有\n");
    // A default ExpectedReports has zero counts and no lines, which leaves just the fixed text of
    // each report.
    EXPECT_EQ(ReadBytes(FullReport()), ExpectedReports().Full());
    EXPECT_EQ(ReadBytes(ErrorReport()), ExpectedReports().Errors());
    EXPECT_EQ(m_urls->OpenedFiles(), std::vector<std::wstring>{Wide(ErrorReport())});
    EXPECT_TRUE(Placements().empty());
}
