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
//   3D product folder        TolvData/Product3D/ (the 3D sources of the product folder)
//   2D product folder        TolvData/Product2D/ (2D symbol files)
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
    // The same folder as DefaultProductFolderPath: the 2D/3D merge writes the library the batch load
    // reads. Ends with '/'.
    static std::wstring GetCurrentProductFolderPath();
    // Each ends with '/'.
    static std::wstring GetCurrentProduct3DFolderPath();
    static std::wstring GetCurrentProduct2DFolderPath();
    // The files of a collaboration project being worked on, under
    // FileSystem::GetTempDirPath() + "TolvCollaboration/<id>/". Empty for an id that is not a plain name
    // (1 to 64 letters, digits, '-', '_' or '.', not "." or ".."). Folders end with '/'.
    static std::wstring GetTemporaryProjectDBFilePath(const std::wstring& projectId);
    static std::wstring GetTemporaryProjectProduct3DFolderPath(const std::wstring& projectId);
    static std::wstring GetTemporaryProjectProduct2DFolderPath(const std::wstring& projectId);
    static std::wstring GetTemporaryProjectProductFolderPath(const std::wstring& projectId);
    // Whether projectId is a plain name as above.
    static bool IsPlainProjectId(const std::wstring& projectId);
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
