// "merge2D3DFamily" through the command manager: the choice of the four paths, the merge of real 3D and
// 2D component files named by a real product database, the log, and rows and trees that try to reach
// outside the chosen folders.
#include "FolderDialogAnswer.h"
#include "HostTest.h"
#include "OpenWatch.h"
#include "SqliteTestFile.h"
#include "TestFiles.h"
#include "TestJson.h"

#include "rask/CommandParameters.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IFamily.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using productdb::SqliteTestFile;
using rask::StringUtil;
using rask::testing::KefBuilder;
using C = tolv::TolvCategoryUniIdentities;

namespace {

constexpr const wchar_t* kCommandId = L"merge2D3DFamily";
constexpr const wchar_t* kLogName = L"合并族日志.txt";
// The INSERT statements below name no columns, so their values follow this order: the component
// file comes third, then the symbols for plane, front/back and right/left.
const QString kRowColumns = QStringLiteral(
    "(Id TEXT, Name TEXT, Family TEXT, Family_2D_Plane TEXT, Family_2D_FrontBackElevation TEXT, "
    "Family_2D_RightLeftElevation TEXT)");

const std::wstring& LoadAddinOnce()
{
    // A function static is initialised on the first call only, so the add-in is loaded once for
    // the whole process and later calls return the same text. An empty text means success.
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

// Two leaf tables, one the database lacks, one whose name would leave the folders, under a group.
std::string Library(const std::string& extraLeaf = std::string())
{
    // extraLeaf is spliced in right after the leaf y, among the children of group 2, so a
    // non-empty one has to begin with a comma.
    return R"({"format": "tolv-category-library", "version": 1, "disciplines": {
      "A": {"code": "A", "name": "甲", "categories": {
        "1": {"code": "L_B", "tableName": "TB", "properties": {}},
        "2": {"code": "G", "tableName": "Group", "properties": {}, "children": {
          "x": {"code": "L_A", "tableName": "TA", "properties": {}},
          "y": {"code": "L_M", "tableName": "TMissing", "properties": {}})" +
           extraLeaf + R"(}}}}}})";
}

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

std::string Crlf(const std::wstring& text)
{
    // The log is compared byte for byte and has \r\n line ends. The text passed in must hold bare
    // \n, since an existing \r\n would become \r\r\n.
    return StringUtil::ToString(StringUtil::ReplaceAll(text, L"\n", L"\r\n"));
}

// The folders and database one choice of paths names.
struct Place
{
    fs::path db3;
    fs::path folder3D;
    fs::path folder2D;
    fs::path output;
};

} // namespace

class FamilyMergeTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The error text is compared with an empty one, so a failed load stops the test here and
        // prints its reason.
        ASSERT_EQ(LoadAddinOnce(), L"") << StringUtil::ToString(LoadAddinOnce());
        rask::testing::HostTestApi::ResetSession();
        UseLibrary(Library());
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"合并");
        // Has to exist before a run, so that the opening of the log at its end is recorded.
        m_urls = std::make_unique<rask::testing::OpenedUrlRecorder>();
        m_place = MakePlace("库");
        // Sits outside the 3D, 2D and output folders, as bait for links that lead out of them.
        testfiles::WriteBytes(Wide(TempPath() / "哨兵.kef"), "sentinel");
    }
    void TearDown() override
    {
        m_urls.reset();
        m_scene.reset();
        // A project left set here would beat the parameters of the next test and send its run to
        // other folders.
        rask::testing::ProductTestApi::RemoveCollaborationSettings();
        rask::testing::ProductTestApi::ResetPaths();
        rask::testing::CategoryLibraryControl::RestoreBuiltIn();
        HostTest::TearDown();
    }

    static void UseLibrary(const std::string& text)
    {
        std::wstring error;
        // ASSERT_TRUE returns from this helper alone. A bad library text marks the test as failed
        // but does not stop its body.
        ASSERT_TRUE(rask::testing::CategoryLibraryControl::LoadFromText(text, error))
            << StringUtil::ToString(error);
    }

    Place MakePlace(const std::string& name) const
    {
        const fs::path root = TempPath() / name;
        // Only names the paths and creates nothing. The values fill Place by position, so they
        // must keep the order of its fields.
        return {root / "ProductLibrary.db3", root / "3D", root / "2D", root / "out"};
    }

    // A database with the row tables and the symbol table; rows as VALUES lists.
    static void WriteDatabase(const Place& place, const QStringList& taRows, const QStringList& symbols = {})
    {
        fs::create_directories(place.db3.parent_path());
        const SqliteTestFile database(Wide(place.db3));
        // TA and TB exist, while TMissing from the library gets no table, so runs with the default
        // library also meet a leaf without a table.
        QStringList statements = {QStringLiteral("CREATE TABLE \"TA\" ") + kRowColumns,
                                  QStringLiteral("CREATE TABLE \"TB\" ") + kRowColumns,
                                  QStringLiteral("CREATE TABLE \"Symbol2D\" (Name TEXT, Path TEXT)")};
        for (const QString& row : taRows) {
            // Each row arrives as a complete parenthesised list, such as
            // ('1','CP','copy.kef','','',''), and is appended unchanged.
            statements << QStringLiteral("INSERT INTO \"TA\" VALUES ") + row;
        }
        for (const QString& symbol : symbols) {
            statements << QStringLiteral("INSERT INTO \"Symbol2D\" VALUES ") + symbol;
        }
        database.Execute(statements);
    }

    static rask::CommandParameters Parameters(const Place& place)
    {
        // All four keys are given, which keeps the question box away. A test that drops one key
        // from the result gets the box instead.
        return {{L"db3", rask::CommandParameterValue(Wide(place.db3))},
                {L"ProductLibrary3D", rask::CommandParameterValue(Wide(place.folder3D))},
                {L"ProductLibrary2D", rask::CommandParameterValue(Wide(place.folder2D))},
                {L"ProductLibraryMerge", rask::CommandParameterValue(Wide(place.output))}};
    }

    void Run(const rask::CommandParameters& parameters)
    {
        // As in UseLibrary, a failure here ends only the helper. It covers the command being run,
        // not the merge succeeding, so callers look at the log and the files.
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommandWithParameters(kCommandId, parameters));
    }

