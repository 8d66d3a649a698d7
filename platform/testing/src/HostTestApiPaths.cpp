/*
 * Redirects the host's paths and plants faults in its file saves. A test can run a hook when a
 * save has made its temporary file, or have the process killed at a chosen stage of a save. Both
 * settings sit in one shared, mutex-guarded record; each change to it reinstalls or removes the
 * host's save hook, and OnSaveStage reads the record at each stage the host reports.
 */
#include "rask/testing/HostTestApi.h"

#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "rask/FilePath.h"

#include <csignal>
#include <mutex>
#include <optional>
#include <utility>
#include <unistd.h>

namespace rask::testing {

void HostTestApi::SetExecutablePath(const std::wstring& path)
{
    host::SetExecutablePathOverride(path);
}

void HostTestApi::SetTempDir(const std::wstring& path)
{
    host::SetTempDirOverride(path);
}

void HostTestApi::SetConfigDir(const std::wstring& path)
{
    host::SetConfigDirOverride(path);
}

namespace {

struct SaveKillPlan
{
    host::SaveStage stage = host::SaveStage::PartWritten;
    std::wstring fileName;
};

struct SaveFaults
{
    std::mutex mutex;
    std::function<void(const std::wstring& tempPath)> tempFileHook;
    std::optional<SaveKillPlan> kill;
};

SaveFaults& TheSaveFaults()
{
    // Saves may still run while static objects go.
    static host::NeverDestroyed<SaveFaults> faults;
    return faults.get();
}

struct KillStage
{
    SaveKillStage stage;
    host::SaveStage hostStage;
    const wchar_t* name;
};

// The single table behind stage mapping, naming and parsing, so a new stage needs just one row
// here.
const KillStage KillStages[] = {
    {SaveKillStage::PartWritten, host::SaveStage::PartWritten, L"part-written"},
    {SaveKillStage::BeforeSync, host::SaveStage::BeforeSync, L"before-sync"},
    {SaveKillStage::BeforeRename, host::SaveStage::BeforeRename, L"before-rename"},
    {SaveKillStage::AfterRename, host::SaveStage::Renamed, L"after-rename"},
};

bool HasFileName(const std::wstring& path, const std::wstring& fileName)
{
    // An empty name matches any target. Otherwise only the last path component counts: "b.kef"
    // matches "/a/b.kef", while a name that includes a folder matches nothing.
    return fileName.empty() || FilePath::ToFsPath(path).filename() == FilePath::ToFsPath(fileName);
}

void OnSaveStage(host::SaveStage stage, const std::wstring& tempPath, const std::wstring& target)
{
    SaveFaults& faults = TheSaveFaults();
    // The hook is copied under the lock and called after its release, so it may call
    // SetSaveTempFileHook or KillNextSaveAt without deadlock.
    std::function<void(const std::wstring&)> tempFileHook;
    {
        std::lock_guard<std::mutex> lock(faults.mutex);
        if (faults.kill && HasFileName(target, faults.kill->fileName)) {
            if (faults.kill->stage == stage) {
                // Nothing after this point runs: no buffers flushed, no destructors, no exit handlers.
                kill(getpid(), SIGKILL);
            }
            // The save ends without the stage (a file written in one part): the plan was for it alone.
            if (stage == host::SaveStage::Renamed) {
                faults.kill.reset();
            }
        }
        if (stage == host::SaveStage::TempFileMade) {
            tempFileHook = faults.tempFileHook;
        }
    }
    if (tempFileHook) {
        tempFileHook(tempPath);
    }
}

// The caller must hold the mutex, which is not recursive and so cannot be locked again here. With
// neither setting present an empty hook is installed, which takes OnSaveStage out of later saves.
void InstallSaveHook()
{
    SaveFaults& faults = TheSaveFaults();
    const bool any = faults.tempFileHook || faults.kill;
    host::SetSaveHook(any ? host::SaveHook(OnSaveStage) : host::SaveHook());
}

} // namespace

void HostTestApi::SetSaveTempFileHook(std::function<void(const std::wstring& tempPath)> hook)
{
    SaveFaults& faults = TheSaveFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    faults.tempFileHook = std::move(hook);
    InstallSaveHook();
}

void HostTestApi::KillNextSaveAt(SaveKillStage stage, const std::wstring& fileName)
{
    SaveFaults& faults = TheSaveFaults();
    std::lock_guard<std::mutex> lock(faults.mutex);
    for (const KillStage& known : KillStages) {
        if (known.stage == stage) {
            // A new plan replaces one that has not fired yet.
            faults.kill = SaveKillPlan{known.hostStage, fileName};
        }
    }
    InstallSaveHook();
}

std::wstring HostTestApi::SaveKillStageName(SaveKillStage stage)
{
    for (const KillStage& known : KillStages) {
        if (known.stage == stage) {
            return known.name;
        }
    }
    return std::wstring();
}

bool HostTestApi::ParseSaveKillStage(const std::wstring& name, SaveKillStage& stage)
{
    for (const KillStage& known : KillStages) {
        if (name == known.name) {
            stage = known.stage;
            return true;
        }
    }
    // An unknown name leaves the caller's stage unchanged.
    return false;
}

} // namespace rask::testing
