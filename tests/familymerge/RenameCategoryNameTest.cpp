// "renameCategoryName" through the command manager over a real folder of component files: the folder
// dialog and the completion box driven as a user would, the files rewritten in place, the log, and the
// failures that stop the run.
#include "FolderDialogAnswer.h"
#include "HostTest.h"
#include "OpenWatch.h"
#include "TestFiles.h"
#include "TestJson.h"

#include "rask/FileSystem.h"
#include "rask/ICategoryLibrary.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using rask::StringUtil;
using rask::testing::KefBuilder;
using C = tolv::TolvCategoryUniIdentities;

namespace {

// The rename is started by kCommandId; kQualifiedName is what its warnings carry as their
// function, which is how Warned() tells them from warnings raised elsewhere.
constexpr const wchar_t* kCommandId = L"renameCategoryName";
constexpr const wchar_t* kQualifiedName = L"tolv::CmdRenameCategoryName::RenameCategory";
const std::wstring kPumpName = L"水泵库名";
// Differs from the "fan NAME" written in the first test by case alone, which the rename has to
// take as the same name.
const std::wstring kFanName = L"Fan Name";

// Returns the load error, empty on success. The function-local static makes the load happen on the
// first call; later fixtures in the same process get the stored result, so a failed load fails
// their SetUp too.
const std::wstring& LoadAddinOnce()
{
    // The wide prefix is joined to the macro by literal concatenation, so TOLV_ADDIN_PATH has to
    // be a string literal.
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

// A library that names the pump and the fan, and knows no other category.
std::string Library()
{
    // The key doubles as the code and the table name; the guid comes from the identity, so the
    // entry matches the guid that the component files carry.
    const auto category = [](const char* key, const rask::UniIdentity& identity, const std::wstring& name) {
        return "\"" + std::string(key) + "\": {\"guid\": \"" +
               StringUtil::ToString(identity.GetGuidString()) + "\", \"code\": \"" + key +
               "\", \"name\": \"" + StringUtil::ToString(name) + "\", \"tableName\": \"" + key + "\"}";
    };
    // Each entry closes its own brace, so the four at the end close categories, discipline A,
    // disciplines and the root object.
    return R"({"format": "tolv-category-library", "version": 1, "disciplines": {"A": {"code": "A", "categories": {)" +
           category("P", C::BICU_PLUMBING_PUMP, kPumpName) + ", " +
           category("F", C::BICU_HVAC_FAN, kFanName) + "}}}}";
}

// Used both for the paths handed to the host and for the paths expected in the log, so the two are
// converted the same way.
std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

// A family filed under the pump category but without a category element. A test that wants an old
// name to be replaced adds one with CategoryElement.
KefBuilder Pump(const wchar_t* family)
{
    return KefBuilder(family).Category(C::BICU_PLUMBING_PUMP);
}

} // namespace

// Gives each test a library of two categories, an open project that the command must leave alone,
// a recorder for opened files and an empty folder to fill. A test writes files with Write, calls
// Run, then compares file bytes, the log and the warnings.
class RenameCategoryNameTest : public HostTest
{
protected:
    // An ASSERT that fails here skips the test body, but TearDown still runs; the members are then
    // null and resetting them does nothing.
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(LoadAddinOnce(), L"") << StringUtil::ToString(LoadAddinOnce());
        rask::testing::HostTestApi::ResetSession();
        std::wstring error;
        ASSERT_TRUE(rask::testing::CategoryLibraryControl::LoadFromText(Library(), error))
            << StringUtil::ToString(error);
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"改名");
        // Drops the steps left by building the scene, so the undo names compared around a run
        // start from a clean list.
        m_scene->ClearUndoHistory();
        m_urls = std::make_unique<rask::testing::OpenedUrlRecorder>();
        // The space and the non-ASCII letters take the paths through the dialog, the file access
        // and the log in their harder form.
        m_folder = TempPath() / "族 文件";
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // Zero selects no document. This runs even when a test returned early from an ASSERT with
        // a fault still set, so the fault does not reach the next test.
        rask::testing::HostTestApi::FailToolDocument(rask::testing::ToolDocumentStep::Open, 0);
        m_urls.reset();
        m_scene.reset();
        // Undoes both the library loaded in SetUp and its removal by a test, so later tests in the
        // process do not inherit either.
        rask::testing::CategoryLibraryControl::RestoreBuiltIn();
        HostTest::TearDown();
    }

    // The relative path may name subfolders, as in "m/b.kef". They are not created here, so this
    // relies on KefBuilder::Write making the parents. A failed write is reported, yet the path is
    // still returned and the test goes on.
    fs::path Write(const std::string& relative, const KefBuilder& kef) const
    {
        const fs::path path = m_folder / relative;
        EXPECT_TRUE(kef.Write(Wide(path)));
        return path;
    }

    // Picks the folder in the folder dialog, runs the command and, when expected, checks and closes the box.
    void Run(bool boxExpected)
    {
        // The answers are registered before the command starts, because a modal dialog holds
        // RunCommand until it is closed. With boxExpected false the folder dialog alone gets an
        // answer. An ASSERT that fails in here leaves this helper, not the calling test.
        rask::testing::ModalDialogDriver driver;
        AnswerFolderDialog(driver, m_folder);
        if (boxExpected) {
            driver.WhenShown(QStringLiteral("class:QMessageBox"), [](QWidget* shown) {
                auto* box = qobject_cast<QMessageBox*>(shown);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), QString::fromUtf8("修改"));
                EXPECT_EQ(box->text(), QString::fromUtf8("Category名字修改完毕。"));
                box->button(QMessageBox::Ok)->click();
            });
        }
        // True is required of runs that stop halfway as well: the failure tests come through here
        // too, and see the failure in the warnings and the files instead.
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));
        EXPECT_TRUE(driver.Succeeded()) << StringUtil::ToString(driver.GetFailure());
    }

    // The name is fixed, including the space before the extension, so one run's log would be
    // mistaken for the next one's unless it is removed in between.
    static fs::path LogPath()
    {
        return fs::path(StringUtil::ToString(rask::FileSystem::GetTempDirPath())) / "修改族文件 .txt";
    }

    // The warning text was given by the rename, under its qualified name.
    bool Warned(const std::wstring& text) const
    {
        // Both text and function must match exactly; the same text from another function does not
        // count.
        for (const auto& message : m_warnings->Messages()) {
            if (message.text == text && message.function == kQualifiedName) {
                return true;
            }
        }
        return false;
    }

    // The project open while the command runs. The command works on documents of its own, so this
    // one must keep its undo steps and stay current.
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::unique_ptr<rask::testing::OpenedUrlRecorder> m_urls;
    fs::path m_folder;
};