    static fs::path LogPath()
    {
        return fs::path(StringUtil::ToString(rask::FileSystem::GetTempDirPath())) / "合并族日志.txt";
    }
    static std::string Log() { return testfiles::ReadBytes(LogPath()); }

    // The log with its seconds checked by pattern and replaced by "S".
    static std::string LogWithoutSeconds()
    {
        const std::string log = Log();
        // Demands exactly six decimals and a \r\n, so 0.012345 passes and 0.01 does not. The time
        // differs from run to run and could not be compared as it stands.
        const std::regex seconds("耗时 = \\d+\\.\\d{6}\r\n");
        EXPECT_TRUE(std::regex_search(log, seconds)) << log;
        return std::regex_replace(log, seconds, "耗时 = S\r\n", std::regex_constants::format_first_only);
    }

    static std::string ExpectedLog(int rows, int merged, int copied, const std::vector<fs::path>& mergeFailed,
                                   const std::vector<fs::path>& copyFailed,
                                   const std::vector<fs::path>& notCopied)
    {
        // Gives one path per line, each with its own line end. An empty list gives no text, but
        // its heading still stands in the expected log.
        const auto lines = [](const std::vector<fs::path>& paths) {
            std::wstring text;
            for (const fs::path& path : paths) {
                text += Wide(path) + L"\n";
            }
            return text;
        };
        // This part already has \r\n and is joined after Crlf has been applied to the rest; sent
        // through Crlf as well, its line ends would be doubled.
        std::string head = "合并完毕:\r\n总个数 = " + std::to_string(rows) +
                           ", 合并个数 = " + std::to_string(merged) +
                           ", 复制个数 = " + std::to_string(copied) + ", 耗时 = S\r\n";
        return head + Crlf(L"\n合并失败:\n" + lines(mergeFailed) + L"\n找不到的文件(db3里有硬盘上没有):\n" +
                           lines(copyFailed) + L"\n没有复制的文件:\n" + lines(notCopied));
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::unique_ptr<rask::testing::OpenedUrlRecorder> m_urls;
    // Filled by the folder dialog answers through a pointer while a run is going on, and cleared
    // for each case.
    std::vector<std::wstring> m_folderTitles;
    Place m_place;
};

// Each source of paths gets its own folders with one 3D file no row names: the log's last line tells
// which folders the run used.
TEST_F(FamilyMergeTest, ThePathsComeFromTheProjectThenTheParametersThenTheBoxAndTheDialogs)
{
    // Project stores an id, NoProject stores settings with an empty id, and None leaves no
    // settings at all.
    enum class Settings
    {
        Project,
        NoProject,
        None
    };
    // Unscoped because the values serve as indexes into places, from FromProject = 0 to
    // FromDialogs = 3. Nothing is 4 and lies past the end, so such a case leaves the loop body
    // before the lookup.
    enum Source
    {
        FromProject,
        FromParameters,
        FromCurrent,
        FromDialogs,
        Nothing
    };
    struct Case
    {
        Settings settings;
        int parameters; // 4, 3 or 0
        // The cases use 2 for Yes and 8 for No.
        int boxAnswer;  // 0: no box expected
        // Step 1 is the choice of the database file; steps 2, 3 and 4 are the folders for 3D, 2D
        // and output.
        int cancelAt;   // the dialog step cancelled, 0 for none
        Source used;
    };
    const Case cases[] = {
        // A project beats the parameters.
        {Settings::Project, 4, 0, 0, FromProject},
        {Settings::Project, 3, 0, 0, FromProject},
        {Settings::Project, 0, 0, 0, FromProject},
        // Four parameters give no box.
        {Settings::NoProject, 4, 0, 0, FromParameters},
        {Settings::None, 4, 0, 0, FromParameters},
        // Three or none give the box: Yes takes the current product paths, No the dialogs.
        {Settings::None, 3, 2, 0, FromCurrent},
        {Settings::NoProject, 3, 2, 0, FromCurrent},
        {Settings::NoProject, 0, 2, 0, FromCurrent},
        {Settings::None, 0, 8, 0, FromDialogs},
        {Settings::None, 3, 8, 0, FromDialogs},
        {Settings::NoProject, 0, 8, 0, FromDialogs},
        // A cancel at any step.
        {Settings::None, 0, 8, 1, Nothing},
        {Settings::None, 0, 8, 2, Nothing},
        {Settings::None, 0, 8, 3, Nothing},
        {Settings::None, 0, 8, 4, Nothing},
        {Settings::NoProject, 3, 8, 3, Nothing},
    };
    const std::wstring projectId = L"proj-1";
    const std::wstring projectRoot =
        rask::FileSystem::GetTempDirPath() + L"TolvCollaboration/" + projectId + L"/";
    const Place project = {
        testfiles::FsPath(projectRoot + L"ProductLibrary.db3"), testfiles::FsPath(projectRoot + L"Product3D"),
        testfiles::FsPath(projectRoot + L"Product2D"), testfiles::FsPath(projectRoot + L"Product")};
    // The order has to match Source, because the enum values index this array.
    const Place places[] = {project, MakePlace("参数"), MakePlace("当前"), MakePlace("对话框")};
    for (const Place& place : places) {
        WriteDatabase(place, {});
        // Since the tables have no rows, this file is never copied and its full path ends up in
        // the log's last list, which identifies the place used.
        ASSERT_TRUE(KefBuilder(L"标记")
                        .Category(C::BICU_PLUMBING_PUMP)
                        .Write(Wide(place.folder3D / "TA" / "标记.kef")));
        fs::create_directories(place.folder2D);
        fs::create_directories(place.output);
    }
    const Place& current = places[FromCurrent];
    rask::testing::ProductTestApi::SetProductDbFilePath(Wide(current.db3));
    rask::testing::ProductTestApi::SetProduct3DFolderPath(Wide(current.folder3D) + L"/");
    rask::testing::ProductTestApi::SetProduct2DFolderPath(Wide(current.folder2D) + L"/");
    rask::testing::ProductTestApi::SetProductFolderPath(Wide(current.output) + L"/");

    // Expected titles and texts are built with Mark, so a text that skipped translation would not
    // match. The file filter db3(*.db3) is compared without a mark.
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    using rask::testing::MarkingTranslator;
    for (const Case& c : cases) {
        // c is a reference into the array, so the subtraction gives the index of the case that
        // failed.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // A log from the case before would hide a run that wrote none, and the cancelled cases
        // check that there is no log.
        fs::remove(LogPath());
        m_folderTitles.clear();
        // Starts from no settings, so that None really means none after a case that stored an id.
        rask::testing::ProductTestApi::RemoveCollaborationSettings();
        if (c.settings != Settings::None) {
            ASSERT_TRUE(rask::testing::ProductTestApi::SetCollaborationSettings(
                c.settings == Settings::Project ? projectId : std::wstring()));
        }
        rask::CommandParameters parameters = Parameters(places[FromParameters]);
        if (c.parameters == 3) {
            parameters.erase(L"ProductLibraryMerge");
        } else if (c.parameters == 0) {
            parameters.clear();
        }
        const Place& dialogs = places[FromDialogs];
        if (c.boxAnswer != 0) {
            // Answers are queued before the run because the command waits on its dialogs and
            // nothing in the test can act until it returns.
            m_responder->AnswerMessageBox(c.boxAnswer);
        }
        if (c.boxAnswer == 8) {
            // An empty path stands for cancelling the file dialog.
            m_responder->AnswerOpenFile(c.cancelAt == 1 ? std::wstring() : Wide(dialogs.db3));
        }
        rask::testing::ModalDialogDriver driver;
        // After a cancelled file dialog no folder dialog is expected, so none is queued.
        if (c.boxAnswer == 8 && c.cancelAt != 1) {
            std::vector<fs::path> answers = {dialogs.folder3D, dialogs.folder2D, dialogs.output};
            if (c.cancelAt > 1) {
                // Keeps the answers up to the cancelled step and empties the last one. For
                // cancelAt 3 the list becomes the 3D folder and an empty path, so the second
                // folder dialog is cancelled and the third is never expected.
                answers.resize(c.cancelAt - 1);
                answers.back().clear();
            }
            for (const fs::path& answer : answers) {
                AnswerFolderDialog(driver, answer, &m_folderTitles);
            }
        }
        // The recorders keep the entries of earlier cases, so only the growth during this run
        // counts.
        const std::size_t recordsBefore = m_responder->Records().size();
        const std::size_t urlsBefore = m_urls->OpenedFiles().size();

        Run(parameters);

        EXPECT_TRUE(driver.Succeeded()) << StringUtil::ToString(driver.GetFailure());
        const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
        const std::size_t shown = m_responder->Records().size() - recordsBefore;
        // No box gives 0 records, Yes gives 1, and No gives 2, for the box and the file dialog.
        // Folder dialogs are not in this count; their titles are checked further down.
        EXPECT_EQ(shown, (c.boxAnswer == 0 ? 0u : 1u + (c.boxAnswer == 8 ? 1u : 0u)));
        if (c.boxAnswer != 0) {
            EXPECT_EQ(boxes.back().title, MarkingTranslator::Mark(L"二三维构件合并"));
            EXPECT_EQ(boxes.back().text,
                      MarkingTranslator::Mark(L"是否要使用当前安装目录中默认的db3文件及相关文件路径？"));
            // The value is 2 + 8, the two answers the cases use.
            EXPECT_EQ(boxes.back().buttons, 10);
        }
        if (c.boxAnswer == 8) {
            // The file dialog follows the box, so it is the last record.
            const rask::testing::DialogRecord& open = m_responder->Records().back();
            EXPECT_EQ(open.kind, rask::testing::DialogKind::OpenFile);
            EXPECT_EQ(open.title, MarkingTranslator::Mark(L"选择ProductLibrary.db3文件"));
            EXPECT_EQ(open.text, L"db3(*.db3)");
        }
        if (c.boxAnswer == 8 && c.cancelAt != 1) {
            const std::vector<std::wstring> titles = {MarkingTranslator::Mark(L"请选择含有3D文件的文件夹"),
                                                      MarkingTranslator::Mark(L"请选择含有2D文件的文件夹"),
                                                      MarkingTranslator::Mark(L"请选择保存合并后的文件夹")};
            // The cancelled dialog was shown too and has a title: cancelAt 3 expects the first two
            // titles, and 0 expects all three.
            EXPECT_EQ(m_folderTitles,
                      std::vector<std::wstring>(titles.begin(),
                                                titles.begin() + (c.cancelAt ? c.cancelAt - 1 : 3)));
        }
        if (c.used == Nothing) {
            // A cancel at any step ends the run before the log is written or opened.
            EXPECT_FALSE(fs::exists(LogPath()));
            EXPECT_EQ(m_urls->OpenedFiles().size(), urlsBefore);
            continue;
        }
        const fs::path marker = places[c.used].folder3D / "TA" / "标记.kef";
        EXPECT_EQ(LogWithoutSeconds(), ExpectedLog(0, 0, 0, {}, {}, {marker}));
        ASSERT_FALSE(m_urls->OpenedFiles().empty());
        EXPECT_EQ(m_urls->OpenedFiles().back(), Wide(LogPath()));
    }
}

namespace {

std::vector<rask::Family2DSymbol> SymbolsOf(const fs::path& file)
{
    std::wstring error;
    // Held as an owner only for this function; the symbols are returned by value and stay usable
    // after the document is gone.
    const rask::OwnerPtr<rask::IDocument> document =
        rask::IDocumentManager::ReadDocumentFile(Wide(file), error);
    EXPECT_TRUE(document) << StringUtil::ToString(error);
    if (document) {
        const std::vector<rask::IFamily*> families = rask::IFamily::GetAllFamilies(document.get());
        // A file with no family or several is recorded as a failure and gives an empty list, so
        // the caller's size check stops before indexing.
        if (families.size() == 1) {
            return families.front()->Get2DSymbols();
        }
    }
    ADD_FAILURE() << "not one family in " << file;
    return {};
}

// The JSON with every "symbols2D" member taken out, at any depth.
Json::Value WithoutSymbols(Json::Value value)
{
    // Works on its own copy, so the caller's value keeps its symbols.
    if (value.isObject()) {
        value.removeMember("symbols2D");
        // getMemberNames returns a separate list, which makes it possible to assign to the members
        // during the loop.
        for (const std::string& key : value.getMemberNames()) {
            value[key] = WithoutSymbols(value[key]);
        }
    } else if (value.isArray()) {
        for (Json::Value& item : value) {
            item = WithoutSymbols(item);
        }
    }
    return value;
}

// Every file below root (links not followed) with its bytes.
std::map<fs::path, std::string> Snapshot(const fs::path& root)
{
    std::map<fs::path, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // Has to come before the file test, because is_regular_file follows links and would record
        // a link to a file as the bytes of its target.
        if (entry.is_symlink()) {
            // Stores the link's target text, so a link that was redirected or replaced by a real
            // file shows up as a difference.
            files[entry.path()] = "link " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            files[entry.path()] = testfiles::ReadBytes(entry.path());
        }
    }
    return files;
}

} // namespace

