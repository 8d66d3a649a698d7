// A UI document closed from inside a call into module code: nothing the call may still use goes before the
// outermost call returns, and the document is gone for everything after the close.
#include "CommandTestSupport.h"

#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <memory>

using commandtest::CommandTest;
using commandtest::Probe;
using commandtest::ProbeAction;
using commandtest::Trace;

namespace {

// The call that is on the stack when the document is closed. It decides whether the action is
// cancelled after that call or straight away.
enum class ClosePlace
{
    ActionHandler,
    ChildFinished,
    InitAction,
    // Two calls deep: the click handler runs a command, and the command closes the document.
    CommandRunByTheAction,
    // The one place where no call into the action is on the stack.
    ModelessDialogSlot
};

struct CloseCase
{
    const char* name;
    ClosePlace place;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Compares addresses and never follows the pointer, so it can be asked about a document that is
// already destroyed.
bool IsOpen(rask::IDocument* document)
{
    const std::vector<rask::IDocument*> open = rask::IDocumentManager::Get()->GetOpenMainDocuments();
    return std::find(open.begin(), open.end(), document) != open.end();
}

} // namespace

class CloseDuringCallTest : public CommandTest, public ::testing::WithParamInterface<CloseCase>
{
protected:
    // Closes the scene's document from inside a call and notes what the call still sees after the close.
    void CloseFromInside()
    {
        // The name is read through this pointer after the close, which relies on the document
        // staying alive until the outermost call has returned, although it no longer counts as
        // open.
        rask::IDocument* document = m_closed;
        m_seen.closeAccepted = rask::IDocumentManager::Get()->CloseDocument(document);
        m_seen.openAfterClose = IsOpen(document);
        // The call may still use what it holds.
        m_seen.nameAfterClose = document->GetName();
        m_seen.viewAfterClose = rask::IUiDocumentViewManager::Get()->GetCurrentUiView();
        m_seen.destroyedInside = m_trace.Has("A.destroyed");
        m_seen.cancelledInside = m_trace.Has("A.cancelled");
        m_trace.Add("closed");
    }

