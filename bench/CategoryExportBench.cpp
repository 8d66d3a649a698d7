// "getCategoryProperty" through the real add-in and the command manager over 500 and 2,000 leaf
// categories, against a server on loopback that answers every code with a "data" object of 40 properties
// (about 2.2 KiB). The baseline is the server's own time: the same requests, one after another, on one
// cpprest client with the same configuration, each body read whole. The export should cost at most 1.2
// times the baseline and grow linearly.
#include "BenchHost.h"
#include "rask/ICommandManager.h"
#include "rask/StringUtil.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/LoopbackHttpServer.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ScriptedResponder.h"
#include "rask/testing/ServiceTestApi.h"
#include "tolv/ComponentCommonUtils.h"

#include <benchmark/benchmark.h>
#include <cpprest/http_client.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rask::StringUtil;

constexpr int kLargest = 2000;
constexpr int kProperties = 40;

std::unique_ptr<bench::HostFolders> g_root;
std::unique_ptr<rask::testing::LoopbackHttpServer> g_server;

fs::path RootPath()
{
    return g_root->Root();
}

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

std::string Code(int leaf)
{
    char code[16];
    std::snprintf(code, sizeof(code), "C%04d", leaf);
    return code;
}

// The leaves C0000 ... under one discipline.
std::string Library(int leaves)
{
    std::string categories;
    for (int leaf = 0; leaf < leaves; ++leaf) {
        categories += (leaf ? ", \"" : "\"") + Code(leaf) + "\": {\"code\": \"" + Code(leaf) +
                      "\", \"tableName\": \"T" + std::to_string(leaf) + "\"}";
    }
    return R"({"format": "tolv-category-library", "version": 1, "disciplines": {"A": {"code": "A", "categories": {)" +
           categories + "}}}}";
}

std::string Reply(const std::string& code)
{
    std::string properties;
    for (int p = 0; p < kProperties; ++p) {
        properties += std::string(p ? ", " : "") + R"({"name": "Prop)" + std::to_string(p) +
                      R"(", "valueType": 5, "unit": "mm"})";
    }
    return R"({"code": 0, "msg": "ok", "data": {"categoryName": ")" + code + R"(", "properties": [)" +
           properties + "]}}";
}

void UseLeaves(int leaves)
{
    std::wstring error;
    if (!rask::testing::CategoryLibraryControl::LoadFromText(Library(leaves), error)) {
        std::cerr << "cannot load the library: " << StringUtil::ToString(error) << "\n";
        std::exit(1);
    }
}

// Runs of the command over the current library's leaves, each writing the whole export.
class Exports
{
public:
    explicit Exports(int leaves) : m_leaves(leaves) {}

    // Outside any timed part: the answers of the save dialog and of the message box.
    void Prepare()
    {
        m_responder = std::make_unique<rask::testing::ScriptedResponder>();
        m_responder->AnswerSaveFile(Wide(Output()));
        m_responder->AnswerMessageBox(1);
    }
    void Run() { m_ran = rask::ICommandManager::Get()->RunCommand(L"getCategoryProperty"); }
    // Whether the last run wrote every leaf and said so.
    bool Succeeded() const
    {
        return m_ran && m_responder->MessageBoxes().size() == 1 &&
               fs::file_size(Output()) > 2048u * static_cast<unsigned>(m_leaves);
    }

private:
    static fs::path Output() { return RootPath() / "export.json"; }

    int m_leaves;
    std::unique_ptr<rask::testing::ScriptedResponder> m_responder;
    bool m_ran = false;
};

