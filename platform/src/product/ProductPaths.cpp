#include "product/ProductPaths.h"

#include "foundation/HostPaths.h"
#include "rask/FileSystem.h"
#include "rask/HostSystem.h"
#include "tolv/TolvFilePathSettings.h"

namespace rask::host {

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
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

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
    return WithTrailingSeparator(OrDefault(GetProductPathOverrides().productFolder, L"TolvData/Product/"));
}

std::wstring TolvFilePathSettings::GetCalcBookFolderPath(bool& exists)
{
    const std::wstring folder =
        WithTrailingSeparator(OrDefault(GetProductPathOverrides().calcBookFolder, L"TolvData/CalcBook/"));
    exists = rask::FileInfo(folder).IsDirectory();
    return folder;
}

const DataSetFilePath::Folder DataSetFilePath::DatasetFolderPath;

std::wstring DataSetFilePath::Folder::Get() const
{
    return WithTrailingSeparator(OrDefault(GetProductPathOverrides().datasetFolder, L"TolvData/Dataset/"));
}

} // namespace tolv