TEST_F(FamilyMergeTest, MergesNamedSymbolsCopiesTheRestAndLogsWhatFailedOrWasNotReached)
{
    const fs::path& d3 = m_place.folder3D;
    const fs::path& d2 = m_place.folder2D;
    const fs::path& out = m_place.output;
    const auto kef = [](const wchar_t* name) { return KefBuilder(name).Category(C::BICU_PLUMBING_PUMP); };
    ASSERT_TRUE(kef(L"右左")
                    .ExtraField("vendorTop", R"({"k": [1, 2]})")
                    .ExtraFamilyField("vendorFamily", R"("保留")")
                    .Write(Wide(d3 / "TA" / "rl.kef")));
    for (const char* name :
         {"all.kef", "copy.kef", "over.kef", "c2.kef", "unk.kef", "UPPER.KEF", "nul.kef", "sub/deep/n.kef"}) {
        ASSERT_TRUE(kef(StringUtil::ToWString(name).c_str()).Write(Wide(d3 / "TA" / name)));
    }
    // No leaf of the library names the table TC, so this file is never reached and belongs in the
    // last list.
    ASSERT_TRUE(kef(L"孤儿").Write(Wide(d3 / "TC" / "orphan.kef")));
    testfiles::WriteBytes(Wide(d3 / "TA" / "bad.kef"), "{not json");
    const KefBuilder plan = kef(L"平面");
    const KefBuilder frontBack = kef(L"前后");
    const KefBuilder rightLeft = kef(L"左右");
    ASSERT_TRUE(plan.Write(Wide(d2 / "plan" / "p.kef")));
    ASSERT_TRUE(frontBack.Write(Wide(d2 / "fb.kef")));
    ASSERT_TRUE(rightLeft.Write(Wide(d2 / "rl.kef")));
    testfiles::WriteBytes(Wide(d2 / "bad2d.kef"), "[]");
    // What an unknown symbol would name if it were looked up as an empty path.
    ASSERT_TRUE(kef(L"空名").Write(Wide(d2 / ".kef")));
    // An older file at the target must be replaced; the byte comparison with the source would
    // still find "old" otherwise.
    testfiles::WriteBytes(Wide(out / "TA" / "over.kef"), "old");
    // The rows cover merging with one symbol and with three, plain copies, missing sources, a
    // source and a symbol file that cannot be read, an unknown symbol, NULL columns, and a path
    // with backslashes.
    WriteDatabase(m_place,
                  {"('1','RL','rl.kef','','','S_RL')", "('2','ALL','all.kef','S_P','S_FB','S_RL')",
                   "('3','CP','copy.kef','','','')", "('4','OV','over.kef','','','')",
                   "('5','G','gone.kef','','','')", "('6','G2','gone2.kef','S_P','','')",
                   "('7','B','bad.kef','S_P','','')", "('8','C2','c2.kef','S_BAD','','')",
                   "('9','U','unk.kef','S_NONE','','')", "('10',NULL,'nul.kef',NULL,NULL,NULL)",
                   "('11','N','sub\\deep\\n.kef','','','')"},
                  {"('S_P','plan\\p')", "('S_FB','fb')", "('S_RL','rl')", "('S_BAD','bad2d')"});

    Run(Parameters(m_place));

    // The 11 rows split into 2 merged, 4 copied, 4 failed merges and 1 missing source. gone2.kef
    // counts as a failed merge because its row names a symbol, and it is absent from the last list
    // because no such file is on the disk.
    EXPECT_EQ(LogWithoutSeconds(),
              ExpectedLog(11, 2, 4,
                          {d3 / "TA/gone2.kef", d3 / "TA/bad.kef", d3 / "TA/c2.kef", d3 / "TA/unk.kef"},
                          {d3 / "TA/gone.kef"},
                          {d3 / "TA/bad.kef", d3 / "TA/c2.kef", d3 / "TA/unk.kef", d3 / "TA/UPPER.KEF",
                           d3 / "TC/orphan.kef"}));
    EXPECT_EQ(m_urls->OpenedFiles(), std::vector<std::wstring>{Wide(LogPath())});

    // Each symbol is the 2D file's whole document, in its own view.
    using V = rask::Family2DView;
    const std::map<V, std::string> twoD = {{V::Plan, testfiles::ReadBytes(d2 / "plan" / "p.kef")},
                                           {V::FrontBackElevation, testfiles::ReadBytes(d2 / "fb.kef")},
                                           {V::RightLeftElevation, testfiles::ReadBytes(d2 / "rl.kef")}};
    // The symbols are expected in the order plan, right/left, front/back, which is not the order
    // of the table's columns.
    const std::vector<std::pair<const char*, std::vector<V>>> merged = {
        {"rl.kef", {V::RightLeftElevation}},
        {"all.kef", {V::Plan, V::RightLeftElevation, V::FrontBackElevation}}};
    for (const auto& [file, views] : merged) {
        SCOPED_TRACE(file);
        const std::vector<rask::Family2DSymbol> symbols = SymbolsOf(out / "TA" / file);
        ASSERT_EQ(symbols.size(), views.size());
        for (std::size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(symbols[i].view, views[i]);
            // Compared as parsed JSON, so spacing and member order do not matter but every value
            // does.
            EXPECT_EQ(testfiles::ParseJson(symbols[i].documentJson), testfiles::ParseJson(twoD.at(views[i])));
        }
        // Apart from the added symbols, the merged file must say the same as its 3D source.
        EXPECT_EQ(WithoutSymbols(testfiles::ParseJson(testfiles::ReadBytes(out / "TA" / file))),
                  testfiles::ParseJson(testfiles::ReadBytes(d3 / "TA" / file)));
    }
    std::vector<std::wstring> names;
    for (const rask::Family2DSymbol& symbol : SymbolsOf(out / "TA" / "all.kef")) {
        names.push_back(symbol.name);
    }
    // A symbol takes the family name of its 2D file, such as 平面, and not the key S_P from the
    // database.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"平面", L"左右", L"前后"}));
    for (const char* copied : {"copy.kef", "over.kef", "nul.kef", "sub/deep/n.kef"}) {
        // Rows without symbols are copied byte for byte. This includes the row whose columns are
        // NULL, and the one written sub\deep\n.kef, whose backslashes become folders.
        EXPECT_EQ(testfiles::ReadBytes(out / "TA" / copied), testfiles::ReadBytes(d3 / "TA" / copied))
            << copied;
    }
    for (const char* failed : {"gone.kef", "gone2.kef", "bad.kef", "c2.kef", "unk.kef"}) {
        // A failed row must leave no target behind, not even a partly written one.
        EXPECT_FALSE(fs::exists(out / "TA" / failed)) << failed;
    }
}

