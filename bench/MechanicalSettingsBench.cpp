// What the mechanical settings pages ask, through their utilities, of a document of 1,000 and of 100,000
// elements that holds ten pipe segments of twenty sizes and ten slopes: the segments, the slopes, and one
// edit cycle. Each should cost the same at both sizes: the lookups go through the category index, the cycle
// costs what it changed.
#include "Dialog/MechanicalSettingUtils.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/MepDoubleCompare.h"
#include "tolv/TolvConstants.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSegments = 10;
constexpr int kSizesPerSegment = 20;
constexpr int kSlopes = 10;

struct BenchDocument
{
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    tolv::IMepCurveSegment* segment = nullptr;

    rask::IDocument* Doc() const { return scene->GetDocument(); }
};

// Built once per size and shared by the benchmarks.
BenchDocument& DocumentOfSize(int count)
{
    static std::map<int, BenchDocument> documents;
    BenchDocument& document = documents[count];
    if (!document.scene) {
        document.scene = std::make_unique<rask::testing::SceneBuilder>(L"基准" + std::to_wstring(count));
        document.scene->AddManyElements(count, rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        for (int s = 0; s < kSegments; ++s) {
            std::vector<tolv::MepCurveSizeInput> sizes;
            for (int i = 1; i <= kSizesPerSegment; ++i) {
                sizes.push_back({5.0 * i, 5.0 * i + 1.0, 5.0 * i + 4.0, 0.0, 0.0, 1});
            }
            document.segment =
                document.scene->AddPipeSegment(L"管段" + std::to_wstring(s), 0.0015, L"基准", sizes);
        }
        std::vector<double> slopes;
        for (int i = 1; i <= kSlopes; ++i) {
            slopes.push_back(0.001 * i);
        }
        document.scene->AddPipeSlopes(slopes);
    }
    document.scene->ClearUndoHistory();
    return document;
}

// The segments as the segment page lists them.
void BM_GetAllPipeSegments(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    for (auto _ : state) {
        std::vector<tolv::IMepCurveSegment*> segments;
        const bool got = tolv::MechanicalSettingUtils::GetAllPipeSegments(document.Doc(), segments);
        failed += got && segments.size() == kSegments ? 0 : 1;
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// The slopes as the slope page reads them: the settings found, their set copied with its comparator.
void BM_GetPipeSettingsSlopes(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    std::set<double, tolv::MepDoubleCompare> slopes{
        tolv::MepDoubleCompare(tolv::TolvConstants::MinSizeTolerance)};
    std::int64_t failed = 0;
    for (auto _ : state) {
        const bool got = tolv::MechanicalSettingUtils::GetPipeSettingsSlopes(document.Doc(), slopes);
        failed += got && slopes.size() == kSlopes ? 0 : 1;
        benchmark::DoNotOptimize(&slopes);
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// A transaction that adds a slope, adds a size, sets a roughness and is rolled back, as the dialog's
// pages and Cancel do.
void BM_EditCycle(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    for (auto _ : state) {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document.Doc(), L"机械设置参数");
        const bool done = tolv::MechanicalSettingUtils::AddNewPipeSlope(document.Doc(), 0.5) &&
                          tolv::MechanicalSettingUtils::AddNewMepSizeToPipeSegment(
                              {500, 501, 510, 0.0, 0.0, 1}, document.segment) &&
                          document.segment->SetRoughness(0.25) && transaction->Rollback();
        failed += done ? 0 : 1;
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// "failed" must stay 0: a lookup that found nothing or a refused edit would be measured as a cheap one. One
// counter name for all, since the CSV file has one set of columns.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GetAllPipeSegments)->Apply(Sizes);
BENCHMARK(BM_GetPipeSettingsSlopes)->Apply(Sizes);
BENCHMARK(BM_EditCycle)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    // Nothing here draws or shows widgets; the host's singletons only need an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