// Five files, three outcomes: a.kef and m/b.kef get the new name, d.kef is saved without a change
// of content, and f.kef and c.kef are left as they are. The log lists the three saved ones, those
// in the folder itself before those in subfolders.
TEST_F(RenameCategoryNameTest, RenamesSavesAndLogsTheFilesOfTheFolderAtEveryDepth)
{
    const fs::path first = Write("a.kef", Pump(L"一")
                                              .CategoryElement(C::BICU_PLUMBING_PUMP, L"旧名一")
                                              .ExtraField("vendorTop", R"({"k": 1})")
                                              .ExtraFamilyField("vendorFamily", R"("留")"));
    // Has no category element, so there is nothing to rename, but it is still saved and listed.
    const fs::path plain = Write("d.kef", Pump(L"无元素"));
    // The chiller is not in the test library. The file is skipped with a warning and the run goes
    // on, as the renamed m/b.kef after it shows.
    const fs::path unknown = Write("f.kef", KefBuilder(L"冷机")
                                                .Category(C::BICU_HVAC_CHILLER)
                                                .CategoryElement(C::BICU_HVAC_CHILLER, L"冷机旧名"));
    const fs::path second = Write("m/b.kef", Pump(L"二").CategoryElement(C::BICU_PLUMBING_PUMP, L"旧名二"));
    const fs::path sameName =
        Write("m/n/c.kef",
              KefBuilder(L"风机").Category(C::BICU_HVAC_FAN).CategoryElement(C::BICU_HVAC_FAN, L"fan NAME"));
    // Taken before the run, as the files are rewritten in place.
    const std::string plainBefore = testfiles::ReadBytes(plain);
    const std::string unknownBefore = testfiles::ReadBytes(unknown);
    const std::string sameNameBefore = testfiles::ReadBytes(sameName);
    rask::IDocument* current = m_scene->GetDocument();
    const std::vector<std::wstring> undoBefore = current->GetUndoStepNames();
    const std::size_t liveBefore = rask::testing::HostTestApi::GetLiveDocumentCount();

    Run(true);

    // The name table has one row per guid, not per file: both pump files are renamed, but the row
    // shows 旧名一 from a.kef, and 旧名二 from m/b.kef does not appear.
    const std::wstring guid = C::BICU_PLUMBING_PUMP.GetGuidString();
    const std::wstring log = L"修改的文件:\n" + Wide(first) + L"\n" + Wide(plain) + L"\n" + Wide(second) +
                             L"\n\n\nguid," + std::wstring(42, L' ') + L"old name, new name\n" + guid +
                             L" 旧名一 " + kPumpName + L"\n";
    // The expected text is built with plain newlines and turned into CRLF here, since the log is
    // compared byte for byte.
    EXPECT_EQ(testfiles::ReadBytes(LogPath()),
              StringUtil::ToString(StringUtil::ReplaceAll(log, L"\n", L"\r\n")));
    EXPECT_EQ(m_urls->OpenedFiles(), std::vector<std::wstring>{Wide(LogPath())});

    // Rewritten files differ from what they were in the one name only.
    EXPECT_EQ(testfiles::ParseJson(testfiles::ReadBytes(first)),
              testfiles::ParseJson(Pump(L"一")
                                       .CategoryElement(C::BICU_PLUMBING_PUMP, kPumpName)
                                       .ExtraField("vendorTop", R"({"k": 1})")
                                       .ExtraFamilyField("vendorFamily", R"("留")")
                                       .Text()));
    EXPECT_EQ(testfiles::ParseJson(testfiles::ReadBytes(second)),
              testfiles::ParseJson(Pump(L"二").CategoryElement(C::BICU_PLUMBING_PUMP, kPumpName).Text()));
    // Saved again, so it is compared as parsed JSON, where layout does not count. The next two
    // were not to be written at all and must match byte for byte.
    EXPECT_EQ(testfiles::ParseJson(testfiles::ReadBytes(plain)), testfiles::ParseJson(plainBefore));
    EXPECT_EQ(testfiles::ReadBytes(sameName), sameNameBefore);
    EXPECT_EQ(testfiles::ReadBytes(unknown), unknownBefore);
    EXPECT_TRUE(Warned(L"pCategory为空"));

    // The documents the run opened for the files have to be closed again by its end.
    EXPECT_EQ(rask::testing::HostTestApi::GetLiveDocumentCount(), liveBefore);
    EXPECT_EQ(m_scene->GetDocument(), current);
    EXPECT_EQ(current->GetUndoStepNames(), undoBefore);
}