TEST_F(FamilyMergeTest, TablesWithNoRowsGiveTheSummaryWithZeroCounts)
{
    WriteDatabase(m_place, {});
    // The 3D folder exists but is empty, so the log has its headings with nothing under them.
    fs::create_directories(m_place.folder3D);
    Run(Parameters(m_place));
    EXPECT_EQ(LogWithoutSeconds(), ExpectedLog(0, 0, 0, {}, {}, {}));
}

TEST_F(FamilyMergeTest, AnUncleanFolderTextStillMatchesTheFilesItReached)
{
    WriteDatabase(m_place, {"('1','CP','copy.kef','','','')"});
    ASSERT_TRUE(KefBuilder(L"复制")
                    .Category(C::BICU_PLUMBING_PUMP)
                    .Write(Wide(m_place.folder3D / "TA" / "copy.kef")));
    rask::CommandParameters parameters = Parameters(m_place);
    // The text leads through . and .. back to the same 3D folder and ends in a backslash. Compared
    // as raw text, the copied file would not match the one found on disk and would be listed as
    // not copied as well.
    parameters[L"ProductLibrary3D"] = rask::CommandParameterValue(Wide(m_place.folder3D) + L"/./../3D\\");
    Run(parameters);
    EXPECT_EQ(LogWithoutSeconds(), ExpectedLog(1, 0, 1, {}, {}, {}));
}

