/*
 * Checks a canvas picture against a baseline with ImageMagick's compare tool. GenerateOutputResult
 * saves the current view's canvas, whole or in part, as a PNG named after the .xml output file.
 * Compare derives the image names by the same rule, turns down missing images and unequal sizes,
 * then has the tool write two metrics to text files beside the result and judges them. Area,
 * tolerance and off-screen mode are parsed from the input string at each use, so SetValidatorInput
 * has to come before both steps.
 */
#include "SnapshotValidator/SnapshotValidator.h"

#include "HostExecutableDirectory.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/HostSystem.h"
#include "rask/ICanvas.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"

#include <QImageReader>
#include <QSize>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <sstream>
#include <vector>

namespace tolv {

namespace {

const wchar_t* const kXml = L".xml";
const int kDefaultToolTimeoutMs = 120000;

// name with its first ".xml" replaced by ".png"; false when it has none.
bool ImageNameOf(const std::wstring& name, std::wstring& image)
{
    const std::size_t at = name.find(kXml);
    if (at == std::wstring::npos) {
        return false;
    }
    // Written on success only, so a caller must not use image after false. "run.xml" becomes
    // "run.png"; the 4 is the length of kXml.
    image = name;
    image.replace(at, 4, L".png");
    return true;
}

// The image name with its extension (the text from the last '.', at most five characters) replaced.
std::wstring DerivedName(const std::wstring& image, const std::wstring& suffix)
{
    const std::size_t dot = image.rfind(L'.');
    // The length limit keeps a dot inside a name from being taken for an extension. "shot.png" has
    // 4 characters from the dot and gives "shot_diff.png"; "shot.backup" has 7 and gives
    // "shot.backup_diff.png".
    if (dot == std::wstring::npos || image.size() - dot > 5) {
        return image + suffix;
    }
    return image.substr(0, dot) + suffix;
}

bool IsExecutableFile(const std::wstring& path)
{
    const rask::FileInfo info(path);
    // The file test is needed as well, because directories can carry the execute permission too.
    return info.IsFile() && ::access(rask::StringUtil::ToString(path).c_str(), X_OK) == 0;
}

// The tool prints a metric and at most a few lines of warnings.
constexpr std::uintmax_t kMaxToolOutputBytes = 1024 * 1024;

// The first line of an 8-bit text file, without its line end; false when the file cannot be read.
bool ReadFirstLine(const std::wstring& file, std::string& line)
{
    std::string bytes;
    if (!rask::FileUtility::ReadAll(file, bytes, kMaxToolOutputBytes)) {
        return false;
    }
    // Without a line break find gives npos, and substr then takes the whole text.
    line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// A number at the start of the text (leading blanks skipped), read in the C locale.
bool ReadLeadingNumber(const std::string& text, double& value)
{
    // Reading stops at the first character that cannot belong to the number, so "12.5 (0.1)" gives
    // 12.5. The classic locale keeps '.' the decimal point whatever the global locale is.
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    value = 0.0;
    if (!(stream >> value)) {
        value = 0.0;
        return false;
    }
    return true;
}

// The command to start and the way its argument list has to begin; FindImageTool fills it and
// RunMetric uses it.
struct ImageTool
{
    std::wstring program;
    // ImageMagick 7 takes the tool's name as its first argument.
    bool leadingCompare = false;
};

std::wstring EnvironmentText(const char* name)
{
    // An unset variable and an empty one look the same to the callers.
    const char* value = std::getenv(name);
    return value ? rask::StringUtil::ToWString(value) : std::wstring();
}

bool FindImageTool(ImageTool& tool, std::wstring& error)
{
    // The variable wins over the searches below and is taken without a check of the file; a wrong
    // path shows up later as a failed start in RunMetric. The file name decides the call form:
    // "/opt/magick" gets the leading argument, "/usr/bin/compare" does not.
    const std::wstring configured = EnvironmentText("TOLV_IMAGE_TOOL");
    if (!configured.empty()) {
        tool.program = configured;
        tool.leadingCompare = rask::StringUtil::StartWith(rask::FilePath::GetFileName(configured), L"magick");
        return true;
    }
    const std::wstring hostDirectory = GetHostExecutableDirectory();
    if (!hostDirectory.empty()) {
        const std::wstring magick = rask::FilePath::Combine(hostDirectory, L"magick");
        if (IsExecutableFile(magick)) {
            tool.program = magick;
            tool.leadingCompare = true;
            return true;
        }
    }
    for (const std::wstring& directory : rask::StringUtil::SplitString(EnvironmentText("PATH"), L':')) {
        // An empty PATH entry means the working directory by POSIX rules; skipping it keeps a file
        // that happens to lie there from being run.
        if (directory.empty()) {
            continue;
        }
        const std::wstring compare = rask::FilePath::Combine(directory, L"compare");
        if (IsExecutableFile(compare)) {
            tool.program = compare;
            tool.leadingCompare = false;
            return true;
        }
    }
    error = L"没有找到图片比较工具：TOLV_IMAGE_TOOL未设置，主程序目录下没有magick，PATH中也没有compare";
    return false;
}

int ToolTimeoutMs()
{
    int timeoutMs = 0;
    // Text that is no number, zero and negative values all fall back to the default. The limit
    // holds for one run, and a comparison makes up to two.
    if (rask::StringUtil::ToInt(EnvironmentText("TOLV_IMAGE_TOOL_TIMEOUT_MS"), timeoutMs) && timeoutMs > 0) {
        return timeoutMs;
    }
    return kDefaultToolTimeoutMs;
}

// "png:" makes the tool read the name as a PNG file whatever it holds ("[1]", "@", a leading "-").
std::wstring ToolImageArgument(const std::wstring& path)
{
    std::wstring absolute = path;
    if (rask::FilePath::IsRelativePath(path)) {
        absolute = rask::FilePath::Combine(rask::FileSystem::GetWorkingDirPath(), path);
    }
    // With the working directory "/work", "a.png" becomes "png:/work/a.png".
    return L"png:" + absolute;
}

// The tool expands "%d", "%x", "%[...]" in the names it writes; "%%" is its literal "%".
std::wstring ToolOutputArgument(const std::wstring& path)
{
    // "/tmp/50%.png" is passed as "png:/tmp/50%%.png", so the tool writes the name that
    // DerivedName gave. The images it reads keep their single "%".
    return rask::StringUtil::ReplaceAll(ToolImageArgument(path), L"%", L"%%");
}

// The pixel size of an image file from its header; invalid when it cannot be read.
QSize ImageFileSize(const std::wstring& path)
{
    return QImageReader(QString::fromStdWString(path)).size();
}

std::wstring SizeText(const QSize& size)
{
    return std::to_wstring(size.width()) + L" x " + std::to_wstring(size.height());
}

// One run of the tool; its error stream, where it prints the metric, goes to metricFile. Empty on
// success, else why the run gave no metric.
std::wstring RunMetric(const ImageTool& tool, const wchar_t* metric, const std::wstring& baselineImage,
                       const std::wstring& resultImage, const std::wstring& diffImage,
                       const std::wstring& metricFile)
{
    rask::HostSystem::ProcessOptions options;
    options.program = tool.program;
    if (tool.leadingCompare) {
        options.arguments.push_back(L"compare");
    }
    // The order is fixed by the tool: baseline, result, then the difference image it writes.
    options.arguments.insert(options.arguments.end(),
                             {L"-metric", metric, ToolImageArgument(baselineImage),
                              ToolImageArgument(resultImage), ToolOutputArgument(diffImage)});
    options.stderrFile = metricFile;
    options.timeoutMs = ToolTimeoutMs();
    const rask::HostSystem::ProcessResult run = rask::HostSystem::RunProcess(options);

    const std::wstring what = tool.program + L" -metric " + metric;
    // Start and timeout are checked before the metric file is read, as that file could be missing
    // or left by an earlier failed comparison.
    if (!run.started) {
        return what + L"：无法启动：" + run.error;
    }
    if (run.timedOut) {
        return what + L"：超时：" + run.error;
    }
    std::string line;
    const bool hasOutput = ReadFirstLine(metricFile, line);
    const std::wstring output = hasOutput ? rask::StringUtil::ToWString(line) : std::wstring();
    // 0: similar, 1: dissimilar; anything else is an error of the tool.
    if (run.exitCode != 0 && run.exitCode != 1) {
        // A negative code is no exit status of the tool, so the runner's own error text is shown
        // instead.
        const std::wstring status =
            run.exitCode < 0 ? run.error : L"退出状态" + std::to_wstring(run.exitCode);
        return what + L"：" + status + (output.empty() ? std::wstring() : L"：" + output);
    }
    double value = 0.0;
    // The number is read here only to prove that it is there; ParsePHASHFile and ParseRMSEFile
    // read it again from the file to judge it.
    if (!ReadLeadingNumber(line, value)) {
        return what + L"：输出的第一行不是数值：" + (output.empty() ? std::wstring(L"（空）") : output);
    }
    return std::wstring();
}

// The tolerance in percent as printf "%f" writes it, cut one digit after the decimal point.
std::wstring TolerancePercentText(double tolerance)
{
    std::wstring text = rask::StringUtil::FormatWString(L"%f", tolerance * 100.0);
    // Cut, not rounded: a tolerance of 0.0125 is first written as "1.250000" and then shortened to
    // "1.2". This text is for the message only; the comparison uses the full value.
    const std::size_t point = text.find(L'.');
    if (point != std::wstring::npos && point + 2 < text.size()) {
        text.erase(point + 2);
    }
    return text;
}

std::wstring FileNameAfterLastSeparator(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

} // namespace

SnapshotValidator::SnapshotValidator() = default;

// The base has to be named here, since a hand-written copy constructor would otherwise
// default-construct it and lose its state.
SnapshotValidator::SnapshotValidator(const SnapshotValidator& other)
    : rask::IJournalValidator(other), m_validatorInput(other.m_validatorInput)
{}

SnapshotValidator& SnapshotValidator::operator=(const SnapshotValidator& other)
{
    if (this != &other) {
        // The base part isn't assigned by itself in a hand-written operator, so it is done
        // explicitly.
        rask::IJournalValidator::operator=(other);
        m_validatorInput = other.m_validatorInput;
    }
    return *this;
}

SnapshotValidator::~SnapshotValidator() = default;

std::wstring SnapshotValidator::GetName() const
{
    return L"机电截图验证器";
}

std::wstring SnapshotValidator::GetDescription() const
{
    return L"对画布整体截图后，进行图片比对";
}

void SnapshotValidator::SetValidatorInput(const std::wstring& input)
{
    // Stored as it comes, without a check. The getters below search it for "Scope={", "Tolerance="
    // and "OffScreen=", and a key that is absent gives zeros, 0.0 or false.
    m_validatorInput = input;
}

std::wstring SnapshotValidator::GetValidatorInput() const
{
    return m_validatorInput;
}

bool SnapshotValidator::GenerateOutputResult(const std::wstring& outputFile)
{
    rask::IUiDocumentViewManager* pUIDocumentViewManager = rask::IUiDocumentViewManager::Get();
    DBG_WARN_AND_RETURN_UNLESS(pUIDocumentViewManager, false, L"pUIDocumentViewManager不应该为空", L"", L"");
    rask::IUiView* pUIView = pUIDocumentViewManager->GetCurrentUiView();
    if (!pUIView) {
        return false;
    }
    rask::ICanvas* pCanvas = pUIView->GetCanvas();
    if (!pCanvas) {
        return false;
    }
    const int width = pCanvas->GetWidth();
    const int height = pCanvas->GetHeight();
    std::wstring image;
    // Compare finds this image again by applying the same rule to its result file, so both must
    // keep using ImageNameOf.
    if (!ImageNameOf(outputFile, image)) {
        return false;
    }
    // The off-screen mode takes the whole canvas and ignores any scope in the input.
    if (IsOffScreenSnapshot()) {
        pCanvas->SaveOffScreenImage(width, height, image);
    } else {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        // On a canvas of 800 x 600, the scope -20,10,5000,300 is cut to 0,10,800,300. The call
        // below then gets the rows 600 - 300 = 300 and 600 - 10 = 590.
        GetSnapshotScope(x1, y1, x2, y2);
        // Cut to the canvas first, so that no number of the input can overflow the row conversion below.
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, width);
        y2 = std::min(y2, height);
        // A click without a drag frames nothing inside the canvas: no image is requested, so that no
        // point is made that could never be compared.
        if (x2 <= x1 || y2 <= y1) {
            DBG_WARN(L"截图范围为空，没有截图：" + m_validatorInput, L"", L"");
            return false;
        }
        // Screen rows count down from the top, canvas rows up from the bottom.
        pCanvas->SaveScreenImage(x1, height - y2, x2, height - y1, image);
    }
    return true;
}

bool SnapshotValidator::Compare(const std::wstring& baselineFile, const std::wstring& resultFile,
                                std::wstring& message)
{
    std::wstring baselineImage;
    std::wstring resultImage;
    if (!ImageNameOf(baselineFile, baselineImage) || !ImageNameOf(resultFile, resultImage)) {
        message = L"截图验证的基线和结果应是.xml日志输出文件：\n" + baselineFile + L"\n" + resultFile;
        return false;
    }
    if (!rask::FileInfo(baselineImage).Exists()) {
        message = L"没有找到截图基线文件：\n" + baselineImage;
        return false;
    }
    if (!rask::FileInfo(resultImage).Exists()) {
        message = L"没有找到截图结果文件：\n" + resultImage;
        return false;
    }

    // The tool would compare images of two sizes by their overlap.
    const QSize baselineSize = ImageFileSize(baselineImage);
    const QSize resultSize = ImageFileSize(resultImage);
    // A size that cannot be read doesn't count as a mismatch; such an image goes on to the tool,
    // whose error then explains the failure.
    if (baselineSize.isValid() && resultSize.isValid() && baselineSize != resultSize) {
        message = L"截图尺寸与基线不同：基线为" + SizeText(baselineSize) + L"像素，结果为" +
                  SizeText(resultSize) + L"像素";
    } else {
        const double tolerance = GetSnapshotTolerance();
        std::wstring toolFailure;
        // A false result has two meanings, told apart by toolFailure: with text in it the tool
        // gave no metric, while an empty one means that the images were judged and differ.
        const bool pass = CompareTwoImagesWithTolerance(baselineImage, resultImage, tolerance, toolFailure);
        const std::wstring diffImage = DerivedName(resultImage, L"_diff.png");
        if (pass) {
            // A pass leaves no difference image or metric file behind. The suffixes must match
            // those in CompareTwoImagesWithTolerance, or files would stay.
            rask::FileSystem::RemoveFile(diffImage);
            rask::FileSystem::RemoveFile(DerivedName(resultImage, L"_rmse_output.txt"));
            rask::FileSystem::RemoveFile(DerivedName(resultImage, L"_phash_output.txt"));
            return true;
        }
        if (!toolFailure.empty()) {
            message = L"截图比较工具运行失败：\n" + toolFailure;
        } else {
            message = L"截图对比在" + TolerancePercentText(tolerance) +
                      L"%的容差范围内存在差异！\n\n差异内容请查看日志validator文件夹内的文件：\n" +
                      FileNameAfterLastSeparator(diffImage) +
                      L"\n\n截图比较相同的部分会以淡色显示，差异部分会以红色高亮显示！";
        }
    }
    // Reached for unequal sizes, tool failures and real differences, but not when an image is
    // missing. It puts the baseline beside the result for viewing: "shot.png" gets
    // "shot_baseline.png".
    rask::FileUtility::CopyFileW(baselineImage, DerivedName(resultImage, L"_baseline.png"), false);
    return false;
}

bool SnapshotValidator::CompareTwoImagesWithTolerance(const std::wstring& baselineImage,
                                                      const std::wstring& resultImage, double tolerance) const
{
    // This overload drops the reason, so its false covers a failed tool as well as a difference.
    std::wstring toolFailure;
    return CompareTwoImagesWithTolerance(baselineImage, resultImage, tolerance, toolFailure);
}

bool SnapshotValidator::CompareTwoImagesWithTolerance(const std::wstring& baselineImage,
                                                      const std::wstring& resultImage, double tolerance,
                                                      std::wstring& toolFailure) const
{
    ImageTool tool;
    if (!FindImageTool(tool, toolFailure)) {
        return false;
    }
    // Both runs name the same difference image, so the one left at the end comes from the RMSE
    // run. The metric files are separate because both are needed for the verdict.
    const std::wstring diffImage = DerivedName(resultImage, L"_diff.png");
    const std::wstring phashFile = DerivedName(resultImage, L"_phash_output.txt");
    const std::wstring rmseFile = DerivedName(resultImage, L"_rmse_output.txt");

    toolFailure = RunMetric(tool, L"PHASH", baselineImage, resultImage, diffImage, phashFile);
    if (!toolFailure.empty()) {
        // One failed run ends the comparison; a verdict is formed only when both metrics were
        // printed.
        return false;
    }
    toolFailure = RunMetric(tool, L"RMSE", baselineImage, resultImage, diffImage, rmseFile);
    if (!toolFailure.empty()) {
        return false;
    }
    return GetCompareResultFromFile(phashFile, rmseFile, tolerance);
}

bool SnapshotValidator::GetCompareResultFromFile(const std::wstring& phashFile, const std::wstring& rmseFile,
                                                 double tolerance) const
{
    if (!rask::FileInfo(phashFile).Exists() || !rask::FileInfo(rmseFile).Exists()) {
        return false;
    }
    // The whole canvas is judged by its pixels alone; an area passes on a close perceptual hash too.
    if (IsOffScreenSnapshot()) {
        return ParseRMSEFile(rmseFile, tolerance);
    }
    // With a hash distance of 0.4, an RMSE of 0.02 and a tolerance of 0.01, an area passes by its
    // hash, while the same numbers fail for the whole canvas above.
    return ParsePHASHFile(phashFile) || ParseRMSEFile(rmseFile, tolerance);
}

bool SnapshotValidator::ParsePHASHFile(const std::wstring& file) const
{
    std::string line;
    double value = 0.0;
    if (!ReadFirstLine(file, line) || !ReadLeadingNumber(line, value)) {
        return false;
    }
    // A fixed limit: the tolerance of the input has no effect on the perceptual hash.
    return value < 1.0;
}

bool SnapshotValidator::ParseRMSEFile(const std::wstring& file, double tolerance) const
{
    std::string line;
    if (!ReadFirstLine(file, line)) {
        return false;
    }
    // "absolute (normalised)": the normalised value is compared with the fraction.
    const std::size_t open = line.find('(');
    // From "655.35 (0.01)" this takes "0.01)", and the bracket is removed below, leaving 0.01,
    // which passes with a tolerance of 0.02. A line without a bracket is read from its start.
    std::string text = open == std::string::npos ? line : line.substr(open + 1, 100);
    const std::size_t close = text.find(')');
    if (close != std::string::npos) {
        text.erase(close, 1);
    }
    double value = 0.0;
    if (!ReadLeadingNumber(text, value)) {
        return false;
    }
    return value < tolerance;
}

void SnapshotValidator::GetSnapshotScope(int& x1, int& y1, int& x2, int& y2) const
{
    // Set first, so that a missing scope gives an empty area, which GenerateOutputResult turns
    // down.
    x1 = y1 = x2 = y2 = 0;
    const std::wstring start = L"Scope={";
    const std::size_t at = m_validatorInput.find(start);
    if (at == std::wstring::npos) {
        return;
    }
    const std::size_t begin = at + start.size();
    // The search starts behind the opening brace. If there is no closing one, the rest of the
    // input is taken as the scope.
    const std::size_t end = m_validatorInput.find(L'}', begin);
    const std::wstring scope =
        m_validatorInput.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin);
    const std::vector<std::wstring> parts = rask::StringUtil::SplitString(scope, L',');
    int* const values[] = {&x1, &y1, &x2, &y2};
    // "Scope={10,20,300,400}" fills x1, y1, x2 and y2 in this order. Missing parts keep their 0
    // and parts after the fourth are ignored.
    for (std::size_t i = 0; i < 4 && i < parts.size(); ++i) {
        *values[i] = ConvertStringToInt(parts[i]);
    }
}

double SnapshotValidator::GetSnapshotTolerance() const
{
    const std::wstring key = L"Tolerance=";
    const std::size_t at = m_validatorInput.find(key);
    if (at == std::wstring::npos) {
        return 0.0;
    }
    // The value is a fraction, not a percentage: "Tolerance=0.05" allows 5 %. What follows the
    // number, such as a further key, is not read.
    std::wistringstream stream(m_validatorInput.substr(at + key.size()));
    stream.imbue(std::locale::classic());
    double tolerance = 0.0;
    if (!(stream >> tolerance)) {
        return 0.0;
    }
    return tolerance;
}

bool SnapshotValidator::IsOffScreenSnapshot() const
{
    const std::wstring key = L"OffScreen=";
    const std::size_t at = m_validatorInput.find(key);
    if (at == std::wstring::npos) {
        return false;
    }
    // Only a number switches the mode on: "OffScreen=1" gives true, while "OffScreen=true"
    // converts to 0 and gives false.
    return ConvertStringToInt(m_validatorInput.substr(at + key.size())) != 0;
}

int SnapshotValidator::ConvertStringToInt(const std::wstring& text) const
{
    // "12abc" gives 12. Text without a leading number and numbers too large for an int both give
    // 0, so the callers cannot tell them from a real 0.
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    int value = 0;
    if (!(stream >> value)) {
        return 0;
    }
    return value;
}

} // namespace tolv

// Registered with the journal service by its base while the module is loaded.
static rask::OwnerPtr<tolv::SnapshotValidator> s_snapshotValidator =
    rask::MakeOwner<tolv::SnapshotValidator>();