// A generic element filed under the category-element category defines no category: nothing to rename,
// and the file is saved and listed as one with no category element.
TEST_F(RenameCategoryNameTest, AGenericElementFiledAsACategoryElementIsIgnored)
{
    Json::Value document = testfiles::ParseJson(Pump(L"通用").Text());
    // The highest id in use, so that the added element gets a free one: with 5 as the highest, it
    // becomes 6 and nextId becomes 7, still above every id in the file.
    Json::Value::LargestInt lastId = 0;
    for (const Json::Value& element : document["elements"]) {
        lastId = std::max(lastId, element["id"].asLargestInt());
    }
    Json::Value generic;
    generic["kind"] = "generic";
    generic["id"] = lastId + 1;
    // The mismatch under test: the category says category element while the kind stays generic.
    generic["category"] = StringUtil::ToString(C::BICU_CATEGORY_ELEMENT.GetGuidString());
    generic["name"] = "通用旧名";
    generic["typeId"] = -1;
    generic["visible"] = true;
    generic["parameters"] = Json::Value(Json::objectValue);
    document["elements"].append(generic);
    document["nextId"] = lastId + 2;
    const fs::path file = m_folder / "g.kef";
    testfiles::WriteBytes(Wide(file), Json::writeString(Json::StreamWriterBuilder(), document));

    Run(true);

    EXPECT_EQ(testfiles::ParseJson(testfiles::ReadBytes(file)), document);
    // The table heading is written even when no row follows it.
    const std::wstring log =
        L"修改的文件:\n" + Wide(file) + L"\n\n\nguid," + std::wstring(42, L' ') + L"old name, new name\n";
    EXPECT_EQ(testfiles::ReadBytes(LogPath()),
              StringUtil::ToString(StringUtil::ReplaceAll(log, L"\n", L"\r\n")));
}

