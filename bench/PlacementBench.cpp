// Pipe-fitting and point-family placement through the real add-in in documents of 1,000 and 100,000
// elements: a preview frame (create in a transaction, copy the shape, roll back; for a point family a copy of
// the hidden instance's shape) and a placement (create, join the pipe, commit; for a point family move, show,
// merge and the next cycle's hidden instance) should cost about the same at both sizes.
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IInstance.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/EventDriver.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

using rask::Vector3d;
using tolv::TolvCategoryUniIdentities;

// One document at a time: each benchmark builds its own, so the current view is the one being driven.
struct PlacementScene
{
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    std::unique_ptr<rask::testing::EventDriver> driver;

    rask::IDocument* Doc() const { return scene->GetDocument(); }
};

// A level, a family of one type and elementCount generic elements in a new document.
PlacementScene NewScene(int elementCount, const std::wstring& family, const rask::UniIdentity& category,
                        const std::wstring& type)
{
    rask::testing::HostTestApi::ResetSession();
    PlacementScene s;
    s.scene = std::make_unique<rask::testing::SceneBuilder>(L"基准" + std::to_wstring(elementCount));
    s.scene->AddLevel(L"标高1", 0.0);
    s.scene->AddFamily(family, category, {type});
    s.scene->AddManyElements(elementCount, rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    s.driver = std::make_unique<rask::testing::EventDriver>();
    return s;
}

PlacementScene Build(int elementCount)
{
    PlacementScene s =
        NewScene(elementCount, L"水管弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING, L"DN100");
    for (int i = 0; i < 4; ++i) {
        const double y = -1500.0 + 1000.0 * i;
        s.scene->AddPipe({-3000, y, 0}, {3000, y, 0}, 100.0);
    }
    s.scene->ClearUndoHistory();
    rask::ICommandManager::Get()->RunCommand(L"drawPipeFittingCmd");
    return s;
}

// Alternates between a point on a pipe and one beside it, so both preview paths are measured.
Vector3d FramePoint(std::int64_t frame)
{
    return frame % 2 == 0 ? Vector3d(200.0 + 10.0 * (frame % 64), -1500.0, 0.0)
                          : Vector3d(200.0 + 10.0 * (frame % 64), 2000.0, 0.0);
}

void BM_PreviewFrame(benchmark::State& state)
{
    PlacementScene s = Build(static_cast<int>(state.range(0)));
    const std::size_t elements = s.Doc()->GetModelElementCount();
    std::int64_t frame = 0;
    for (auto _ : state) {
        s.driver->MoveToWorld(FramePoint(frame++));
    }
    // A preview that left an element behind or ended the action would be measured as another operation.
    const bool broken = s.Doc()->GetModelElementCount() != elements || s.driver->GetActionDepth() != 2 ||
                        rask::testing::HostTestApi::GetTempGraphics(s.driver->GetView()).empty();
    state.counters["failed"] = broken ? 1.0 : 0.0;
}

void BM_PlaceOnPipe(benchmark::State& state)
{
    PlacementScene s = Build(static_cast<int>(state.range(0)));
    const std::size_t elements = s.Doc()->GetModelElementCount();
    std::int64_t placed = 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        // Button down and up without a move, so that no preview frame is counted.
        int x = 0;
        int y = 0;
        s.driver->WorldToScreen(FramePoint(2 * (frame++)), x, y);
        s.driver->LButtonDown(x, y);
        s.driver->LButtonUp(x, y);
        // Undone outside the timed part, so that every placement splits the same pipe.
        state.PauseTiming();
        placed += s.Doc()->GetModelElementCount() > elements ? 1 : 0;
        s.Doc()->Undo();
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(state.iterations() - placed);
}

// A pump family placed by createPointFamilyInstance; the command's action waits with its first cycle.
PlacementScene BuildPoint(int elementCount)
{
    PlacementScene s =
        NewScene(elementCount, L"水泵", TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, L"标准");
    s.scene->ClearUndoHistory();
    return s;
}

bool RunPointPlacement()
{
    return rask::ICommandManager::Get()->RunCommandWithParameters(
        L"createPointFamilyInstance", {{L"FamilyName", L"水泵"}, {L"FamilyType", L"标准"}});
}

int VisibleInstanceCount(rask::IDocument* document)
{
    int count = 0;
    for (const rask::IElement* element :
         document->GetElementsByCategory(TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)) {
        count += rask::IInstance::Cast(element) && element->GetStatus()->IsVisible() ? 1 : 0;
    }
    return count;
}

void BM_PointPreviewFrame(benchmark::State& state)
{
    PlacementScene s = BuildPoint(static_cast<int>(state.range(0)));
    RunPointPlacement();
    const std::size_t elements = s.Doc()->GetModelElementCount();
    std::int64_t frame = 0;
    for (auto _ : state) {
        s.driver->MoveToWorld(Vector3d(200.0 + 10.0 * (frame % 64), 1000.0 + 10.0 * (frame % 7), 0.0));
        ++frame;
    }
    const bool broken = s.Doc()->GetModelElementCount() != elements || s.driver->GetActionDepth() != 2 ||
                        rask::testing::HostTestApi::GetTempGraphics(s.driver->GetView()).size() != 1;
    state.counters["failed"] = broken ? 1.0 : 0.0;
}

void BM_PointPlacement(benchmark::State& state)
{
    PlacementScene s = BuildPoint(static_cast<int>(state.range(0)));
    RunPointPlacement();
    std::int64_t placed = 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        int x = 0;
        int y = 0;
        s.driver->WorldToScreen(Vector3d(200.0 + 10.0 * (frame++ % 64), 1000.0, 0.0), x, y);
        s.driver->LButtonDown(x, y);
        s.driver->LButtonUp(x, y);
        // Undo is refused while a cycle waits: the placement ends, is undone and starts again, untimed.
        state.PauseTiming();
        placed += VisibleInstanceCount(s.Doc()) == 1 && s.driver->GetActionDepth() == 2 ? 1 : 0;
        s.driver->PressEscape();
        s.Doc()->Undo();
        RunPointPlacement();
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(state.iterations() - placed);
}

// Each benchmark reports "failed", which must stay 0: the frames that did not preview, the clicks that
// placed nothing.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PreviewFrame)->Apply(Sizes);
BENCHMARK(BM_PlaceOnPipe)->Apply(Sizes);
BENCHMARK(BM_PointPreviewFrame)->Apply(Sizes);
BENCHMARK(BM_PointPlacement)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    // The action draws into the view's software renderer; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rask::host::HostApplication app(argc, argv);
    const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    if (!error.empty()) {
        std::cerr << "cannot load the add-in: " << rask::StringUtil::ToString(error) << "\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rask::testing::HostTestApi::ResetSession();
    return 0;
}
