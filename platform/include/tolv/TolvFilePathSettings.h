#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace tolv {

// Where the product's files are. Each path is read when asked for, so a module may read it while it
// loads; by default it lies under the host executable directory (with its trailing '/'):
//   dataset file             TolvData/Dataset/ProductDataset.json
//   product database         TolvData/ProductLibrary/ProductLibrary.db3
//   project-setting database TolvData/ProductLibrary/ProjectSettingProductLibrary.db3
//   product folder           TolvData/Product/ (component files in one folder per category)
//   calculation-book folder  TolvData/CalcBook/
// The host's test API sets each of them.
class RASK_EXPORT TolvFilePathSettings
{
public:
    static std::wstring GetCurrentDatasetFilePath();
    static std::wstring GetCurrentProductDBFilePath();
    static std::wstring GetCurrentProjectSettingProductDBFilePath();
    // Ends with '/'.
    static std::wstring DefaultProductFolderPath();
    // Ends with '/'; exists tells whether the folder is there.
    static std::wstring GetCalcBookFolderPath(bool& exists);
};

class RASK_EXPORT DataSetFilePath
{
public:
    // Reads as the folder's path (a std::wstring ending with '/').
    class RASK_EXPORT Folder
    {
    public:
        constexpr Folder() {}
        operator std::wstring() const { return Get(); }
        std::wstring Get() const;
    };
    // The folder that the dataset's component file names are relative to: by default
    // TolvData/Dataset/ under the host executable directory.
    static const Folder DatasetFolderPath;
};

} // namespace tolv
