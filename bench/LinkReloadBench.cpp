// Reloading a linked model and checking it for updates, through the real add-in, against reading the same
// file, over linked files of 1,000, 10,000 and 50,000 box elements. A changed reload should cost about one
// read; an unchanged reload and an update check only the hash of the bytes. The host's own load and update
// state are measured beside the commands.
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/CommandParameters.h"
#include "rask/FilePath.h"
#include "BenchHost.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ScriptedResponder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rask::StringUtil;

constexpr const wchar_t* kReloadId = L"VemReloadLinkModel";
constexpr const wchar_t* kCheckId = L"VemLineModelCheckUpdate";

std::unique_ptr<bench::HostFolders> g_root;

fs::path RootPath()
{
    return g_root->Root();
}

std::wstring Wide(const fs::path& path)
{
    return rask::FilePath::FromFsPath(path);
}

// A saved model of count boxes; firstX places the first box, so that two files differ in one digit and
// have the same size.
void WriteBoxModel(const fs::path& path, int count, int firstX)
{
    rask::testing::SceneBuilder model(L"链接源");
    rask::IDocument* document = model.GetDocument();
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document, L"添加元素");
        for (int i = 0; i < count; ++i) {
            const double x = i == 0 ? firstX : (i % 300) * 1000.0;
            const double y = (i / 300) * 1000.0;
            rask::IGenericElement* element = rask::IGenericElement::Create(
                document, L"箱", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
            rask::OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create();
            shape->AddChild(rask::OwnerPtr<rask::IGraphicsNode>(
                rask::IGraphicsBox::Create({x, y, 0}, {x + 500, y + 500, 3000})));
            element->GetElementModelShape()->SetGraphicsElementShape(std::move(shape));
        }
        transaction->Commit();
    }
    std::wstring error;
    if (!rask::IDocumentManager::Get()->SaveDocument(document, Wide(path), error)) {
        std::cerr << "cannot save " << path << ": " << StringUtil::ToString(error) << "\n";
    }
    rask::IDocumentManager::Get()->CloseDocument(document);
}

// Two linked files of equal size that differ in one digit, and the path the link reads, per size.
struct LinkedFiles
{
    fs::path first;
    fs::path second;
    fs::path linked;
};

const LinkedFiles& FilesOf(int count)
{
    static std::map<int, LinkedFiles> files;
    auto found = files.find(count);
    if (found != files.end()) {
        return found->second;
    }
    const fs::path base = RootPath() / ("链接 " + std::to_string(count));
    fs::create_directories(base);
    LinkedFiles set{base / "甲.vem", base / "乙.vem", base / "源模型.vem"};
    WriteBoxModel(set.first, count, 1);
    WriteBoxModel(set.second, count, 2);
    if (fs::file_size(set.first) != fs::file_size(set.second)) {
        std::cerr << "the two linked files of " << count << " boxes differ in size\n";
    }
    fs::copy_file(set.first, set.linked, fs::copy_options::overwrite_existing);
    return files.emplace(count, set).first->second;
}

// A host document with one loaded link to the size's file and one placed copy of it.
class LinkScene
{
public:
    explicit LinkScene(int count) : m_files(FilesOf(count))
    {
        rask::testing::HostTestApi::ResetSession();
        fs::copy_file(m_files.first, m_files.linked, fs::copy_options::overwrite_existing);
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"链接管理");
        m_link = m_scene->AddLinkType(Wide(m_files.linked));
        if (m_link) {
            rask::OwnerPtr<rask::IUserTransaction> transaction =
                rask::IUserTransaction::Create(m_scene->GetDocument(), L"放置");
            rask::ILinkDocumentElement::Create(m_scene->GetDocument(), m_link->GetElementId());
            transaction->Commit();
            m_scene->ClearUndoHistory();
        }
    }
    ~LinkScene()
    {
        m_scene.reset();
        rask::testing::HostTestApi::ResetSession();
    }

    rask::ILinkDocumentType* Link() const { return m_link; }
    rask::testing::SceneBuilder& Scene() { return *m_scene; }
    // The other of the two files over the linked path, so that the next reload finds it changed.
    void ChangeFile()
    {
        m_onSecond = !m_onSecond;
        fs::copy_file(m_onSecond ? m_files.second : m_files.first, m_files.linked,
                      fs::copy_options::overwrite_existing);
    }
    rask::CommandParameters Parameters() const
    {
        return {{L"LinkDocumentTypeId", rask::CommandParameterValue(m_link->GetElementId().AsInt64())}};
    }

private:
    const LinkedFiles& m_files;
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    rask::ILinkDocumentType* m_link = nullptr;
    bool m_onSecond = false;
};

bool Registered(benchmark::State& state, const wchar_t* commandId)
{
    if (rask::ICommandManager::Get()->GetCommand(commandId)) {
        return true;
    }
    state.SkipWithError((StringUtil::ToString(commandId) + " is not registered").c_str());
    return false;
}

