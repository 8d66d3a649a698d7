#pragma once

// What the benchmarks that load the add-in share: a private folder for the host, and the run of the
// benchmarks the command line names.

#include "rask/testing/HostTestApi.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A temporary folder holding the host's temporary folder ("tmp"), configuration folder ("config") and
// executable folder ("host"), which the host uses while this lives. Made after the host application.
class HostFolders
{
public:
    HostFolders()
    {
        if (!m_dir.isValid()) {
            return;
        }
        const std::filesystem::path root = Root();
        for (const char* folder : {"tmp", "config", "host"}) {
            std::filesystem::create_directories(root / folder);
        }
        rask::testing::HostTestApi::SetTempDir(Wide(root / "tmp") + L"/");
        rask::testing::HostTestApi::SetConfigDir(Wide(root / "config") + L"/");
        rask::testing::HostTestApi::SetExecutablePath(Wide(root / "host" / "tolvhost"));
    }

    ~HostFolders()
    {
        rask::testing::HostTestApi::SetExecutablePath(std::wstring());
        rask::testing::HostTestApi::SetConfigDir(std::wstring());
        rask::testing::HostTestApi::SetTempDir(std::wstring());
    }

    HostFolders(const HostFolders&) = delete;
    HostFolders& operator=(const HostFolders&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    std::filesystem::path Root() const { return std::filesystem::path(m_dir.path().toStdString()); }

private:
    static std::wstring Wide(const std::filesystem::path& path)
    {
        return QString::fromStdString(path.string()).toStdWString();
    }

    QTemporaryDir m_dir;
};

// Runs the benchmarks the arguments name; false when an argument is not one of the library's.
inline bool RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const bool known = !benchmark::ReportUnrecognizedArguments(argc, argv);
    if (known) {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return known;
}

// Wall-clock milliseconds of one call.
template <typename Run>
double MillisecondsOf(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of ratios of runs made one right after the other: each pair meets the machine in one state,
// where the fastest runs of two sizes or two programs, taken apart, can come from moments of a machine
// whose speed drifts. 0 for none.
inline double MedianOf(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 != 0) {
        return upper;
    }
    return (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle))) /
           2;
}

// Runs first and second one right after the other for each iteration of state, the order alternating, each
// giving its cost in milliseconds; an iteration's time is its pair's. The median of first / second
// (MedianOf).
template <typename First, typename Second>
double MedianRatioOverPairs(benchmark::State& state, First&& first, Second&& second)
{
    std::vector<double> ratios;
    for (auto _ : state) {
        double firstMs = 0;
        double secondMs = 0;
        if (ratios.size() % 2 == 0) {
            firstMs = first();
            secondMs = second();
        } else {
            secondMs = second();
            firstMs = first();
        }
        ratios.push_back(secondMs > 0 ? firstMs / secondMs : 0);
        state.SetIterationTime((firstMs + secondMs) / 1000);
    }
    return MedianOf(std::move(ratios));
}

} // namespace bench
