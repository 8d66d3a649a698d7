/*
 * Runs short journals, scripts with one step per line, through tolvhost::JournalRunner and checks
 * the outcome, the error with its line number, the printed text and the state left in the host.
 * Small commands and actions registered with the command manager give the steps something to
 * drive; many report what reached them as notifications, which expect steps and the fixture look
 * up. Tables cover single steps and their usage errors, with the session reset between rows. Other
 * tests check the model behind the steps, replay, files, links and Qt dialogs, and some rely on a
 * document staying open between runs.
 */
#include "JournalRunner.h"

#include "HostTest.h"
#include "pelk/PelkProgressBar.h"
#include "rask/ActionBase.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/FilePath.h"
#include "rask/IFamily.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IGenericElement.h"
#include "rask/IPropertyPanel.h"
#include "rask/IPropertyPanelEventHandler.h"
#include "rask/ISelection.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IProgressReporterManager.h"
#include "rask/IUserTransaction.h"
#include "rask/LogManager.h"
#include "rask/NotificationUtils.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/JournalControl.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/TolvAndRaskElementConverter.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"
#include "vem/ILevel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = tolvhost::JournalRunner::Outcome;
using rask::NotificationType;
using rask::NotificationUtils;

// Gives null when there is no current UI document. The add, panel and group commands pass the
// result on unchecked, so a journal has to open a document before it runs them.
rask::IDocument* CurrentDocument()
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

// Asks Yes/No and posts "answer N".
class BoxCommand final : public rask::CommandBase
{
public:
    // The string is the name a journal uses to run the command, as in "command journalTestBox".
    // The other test commands follow the same pattern, so renaming one means changing the journals
    // that call it.
    BoxCommand() : rask::CommandBase(L"journalTestBox") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // Blocks until the box is answered, in these tests by an "answer box" step that ran
        // earlier. The number is posted as it comes: the tests see "answer 2" for a scripted yes
        // and "answer 8" when no answer was scripted.
        const int answer = rask::UiCommonDialog::ShowMessageBox(
            L"日志测试", L"继续吗？", rask::UiCommonDialog::Yes | rask::UiCommonDialog::No);
        NotificationUtils::PostNotification(NotificationType::Information,
                                            L"answer " + std::to_wstring(answer));
        // The work is finished inside this call, so there is no action to hand back and nothing
        // stays running after the step.
        return nullptr;
    }
};

// Posts "opened PATH" with the path the open dialog returned.
class OpenCommand final : public rask::CommandBase
{
public:
    OpenCommand() : rask::CommandBase(L"journalTestOpen") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // A cancelled dialog gives an empty path, so "answer open cancel" leads to the
        // notification "opened " with nothing after the blank. The file journal test waits for
        // exactly that text.
        const std::wstring path = rask::UiCommonDialog::ShowOpenFileDialog(L"打开", L"", L"文本 (*.txt)");
        NotificationUtils::PostNotification(NotificationType::Information, L"opened " + path);
        return nullptr;
    }
};

// Adds the element "name" in a transaction named "测试添加".
class AddCommand final : public rask::CommandBase
{
public:
    AddCommand() : rask::CommandBase(L"journalTestAdd") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override
    {
        // Without a name parameter the element is still created, with an empty name.
        auto found = parameters.find(L"name");
        // Opened before the element is created and committed after it, so the change becomes one
        // undo entry under this name. That is what "expect undo 1" and "expect undo-top 测试添加" look
        // at after the step.
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(CurrentDocument(), L"测试添加");
        rask::IGenericElement::Create(CurrentDocument(),
                                      found == parameters.end() ? L"" : found->second.AsWString(),
                                      rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        transaction->Commit();
        return nullptr;
    }
};

// Posts one notification "KEY=KIND:VALUE" per parameter.
class ParametersCommand final : public rask::CommandBase
{
public:
    ParametersCommand() : rask::CommandBase(L"journalTestParameters") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override
    {
        // Indexed by the number behind GetKind(), so the order has to match that enum, and a
        // further kind would need its own entry here. A parameter count=int:-5 is posted as
        // "count=int:-5", while a=1 without a tag is posted as "a=text:1".
        static const wchar_t* kinds[] = {L"int", L"int64", L"text"};
        // Posts in the order in which the container yields its entries. The replay test compares
        // two such sequences item by item, so the order must depend on the parameters alone.
        for (const auto& [key, value] : parameters) {
            NotificationUtils::PostNotification(NotificationType::Information,
                                                key + L"=" + kinds[static_cast<int>(value.GetKind())] + L":" +
                                                    value.AsWString());
        }
        return nullptr;
    }
};

// Posts "move X Y" (world units, to the nearest 10) on each move; ends on a click.
class TrackAction final : public rask::ActionBase
{
public:
    // Receives the position in world units, although the journal's event may have named a pixel.
    // "move world 1000 -500 0" is reported here as "move 1000 -500"; the Z value is left out.
    bool OnMovePoint(rask::IUiView*, const rask::Vector3d& pos) override
    {
        NotificationUtils::PostNotification(NotificationType::Information,
                                            L"move " + Rounded(pos.X()) + L" " + Rounded(pos.Y()));
        return true;
    }
    bool OnLButtonUp(rask::IUiView*, const rask::Vector3d&) override
    {
        // Ends the action on button release, which is why "expect actions" drops from 1 to 0 after
        // a click step.
        MarkFinishStatus(rask::ActionFinishStatus::Finished);
        return true;
    }

private:
    // Scales down, rounds to a whole number and scales up again: 1003.7 becomes 100.37, then 100,
    // then 1000, and -497 becomes -49.7, then -50, then -500. View events go through whole pixels,
    // so an exact world coordinate could not be relied on in an expectation.
    static std::wstring Rounded(double value) { return std::to_wstring(std::lround(value / 10.0) * 10); }
};

class TrackCommand final : public rask::CommandBase
{
public:
    TrackCommand() : rask::CommandBase(L"journalTestTrack") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // Handing the action back leaves it running after the command step is over, and "expect
        // actions 1" then counts it. The later move and click steps go to this object.
        return rask::MakeOwner<TrackAction>();
    }
};

// Shows a modal dialog "JournalTestDlg" with a list and OK / Cancel; posts "dialog RESULT ROW".
class DialogCommand final : public rask::CommandBase
{
public:
    DialogCommand() : rask::CommandBase(L"journalTestDialog") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        QDialog dialog;
        // The journal finds the dialog and its widgets by object name: "dialog JournalTestDlg
        // select comboBox 2 click okButton" uses the three names set in this method. A changed
        // name here would leave the dialog unanswered or the widget not found.
        dialog.setObjectName("JournalTestDlg");
        // Created with the dialog as parent, so Qt deletes it together with the dialog; the same
        // holds for the button.
        auto* list = new QComboBox(&dialog);
        list->setObjectName("comboBox");
        // Gives rows 0 to 2. A filled combo box starts on its first row, so a dialog rejected at
        // once reports row 0, and a step that selects row 7 has nothing to select.
        list->addItems({"零", "一", "二"});
        auto* ok = new QPushButton("确定", &dialog);
        ok->setObjectName("okButton");
        // Clicking ends exec() through accept(). Without this connection a "click okButton" step
        // would press the button and the dialog would stay open.
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        // Runs a nested event loop and returns when the dialog is closed: 1 after accept, 0 after
        // reject. Choosing row 2 and clicking the button thus posts "dialog 1 2", and a reject
        // step posts "dialog 0 0". The row is read afterwards, while the dialog object still
        // exists.
        const int result = dialog.exec();
        NotificationUtils::PostNotification(NotificationType::Information,
                                            L"dialog " + std::to_wstring(result) + L" " +
                                                std::to_wstring(list->currentIndex()));
        return nullptr;
    }
};

// Shows an element of the first type of the family "弯头" (its types given DN=50) in the property panel
// and posts what the panel tells it: "type NAME", "parameter KEY=VALUE".
class PanelAction final : public rask::ActionBase, public rask::IPropertyPanelEventHandler
{
public:
    // Needs the family to be in the document already, so the journals run "family add 弯头 ..."
    // before this command. It then prepares the types, creates one element and shows that element
    // in the panel.
    void InitAction(rask::IUiView*) override
    {
        rask::IDocument* document = CurrentDocument();
        rask::IFamily* family = rask::IFamily::GetFamilyByName(document, L"弯头");
        // Leaves the action running with nothing handed to the panel. The emptiness check also
        // protects the front() call below, which has no meaning on an empty list.
        if (!family || family->GetInstanceTypes().empty()) {
            return;
        }
        rask::IInstanceType* type = family->GetInstanceTypes().front();
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document, L"面板");
        // Each type gets the parameter, not just the one in use, so DN is still there after "panel
        // type 乙" has switched the type and "panel parameter DN 100" can find it.
        for (rask::IInstanceType* each : family->GetInstanceTypes()) {
            each->SetParameter(L"DN", L"50");
        }
        rask::IGenericElement* element = rask::IGenericElement::Create(
            document, L"弯头实例", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        // Ties the element to the first type. A panel step looks for a shown element with an
        // instance type and fails its line when there is none.
        element->GetBasicInformation()->SetTypeId(type->GetElementId());
        transaction->Commit();
        // Comes after the commit, so the panel is given an element whose creation and type are
        // already settled in the document.
        rask::IPropertyPanel::Get()->ShowElement(element->GetElementId());
    }
    // The panel passes just an id, so the name is looked up in the current document. The callback
    // runs during the "panel type" step, and the notification it posts is what the next expect
    // step finds.
    void OnPropertyPanelInstanceTypeChanged(const rask::ElementId& typeId) override
    {
        // An id that finds no element is reported as "type ?" instead of being dereferenced.
        const rask::IElement* type = CurrentDocument()->GetElement(typeId);
        NotificationUtils::PostNotification(
            NotificationType::Information, L"type " + (type ? type->GetBasicInformation()->GetName() : L"?"));
    }
    void OnPropertyPanelParameterChanged(const std::wstring& key, const std::wstring& value) override
    {
        NotificationUtils::PostNotification(NotificationType::Information,
                                            L"parameter " + key + L"=" + value);
    }
};

