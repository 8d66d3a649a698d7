// tolvSnapshotValidatorCmd through the real add-in: the view is driven by the event driver, the modeless
// dialog by QTest, and the validation points land in a journal that is really recorded.
#include "HostTest.h"
#include "rask/ActionBase.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMode.h"
#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsStyle.h"
#include "rask/IJournalValidator.h"
#include "rask/IPureGraphicsElement.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/JournalControl.h"
#include "rask/host/JournalRecorder.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCommandBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Readable failure messages for Qt texts; found by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using rask::Vector3d;
using rask::testing::EventDriver;
using rask::testing::JournalControl;
using rask::testing::SceneBuilder;

constexpr const wchar_t* kCommandId = L"tolvSnapshotValidatorCmd";
constexpr const wchar_t* kBelowCommandId = L"captureTestBelow";
constexpr const wchar_t* kPoppingCommandId = L"captureTestPop";
// The probe answers to this name, and JournalInputs expects it as the second word of a validate
// line. Both stop matching the add-in if the spelling here drifts from the one it uses.
constexpr const wchar_t* kValidatorName = L"机电截图验证器";
constexpr const wchar_t* kMousePositionMode = L"DisplayMousePositionInReplay";
// Debug modes are looked up by their exact text. The rebuild test asserts that a mode exists under
// precisely this spelling, so it must not be changed here alone.
constexpr const wchar_t* kRebuildMode = L"RebuildScenceWhenSnapshotValidatorOpen";
const QString kDialogName = QStringLiteral("SnapshotValidatorDlg");
const QString kAreaDescription = QStringLiteral("在画布范围内框选截图，用于日志图片比对");
const QString kOffScreenDescription = QStringLiteral("对整个画布离屏截图，用于日志图片比对");
// The cursor types tell the tests which mode the capture action is in: this one while a drag
// frames an area, kArrowCursor while the off-screen box is ticked.
constexpr int kFramingCursor = 8;
constexpr int kArrowCursor = 0;

std::string Utf8(const std::wstring& text)
{
    return rask::StringUtil::ToString(text);
}

rask::IUiView* CurrentView()
{
    rask::IUiDocumentViewManager* manager = rask::IUiDocumentViewManager::Get();
    return manager ? manager->GetCurrentUiView() : nullptr;
}

// Null passes through the helpers: without a view manager CurrentView gives null, this gives null
// for it, and Frames then returns an empty list. The probe can therefore ask for frames at a
// moment when no view exists.
rask::IDocument* DocumentOf(rask::IUiView* view)
{
    return view && view->GetUiDocument() ? view->GetUiDocument()->GetDbDocument() : nullptr;
}

// The capture frames: temporary pure graphics elements of the temporary-style category.
std::vector<rask::IPureGraphicsElement*> Frames(rask::IDocument* document)
{
    std::vector<rask::IPureGraphicsElement*> frames;
    // The fallback is an explicitly typed empty vector, so that both branches of the conditional
    // have one type and a null document simply yields no iterations.
    for (rask::IElement* element :
         document ? document->GetTransientElements() : std::vector<rask::IElement*>()) {
        // Other kinds of transient elements may be in the list, so the cast result is tested
        // before the category is read.
        rask::IPureGraphicsElement* pure = rask::IPureGraphicsElement::Cast(element);
        if (pure && pure->GetBasicInformation()->GetCategoryUid() ==
                        rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE) {
            frames.push_back(pure);
        }
    }
    return frames;
}

// Counts the pixels of the displayed image that are exactly (255, 165, 0). A blended edge pixel
// does not count, so the tests ask only for zero or for more than zero. The view must not be null.
int OrangePixels(rask::IUiView* view)
{
    // In RGB32 the alpha byte reads as opaque, which is also what qRgb produces. Without the
    // conversion an image with an alpha channel could hold the right colour and still fail the
    // comparison.
    const QImage image = view->GetCanvas()->GetDisplayedImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == qRgb(255, 165, 0) ? 1 : 0;
        }
    }
    return count;
}

// Null when no action runs, and also when the innermost one does not derive from ActionBase. The
// caller does not own the result, and it is valid only as long as the host keeps the action.
rask::ActionBase* Innermost(rask::IUiView* view)
{
    return dynamic_cast<rask::ActionBase*>(EventDriver(view).GetInnermostAction());
}

// What the journal's validator saw at the moment of the point.
struct PointSeen
{
    std::wstring input;
    std::size_t frames = 0;
    // Set to -1 when there is no view, so that a missing view cannot pass for a picture without
    // orange.
    int orangePixels = 0;
    bool mousePositionMode = false;
    // Stays at -1 when no ActionBase was on top at the call, which keeps that case apart from a
    // real finish status.
    int actionStatus = -1;
};

// Found before the add-in's own validator of the same name, because it registers first; it observes the
// host at the moment of the journal call instead of taking a snapshot.
class ProbeValidator final : public rask::IJournalValidator
{
public:
    std::wstring GetName() const override { return kValidatorName; }
    std::wstring GetDescription() const override { return L"截图时刻的探针"; }
    void SetValidatorInput(const std::wstring& input) override { m_input = input; }
    std::wstring GetValidatorInput() const override { return m_input; }
    // Runs inside the journal call and appends one PointSeen per call, so the size of points is
    // also the number of validation points written. The input must have been set before, because
    // it is copied from m_input.
    bool GenerateOutputResult(const std::wstring& outputFile) override
    {
        PointSeen seen;
        seen.input = m_input;
        rask::IUiView* view = CurrentView();
        seen.frames = Frames(DocumentOf(view)).size();
        seen.orangePixels = view ? OrangePixels(view) : -1;
        seen.mousePositionMode = rask::DebugModeManager::Singleton().IsDebugModeSet(kMousePositionMode);
        if (rask::ActionBase* action = Innermost(view)) {
            seen.actionStatus = static_cast<int>(action->GetFinishStatus());
        }
        points.push_back(seen);
        // The result file holds just the input text. No picture is made, so the probe itself does
        // not disturb the view it observes.
        std::ofstream(rask::StringUtil::ToString(outputFile)) << rask::StringUtil::ToString(m_input);
        return true;
    }
    bool Compare(const std::wstring&, const std::wstring&, std::wstring&) override { return true; }

