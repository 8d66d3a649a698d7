/*
 * Checks SnapshotValidator from taking a canvas image to comparing two of them, partly with the
 * real image tool and partly with scripts that print chosen metrics. A test sets an input text,
 * passes an output name ending in .xml, and finds the image beside it as a .png with the same
 * stem. Compare takes two such .xml names, runs the tool for PHASH and RMSE, and returns a verdict
 * with a message. Canvas, document, journal and environment variables are state outside the
 * validator, so the fixture resets them around each test.
 */
#include "SnapshotTestSupport.h"
#include "SnapshotValidator/SnapshotValidator.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "rask/JournalUtils.h"
#include "rask/Vector3d.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/JournalControl.h"
#include "rask/testing/SceneBuilder.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <cstdio>
#include <locale>
#include <memory>
#include <string>
#include <vector>

using namespace snapshottest;
using rask::Vector3d;
using rask::testing::JournalControl;

namespace {

// The journal test looks the validator up by this text, so it has to equal what GetName returns.
const wchar_t* const kValidatorName = L"机电截图验证器";
// Expected image sizes, clipped scopes and the pixel sizes in messages are worked out from these
// two numbers, some of them written as literals such as 1682. A change here has to be carried
// through to those.
const int kWidth = 1682;
const int kHeight = 845;
// The centre of the canvas holds a box; the change of the model covers the right half of this scope.
const std::wstring kCentreInput = L"Scope={500,200,1182,645} Tolerance=0.01 OffScreen=0";

// Builds the whole message, because tests compare it for equality. The percent text is the
// tolerance times 100 with one decimal, so 0.01 is passed as "1.0".
std::wstring DifferenceMessage(const std::wstring& percent, const std::wstring& diffName)
{
    return L"截图对比在" + percent +
           L"%的容差范围内存在差异！\n\n差异内容请查看日志validator文件夹内的文件：\n" + diffName +
           L"\n\n截图比较相同的部分会以淡色显示，差异部分会以红色高亮显示！";
}

// Only the start of the message is fixed. Tests look for this with rfind(text, 0) == 0 and then
// search the rest for the particular reason.
const std::wstring kToolFailure = L"截图比较工具运行失败：\n";

} // namespace

// A 1682 x 845 plan view at 10 model units per pixel, centred on the origin, with a box in the centre and
// one near the upper left corner.
class SnapshotValidatorTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The guards have already saved the values of the surrounding environment. Clearing both
        // here keeps a machine's own tool setting from deciding a test.
        m_tool.Unset();
        m_timeout.Unset();
        BuildScene();
    }
    void TearDown() override
    {
        // A test that ends early through an ASSERT may leave recording or replaying on, so both
        // are stopped before the scene goes.
        JournalControl::StopRecording();
        JournalControl::StopReplaying();
        m_scene.reset();
        HostTest::TearDown();
    }

    // A fresh document, current, in place of any other.
    void BuildScene()
    {
        // The old builder is destroyed before the session is reset, and the new one is made only
        // afterwards. A plain assignment would construct the new scene while the old one still
        // existed.
        m_scene.reset();
        rask::testing::HostTestApi::ResetSession();
        m_scene = std::make_unique<rask::testing::SceneBuilder>();
        Canvas()->Resize(kWidth, kHeight);
        // At 10 units per pixel this box is 400 x 200 pixels around the canvas centre, columns 641
        // to 1041, which lies well inside the scope 500 to 1182.
        m_scene->AddBoxElement(L"中心", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                               Vector3d(-2000, -1000, 0), Vector3d(2000, 1000, 100));
        // This box covers about columns 51 to 251 and rows 103 to 292. It gives the scopes that
        // start near the upper left corner something other than background.
        m_scene->AddBoxElement(L"左上", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                               Vector3d(-7900, 1300, 0), Vector3d(-5900, 3200, 100));
    }

    rask::ICanvas* Canvas() const { return m_scene->GetView()->GetCanvas(); }

    // Adds a box over the right half of the centre scope.
    void ChangeModel()
    {
        // On screen the new box runs from column 841 to 1181 and from about row 222 to 622, so it
        // stays inside the centre scope and differs clearly from the baseline.
        m_scene->AddBoxElement(L"改动", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                               Vector3d(0, -2000, 0), Vector3d(3400, 2000, 100));
        // An area snapshot is taken from the displayed frame, so without a redraw it could still
        // show the scene before the change.
        m_scene->GetView()->Redraw();
    }

    // The output name folder/validator/name, with the folder made.
    static fs::path OutputIn(const fs::path& folder, const std::string& name)
    {
        // The validator subfolder is made here, so tests can list it even when no snapshot was
        // written.
        fs::create_directories(folder / "validator");
        return folder / "validator" / name;
    }

    // The ASSERT leaves only this helper, not the calling test. After a failed snapshot the caller
    // goes on and reports further failures that follow from it.
    void Snap(tolv::SnapshotValidator& validator, const std::wstring& input, const fs::path& output)
    {
        validator.SetValidatorInput(input);
        ASSERT_TRUE(validator.GenerateOutputResult(Wide(output)));
    }

    // A fake tool that prints the given first lines for PHASH and RMSE and exits with the status; it notes
    // its arguments in calls.txt beside itself.
    fs::path FakeTool(const std::string& name, const std::string& phashOutput, const std::string& rmseOutput,
                      int exitCode)
    {
        // The name may hold a subfolder, as in "case1/compare". Each such tool then has its own
        // calls.txt, and the calls of different cases do not mix.
        const fs::path tool = TempPath() / "tools" / name;
        // Both outputs become shell printf formats in single quotes: "0.5\\n" in C++ source
        // reaches the script as 0.5\n and prints a line end. They must therefore hold no single
        // quote and no percent sign. An argument must equal PHASH or RMSE exactly to trigger its
        // output, and the exit status is the same for both runs.
        WriteScript(tool,
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/calls.txt\"\n"
                    "for a in \"$@\"; do\n"
                    "  case \"$a\" in\n"
                    "    PHASH) printf '" +
                        phashOutput +
                        "' >&2;;\n"
                        "    RMSE) printf '" +
                        rmseOutput +
                        "' >&2;;\n"
                        "  esac\n"
                        "done\n"
                        "exit " +
                        std::to_string(exitCode) + "\n");
        return tool;
    }

    // Gives one entry per argument, over all runs so far, as the script appends. If the tool never
    // ran there is no calls.txt and the result is empty, which tests use as proof that no process
    // was started.
    std::vector<std::string> ToolCalls(const fs::path& tool) const
    {
        std::vector<std::string> lines;
        std::ifstream in(tool.parent_path() / "calls.txt");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // A baseline and a result image of the unchanged scene in folders of their own.
    void MakeBaselineAndResult(const fs::path& baseline, const fs::path& result)
    {
        // Both images come from the same scene without a change between them, so any difference
        // that a test sees afterwards comes from the tool or from what the test altered.
        tolv::SnapshotValidator validator;
        Snap(validator, kCentreInput, baseline);
        Snap(validator, kCentreInput, result);
    }

    // Snapshots below the folders given (in their validator/), named by the stem: the unchanged one passes
    // and leaves only its image, the changed one fails naming its difference image and leaves the evidence.
    void ExpectUnchangedPassesAndChangedFails(const fs::path& baselineFolder, const fs::path& sameFolder,
                                              const fs::path& changedFolder, const std::string& stem)
    {
        const fs::path baseline = OutputIn(baselineFolder, stem + ".xml");
        const fs::path same = OutputIn(sameFolder, stem + ".xml");
        const fs::path changed = OutputIn(changedFolder, stem + ".xml");
        tolv::SnapshotValidator validator;
        // The order matters: baseline and unchanged result are taken first, then the model
        // changes, then the third image is taken. All three exist before the first comparison.
        Snap(validator, kCentreInput, baseline);
        Snap(validator, kCentreInput, same);
        ChangeModel();
        Snap(validator, kCentreInput, changed);

        std::wstring message;
        EXPECT_TRUE(validator.Compare(Wide(baseline), Wide(same), message))
            << rask::StringUtil::ToString(message);
        // After a pass the metric files and the difference image must be gone from the result
        // folder, leaving just the snapshot.
        EXPECT_EQ(FileNames(same.parent_path()), std::set<std::string>{stem + ".png"});
        EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(changed), message));
        EXPECT_EQ(message, DifferenceMessage(L"1.0", rask::StringUtil::ToWString(stem + "_diff.png")));
        EXPECT_EQ(FileNames(changed.parent_path()),
                  (std::set<std::string>{stem + ".png", stem + "_diff.png", stem + "_phash_output.txt",
                                         stem + "_rmse_output.txt", stem + "_baseline.png"}));
        EXPECT_FALSE(LoadImage(changed.parent_path() / (stem + "_diff.png")).isNull());
        // The model still holds the extra box. A fresh scene lets a caller run this again in a
        // loop with a true baseline.
        BuildScene();
    }

    // The guards are members, so they restore the variables when the fixture object is destroyed,
    // which is after TearDown has run.
    EnvironmentGuard m_tool{"TOLV_IMAGE_TOOL"};
    EnvironmentGuard m_timeout{"TOLV_IMAGE_TOOL_TIMEOUT_MS"};
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
};

