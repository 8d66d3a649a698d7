// VemLineModelCheckUpdate, VemReloadLinkModel and VemReloadLinkModelAll on real files.
#include "LinkModelTestSupport.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/FilePath.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/ILinkDocumentType.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace linkmodel;
using rask::CommandParameters;
using rask::CommandParameterValue;
using rask::NotificationType;
using rask::testing::HostTestApi;

namespace {

// The four strings below are compared character for character with what the commands give.
// kReloadStep is the undo step name a reload leaves, and kUpToDate arrives as a warning
// notification like the findings do, so ExpectOneWarning serves for it too.
constexpr const wchar_t* kCheckUpdateCmd = L"VemLineModelCheckUpdate";
constexpr const wchar_t* kReloadAllCmd = L"VemReloadLinkModelAll";
constexpr const wchar_t* kReloadStep = L"重载链接模型文件";
constexpr const wchar_t* kUpToDate = L"所有链接文件都是最新状态";

// Builds the one-entry parameter list the reload command takes, with the id as a 64-bit integer.
// The key must be spelled exactly so: ReloadParametersAreCheckedBeforeAnything shows that another
// key is refused.
CommandParameters LinkIdParameter(const rask::ElementId& id)
{
    return {{L"LinkDocumentTypeId", CommandParameterValue(id.AsInt64())}};
}

} // namespace

class LinkUpdateReloadTest : public LinkModelTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first. BuildHost then gives every test its own host, and a test
        // that needs a new one for each row calls BuildHost again.
        LinkModelTest::SetUp();
        BuildHost();
    }

    // A second model file beside the source.
    std::wstring WriteOtherModel(const std::wstring& name)
    {
        const std::wstring path = TempFile(L"models/" + name);
        WriteModelFile(path, {0, 0, 0}, {10, 10, 10});
        return path;
    }
    // The same model with a grown box: other bytes.
    void ChangeSource() { WriteModelFile(m_sourcePath, kSourceMin, kSourceMax + rask::Vector3d(0, 0, 100)); }
    // Removing a path that does not exist is no error here: std::filesystem::remove only returns
    // false, and the result is dropped. A mistyped path would therefore go unnoticed.
    void RemoveFile(const std::wstring& path) { std::filesystem::remove(rask::FilePath::ToFsPath(path)); }

    // The notifications posted since the last call.
    std::vector<rask::testing::NotificationRecord> TakeNotifications()
    {
        // The records are copied out before the assignment below drops the recorder that holds
        // them. The new recorder starts empty, so the next call sees only what came after this
        // one.
        std::vector<rask::testing::NotificationRecord> records = m_notifications->Records();
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        return records;
    }
    // Checks that exactly one notification was posted since the last take, and uses it up. A
    // failed ASSERT leaves only this helper, not the calling test, but it keeps records[0] from
    // being read on an empty list.
    void ExpectOneWarning(const std::wstring& text)
    {
        const std::vector<rask::testing::NotificationRecord> records = TakeNotifications();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].type, NotificationType::Warning);
        EXPECT_EQ(records[0].text, text);
        EXPECT_TRUE(records[0].details.empty());
    }
};