class PanelCommand final : public rask::CommandBase
{
public:
    PanelCommand() : rask::CommandBase(L"journalTestPanel") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        return rask::MakeOwner<PanelAction>();
    }
};

// Waits with its group "放置" open, in which it added the element "组内"; a click merges the group.
class GroupAction final : public rask::ActionBase
{
public:
    void InitAction(rask::IUiView*) override
    {
        // The group number goes into m_group, which ActionCancelled needs later to abort this same
        // group.
        rask::UserTransactionGroupUtils::Start(CurrentDocument(), L"放置", m_group);
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(CurrentDocument(), L"组内添加");
        rask::IGenericElement::Create(CurrentDocument(), L"组内",
                                      rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        // Closes the inner transaction while the group around it stays open. In that state a
        // journal sees "expect undo 1" hold, yet an undo or redo step is refused because a group
        // is open.
        transaction->Commit();
    }
    bool OnLButtonUp(rask::IUiView*, const rask::Vector3d&) override
    {
        // Turns the group into a single undo entry with the group's name. After the click "expect
        // undo-top 放置" holds, and one undo takes the document back to 0 elements.
        rask::UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(CurrentDocument());
        MarkFinishStatus(rask::ActionFinishStatus::Finished);
        return true;
    }
    // Runs when the action is cancelled instead of clicked. Without the abort the group would
    // outlive its action and later undo steps would still be refused.
    void ActionCancelled() override { rask::UserTransactionGroupUtils::Abort(CurrentDocument(), m_group); }

private:
    int m_group = 0;
};

class GroupCommand final : public rask::CommandBase
{
public:
    GroupCommand() : rask::CommandBase(L"journalTestGroup") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        return rask::MakeOwner<GroupAction>();
    }
};

// Never enabled; posts "disabled ran" if it ever runs.
class DisabledCommand final : public rask::CommandBase
{
public:
    DisabledCommand() : rask::CommandBase(L"journalTestDisabled") {}
    // A command step has to ask this before it runs the command; here it stops with "is disabled:
    // not run" and the run fails at that line.
    bool IsEnabled() const override { return false; }
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        NotificationUtils::PostNotification(NotificationType::Information, L"disabled ran");
        return nullptr;
    }
};

// Drives a bar of 4 to 3 and releases it, writing the host log's line "进度 3" (echoed).
class ProgressCommand final : public rask::CommandBase
{
public:
    ProgressCommand() : rask::CommandBase(L"journalTestProgress") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // The range is 0 to 4 and the value is later set to 3, so a run that tracks the bar
        // reports 3/4. Stopping short of the maximum shows that the real position is kept, not a
        // full bar.
        pelk::PelkProgressBar bar(true, 0, 4, L"");
        bar.start({});
        bar.setProgressBarText(L"Load ID=P001");
        bar.setValue(3);
        // Finishing does not move the value: after the release the journal still finds 3 of 4, and
        // "expect progress 4 4" fails.
        bar.finish();
        // The bar is a local object, so it must be released before this method returns and its
        // address stops being valid. The release is also the moment from which "expect progress"
        // has a bar to look at; without one it fails with "no progress bar was released".
        rask::IProgressReporterManager::Get()->ReleaseProgressReporter(&bar);
        // The number ends up in front of the text in the printed output, where the test looks for
        // " 6 进度 3". The text alone is what an "expect log" step searches for.
        rask::LogManager::CreateOrGetForWrite(L"", L"", false)->WriteLine(6, L"进度 3", true);
        return nullptr;
    }
};

// The command manager keeps commands for the life of the process: registered once.
void RegisterTestCommands()
{
    // A local static is initialised on the first call and skipped afterwards, so SetUp can call
    // this before each test without registering a name twice.
    static const bool registered = [] {
        rask::ICommandManager* manager = rask::ICommandManager::Get();
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<BoxCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<OpenCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<AddCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<ParametersCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<TrackCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<DialogCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<DisabledCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<PanelCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<GroupCommand>());
        manager->RegisterCommand(L"JournalRunnerTest", rask::MakeOwner<ProgressCommand>());
        return true;
    }();
    (void)registered;
}

// One journal and what running it must give. Both case tables use it, and both test loops treat an
// empty error as "GetError() must be empty" and other text as a part to be found.
struct JournalCase
{
    const char* name;
    std::vector<std::wstring> lines;
    // BadJournal stands for a line that cannot be understood, such as a wrong word count, a bad
    // number or an unknown name. Failed stands for a well-formed line whose step was refused or
    // whose expectation did not hold, and for scripted answers left over at the end.
    Outcome outcome;
    // Part of GetError(); empty for a passing run.
    std::wstring error;
};

