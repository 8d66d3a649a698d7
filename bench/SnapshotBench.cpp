// One snapshot comparison through the validator against two direct runs of the image tool on the same
// images: the validator should add little to the cost of the tool itself.
#include "BenchHost.h"
#include "SnapshotValidator/SnapshotValidator.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/HostSystem.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "rask/StringUtil.h"
#include "rask/Vector3d.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring kInput = L"Scope={500,200,1182,645} Tolerance=0.01 OffScreen=0";

struct Images
{
    std::unique_ptr<QTemporaryDir> folder;
    std::wstring baseline;
    std::wstring result;
};

// A baseline and a result snapshot of the same scene.
Images MakeImages()
{
    rask::testing::HostTestApi::ResetSession();
    rask::testing::SceneBuilder scene(L"基准");
    scene.GetView()->GetCanvas()->Resize(1682, 845);
    scene.AddBoxElement(L"盒子", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                        rask::Vector3d(-2000, -1000, 0), rask::Vector3d(2000, 1000, 100));
    Images images;
    images.folder = std::make_unique<QTemporaryDir>();
    const std::wstring root = images.folder->path().toStdWString();
    std::filesystem::create_directories(rask::StringUtil::ToString(root) + "/result/validator");
    std::filesystem::create_directories(rask::StringUtil::ToString(root) + "/baseline/validator");
    images.baseline = root + L"/baseline/validator/step_1.xml";
    images.result = root + L"/result/validator/step_1.xml";
    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(kInput);
    validator.GenerateOutputResult(images.baseline);
    validator.GenerateOutputResult(images.result);
    return images;
}

// User and system time of this process and of its waited-for children, in milliseconds: the cost of a
// comparison whatever else the machine is doing.
double CpuMilliseconds()
{
    double total = 0.0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    }
    return total;
}

std::wstring Png(const std::wstring& xml)
{
    return xml.substr(0, xml.size() - 4) + L".png";
}

// One comparison through the validator; whether it passed.
bool CompareThroughValidator(tolv::SnapshotValidator& validator, const Images& images)
{
    std::wstring message;
    return validator.Compare(images.baseline, images.result, message);
}

// The tool's two runs that a comparison makes, run directly; whether both ran.
bool RunToolTwice(const std::wstring& tool, const Images& images)
{
    const std::wstring resultImage = Png(images.result);
    const std::wstring stem = resultImage.substr(0, resultImage.size() - 4);
    bool ran = !tool.empty();
    for (const wchar_t* metric : {L"PHASH", L"RMSE"}) {
        rask::HostSystem::ProcessOptions options;
        options.program = tool;
        options.arguments = {L"-metric", metric, L"png:" + Png(images.baseline), L"png:" + resultImage,
                             L"png:" + stem + L"_diff.png"};
        options.stderrFile = stem + L"_" + metric + L"_output.txt";
        const rask::HostSystem::ProcessResult run = rask::HostSystem::RunProcess(options);
        ran = run.started && (run.exitCode == 0 || run.exitCode == 1) && ran;
    }
    return ran;
}

std::wstring Tool()
{
    return QStandardPaths::findExecutable(QStringLiteral("compare")).toStdWString();
}

void BM_ValidatorCompare(benchmark::State& state)
{
    const Images images = MakeImages();
    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(kInput);
    bool allPassed = true;
    const double cpuStart = CpuMilliseconds();
    for (auto _ : state) {
        allPassed = CompareThroughValidator(validator, images) && allPassed;
    }
    state.counters["cpu_ms"] = (CpuMilliseconds() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["failed"] = allPassed ? 0.0 : 1.0;
}

void BM_TwoDirectToolRuns(benchmark::State& state)
{
    const Images images = MakeImages();
    const std::wstring tool = Tool();
    bool allRan = true;
    const double cpuStart = CpuMilliseconds();
    for (auto _ : state) {
        allRan = RunToolTwice(tool, images) && allRan;
    }
    state.counters["cpu_ms"] = (CpuMilliseconds() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["failed"] = allRan ? 0.0 : 1.0;
}

// Validator / direct runs, wall and CPU time, the medians over pairs run one right after the other (the
// order alternating). The time reported is that of the pairs.
void BM_ValidatorAgainstTool(benchmark::State& state)
{
    const Images images = MakeImages();
    tolv::SnapshotValidator validator;
    validator.SetValidatorInput(kInput);
    const std::wstring tool = Tool();
    bool allRan = true;
    // The CPU time of each side, pair by pair, beside the wall time the pairs compare.
    std::vector<double> validatedCpu;
    std::vector<double> aloneCpu;
    const auto costOf = [](std::vector<double>& cpu, auto&& run) {
        const double cpuStart = CpuMilliseconds();
        const double wall = bench::MillisecondsOf(run);
        cpu.push_back(CpuMilliseconds() - cpuStart);
        return wall;
    };
    const auto throughValidator = [&] {
        return costOf(validatedCpu, [&] { allRan = CompareThroughValidator(validator, images) && allRan; });
    };
    const auto direct = [&] {
        return costOf(aloneCpu, [&] { allRan = RunToolTwice(tool, images) && allRan; });
    };
    state.counters["wall_ratio"] = bench::MedianRatioOverPairs(state, throughValidator, direct);
    std::vector<double> cpuRatios;
    for (std::size_t pair = 0; pair < validatedCpu.size() && pair < aloneCpu.size(); ++pair) {
        cpuRatios.push_back(aloneCpu[pair] > 0 ? validatedCpu[pair] / aloneCpu[pair] : 0);
    }
    state.counters["cpu_ratio"] = bench::MedianOf(cpuRatios);
    state.counters["failed"] = allRan ? 0.0 : 1.0;
}

BENCHMARK(BM_ValidatorCompare)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TwoDirectToolRuns)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// Its pairs are its repetitions.
BENCHMARK(BM_ValidatorAgainstTool)
    ->Iterations(15)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The canvas renders in software; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // One thread per tool run, so that its time does not depend on how many cores are free.
    setenv("MAGICK_THREAD_LIMIT", "1", 0);
    rask::host::HostApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rask::testing::HostTestApi::ResetSession();
    return 0;
}
