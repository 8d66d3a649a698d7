// "loadFamiliesAndLayout" through the real add-in over product folders of 500, 1,000 and 2,000 component
// files (five types each, over five categories), against reading the same files with the component-file
// reader alone. The whole run should grow about linearly with the number of files and cost at most about
// twice the reading. Each benchmark also reports the process's peak resident set.
#include "BenchHost.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/UniIdentity.h"
#include "rask/testing/AddinLoader.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ScriptedResponder.h"
#include "tolv/IMepInstance.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/ITolvCategoryInfoUtils.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rask::StringUtil;
using C = tolv::TolvCategoryUniIdentities;

constexpr const wchar_t* kCommandId = L"loadFamiliesAndLayout";
constexpr const wchar_t* kLevelName = L"楼层 1";
constexpr int kTypesPerFile = 5;

std::unique_ptr<bench::HostFolders> g_root;
std::unique_ptr<rask::testing::ScriptedResponder> g_responder;

fs::path RootPath()
{
    return g_root->Root();
}

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

// The folder the command maps a category to.
std::wstring FolderOf(const rask::UniIdentity& category)
{
    std::wstring guid = StringUtil::ToUpper(category.GetGuidString());
    guid = StringUtil::ReplaceAll(StringUtil::ReplaceAll(guid, L"{", L""), L"}", L"");
    rask::OwnerPtr<tolv::ITolvCategoryInfo> info;
    tolv::TolvCategoryInfoUtilsHandler::Get()->GetUtils()->GetCategoryInfo(guid, info);
    return info ? info->GetTableName() : std::wstring();
}

// A generated product folder: its dataset, the list file naming its category folders, and every file.
struct ProductSet
{
    std::wstring productRoot;
    std::wstring datasetFile;
    std::wstring listFile;
    std::vector<std::wstring> files;
    bool warmedUp = false;
};

// Built once per size, outside any timed part.
ProductSet& ProductSetOf(int fileCount)
{
    static std::map<int, ProductSet> sets;
    auto found = sets.find(fileCount);
    if (found != sets.end()) {
        return found->second;
    }
    const fs::path base = RootPath() / ("产品 库 " + std::to_string(fileCount));
    ProductSet set;
    set.productRoot = Wide(base / "product") + L"/";
    set.datasetFile = Wide(base / "dataset" / "dataset.json");
    set.listFile = Wide(base / "文件夹 列表.txt");

    const rask::UniIdentity categories[] = {C::BICU_PLUMBING_PUMP, C::BICU_PIPE_FITTING,
                                            C::BICU_HVAC_DUCT_FITTING, C::BICU_CABLETRAY_FITTING,
                                            C::BICU_HVAC_FAN};
    std::vector<std::wstring> folders;
    for (const rask::UniIdentity& category : categories) {
        folders.push_back(FolderOf(category));
    }
    rask::testing::ProductFolderBuilder product(set.productRoot);
    for (int i = 0; i < fileCount; ++i) {
        const std::size_t c = static_cast<std::size_t>(i) % folders.size();
        rask::testing::KefBuilder kef(L"族" + std::to_wstring(i));
        kef.Category(categories[c]);
        rask::testing::DatasetBuilder::TypeRecords records;
        for (int t = 0; t < kTypesPerFile; ++t) {
            const std::wstring dn = std::to_wstring(50 + 15 * t);
            kef.Type(L"DN" + dn, {{L"DN", L"0"}, {L"Flow", L"0"}});
            records.emplace_back(L"DN" + dn, L"DN=" + dn + L";Flow=12.5");
        }
        set.files.push_back(product.AddComponent(folders[c], kef, records));
    }
    product.WriteDataset(set.datasetFile);
    std::ofstream list(base / "文件夹 列表.txt", std::ios::binary);
    for (const std::wstring& folder : folders) {
        list << StringUtil::ToString(folder) << "\r\n";
    }
    return sets.emplace(fileCount, std::move(set)).first->second;
}

// VmHWM of /proc/self/status, in MiB.
double PeakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

std::size_t PlacedInstances(rask::IDocument* document)
{
    std::size_t placed = 0;
    for (rask::IElement* element : document->GetAllElements()) {
        placed += tolv::IMepInstance::Cast(element) ? 1 : 0;
    }
    return placed;
}