// Each row builds a new host, lets prepare() link and then spoil the files, and runs the command
// once. Whatever the number of findings, the result must be a single warning, with no message box
// and no undo step.
TEST_F(LinkUpdateReloadTest, CheckUpdateReportsMissingAndChangedFilesInOneNotification)
{
    struct Case
    {
        const char* name;
        // Makes the links and changes their files; gives the expected text.
        std::function<std::wstring()> prepare;
    };
    const Case cases[] = {
        {"one file deleted, one rewritten: both, back to back in host order",
         [this] {
             // The other file is linked first, so its entry must lead the text. The two entries
             // follow each other without a separator, and swapping the two AddLinkType calls would
             // call for the expected text to be swapped as well.
             const std::wstring other = WriteOtherModel(L"other.vem");
             EXPECT_NE(m_host->AddLinkType(other), nullptr);
             EXPECT_NE(m_host->AddLinkType(m_sourcePath), nullptr);
             RemoveFile(other);
             ChangeSource();
             return L"链接文件" + other + L"未找到源文件。" + L"链接文件" + m_sourcePath +
                    L"源文件已经更新。";
         }},
        {"a missing file, whose update state is also -1: only the missing entry",
         [this] {
             rask::ILinkDocumentType* link = m_host->AddLinkType(m_sourcePath);
             EXPECT_NE(link, nullptr);
             RemoveFile(m_sourcePath);
             EXPECT_EQ(link->GetUpdateState(), -1);
             return L"链接文件" + m_sourcePath + L"未找到源文件。";
         }},
        {"a folder in the file's place exists but has no stamp: changed",
         [this] {
             EXPECT_NE(m_host->AddLinkType(m_sourcePath), nullptr);
             // The file has to go first, since create_directories cannot make a folder where a
             // regular file has the same path.
             RemoveFile(m_sourcePath);
             std::filesystem::create_directories(rask::FilePath::ToFsPath(m_sourcePath));
             return L"链接文件" + m_sourcePath + L"源文件已经更新。";
         }},
        {"every link unloaded, its file changed",
         [this] {
             // The last argument, false, leaves the link unloaded. Its file does change, yet the
             // text is the same as when nothing changed, because the check passes over links that
             // are not loaded.
             EXPECT_NE(m_host->AddLinkType(m_sourcePath, true, false), nullptr);
             ChangeSource();
             return std::wstring(kUpToDate);
         }},
        {"an element of the category that is no link type is skipped",
         [this] {
             // The box carries the link type category but is not a link type, so finding elements
             // by category is not enough for the command. The real, unchanged link beside it
             // matters as well: in a document without links the command shows a message box
             // instead of a notification.
             m_host->AddBoxElement(L"假链接", rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE,
                                   {0, 0, 0}, {1, 1, 1});
             EXPECT_NE(m_host->AddLinkType(m_sourcePath), nullptr);
             return std::wstring(kUpToDate);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host drops the links of the row before, whose entries would otherwise turn up in
        // this row's text.
        BuildHost();
        // The path may hold a file, nothing at all or the folder left by the third row. remove_all
        // accepts each of these without an error, and the model file can only be written once no
        // folder is in its place.
        std::filesystem::remove_all(rask::FilePath::ToFsPath(m_sourcePath));
        WriteModelFile(m_sourcePath, kSourceMin, kSourceMax);
        const std::wstring expected = c.prepare();
        // Clearing the history and the notifications after prepare() makes the checks below speak
        // for the command alone, not for the links added before it.
        m_host->ClearUndoHistory();
        TakeNotifications();
        EXPECT_TRUE(Run(kCheckUpdateCmd));

        ExpectOneWarning(expected);
        EXPECT_TRUE(m_responder->MessageBoxes().empty());
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    }
}

TEST_F(LinkUpdateReloadTest, WithoutLinksTheCommandsShowTheirHintOnly)
{
    struct Case
    {
        const wchar_t* command;
        const wchar_t* text;
    };
    const Case cases[] = {
        {kCheckUpdateCmd, L"当前不存在链接文档"},
        {kReloadAllCmd, L"当前项目中不存在链接文档"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.command));
        // The responder keeps the boxes of earlier rows, so the count is taken relative to this
        // one.
        const std::size_t before = m_responder->MessageBoxes().size();
        // The answer has to be in place before Run, because the box comes up while the command is
        // running.
        m_responder->AnswerMessageBox(2, c.text);
        EXPECT_TRUE(Run(c.command));

        const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back().title, L"提示");
        EXPECT_EQ(boxes.back().text, c.text);
        EXPECT_EQ(boxes.back().buttons, 2);
        EXPECT_TRUE(m_notifications->Records().empty());
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    }
}