    std::vector<PointSeen> points;

private:
    std::wstring m_input;
};

// A function-local static, constructed on the first call and kept until the program ends. The
// first call therefore decides when the probe registers; SetUp empties its points for the next
// test.
ProbeValidator& Probe()
{
    static ProbeValidator probe;
    return probe;
}

// An action that was running when the capture started; it logs the clicks it gets.
class BelowAction final : public rask::ActionBase
{
public:
    // Keeps a bare pointer, so the log must outlive the action. BelowLog hands out a static
    // vector, which does.
    explicit BelowAction(std::vector<std::string>* log) : m_log(log) {}
    bool OnLButtonDown(rask::IUiView*, const Vector3d&) override
    {
        m_log->push_back("down");
        return true;
    }

private:
    std::vector<std::string>* m_log;
};

// Shared by the actions that write to it and the tests that read it. It survives from test to
// test, so SetUp clears it, and ExpectCaptureEnded clears it again just before its probing click.
std::vector<std::string>& BelowLog()
{
    static std::vector<std::string> log;
    return log;
}

// Gives the tests something to run underneath the capture: the action returned here makes depth 1,
// and the capture started afterwards makes depth 2.
class BelowCommand final : public tolv::TolvCommandBase
{
public:
    BelowCommand() : TolvCommandBase(kBelowCommandId, false) {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        return rask::OwnerPtr<rask::IAction>(rask::MakeOwner<BelowAction>(&BelowLog()));
    }
};

// Ends every running action before it runs, as most commands do.
class PoppingCommand final : public tolv::TolvCommandBase
{
public:
    PoppingCommand() : TolvCommandBase(kPoppingCommandId, false) {}
    // Returns no action of its own, so running this command leaves the view at depth 0. The tests
    // use it both to clean up between cases and to play a host that ends a running capture.
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return nullptr; }
    bool ShouldPopExistingActionsBeforeExecution() const override { return true; }
};

// Loads the add-in and registers the two test commands on the first call only. The error text is
// kept, so after a failed load the later tests fail in SetUp with the same message instead of
// trying again. An empty string means success.
const std::wstring& LoadAddinOnce()
{
    static const std::wstring error = [] {
        // Constructs the probe and so registers it. This has to come before the add-in is loaded,
        // or the add-in's own validator would be found first and points would stay empty.
        Probe();
        // The empty wide literal in front joins with the narrow path macro, which makes the whole
        // literal wide.
        const std::wstring message = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
        if (!message.empty()) {
            return message;
        }
        rask::ICommandManager* manager = rask::ICommandManager::Get();
        manager->RegisterCommand(L"capture_tests",
                                 rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<BelowCommand>()));
        manager->RegisterCommand(L"capture_tests",
                                 rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<PoppingCommand>()));
        return std::wstring();
    }();
    return error;
}

// Deletions requested with deleteLater wait for an event loop, and a test body does not return to
// one. Sending the events for a null receiver carries them out for the waiting objects now, so a
// closed dialog really goes.
void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Finds hidden dialogs too: one that was closed but not yet deleted is still a top-level widget.
// Call FlushDeferredDeletes first when checking that none is left, or use OpenDialog for the
// visible one.
std::vector<QWidget*> DialogWindows()
{
    std::vector<QWidget*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == kDialogName) {
            dialogs.push_back(widget);
        }
    }
    return dialogs;
}