// Links to a folder and a file outside, and one back to the folder itself: only the file inside is renamed,
// once, and nothing outside is read or written.
TEST_F(RenameCategoryNameTest, LinksOutOfTheFolderAreNotFollowedAndNothingOutsideIsReadOrWritten)
{
    // Both targets lie beside m_folder under the temp path, so they can be reached from it through
    // the links alone.
    const fs::path outside = TempPath() / "外面";
    const fs::path sentinel = TempPath() / "哨兵.kef";
    for (const fs::path& file : {outside / "o.kef", sentinel}) {
        ASSERT_TRUE(Pump(L"外").CategoryElement(C::BICU_PLUMBING_PUMP, L"外名").Write(Wide(file)));
    }
    // These reads come before the watch is built, otherwise they would be reported as touches by
    // the command.
    const std::string outsideBefore = testfiles::ReadBytes(outside / "o.kef");
    const std::string sentinelBefore = testfiles::ReadBytes(sentinel);
    const fs::path inside = Write("a/in.kef", Pump(L"内").CategoryElement(C::BICU_PLUMBING_PUMP, L"内名"));
    fs::create_directory_symlink(outside, m_folder / "a" / "外");
    fs::create_symlink(sentinel, m_folder / "s.kef");
    // Following this link would find the same file again as a/loop/a/in.kef, and so on without
    // end.
    fs::create_directory_symlink(m_folder, m_folder / "a" / "loop");
    // A watch covers what lies directly in a folder, not deeper, so the sentinel needs the temp
    // path watched and o.kef needs its own folder watched. Opening m_folder itself also shows up
    // under the temp path, which is why the result is filtered with TouchedOf.
    OpenWatch watch({TempPath(), outside});

    Run(true);

    // Has to come before the byte comparisons below, which open the same files.
    EXPECT_EQ(watch.TouchedOf({outside, sentinel}), std::vector<fs::path>{});
    EXPECT_EQ(testfiles::ReadBytes(outside / "o.kef"), outsideBefore);
    EXPECT_EQ(testfiles::ReadBytes(sentinel), sentinelBefore);
    const std::wstring log = L"修改的文件:\n" + Wide(inside) + L"\n\n\nguid," + std::wstring(42, L' ') +
                             L"old name, new name\n" + C::BICU_PLUMBING_PUMP.GetGuidString() + L" 内名 " +
                             kPumpName + L"\n";
    EXPECT_EQ(testfiles::ReadBytes(LogPath()),
              StringUtil::ToString(StringUtil::ReplaceAll(log, L"\n", L"\r\n")));
}

// Finding no files is a completed run, not a failure: the box appears, but no log is written or
// opened.
TEST_F(RenameCategoryNameTest, AnEmptyFolderShowsTheBoxAndWritesNoLog)
{
    Run(true);
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_TRUE(m_urls->OpenedFiles().empty());
}

// The library is taken away after the file is written. The run must stop with a warning before
// changing the file, and without the completion box.
TEST_F(RenameCategoryNameTest, NoCategoryLibraryStopsTheRun)
{
    const fs::path file = Write("a.kef", Pump(L"一").CategoryElement(C::BICU_PLUMBING_PUMP, L"旧名"));
    const std::string before = testfiles::ReadBytes(file);
    rask::testing::CategoryLibraryControl::RemoveLibrary();
    Run(false);
    EXPECT_TRUE(Warned(L"pCategoryLibary为空"));
    EXPECT_EQ(testfiles::ReadBytes(file), before);
    EXPECT_FALSE(fs::exists(LogPath()));
}

