#pragma once

// What the benchmarks that load the add-in share: a private folder for the host, and the run of the
// benchmarks the command line names.

#include "rask/testing/HostTestApi.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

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

} // namespace bench