// Finds a child of the form by object name and type, at any depth. A null dialog, an unknown name
// or a different widget type gives null, so renaming a widget in the form shows up here as a null
// pointer.
template <typename T>
T* Part(QWidget* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Gives a test a fresh scene holding one box, with the add-in loaded and a journal recording. A
// test starts the capture, drives it through the view or the dialog, and then reads the outcome
// from the journal file, from the probe and from the transient elements of the document.
class SnapshotCaptureTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // A fatal failure here leaves SetUp before the scene exists, and GoogleTest then skips the
        // test body, so Doc and View are not called on a null m_scene.
        ASSERT_EQ(LoadAddinOnce(), L"") << Utf8(LoadAddinOnce());
        Probe().points.clear();
        BelowLog().clear();
        m_scene = std::make_unique<SceneBuilder>();
        m_scene->AddBoxElement(L"盒子", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                               {-1000, -1000, 0}, {1000, 1000, 500});
        // Adding the box may leave undo steps. They are dropped so that a test can require an
        // empty undo list and know that a later entry came from the capture.
        m_scene->ClearUndoHistory();
        m_journal = TempFile(L"journal/capture.journal");
        ASSERT_TRUE(JournalControl::StartRecording(m_journal));
    }

    void TearDown() override
    {
        JournalControl::StopRecording();
        HostTest::TearDown();
        FlushDeferredDeletes();
        // The debug modes belong to a singleton and would leak into the next test. They are reset
        // after the flush because a dialog ended by the host restores the marker mode only when it
        // is deleted, which would overwrite an earlier reset.
        rask::DebugModeManager::Singleton().SetDebugMode(kMousePositionMode, false);
        rask::DebugModeManager::Singleton().SetDebugMode(kRebuildMode, false);
        EXPECT_TRUE(DialogWindows().empty());
    }

    // Starts over on the same path, so that JournalInputs then returns only the points written
    // after this call. The loops that expect exactly one input per case depend on it.
    void RestartJournal()
    {
        JournalControl::StopRecording();
        ASSERT_TRUE(JournalControl::StartRecording(m_journal));
    }

    rask::IDocument* Doc() const { return m_scene->GetDocument(); }
    rask::IUiView* View() const { return m_scene->GetView(); }

    // Runs the command; the visible capture dialog, null when none opened.
    QDialog* StartCapture()
    {
        EXPECT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));
        return OpenDialog();
    }

    // Skips dialogs that are closed and merely waiting for deletion. With more than one visible it
    // would return whichever comes first, so callers flush the old dialog away beforehand.
    static QDialog* OpenDialog()
    {
        for (QWidget* widget : DialogWindows()) {
            if (widget->isVisible()) {
                return qobject_cast<QDialog*>(widget);
            }
        }
        return nullptr;
    }

    // Press at the first corner, two moves, release at the second; whileDragging runs before the release.
    void Drag(int x1, int y1, int x2, int y2, const std::function<void()>& whileDragging = {})
    {
        // Always drives the view of m_scene. A test that opens a second document needs its own
        // EventDriver for that view.
        EventDriver driver(View());
        driver.LButtonDown(x1, y1);
        // A stop halfway makes the drag more than one jump: from (300, 400) to (100, 50) the first
        // move goes to (200, 225) in integer division.
        driver.MoveTo((x1 + x2) / 2, (y1 + y2) / 2);
        driver.MoveTo(x2, y2);
        if (whileDragging) {
            whileDragging();
        }
        driver.LButtonUp(x2, y2);
    }

    // The inputs of the journal's `validate` lines, checking the validator named in each.
    std::vector<std::wstring> JournalInputs() const
    {
        std::vector<std::wstring> inputs;
        std::ifstream in(Utf8(m_journal));
        std::string line;
        while (std::getline(in, line)) {
            // Journal lines may end in CR LF, and getline removes only the LF. A CR left behind
            // would stick to the last word and break the comparison of the input.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::vector<std::wstring> words;
            std::wstring error;
            // Searching backwards from position 0 is a test for the prefix. A line that SplitLine
            // cannot split is passed over, so a damaged validate line appears as a missing input.
            // The validator input contains spaces, yet it has to come back as the single word
            // words[2].
            if (line.rfind("validate ", 0) == 0 &&
                rask::host::JournalRecorder::SplitLine(rask::StringUtil::ToWString(line), words, error)) {
                EXPECT_GE(words.size(), 3u) << line;
                EXPECT_EQ(words.size() > 1 ? words[1] : L"", kValidatorName);
                // A line that is too short has already failed the expectation above; an empty
                // input still takes its place, so the count and order of the points stay true.
                inputs.push_back(words.size() > 2 ? words[2] : L"");
            }
        }
        return inputs;
    }

    // After the capture: no dialog left, no frame, and the action below gets the clicks again.
    void ExpectCaptureEnded()
    {
        // Without this the closed dialog would still be listed and the next check would fail. The
        // whole method also assumes that kBelowCommandId ran before the capture; otherwise the
        // depth would be 0 and no click would be logged.
        FlushDeferredDeletes();
        EXPECT_TRUE(DialogWindows().empty());
        EXPECT_TRUE(Frames(Doc()).empty());
        EventDriver driver(View());
        EXPECT_EQ(driver.GetActionDepth(), 1);
        // Drops what was logged during the capture, so that the single click below must yield
        // exactly one "down".
        BelowLog().clear();
        driver.Click(10, 10);
        EXPECT_EQ(BelowLog(), std::vector<std::string>{"down"});
    }

    // Created in SetUp once the host is up, and destroyed with the fixture, which is after
    // TearDown has finished.
    std::unique_ptr<SceneBuilder> m_scene;
    std::wstring m_journal;
};

TEST_F(SnapshotCaptureTest, OpensOverTheRunningActionWithTheFormAndTheFramingCursor)
{
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kBelowCommandId));
    QDialog* dialog = StartCapture();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(EventDriver(View()).GetActionDepth(), 2);
    rask::ActionBase* action = Innermost(View());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCursorType(), kFramingCursor);
    EXPECT_EQ(action->GetPromptMessage(), L"截图验证：按鼠标左键框选截图范围，按回车或OK键确认截图");

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("截图验证器"));
    EXPECT_EQ(dialog->size(), QSize(290, 215));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    auto* spin = Part<QDoubleSpinBox>(dialog, "doubleSpinBox");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->decimals(), 3);
    EXPECT_DOUBLE_EQ(spin->minimum(), 0.001);
    EXPECT_DOUBLE_EQ(spin->singleStep(), 0.001);
    EXPECT_DOUBLE_EQ(spin->value(), 0.01);
    auto* check = Part<QCheckBox>(dialog, "checkBox");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral(" 启用离屏截图"));
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(Part<QPushButton>(dialog, "OKpushButton")->text(), QStringLiteral("截图"));
    EXPECT_EQ(Part<QPushButton>(dialog, "CancelpushButton")->text(), QStringLiteral("关闭"));
    EXPECT_EQ(Part<QLabel>(dialog, "label_3")->text(), QStringLiteral("功能："));
    EXPECT_EQ(Part<QLabel>(dialog, "label_ValidatorDescription")->text(), kAreaDescription);

    QTest::mouseClick(Part<QPushButton>(dialog, "CancelpushButton"), Qt::LeftButton);
    ExpectCaptureEnded();
    EXPECT_TRUE(JournalInputs().empty());
}

