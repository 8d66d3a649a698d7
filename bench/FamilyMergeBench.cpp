// "merge2D3DFamily" over generated product databases of 5,000, 10,000 and 20,000 rows in 20 tables, and
// "renameCategoryName" over folders of 500, 1,000 and 2,000 component files, both through the real add-in
// and the command manager, against reading and writing the same bytes with the host's file utilities. Each
// command should cost at most about twice its baseline and grow about linearly. Each benchmark also reports
// the process's peak resident set from the moment its generated files were ready.
#include "rask/CommandParameters.h"
#include "rask/FileSystem.h"
#include "BenchHost.h"
#include "rask/ICommandManager.h"
#include "rask/StringUtil.h"
#include "rask/host/HostApplication.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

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
using rask::testing::KefBuilder;
using C = tolv::TolvCategoryUniIdentities;

constexpr int kTables = 20;
constexpr int kSymbolPool = 200;
constexpr int kTypesPerFile = 12; // a 3D file of a few KiB
constexpr std::uintmax_t kMaxBytes = 64u << 20;

std::unique_ptr<bench::HostFolders> g_root;

fs::path RootPath()
{
    return g_root->Root();
}

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

std::string TableName(int table)
{
    return "T" + std::to_string(table);
}

// Twenty leaf tables under one discipline, and the pump named for the rename.
std::string Library()
{
    std::string categories;
    for (int t = 0; t < kTables; ++t) {
        categories += (t ? ", \"" : "\"") + TableName(t) + "\": {\"code\": \"L" + std::to_string(t) +
                      "\", \"tableName\": \"" + TableName(t) + "\", \"properties\": {}}";
    }
    categories += ", \"P\": {\"guid\": \"" + StringUtil::ToString(C::BICU_PLUMBING_PUMP.GetGuidString()) +
                  "\", \"code\": \"P\", \"name\": \"水泵库名\", \"tableName\": \"P\"}";
    return R"({"format": "tolv-category-library", "version": 1, "disciplines": {"A": {"code": "A", "categories": {)" +
           categories + "}}}}";
}