void BM_ReadDocumentFile(benchmark::State& state)
{
    const LinkedFiles& files = FilesOf(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    for (auto _ : state) {
        std::wstring error;
        failed += rask::IDocumentManager::ReadDocumentFile(Wide(files.first), error) ? 0 : 1;
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// The reload through the command, or through the host's Load in a transaction of its own.
enum class Through
{
    Command,
    Host
};

void Reload(benchmark::State& state, Through through, bool change)
{
    if (through == Through::Command && !Registered(state, kReloadId)) {
        return;
    }
    LinkScene scene(static_cast<int>(state.range(0)));
    if (!scene.Link()) {
        state.SkipWithError("the link did not load");
        return;
    }
    std::int64_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (change) {
            scene.ChangeFile();
        }
        const std::wstring stamp = scene.Link()->GetLoadStamp();
        state.ResumeTiming();
        if (through == Through::Command) {
            rask::ICommandManager::Get()->RunCommandWithParameters(kReloadId, scene.Parameters());
        } else {
            rask::OwnerPtr<rask::IUserTransaction> transaction =
                rask::IUserTransaction::Create(scene.Scene().GetDocument(), L"重载链接模型文件");
            scene.Link()->Load();
            transaction->Commit();
        }
        state.PauseTiming();
        failed += scene.Link()->IsLoaded() && (scene.Link()->GetLoadStamp() != stamp) == change ? 0 : 1;
        // Old contents held by undo steps would pile up.
        scene.Scene().ClearUndoHistory();
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_ReloadChanged(benchmark::State& state)
{
    Reload(state, Through::Command, true);
}

void BM_ReloadUnchanged(benchmark::State& state)
{
    Reload(state, Through::Command, false);
}

void BM_HostLoadChanged(benchmark::State& state)
{
    Reload(state, Through::Host, true);
}

void BM_HostLoadUnchanged(benchmark::State& state)
{
    Reload(state, Through::Host, false);
}

void BM_CheckUpdate(benchmark::State& state)
{
    if (!Registered(state, kCheckId)) {
        return;
    }
    LinkScene scene(static_cast<int>(state.range(0)));
    const rask::testing::NotificationRecorder notifications;
    for (auto _ : state) {
        rask::ICommandManager::Get()->RunCommand(kCheckId);
    }
    state.counters["failed"] = notifications.Records().size() == static_cast<std::size_t>(state.iterations())
                                   ? 0.0
                                   : static_cast<double>(state.iterations());
}

void BM_HostUpdateState(benchmark::State& state)
{
    LinkScene scene(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    for (auto _ : state) {
        failed += scene.Link() && scene.Link()->GetUpdateState() == 0 ? 0 : 1;
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// Reload of a changed file / reading the file, the median over pairs run one right after the other (the order
// alternating). The time reported is that of the pairs.
void BM_ReloadAgainstRead(benchmark::State& state)
{
    if (!Registered(state, kReloadId)) {
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const LinkedFiles& files = FilesOf(count);
    LinkScene scene(count);
    if (!scene.Link()) {
        state.SkipWithError("the link did not load");
        return;
    }
    std::int64_t failed = 0;
    const auto read = [&files, &failed] {
        return bench::MillisecondsOf([&files, &failed] {
            std::wstring error;
            failed += rask::IDocumentManager::ReadDocumentFile(Wide(files.first), error) ? 0 : 1;
        });
    };
    const auto reload = [&scene, &failed] {
        scene.ChangeFile();
        const std::wstring stamp = scene.Link()->GetLoadStamp();
        const double milliseconds = bench::MillisecondsOf([&scene] {
            rask::ICommandManager::Get()->RunCommandWithParameters(kReloadId, scene.Parameters());
        });
        failed += scene.Link()->IsLoaded() && scene.Link()->GetLoadStamp() != stamp ? 0 : 1;
        scene.Scene().ClearUndoHistory();
        return milliseconds;
    };
    state.counters["ratio"] = bench::MedianRatioOverPairs(state, reload, read);
    state.counters["failed"] = static_cast<double>(failed);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
    // Other work on the machine only ever adds time: with repetitions, the fastest is the cost itself.
    benchmark->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    });
}

BENCHMARK(BM_ReadDocumentFile)->Apply(Sizes);
BENCHMARK(BM_ReloadChanged)->Apply(Sizes);
BENCHMARK(BM_ReloadUnchanged)->Apply(Sizes);
BENCHMARK(BM_CheckUpdate)->Apply(Sizes);
BENCHMARK(BM_HostLoadChanged)->Apply(Sizes);
BENCHMARK(BM_HostLoadUnchanged)->Apply(Sizes);
BENCHMARK(BM_HostUpdateState)->Apply(Sizes);
// Its pairs are its repetitions.
BENCHMARK(BM_ReloadAgainstRead)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(9)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rask::host::HostApplication app(argc, argv);
    g_root = std::make_unique<bench::HostFolders>();
    if (!g_root->IsValid()) {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    const auto responder = std::make_unique<rask::testing::ScriptedResponder>();

    const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    bool ran = error.empty();
    if (ran) {
        ran = bench::RunBenchmarks(argc, argv);
    } else {
        std::cerr << "cannot load the add-in: " << StringUtil::ToString(error) << "\n";
    }
    rask::testing::HostTestApi::ResetSession();
    g_root.reset();
    return ran ? 0 : 1;
}