// The link starts unloaded, so IsLoaded() tells whether a row got through to the reload. Run
// returns true for every row, refused or not; only the warning, the box, the link and the undo
// steps tell them apart.
TEST_F(LinkUpdateReloadTest, ReloadParametersAreCheckedBeforeAnything)
{
    rask::ILinkDocumentType* link = m_host->AddLinkType(m_sourcePath, true, false);
    ASSERT_NE(link, nullptr);
    m_host->ClearUndoHistory();
    const std::int64_t id = link->GetElementId().AsInt64();
    const CommandParameterValue idValue(id);
    struct Case
    {
        const char* name;
        CommandParameters parameters;
        // A debug warning, or else the hint box; neither: the link is reloaded.
        std::wstring warning;
        std::wstring box;
    };
    // The checks run in a fixed order: number of entries, then key, then sign, then lookup. Two
    // entries therefore fail on their number although the right key is among them. -1 is refused
    // with a debug warning, while 999999 is a valid number that finds nothing and gets the box.
    // The text "abc" reads as 0, which is not negative, so it also ends at the box.
    const Case cases[] = {
        {"no parameters", {}, L"所需参数个数不正确", L""},
        {"two entries with the key",
         {{L"LinkDocumentTypeId", idValue}, {L"LinkModePlacementType", CommandParameterValue(0)}},
         L"所需参数个数不正确",
         L""},
        {"another key", {{L"LinkTypeId", idValue}}, L"所需参数不存在", L""},
        {"negative",
         {{L"LinkDocumentTypeId", CommandParameterValue(std::int64_t{-1})}},
         L"linkDocumentTypeId无效",
         L""},
        {"an unknown id",
         {{L"LinkDocumentTypeId", CommandParameterValue(std::int64_t{999999})}},
         L"",
         L"当前项目中不存在该链接文档"},
        {"the host box", LinkIdParameter(m_hostBox->GetElementId()), L"", L"当前项目中不存在该链接文档"},
        {"a text that reads as 0",
         {{L"LinkDocumentTypeId", CommandParameterValue(L"abc")}},
         L"",
         L"当前项目中不存在该链接文档"},
        {"the id as text", {{L"LinkDocumentTypeId", CommandParameterValue(std::to_wstring(id))}}, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_warnings->Clear();
        const std::size_t boxesBefore = m_responder->MessageBoxes().size();
        // An answer is set up only for the rows that expect a box, and the count below confirms
        // that no other row opened one.
        if (!c.box.empty()) {
            m_responder->AnswerMessageBox(2, c.box);
        }
        EXPECT_TRUE(Run(kReloadCmd, c.parameters));

        // A row without warning and box is the one that must succeed.
        const bool rejected = !c.warning.empty() || !c.box.empty();
        EXPECT_EQ(m_warnings->Texts(),
                  c.warning.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.warning});
        EXPECT_EQ(m_responder->MessageBoxes().size(), boxesBefore + (c.box.empty() ? 0 : 1));
        if (!c.box.empty()) {
            EXPECT_EQ(m_responder->MessageBoxes().back().title, L"提示");
            EXPECT_EQ(m_responder->MessageBoxes().back().buttons, 2);
        }
        // The row that succeeds has to stay last: it leaves the link loaded and a step in the
        // history, and both would make a refused row after it fail.
        EXPECT_EQ(link->IsLoaded(), !rejected);
        EXPECT_EQ(Doc()->GetUndoStepNames(),
                  rejected ? std::vector<std::wstring>{} : std::vector<std::wstring>{kReloadStep});
        EXPECT_TRUE(m_notifications->Records().empty());
    }
}

// One row per status a real file gives; the commit happens in every case, a step only where the link changed.
TEST_F(LinkUpdateReloadTest, ReloadReportsEachStatusAndCommits)
{
    // The host is saved so that its own file exists on disk and can be the target of a link
    // further down.
    const std::wstring hostPath = TempFile(L"host.vem");
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), hostPath, error)) << Utf8(error);
    const std::wstring corruptPath = TempFile(L"models/corrupt.vem");
    // The text begins like a document but breaks off after the key "kind", so it cannot be parsed.
    WriteBytes(corruptPath, "{\"format\": \"tolv-document\", \"version\": 1, \"kind\"");
    const std::wstring familyPath = TempFile(L"models/elbow.vem");
    WriteFamilyFile(familyPath);
    const std::wstring nestedPath = TempFile(L"models/nested.vem");
    {
        // This file has a link of its own, to the source model. It is saved and its document
        // closed before the host links to it.
        rask::testing::SceneBuilder nested(L"嵌套");
        ASSERT_NE(nested.AddLinkType(m_sourcePath), nullptr);
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(nested.GetDocument(), nestedPath, error))
            << Utf8(error);
        ASSERT_TRUE(rask::IDocumentManager::Get()->CloseDocument(nested.GetDocument()));
    }
    // This link serves the rows with an empty path. Staying in the host, it is also what makes the
    // last row's second link to the same source file a duplicate.
    rask::ILinkDocumentType* loadedSource = m_host->AddLinkType(m_sourcePath);
    ASSERT_NE(loadedSource, nullptr);

    struct Case
    {
        const char* name;
        // The link reloaded: a new unloaded one of the path, or null for the loaded source.
        std::wstring path;
        std::function<void()> change;
        const wchar_t* notification;
        bool loaded;
        bool step;
    };
    // The order of the first two rows matters: the unchanged row needs the source as it was when
    // linked, and the next row rewrites it. The family file and the duplicate fail without any
    // notification, so for them the unloaded link and the absent step are the only signs.
    const Case cases[] = {
        {"loaded, unchanged", L"", nullptr, nullptr, true, false},
        {"loaded, changed on disk", L"", [this] { ChangeSource(); }, nullptr, true, true},
        {"unloaded: loads", WriteOtherModel(L"other.vem"), nullptr, nullptr, true, true},
        {"missing", TempFile(L"models/none.vem"), nullptr, L"链接文件找不到", false, false},
        {"corrupt", corruptPath, nullptr, L"链接文件打不开", false, false},
        {"the document's own file", hostPath, nullptr, L"链接文件已经作为主文档被打开", false, false},
        {"a file with links", nestedPath, nullptr, L"链接文件和主文档相同", false, false},
        {"a family file", familyPath, nullptr, nullptr, false, false},
        {"a file linked by another link type", m_sourcePath, nullptr, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rask::ILinkDocumentType* link = loadedSource;
        if (!c.path.empty()) {
            // An unloaded link can be made even to a missing or corrupt file; the file's state
            // only shows when the reload runs.
            link = m_host->AddLinkType(c.path, true, false);
            ASSERT_NE(link, nullptr);
        }
        if (c.change) {
            c.change();
        }
        // Done after the link is added and the file changed, so that only the reload can leave a
        // step or a notification.
        m_host->ClearUndoHistory();
        TakeNotifications();
        m_warnings->Clear();
        EXPECT_TRUE(Run(kReloadCmd, LinkIdParameter(link->GetElementId())));

        if (c.notification) {
            ExpectOneWarning(c.notification);
        } else {
            EXPECT_TRUE(TakeNotifications().empty());
        }
        EXPECT_EQ(link->IsLoaded(), c.loaded);
        EXPECT_EQ(Doc()->GetUndoStepNames(),
                  c.step ? std::vector<std::wstring>{kReloadStep} : std::vector<std::wstring>{});
        // Failed reloads must close their transaction too, or the next row would start inside it.
        EXPECT_FALSE(Doc()->IsInTransaction());
        EXPECT_TRUE(ModuleWarnings(*m_warnings).empty());
    }
}