TEST_F(SnapshotCaptureTest, FormTextsAndPromptGoThroughTheTranslator)
{
    // Must exist before the capture starts, because the form takes its texts when it is built, and
    // it stays in force to the end of the test. It puts brackets around translated texts, so a
    // text that bypasses the translator shows up without them.
    const rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    auto marked = [](const wchar_t* text) {
        return QString::fromStdWString(L"[" + std::wstring(text) + L"]");
    };
    QDialog* dialog = StartCapture();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), marked(L"截图验证器"));
    EXPECT_EQ(Part<QLabel>(dialog, "label")->text(), marked(L"图片比较容差："));
    EXPECT_EQ(Part<QLabel>(dialog, "label_2")->text(), marked(L"图片比较容差："));
    EXPECT_EQ(Part<QLabel>(dialog, "label_3")->text(), marked(L"功能："));
    EXPECT_EQ(Part<QCheckBox>(dialog, "checkBox")->text(), marked(L" 启用离屏截图"));
    EXPECT_EQ(Part<QPushButton>(dialog, "OKpushButton")->text(), marked(L"截图"));
    EXPECT_EQ(Part<QPushButton>(dialog, "CancelpushButton")->text(), marked(L"关闭"));
    // The mode descriptions are shown as they are.
    EXPECT_EQ(Part<QLabel>(dialog, "label_ValidatorDescription")->text(), kAreaDescription);
    EXPECT_EQ(Innermost(View())->GetPromptMessage(),
              L"[截图验证：按鼠标左键框选截图范围，按回车或OK键确认截图]");
    QTest::mouseClick(Part<QPushButton>(dialog, "CancelpushButton"), Qt::LeftButton);
}

// The validator input the journal gets: framed by a drag (either direction, beyond the view's edge too),
// the tolerance typed or stepped, the off-screen box, confirmed by the button or by Enter.
TEST_F(SnapshotCaptureTest, ConfirmingWritesTheInputIntoTheJournalAfterTheFramesWent)
{
    enum class Confirm
    {
        OkButton,
        EnterInView,
        KeypadEnterInDialog
    };
    struct Case
    {
        const char* name;
        std::vector<int> drag; // x1, y1, x2, y2 or none
        // Empty means that nothing is typed and the tolerance is left to stepsUp.
        QString typedTolerance;
        int stepsUp;
        bool offScreen;
        Confirm confirm;
        std::wstring input;
    };
    // Scope is left, top, right, bottom whichever way the drag went: (300, 400) to (100, 50) gives
    // {100,50,300,400}. Corners outside the view are kept, hence -20 and -30. Without a drag it is
    // {0,0,1682,845}. The tolerance starts at 0.01, so five steps of 0.001 give 0.015 and two give
    // 0.012. Ticking the off-screen box keeps the dragged scope.
    const Case cases[] = {
        {"untouched",
         {},
         {},
         0,
         false,
         Confirm::OkButton,
         L"Scope={0,0,1682,845} Tolerance=0.01 OffScreen=0"},
        {"drag up and left",
         {300, 400, 100, 50},
         {},
         0,
         false,
         Confirm::OkButton,
         L"Scope={100,50,300,400} Tolerance=0.01 OffScreen=0"},
        {"drag down and right",
         {100, 50, 300, 400},
         {},
         0,
         false,
         Confirm::EnterInView,
         L"Scope={100,50,300,400} Tolerance=0.01 OffScreen=0"},
        {"beyond the upper left edge",
         {50, 60, -20, -30},
         {},
         0,
         false,
         Confirm::KeypadEnterInDialog,
         // Enter in the spin box makes it report its text, with all its decimals.
         L"Scope={-20,-30,50,60} Tolerance=0.010 OffScreen=0"},
        {"typed tolerance",
         {300, 400, 100, 50},
         QStringLiteral("0.015"),
         0,
         false,
         Confirm::OkButton,
         L"Scope={100,50,300,400} Tolerance=0.015 OffScreen=0"},
        {"stepped tolerance",
         {},
         {},
         5,
         false,
         Confirm::EnterInView,
         L"Scope={0,0,1682,845} Tolerance=0.015 OffScreen=0"},
        {"off screen after a drag",
         {300, 400, 100, 50},
         {},
         2,
         true,
         Confirm::OkButton,
         L"Scope={100,50,300,400} Tolerance=0.012 OffScreen=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe().points.clear();
        // Each case needs its own action underneath, since ExpectCaptureEnded requires a depth of
        // 1 and a logged click at the end.
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kBelowCommandId));
        QDialog* dialog = StartCapture();
        ASSERT_NE(dialog, nullptr);
        if (!c.drag.empty()) {
            Drag(c.drag[0], c.drag[1], c.drag[2], c.drag[3]);
            // While the button is held there is one frame; the release brings it to two.
            EXPECT_EQ(Frames(Doc()).size(), 2u);
        }
        auto* spin = Part<QDoubleSpinBox>(dialog, "doubleSpinBox");
        if (!c.typedTolerance.isEmpty()) {
            // Selects the present text so that the typed digits replace it instead of being
            // inserted into it.
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, c.typedTolerance);
        }
        for (int i = 0; i < c.stepsUp; ++i) {
            QTest::keyClick(spin, Qt::Key_Up);
        }
        if (c.offScreen) {
            QTest::mouseClick(Part<QCheckBox>(dialog, "checkBox"), Qt::LeftButton);
        }
        switch (c.confirm) {
        case Confirm::OkButton:
            QTest::mouseClick(Part<QPushButton>(dialog, "OKpushButton"), Qt::LeftButton);
            break;
        case Confirm::EnterInView:
            EventDriver(View()).PressKey(rask::ActionKeys::Enter);
            break;
        case Confirm::KeypadEnterInDialog:
            // The keypad's Enter is Key_Enter, a different key from Key_Return on the main
            // keyboard, which does not confirm in this dialog.
            QTest::keyClick(spin, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }

        EXPECT_EQ(JournalInputs(), std::vector<std::wstring>{c.input});
        // Fatal, because front() on an empty vector would be undefined.
        ASSERT_EQ(Probe().points.size(), 1u);
        const PointSeen& seen = Probe().points.front();
        EXPECT_EQ(seen.input, c.input);
        // The frames must be out of the document and the view already redrawn when the validator
        // is called; otherwise the orange lines would be part of the picture. The element count
        // checks the first, the pixel count the second.
        EXPECT_EQ(seen.frames, 0u);
        EXPECT_EQ(seen.orangePixels, 0);
        // Still on top at the call, with its status marked; the host ends it afterwards.
        EXPECT_EQ(seen.actionStatus, static_cast<int>(rask::ActionFinishStatus::Finished));
        ExpectCaptureEnded();
        // Ends the action from kBelowCommandId. Left running, it would make the next case start at
        // depth 1 and end at depth 2 instead of 1.
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kPoppingCommandId));
        RestartJournal();
    }
}

