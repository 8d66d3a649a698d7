// Rendering one frame of a view showing 1,000 and 10,000 elements (each a box and a line).
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICanvas.h"
#include "rask/IDocument.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Builds the scene for a size on first use and returns the same one afterwards. The library may
// call a benchmark function several times while it settles the iteration count, and those calls
// then share one scene.
rask::testing::SceneBuilder& SceneOfSize(int count)
{
    static std::map<int, std::unique_ptr<rask::testing::SceneBuilder>> scenes;
    // A new size gets a null pointer here; the reference lets the assignment below fill the map's
    // own entry.
    auto& scene = scenes[count];
    if (!scene) {
        scene = std::make_unique<rask::testing::SceneBuilder>(L"渲染" + std::to_wstring(count));
        rask::IDocument* document = scene->GetDocument();
        auto transaction = rask::IUserTransaction::Create(document, L"添加元素");
        // A grid over the view's 8000 x 6000 units.
        const int columns = 100;
        for (int i = 0; i < count; ++i) {
            const double x = -3900.0 + (i % columns) * 78.0;
            // Rows wrap after 75, so 7,500 cells exist: element 7,500 lands on element 0 again,
            // and at 10,000 the first 25 rows hold two elements per cell. At 1,000 only the ten
            // lowest rows are filled.
            const double y = -2900.0 + (i / columns % 75) * 78.0;
            auto* element = rask::IGenericElement::Create(
                document, L"元素", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
            auto shape = rask::IGraphicsElementShape::Create();
            shape->AddChild(
                rask::IGraphicsBox::Create(rask::Vector3d(x, y, 0), rask::Vector3d(x + 50, y + 50, 10)));
            shape->AddChild(
                rask::IGraphicsLine::Create(rask::Vector3d(x, y, 0), rask::Vector3d(x + 70, y + 70, 0)));
            element->GetModelShape()->SetGraphicsElementShape(std::move(shape));
        }
        transaction->Commit();
        scene->ClearUndoHistory();
    }
    return *scene;
}

void BM_RenderView(benchmark::State& state)
{
    // Fetched ahead of the loop, so building the scene is not timed.
    rask::IUiView* view = SceneOfSize(static_cast<int>(state.range(0))).GetView();
    for (auto _ : state) {
        view->Redraw();
        benchmark::DoNotOptimize(view->GetCanvas()->GetDisplayedImage().constBits());
    }
}

BENCHMARK(BM_RenderView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, as Qt picks its platform on construction; the 0 keeps a
    // value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rask::host::HostApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rask::testing::HostTestApi::ResetSession();
    return 0;
}