// A failure in the third file: the first two stay saved, the fourth is not touched, no log, no box.
TEST_F(RenameCategoryNameTest, AFailureStopsTheRunWithEarlierFilesSaved)
{
    using rask::testing::ToolDocumentStep;
    // How the third file is made to fail: by its content, by being open already, or by a fault set
    // in the host.
    enum class Fault
    {
        Corrupt,
        ProjectDocument,
        OpenAsMain,
        Fail
    };
    // The step chooses where Fault::Fail strikes. For the other faults it is a filler, but it must
    // not be Save, which would switch off the check that the third file is unchanged.
    struct Case
    {
        Fault fault;
        ToolDocumentStep step;
        const wchar_t* warning;
    };
    const Case cases[] = {
        {Fault::Corrupt, ToolDocumentStep::Open, L"pMergedDoc为空"},
        {Fault::ProjectDocument, ToolDocumentStep::Open, L"pFamilyManager为空"},
        {Fault::OpenAsMain, ToolDocumentStep::Open, L"pMergedDoc为空"},
        {Fault::Fail, ToolDocumentStep::TransactionStart, L"opUt为空"},
        {Fault::Fail, ToolDocumentStep::Commit, L"Commit失败"},
        {Fault::Fail, ToolDocumentStep::Save, L"SaveAs失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringUtil::ToString(c.warning));
        // Each case starts over: the files rewritten by the previous one, its log and its warnings
        // would otherwise satisfy or break the checks of this one.
        fs::remove_all(m_folder);
        fs::remove(LogPath());
        m_warnings->Clear();
        // The numbered names set the order in which the run meets the files, so the third one is
        // 3.kef.
        const fs::path one = Write("1.kef", Pump(L"一").CategoryElement(C::BICU_PLUMBING_PUMP, L"旧"));
        const fs::path two = Write("2.kef", Pump(L"二").CategoryElement(C::BICU_PLUMBING_PUMP, L"旧"));
        const fs::path three = Write("3.kef", Pump(L"三").CategoryElement(C::BICU_PLUMBING_PUMP, L"旧"));
        const fs::path four = Write("4.kef", Pump(L"四").CategoryElement(C::BICU_PLUMBING_PUMP, L"旧"));
        rask::IDocument* mainDocument = nullptr;
        std::wstring error;
        if (c.fault == Fault::Corrupt) {
            testfiles::WriteBytes(Wide(three), "{corrupt");
        } else if (c.fault == Fault::ProjectDocument) {
            // A valid document of the wrong kind under a family file's name. The rename replaces
            // the 3.kef written above and leaves no extra file in the folder.
            rask::IDocumentManager::Get()->SaveDocument(m_scene->GetDocument(),
                                                        Wide(m_folder / "project.tmp"), error);
            fs::rename(m_folder / "project.tmp", three);
        } else if (c.fault == Fault::OpenAsMain) {
            // Stays open during the run, so the command meets a file that the host already holds
            // as a main document.
            mainDocument = rask::IDocumentManager::Get()->OpenDocument(Wide(three), error);
            ASSERT_NE(mainDocument, nullptr) << StringUtil::ToString(error);
        } else {
            // Counted from one: the first two documents pass this step and the third fails at it.
            rask::testing::HostTestApi::FailToolDocument(c.step, 3);
        }
        // Read after the fault is prepared, so that the corrupt or replaced content is what must
        // survive. The live count likewise includes the document opened as main.
        const std::string threeBefore = testfiles::ReadBytes(three);
        const std::string fourBefore = testfiles::ReadBytes(four);
        const std::size_t liveBefore = rask::testing::HostTestApi::GetLiveDocumentCount();

        Run(false);

        EXPECT_TRUE(Warned(c.warning));
        for (const fs::path& saved : {one, two}) {
            EXPECT_NE(testfiles::ReadBytes(saved).find(StringUtil::ToString(kPumpName)), std::string::npos);
        }
        // After a failed save the content of the third file is left unchecked; a failure at an
        // earlier step must leave its bytes alone.
        if (c.step != ToolDocumentStep::Save) {
            EXPECT_EQ(testfiles::ReadBytes(three), threeBefore);
        }
        EXPECT_EQ(testfiles::ReadBytes(four), fourBefore);
        EXPECT_FALSE(fs::exists(LogPath()));
        EXPECT_EQ(rask::testing::HostTestApi::GetLiveDocumentCount(), liveBefore);
        // Cleared before the next case opens documents of its own.
        rask::testing::HostTestApi::FailToolDocument(ToolDocumentStep::Open, 0);
        // Closed after the live count is compared, because liveBefore counted it.
        if (mainDocument) {
            rask::IDocumentManager::Get()->CloseDocument(mainDocument);
        }
    }
}