TEST_F(SnapshotCaptureTest, DragDrawsDashedOrangeFramesAcrossTheDraggedPixels)
{
    QDialog* dialog = StartCapture();
    ASSERT_NE(dialog, nullptr);
    Drag(300, 400, 100, 50, [this] {
        const auto frames = Frames(Doc());
        // A fatal assertion inside the lambda leaves only the lambda. The drag still finishes, so
        // the button does not stay pressed in the view.
        ASSERT_EQ(frames.size(), 1u);
        // The rubber band shows in every view.
        EXPECT_FALSE(frames.front()->GetModelViewId().IsValidId());
        EXPECT_GT(OrangePixels(View()), 0);
    });
    const auto frames = Frames(Doc());
    ASSERT_EQ(frames.size(), 2u);
    // After the release exactly one of the two frames is bound to this view; the other does not
    // carry this view's id.
    const int framed =
        std::count_if(frames.begin(), frames.end(), [this](const rask::IPureGraphicsElement* f) {
            return f->GetModelViewId() == View()->GetModelViewId();
        });
    EXPECT_EQ(framed, 1);
    EXPECT_GT(OrangePixels(View()), 0);
    // Only the box from SetUp counts as a model element. Together with the empty undo list this
    // shows that framing leaves no trace in the user's document.
    EXPECT_EQ(Doc()->GetModelElementCount(), 1u);
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());

    for (const rask::IPureGraphicsElement* frame : frames) {
        const rask::IGraphicsElementShape* shape = frame->GetModelShape()->GetGraphicsElementShape();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetRenderLayer(), 7);
        EXPECT_FALSE(shape->IsSnappable());
        const auto* style = rask::IGraphicsStyle::Cast(Doc()->GetElement(shape->GetGraphicsStyleId()));
        ASSERT_NE(style, nullptr);
        EXPECT_TRUE(style->IsTransient());
        const auto data = style->GetGraphicsStyleData();
        EXPECT_EQ(data->GetColor(), rask::Color::Orange);
        EXPECT_EQ(data->GetLineTypeName(), L"Overhead");
        ASSERT_EQ(shape->GetChildrenCount(), 4);
        // The four lines have eight end points, projected back to pixels. In a set they fall
        // together to four corners only if the outline is closed, and neither the order nor the
        // direction of the lines matters.
        std::set<std::pair<int, int>> corners;
        for (int i = 0; i < 4; ++i) {
            const auto* line = dynamic_cast<const rask::IGraphicsLine*>(shape->GetChild(i));
            ASSERT_NE(line, nullptr);
            for (const Vector3d& p : {line->GetStartPoint(), line->GetEndPoint()}) {
                int x = 0;
                int y = 0;
                float depth = 0.0f;
                ASSERT_TRUE(rask::UiViewUtility::WorldPositionToScreenPosition(View(), p, x, y, depth));
                corners.insert({x, y});
            }
        }
        EXPECT_EQ(corners, (std::set<std::pair<int, int>>{{100, 50}, {300, 50}, {300, 400}, {100, 400}}));
    }

    QTest::mouseClick(Part<QPushButton>(dialog, "CancelpushButton"), Qt::LeftButton);
    FlushDeferredDeletes();
    EXPECT_TRUE(Frames(Doc()).empty());
    EXPECT_EQ(OrangePixels(View()), 0);
    EXPECT_TRUE(JournalInputs().empty());
}

// The frame lies across the view direction, so that it covers the dragged pixels from any camera.
TEST_F(SnapshotCaptureTest, FrameIsScreenAlignedUnderATiltedCamera)
{
    rask::ICamera* camera = View()->GetCanvas()->GetCamera();
    ASSERT_TRUE(camera->SetOrientation(Vector3d(1, 1, -1), Vector3d::UnitZ));
    View()->Redraw();
    QDialog* dialog = StartCapture();
    ASSERT_NE(dialog, nullptr);
    Drag(520, 150, 260, 330);
    const auto frames = Frames(Doc());
    ASSERT_EQ(frames.size(), 2u);
    const Vector3d direction = camera->GetDirection();
    for (const rask::IPureGraphicsElement* frame : frames) {
        const rask::IGraphicsElementShape* shape = frame->GetModelShape()->GetGraphicsElementShape();
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->GetChildrenCount(), 4);
        std::set<std::pair<int, int>> corners;
        // The position of each corner along the view direction. Equal values mean that the frame
        // lies in a plane perpendicular to that direction.
        std::vector<double> depths;
        for (int i = 0; i < 4; ++i) {
            const auto* line = dynamic_cast<const rask::IGraphicsLine*>(shape->GetChild(i));
            ASSERT_NE(line, nullptr);
            int x = 0;
            int y = 0;
            float depth = 0.0f;
            ASSERT_TRUE(rask::UiViewUtility::WorldPositionToScreenPosition(View(), line->GetStartPoint(), x,
                                                                           y, depth));
            // Only start points are collected here, so the lines must run head to tail: the four
            // starts have to be the four different corners. The drag from (520, 150) to (260, 330)
            // mixes the minimum and maximum of the two axes.
            corners.insert({x, y});
            depths.push_back(line->GetStartPoint().Dot(direction));
        }
        EXPECT_EQ(corners, (std::set<std::pair<int, int>>{{260, 150}, {520, 150}, {520, 330}, {260, 330}}));
        for (double depth : depths) {
            EXPECT_NEAR(depth, depths.front(), 1e-6);
        }
    }
    QTest::mouseClick(Part<QPushButton>(dialog, "CancelpushButton"), Qt::LeftButton);
}

