// Pipe-fitting, pipe-accessory and point-family placement through the real add-in in documents of 1,000 and
// 100,000 elements: a preview frame (create in a transaction, pick the pipe, copy the shape, roll back; for a
// point family a copy of the hidden instance's shape) and a placement (create, join the pipe, commit; for a
// point family move, show, merge and the next cycle's hidden instance) should cost about the same at both
// sizes.
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IInstance.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/EventDriver.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IPipe.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// A level and a family of the category, the elements the filler adds, then, when a command is given, the
// command's placement waiting for a point.
template <typename Fill>
PlacementScene Build(const std::wstring& name, const std::wstring& family, const rask::UniIdentity& category,
                     const wchar_t* commandId, Fill fill)
{
    rask::testing::HostTestApi::ResetSession();
    PlacementScene s;
    s.scene = std::make_unique<rask::testing::SceneBuilder>(name);
    s.scene->AddLevel(L"标高1", 0.0);
    s.scene->AddFamily(family, category, {L"DN100"});
    fill(s);
    s.scene->ClearUndoHistory();
    if (commandId) {
        rask::ICommandManager::Get()->RunCommand(commandId);
    }
    s.driver = std::make_unique<rask::testing::EventDriver>();
    return s;
}

PlacementScene Build(int elementCount)
{
    return Build(
        L"基准" + std::to_wstring(elementCount), L"水管弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING,
        L"drawPipeFittingCmd", [elementCount](PlacementScene& s) {
            s.scene->AddManyElements(elementCount, rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
            for (int i = 0; i < 4; ++i) {
                const double y = -1500.0 + 1000.0 * i;
                s.scene->AddPipe({-3000, y, 0}, {3000, y, 0}, 100.0);
            }
        });
}

// Alternates between a point on a pipe and one beside it, so both preview paths are measured.
Vector3d FramePoint(std::int64_t frame)
{
    return frame % 2 == 0 ? Vector3d(200.0 + 10.0 * (frame % 64), -1500.0, 0.0)
                          : Vector3d(200.0 + 10.0 * (frame % 64), 2000.0, 0.0);
}

using FramePoints = Vector3d (*)(std::int64_t frame);

// Cursor moves while the placement waits for a point.
void MeasurePreviewFrames(benchmark::State& state, const PlacementScene& s, FramePoints point)
{
    const std::size_t elements = s.Doc()->GetModelElementCount();
    std::int64_t frame = 0;
    for (auto _ : state) {
        s.driver->MoveToWorld(point(frame++));
    }
    // A preview that left an element behind or ended the action would be measured as another operation.
    const bool broken = s.Doc()->GetModelElementCount() != elements || s.driver->GetActionDepth() != 2 ||
                        rask::testing::HostTestApi::GetTempGraphics(s.driver->GetView()).empty();
    state.counters["failed"] = broken ? 1.0 : 0.0;
}

// Picks on a pipe at the even frame points: each places an instance joined into the pipe.
void MeasurePlacementsOnPipe(benchmark::State& state, const PlacementScene& s, FramePoints point)
{
    const std::size_t elements = s.Doc()->GetModelElementCount();
    std::int64_t joined = 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        // Button down and up without a move, so that no preview frame is counted.
        int x = 0;
        int y = 0;
        s.driver->WorldToScreen(point(2 * (frame++)), x, y);
        s.driver->LButtonDown(x, y);
        s.driver->LButtonUp(x, y);
        // Undone outside the timed part, so that every placement splits the same pipe.
        state.PauseTiming();
        // Joined: the instance and the second part of the split pipe.
        joined += s.Doc()->GetModelElementCount() == elements + 2 ? 1 : 0;
        s.Doc()->Undo();
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(state.iterations() - joined);
}

void BM_PreviewFrame(benchmark::State& state)
{
    MeasurePreviewFrames(state, Build(static_cast<int>(state.range(0))), FramePoint);
}

void BM_PlaceOnPipe(benchmark::State& state)
{
    MeasurePlacementsOnPipe(state, Build(static_cast<int>(state.range(0))), FramePoint);
}

// The accessory's documents: the elements on a square grid of 1 m cells around the origin, so that the
// grid grows with their number at the same density; a tenth of the cells, in a diagonal pattern, hold a pipe
// along X, the others a box. The cell at the origin holds a pipe, which the cursor works at.
constexpr double kCell = 1000.0;

bool IsPipeCell(int i, int j)
{
    return ((i + 3 * j) % 10 + 10) % 10 == 0;
}

PlacementScene BuildAccessory(int elementCount)
{
    return Build(
        L"附件基准" + std::to_wstring(elementCount), L"闸阀", TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY,
        L"pipeAccessoryCmd", [elementCount](PlacementScene& s) {
            const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(elementCount))));
            rask::OwnerPtr<rask::IUserTransaction> transaction =
                rask::IUserTransaction::Create(s.Doc(), L"添加元素");
            for (int k = 0; k < elementCount; ++k) {
                const int i = k % side - side / 2;
                const int j = k / side - side / 2;
                const Vector3d centre(i * kCell, j * kCell, 0.0);
                if (IsPipeCell(i, j)) {
                    tolv::IPipe::Create(s.Doc(), centre - Vector3d(400, 0, 0), centre + Vector3d(400, 0, 0),
                                        100.0);
                    continue;
                }
                rask::IGenericElement* element =
                    rask::IGenericElement::Create(s.Doc(), L"盒" + std::to_wstring(k),
                                                  rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
                rask::OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create();
                shape->AddChild(rask::OwnerPtr<rask::IGraphicsNode>(rask::IGraphicsBox::Create(
                    centre - Vector3d(200, 200, 0), centre + Vector3d(200, 200, 400))));
                element->GetModelShape()->SetGraphicsElementShape(std::move(shape));
            }
            transaction->Commit();
        });
}

// On the pipe at even frames, half a cell beside it (between two rows) at odd ones.
Vector3d AccessoryFramePoint(std::int64_t frame)
{
    return Vector3d(-300.0 + 10.0 * (frame % 60), frame % 2 == 0 ? 20.0 : kCell / 2, 0.0);
}

void BM_AccessoryPreviewFrame(benchmark::State& state)
{
    MeasurePreviewFrames(state, BuildAccessory(static_cast<int>(state.range(0))), AccessoryFramePoint);
}

void BM_AccessoryPlaceOnPipe(benchmark::State& state)
{
    MeasurePlacementsOnPipe(state, BuildAccessory(static_cast<int>(state.range(0))), AccessoryFramePoint);
}

// A pump family placed by createPointFamilyInstance; the command's action waits with its first cycle.
PlacementScene BuildPoint(int elementCount)
{
    return Build(L"点式基准" + std::to_wstring(elementCount), L"水泵",
                 TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, nullptr, [elementCount](PlacementScene& s) {
                     s.scene->AddManyElements(elementCount,
                                              rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
                 });
}

bool RunPointPlacement()
{
    return rask::ICommandManager::Get()->RunCommandWithParameters(
        L"createPointFamilyInstance", {{L"FamilyName", L"水泵"}, {L"FamilyType", L"DN100"}});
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
// joined nothing into the pipe.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PreviewFrame)->Apply(Sizes);
BENCHMARK(BM_PlaceOnPipe)->Apply(Sizes);
BENCHMARK(BM_AccessoryPreviewFrame)->Apply(Sizes);
BENCHMARK(BM_AccessoryPlaceOnPipe)->Apply(Sizes);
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