const JournalCase kCases[] = {
    {"elements with and without a box, counted by category",
     {L"document new \"日志 项目\"", L"element add 甲 BICU_GENERIC_MODEL",
      L"element add 乙 BICU_GENERIC_MODEL 0 0 0 1000 200 3000", L"element add 标高1 BICU_NEW_ELEVATION",
      L"expect elements 3", L"expect elements 2 BICU_GENERIC_MODEL", L"expect elements 1 BICU_NEW_ELEVATION",
      L"expect undo 0", L"expect redo 0", L"echo \"done\" # trailing comment"},
     Outcome::Passed,
     L""},
    {"wrong element count",
     {L"document new", L"element add 甲 BICU_GENERIC_MODEL", L"expect elements 2"},
     Outcome::Failed,
     L"line 3: expected elements 2, found 1"},
    {"wrong count of a category",
     {L"document new", L"element add 甲 BICU_GENERIC_MODEL", L"expect elements 1 BICU_NEW_ELEVATION"},
     Outcome::Failed,
     L"line 3: expected elements 1, found 0"},
    {"element without a document",
     {L"element add 甲 BICU_GENERIC_MODEL"},
     Outcome::Failed,
     L"line 1: no document"},
    {"expectation of an unknown kind without a document",
     {L"expect colour 3"},
     Outcome::BadJournal,
     L"line 1: unknown expectation colour"},
    {"count of an unknown category without a document",
     {L"expect elements 1 BICU_NO_SUCH_THING"},
     Outcome::BadJournal,
     L"line 1: unknown category BICU_NO_SUCH_THING"},
    {"bad count without a document",
     {L"expect undo three"},
     Outcome::BadJournal,
     L"line 1: bad number three"},
    {"piping words without a document",
     {L"slope add steep"},
     Outcome::BadJournal,
     L"line 1: bad slope steep"},
    {"fitting family of an unknown part type without a document",
     {L"family add 弯头 BICU_PIPE_FITTING part=bend 甲"},
     Outcome::BadJournal,
     L"line 1: unknown part type part=bend (part=elbow|transition|tee|wye|cross|cap|union|tap)"},
    {"bad slope count without a document",
     {L"expect slopes many"},
     Outcome::BadJournal,
     L"line 1: bad number many"},
    {"element of an unknown category without a document",
     {L"element add 甲 BICU_NO_SUCH_THING"},
     Outcome::BadJournal,
     L"line 1: unknown category BICU_NO_SUCH_THING"},
    {"family of an unknown category without a document",
     {L"family add 弯头 BICU_NO_SUCH_THING 甲"},
     Outcome::BadJournal,
     L"line 1: unknown category BICU_NO_SUCH_THING"},
    {"pipe with a bad coordinate without a document",
     {L"pipe add 0 0 0 1000 y 0"},
     Outcome::BadJournal,
     L"line 1: bad coordinate y"},
    {"event with a bad pixel without a view", {L"click 1 x"}, Outcome::BadJournal, L"line 1: usage: click"},
    {"element with an incomplete box",
     {L"document new", L"element add 甲 BICU_GENERIC_MODEL 0 0 0 1 1"},
     Outcome::BadJournal,
     L"line 2: usage: element add"},
    {"view event at a world point beyond the pixels an event can name",
     {L"document new", L"click world 42949672960 0 0", L"expect elements 0"},
     Outcome::BadJournal,
     L"line 2: world point 42949672960 0 0 lies beyond the pixels of a view event"},
    {"element with a bad coordinate",
     {L"document new", L"element add 甲 BICU_GENERIC_MODEL 0 0 0 1 1 z"},
     Outcome::BadJournal,
     L"line 2: bad coordinate z"},
    {"element of an unknown category",
     {L"document new", L"element add 甲 BICU_NO_SUCH_THING"},
     Outcome::BadJournal,
     L"line 2: unknown category BICU_NO_SUCH_THING"},
    {"undo with nothing to undo",
     {L"document new", L"element add 甲 BICU_GENERIC_MODEL", L"undo"},
     Outcome::Failed,
     L"line 3: nothing to undo"},
    {"redo with nothing to redo", {L"document new", L"redo"}, Outcome::Failed, L"line 2: nothing to redo"},
    {"undo without a document", {L"undo"}, Outcome::Failed, L"line 1: no document"},
    {"undo while a waiting action's group is open",
     {L"document new", L"command journalTestGroup", L"expect undo 1", L"undo"},
     Outcome::Failed,
     L"line 4: undo refused: a transaction group is open"},
    {"redo while a waiting action's group is open",
     {L"document new", L"command journalTestAdd", L"undo", L"command journalTestGroup", L"redo"},
     Outcome::Failed,
     L"line 5: redo refused: a transaction group is open"},
    {"undo of the merged group once the action ended",
     {L"document new", L"command journalTestGroup", L"click 10 10", L"expect undo-top 放置", L"undo",
      L"expect elements 0"},
     Outcome::Passed,
     L""},

    {"unknown step, counted with comments and blank lines",
     {L"# header", L"", L"document new", L"   ", L"frobnicate now"},
     Outcome::BadJournal,
     L"line 5: unknown step frobnicate"},
    {"bad number",
     {L"document new", L"expect elements three"},
     Outcome::BadJournal,
     L"line 2: bad number three"},
    {"unknown expectation",
     {L"document new", L"expect colour 3"},
     Outcome::BadJournal,
     L"line 2: unknown expectation"},
    {"unterminated quote", {L"echo ok", L"document new \"项目"}, Outcome::BadJournal, L"line 2: "},
    {"unknown command",
     {L"document new", L"command noSuchCommand"},
     Outcome::Failed,
     L"line 2: unknown command"},
    {"disabled command",
     {L"document new", L"command journalTestDisabled", L"echo not reached"},
     Outcome::Failed,
     L"line 2: command journalTestDisabled is disabled: not run"},
    {"panel step without a value",
     {L"document new", L"panel parameter DN"},
     Outcome::BadJournal,
     L"line 2: usage: panel type NAME | panel parameter KEY VALUE"},
    {"panel that shows nothing",
     {L"document new", L"panel type 乙"},
     Outcome::Failed,
     L"line 2: the property panel shows no element with an instance type"},
    {"panel choice after the document of its element closed, in a document whose ids match",
     {L"document new 甲方", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"command journalTestPanel",
      L"document close", L"document new 乙方", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"panel type 乙"},
     Outcome::Failed,
     L"line 7: the property panel shows nothing: the document of the element it showed was closed"},
    {"panel choice while another document is current",
     {L"document new 甲方", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"command journalTestPanel",
      L"document new 乙方", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"panel parameter DN 100"},
     Outcome::Failed,
     L"line 6: the property panel shows an element of the document 甲方, not of the current one"},
    {"a type the panel does not offer",
     {L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"family add 三通 BICU_PIPE_FITTING 丙",
      L"command journalTestPanel", L"panel type 丙"},
     Outcome::Failed,
     L"line 5: the property panel offers no instance type 丙"},
    {"a parameter the panel does not show",
     {L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲", L"command journalTestPanel",
      L"panel parameter 长度 5"},
     Outcome::Failed,
     L"line 4: the property panel shows no parameter 长度"},
    {"bad button", {L"answer box maybe"}, Outcome::BadJournal, L"line 1: bad button maybe"},
    {"answer for a box that never comes",
     {L"document new", L"answer box yes"},
     Outcome::Failed,
     L"scripted answers left unused: 1"},
    {"answer for a file dialog that never comes",
     {L"answer open a.txt"},
     Outcome::Failed,
     L"scripted answers left unused: 1"},
    {"missing notification", {L"expect notification 没有"}, Outcome::Failed, L"line 1: no notification"},
    {"event without a view", {L"click 1 2"}, Outcome::Failed, L"line 1: no view"},
    {"event with a short world point",
     {L"document new", L"move world 1 2"},
     Outcome::BadJournal,
     L"line 2: "},
    {"bad key", {L"document new", L"key space bar"}, Outcome::BadJournal, L"line 2: usage: key"},
    {"level with a bad elevation",
     {L"document new", L"level add 标高1 高"},
     Outcome::BadJournal,
     L"line 2: bad elevation 高"},
    {"level without an elevation",
     {L"document new", L"level add 标高1"},
     Outcome::BadJournal,
     L"line 2: usage: level add"},
    {"level without a document", {L"level add 标高1 0"}, Outcome::Failed, L"line 1: no document"},
    {"family without a type",
     {L"document new", L"family add 弯头 BICU_PIPE_FITTING"},
     Outcome::BadJournal,
     L"line 2: usage: family add"},
    {"family of an unknown category",
     {L"document new", L"family add 弯头 BICU_NO_SUCH_THING 甲"},
     Outcome::BadJournal,
     L"line 2: unknown category BICU_NO_SUCH_THING"},
    {"family whose name is taken",
     {L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲", L"family add 弯头 BICU_PIPE_FITTING 乙"},
     Outcome::Failed,
     L"line 3: cannot add family 弯头"},
    {"family with a type named twice",
     {L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲 甲"},
     Outcome::Failed,
     L"line 2: cannot add family 弯头"},
    {"pipe with a short end point",
     {L"document new", L"pipe add 0 0 0 1000 0"},
     Outcome::BadJournal,
     L"line 2: usage: pipe add"},
    {"pipe with a bad coordinate",
     {L"document new", L"pipe add 0 0 0 1000 y 0"},
     Outcome::BadJournal,
     L"line 2: bad coordinate y"},
    {"pipe with a negative diameter",
     {L"document new", L"pipe add 0 0 0 1000 0 0 -5"},
     Outcome::BadJournal,
     L"line 2: bad diameter -5"},
    {"pipe of no length",
     {L"document new", L"pipe add 5 5 0 5 5 0"},
     Outcome::Failed,
     L"line 2: cannot add pipe"},
    {"wrong connection count",
     {L"document new", L"pipe add 0 0 0 1000 0 0", L"expect connections 1"},
     Outcome::Failed,
     L"line 3: expected connections 1, found 0"},
    {"document new with two names", {L"document new a b"}, Outcome::BadJournal, L"line 1: usage: document"},
    {"undo with a count",
     {L"document new", L"element add 甲 BICU_GENERIC_MODEL", L"undo 2"},
     Outcome::BadJournal,
     L"line 3: usage: undo"},
    {"redo with a word", {L"document new", L"redo now"}, Outcome::BadJournal, L"line 2: usage: redo"},
    {"answer box with a word too many",
     {L"answer box ok 标题 多余"},
     Outcome::BadJournal,
     L"line 1: usage: answer"},
    {"expect boxes with a word too many",
     {L"expect boxes 0 1"},
     Outcome::BadJournal,
     L"line 1: usage: expect boxes"},
    {"expect undo with a category",
     {L"document new", L"expect undo 0 BICU_GENERIC_MODEL"},
     Outcome::BadJournal,
     L"line 2: usage: expect undo"},
    {"expect notification with two texts",
     {L"expect notification a b"},
     Outcome::BadJournal,
     L"line 1: usage: expect notification"},
    {"expect elements with two categories",
     {L"document new", L"expect elements 0 BICU_GENERIC_MODEL BICU_NEW_ELEVATION"},
     Outcome::BadJournal,
     L"line 2: usage: expect elements N [CATEGORY]"},
    {"view wider than a canvas may be",
     {L"document new", L"view size 16385 100"},
     Outcome::BadJournal,
     L"line 2: usage: view size WIDTH HEIGHT (1 to 16384 pixels each)"},
    {"view taller than a canvas may be",
     {L"document new", L"view size 100 65536"},
     Outcome::BadJournal,
     L"line 2: usage: view size"},
    {"view at the bound",
     {L"document new", L"view size 16384 1", L"view size 1 16384"},
     Outcome::Passed,
     L""},
    {"latest notification",
     {L"command journalTestParameters a=1", L"command journalTestParameters b=2",
      L"expect last-notification b=text:2", L"expect last-notification-containing text:2"},
     Outcome::Passed,
     L""},
    {"an earlier notification is not the latest",
     {L"command journalTestParameters a=1", L"command journalTestParameters b=2",
      L"expect last-notification a=text:1"},
     Outcome::Failed,
     L"line 3: the last notification is \"b=text:2\", not \"a=text:1\""},
    {"latest notification without the text",
     {L"command journalTestParameters a=1", L"command journalTestParameters b=2",
      L"expect last-notification-containing a="},
     Outcome::Failed,
     L"line 3: the last notification is \"b=text:2\", not one containing \"a=\""},
    {"latest notification when none was posted",
     {L"expect last-notification 无"},
     Outcome::Failed,
     L"line 1: no notification was posted"},
    {"links loaded of a document without links",
     {L"document new", L"expect links-loaded 0"},
     Outcome::Passed,
     L""},
    {"links loaded with a bad number",
     {L"document new", L"expect links-loaded 一"},
     Outcome::BadJournal,
     L"line 2: bad number 一"},
    {"the last released bar", {L"command journalTestProgress", L"expect progress 3 4"}, Outcome::Passed, L""},
    {"another position of the bar",
     {L"command journalTestProgress", L"expect progress 4 4"},
     Outcome::Failed,
     L"line 2: expected progress 4/4, found 3/4"},
    {"no bar released", {L"expect progress 0 0"}, Outcome::Failed, L"line 1: no progress bar was released"},
    {"progress without its maximum",
     {L"expect progress 3"},
     Outcome::BadJournal,
     L"usage: expect progress VALUE MAX"},
    {"a log line of the run",
     {L"command journalTestProgress", L"expect log \"进度 3\""},
     Outcome::Passed,
     L""},
    {"no such log line",
     {L"command journalTestProgress", L"expect log 进度4"},
     Outcome::Failed,
     L"line 2: no log line containing \"进度4\" was written"},
    {"a family and its type",
     {L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"expect family 弯头",
      L"expect family 弯头 乙"},
     Outcome::Passed,
     L""},
    {"a family without that type",
     {L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲", L"expect family 弯头 丙"},
     Outcome::Failed,
     L"line 3: the family 弯头 has no type 丙"},
    {"no such family",
     {L"document new", L"expect family 弯头"},
     Outcome::Failed,
     L"line 2: the document has no family 弯头"},
    {"the steps after a failure do not run",
     {L"document new", L"expect elements 1", L"frobnicate"},
     Outcome::Failed,
     L"line 2: "},
};

} // namespace

class JournalRunnerTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterTestCommands();
    }

    // Makes a new runner for each call, while the host session and m_out carry over. A test can
    // therefore open a document in one Run and go on with it in the next, until
    // HostTestApi::ResetSession or a "document close" step ends it.
    Outcome Run(const std::vector<std::wstring>& lines)
    {
        m_runner = std::make_unique<tolvhost::JournalRunner>(m_out);
        // The folder is the base for relative paths in the lines, so "document save 副本.vem" writes
        // into the test's temporary folder.
        return m_runner->RunLines(lines, TempPath());
    }
    // Speaks about the latest Run and needs one: before the first call m_runner is null. Tests
    // that create their own runner for RunFile must ask that object instead.
    std::wstring Error() const { return m_runner->GetError(); }
    std::string Printed() const { return m_out.str(); }

    // Collects the output of the runs of one test, one after the other. It is declared before
    // m_runner and so destroyed after it, which keeps the stream alive as long as the runner that
    // was given it.
    std::ostringstream m_out;
    std::unique_ptr<tolvhost::JournalRunner> m_runner;
};