TEST_F(SnapshotCaptureTest, FramesOfADocumentShareOneStyleUntilItGoes)
{
    QDialog* dialog = StartCapture();
    ASSERT_NE(dialog, nullptr);
    // Collects the style ids in a set, so two frames that use the same style give one entry. An
    // empty set would mean that no frames were found, which the size checks below rule out.
    auto styleOfFrames = [this](rask::IDocument* document) {
        std::set<std::int64_t> ids;
        for (const rask::IPureGraphicsElement* frame : Frames(document)) {
            ids.insert(frame->GetModelShape()->GetGraphicsElementShape()->GetGraphicsStyleId().AsInt64());
        }
        return ids;
    };
    Drag(100, 100, 200, 200);
    const std::set<std::int64_t> first = styleOfFrames(Doc());
    ASSERT_EQ(first.size(), 1u);
    Drag(150, 120, 400, 300);
    EXPECT_EQ(styleOfFrames(Doc()), first);

    // A style that went (temporary elements may be purged) is made anew, not named dead.
    ASSERT_TRUE(Doc()->DeleteElement(rask::ElementId::Create(*first.begin()), 0));
    Drag(150, 120, 400, 300);
    const std::set<std::int64_t> renewed = styleOfFrames(Doc());
    ASSERT_EQ(renewed.size(), 1u);
    // The new style must have a new id. The cast that follows shows that the id also leads to a
    // living style in the document.
    EXPECT_NE(renewed, first);
    EXPECT_NE(rask::IGraphicsStyle::Cast(Doc()->GetElement(rask::ElementId::Create(*renewed.begin()))),
              nullptr);
    QTest::mouseClick(Part<QPushButton>(dialog, "CancelpushButton"), Qt::LeftButton);
    FlushDeferredDeletes();

    // Opens a second document, and the next capture is started and dragged in its view. It is
    // destroyed at the end of the test body, before TearDown.
    SceneBuilder other(L"另一个项目");
    QDialog* otherDialog = StartCapture();
    ASSERT_NE(otherDialog, nullptr);
    EventDriver driver(other.GetView());
    driver.LButtonDown(100, 100);
    driver.MoveTo(200, 200);
    driver.LButtonUp(200, 200);
    // The ids of the two documents are not compared, because equal numbers in different documents
    // would prove nothing. What counts is that the id resolves to a style in the document that
    // owns the frames.
    const std::set<std::int64_t> otherStyles = styleOfFrames(other.GetDocument());
    ASSERT_EQ(otherStyles.size(), 1u);
    EXPECT_NE(rask::IGraphicsStyle::Cast(
                  other.GetDocument()->GetElement(rask::ElementId::Create(*otherStyles.begin()))),
              nullptr);
    QTest::mouseClick(Part<QPushButton>(otherDialog, "CancelpushButton"), Qt::LeftButton);
    // The dialog has to go while the second document still exists, since other is destroyed as
    // soon as the body ends.
    FlushDeferredDeletes();
    EXPECT_TRUE(Frames(other.GetDocument()).empty());
}

TEST_F(SnapshotCaptureTest, OffScreenBoxStopsAndRestoresFraming)
{
    QDialog* dialog = StartCapture();
    ASSERT_NE(dialog, nullptr);
    auto* check = Part<QCheckBox>(dialog, "checkBox");
    auto* description = Part<QLabel>(dialog, "label_ValidatorDescription");
    Drag(300, 400, 100, 50);
    ASSERT_EQ(Frames(Doc()).size(), 2u);

    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(Frames(Doc()).empty());
    EXPECT_EQ(OrangePixels(View()), 0);
    // Cursor, frames and description change together on the click, and the tests below rely on
    // them to see which mode is active.
    EXPECT_EQ(Innermost(View())->GetCursorType(), kArrowCursor);
    EXPECT_EQ(description->text(), kOffScreenDescription);
    // Drags neither frame nor change the scope now.
    Drag(10, 20, 30, 40);
    EXPECT_TRUE(Frames(Doc()).empty());
    // A tolerance change shows the area text again but keeps the mode.
    QTest::keyClick(Part<QDoubleSpinBox>(dialog, "doubleSpinBox"), Qt::Key_Up);
    EXPECT_EQ(description->text(), kAreaDescription);

    // Unticks and ticks again. The box ends up checked as before, but the second click sets the
    // off-screen text anew after the tolerance change had replaced it.
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(description->text(), kOffScreenDescription);
    QTest::mouseClick(Part<QPushButton>(dialog, "OKpushButton"), Qt::LeftButton);
    // The scope is still that of the first drag, since the one to (30, 40) was made in off-screen
    // mode. One step up turned 0.01 into 0.011.
    EXPECT_EQ(JournalInputs(),
              std::vector<std::wstring>{L"Scope={100,50,300,400} Tolerance=0.011 OffScreen=1"});
    FlushDeferredDeletes();

    // Unticked, framing works again.
    QDialog* again = StartCapture();
    ASSERT_NE(again, nullptr);
    auto* againCheck = Part<QCheckBox>(again, "checkBox");
    QTest::mouseClick(againCheck, Qt::LeftButton);
    QTest::mouseClick(againCheck, Qt::LeftButton);
    EXPECT_FALSE(againCheck->isChecked());
    EXPECT_EQ(Innermost(View())->GetCursorType(), kFramingCursor);
    EXPECT_EQ(Part<QLabel>(again, "label_ValidatorDescription")->text(), kAreaDescription);
    Drag(10, 20, 30, 40);
    EXPECT_EQ(Frames(Doc()).size(), 2u);
    QTest::mouseClick(Part<QPushButton>(again, "OKpushButton"), Qt::LeftButton);
    // The journal was not restarted, so both points are there in order. The second has tolerance
    // 0.01 and OffScreen=0 again: a new dialog starts from the defaults and not from the last
    // values.
    EXPECT_EQ(JournalInputs(),
              (std::vector<std::wstring>{L"Scope={100,50,300,400} Tolerance=0.011 OffScreen=1",
                                         L"Scope={10,20,30,40} Tolerance=0.01 OffScreen=0"}));
}