    // The defaults fail the checks if CloseFromInside never ran, except cancelledInside, which is
    // expected to be true for a close from the slot.
    struct Seen
    {
        bool closeAccepted = false;
        bool openAfterClose = true;
        std::wstring nameAfterClose;
        rask::IUiView* viewAfterClose = nullptr;
        bool destroyedInside = true;
        bool cancelledInside = true;
    };
    Seen m_seen;
    rask::IDocument* m_closed = nullptr;
};

// Closes the first of two documents from the place under test and compares the order of the trace
// entries. The second scene gives the current view somewhere to go after the close.
TEST_P(CloseDuringCallTest, DocumentGoesWhenTheOutermostCallReturns)
{
    Trace& trace = m_trace;
    rask::IUiView* closedView = m_scene->GetView();
    m_closed = Doc();
    rask::testing::SceneBuilder other(L"另一个");
    // Makes the first scene's view current again whatever building the second one did, so that the
    // change to the other view comes from the close.
    ASSERT_TRUE(rask::IUiDocumentViewManager::Get()->SetCurrentUiView(closedView));

    // Closes the document and returns no action, so the running action stays the one that called
    // it.
    const std::wstring closeCommand = Register([this](const rask::CommandParameters&) {
        CloseFromInside();
        return rask::OwnerPtr<rask::IAction>();
    });
    std::unique_ptr<QDialog> dialog;
    const ClosePlace place = GetParam().place;
    const std::wstring id = RegisterProbe(trace, "A", [&](ProbeAction& action) {
        action.onInit = [&](ProbeAction& self) {
            if (place == ClosePlace::InitAction) {
                CloseFromInside();
            } else if (place == ClosePlace::ChildFinished) {
                self.StartChildAction(Probe(trace, "C", [](ProbeAction& child) {
                    child.onClick = [](ProbeAction& me) { me.MarkFinishStatus(1); };
                }));
            }
        };
        action.onClick = [&](ProbeAction&) {
            if (place == ClosePlace::ActionHandler) {
                CloseFromInside();
            } else if (place == ClosePlace::CommandRunByTheAction) {
                Manager()->RunCommand(closeCommand);
                trace.Add("command returned");
            }
        };
        // Set for every place, but called only for ChildFinished, the one case that starts a
        // child.
        action.onChildFinished = [&](ProbeAction&, const rask::ActionOutput&) { CloseFromInside(); };
    });
    // For InitAction the close has already happened inside this call, and the command still counts
    // as run.
    ASSERT_TRUE(Manager()->RunCommand(id));

    switch (place) {
    case ClosePlace::InitAction:
        break;
    case ClosePlace::ModelessDialogSlot: {
        dialog = std::make_unique<QDialog>();
        auto* button = new QPushButton(QStringLiteral("关闭"), dialog.get());
        // Runs straight from the button's signal, outside the view's events and the action's
        // handlers.
        QObject::connect(button, &QPushButton::clicked, [this] { CloseFromInside(); });
        dialog->show();
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    default:
        // One click on the view serves three places. For ChildFinished it goes to the child, which
        // marks itself finished and so leads to the parent's callback.
        m_driver->Click(400, 300);
        break;
    }

    EXPECT_TRUE(trace.Has("closed"));
    EXPECT_TRUE(m_seen.closeAccepted);
    EXPECT_FALSE(m_seen.openAfterClose);
    EXPECT_FALSE(m_seen.destroyedInside);
    // Only an action whose call is running is told after that call; a slot runs in none of its calls.
    const bool closedInAnActionCall = place != ClosePlace::ModelessDialogSlot;
    // A close from the slot cancels the action before CloseDocument returns; in the other places
    // the cancel waits. Destruction waits in all of them.
    EXPECT_EQ(m_seen.cancelledInside, !closedInAnActionCall);
    EXPECT_EQ(m_seen.nameAfterClose, L"命令测试");
    EXPECT_EQ(m_seen.viewAfterClose, other.GetView());
    // The running action was cancelled once its call had returned; every action was destroyed after the
    // call that closed the document.
    if (closedInAnActionCall) {
        EXPECT_LT(trace.IndexOf("closed"), trace.IndexOf("A.cancelled"));
    }
    EXPECT_LT(trace.IndexOf("A.cancelled"), trace.IndexOf("A.destroyed"));
    EXPECT_LT(trace.IndexOf("closed"), trace.IndexOf("A.destroyed"));
    if (place == ClosePlace::CommandRunByTheAction) {
        // The cancel waits for the click handler and not just for the inner command, as the
        // handler still adds an entry after RunCommand.
        EXPECT_LT(trace.IndexOf("command returned"), trace.IndexOf("A.cancelled"));
    }
    if (place == ClosePlace::ChildFinished) {
        EXPECT_TRUE(trace.Has("C.destroyed"));
    }
    EXPECT_FALSE(IsOpen(m_closed));
    EXPECT_EQ(rask::IUiDocumentViewManager::Get()->GetCurrentUiView(), other.GetView());

    // Later steps find the document gone: events to its view reach nothing.
    rask::testing::EventDriver(closedView).Click(400, 300);
    EXPECT_EQ(rask::testing::EventDriver(closedView).GetActionDepth(), 0);
    // The click sent after the close adds nothing. The count is 1 only where the first click
    // reached the parent; for ChildFinished the child took it.
    EXPECT_EQ(trace.clicks["A"].size(),
              place == ClosePlace::ActionHandler || place == ClosePlace::CommandRunByTheAction ? 1u : 0u);
    EXPECT_EQ(rask::testing::EventDriver().GetActionDepth(), 0);
    m_driver.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Places, CloseDuringCallTest,
    ::testing::Values(CloseCase{"ActionHandler", ClosePlace::ActionHandler},
                      CloseCase{"ChildFinished", ClosePlace::ChildFinished},
                      CloseCase{"InitAction", ClosePlace::InitAction},
                      CloseCase{"CommandRunByTheAction", ClosePlace::CommandRunByTheAction},
                      CloseCase{"ModelessDialogSlot", ClosePlace::ModelessDialogSlot}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// With no call on the stack nothing has to wait: the action is cancelled and destroyed by the time
// CloseDocument returns. No second document is opened here, so there is no current view left.
TEST_F(CommandTest, DocumentClosedOutsideAnyCallGoesAtOnce)
{
    Trace& trace = m_trace;
    ASSERT_TRUE(Manager()->RunCommand(RegisterProbe(trace, "A")));
    rask::IDocument* document = Doc();
    m_driver.reset();

    EXPECT_TRUE(rask::IDocumentManager::Get()->CloseDocument(document));

    EXPECT_EQ(trace.events, (std::vector<std::string>{"cmd.A", "A.init", "A.cancelled", "A.destroyed"}));
    EXPECT_FALSE(IsOpen(document));
    EXPECT_EQ(rask::IUiDocumentViewManager::Get()->GetCurrentUiView(), nullptr);
}