TEST_F(JournalRunnerTest, OutcomeAndErrorOfSmallJournals)
{
    for (const JournalCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Run(c.lines);
        // Compared as numbers so that a mismatch prints the two values in a readable form.
        EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(c.outcome));
        if (c.error.empty()) {
            EXPECT_EQ(Error(), L"");
        } else {
            // The table holds a part of the message, so a row can stop at "usage: element add"
            // without repeating the whole usage text.
            EXPECT_NE(Error().find(c.error), std::wstring::npos) << rask::StringUtil::ToString(Error());
        }
        // Documents and notifications must not reach the next row: "undo without a document" would
        // otherwise find the document of an earlier row, and "latest notification when none was
        // posted" an earlier text.
        rask::testing::HostTestApi::ResetSession();
    }
}

// Looks at the printed output, where the other progress and log cases ask through expect steps.
// The bar's line joins its position with the text set on it, and the log line keeps the number it
// was written with.
TEST_F(JournalRunnerTest, AReleasedBarAndAnEchoedLogLineArePrinted)
{
    ASSERT_EQ(static_cast<int>(Run({L"command journalTestProgress"})), static_cast<int>(Outcome::Passed));
    EXPECT_NE(Printed().find("  progress: 3/4 Load ID=P001\n"), std::string::npos) << Printed();
    EXPECT_NE(Printed().find(" 6 " + rask::StringUtil::ToString(L"进度 3") + "\n"), std::string::npos)
        << Printed();
}