// Keys in the view and in the dialog: what confirms, what closes, what does nothing.
TEST_F(SnapshotCaptureTest, KeysConfirmOrCloseTheCapture)
{
    enum class Where
    {
        View,
        Dialog
    };
    struct Case
    {
        const char* name;
        Where where;
        int key; // a host key code in the view, a Qt key in the dialog
        Qt::KeyboardModifiers modifiers;
        bool closes;
        bool writesPoint;
    };
    // Closing and writing a point are separate outcomes: Enter does both, Escape only closes, and
    // Return or an unused letter does neither. In the dialog the keys go to the spin box, which
    // has to let Enter and Escape take effect on the capture.
    const Case cases[] = {
        {"Enter in the view", Where::View, rask::ActionKeys::Enter, Qt::NoModifier, true, true},
        {"Escape in the view", Where::View, rask::ActionKeys::Escape, Qt::NoModifier, true, false},
        {"keypad Enter in the dialog", Where::Dialog, Qt::Key_Enter, Qt::KeypadModifier, true, true},
        {"Escape in the dialog", Where::Dialog, Qt::Key_Escape, Qt::NoModifier, true, false},
        {"Return in the dialog", Where::Dialog, Qt::Key_Return, Qt::NoModifier, false, false},
        {"a letter in the view", Where::View, 'A', Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartJournal();
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kBelowCommandId));
        QDialog* dialog = StartCapture();
        ASSERT_NE(dialog, nullptr);
        Drag(300, 400, 100, 50);
        if (c.where == Where::View) {
            EventDriver(View()).PressKey(c.key);
        } else {
            QTest::keyClick(Part<QDoubleSpinBox>(dialog, "doubleSpinBox"), static_cast<Qt::Key>(c.key),
                            c.modifiers);
        }
        EXPECT_EQ(JournalInputs().size(), c.writesPoint ? 1u : 0u);
        if (c.closes) {
            ExpectCaptureEnded();
        } else {
            // A key without effect must leave the same dialog open, the capture above the action
            // from kBelowCommandId, and both frames in place.
            EXPECT_EQ(OpenDialog(), dialog);
            EXPECT_EQ(EventDriver(View()).GetActionDepth(), 2);
            EXPECT_EQ(Frames(Doc()).size(), 2u);
        }
        // Cleans up for either outcome: it ends just the action underneath if the capture has
        // closed, or the capture as well if it is still running. The frames must be gone in both
        // cases.
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kPoppingCommandId));
        FlushDeferredDeletes();
        EXPECT_TRUE(Frames(Doc()).empty());
    }
}

// The host's mouse marker would show in the snapshots: off while the dialog is open, then as it was.
TEST_F(SnapshotCaptureTest, MousePositionMarkerIsOffWhileTheDialogIsOpen)
{
    enum class Close
    {
        Ok,
        Cancel,
        WindowFrame,
        HostEndsTheAction
    };
    // Both starting states are needed: a dialog that simply switched the mode on when closing
    // would pass with true and fail with false.
    for (const bool before : {true, false}) {
        for (const Close close : {Close::Ok, Close::Cancel, Close::WindowFrame, Close::HostEndsTheAction}) {
            SCOPED_TRACE(std::string(before ? "on" : "off") + " before, close " +
                         std::to_string(static_cast<int>(close)));
            Probe().points.clear();
            rask::DebugModeManager::Singleton().SetDebugMode(kMousePositionMode, before);
            QDialog* dialog = StartCapture();
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(rask::DebugModeManager::Singleton().IsDebugModeSet(kMousePositionMode));
            switch (close) {
            case Close::Ok:
                QTest::mouseClick(Part<QPushButton>(dialog, "OKpushButton"), Qt::LeftButton);
                ASSERT_EQ(Probe().points.size(), 1u);
                // The probe recorded this during the journal call, so it shows that the mode is
                // restored only after the point was written.
                EXPECT_FALSE(Probe().points.front().mousePositionMode);
                break;
            case Close::Cancel:
                QTest::mouseClick(Part<QPushButton>(dialog, "CancelpushButton"), Qt::LeftButton);
                break;
            case Close::WindowFrame:
                EXPECT_TRUE(dialog->close());
                break;
            case Close::HostEndsTheAction:
                ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kPoppingCommandId));
                break;
            }
            // Closed by the user, the dialog restores it at once; ended by the host, when it goes.
            if (close != Close::HostEndsTheAction) {
                EXPECT_EQ(rask::DebugModeManager::Singleton().IsDebugModeSet(kMousePositionMode), before);
            }
            FlushDeferredDeletes();
            EXPECT_TRUE(DialogWindows().empty());
            // No action was started underneath here, so ending the capture leaves the view without
            // one.
            EXPECT_EQ(EventDriver(View()).GetActionDepth(), 0);
            EXPECT_EQ(rask::DebugModeManager::Singleton().IsDebugModeSet(kMousePositionMode), before);
        }
    }
}