TEST_F(SnapshotValidatorTest, NameDescriptionAndCopiesOfTheInput)
{
    tolv::SnapshotValidator validator;
    EXPECT_EQ(validator.GetName(), kValidatorName);
    EXPECT_EQ(validator.GetDescription(), L"对画布整体截图后，进行图片比对");
    EXPECT_EQ(validator.GetValidatorInput(), L"");

    validator.SetValidatorInput(kCentreInput);
    tolv::SnapshotValidator copy(validator);
    EXPECT_EQ(copy.GetValidatorInput(), kCentreInput);
    tolv::SnapshotValidator assigned;
    // A different input is set first, so the check after the assignment proves that the old text
    // was replaced.
    assigned.SetValidatorInput(L"Scope={1,2,3,4}");
    assigned = validator;
    EXPECT_EQ(assigned.GetValidatorInput(), kCentreInput);
    tolv::SnapshotValidator& same = assigned;
    // Assigning an object to itself through a reference must keep its input text.
    assigned = same;
    EXPECT_EQ(assigned.GetValidatorInput(), kCentreInput);
    // The copy is changed and the original is read: the two must not share their text.
    copy.SetValidatorInput(L"OffScreen=1");
    EXPECT_EQ(validator.GetValidatorInput(), kCentreInput);
}