TEST_F(FamilyMergeTest, ATargetOpenAsADocumentIsRefused)
{
    WriteDatabase(m_place, {"('1','CP','copy.kef','','','')"});
    const fs::path source = m_place.folder3D / "TA" / "copy.kef";
    const fs::path target = m_place.output / "TA" / "copy.kef";
    ASSERT_TRUE(KefBuilder(L"复制").Category(C::BICU_PLUMBING_PUMP).Write(Wide(source)));
    ASSERT_TRUE(KefBuilder(L"旧的").Category(C::BICU_PLUMBING_PUMP).Write(Wide(target)));
    // Taken before the document is opened, so the later comparison covers everything that happens
    // to the target from then on.
    const std::string before = testfiles::ReadBytes(target);
    std::wstring error;
    rask::IDocument* open = rask::IDocumentManager::Get()->OpenDocument(Wide(target), error);
    ASSERT_NE(open, nullptr) << StringUtil::ToString(error);

    Run(Parameters(m_place));

    EXPECT_EQ(testfiles::ReadBytes(target), before);
    // The source appears twice: among the failed copies, because its row was refused, and among
    // the files not copied, because it still lies unused in the 3D folder.
    EXPECT_EQ(LogWithoutSeconds(), ExpectedLog(1, 0, 0, {}, {source}, {source}));
    EXPECT_TRUE(m_warnings->Contains(L"表 TA 的行 1 被拒绝：目标文件已作为文档打开"));
    // The document manager outlives this test, so the document is closed here and not left open
    // for the next one.
    rask::IDocumentManager::Get()->CloseDocument(open);
}

