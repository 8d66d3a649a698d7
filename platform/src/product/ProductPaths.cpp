/*
 * Works out where product data lives. Each getter takes the matching override if one is set and
 * otherwise a fixed path below the host executable's directory. Paths for temporary projects
 * ignore the overrides: they lie under the temp directory and are built from a project id that is
 * checked first. Nothing here is cached, so a changed override shows in the next call.
 */
#include "product/ProductPaths.h"

#include "foundation/HostPaths.h"
#include "rask/FileSystem.h"
#include "rask/HostSystem.h"
#include "tolv/TolvFilePathSettings.h"

namespace rask::host {

// One object for the whole process, returned by reference so that callers can write to it.
// Emptying a field brings its default back.
ProductPathOverrides& GetProductPathOverrides()
{
    static ProductPathOverrides overrides;
    return overrides;
}

namespace {

// The host executable directory with its trailing '/'; empty when the path is unknown.
std::wstring HostDirectory()
{
    const std::wstring path = HostSystem::GetExecutablePath();
    const std::size_t separator = path.find_last_of(L"/\\");
    // The + 1 keeps the separator: for "/opt/x/host" the last one is at index 6, and the first 7
    // characters give "/opt/x/".
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// An override is used as given, not joined to the host directory. When that directory is unknown,
// the default comes out as a relative path.
std::wstring OrDefault(const std::wstring& overridden, const wchar_t* underHost)
{
    return overridden.empty() ? HostDirectory() + underHost : overridden;
}

} // namespace

} // namespace rask::host

namespace tolv {

using rask::host::GetProductPathOverrides;
using rask::host::OrDefault;
using rask::host::WithTrailingSeparator;

std::wstring TolvFilePathSettings::GetCurrentDatasetFilePath()
{
    return OrDefault(GetProductPathOverrides().datasetFile, L"TolvData/Dataset/ProductDataset.json");
}

std::wstring TolvFilePathSettings::GetCurrentProductDBFilePath()
{
    return OrDefault(GetProductPathOverrides().productDbFile, L"TolvData/ProductLibrary/ProductLibrary.db3");
}

std::wstring TolvFilePathSettings::GetCurrentProjectSettingProductDBFilePath()
{
    return OrDefault(GetProductPathOverrides().projectSettingProductDbFile,
                     L"TolvData/ProductLibrary/ProjectSettingProductLibrary.db3");
}

std::wstring TolvFilePathSettings::DefaultProductFolderPath()
{
    // The default already ends in a slash; the call is there for overrides written without one.
    return WithTrailingSeparator(OrDefault(GetProductPathOverrides().productFolder, L"TolvData/Product/"));
}

std::wstring TolvFilePathSettings::GetCurrentProductFolderPath()
{
    return DefaultProductFolderPath();
}

std::wstring TolvFilePathSettings::GetCurrentProduct3DFolderPath()
{
    return WithTrailingSeparator(
        OrDefault(GetProductPathOverrides().product3DFolder, L"TolvData/Product3D/"));
}

std::wstring TolvFilePathSettings::GetCurrentProduct2DFolderPath()
{
    return WithTrailingSeparator(
        OrDefault(GetProductPathOverrides().product2DFolder, L"TolvData/Product2D/"));
}

// Decides whether an id can serve as a single folder name: 1 to 64 characters, ASCII letters,
// digits, '-', '_' and '.'. No separator, colon or blank gets through.
bool TolvFilePathSettings::IsPlainProjectId(const std::wstring& projectId)
{
    // "." and ".." consist of permitted characters, so the loop below would accept them, and they
    // would lead out of the project's own folder.
    if (projectId.empty() || projectId.size() > 64 || projectId == L"." || projectId == L"..") {
        return false;
    }
    for (const wchar_t c : projectId) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'-' || c == L'_' || c == L'.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

namespace {

// Gives an empty text for an id that is not plain, which callers must check before use. Otherwise
// id "p1" with "Product/" gives "TolvCollaboration/p1/Product/" after the temp directory. Nothing
// is created on disk.
std::wstring TemporaryProjectPath(const std::wstring& projectId, const wchar_t* name)
{
    if (!TolvFilePathSettings::IsPlainProjectId(projectId)) {
        return std::wstring();
    }
    return rask::FileSystem::GetTempDirPath() + L"TolvCollaboration/" + projectId + L"/" + name;
}

} // namespace

std::wstring TolvFilePathSettings::GetTemporaryProjectDBFilePath(const std::wstring& projectId)
{
    return TemporaryProjectPath(projectId, L"ProductLibrary.db3");
}

std::wstring TolvFilePathSettings::GetTemporaryProjectProduct3DFolderPath(const std::wstring& projectId)
{
    return TemporaryProjectPath(projectId, L"Product3D/");
}

std::wstring TolvFilePathSettings::GetTemporaryProjectProduct2DFolderPath(const std::wstring& projectId)
{
    return TemporaryProjectPath(projectId, L"Product2D/");
}

std::wstring TolvFilePathSettings::GetTemporaryProjectProductFolderPath(const std::wstring& projectId)
{
    return TemporaryProjectPath(projectId, L"Product/");
}

std::wstring TolvFilePathSettings::GetCalcBookFolderPath(bool& exists)
{
    const std::wstring folder =
        WithTrailingSeparator(OrDefault(GetProductPathOverrides().calcBookFolder, L"TolvData/CalcBook/"));
    // The folder is returned whether or not it exists; the flag alone tells the caller.
    exists = rask::FileInfo(folder).IsDirectory();
    return folder;
}

const DataSetFilePath::Folder DataSetFilePath::DatasetFolderPath;

// Has its own override, separate from datasetFile: moving the folder does not move the file
// GetCurrentDatasetFilePath names.
std::wstring DataSetFilePath::Folder::Get() const
{
    return WithTrailingSeparator(OrDefault(GetProductPathOverrides().datasetFolder, L"TolvData/Dataset/"));
}

} // namespace tolv
