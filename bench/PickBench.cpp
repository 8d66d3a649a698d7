// One element pick under the cursor in a plan view of 1,000 and 100,000 elements, a tenth of them pipes:
// the pick the element-pick child makes on every mouse move (ray through the view's camera, tolerance,
// target, filter), which should cost about the same at both sizes.
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ElementId.h"
#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IDocument.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/IPickFilter.h"
#include "rask/IPickResult.h"
#include "rask/IPickTarget.h"
#include "rask/IPicker.h"
#include "rask/IPointPickContext.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IPipe.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace {

using rask::Vector3d;

// Cells of a square grid, 600 mm apart, centred on the origin: a box 300 mm square and 300 mm high in each,
// and in every tenth cell instead a pipe 500 mm long at 500 mm. The pattern repeats every ten cells, so
// the cells around the cursor are the same at every size.
constexpr double kPitch = 600.0;

bool IsPipeCell(int gx, int gy)
{
    return (gx + 3 * gy) % 10 == 0;
}

// Elements of the pipe category only, as the joining tool's filter allows.
class PipeFilter final : public rask::IPickFilter
{
public:
    explicit PipeFilter(rask::IDocument* document) : m_document(document) {}
    bool AllowElement(const rask::ElementId& id) const override
    {
        return tolv::IPipe::Cast(m_document->GetElement(id)) != nullptr;
    }
    bool AllowGraphicsNode(const rask::IGraphicsNodeReference&) const override { return false; }
    bool SetPickTargetOption(rask::IPickTarget* target) override
    {
        target->DisableAll();
        target->EnableGraphicsElementShape();
        return true;
    }

private:
    rask::IDocument* m_document;
};

struct PickScene
{
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    // Over the middle of a pipe near the view's centre, on the work plane.
    Vector3d cursor;
    rask::ElementId pipeUnderCursor;
};

PickScene& SceneOfSize(int count)
{
    static std::map<int, PickScene> scenes;
    PickScene& s = scenes[count];
    if (s.scene) {
        return s;
    }
    s.scene = std::make_unique<rask::testing::SceneBuilder>(L"拾取基准" + std::to_wstring(count));
    rask::IDocument* document = s.scene->GetDocument();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    // The pipe cell nearest the grid's middle.
    int cursorX = side / 2;
    const int cursorY = side / 2;
    while (!IsPipeCell(cursorX, cursorY)) {
        ++cursorX;
    }
    auto transaction = rask::IUserTransaction::Create(document, L"基准场景");
    for (int i = 0; i < count; ++i) {
        const int gx = i % side;
        const int gy = i / side;
        const Vector3d centre((gx - cursorX) * kPitch, (gy - cursorY) * kPitch, 0.0);
        if (IsPipeCell(gx, gy)) {
            tolv::IPipe* pipe = tolv::IPipe::Create(document, centre + Vector3d(-250, 0, 500),
                                                    centre + Vector3d(250, 0, 500), 100.0);
            if (gx == cursorX && gy == cursorY) {
                s.pipeUnderCursor = pipe->GetElementId();
            }
            continue;
        }
        rask::IGenericElement* box = rask::IGenericElement::Create(
            document, L"设备", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        auto shape = rask::IGraphicsElementShape::Create();
        shape->AddChild(
            rask::IGraphicsBox::Create(centre + Vector3d(-150, -150, 0), centre + Vector3d(150, 150, 300)));
        box->GetModelShape()->SetGraphicsElementShape(std::move(shape));
    }
    transaction->Commit();
    s.scene->ClearUndoHistory();
    s.cursor = Vector3d(60.0, 30.0, 0.0);
    return s;
}

// The pick the element-pick child makes at the cursor: a context from the view, a fresh target set by the
// filter, the result's front.
void BM_PickUnderCursor(benchmark::State& state)
{
    PickScene& s = SceneOfSize(static_cast<int>(state.range(0)));
    rask::IUiView* view = s.scene->GetView();
    PipeFilter filter(s.scene->GetDocument());
    std::int64_t missed = 0;
    for (auto _ : state) {
        rask::OwnerPtr<rask::IPickTarget> target = rask::IPickTarget::Create();
        filter.SetPickTargetOption(target.get());
        rask::OwnerPtr<rask::IPointPickContext> context = rask::IPointPickContext::Create();
        context->SetDocument(s.scene->GetDocument());
        context->SetViewValue(view->GetPickContextValue());
        context->SetViewItems(view->GetPickContextItems());
        context->SetRay(rask::UiViewUtility::WorldPositionToWorldRay(view, s.cursor));
        context->SetPickTolerance(rask::UiViewUtility::GetPickTolerance(view));
        context->SetPickTarget(std::move(target));
        context->SetPickFilter(&filter);
        rask::OwnerPtr<rask::IPickResult> result = rask::IPicker::PickByPoint(*context);
        const rask::IGraphicsNodeReference* front = result->GetFront();
        missed += front && front->GetElementId() == s.pipeUnderCursor ? 0 : 1;
        benchmark::DoNotOptimize(front);
    }
    // A pick that found nothing would be measured as a cheaper one.
    state.counters["missed"] = static_cast<double>(missed);
    state.counters["elements"] = static_cast<double>(s.scene->GetDocument()->GetModelElementCount());
}

BENCHMARK(BM_PickUnderCursor)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