// Ended by the host, the action is gone before the dialog: a click that still reaches the dialog must not
// reach the action.
TEST_F(SnapshotCaptureTest, DialogOutlivingItsActionTouchesNoAction)
{
    // The QPointer turns null when the dialog is deleted. A plain pointer would dangle after the
    // flush and could not show whether the deletion took place.
    QPointer<QDialog> dialog = StartCapture();
    ASSERT_NE(dialog, nullptr);
    Drag(300, 400, 100, 50);
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kPoppingCommandId));
    EXPECT_EQ(EventDriver(View()).GetActionDepth(), 0);
    EXPECT_TRUE(Frames(Doc()).empty());
    // Ending the action only schedules the deletion; no deferred events have been sent yet, so the
    // dialog can still be clicked.
    ASSERT_FALSE(dialog.isNull());
    // A new capture runs when the old dialog is clicked: the click must not end it.
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));
    QTest::mouseClick(Part<QCheckBox>(dialog, "checkBox"), Qt::LeftButton);
    QTest::mouseClick(Part<QPushButton>(dialog, "OKpushButton"), Qt::LeftButton);
    FlushDeferredDeletes();
    EXPECT_TRUE(dialog.isNull());
    // Depth 1 is the new capture alone: the OK click on the old dialog did not finish it. The
    // framing cursor checked next shows that the old check box did not switch it to off-screen
    // mode either.
    EXPECT_EQ(EventDriver(View()).GetActionDepth(), 1);
    EXPECT_EQ(Innermost(View())->GetCursorType(), kFramingCursor);
    QDialog* current = OpenDialog();
    ASSERT_NE(current, nullptr);
    QTest::mouseClick(Part<QPushButton>(current, "CancelpushButton"), Qt::LeftButton);
    FlushDeferredDeletes();
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(SnapshotCaptureTest, RebuildSwitchRebuildsTheSceneOnEachClearing)
{
    const rask::DebugMode* mode = rask::DebugModeManager::Singleton().FindDebugMode(kRebuildMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetDescription(), L"开启机电截图验证器时是否重建场景");
    rask::ICanvas* canvas = View()->GetCanvas();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        rask::DebugModeManager::Singleton().SetDebugMode(kRebuildMode, on);
        QDialog* dialog = StartCapture();
        ASSERT_NE(dialog, nullptr);
        // The canvas has already been rebuilt an unknown number of times, so only differences from
        // this value are compared.
        const int start = canvas->GetRebuildCount();
        // Each press clears: two drags, two rebuilds.
        Drag(100, 100, 200, 200);
        Drag(150, 150, 250, 250);
        EXPECT_EQ(canvas->GetRebuildCount() - start, on ? 2 : 0);
        QTest::mouseClick(Part<QCheckBox>(dialog, "checkBox"), Qt::LeftButton);
        // Ticking the off-screen box clears the frames once more, which makes three after the two
        // drags. With the switch off the difference stays 0 throughout.
        EXPECT_EQ(canvas->GetRebuildCount() - start, on ? 3 : 0);
        // The finish clears, and so does the end of the action.
        QTest::mouseClick(Part<QPushButton>(dialog, "OKpushButton"), Qt::LeftButton);
        // OK adds two clearings to the three before it, giving 5. Merging or moving a clearing in
        // the finish path changes this number.
        EXPECT_EQ(canvas->GetRebuildCount() - start, on ? 5 : 0);
        FlushDeferredDeletes();
    }
}

// Qt takes the number formats from the environment; the journal keeps the "." form.
TEST_F(SnapshotCaptureTest, CommaDecimalLocaleStillWritesAPoint)
{
    // Both the C library's and Qt's default locale, as Qt sets them from the environment.
    struct GermanLocale
    {
        // With a null argument setlocale only reports the current locale. The text is copied into
        // a string because a later setlocale call may overwrite the returned buffer.
        GermanLocale() : previousC(std::setlocale(LC_ALL, nullptr))
        {
            // When the locale is not installed, setlocale returns null and changes nothing; the
            // test then skips itself instead of passing without a comma locale.
            active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        }
        ~GermanLocale()
        {
            // Runs on leaving the test body by whatever path, including the skip and a fatal
            // assertion, so that the next tests do not inherit the German formats.
            QLocale::setDefault(previousQt);
            std::setlocale(LC_ALL, previousC.c_str());
        }
        std::string previousC;
        // Default-constructed before the constructor body runs, so it holds the default locale
        // that was in force before setDefault replaced it.
        QLocale previousQt;
        bool active = false;
    } german;
    if (!german.active) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    // Proves that Qt really formats with a comma now. Otherwise the point expected below would say
    // nothing about the dialog.
    ASSERT_EQ(QLocale().toString(0.5), QStringLiteral("0,5"));

    struct Case
    {
        const char* name;
        QString typed;
        int stepsUp;
    };
    // Two ways to the same value: five steps of 0.001 up from 0.01, and the typed text. They check
    // that the spin box both shows and accepts the point under a comma locale.
    const Case cases[] = {{"stepped", {}, 5}, {"typed", QStringLiteral("0.015"), 0}};
    // Grows by one entry per case, because the journal keeps recording across the loop and
    // JournalInputs returns the earlier points as well.
    std::vector<std::wstring> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog* dialog = StartCapture();
        ASSERT_NE(dialog, nullptr);
        auto* spin = Part<QDoubleSpinBox>(dialog, "doubleSpinBox");
        if (!c.typed.isEmpty()) {
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, c.typed);
        }
        for (int i = 0; i < c.stepsUp; ++i) {
            QTest::keyClick(spin, Qt::Key_Up);
        }
        EXPECT_EQ(spin->text().toStdWString(), L"0.015");
        QTest::mouseClick(Part<QPushButton>(dialog, "OKpushButton"), Qt::LeftButton);
        FlushDeferredDeletes();
        expected.push_back(L"Scope={0,0,1682,845} Tolerance=0.015 OffScreen=0");
        EXPECT_EQ(JournalInputs(), expected);
    }
}

} // namespace