// The saved image is the scope's rectangle of the displayed frame: screen rows y1..y2 from the top are
// canvas rows H - y2 .. H - y1 from the bottom.
TEST_F(SnapshotValidatorTest, InputSelectsTheSavedPixels)
{
    struct Case
    {
        const char* name;
        std::wstring input;
        bool offScreen;
        // The displayed pixels expected in the file (top-down); width 0: no file.
        int x, y, width, height;
    };
    // A scope holds left, top, right and bottom, so {10,20,300,400} gives 290 x 380 pixels from
    // (10,20). Numbers outside the canvas are clipped: with the largest integers the result is
    // 1672 x 825. In {10,20,300} the bottom counts as 0, above the top of 20, so the area is
    // empty. A nonzero OffScreen ignores the scope and saves the whole view.
    const Case cases[] = {
        {"as the dialog writes it", L"Scope={10,20,300,400} Tolerance=0.01 OffScreen=0", false, 10, 20, 290,
         380},
        {"default scope", L"Scope={0,0,1682,845} Tolerance=0.01 OffScreen=0", false, 0, 0, kWidth, kHeight},
        {"no closing brace", L"Scope={10,20,300,400 Tolerance=0.01 OffScreen=0", false, 10, 20, 290, 380},
        {"blanks in the numbers", L"Scope={ 10, 20 ,300, 400}", false, 10, 20, 290, 380},
        {"no OffScreen= is an area", L"Scope={10,20,300,400} Tolerance=0.01", false, 10, 20, 290, 380},
        {"OffScreen=abc is an area", L"Scope={10,20,300,400} OffScreen=abc", false, 10, 20, 290, 380},
        {"negative numbers are clipped", L"Scope={-10,-20,300,400} OffScreen=0", false, 0, 0, 300, 400},
        {"the smallest numbers are clipped", L"Scope={-2147483648,-2147483648,300,400} OffScreen=0", false, 0,
         0, 300, 400},
        {"the largest numbers are clipped", L"Scope={10,20,2147483647,2147483647} OffScreen=0", false, 10, 20,
         kWidth - 10, kHeight - 20},
        {"a missing number is 0", L"Scope={10,20,300} OffScreen=0", false, 0, 0, 0, 0},
        {"no scope is four zeros", L"Tolerance=0.01 OffScreen=0", false, 0, 0, 0, 0},
        {"OffScreen=1", L"Scope={10,20,300,400} Tolerance=0.01 OffScreen=1", true, 0, 0, kWidth, kHeight},
        {"OffScreen=2", L"Scope={10,20,300,400} OffScreen=2", true, 0, 0, kWidth, kHeight},
    };
    // Taken once, as no case alters the scene. The conversion gives it the same pixel format as
    // LoadImage, which the equality checks rely on.
    const QImage displayed = Canvas()->GetDisplayedImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(displayed.size(), QSize(kWidth, kHeight));
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case keeps an image from an earlier one from being mistaken for this
        // one's.
        const fs::path output = OutputIn(TempPath() / "scope", "case_" + std::to_string(++number) + ".xml");
        tolv::SnapshotValidator validator;
        validator.SetValidatorInput(c.input);
        // An empty area requests no image, so that no point is made of it.
        EXPECT_EQ(validator.GenerateOutputResult(Wide(output)), c.width != 0);
        const fs::path image = output.parent_path() / ("case_" + std::to_string(number) + ".png");
        if (c.width == 0) {
            EXPECT_FALSE(fs::exists(image));
            continue;
        }
        const QImage saved = LoadImage(image);
        ASSERT_EQ(saved.size(), QSize(c.width, c.height));
        // Pixel (0,0) of the cut is background and (100,150) falls in the upper left box. For the
        // scope {10,20,300,400} that is canvas pixel (110,170), inside columns 51 to 251 and rows
        // 103 to 292.
        const QImage expected = displayed.copy(c.x, c.y, c.width, c.height);
        // Real content, not a blank frame.
        EXPECT_NE(expected.pixel(0, 0), expected.pixel(100, 150));
        if (c.offScreen) {
            // Rendered anew at the canvas size: the same scene without overlays.
            EXPECT_EQ(saved, displayed);
        } else {
            EXPECT_EQ(saved, expected);
        }
    }
    // Just the two empty scopes warn, in the order of the table, and each warning quotes its input
    // text. Clipped or malformed inputs that still give an area stay silent.
    EXPECT_EQ(m_warnings->Texts(),
              (std::vector<std::wstring>{L"截图范围为空，没有截图：Scope={10,20,300} OffScreen=0",
                                         L"截图范围为空，没有截图：Tolerance=0.01 OffScreen=0"}));
}