TEST_F(JournalRunnerTest, PanelStepsReachTheRunningActionThroughThePanel)
{
    // Follows one panel choice through the whole chain: the step changes the panel, the panel
    // calls the running PanelAction, and the action posts what it was told. The closing "expect
    // actions 1" shows that the action is still running after both choices.
    EXPECT_EQ(Run({L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"command journalTestPanel",
                   L"panel type 乙", L"expect notification \"type 乙\"", L"panel parameter DN 100",
                   L"expect notification \"parameter DN=100\"", L"expect actions 1"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    // The notification proves that the action was told; this proves that the panel itself has
    // moved from the first type, 甲, to 乙.
    EXPECT_EQ(rask::IPropertyPanel::Get()->GetShownTypeId(),
              rask::IFamily::GetFamilyByName(CurrentDocument(), L"弯头")
                  ->GetInstanceTypeByName(L"乙")
                  ->GetElementId());
}

TEST_F(JournalRunnerTest, PanelChoiceNoActionListensToFailsItsStepAndStaysOnThePanel)
{
    // The escape key cancels the action, but the panel goes on showing the element. The type step
    // can still find 乙 there, and it fails because there is no running action left to receive the
    // change.
    EXPECT_EQ(Run({L"document new", L"family add 弯头 BICU_PIPE_FITTING 甲 乙", L"command journalTestPanel",
                   L"key esc", L"expect actions 0", L"panel type 乙"}),
              Outcome::Failed);
    EXPECT_EQ(Error(), L"line 6: no running action listens to the property panel");
    // The choice was made before the step failed, so the panel shows 乙 although the run ended with
    // an error. A failed panel step does not put the old type back.
    EXPECT_EQ(rask::IPropertyPanel::Get()->GetShownTypeId(),
              rask::IFamily::GetFamilyByName(CurrentDocument(), L"弯头")
                  ->GetInstanceTypeByName(L"乙")
                  ->GetElementId());
}

TEST_F(JournalRunnerTest, DisabledCommandStepRunsNothing)
{
    EXPECT_EQ(Run({L"document new", L"command journalTestDisabled"}), Outcome::Failed);
    // The failed outcome alone would not tell whether the command ran before the step was refused.
    // The text it would have posted must not be among the notifications.
    for (const auto& record : m_notifications->Records()) {
        EXPECT_NE(record.text, L"disabled ran");
    }
}

TEST_F(JournalRunnerTest, ElementsGetTheirNameAndABoxShapeOnlyWhenGiven)
{
    ASSERT_EQ(Run({L"document new \"日志 项目\"", L"element add 甲 BICU_GENERIC_MODEL",
                   L"element add \"乙 二\" BICU_GENERIC_MODEL -10 -10 0 10 10 5"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    rask::IDocument* document = CurrentDocument();
    ASSERT_NE(document, nullptr);
    // Quotes in the line keep the blank inside the name, as they do for the second element below.
    EXPECT_EQ(document->GetName(), L"日志 项目");
    const std::vector<rask::IElement*> elements = document->GetAllElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->GetBasicInformation()->GetName(), L"甲");
    EXPECT_EQ(elements[1]->GetBasicInformation()->GetName(), L"乙 二");
    // Counts a shape as present when both the model shape and the graphics inside it exist, so an
    // element with an empty model shape is treated as having none.
    auto hasShape = [](const rask::IElement* element) {
        const rask::IElementModelShape* shape = element->GetModelShape();
        return shape && shape->GetGraphicsElementShape();
    };
    // The line for 甲 gives no coordinates and leaves it without graphics; the six numbers in the
    // second line are two opposite corners of a box.
    EXPECT_FALSE(hasShape(elements[0]));
    EXPECT_TRUE(hasShape(elements[1]));
    // Elements added by a journal step leave nothing to undo, unlike those a command adds in its
    // own transaction. That is why setup steps do not disturb a later "expect undo" count.
    EXPECT_FALSE(document->CanUndo());
}

TEST_F(JournalRunnerTest, CommandStepsUndoAndRedo)
{
    // The count goes from 1 element to 0 with undo and back to 1 with redo, and the redone entry
    // keeps its name at the top of the undo list.
    EXPECT_EQ(Run({L"document new", L"command journalTestAdd name=丙", L"expect elements 1", L"expect undo 1",
                   L"expect undo-top 测试添加", L"undo", L"expect elements 0", L"expect redo 1", L"redo",
                   L"expect elements 1", L"expect undo-top 测试添加"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    // A new document with the same single entry, now compared with a name it does not have, so the
    // run stops at the third line.
    EXPECT_EQ(Run({L"document new", L"command journalTestAdd name=丙", L"expect undo-top 别的"}),
              Outcome::Failed);
    EXPECT_NE(Error().find(L"line 3: "), std::wstring::npos);
}

TEST_F(JournalRunnerTest, AnsweredBoxReachesTheCommandAndIsCounted)
{
    // The word after yes is text the box must contain: 继续 occurs in its message 继续吗？. The test
    // below gives 删除 instead, which the box does not contain, and that run fails.
    EXPECT_EQ(Run({L"answer box yes 继续", L"command journalTestBox", L"expect notification \"answer 2\"",
                   L"expect boxes 1"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    // A notification is printed after the step that raised it.
    EXPECT_NE(Printed().find("[2] command journalTestBox\n  notification(0): answer 2\n"), std::string::npos)
        << Printed();
}

TEST_F(JournalRunnerTest, BoxProblemsFailTheRunAtTheirLine)
{
    // Unscripted: the command gets the stopping answer No, and the run fails at that line.
    EXPECT_EQ(Run({L"echo start", L"command journalTestBox"}), Outcome::Failed);
    EXPECT_NE(Error().find(L"line 2: "), std::wstring::npos) << rask::StringUtil::ToString(Error());
    // The command was not left waiting: it received an answer, posted it and returned, and the run
    // was failed afterwards.
    EXPECT_TRUE(m_notifications->Contains(NotificationType::Information, L"answer 8"));
    // An answer whose expected text is not in the box.
    EXPECT_EQ(Run({L"answer box yes 删除", L"command journalTestBox"}), Outcome::Failed);
    EXPECT_NE(Error().find(L"line 2: "), std::wstring::npos) << rask::StringUtil::ToString(Error());
    // One answer too many.
    EXPECT_EQ(Run({L"answer box yes", L"answer box no", L"command journalTestBox"}), Outcome::Failed);
    // Two answers were prepared and the command shows one box, so one answer remains when the
    // lines are done. That is an error even though each step succeeded.
    EXPECT_NE(Error().find(L"scripted answers left unused: 1"), std::wstring::npos)
        << rask::StringUtil::ToString(Error());
}

TEST_F(JournalRunnerTest, ParametersKeepTheirKindAndFullValue)
{
    // A tag in front of the value picks its kind, and a value without a tag is text. The last
    // number is 2 to the 53rd plus 1, the first whole number a double cannot hold: read through a
    // double it would come back ending in 2 instead of 3.
    EXPECT_EQ(
        Run({L"command journalTestParameters name=\"水管 弯头\" count=int:-5 id=int64:9007199254740993"}),
        Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    for (const wchar_t* text : {L"name=text:水管 弯头", L"count=int:-5", L"id=int64:9007199254740993"}) {
        EXPECT_TRUE(m_notifications->Contains(NotificationType::Information, text))
            << rask::StringUtil::ToString(text);
    }
    // In turn a fraction, an empty number, a letter, a word without "=" and an empty key. Each
    // makes the line itself bad, so the outcome is BadJournal and the command is not to blame.
    for (const wchar_t* bad : {L"id=int64:1.5", L"id=int64:", L"n=int:x", L"novalue", L"=x"}) {
        EXPECT_EQ(Run({std::wstring(L"command journalTestParameters ") + bad}), Outcome::BadJournal)
            << rask::StringUtil::ToString(bad);
        EXPECT_NE(Error().find(L"line 1: bad parameter"), std::wstring::npos)
            << rask::StringUtil::ToString(Error());
    }
}

// What the command manager records is what the runner reads back: the same keys, kinds and texts.
TEST_F(JournalRunnerTest, RecordedCommandsReplayWithTheirParametersAsTheyWere)
{
    using rask::testing::JournalControl;
    // Texts chosen to be mistaken for something else when read back: "int:5" must return as a text
    // and not as the number 5, "#not a comment" must not end the line, and line breaks must not
    // split it. The last two entries carry real int and int64 values for comparison.
    const rask::CommandParameters odd{
        {L"looks like an int", L"int:5"},
        {L"looks like an int64", L"int64:7"},
        {L"looks tagged", L"text:x"},
        {L"looks like a reference", L"ref:墙"},
        {L"a number as text", L"5"},
        {L"empty", L""},
        {L"blanks and quotes", L" a \"b\" "},
        {L"backslashes", L"C:\\new\\r\\"},
        {L"line breaks", L"one\ntwo\r\nthree\rfour\n"},
        {L"hash", L"#not a comment"},
        {L"equals", L"=a=b="},
        {L"tabs", L"\tx\t"},
        {L"#key", L"v"},
        {L"key \"quoted\"\nover two lines", L"v"},
        {L"int", -5},
        {L"int64", static_cast<std::int64_t>(9007199254740993LL)},
    };
    const std::filesystem::path journal = TempPath() / "recorded.journal";
    ASSERT_TRUE(JournalControl::StartRecording(rask::StringUtil::ToWString(journal.string())));
    // Runs the command directly through the manager while recording is on. Its notifications, one
    // for each of the 16 parameters, are the reference for the replay.
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommandWithParameters(L"journalTestParameters", odd));
    // A key with '=' cannot be read back: that command is not recorded.
    ASSERT_TRUE(
        rask::ICommandManager::Get()->RunCommandWithParameters(L"journalTestParameters", {{L"a=b", L"c"}}));
    // Recording ends before the file is replayed, so the replayed command is not written into the
    // journal being read.
    JournalControl::StopRecording();
    EXPECT_TRUE(
        m_warnings->Contains(L"命令journalTestParameters的参数名“a=b”为空或含有“=”，该命令未记录到日志"));
    std::vector<std::wstring> recorded;
    for (const auto& record : m_notifications->Records()) {
        recorded.push_back(record.text);
    }
    // The command with the key "a=b" did run and posted one notification, the last of 17. It is
    // not in the journal, so it is taken out of the expected list, which leaves 16.
    recorded.pop_back();

    // A runner of its own, since the fixture's Run takes lines and not a file.
    tolvhost::JournalRunner runner(m_out);
    ASSERT_EQ(runner.RunFile(journal), Outcome::Passed) << rask::StringUtil::ToString(runner.GetError());
    std::vector<std::wstring> replayed;
    // Skips the 16 notifications kept in the list plus the one dropped from it, so the first one
    // taken, at index 17, comes from the replay.
    for (std::size_t i = recorded.size() + 1; i < m_notifications->Records().size(); ++i) {
        replayed.push_back(m_notifications->Records()[i].text);
    }
    EXPECT_EQ(replayed, recorded);
    // Two lists that are equally short would compare equal as well; the size ties them to the 16
    // parameters passed in.
    EXPECT_EQ(replayed.size(), odd.size());
}

// Elements named by a journal: NAME, CATEGORY/NAME where a name is shared, id:N. A missing or ambiguous
// name is a bad line.
TEST_F(JournalRunnerTest, SelectAndReferencesNameElements)
{
    // The name 同名 is given on purpose to an element and to a level, so the bare name is ambiguous
    // and the later lines need the category or the id to tell them apart.
    ASSERT_EQ(
        Run({L"document new", L"element add 甲 BICU_GENERIC_MODEL", L"element add 乙 BICU_GENERIC_MODEL",
             L"element add 同名 BICU_GENERIC_MODEL", L"level add 同名 3000", L"select 乙 甲"}),
        Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    rask::IDocument* document = CurrentDocument();
    ASSERT_NE(document, nullptr);
    // Searches inside one category, which is what separates the element 同名 from the level of that
    // name. A name that is not found gives InvalidID.
    const auto idOf = [document](const std::wstring& name, const rask::UniIdentity& category) {
        for (rask::IElement* element : document->GetElementsByCategory(category)) {
            if (element->GetBasicInformation()->GetName() == name) {
                return element->GetElementId();
            }
        }
        return rask::ElementId::InvalidID;
    };
    const rask::UniIdentity generic = rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
    const rask::ElementId first = idOf(L"甲", generic);
    const rask::ElementId second = idOf(L"乙", generic);
    const rask::ElementId shared = idOf(L"同名", generic);
    rask::ISelection* selection = rask::ISelection::Get();
    // The selection keeps the order of the words in the step, 乙 before 甲, and not the order in
    // which the elements were added.
    EXPECT_EQ(selection->GetSelectedElements(document), (std::vector<rask::ElementId>{second, first}));

    const std::wstring firstId = L"id:" + first.AsWString();
    EXPECT_EQ(Run({L"select BICU_GENERIC_MODEL/同名 " + firstId}), Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    // A select step replaces the former selection instead of adding to it: 乙 is gone and the two
    // named elements remain.
    EXPECT_EQ(selection->GetSelectedElements(document), (std::vector<rask::ElementId>{shared, first}));
    EXPECT_EQ(Run({L"select clear"}), Outcome::Passed) << rask::StringUtil::ToString(Error());
    EXPECT_TRUE(selection->GetSelectedElements(document).empty());

    // A ref: value is turned into the element's id before the command starts, so the command
    // receives an int64 and knows nothing of the name. The three forms, plain name, category with
    // name, and id, must arrive alike.
    EXPECT_EQ(Run({L"command journalTestParameters a=ref:乙 b=ref:BICU_GENERIC_MODEL/同名 c=ref:" + firstId}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    for (const std::wstring& text : {L"a=int64:" + second.AsWString(), L"b=int64:" + shared.AsWString(),
                                     L"c=int64:" + first.AsWString()}) {
        EXPECT_TRUE(m_notifications->Contains(NotificationType::Information, text))
            << rask::StringUtil::ToString(text);
    }

    // These lines run against the document opened at the start of the test. In "select 甲 同名" the
    // first word is fine and the second is not, and the line as a whole is refused.
    const struct
    {
        std::wstring line;
        std::wstring error;
    } bad[] = {
        {L"select 丙", L"line 1: no element is named 丙"},
        {L"select 甲 同名", L"line 1: 2 elements are named 同名; name one as CATEGORY/NAME or id:N"},
        {L"select id:999999", L"line 1: no element has the id 999999"},
        {L"select BICU_PIPE_CURVE/甲", L"line 1: no element is named BICU_PIPE_CURVE/甲"},
        {L"select", L"line 1: usage: select"},
        {L"command journalTestParameters a=ref:同名",
         L"line 1: bad parameter a=ref:同名: 2 elements are named 同名"},
        {L"command journalTestParameters a=ref:", L"line 1: bad parameter a=ref:"},
    };
    // The selection was emptied above by "select clear". One selected element gives the check
    // after the loop something that a bad line could have cleared.
    selection->AddElement(document, first);
    for (const auto& c : bad) {
        SCOPED_TRACE(rask::StringUtil::ToString(c.line));
        EXPECT_EQ(Run({c.line}), Outcome::BadJournal);
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix. The line number must come first, while more text may follow.
        EXPECT_EQ(Error().rfind(c.error, 0), 0u) << rask::StringUtil::ToString(Error());
    }
    // A bad line changes no selection.
    EXPECT_EQ(selection->GetSelectedElements(document), std::vector<rask::ElementId>{first});
}

TEST_F(JournalRunnerTest, DocumentCloseClosesTheCurrentDocument)
{
    // With 乙 closed, 甲 becomes current again, and its one element satisfies the expectation. The
    // second close then leaves no document open.
    EXPECT_EQ(Run({L"document new 甲", L"element add a BICU_GENERIC_MODEL", L"document new 乙",
                   L"document close", L"expect elements 1", L"document close"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    EXPECT_EQ(CurrentDocument(), nullptr);
    EXPECT_TRUE(rask::IDocumentManager::Get()->GetOpenMainDocuments().empty());
    // Closing with nothing open is a failed step, while an extra word after close, tried below,
    // makes the line bad.
    EXPECT_EQ(Run({L"document close"}), Outcome::Failed);
    EXPECT_EQ(Error(), L"line 1: no document is open");
    EXPECT_EQ(Run({L"document new", L"document close now"}), Outcome::BadJournal);
    EXPECT_EQ(Error().rfind(L"line 2: usage: document", 0), 0u);
}

TEST_F(JournalRunnerTest, ViewEventsReachTheRunningAction)
{
    // Sends events by world point and by pixel to the same action. In the view of a new document
    // the pixel 400 300 falls on the origin, to the nearest 10, hence "move 0 0". The click
    // releases the button, which finishes the action.
    EXPECT_EQ(Run({L"document new", L"command journalTestTrack", L"expect actions 1",
                   L"move world 1000 -500 0", L"expect notification \"move 1000 -500\"", L"move 400 300",
                   L"expect notification \"move 0 0\"", L"click world 0 0 0", L"expect actions 0"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    // Escape cancels an action that does not take the key.
    EXPECT_EQ(Run({L"document new", L"command journalTestTrack", L"key esc", L"expect actions 0"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
}

TEST_F(JournalRunnerTest, FileJournalReadsCrLfAndResolvesPathsFromItsFolder)
{
    const std::filesystem::path folder = TempPath() / "日志";
    std::filesystem::create_directories(folder);
    {
        // Binary mode writes the line ends as they stand in the string. In text mode Windows would
        // turn each \n into \r\n and the file would hold \r\r\n.
        std::ofstream journal(folder / "open.journal", std::ios::binary);
        // Two pairs of answer and command: the first returns a path with a blank in its name, the
        // second cancels, so the last notification is "opened " with an empty path.
        journal << "# CR LF line ends\r\nanswer open \"数据 1.txt\"\r\ncommand journalTestOpen\r\n"
                   "answer open cancel\r\ncommand journalTestOpen\r\nexpect notification \"opened \"\r\n";
    }
    tolvhost::JournalRunner runner(m_out);
    EXPECT_EQ(runner.RunFile(folder / "open.journal"), Outcome::Passed)
        << rask::StringUtil::ToString(runner.GetError());
    // The relative name was joined to the journal's own folder and not to the working directory.
    // The text file is not created here, so the answer does not depend on its existence.
    EXPECT_TRUE(m_notifications->Contains(NotificationType::Information,
                                          L"opened " +
                                              rask::StringUtil::ToWString((folder / "数据 1.txt").string())));

    // The same runner takes a second file. A journal that cannot be found counts as a bad journal,
    // not a failed step, and the message names it.
    EXPECT_EQ(runner.RunFile(folder / "缺少.journal"), Outcome::BadJournal);
    EXPECT_NE(runner.GetError().find(L"缺少.journal"), std::wstring::npos);
}

// LF, CR LF and CR each end a line, and a leading byte-order mark is no part of the first step: the
// expectation of the third line runs, and fails, in every form.
TEST_F(JournalRunnerTest, FileJournalLineEndsAndByteOrderMark)
{
    const struct
    {
        const char* name;
        std::string bom;
        std::string end;
    } forms[] = {
        {"LF", "", "\n"},
        {"CR LF", "", "\r\n"},
        {"CR", "", "\r"},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF", "\r\n"},
        {"byte-order mark and CR", "\xEF\xBB\xBF", "\r"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::filesystem::path file = TempPath() / "ends.journal";
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the runner reads it. The last line has no line end, and truncation
        // clears what the previous form wrote to the same path.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << form.bom << "document new" << form.end << "element add a BICU_GENERIC_MODEL" << form.end
            << "expect elements 2" << form.end << "echo not reached";
        tolvhost::JournalRunner runner(m_out);
        EXPECT_EQ(runner.RunFile(file), Outcome::Failed);
        EXPECT_EQ(runner.GetError(), L"line 3: expected elements 2, found 1");
        rask::testing::HostTestApi::ResetSession();
    }
}

TEST_F(JournalRunnerTest, SceneStepsAddLevelsFamiliesAndPipesAndConnectionsAreCountedInPairs)
{
    // The second pipe starts where the first one ends, at 1000 0 0, yet "expect connections 0"
    // holds: touching end points are not a connection. Levels, families and pipes added this way
    // also leave no undo entry.
    ASSERT_EQ(Run({L"document new", L"level add 标高1 0", L"level add \"标高 2\" 3000.5",
                   L"family add 水管弯头 BICU_PIPE_FITTING 标准 \"DN 100\"", L"pipe add 0 0 0 1000 0 0",
                   L"pipe add 1000 0 0 1000 2000 0 80", L"expect elements 2 BICU_NEW_ELEVATION",
                   L"expect elements 2 BICU_PIPE_CURVE", L"expect connections 0", L"expect undo 0"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    rask::IDocument* document = CurrentDocument();
    ASSERT_NE(document, nullptr);

    const std::vector<vem::ILevel*> levels = vem::LevelUtils::GetLevels(document);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1]->GetBasicInformation()->GetName(), L"标高 2");
    EXPECT_DOUBLE_EQ(levels[1]->GetElevation(), 3000.5);

    rask::IFamily* family = rask::IFamily::GetFamilyByName(document, L"水管弯头");
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->GetInstanceCategory(), tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING);
    std::vector<std::wstring> types;
    for (const rask::IInstanceType* type : family->GetInstanceTypes()) {
        types.push_back(type->GetBasicInformation()->GetName());
    }
    // The types are created in the order of the words, and the quoted "DN 100" is one type name.
    EXPECT_EQ(types, (std::vector<std::wstring>{L"标准", L"DN 100"}));

    std::vector<tolv::IPipe*> pipes;
    for (rask::IElement* element :
         document->GetElementsByCategory(tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE)) {
        // The cast gives null for an element that is not a pipe, which the two assertions below
        // check before the pointers are used.
        pipes.push_back(tolv::IPipe::Cast(element));
    }
    ASSERT_EQ(pipes.size(), 2u);
    ASSERT_NE(pipes[0], nullptr);
    ASSERT_NE(pipes[1], nullptr);
    // The first pipe line ends after its six coordinates and gets a diameter of 100. The second
    // gives a seventh number, 80, and that is used.
    EXPECT_DOUBLE_EQ(pipes[0]->GetDiameter(), 100.0);
    EXPECT_DOUBLE_EQ(pipes[1]->GetDiameter(), 80.0);
    EXPECT_DOUBLE_EQ(pipes[1]->GetEndPoint().Y(), 2000.0);

    // One joint: two connected connectors, one pair.
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document, L"连接");
        // Links a connector of the first pipe with one of the second inside an open transaction,
        // since no journal step used here makes a connection.
        ASSERT_TRUE(tolv::MepCurveConnectionUtils::Connect(pipes[0]->GetConnectorManager()->GetConnector(1),
                                                           pipes[1]->GetConnectorManager()->GetConnector(0)));
        ASSERT_TRUE(transaction->Commit());
    }
    // The session was not reset, so a new Run with a single line sees the connected pipes. The
    // joint has a connector on each side but counts as 1.
    EXPECT_EQ(Run({L"expect connections 1"}), Outcome::Passed) << rask::StringUtil::ToString(Error());
    EXPECT_EQ(Run({L"expect connections 2"}), Outcome::Failed);
    EXPECT_NE(Error().find(L"line 1: expected connections 2, found 1"), std::wstring::npos)
        << rask::StringUtil::ToString(Error());
}

TEST_F(JournalRunnerTest, DocumentSaveAndOpenUseFilesBesideTheJournal)
{
    ASSERT_EQ(Run({L"document new 存档", L"level add 一层 0", L"pipe add 0 0 0 1000 0 0",
                   L"document save \"存档 一.vem\"", L"level add 二层 3000", L"document save",
                   L"document open \"存档 一.vem\""}),
              Outcome::Failed);
    // The document is still open under that file.
    EXPECT_NE(Error().find(L"line 7: "), std::wstring::npos) << rask::StringUtil::ToString(Error());
    EXPECT_NE(Error().find(L"already open"), std::wstring::npos) << rask::StringUtil::ToString(Error());

    rask::testing::HostTestApi::ResetSession();
    // After the reset everything comes from the file. Finding 2 levels proves that the save
    // without a name went to the first file, since the second level was added after the first
    // save.
    ASSERT_EQ(Run({L"document open \"存档 一.vem\"", L"expect elements 2 BICU_NEW_ELEVATION",
                   L"expect elements 1 BICU_PIPE_CURVE", L"expect undo 0", L"document save 副本.vem"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    // Saving under another name moves the open document to that file; a later save without a name
    // would go there.
    EXPECT_EQ(CurrentDocument()->GetFilePath(), TempFile(L"副本.vem"));
    EXPECT_TRUE(std::filesystem::is_regular_file(TempPath() / "\xe5\x89\xaf\xe6\x9c\xac.vem"));

    EXPECT_EQ(Run({L"document open missing.vem"}), Outcome::Failed);
    EXPECT_NE(Error().find(L"missing.vem: no such file"), std::wstring::npos)
        << rask::StringUtil::ToString(Error());
    // Opening needs a file name, whereas saving can fall back on the document's own file, so this
    // is a usage error.
    EXPECT_EQ(Run({L"document open"}), Outcome::BadJournal);
}

TEST_F(JournalRunnerTest, SaveMakesTheMissingFoldersOfItsPath)
{
    // Neither folder exists beforehand, so the step has to create both levels before it saves. The
    // last line shows that the run goes on with the same document afterwards.
    ASSERT_EQ(Run({L"document new 存档", L"document save 结果/链接/存档.vem", L"expect elements 0"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    EXPECT_TRUE(std::filesystem::is_regular_file(rask::FilePath::ToFsPath(TempFile(L"结果/链接/存档.vem"))));
    // The save itself still refuses a missing folder.
    std::wstring error;
    EXPECT_FALSE(
        rask::IDocumentManager::Get()->SaveDocument(CurrentDocument(), TempFile(L"没有/存档.vem"), error));
}

// A document with two links of one model's name: the model's and a missing file's, both loaded when saved.
TEST_F(JournalRunnerTest, LinkStepsCountLoadedLinksAndTellALinkFromItsCopies)
{
    const std::wstring model = TempFile(L"源模型.vem");
    const std::wstring missing = TempFile(L"别处/缺失.vem");
    // SaveDocument does not create folders, so the one for the second copy has to exist first.
    std::filesystem::create_directories(TempPath() / "别处");
    rask::ElementId linkId;
    {
        rask::testing::SceneBuilder source(L"链接源");
        source.AddBoxElement(L"源墙", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, {0, 0, 0},
                             {1000, 200, 3000});
        std::wstring error;
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(source.GetDocument(), model, error));
        // Saves the same scene a second time under another name, which gives a valid link target
        // that can be removed later.
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(source.GetDocument(), missing, error));
        rask::IDocumentManager::Get()->CloseDocument(source.GetDocument());
        rask::testing::SceneBuilder host(L"链接管理");
        rask::ILinkDocumentType* link = host.AddLinkType(model);
        ASSERT_TRUE(link && host.AddLinkType(missing));
        linkId = link->GetElementId();
        auto transaction = rask::IUserTransaction::Create(host.GetDocument(), L"放置");
        // Places one instance of the first link type; the second type gets none. The instance and
        // its type then share the name 源模型 in two categories.
        ASSERT_NE(rask::ILinkDocumentElement::Create(host.GetDocument(), linkId), nullptr);
        ASSERT_TRUE(transaction->Commit());
        ASSERT_TRUE(
            rask::IDocumentManager::Get()->SaveDocument(host.GetDocument(), TempFile(L"链接.vem"), error));
        // Both scenes are closed after their last save. An open host document would make the
        // "document open" step below fail as already open.
        rask::IDocumentManager::Get()->CloseDocument(host.GetDocument());
    }
    // Removed after the host document was saved, so the link is stored in the file but its target
    // is gone when the document is opened again.
    std::filesystem::remove(rask::FilePath::ToFsPath(missing));

    // Two link types are stored and one target exists, so 1 link is loaded and a notification
    // names the missing file. The category in front of 源模型 selects the placed link or its type,
    // and the type still has the id it had before the document was saved and reopened.
    ASSERT_EQ(Run({L"document open 链接.vem", L"expect links-loaded 1",
                   L"expect last-notification-containing 缺失.vem（文件不存在）",
                   L"select BICU_LINK_DOCUMENT_ELEMENT/源模型",
                   L"command journalTestParameters id=ref:BICU_LINK_DOCUMENT_TYPE/源模型",
                   L"expect last-notification id=int64:" + linkId.AsWString()}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    EXPECT_EQ(rask::ISelection::Get()->GetSelectedElements(CurrentDocument()).size(), 1u);

    // The two elements named 源模型 are the link type and its placed instance, so the bare name is
    // refused as a bad line. The wrong link count is a well-formed expectation and therefore a
    // failed one.
    const struct
    {
        std::wstring line;
        Outcome outcome;
        std::wstring error;
    } bad[] = {
        {L"expect links-loaded 2", Outcome::Failed, L"line 1: expected links-loaded 2, found 1"},
        {L"select 源模型", Outcome::BadJournal, L"line 1: 2 elements are named 源模型"},
        {L"command journalTestParameters id=ref:源模型", Outcome::BadJournal,
         L"line 1: bad parameter id=ref:源模型: 2 elements are named 源模型"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(rask::StringUtil::ToString(c.line));
        EXPECT_EQ(static_cast<int>(Run({c.line})), static_cast<int>(c.outcome));
        EXPECT_EQ(Error().rfind(c.error, 0), 0u) << rask::StringUtil::ToString(Error());
    }
}

TEST_F(JournalRunnerTest, DialogStepsAnswerTheQtDialogsCommandsOpen)
{
    // The dialog step comes before the command that opens the dialog, because exec() blocks inside
    // the command step and no later line could run meanwhile. The step prepares the answer, and it
    // is carried out once a dialog of that name is shown.
    EXPECT_EQ(Run({L"dialog JournalTestDlg select comboBox 2 click okButton", L"command journalTestDialog",
                   L"expect notification \"dialog 1 2\"", L"dialog JournalTestDlg reject",
                   L"command journalTestDialog", L"expect notification \"dialog 0 0\""}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());

    // Only the outcome is compared. A missing button or row shows up when the dialog is open and
    // gives Failed, while a step without an action or with a row that is no number is already
    // wrong as a line and gives BadJournal.
    const struct
    {
        std::vector<std::wstring> lines;
        Outcome outcome;
    } failures[] = {
        // The dialog has no such button, or no such row: it is rejected and the run fails.
        {{L"dialog JournalTestDlg click nothing", L"command journalTestDialog"}, Outcome::Failed},
        {{L"dialog JournalTestDlg select comboBox 7 click okButton", L"command journalTestDialog"},
         Outcome::Failed},
        // Expected, never shown.
        {{L"dialog OtherDlg click okButton"}, Outcome::Failed},
        {{L"dialog JournalTestDlg"}, Outcome::BadJournal},
        {{L"dialog JournalTestDlg select comboBox x click okButton"}, Outcome::BadJournal},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(Run(c.lines), c.outcome) << rask::StringUtil::ToString(c.lines.front());
    }
}

TEST_F(JournalRunnerTest, AQtDialogNoStepAnswersIsClosedAndFailsTheRun)
{
    // Its exec() would wait for ever: nobody is there to answer it.
    EXPECT_EQ(Run({L"command journalTestDialog", L"echo never"}), Outcome::Failed);
    // The message names the dialog by its object name, the word a dialog step would have to use to
    // answer it.
    EXPECT_EQ(Error(), L"line 1: dialog JournalTestDlg was shown and no dialog step answers it");
    // The echo step after the failed command must not have run, so its word is absent from the
    // output.
    EXPECT_EQ(Printed().find("never"), std::string::npos) << Printed();
    // A modal widget left open would block input for the tests that follow in the same process.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Answered by a step, the next one is not held against the run.
    EXPECT_EQ(
        Run({L"dialog JournalTestDlg reject", L"command journalTestDialog", L"command journalTestDialog"}),
        Outcome::Failed);
    EXPECT_EQ(Error(), L"line 3: dialog JournalTestDlg was shown and no dialog step answers it");
}

namespace {

// The piping steps: segments, sizes, slopes, part types and their usage errors.
const JournalCase kPipingCases[] = {
    {"segments, sizes and slopes",
     {L"document new", L"segment add 钢管 0.0015", L"segment add \"PP R\" 0 \"热熔 连接\"",
      L"size add 钢管 15 16 20", L"size add \"PP R\" 20 16.2 20", L"slope add 0.01", L"slope add 0.005",
      L"expect slopes 2", L"expect elements 2 BICU_PIPE_SEGMENT", L"expect connections 0", L"expect undo 0"},
     Outcome::Passed,
     L""},
    {"segment without its roughness",
     {L"document new", L"segment add 钢管"},
     Outcome::BadJournal,
     L"line 2: usage: segment add NAME ROUGHNESS [DESCRIPTION]"},
    {"segment with a word too many",
     {L"document new", L"segment add 钢管 0 说明 多余"},
     Outcome::BadJournal,
     L"line 2: usage: segment add"},
    {"segment with a bad roughness",
     {L"document new", L"segment add 钢管 粗"},
     Outcome::BadJournal,
     L"line 2: bad roughness 粗"},
    {"segment the model refuses",
     {L"document new", L"segment add 钢管 -1"},
     Outcome::Failed,
     L"line 2: cannot add segment 钢管"},
    {"segment of a name taken",
     {L"document new", L"segment add 钢管 0", L"segment add 钢管 0"},
     Outcome::Failed,
     L"line 3: cannot add segment 钢管"},
    {"segment without a document", {L"segment add 钢管 0"}, Outcome::Failed, L"line 1: no document is open"},
    {"size with two diameters",
     {L"document new", L"segment add 钢管 0", L"size add 钢管 15 16"},
     Outcome::BadJournal,
     L"line 3: usage: size add SEGMENT NOMINAL INNER OUTER"},
    {"size with a bad diameter",
     {L"document new", L"segment add 钢管 0", L"size add 钢管 15 16 x"},
     Outcome::BadJournal,
     L"line 3: bad diameter x"},
    {"size of no segment",
     {L"document new", L"size add 铜管 15 16 20"},
     Outcome::Failed,
     L"line 2: no segment 铜管"},
    {"size the segment refuses",
     {L"document new", L"segment add 钢管 0", L"size add 钢管 15 16 20", L"size add 钢管 15.0004 16 20"},
     Outcome::Failed,
     L"line 4: cannot add size 15.0004 to segment 钢管"},
    {"slope without a value",
     {L"document new", L"slope add"},
     Outcome::BadJournal,
     L"line 2: usage: slope add VALUE"},
    {"slope with a bad value",
     {L"document new", L"slope add nan"},
     Outcome::BadJournal,
     L"line 2: bad slope nan"},
    {"slope the settings refuse",
     {L"document new", L"slope add 0.001", L"slope add 0.0010000005"},
     Outcome::Failed,
     L"line 3: cannot add slope 0.0010000005"},
    {"slope of 0", {L"document new", L"slope add 0"}, Outcome::Failed, L"line 2: cannot add slope 0"},
    {"slope without a verb",
     {L"document new", L"slope put 0.01"},
     Outcome::BadJournal,
     L"line 2: usage: slope add"},
    {"wrong slope count",
     {L"document new", L"slope add 0.01", L"expect slopes 2"},
     Outcome::Failed,
     L"line 3: expected slopes 2, found 1"},
    {"slope count with a word too many",
     {L"document new", L"expect slopes 1 2"},
     Outcome::BadJournal,
     L"line 2: usage: expect slopes VALUE"},
    {"fitting family of a part type",
     {L"document new", L"family add 三通 BICU_PIPE_FITTING part=tee 标准 加厚", L"expect elements 3"},
     Outcome::Passed,
     L""},
    {"unknown part type",
     {L"document new", L"family add 三通 BICU_PIPE_FITTING part=bend 标准"},
     Outcome::BadJournal,
     L"line 2: unknown part type part=bend"},
    {"part type without a type",
     {L"document new", L"family add 三通 BICU_PIPE_FITTING part=tee"},
     Outcome::BadJournal,
     L"line 2: usage: family add NAME CATEGORY [part=...] TYPE [TYPE...]"},
};

} // namespace

// Some rows fix values that look surprising. The slopes 0.001 and 0.0010000005 differ by
// 0.0000000005 and the second is refused, as is a size of 15.0004 beside 15, so close values count
// as taken. "nan" is a bad slope although C number parsing accepts it. For the fitting family with
// part=tee and two type names, "expect elements 3" counts the family and its two types; the part
// word makes no element.
TEST_F(JournalRunnerTest, PipingStepsAndTheirUsageErrors)
{
    for (const JournalCase& c : kPipingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(Run(c.lines)), static_cast<int>(c.outcome));
        if (c.error.empty()) {
            EXPECT_EQ(Error(), L"");
        } else {
            EXPECT_NE(Error().find(c.error), std::wstring::npos) << rask::StringUtil::ToString(Error());
        }
        // Each row starts without a document, which "segment without a document" depends on.
        rask::testing::HostTestApi::ResetSession();
    }
}

TEST_F(JournalRunnerTest, PipingStepsBuildWhatTheySayAndItComesBackFromTheFile)
{
    // Saves, closes and opens the document in the middle of the journal, so the checks below look
    // at what was read from the file and not at the objects the steps created.
    ASSERT_EQ(Run({L"document new 管道", L"segment add 钢管 0.0015 \"焊接 钢管\"", L"size add 钢管 20 21 25",
                   L"size add 钢管 15 16 20", L"slope add 0.02",
                   L"family add 弯头 BICU_PIPE_FITTING part=elbow 标准",
                   L"family add 四通 BICU_PIPE_FITTING part=cross 标准", L"document save 管道.vem",
                   L"document close", L"document open 管道.vem", L"expect slopes 1",
                   L"expect elements 1 BICU_PIPE_SEGMENT"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    rask::IDocument* document = CurrentDocument();
    ASSERT_NE(document, nullptr);
    // Leaves out families and types, so the one element found is the segment itself.
    const auto elements = tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
        document, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT);
    ASSERT_EQ(elements.size(), 1u);
    const tolv::IMepCurveSegment* segment = tolv::TolvAndRaskElementConverter::ToMepCurveSegment(elements[0]);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->GetSegmentName(), L"钢管");
    EXPECT_EQ(segment->GetDescription(), L"焊接 钢管");
    // An exact comparison of doubles: the value must come through the journal text and the file
    // without losing a digit.
    EXPECT_EQ(segment->GetRoughness(), 0.0015);
    ASSERT_EQ(segment->GetMepSizes().size(), 2u);
    // The size 20 was added first, yet 15 stands at index 0, so the sizes are held by nominal
    // diameter and not in the order of the steps. Index 1 is therefore the size 20 with its outer
    // diameter of 25.
    EXPECT_EQ(segment->GetMepSizes()[0]->GetNominalDiameter(), 15.0);
    EXPECT_EQ(segment->GetMepSizes()[1]->GetOuterDiameter(), 25.0);
    // The size step has no word for the usage; a size added by it comes back with 1.
    EXPECT_EQ(segment->GetMepSizes()[1]->GetUsage(), 1);

    const rask::IFamily* elbow = rask::IFamily::GetFamilyByName(document, L"弯头");
    const rask::IFamily* cross = rask::IFamily::GetFamilyByName(document, L"四通");
    ASSERT_NE(elbow, nullptr);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(tolv::TolvFamilyUtils::GetFittingPartType(elbow), tolv::FittingPartType::Elbow);
    EXPECT_EQ(tolv::TolvFamilyUtils::GetFittingPartType(cross), tolv::FittingPartType::Cross);
    // The part word on the family line also decides the connectors: an elbow gets 2 and a cross 4,
    // and both survive the save and reopening.
    EXPECT_EQ(elbow->GetConnectorDefinitions().size(), 2u);
    EXPECT_EQ(cross->GetConnectorDefinitions().size(), 4u);
}
