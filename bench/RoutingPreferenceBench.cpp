// What routing asks of a document of 1,000 and of 100,000 elements that holds twenty fitting families, two
// segments and a pipe type of ten rules per group: the fitting types a group may name, the type a pipe
// gets at a size, and the routing preference dialog built on the pipe type. Each should cost the same at
// both sizes: the lists read the family index, the lookup the pipe type's own rules, the dialog both and
// the category index for the segments.
#include "Dialog/RoutingPreferenceDialog.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/FittingPartType.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IPipe.h"
#include "tolv/IPipeType.h"
#include "tolv/IRoutingPreferenceManager.h"
#include "tolv/TolvFittingUtils.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Group = tolv::RoutingPreferenceRuleGroupType;
using Part = tolv::FittingPartType;

constexpr int kRulesPerGroup = 10;
const Group kFittingGroups[] = {Group::Elbow,      Group::Junction, Group::Cross,
                                Group::Transition, Group::Union,    Group::Cap};
// Nominal sizes the lookup is asked for, mm.
const double kLookupSizes[] = {15.0, 50.0, 150.0};

struct BenchDocument
{
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    tolv::IPipe* pipe = nullptr;
    tolv::IPipeType* pipeType = nullptr;

    rask::IDocument* Doc() const { return scene->GetDocument(); }
};

// Twenty families of two types each, over the part types the groups place (with a tap).
const std::vector<std::pair<Part, int>>& FamilyCounts()
{
    static const std::vector<std::pair<Part, int>> counts = {
        {Part::Elbow, 4}, {Part::Tee, 3}, {Part::Wye, 2},        {Part::Tap, 1},
        {Part::Cross, 2}, {Part::Cap, 3}, {Part::Transition, 3}, {Part::Union, 2},
    };
    return counts;
}

Group GroupOf(Part part)
{
    switch (part) {
    case Part::Elbow:
        return Group::Elbow;
    case Part::Tee:
    case Part::Wye:
    case Part::Tap:
        return Group::Junction;
    case Part::Cross:
        return Group::Cross;
    case Part::Transition:
        return Group::Transition;
    case Part::Union:
        return Group::Union;
    default:
        return Group::Cap;
    }
}

// Ten rules of consecutive size bands (the last without an upper end), cycling over the parts.
std::vector<tolv::RoutingPreferenceRuleInput> Rules(const std::vector<rask::ElementId>& parts)
{
    std::vector<tolv::RoutingPreferenceRuleInput> rules;
    for (int i = 0; i < kRulesPerGroup && !parts.empty(); ++i) {
        const bool last = i == kRulesPerGroup - 1;
        rules.push_back({parts[static_cast<std::size_t>(i) % parts.size()], true,
                         last ? 0.0 : 10.0 + 20.0 * i, last ? 0.0 : 29.0 + 20.0 * i});
    }
    return rules;
}

// Built once per size and shared by the benchmarks.
BenchDocument& DocumentOfSize(int count)
{
    static std::map<int, BenchDocument> documents;
    BenchDocument& document = documents[count];
    if (document.scene) {
        return document;
    }
    document.scene = std::make_unique<rask::testing::SceneBuilder>(L"基准" + std::to_wstring(count));
    rask::testing::SceneBuilder& scene = *document.scene;
    scene.AddManyElements(count, rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    std::map<Group, std::vector<rask::ElementId>> parts;
    int index = 0;
    for (const auto& [part, families] : FamilyCounts()) {
        for (int f = 0; f < families; ++f) {
            rask::IFamily* family =
                scene.AddFittingFamily(L"管件" + std::to_wstring(20 - index++), part, {L"甲", L"乙"});
            for (rask::IInstanceType* type : family->GetInstanceTypes()) {
                parts[GroupOf(part)].push_back(type->GetElementId());
            }
        }
    }
    for (int s = 0; s < 2; ++s) {
        std::vector<tolv::MepCurveSizeInput> sizes;
        for (int i = 1; i <= 20; ++i) {
            sizes.push_back({10.0 * i, 10.0 * i + 1.0, 10.0 * i + 4.0, 0.0, 0.0, 1});
        }
        parts[Group::Segment].push_back(
            scene.AddPipeSegment(L"管段" + std::to_wstring(s), 0.0015, L"", sizes)->GetElementId());
    }
    std::map<Group, std::vector<tolv::RoutingPreferenceRuleInput>> rules;
    for (const auto& [group, groupParts] : parts) {
        rules[group] = Rules(groupParts);
    }
    document.pipeType = scene.AddPipeType(L"标准", 0, rules);
    document.pipe = scene.AddPipe(rask::Vector3d(0, 0, 0), rask::Vector3d(1000, 0, 0), 50.0,
                                  rask::ElementId::InvalidID, document.pipeType->GetElementId());
    scene.ClearUndoHistory();
    return document;
}

// The types of every fitting group's list, then the type the pipe gets at a few sizes in every group.
void BM_FittingTypeLookup(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    for (auto _ : state) {
        for (Group group : kFittingGroups) {
            const std::vector<rask::IInstanceType*> types =
                tolv::TolvFittingUtils::GetPipeFittingInstanceTypes(document.Doc(), group);
            failed += types.empty() ? 1 : 0;
            benchmark::DoNotOptimize(types.data());
            for (double size : kLookupSizes) {
                rask::IInstanceType* type =
                    tolv::TolvFittingUtils::GetPipeFittingInstanceType(document.pipe, group, size);
                failed += type ? 0 : 1;
                benchmark::DoNotOptimize(type);
            }
        }
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// The dialog made on the pipe type and destroyed, not shown: seven labels, the junction type and the rules
// of every group but the unions.
void BM_OpenRoutingPreferenceDialog(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    constexpr int kRows = 8 + 6 * kRulesPerGroup;
    std::int64_t failed = 0;
    for (auto _ : state) {
        RoutingPreferenceDialog dialog(document.pipeType, nullptr);
        const auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        failed += table && table->rowCount() == kRows ? 0 : 1;
        benchmark::DoNotOptimize(table);
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// "failed" must stay 0: a lookup that found nothing would be measured as a cheap one. One counter name for
// all, since the CSV file has one set of columns.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FittingTypeLookup)->Apply(Sizes);
BENCHMARK(BM_OpenRoutingPreferenceDialog)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    // An application that can make widgets, on the offscreen platform that run.sh sets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