TEST_F(SnapshotValidatorTest, NoViewOrNoXmlNameSavesNothing)
{
    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(kCentreInput);
    const fs::path folder = TempPath() / "none";
    fs::create_directories(folder);
    // The view is present here, so the refusal comes from the name alone, which ends in .png
    // instead of .xml.
    EXPECT_FALSE(validator.GenerateOutputResult(Wide(folder / "step1.png")));

    // Now the name is right and the view is missing. The builder goes first, then the session that
    // held its document.
    m_scene.reset();
    rask::testing::HostTestApi::ResetSession();
    EXPECT_FALSE(validator.GenerateOutputResult(Wide(folder / "step1.xml")));
    EXPECT_TRUE(FileNames(folder).empty());
    // Unlike an empty scope, neither of these two cases gives a warning.
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(SnapshotValidatorTest, IdenticalSceneMatchesAndLeavesOnlyTheImages)
{
    const fs::path baseline = OutputIn(TempPath() / "baseline", "case_1.xml");
    const fs::path result = OutputIn(TempPath() / "result", "case_1.xml");
    MakeBaselineAndResult(baseline, result);

    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(kCentreInput);
    // A preset text shows that a passing comparison leaves the message parameter as it was,
    // instead of clearing it.
    std::wstring message = L"untouched";
    EXPECT_TRUE(validator.Compare(Wide(baseline), Wide(result), message));
    EXPECT_EQ(message, L"untouched");
    EXPECT_EQ(FileNames(result.parent_path()), std::set<std::string>{"case_1.png"});
    EXPECT_EQ(FileNames(baseline.parent_path()), std::set<std::string>{"case_1.png"});
}

TEST_F(SnapshotValidatorTest, ChangedModelFailsAndKeepsTheEvidence)
{
    struct Case
    {
        const char* name;
        std::wstring input;
    };
    // The two ways of taking an image are judged differently: an area may pass by PHASH, an
    // off-screen image only by RMSE. The changed model has to be caught by both.
    const Case cases[] = {
        {"area", kCentreInput},
        {"off screen", L"Scope={500,200,1182,645} Tolerance=0.01 OffScreen=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = TempPath() / c.name;
        const fs::path baseline = OutputIn(root / "baseline", "case_1.xml");
        const fs::path result = OutputIn(root / "result", "case_1.xml");
        tolv::SnapshotValidator validator;
        Snap(validator, c.input, baseline);
        ChangeModel();
        Snap(validator, c.input, result);
        // A baseline copy an earlier failed run left is replaced by this run's.
        std::ofstream(result.parent_path() / "case_1_baseline.png", std::ios::binary) << "stale";

        std::wstring message;
        EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
        EXPECT_EQ(message, DifferenceMessage(L"1.0", L"case_1_diff.png"));
        const fs::path folder = result.parent_path();
        EXPECT_EQ(FileNames(folder),
                  (std::set<std::string>{"case_1.png", "case_1_diff.png", "case_1_phash_output.txt",
                                         "case_1_rmse_output.txt", "case_1_baseline.png"}));
        // Compared byte for byte with the baseline, this would expose the old text "stale" if the
        // copy had been skipped because the file already existed.
        EXPECT_EQ(ReadBytes(folder / "case_1_baseline.png"),
                  ReadBytes(baseline.parent_path() / "case_1.png"));
        EXPECT_EQ(LoadImage(folder / "case_1_diff.png").size(), LoadImage(folder / "case_1.png").size());
        // The tool's own metric: normalised RMSE well above the 1 % tolerance.
        const std::string rmse = ReadBytes(folder / "case_1_rmse_output.txt");
        // The tool writes the absolute value first and the normalised one in parentheses, as in
        // "2585.49 (0.0394521)". Reading starts after the parenthesis and stod stops at the
        // closing one, giving 0.0394521.
        const std::size_t open = rmse.find('(');
        ASSERT_NE(open, std::string::npos) << rmse;
        EXPECT_GT(std::stod(rmse.substr(open + 1)), 0.01) << rmse;
        // The next case needs a baseline without the added box.
        BuildScene();
    }
}

TEST_F(SnapshotValidatorTest, MissingImagesFailBeforeAnyToolRuns)
{
    const fs::path baseline = OutputIn(TempPath() / "baseline", "case_1.xml");
    const fs::path result = OutputIn(TempPath() / "result", "case_1.xml");
    // This tool would report a perfect match. If Compare reached it, calls.txt would show it.
    const fs::path tool = FakeTool("compare", "0", "0 (0)", 0);
    m_tool.Set(tool.string());
    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(kCentreInput);
    std::wstring message;

    // Neither image exists yet, and the baseline is the one reported. Once it has been made, the
    // same call names the missing result.
    EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
    EXPECT_EQ(message, L"没有找到截图基线文件：\n" + Wide(baseline.parent_path() / "case_1.png"));

    Snap(validator, kCentreInput, baseline);
    EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
    EXPECT_EQ(message, L"没有找到截图结果文件：\n" + Wide(result.parent_path() / "case_1.png"));

    // The first name now points to an image that does exist. It is refused because it does not end
    // in .xml, and the message says which ending is expected.
    EXPECT_FALSE(validator.Compare(Wide(baseline.parent_path() / "case_1.png"), Wide(result), message));
    EXPECT_NE(message.find(L".xml"), std::wstring::npos);
    EXPECT_TRUE(ToolCalls(tool).empty());
    EXPECT_TRUE(FileNames(result.parent_path()).empty());
}

// The real tool cannot read the baseline: the comparison fails with the tool's own words, never as a pass
// by a metric of 0.
TEST_F(SnapshotValidatorTest, CorruptBaselineFailsWithTheToolsMessage)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const fs::path good = OutputIn(TempPath() / "good", "case_1.xml");
    tolv::SnapshotValidator validator;
    Snap(validator, kCentreInput, good);
    // A real image supplies the damaged ones: half of it keeps a valid start, and its first 8
    // bytes are just the PNG signature.
    const std::string png = ReadBytes(good.parent_path() / "case_1.png");
    const Case cases[] = {
        {"garbage", std::string(200, '\x5a')},
        {"truncated", png.substr(0, png.size() / 2)},
        {"empty", std::string()},
        {"header only", png.substr(0, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path baseline = OutputIn(TempPath() / c.name / "baseline", "case_1.xml");
        const fs::path result = OutputIn(TempPath() / c.name / "result", "case_1.xml");
        // The result image stays intact, so the failure can come only from the baseline.
        Snap(validator, kCentreInput, result);
        WriteBytes(baseline.parent_path() / "case_1.png", c.bytes);

        std::wstring message;
        EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
        ASSERT_EQ(message.rfind(kToolFailure, 0), 0u) << rask::StringUtil::ToString(message);
        // PHASH is the first of the two runs, so it is the one named when the baseline cannot be
        // read.
        EXPECT_NE(message.find(L"PHASH"), std::wstring::npos);
        std::string toolText = ReadBytes(result.parent_path() / "case_1_phash_output.txt");
        // Only the first line is compared, because the message need not repeat everything the tool
        // wrote.
        toolText = toolText.substr(0, toolText.find('\n'));
        ASSERT_FALSE(toolText.empty());
        EXPECT_NE(message.find(rask::StringUtil::ToWString(toolText)), std::wstring::npos)
            << rask::StringUtil::ToString(message);
        // The evidence copy is made of the raw bytes, so it is kept even where the baseline is no
        // image at all, including the empty file.
        EXPECT_EQ(ReadBytes(result.parent_path() / "case_1_baseline.png"), c.bytes);
    }
}

namespace {

// One row of the metric table: what a fake tool prints and returns, and which of three outcomes
// Compare must give. These are a pass, a difference message with a percentage, or a tool failure
// with a quoted text.
struct MetricCase
{
    const char* name;
    std::wstring input;
    // printf formats of what the tool writes to its error stream.
    std::string phash;
    // Read from the first opening parenthesis if there is one, otherwise from the start of the
    // line.
    std::string rmse;
    // Applies to both runs. Status 0 or 1 is accepted together with a number, while 2 is a failure
    // even after a readable number.
    int exitCode;
    bool pass;
    // The tolerance text of the difference message; empty: a tool failure whose message holds toolText.
    std::wstring percent;
    // Looked at only when pass is false and percent is empty. It is searched for within the
    // message, not compared with the whole.
    std::wstring toolText;
};

// An area passes when PHASH is below 1, otherwise when the normalised RMSE is below the tolerance.
// With PHASH 3 and RMSE 0.0394521, a tolerance of 0.05 passes and 0.03 fails as "3.0". Off screen,
// RMSE alone counts, so PHASH 0 does not help an RMSE of 0.5. The comparison is strict: a missing
// or unreadable tolerance is 0, and then even an RMSE of 0 fails. A first line without a number is
// a tool failure, not a metric of 0.
const MetricCase kMetricCases[] = {
    {"PHASH 0.5 passes", L"Scope={500,200,1182,645} Tolerance=0.01 OffScreen=0", "0.5\\n", "9 (0.9)\\n", 1,
     true, L"", L""},
    {"PHASH 1 is not below 1", L"Scope={500,200,1182,645} Tolerance=0.01 OffScreen=0", "1\\n", "9 (0.9)\\n",
     1, false, L"1.0", L""},
    {"PHASH 0 without a line end", L"Scope={500,200,1182,645} Tolerance=0.01", "0", "9 (0.9)", 0, true, L"",
     L""},
    {"RMSE below the tolerance", L"Scope={500,200,1182,645} Tolerance=0.05 OffScreen=0", "3\\n",
     "2585.49 (0.0394521)\\n", 1, true, L"", L""},
    {"RMSE above the tolerance", L"Scope={500,200,1182,645} Tolerance=0.03 OffScreen=0", "3\\n",
     "2585.49 (0.0394521)\\n", 1, false, L"3.0", L""},
    {"RMSE without ) below", L"Tolerance=0.05", "3\\n", "2585.49 (0.0394521\\n", 1, true, L"", L""},
    {"RMSE without ) above", L"Tolerance=0.03", "3\\n", "2585.49 (0.0394521\\n", 1, false, L"3.0", L""},
    {"RMSE without ( reads from the start", L"Tolerance=0.05", "3\\n", "0.04\\n", 1, true, L"", L""},
    {"only the first line counts", L"Tolerance=0.05", "3\\n0\\n", "0.9\\n0.01\\n", 1, false, L"5.0", L""},
    {"off screen is judged by RMSE alone", L"Scope={500,200,1182,645} Tolerance=0.01 OffScreen=1", "0\\n",
     "9 (0.5)\\n", 1, false, L"1.0", L""},
    {"OffScreen=2 is off screen", L"Tolerance=0.01 OffScreen=2", "0\\n", "9 (0.5)\\n", 1, false, L"1.0", L""},
    {"off screen within the tolerance", L"Tolerance=0.01 OffScreen=1", "5\\n", "0.5 (0.005)\\n", 1, true, L"",
     L""},
    {"no tolerance: identical still fails", L"Scope={0,0,10,10} OffScreen=1", "0\\n", "0 (0)\\n", 0, false,
     L"0.0", L""},
    {"Tolerance=abc is 0", L"Tolerance=abc OffScreen=1", "0\\n", "0 (0)\\n", 0, false, L"0.0", L""},
    {"0.0125 shows 1.2", L"Tolerance=0.0125 OffScreen=1", "0\\n", "9 (0.5)\\n", 1, false, L"1.2", L""},
    {"exit 2 with an error text", L"Tolerance=0.01", "compare: improper image header\\n", "", 2, false, L"",
     L"compare: improper image header"},
    {"exit 2 after a number", L"Tolerance=0.01", "0\\n", "0 (0)\\n", 2, false, L"", L"退出状态2"},
    {"empty output", L"Tolerance=0.01", "", "", 0, false, L"", L"（空）"},
    {"text without a number, exit 1", L"Tolerance=0.01", "unable to open image\\n", "", 1, false, L"",
     L"unable to open image"},
    {"RMSE run fails after PHASH", L"Tolerance=0.01 OffScreen=1", "0\\n", "memory allocation failed\\n", 1,
     false, L"", L"memory allocation failed"},
};

// Sets a comma-decimal locale for the C library, the C++ streams and Qt for its lifetime.
class CommaLocale
{
public:
    CommaLocale()
    {
        // The returned pointer belongs to the C library and may be overwritten by the next
        // setlocale call, so the name is copied at once.
        m_oldC = std::setlocale(LC_ALL, nullptr);
        // A null result means that the locale is not installed and nothing was changed, so there
        // is nothing to undo.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            return;
        }
        try {
            m_oldCpp = std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::runtime_error&) {
            // The C library has already been switched at this point. It is put back because the
            // destructor does nothing for an inactive object.
            std::setlocale(LC_ALL, m_oldC.c_str());
            return;
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Set last, so the destructor restores the three settings only when all of them were
        // changed.
        m_active = true;
    }
    ~CommaLocale()
    {
        if (m_active) {
            QLocale::setDefault(QLocale::c());
            // Setting a named C++ locale globally also sets the C locale. The C library's own
            // setting is therefore restored after it, so that the saved name has the last word.
            std::locale::global(m_oldCpp);
            std::setlocale(LC_ALL, m_oldC.c_str());
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
    std::string m_oldC;
    std::locale m_oldCpp;
};

} // namespace

class SnapshotMetricTest : public SnapshotValidatorTest
{
protected:
    // Each case against a fake tool; the images are real snapshots.
    void RunMetricCases()
    {
        const fs::path baseline = OutputIn(TempPath() / "baseline", "step1.xml");
        const fs::path shot = OutputIn(TempPath() / "shot", "step1.xml");
        // One pair of images serves the whole table. They are identical, so the verdicts follow
        // from what the fake tool prints and not from the pixels.
        MakeBaselineAndResult(baseline, shot);
        int number = 0;
        for (const MetricCase& c : kMetricCases) {
            SCOPED_TRACE(c.name);
            const std::string caseName = "case" + std::to_string(++number);
            // A folder for each case is needed because a failed comparison leaves its evidence
            // there, which would upset the file list expected of a later pass.
            const fs::path result = OutputIn(TempPath() / caseName, "step1.xml");
            fs::copy_file(shot.parent_path() / "step1.png", result.parent_path() / "step1.png");
            // The tool is named compare in a folder of its own, and the setting is replaced for
            // each row, so the number in the path ties tool and result to the same case.
            m_tool.Set(FakeTool(caseName + "/compare", c.phash, c.rmse, c.exitCode).string());

            tolv::SnapshotValidator validator;
            validator.SetValidatorInput(c.input);
            std::wstring message = L"untouched";
            EXPECT_EQ(validator.Compare(Wide(baseline), Wide(result), message), c.pass);
            const std::set<std::string> files = FileNames(result.parent_path());
            // The branches follow the three outcomes of a row. A pass must leave message and
            // folder as they were; both kinds of failure must keep a copy of the baseline.
            if (c.pass) {
                EXPECT_EQ(message, L"untouched");
                EXPECT_EQ(files, std::set<std::string>{"step1.png"});
            } else if (!c.percent.empty()) {
                EXPECT_EQ(message, DifferenceMessage(c.percent, L"step1_diff.png"));
                EXPECT_EQ(files.count("step1_baseline.png"), 1u);
            } else {
                EXPECT_EQ(message.rfind(kToolFailure, 0), 0u) << rask::StringUtil::ToString(message);
                EXPECT_NE(message.find(c.toolText), std::wstring::npos)
                    << rask::StringUtil::ToString(message);
                // A failing tool keeps the baseline copy too, although there may be no difference
                // image to go with it.
                EXPECT_EQ(files.count("step1_baseline.png"), 1u);
            }
        }
    }
};

TEST_F(SnapshotMetricTest, FirstLinesOfTheToolDecide)
{
    RunMetricCases();
}

TEST_F(SnapshotMetricTest, CommaDecimalLocaleReadsAndWritesTheSame)
{
    // In force until the end of the test, so both the reading of metrics and the writing of
    // percentages happen under the comma locale.
    CommaLocale locale;
    if (!locale.IsActive()) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    // Proves that the locale really took effect. Without a comma here, the run below would show
    // nothing beyond the plain test.
    ASSERT_STREQ(text, "0,5");
    RunMetricCases();
}

// The tool gets the metric and three absolute "png:" image names, PHASH first, and writes the metric to
// the error stream that the process start sends to the metric file.
TEST_F(SnapshotMetricTest, ToolGetsAnArgumentListAndTheImagesAsPngFiles)
{
    const fs::path baseline = OutputIn(TempPath() / "baseline", "step1.xml");
    const fs::path result = OutputIn(TempPath() / "result", "step1.xml");
    MakeBaselineAndResult(baseline, result);
    // The names are exact strings because the tool's argument list is compared as a whole. The
    // prefix states the image format, so the tool does not have to work it out from the name.
    const std::string bp = "png:" + (baseline.parent_path() / "step1.png").string();
    const std::string rp = "png:" + (result.parent_path() / "step1.png").string();
    const std::string diff = "png:" + (result.parent_path() / "step1_diff.png").string();

    struct Case
    {
        const char* name;
        // Where the tool is: the setting, the host executable's folder, or a folder on the PATH.
        std::string toolPath;
        bool viaSetting;
        // Arguments expected before -metric. A tool named magick is told to act as compare by its
        // first argument, while one named im-compare takes the options directly.
        std::vector<std::string> leading;
    };
    const std::string host = (TempPath() / "host").string();
    // The first two rows differ only in the tool's file name, which decides the form of the call.
    // The third finds magick without any setting.
    const Case cases[] = {
        {"setting, version 6 form", (TempPath() / "set6" / "im-compare").string(), true, {}},
        {"setting, version 7 form", (TempPath() / "set7" / "magick").string(), true, {"compare"}},
        {"magick beside the host", host + "/magick", false, {"compare"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tool(c.toolPath);
        // Printing 0 for both metrics makes the comparison pass, so the test can look at the
        // arguments alone.
        WriteScript(tool,
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/calls.txt\"\n"
                    "echo 0 >&2\n");
        if (c.viaSetting) {
            m_tool.Set(c.toolPath);
        } else {
            // The setting from the row before must go, otherwise the search would never reach the
            // host's folder.
            m_tool.Unset();
        }
        tolv::SnapshotValidator validator;
        validator.SetValidatorInput(L"Tolerance=0.01");
        std::wstring message;
        EXPECT_TRUE(validator.Compare(Wide(baseline), Wide(result), message))
            << rask::StringUtil::ToString(message);
        // Both metrics are run although PHASH 0 already decides for a pass. With magick that makes
        // twelve lines: compare, -metric, the metric and three images, twice.
        std::vector<std::string> expected;
        for (const char* metric : {"PHASH", "RMSE"}) {
            expected.insert(expected.end(), c.leading.begin(), c.leading.end());
            expected.insert(expected.end(), {"-metric", metric, bp, rp, diff});
        }
        EXPECT_EQ(ToolCalls(tool), expected);
    }
    // The setting wins over the host's magick.
    WriteScript(TempPath() / "set" / "compare", "echo 'set tool ran' >&2; exit 2\n");
    // The magick of the last row is still beside the host and would report 0. A failure with this
    // tool's own text proves which of the two ran.
    m_tool.Set((TempPath() / "set" / "compare").string());
    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(L"Tolerance=0.01");
    std::wstring message;
    EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
    EXPECT_NE(message.find(L"set tool ran"), std::wstring::npos);
}

TEST_F(SnapshotMetricTest, ToolOnThePathOrNoneAtAll)
{
    const fs::path baseline = OutputIn(TempPath() / "baseline", "step1.xml");
    const fs::path result = OutputIn(TempPath() / "result", "step1.xml");
    MakeBaselineAndResult(baseline, result);
    // Restores the PATH at the end of the test. Until then the scripts below can use only
    // built-ins and absolute names.
    EnvironmentGuard path("PATH");
    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(L"Tolerance=0.01");
    std::wstring message;

    const fs::path onPath = TempPath() / "bin" / "compare";
    // Only shell built-ins: the PATH holds nothing else.
    WriteScript(onPath, "printf '%s\\n' \"$@\" > '" + (onPath.parent_path() / "calls.txt").string() +
                            "'\necho '0 (0)' >&2\n");
    // A first entry that does not exist must not end the search: the tool is in the second one.
    path.Set("/nonexistent:" + onPath.parent_path().string());
    EXPECT_TRUE(validator.Compare(Wide(baseline), Wide(result), message))
        << rask::StringUtil::ToString(message);
    ASSERT_FALSE(ToolCalls(onPath).empty());
    // The script overwrites its record on each run, so this is the start of the last call. A tool
    // called compare gets no leading subcommand.
    EXPECT_EQ(ToolCalls(onPath).front(), "-metric");

    // This folder was never made, so the PATH leads to no tool, and neither setting nor host
    // supplies one.
    path.Set((TempPath() / "empty").string());
    EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
    EXPECT_EQ(message.rfind(kToolFailure, 0), 0u);
    EXPECT_NE(message.find(L"没有找到图片比较工具"), std::wstring::npos)
        << rask::StringUtil::ToString(message);

    // A setting that points to no file is reported with its full path, so a wrong setting can be
    // told from having no tool.
    m_tool.Set((TempPath() / "missing" / "magick").string());
    EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
    EXPECT_EQ(message.rfind(kToolFailure, 0), 0u);
    EXPECT_NE(message.find(Wide(TempPath() / "missing" / "magick")), std::wstring::npos)
        << rask::StringUtil::ToString(message);
    // The baseline copy is kept even though no tool was ever started.
    EXPECT_EQ(FileNames(result.parent_path()).count("step1_baseline.png"), 1u);
}

TEST_F(SnapshotMetricTest, HungToolIsStoppedByTheTimeout)
{
    const fs::path baseline = OutputIn(TempPath() / "baseline", "step1.xml");
    const fs::path result = OutputIn(TempPath() / "result", "step1.xml");
    MakeBaselineAndResult(baseline, result);
    const fs::path tool = TempPath() / "tools" / "compare";
    // A passing metric is printed before the hang, so output alone must not count as success.
    // Because exec replaces the shell, the waiting program is the started process itself and not a
    // child that could outlive it.
    WriteScript(tool, "echo 0 >&2\nexec tail -f /dev/null\n");
    m_tool.Set(tool.string());
    // Given in milliseconds and kept small for a short test. The same number must appear in the
    // message.
    m_timeout.Set("300");

    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(L"Tolerance=0.01");
    std::wstring message;
    EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
    EXPECT_EQ(message.rfind(kToolFailure, 0), 0u);
    EXPECT_NE(message.find(L"超时"), std::wstring::npos) << rask::StringUtil::ToString(message);
    EXPECT_NE(message.find(L"300 ms"), std::wstring::npos) << rask::StringUtil::ToString(message);
}

// Folder and file names that a shell or the tool's own name syntax would misread reach the real tool
// intact; nothing in them is run.
TEST_F(SnapshotValidatorTest, NamesWithShellAndToolCharactersWork)
{
    // The last folder starts with a dash, which a tool could take for an option if it were passed
    // as a bare relative name.
    const fs::path root = TempPath() / "a b \"dq\" 'sq' ; & $(touch canary) `touch canary` [1] @at" / "-lead";
    ExpectUnchangedPassesAndChangedFails(root / "baseline $HOME", root / "same|<x>", root / "changed",
                                         "-case [1] @1;&$(touch canary)");
    // Either touch would have left a file called canary, below the temporary folder or in the
    // working directory.
    EXPECT_TRUE(FilesNamed(TempPath(), "canary").empty());
    EXPECT_FALSE(fs::exists("canary"));
}

// The journal service finds the module's own validator by its name: record, replay unchanged, replay
// after a change of the model.
TEST_F(SnapshotValidatorTest, JournalRoundTripThroughTheModulesValidator)
{
    // Both ways of taking the image go through the journal: an area of the display and the
    // off-screen view.
    const std::wstring inputs[] = {kCentreInput, L"Scope={500,200,1182,645} Tolerance=0.01 OffScreen=1"};
    int run = 0;
    for (const std::wstring& input : inputs) {
        SCOPED_TRACE(rask::StringUtil::ToString(input));
        BuildScene();
        // The second journal lies below folders named like the point files: only the names' own ".xml"
        // counts.
        ++run;
        // The upper-case .XML in the second folder name would also catch a replacement that
        // ignored case.
        const fs::path folder = TempPath() / (run == 1 ? "journal $x 1" : "points.xml/journal.XML $x 2");
        const fs::path journal = folder / "session.journal";
        ASSERT_TRUE(JournalControl::StartRecording(Wide(journal)));
        EXPECT_TRUE(rask::JournalUtils::LogOrCompareCustomValidator(kValidatorName, input));
        JournalControl::StopRecording();
        // Recording has to leave exactly one image, the baseline for both replays below.
        ASSERT_EQ(FilesNamedLike(folder / "validator", ".png").size(), 1u);

        // The replay writes to a folder of its own, so the recorded baseline is not overwritten
        // and the two replays can be examined separately.
        ASSERT_TRUE(JournalControl::StartReplaying(Wide(journal), Wide(folder / "same")));
        EXPECT_TRUE(rask::JournalUtils::LogOrCompareCustomValidator(kValidatorName, input));
        JournalControl::StopReplaying();
        EXPECT_TRUE(FilesNamedLike(folder / "same", "_diff.png").empty());

        // The change comes after the unchanged replay and before the second one, so the same
        // journal first passes and then fails.
        ChangeModel();
        ASSERT_TRUE(JournalControl::StartReplaying(Wide(journal), Wide(folder / "changed")));
        EXPECT_FALSE(rask::JournalUtils::LogOrCompareCustomValidator(kValidatorName, input));
        // Both forms of the report are read while the replay is still on, before StopReplaying
        // ends it.
        const std::vector<rask::testing::ReplayPoint> report = JournalControl::GetReplayReport();
        const std::wstring reportText = JournalControl::FormatReplayReport();
        JournalControl::StopReplaying();
        ASSERT_EQ(report.size(), 1u);
        EXPECT_FALSE(report[0].passed);
        EXPECT_NE(report[0].message.find(L"_diff.png"), std::wstring::npos);
        EXPECT_EQ(FilesNamedLike(folder / "changed", "_baseline.png").size(), 1u);
        // The report shows the tool's metrics: the first lines of the files it wrote.
        const std::vector<std::wstring>& evidence = report[0].evidence;
        // Finds the entry "file: value" and returns the value; adding 2 skips the colon and the
        // blank. A file that is not listed gives an empty string, which the checks below reject.
        const auto metricOf = [&evidence](const std::wstring& file) {
            for (const std::wstring& shown : evidence) {
                if (rask::StringUtil::StartWith(shown, file + L": ")) {
                    return shown.substr(file.size() + 2);
                }
            }
            return std::wstring();
        };
        const std::wstring rmse = metricOf(L"session_1_rmse_output.txt");
        // A first character that is no digit would mean that an error text had been shown in place
        // of a metric.
        EXPECT_FALSE(rmse.empty() || !std::iswdigit(rmse[0])) << rask::StringUtil::ToString(rmse);
        EXPECT_NE(rmse.find(L"("), std::wstring::npos);
        const std::wstring phash = metricOf(L"session_1_phash_output.txt");
        EXPECT_FALSE(phash.empty() || !std::iswdigit(phash[0])) << rask::StringUtil::ToString(phash);
        // The difference image is listed by its bare name, without a value, unlike the metric
        // files.
        EXPECT_NE(std::find(evidence.begin(), evidence.end(), L"session_1_diff.png"), evidence.end());
        EXPECT_NE(reportText.find(L"session_1_rmse_output.txt: " + rmse), std::wstring::npos);
    }
}

// A result of another pixel size than its baseline fails with both sizes, before any tool runs.
TEST_F(SnapshotValidatorTest, ImagesOfTwoSizesDiffer)
{
    struct Case
    {
        const char* name;
        std::wstring input;
        int width, height;
        const wchar_t* message;
    };
    // Off screen the whole view counts, so 200 columns less give 1482. In the area case the canvas
    // is 545 rows high, so the scope from 200 to 645 is cut to 345 rows while its 682 columns
    // remain.
    const Case cases[] = {
        {"off screen, a narrower view", L"Scope={0,0,10,10} Tolerance=0.05 OffScreen=1", kWidth - 200,
         kHeight, L"截图尺寸与基线不同：基线为1682 x 845像素，结果为1482 x 845像素"},
        {"an area the smaller view cuts", L"Scope={500,200,1182,645} Tolerance=0.05 OffScreen=0", kWidth,
         kHeight - 300, L"截图尺寸与基线不同：基线为682 x 445像素，结果为682 x 345像素"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left a smaller canvas, and this brings back the full size for the next
        // baseline.
        BuildScene();
        const std::string name = "case_" + std::to_string(++number);
        const fs::path baseline = OutputIn(TempPath() / "baseline", name + ".xml");
        const fs::path result = OutputIn(TempPath() / "result", name + ".xml");
        // It would report a match and so hide the difference in size. Its empty call list shows
        // that the sizes were compared first.
        const fs::path tool = FakeTool(name + "/compare", "0", "0 (0)", 0);
        m_tool.Set(tool.string());
        tolv::SnapshotValidator validator;
        Snap(validator, c.input, baseline);
        // Resized between the two snapshots: the same input gives the baseline at the old size and
        // the result at the new one.
        Canvas()->Resize(c.width, c.height);
        Snap(validator, c.input, result);

        std::wstring message;
        EXPECT_FALSE(validator.Compare(Wide(baseline), Wide(result), message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(ToolCalls(tool).empty());
        // The baseline is copied beside the result here as well, although no metric was taken.
        EXPECT_EQ(ReadBytes(result.parent_path() / (name + "_baseline.png")),
                  ReadBytes(baseline.parent_path() / (name + ".png")));
    }
}

// The tool reads its input names as they are but expands '%' in the name it writes: every name reaches
// it as itself, and nothing is written anywhere else.
TEST_F(SnapshotValidatorTest, PercentInNamesIsNoPatternOfTheTool)
{
    // The names cover a number pattern, a doubled percent sign, bracketed expressions and a
    // percent sign at the very end. They serve both as folder name and as part of the stem.
    const char* const folders[] = {"f%d", "g%%", "h%[fx:1]", "i%x", "j%[filename:x]%d%"};
    for (const char* folderName : folders) {
        SCOPED_TRACE(folderName);
        const fs::path root = TempPath() / "percent" / folderName;
        ExpectUnchangedPassesAndChangedFails(root / "baseline", root / "same", root / "changed",
                                             std::string("case%d ") + folderName);
    }
    // Every file is one the validator names; none landed where a pattern would lead.
    for (const auto& entry : fs::recursive_directory_iterator(TempPath() / "percent")) {
        if (entry.is_regular_file()) {
            EXPECT_NE(entry.path().filename().string().find("case%d "), std::string::npos) << entry.path();
        }
    }
    // An expanded folder name would appear beside the real ones. Comparing the full set finds both
    // an extra folder and a missing one.
    std::set<std::string> top;
    for (const auto& entry : fs::directory_iterator(TempPath() / "percent")) {
        top.insert(entry.path().filename().string());
    }
    EXPECT_EQ(top, (std::set<std::string>(std::begin(folders), std::end(folders))));
}