// Null disciplines and categories are passed over with a warning; two leaves of one table give that table
// once; a leaf with an empty code names no table.
TEST_F(FamilyMergeTest, TheTablesAreTheLeavesOfTheLibraryEachOnce)
{
    UseLibrary(R"({"format": "tolv-category-library", "version": 1, "disciplines": {
      "A": null,
      "B": {"code": "B", "categories": {
        "1": null,
        "2": {"code": "L_2", "tableName": "TA", "properties": {}},
        "3": {"code": "L_1", "tableName": "TA", "properties": {}},
        "4": {"code": "", "tableName": "TB", "properties": {}}}}}})");
    WriteDatabase(m_place, {"('1','CP','copy.kef','','','')"});
    // This row would raise the total to 2 if the leaf with the empty code still led to TB.
    SqliteTestFile(Wide(m_place.db3)).Execute({"INSERT INTO \"TB\" VALUES ('2','TB','tb.kef','','','')"});
    const fs::path& d3 = m_place.folder3D;
    for (const char* name : {"TA/copy.kef", "TB/tb.kef"}) {
        ASSERT_TRUE(KefBuilder(L"族").Category(C::BICU_PLUMBING_PUMP).Write(Wide(d3 / name)));
    }

    Run(Parameters(m_place));

    // The total of 1 shows that TA was read once although two leaves name it. TB/tb.kef stays in
    // the last list because its table was never visited.
    EXPECT_EQ(LogWithoutSeconds(), ExpectedLog(1, 0, 1, {}, {}, {d3 / "TB/tb.kef"}));
    EXPECT_TRUE(m_warnings->Contains(L"pDiscip为空"));
    EXPECT_EQ(testfiles::ReadBytes(m_place.output / "TA" / "copy.kef"),
              testfiles::ReadBytes(d3 / "TA/copy.kef"));
    EXPECT_FALSE(fs::exists(m_place.output / "TB"));
}