// The requests of the baseline, one after another on one client; the number that failed.
std::int64_t RunBaseline(int leaves)
{
    std::int64_t failed = 0;
    try {
        web::http::client::http_client client(web::uri(StringUtil::ToString(g_server->BaseAddress())),
                                              ComponentCommonUtils::GetHttpClientConfig());
        for (int leaf = 0; leaf < leaves; ++leaf) {
            web::http::http_request request(web::http::methods::GET);
            request.set_request_uri("/v1/softwares/AppTolv/system_categories/" + Code(leaf) +
                                    "/properties?software_version=0.1");
            request.headers().add("Accept", "application/json");
            web::http::http_response response = client.request(request).get();
            const std::string body = response.extract_utf8string(true).get();
            failed += response.status_code() == 200 && body.size() > 2048 ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "baseline: " << e.what() << "\n";
        ++failed;
    }
    return failed;
}

void BM_Export(benchmark::State& state)
{
    const int leaves = static_cast<int>(state.range(0));
    UseLeaves(leaves);
    Exports exports(leaves);
    std::int64_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        exports.Prepare();
        state.ResumeTiming();
        exports.Run();

        state.PauseTiming();
        failed += exports.Succeeded() ? 0 : 1;
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_Baseline(benchmark::State& state)
{
    const int leaves = static_cast<int>(state.range(0));
    std::int64_t failed = 0;
    for (auto _ : state) {
        failed += RunBaseline(leaves);
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// Export / baseline, the median over pairs run one right after the other (the order alternating). The time
// reported is that of the pairs.
void BM_ExportAgainstBaseline(benchmark::State& state)
{
    const int leaves = static_cast<int>(state.range(0));
    UseLeaves(leaves);
    Exports exports(leaves);
    std::int64_t failed = 0;
    const auto timedExport = [&exports, &failed] {
        exports.Prepare();
        const double milliseconds = bench::MillisecondsOf([&exports] { exports.Run(); });
        failed += exports.Succeeded() ? 0 : 1;
        return milliseconds;
    };
    const auto timedBaseline = [leaves, &failed] {
        return bench::MillisecondsOf([leaves, &failed] { failed += RunBaseline(leaves); });
    };
    state.counters["ratio"] = bench::MedianRatioOverPairs(state, timedExport, timedBaseline);
    state.counters["failed"] = static_cast<double>(failed);
}

// For reference: the same requests through the host's exchange, which the command calls, without the file.
void BM_Exchange(benchmark::State& state)
{
    const int leaves = static_cast<int>(state.range(0));
    std::int64_t failed = 0;
    for (auto _ : state) {
        web::http::client::http_client client(web::uri(StringUtil::ToString(g_server->BaseAddress())),
                                              ComponentCommonUtils::GetHttpClientConfig());
        for (int leaf = 0; leaf < leaves; ++leaf) {
            std::string reply;
            const std::wstring path = StringUtil::ToWString("/v1/softwares/AppTolv/system_categories/" +
                                                            Code(leaf) + "/properties?software_version=0.1");
            failed += ComponentCommonUtils::GetComponentDetailFromHttp(client, path, L"", L"bench", L"",
                                                                       reply, L"GET", L"") &&
                              reply.size() > 2048
                          ? 0
                          : 1;
        }
    }
    state.counters["failed"] = static_cast<double>(failed);
}

// Export(2,000) / export(500), the median over pairs run one right after the other (the order alternating).
// The time reported is that of the pairs.
void BM_ExportGrowth(benchmark::State& state)
{
    std::int64_t failed = 0;
    const auto timedExport = [&failed](int leaves) {
        UseLeaves(leaves);
        Exports exports(leaves);
        exports.Prepare();
        const double milliseconds = bench::MillisecondsOf([&exports] { exports.Run(); });
        failed += exports.Succeeded() ? 0 : 1;
        return milliseconds;
    };
    state.counters["growth"] = bench::MedianRatioOverPairs(
        state, [&timedExport] { return timedExport(2000); }, [&timedExport] { return timedExport(500); });
    state.counters["failed"] = static_cast<double>(failed);
}

// Other work on the machine only ever adds time: with repetitions, the fastest is the cost itself.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(500)
        ->Arg(2000)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        });
}

BENCHMARK(BM_Export)->Apply(Sizes);
BENCHMARK(BM_Baseline)->Apply(Sizes);
BENCHMARK(BM_Exchange)->Apply(Sizes);
// Its pairs are its repetitions.
BENCHMARK(BM_ExportGrowth)->Iterations(9)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAgainstBaseline)
    ->Arg(500)
    ->Arg(2000)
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

    g_server = std::make_unique<rask::testing::LoopbackHttpServer>();
    bool ran = g_server->IsListening();
    if (!ran) {
        std::cerr << "cannot listen: " << StringUtil::ToString(g_server->Error()) << "\n";
    }
    for (int leaf = 0; ran && leaf < kLargest; ++leaf) {
        rask::testing::LoopbackHttpServer::Reply reply;
        reply.body = Reply(Code(leaf));
        g_server->SetReply(StringUtil::ToWString(Code(leaf)), reply);
    }
    rask::testing::ServiceSettings settings;
    settings.environment = L"prod";
    settings.baseAddress = g_server->BaseAddress();
    settings.userId = L"bench";
    ran = ran && rask::testing::ServiceTestApi::WriteSettings(settings);
    const std::wstring error = ran ? rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH) : L"";
    if (ran && error.empty()) {
        // The command runs only while a document is active.
        rask::testing::HostTestApi::ResetSession();
        auto scene = std::make_unique<rask::testing::SceneBuilder>(L"导出");
        ran = bench::RunBenchmarks(argc, argv);
        scene.reset();
    } else {
        std::cerr << "cannot set up: " << StringUtil::ToString(error) << "\n";
        ran = false;
    }
    g_server.reset();
    rask::testing::HostTestApi::ResetSession();
    rask::testing::CategoryLibraryControl::RestoreBuiltIn();
    g_root.reset();
    return ran ? 0 : 1;
}