void BM_BatchLoadAndLayout(benchmark::State& state)
{
    const int fileCount = static_cast<int>(state.range(0));
    ProductSet& set = ProductSetOf(fileCount);
    rask::testing::ProductTestApi::SetProductFolderPath(set.productRoot);
    rask::testing::ProductTestApi::SetDatasetFilePath(set.datasetFile);
    const std::size_t expected = static_cast<std::size_t>(fileCount) * kTypesPerFile;
    std::int64_t failed = 0;
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    auto newDocument = [&] {
        scene.reset();
        rask::testing::HostTestApi::ResetSession();
        scene = std::make_unique<rask::testing::SceneBuilder>(L"批量布置");
        scene->AddLevel(kLevelName, 0.0);
        scene->ClearUndoHistory();
        g_responder->AnswerOpenFile(set.listFile);
    };
    // The host keeps a dataset it has read until its file changes; one run outside the timed part reads
    // it, so that every timed run does the same work.
    if (!set.warmedUp) {
        newDocument();
        rask::ICommandManager::Get()->RunCommand(kCommandId);
        set.warmedUp = true;
    }
    for (auto _ : state) {
        // A fresh document with its level; the previous one is closed here too.
        state.PauseTiming();
        newDocument();
        state.ResumeTiming();
        const bool ran = rask::ICommandManager::Get()->RunCommand(kCommandId);

        state.PauseTiming();
        failed += (ran && PlacedInstances(scene->GetDocument()) == expected) ? 0 : 1;
        state.ResumeTiming();
    }
    scene.reset();
    rask::testing::HostTestApi::ResetSession();
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

void BM_ParseComponentFiles(benchmark::State& state)
{
    const ProductSet& set = ProductSetOf(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    for (auto _ : state) {
        for (const std::wstring& file : set.files) {
            std::wstring error;
            failed += rask::testing::ProductTestApi::ParseComponentFile(file, error) ? 0 : 1;
        }
    }
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

// One component file of N types, loaded into a fresh project in one transaction: the cost per type should
// not grow with N (5, 5,000, 50,000 types: within 1.5x).
void BM_LoadManyTypes(benchmark::State& state)
{
    const int typeCount = static_cast<int>(state.range(0));
    const std::wstring path = Wide(RootPath() / ("类型 " + std::to_string(typeCount) + ".kef"));
    static std::map<int, bool> written;
    if (!written[typeCount]) {
        rask::testing::KefBuilder kef(L"多类型" + std::to_wstring(typeCount));
        kef.Category(C::BICU_PIPE_FITTING);
        for (int t = 0; t < typeCount; ++t) {
            kef.Type(L"DN" + std::to_wstring(t), {{L"DN", std::to_wstring(t)}, {L"Flow", L"12.5"}});
        }
        written[typeCount] = kef.Write(path);
    }
    std::int64_t failed = 0;
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        rask::testing::HostTestApi::ResetSession();
        scene = std::make_unique<rask::testing::SceneBuilder>(L"载入");
        state.ResumeTiming();
        auto transaction = rask::IUserTransaction::Create(scene->GetDocument(), L"载入族", true);
        rask::IFamily* family = tolv::TolvFamilyUtils::LoadTolvFamily(scene->GetDocument(), path, false);
        const bool committed = family && transaction->Commit();

        state.PauseTiming();
        failed +=
            committed && family->GetInstanceTypes().size() == static_cast<std::size_t>(typeCount) ? 0 : 1;
        transaction.Reset();
        state.ResumeTiming();
    }
    scene.reset();
    rask::testing::HostTestApi::ResetSession();
    state.SetItemsProcessed(state.iterations() * typeCount);
    // Time per type in microseconds: types counted in millionths, as a rate, inverted.
    state.counters["us_per_type"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * typeCount * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["failed"] = static_cast<double>(failed);
}

// Each benchmark reports "failed", which must stay 0: runs that did not place every type, files that
// did not read.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
    // Other work on the machine only ever adds time: with repetitions, the fastest is the cost itself.
    benchmark->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    });
}

BENCHMARK(BM_BatchLoadAndLayout)->Apply(Sizes);
BENCHMARK(BM_ParseComponentFiles)->Apply(Sizes);
BENCHMARK(BM_LoadManyTypes)
    ->Arg(5)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    });

} // namespace

int main(int argc, char** argv)
{
    // The command's view is a software canvas; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rask::host::HostApplication app(argc, argv);
    g_root = std::make_unique<bench::HostFolders>();
    if (!g_root->IsValid()) {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    // The reports go to the private temporary folder; opening the error report opens nothing.
    g_responder = std::make_unique<rask::testing::ScriptedResponder>();
    const rask::testing::OpenedUrlRecorder urls;

    const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    bool ran = error.empty();
    if (ran) {
        ran = bench::RunBenchmarks(argc, argv);
    } else {
        std::cerr << "cannot load the add-in: " << StringUtil::ToString(error) << "\n";
    }
    rask::testing::HostTestApi::ResetSession();
    rask::testing::ProductTestApi::ResetPaths();
    g_responder.reset();
    g_root.reset();
    return ran ? 0 : 1;
}