TEST_F(FamilyMergeTest, NoLibraryOrNoDatabaseWritesNoLog)
{
    WriteDatabase(m_place, {"('1','CP','copy.kef','','','')"});
    ASSERT_TRUE(KefBuilder(L"复制")
                    .Category(C::BICU_PLUMBING_PUMP)
                    .Write(Wide(m_place.folder3D / "TA" / "copy.kef")));
    // Done after the database and the source file are in place, so the missing library is all that
    // keeps the copy from happening.
    rask::testing::CategoryLibraryControl::RemoveLibrary();
    Run(Parameters(m_place));
    EXPECT_TRUE(m_warnings->Contains(L"pUtil为空"));
    EXPECT_FALSE(fs::exists(LogPath()));

    UseLibrary(Library());
    // Only the database path differs from the working place, so the sources and folders are still
    // there to be copied by mistake.
    Place missing = m_place;
    missing.db3 = TempPath() / "无.db3";
    Run(Parameters(missing));
    EXPECT_FALSE(fs::exists(LogPath()));
    // SQLite creates a missing database file when it is opened with the default flags, so this
    // checks that the run left no empty one behind.
    EXPECT_FALSE(fs::exists(missing.db3));
    EXPECT_FALSE(fs::exists(m_place.output / "TA" / "copy.kef"));
}

TEST_F(FamilyMergeTest, AnEmptyPathEndsTheRunWithAWarningNamingIt)
{
    WriteDatabase(m_place, {"('1','CP','copy.kef','','','')"});
    ASSERT_TRUE(KefBuilder(L"复制")
                    .Category(C::BICU_PLUMBING_PUMP)
                    .Write(Wide(m_place.folder3D / "TA" / "copy.kef")));
    for (const wchar_t* key : {L"db3", L"ProductLibrary3D", L"ProductLibrary2D", L"ProductLibraryMerge"}) {
        SCOPED_TRACE(StringUtil::ToString(key));
        rask::CommandParameters parameters = Parameters(m_place);
        // The key stays and only its value is empty. Four parameters are still given, so no
        // question box is expected, unlike when a key is missing.
        parameters[key] = rask::CommandParameterValue(std::wstring());
        m_warnings->Clear();
        Run(parameters);
        EXPECT_TRUE(m_warnings->Contains(std::wstring(L"路径为空：") + key));
        EXPECT_FALSE(fs::exists(LogPath()));
        EXPECT_FALSE(fs::exists(m_place.output / "TA" / "copy.kef"));
    }
    // A project id that is no plain name gives empty paths.
    for (const wchar_t* id : {L"a/b", L".."}) {
        // The project beats the valid parameters passed below, so its empty paths end the run, and
        // db3 is the one named in the warning.
        ASSERT_TRUE(rask::testing::ProductTestApi::SetCollaborationSettings(id));
        m_warnings->Clear();
        Run(Parameters(m_place));
        EXPECT_TRUE(m_warnings->Contains(L"路径为空：db3"));
        EXPECT_FALSE(fs::exists(LogPath()));
    }
}

