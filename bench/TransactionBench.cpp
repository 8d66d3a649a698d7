// One changed element in documents of 1,000 to 100,000 elements: commit, rollback and undo should cost
// about the same at every size.
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/SceneBuilder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Documents are built once per size and shared by the benchmarks.
struct BenchDocument
{
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    rask::IElement* element = nullptr;

    rask::IDocument* Doc() const { return scene->GetDocument(); }
};

BenchDocument& DocumentOfSize(int count)
{
    static std::map<int, BenchDocument> documents;
    BenchDocument& document = documents[count];
    if (!document.scene) {
        document.scene = std::make_unique<rask::testing::SceneBuilder>(L"基准" + std::to_wstring(count));
        document.scene->AddManyElements(count, rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        const std::vector<rask::IElement*> elements = document.Doc()->GetAllElements();
        document.element = elements[elements.size() / 2];
    }
    document.scene->ClearUndoHistory();
    return document;
}

void Rename(rask::IElement* element, int& counter)
{
    element->GetBasicInformation()->SetName(L"改名" + std::to_wstring(++counter));
}

void BM_CommitOneChange(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    int counter = 0;
    std::int64_t refused = 0;
    for (auto _ : state) {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document.Doc(), L"改名");
        Rename(document.element, counter);
        refused += transaction->Commit() ? 0 : 1;
        // Keeps the undo history from growing without bound.
        if (counter % 4096 == 0) {
            state.PauseTiming();
            document.scene->ClearUndoHistory();
            state.ResumeTiming();
        }
    }
    state.counters["refused"] = static_cast<double>(refused);
    document.scene->ClearUndoHistory();
}

void BM_RollbackOneChange(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    int counter = 0;
    std::int64_t refused = 0;
    for (auto _ : state) {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document.Doc(), L"改名");
        Rename(document.element, counter);
        refused += transaction->Rollback() ? 0 : 1;
    }
    state.counters["refused"] = static_cast<double>(refused);
}

void BM_UndoOneStep(benchmark::State& state)
{
    BenchDocument& document = DocumentOfSize(static_cast<int>(state.range(0)));
    // Steps committed ahead; once all are undone they are redone outside the timed region.
    constexpr int kSteps = 1000;
    int counter = 0;
    for (int i = 0; i < kSteps; ++i) {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document.Doc(), L"改名");
        Rename(document.element, counter);
        transaction->Commit();
    }
    std::int64_t refused = 0;
    for (auto _ : state) {
        if (!document.Doc()->CanUndo()) {
            state.PauseTiming();
            while (document.Doc()->Redo()) {
            }
            state.ResumeTiming();
        }
        refused += document.Doc()->Undo() ? 0 : 1;
    }
    state.counters["refused"] = static_cast<double>(refused);
    document.scene->ClearUndoHistory();
}

// Each benchmark reports "refused": the operations that returned false, which must stay 0 (a refused
// operation would be measured as a cheap one).
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CommitOneChange)->Apply(Sizes);
BENCHMARK(BM_RollbackOneChange)->Apply(Sizes);
BENCHMARK(BM_UndoOneStep)->Apply(Sizes);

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