TEST_F(LinkUpdateReloadTest, UndoOfAReloadBringsTheOldContentBack)
{
    rask::ILinkDocumentType* link = m_host->AddLinkType(m_sourcePath);
    ASSERT_NE(link, nullptr);
    // The pointer is only compared, never followed, so it does not matter to the test whether the
    // reload keeps the old content alive.
    const rask::IDocument* oldContent = link->GetLinkedDocument();
    ChangeSource();
    EXPECT_TRUE(Run(kCheckUpdateCmd));
    ExpectOneWarning(L"链接文件" + m_sourcePath + L"源文件已经更新。");

    EXPECT_TRUE(Run(kReloadCmd, LinkIdParameter(link->GetElementId())));
    EXPECT_NE(link->GetLinkedDocument(), oldContent);
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>{kReloadStep});
    EXPECT_TRUE(Run(kCheckUpdateCmd));
    ExpectOneWarning(kUpToDate);

    // Undo brings back the very same content object, but the file on disk stays the changed one.
    // The link is therefore out of date again, and the check must report it once more.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(link->GetLinkedDocument(), oldContent);
    EXPECT_TRUE(Run(kCheckUpdateCmd));
    ExpectOneWarning(L"链接文件" + m_sourcePath + L"源文件已经更新。");
}

// Two links load first and then lose their files, one by deletion and one by being overwritten;
// the third was never loaded. One run must carry on past both failures and still load the third.
TEST_F(LinkUpdateReloadTest, ReloadAllLoadsEveryLinkOutsideTheHistory)
{
    const std::wstring missingPath = WriteOtherModel(L"missing.vem");
    const std::wstring corruptPath = WriteOtherModel(L"corrupt.vem");
    rask::ILinkDocumentType* missing = m_host->AddLinkType(missingPath);
    rask::ILinkDocumentType* corrupt = m_host->AddLinkType(corruptPath);
    rask::ILinkDocumentType* unloaded = m_host->AddLinkType(m_sourcePath, true, false);
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(corrupt, nullptr);
    ASSERT_NE(unloaded, nullptr);
    RemoveFile(missingPath);
    WriteBytes(corruptPath, "not a document");
    // A step to redo.
    PrepareUndoAndRedoSteps(Doc());
    TakeNotifications();
    EXPECT_TRUE(Run(kReloadAllCmd));

    const std::vector<rask::testing::NotificationRecord> records = TakeNotifications();
    ASSERT_EQ(records.size(), 2u);
    // The warnings come in the order in which the links were added, one for each failed link, not
    // gathered into one text as in the update check.
    EXPECT_EQ(records[0].text, L"链接文件找不到");
    EXPECT_EQ(records[1].text, L"链接文件打不开");
    for (const rask::testing::NotificationRecord& record : records) {
        EXPECT_EQ(record.type, NotificationType::Warning);
        EXPECT_TRUE(record.details.empty());
    }
    EXPECT_TRUE(unloaded->IsLoaded());
    // A failed reload keeps what was loaded.
    EXPECT_TRUE(missing->IsLoaded());
    EXPECT_TRUE(corrupt->IsLoaded());
    // Both lists are empty although steps were prepared above: reloading all links clears the
    // history, so neither the reload nor the earlier work can be undone.
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
    EXPECT_TRUE(ModuleWarnings(*m_warnings).empty());
}
