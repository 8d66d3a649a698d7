// "LoadTemplateFamily" through the real add-in over lists of 250 and 1,000 ids, each with its own row in a
// ComponentId table of as many rows and its own component file, against loading the same files with
// LoadTolvFamily in one transaction. The preload should grow about linearly with the number of ids; what
// it costs beyond the loads is mostly the database opened, searched and closed for every id. Each id's
// search reads the table up to its row; for reference the same runs on a table with an index on the id.
#include "BenchHost.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ProductTestApi.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ScriptedResponder.h"
#include "tolv/IMepInstance.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rask::StringUtil;

constexpr const wchar_t* kCommandId = L"LoadTemplateFamily";
constexpr const char* kTable = "PlumbingPump";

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

// The path the add-in reads its database from, fixed before it loads; each size's database is copied
// there before its runs.
fs::path FixedDatabasePath()
{
    return RootPath() / "ProductLibrary.db3";
}

std::wstring NameOf(int i)
{
    return L"泵" + std::to_wstring(i);
}

// A ComponentId table of the first idCount components, written on a connection of the benchmark's own;
// keyed adds an index on the public id.
bool WriteDatabase(const fs::path& path, int idCount, bool keyed)
{
    const QString connection = QStringLiteral("template-preload-bench");
    bool written = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(QString::fromStdString(path.string()));
        if (database.open()) {
            QSqlQuery query(database);
            written =
                query.exec(QStringLiteral("CREATE TABLE \"ComponentId\" (\"Name\" TEXT, \"CategoryCode\" "
                                          "TEXT, \"PublicCompId\" TEXT, \"TableName\" TEXT)")) &&
                (!keyed || query.exec(QStringLiteral("CREATE INDEX \"ComponentIdByPublicId\" ON "
                                                     "\"ComponentId\" (\"PublicCompId\")"))) &&
                database.transaction();
            for (int i = 0; written && i < idCount; ++i) {
                query.prepare(QStringLiteral("INSERT INTO \"ComponentId\" VALUES (?, ?, ?, ?)"));
                query.addBindValue(QString::fromStdWString(NameOf(i)));
                query.addBindValue(QStringLiteral("PLUMBING_PUMP"));
                query.addBindValue(QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')));
                query.addBindValue(QString::fromLatin1(kTable));
                written = query.exec();
            }
            written = written && database.commit();
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return written;
}

// The product folder (one component file for each of the largest list's ids), and per size its
// database and list file.
struct PreloadSet
{
    fs::path database;
    std::wstring listFile;
    std::vector<std::wstring> files;
};

fs::path ProductFolder()
{
    return RootPath() / "product";
}

// Built once per size and table, outside any timed part.
const PreloadSet& PreloadSetOf(int idCount, bool keyed = false)
{
    static std::map<std::pair<int, bool>, PreloadSet> sets;
    auto found = sets.find({idCount, keyed});
    if (found != sets.end()) {
        return found->second;
    }
    PreloadSet set;
    const fs::path base = RootPath() / ("列表 " + std::to_string(idCount) + (keyed ? " 索引" : ""));
    fs::create_directories(base);
    set.database = base / "ProductLibrary.db3";
    if (!WriteDatabase(set.database, idCount, keyed)) {
        std::cerr << "cannot write " << set.database << "\n";
    }
    set.listFile = Wide(base / "构件 ID.txt");
    std::ofstream list(base / "构件 ID.txt", std::ios::binary);
    for (int i = 0; i < idCount; ++i) {
        const fs::path file = ProductFolder() / kTable / (StringUtil::ToString(NameOf(i)) + ".kef");
        if (!fs::exists(file)) {
            rask::testing::KefBuilder(NameOf(i))
                .Category(tolv::TolvCategoryUniIdentities::BICU_PLUMBING_PUMP)
                .Type(L"标准", {{L"DN", L"50"}})
                .Type(L"大", {{L"DN", L"80"}})
                .Write(Wide(file));
        }
        set.files.push_back(Wide(file));
        char id[16];
        std::snprintf(id, sizeof id, "P%05d", i);
        list << "F:" << id << "\r\n";
    }
    return sets.emplace(std::make_pair(idCount, keyed), std::move(set)).first->second;
}

std::unique_ptr<rask::testing::SceneBuilder> NewDocument(std::unique_ptr<rask::testing::SceneBuilder> scene)
{
    scene.reset();
    rask::testing::HostTestApi::ResetSession();
    return std::make_unique<rask::testing::SceneBuilder>(L"样板");
}

// Runs of the command on a new document, each loading every id of its set.
class Preloads
{
public:
    // Outside any timed part: the set's database where the add-in reads it, a new document, the answer
    // of the file dialog.
    void Prepare(const PreloadSet& set)
    {
        fs::copy_file(set.database, FixedDatabasePath(), fs::copy_options::overwrite_existing);
        m_scene = NewDocument(std::move(m_scene));
        g_responder->AnswerOpenFile(set.listFile);
    }
    void Run() { m_ran = rask::ICommandManager::Get()->RunCommand(kCommandId); }
    // Whether the last run loaded every one of its set's ids.
    bool LoadedAll(const PreloadSet& set) const
    {
        const std::wstring expected = L"成功加载构件数：" + std::to_wstring(set.files.size());
        return m_ran && !m_notifications.Records().empty() &&
               m_notifications.Records().back().text == expected;
    }

    ~Preloads()
    {
        m_scene.reset();
        rask::testing::HostTestApi::ResetSession();
    }

private:
    const rask::testing::NotificationRecorder m_notifications;
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    bool m_ran = false;
};

void RunPreload(benchmark::State& state, bool keyed)
{
    const PreloadSet& set = PreloadSetOf(static_cast<int>(state.range(0)), keyed);
    std::int64_t failed = 0;
    Preloads preloads;
    for (auto _ : state) {
        state.PauseTiming();
        preloads.Prepare(set);
        state.ResumeTiming();
        preloads.Run();

        state.PauseTiming();
        failed += preloads.LoadedAll(set) ? 0 : 1;
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_Preload(benchmark::State& state)
{
    RunPreload(state, false);
}

void BM_PreloadKeyed(benchmark::State& state)
{
    RunPreload(state, true);
}

// Preload(1,000) / preload(250), the median over pairs run one right after the other (the order alternating);
// the argument is 1 for the table with the index. The time reported is that of the pairs.
void BM_PreloadGrowth(benchmark::State& state)
{
    const bool keyed = state.range(0) != 0;
    const PreloadSet& small = PreloadSetOf(250, keyed);
    const PreloadSet& large = PreloadSetOf(1000, keyed);
    std::int64_t failed = 0;
    Preloads preloads;
    const auto timed = [&preloads, &failed](const PreloadSet& set) {
        preloads.Prepare(set);
        const double milliseconds = bench::MillisecondsOf([&preloads] { preloads.Run(); });
        failed += preloads.LoadedAll(set) ? 0 : 1;
        return milliseconds;
    };
    state.counters["growth"] = bench::MedianRatioOverPairs(
        state, [&timed, &large] { return timed(large); }, [&timed, &small] { return timed(small); });
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_LoadFamilies(benchmark::State& state)
{
    const PreloadSet& set = PreloadSetOf(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene = NewDocument(std::move(scene));
        state.ResumeTiming();
        auto transaction = rask::IUserTransaction::Create(scene->GetDocument(), L"载入族", true);
        bool loaded = true;
        for (const std::wstring& file : set.files) {
            loaded = tolv::TolvFamilyUtils::LoadTolvFamily(scene->GetDocument(), file, false) && loaded;
        }
        const bool committed = loaded && transaction->Commit();

        state.PauseTiming();
        failed += committed ? 0 : 1;
        transaction.Reset();
        state.ResumeTiming();
    }
    scene.reset();
    rask::testing::HostTestApi::ResetSession();
    state.counters["failed"] = static_cast<double>(failed);
}

// Each benchmark reports "failed", which must stay 0: runs that did not load every component.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
    // Other work on the machine only ever adds time: with repetitions, the fastest is the cost itself.
    benchmark->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    });
}

BENCHMARK(BM_Preload)->Apply(Sizes);
BENCHMARK(BM_PreloadKeyed)->Apply(Sizes);
// Its pairs are its repetitions.
BENCHMARK(BM_PreloadGrowth)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFamilies)->Apply(Sizes);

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
    rask::testing::ProductTestApi::SetProductFolderPath(Wide(ProductFolder()) + L"/");
    // The command reads the path when the add-in loads.
    rask::testing::ProductTestApi::SetProductDbFilePath(Wide(FixedDatabasePath()));
    g_responder = std::make_unique<rask::testing::ScriptedResponder>();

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