// Answers the next folder dialog with folder.
void AnswerFolder(rask::testing::ModalDialogDriver& driver, const fs::path& folder)
{
    driver.WhenShown(QStringLiteral("class:QFileDialog"), [folder](QWidget* shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown);
        auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (edit) {
            edit->setText(QString::fromStdString(folder.string()));
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

// From here on, the peak resident set counts only what is resident now and what comes after: the sets a
// benchmark generates first do not decide the peak of the command.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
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

// One row of a generated database: where its 3D file lies and the 2D files it names.
struct MergeRow
{
    std::wstring source;
    std::wstring target;
    std::vector<std::wstring> symbols;
};

// Nothing per row is kept: a row's paths follow from its number.
struct MergeSet
{
    fs::path db3;
    fs::path folder3D;
    fs::path folder2D;
    fs::path output;
    fs::path baselineOutput;
    int rowCount = 0;
};

std::string FamilyOf(int r)
{
    return "f" + std::to_string(r % 7) + "/族" + std::to_string(r) + ".kef";
}

fs::path SymbolPath(const MergeSet& set, int s)
{
    return set.folder2D / ("s" + std::to_string(s / 50)) / ("符号" + std::to_string(s) + ".kef");
}

// Half the rows name one to three symbols; the others are copied.
std::vector<int> SymbolsOf(int r)
{
    std::vector<int> symbols;
    for (int v = 0; r % 2 == 0 && v < 1 + (r / 2) % 3; ++v) {
        symbols.push_back((r * 7 + v * 61) % kSymbolPool);
    }
    return symbols;
}

MergeRow RowOf(const MergeSet& set, int r)
{
    const std::string table = TableName(r % kTables);
    MergeRow row{Wide(set.folder3D / table / FamilyOf(r)), Wide(set.output / table / FamilyOf(r)), {}};
    for (int s : SymbolsOf(r)) {
        row.symbols.push_back(Wide(SymbolPath(set, s)));
    }
    return row;
}

// Built once per size, outside any timed part.
MergeSet& MergeSetOf(int rowCount)
{
    static std::map<int, MergeSet> sets;
    auto found = sets.find(rowCount);
    if (found != sets.end()) {
        return found->second;
    }
    const fs::path base = RootPath() / ("合并 " + std::to_string(rowCount));
    MergeSet set{base / "ProductLibrary.db3", base / "3D", base / "2D", base / "out",
                 base / "baseline",           rowCount};
    for (int s = 0; s < kSymbolPool; ++s) {
        KefBuilder symbol(L"符号" + std::to_wstring(s));
        symbol.Category(C::BICU_PLUMBING_PUMP);
        symbol.Write(Wide(SymbolPath(set, s)));
    }
    const QString connection = QStringLiteral("familymerge_bench");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(QString::fromStdString(set.db3.string()));
        database.open();
        QSqlQuery query(database);
        database.transaction();
        query.exec(QStringLiteral("CREATE TABLE \"Symbol2D\" (Name TEXT, Path TEXT)"));
        for (int s = 0; s < kSymbolPool; ++s) {
            query.prepare(QStringLiteral("INSERT INTO \"Symbol2D\" VALUES (?, ?)"));
            query.addBindValue(QStringLiteral("S%1").arg(s));
            query.addBindValue(QStringLiteral("s%1\\符号%2").arg(s / 50).arg(s));
            query.exec();
        }
        for (int t = 0; t < kTables; ++t) {
            query.exec(QString::fromStdString(
                "CREATE TABLE \"" + TableName(t) +
                "\" (Id TEXT, Name TEXT, Family TEXT, Family_2D_Plane TEXT, "
                "Family_2D_FrontBackElevation TEXT, Family_2D_RightLeftElevation TEXT)"));
        }
        for (int r = 0; r < rowCount; ++r) {
            const int t = r % kTables;
            const std::string family = FamilyOf(r);
            KefBuilder kef(L"族" + std::to_wstring(r));
            kef.Category(C::BICU_PLUMBING_PUMP);
            for (int type = 0; type < kTypesPerFile; ++type) {
                kef.Type(L"DN" + std::to_wstring(50 + 15 * type), {{L"DN", L"0"}, {L"Flow", L"12.5"}});
            }
            kef.Write(Wide(set.folder3D / TableName(t) / family));
            QVariant views[3] = {QVariant(QVariant::String), QVariant(QVariant::String),
                                 QVariant(QVariant::String)};
            const std::vector<int> symbols = SymbolsOf(r);
            for (std::size_t v = 0; v < symbols.size(); ++v) {
                views[v] = QStringLiteral("S%1").arg(symbols[v]);
            }
            query.prepare(
                QString::fromStdString("INSERT INTO \"" + TableName(t) + "\" VALUES (?, ?, ?, ?, ?, ?)"));
            query.addBindValue(QString::number(r));
            query.addBindValue(QString::fromStdWString(kef.GetName()));
            query.addBindValue(QString::fromStdString(family).replace('/', '\\'));
            for (const QVariant& view : views) {
                query.addBindValue(view);
            }
            query.exec();
        }
        database.commit();
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return sets.emplace(rowCount, std::move(set)).first->second;
}

rask::CommandParameters Parameters(const MergeSet& set)
{
    return {{L"db3", rask::CommandParameterValue(Wide(set.db3))},
            {L"ProductLibrary3D", rask::CommandParameterValue(Wide(set.folder3D))},
            {L"ProductLibrary2D", rask::CommandParameterValue(Wide(set.folder2D))},
            {L"ProductLibraryMerge", rask::CommandParameterValue(Wide(set.output))}};
}

// Every target was written.
bool AllWritten(const MergeSet& set)
{
    for (int r = 0; r < set.rowCount; ++r) {
        if (!fs::exists(set.output / TableName(r % kTables) / FamilyOf(r))) {
            return false;
        }
    }
    return true;
}

void BM_Merge(benchmark::State& state)
{
    MergeSet& set = MergeSetOf(static_cast<int>(state.range(0)));
    const rask::CommandParameters parameters = Parameters(set);
    ResetPeakResident();
    std::int64_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(set.output);
        state.ResumeTiming();
        const bool ran =
            rask::ICommandManager::Get()->RunCommandWithParameters(L"merge2D3DFamily", parameters);

        state.PauseTiming();
        failed += ran && AllWritten(set) ? 0 : 1;
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

// The same bytes read and written: each 3D file and the 2D files its row names read, and each target's
// bytes as a merge wrote them written atomically into a fresh tree of the same shape.
void BM_MergeBaseline(benchmark::State& state)
{
    MergeSet& set = MergeSetOf(static_cast<int>(state.range(0)));
    if (!AllWritten(set)) {
        rask::ICommandManager::Get()->RunCommandWithParameters(L"merge2D3DFamily", Parameters(set));
    }
    const std::wstring output = Wide(set.output);
    const std::wstring baseline = Wide(set.baselineOutput);
    ResetPeakResident();
    std::int64_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(set.baselineOutput);
        state.ResumeTiming();
        for (int r = 0; r < set.rowCount; ++r) {
            const MergeRow row = RowOf(set, r);
            std::string bytes;
            bool ok = rask::FileUtility::ReadAll(row.source, bytes, kMaxBytes);
            for (const std::wstring& symbol : row.symbols) {
                ok = rask::FileUtility::ReadAll(symbol, bytes, kMaxBytes) && ok;
            }
            ok = rask::FileUtility::ReadAll(row.target, bytes, kMaxBytes) && ok;
            const std::wstring target = baseline + row.target.substr(output.size());
            ok = ok && rask::FileUtility::CreateDirectories(
                           Wide(fs::path(StringUtil::ToString(target)).parent_path()));
            failed += ok && rask::FileUtility::WriteAllAtomically(target, bytes) ? 0 : 1;
        }
    }
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

// A folder of component files, each with a pump category element whose name the rename changes, and an
// untouched copy of it that every run starts from.
struct RenameSet
{
    fs::path folder;
    fs::path pristine;
    std::vector<std::wstring> files;
    std::string firstOriginal;
};

RenameSet& RenameSetOf(int fileCount)
{
    static std::map<int, RenameSet> sets;
    auto found = sets.find(fileCount);
    if (found != sets.end()) {
        return found->second;
    }
    RenameSet set;
    set.folder = RootPath() / ("改名 " + std::to_string(fileCount));
    set.pristine = RootPath() / ("原样 " + std::to_string(fileCount));
    for (int i = 0; i < fileCount; ++i) {
        KefBuilder kef(L"泵" + std::to_wstring(i));
        kef.Category(C::BICU_PLUMBING_PUMP).CategoryElement(C::BICU_PLUMBING_PUMP, L"水泵");
        for (int type = 0; type < kTypesPerFile; ++type) {
            kef.Type(L"DN" + std::to_wstring(50 + 15 * type), {{L"DN", L"0"}});
        }
        const fs::path relative =
            fs::path("d" + std::to_string(i % 10)) / ("泵" + std::to_string(i) + ".kef");
        set.files.push_back(Wide(set.folder / relative));
        kef.Write(set.files.back());
        kef.Write(Wide(set.pristine / relative));
        if (i == 0) {
            set.firstOriginal = kef.Text();
        }
    }
    return sets.emplace(fileCount, std::move(set)).first->second;
}

// The files as generated, so that every run renames them all.
bool Restore(const RenameSet& set)
{
    std::error_code error;
    fs::copy(set.pristine, set.folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             error);
    return !error;
}

// The answers a run of the rename needs: the set's folder, then OK on its message box.
void AnswerRename(rask::testing::ModalDialogDriver& driver, const RenameSet& set)
{
    AnswerFolder(driver, set.folder);
    driver.WhenShown(QStringLiteral("class:QMessageBox"), [](QWidget* shown) {
        if (auto* box = qobject_cast<QMessageBox*>(shown)) {
            box->button(QMessageBox::Ok)->click();
        }
    });
}

// Whether a run renamed the set's files.
bool Renamed(const RenameSet& set, bool ran, const rask::testing::ModalDialogDriver& driver)
{
    std::string first;
    rask::FileUtility::ReadAll(set.files.front(), first, kMaxBytes);
    return ran && driver.Succeeded() && first != set.firstOriginal;
}

bool RunRename()
{
    return rask::ICommandManager::Get()->RunCommand(L"renameCategoryName");
}

// Reads and writes back every file of the set; the number that failed.
std::int64_t RunRenameBaseline(const RenameSet& set)
{
    std::int64_t failed = 0;
    for (const std::wstring& file : set.files) {
        std::string bytes;
        const bool read = rask::FileUtility::ReadAll(file, bytes, kMaxBytes);
        failed += read && rask::FileUtility::WriteAllAtomically(file, bytes) ? 0 : 1;
    }
    return failed;
}

void BM_Rename(benchmark::State& state)
{
    RenameSet& set = RenameSetOf(static_cast<int>(state.range(0)));
    ResetPeakResident();
    std::int64_t failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        failed += Restore(set) ? 0 : 1;
        rask::testing::ModalDialogDriver driver;
        AnswerRename(driver, set);
        state.ResumeTiming();
        const bool ran = RunRename();

        state.PauseTiming();
        failed += Renamed(set, ran, driver) ? 0 : 1;
        state.ResumeTiming();
    }
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

void BM_RenameBaseline(benchmark::State& state)
{
    const RenameSet& set = RenameSetOf(static_cast<int>(state.range(0)));
    ResetPeakResident();
    std::int64_t failed = 0;
    for (auto _ : state) {
        failed += RunRenameBaseline(set);
    }
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["peak_MiB"] = PeakResidentMiB();
}

// Rename / its baseline, the median over pairs run one right after the other (the order alternating). The
// time reported is that of the pairs.
void BM_RenameAgainstBaseline(benchmark::State& state)
{
    RenameSet& set = RenameSetOf(static_cast<int>(state.range(0)));
    std::int64_t failed = 0;
    const auto rename = [&set, &failed] {
        failed += Restore(set) ? 0 : 1;
        rask::testing::ModalDialogDriver driver;
        AnswerRename(driver, set);
        bool ran = false;
        const double milliseconds = bench::MillisecondsOf([&ran] { ran = RunRename(); });
        failed += Renamed(set, ran, driver) ? 0 : 1;
        return milliseconds;
    };
    const auto baseline = [&set, &failed] {
        return bench::MillisecondsOf([&set, &failed] { failed += RunRenameBaseline(set); });
    };
    state.counters["ratio"] = bench::MedianRatioOverPairs(state, rename, baseline);
    state.counters["failed"] = static_cast<double>(failed);
}

// Other work on the machine only ever adds time: with repetitions, the fastest is the cost itself.
void Fastest(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->ComputeStatistics("min", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
    });
}

// Each benchmark reports "failed", which must stay 0: runs that did not write every target or rename the
// files, reads or writes that failed.
void MergeSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(5000)->Arg(10000)->Arg(20000)->Apply(Fastest);
}

void RenameSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(500)->Arg(1000)->Arg(2000)->Apply(Fastest);
}

BENCHMARK(BM_Merge)->Apply(MergeSizes);
BENCHMARK(BM_MergeBaseline)->Apply(MergeSizes);
BENCHMARK(BM_Rename)->Apply(RenameSizes);
BENCHMARK(BM_RenameBaseline)->Apply(RenameSizes);
// Its pairs are its repetitions.
BENCHMARK(BM_RenameAgainstBaseline)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(7)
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
    // The logs go to the private temporary folder; opening them opens nothing.
    const rask::testing::OpenedUrlRecorder urls;

    const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    std::wstring libraryError;
    bool ran = error.empty() && rask::testing::CategoryLibraryControl::LoadFromText(Library(), libraryError);
    if (ran) {
        // Both commands run only while a document is active.
        rask::testing::HostTestApi::ResetSession();
        auto scene = std::make_unique<rask::testing::SceneBuilder>(L"合并");
        ran = bench::RunBenchmarks(argc, argv);
        scene.reset();
    } else {
        std::cerr << "cannot load the add-in or the library: " << StringUtil::ToString(error + libraryError)
                  << "\n";
    }
    rask::testing::HostTestApi::ResetSession();
    rask::testing::CategoryLibraryControl::RestoreBuiltIn();
    g_root.reset();
    return ran ? 0 : 1;
}
