// collaboration.json: a file the reader accepts names a project whose temporary paths are either all empty
// or all inside the host's collaboration folder; any other file gives no settings.
#include "FuzzSupport.h"

#include "rask/FileSystem.h"
#include "rask/testing/HostTestApi.h"
#include "tolv/CollaborationProjectSettingForQX.h"
#include "tolv/TolvFilePathSettings.h"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    const std::filesystem::path config = tolvfuzz::WorkFolder() / "config";
    // WriteWorkFile opens its file without making folders, so the config folder must exist before
    // the first input is written.
    std::filesystem::create_directories(config);
    rask::testing::HostTestApi::SetConfigDir(config.wstring() + L"/");
    // The trailing slash matters: the check below appends the folder name straight to the
    // temporary path, with no separator of its own.
    rask::testing::HostTestApi::SetTempDir((tolvfuzz::WorkFolder() / "temp").wstring() + L"/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tolv::TolvFilePathSettings;
    using tolvfuzz::Check;
    tolvfuzz::WriteWorkFile("config/collaboration.json", tolvfuzz::Bytes(data, size));
    const tolv::CollaborationProjectSettingForQX* settings =
        tolv::CollaborationProjectSettingForQX::Instance();
    // No settings means the file was refused, which is a valid outcome for any input, so the run
    // ends here.
    if (!settings) {
        return 0;
    }
    // The bound is inclusive: 4096 bytes may be accepted, 4097 must not be.
    Check(size <= 4096, "a file over the bound is refused");
    const std::wstring id = settings->GetWorkingProjectId();
    const std::wstring root = rask::FileSystem::GetTempDirPath() + L"TolvCollaboration";
    const std::wstring paths[] = {TolvFilePathSettings::GetTemporaryProjectDBFilePath(id),
                                  TolvFilePathSettings::GetTemporaryProjectProduct3DFolderPath(id),
                                  TolvFilePathSettings::GetTemporaryProjectProduct2DFolderPath(id),
                                  TolvFilePathSettings::GetTemporaryProjectProductFolderPath(id)};
    const bool plain = TolvFilePathSettings::IsPlainProjectId(id);
    for (const std::wstring& path : paths) {
        // Tests both directions at once: an empty path for a plain id breaks the property, and so
        // does a non-empty path for an id that is not plain. Each of the four paths has to agree.
        Check(path.empty() == !plain, "a temporary path is empty exactly for an id that is not plain", id);
        if (plain) {
            Check(rask::FileUtility::IsWithinFolder(path, root), "a temporary path lies in the folder", path);
        }
    }
    return 0;
}