TEST_F(FamilyMergeTest, RowsAndTreesThatLeadOutsideAreRefusedAndNothingOutsideIsReadOrWritten)
{
    // Adds three leaves whose table names cannot serve as a plain folder name: one that climbs
    // out, one with a slash and an empty one.
    UseLibrary(Library(R"(, "z": {"code": "L_Z", "tableName": "../out", "properties": {}},
      "w": {"code": "L_W", "tableName": "a/b", "properties": {}},
      "v": {"code": "L_V", "tableName": "", "properties": {}})"));
    const fs::path& d3 = m_place.folder3D;
    const fs::path& out = m_place.output;
    const fs::path outside = TempPath() / "外面";
    const auto kef = [](const wchar_t* name) { return KefBuilder(name).Category(C::BICU_PLUMBING_PUMP); };
    for (const char* name : {"TA/e.kef", "TA/t.kef", "TB/l.kef", "evil.kef"}) {
        ASSERT_TRUE(kef(L"源").Write(Wide(d3 / name)));
    }
    ASSERT_TRUE(kef(L"外").Write(Wide(outside / "t.kef")));
    fs::create_directories(out / "TA");
    fs::create_directories(m_place.folder2D);
    // The output folder for TB is itself a link leading outside, so writing TB/l.kef there would
    // land in the other folder.
    fs::create_directory_symlink(outside, out / "TB");
    // Here the target file is the link. Writing through it would overwrite the t.kef outside.
    fs::create_symlink(outside / "t.kef", out / "TA" / "t.kef");
    // A source that leads out: reading it would copy the sentinel into the output folder.
    fs::create_symlink(TempPath() / "哨兵.kef", d3 / "TA" / "s.kef");
    // Points back to the 3D root, so a walk that followed it would not end or would list the files
    // again.
    fs::create_directory_symlink(d3, d3 / "TA" / "loop");
    const fs::path sourceTable = d3 / "TA";
    // Rows 1 to 6 have unusable file paths, with char(0) putting a NUL inside the name of row 6.
    // Row 7 has a good file but a symbol path that climbs out, and rows 8 and 9 meet the links
    // made above.
    WriteDatabase(m_place,
                  {"('1','A','../../evil.kef','','','')", "('2','B','/abs/x.kef','','','')",
                   "('3','C','C:\\x.kef','','','')", "('4','D','sub/../../x.kef','','','')",
                   "('5','E','','','','')", "('6','F','a' || char(0) || 'b.kef','','','')",
                   "('7','G','e.kef','S_EVIL','','')", "('8','H','t.kef','','','')",
                   "('9','I','s.kef','','','')"},
                  {"('S_EVIL','../../../x')"});
    SqliteTestFile(Wide(m_place.db3)).Execute({"INSERT INTO \"TB\" VALUES ('10','J','l.kef','','','')"});
    const std::map<fs::path, std::string> before = Snapshot(TempPath());
    // Starts after the first snapshot, which itself reads the sentinel and would be counted as an
    // access by the run.
    OpenWatch watch({TempPath(), outside});

    Run(Parameters(m_place));

    // Asked before the second snapshot for the same reason: that one reads the files again.
    EXPECT_EQ(watch.TouchedOf({outside, TempPath() / "哨兵.kef"}), std::vector<fs::path>{});
    std::map<fs::path, std::string> after = Snapshot(TempPath());
    // The log is the only new file a run may leave; everything else under the temporary folder
    // must be unchanged, links included.
    after.erase(LogPath());
    EXPECT_EQ(after, before);
    const auto source = [&](const std::wstring& table, const std::wstring& family) {
        // Builds the path from the raw row text, with the .. parts kept, because the log names
        // refused rows that way. C:\x.kef is expected with a forward slash.
        return testfiles::FsPath(rask::FilePath::Combine(Wide(d3) + L"/", table, family));
    };
    // The length is given because the text has a NUL at its second place: a, NUL, b, a dot, k, e
    // and f make 7. Without it the string would end after the a.
    const std::wstring nul(L"a\0b.kef", 7);
    // Row 7 is the only failed merge because it alone names a symbol; the other nine are failed
    // copies. s.kef is absent from the last list because the collector skips links that lead
    // outside, and the loop link adds no second entry.
    EXPECT_EQ(LogWithoutSeconds(),
              ExpectedLog(10, 0, 0, {source(L"TA", L"e.kef")},
                          {source(L"TA", L"../../evil.kef"), source(L"TA", L"/abs/x.kef"),
                           source(L"TA", L"C:/x.kef"), source(L"TA", L"sub/../../x.kef"), source(L"TA", L""),
                           source(L"TA", nul), source(L"TA", L"t.kef"), source(L"TA", L"s.kef"),
                           source(L"TB", L"l.kef")},
                          {d3 / "evil.kef", d3 / "TA/e.kef", d3 / "TA/t.kef", d3 / "TB/l.kef"}));
    for (const wchar_t* table : {L"../out", L"a/b", L""}) {
        EXPECT_EQ(m_warnings->Count(std::wstring(L"表名不能作为文件夹名：") + table), 1)
            << StringUtil::ToString(table);
    }
    int refused = 0;
    for (const std::wstring& text : m_warnings->Texts()) {
        refused += text.find(L"被拒绝") != std::wstring::npos ? 1 : 0;
    }
    // One refusal for each of the ten rows, so none was dropped silently or reported twice.
    EXPECT_EQ(refused, 10);
    EXPECT_TRUE(m_warnings->Contains(L"表 TA 的行 7 被拒绝：二维符号路径无效 S_EVIL"));
    EXPECT_TRUE(m_warnings->Contains(L"表 TB 的行 10 被拒绝：目标文件不在保存文件夹内"));
}
