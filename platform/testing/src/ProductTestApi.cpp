/*
 * Gives tests a way to redirect the product's paths, write or remove collaboration settings, read
 * component and dataset files, and build a product folder. The path setters each change one field
 * of a shared overrides object, and the change lasts until it is set again or ResetPaths runs.
 * ProductFolderBuilder writes component files below its root and enters each written one in
 * m_dataset, which keeps the folder and the dataset in step.
 */
#include "rask/testing/ProductTestApi.h"

#include "JsonFileWriter.h"

#include "family/ComponentFile.h"
#include "foundation/HostPaths.h"
#include "product/ProductDataset.h"
#include "product/ProductPaths.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <json/json.h>

namespace rask::testing {

void ProductTestApi::SetDatasetFilePath(const std::wstring& path)
{
    host::GetProductPathOverrides().datasetFile = path;
}

void ProductTestApi::SetProductDbFilePath(const std::wstring& path)
{
    host::GetProductPathOverrides().productDbFile = path;
}

void ProductTestApi::SetProjectSettingProductDbFilePath(const std::wstring& path)
{
    host::GetProductPathOverrides().projectSettingProductDbFile = path;
}

void ProductTestApi::SetProductFolderPath(const std::wstring& path)
{
    host::GetProductPathOverrides().productFolder = path;
}

void ProductTestApi::SetCalcBookFolderPath(const std::wstring& path)
{
    host::GetProductPathOverrides().calcBookFolder = path;
}

void ProductTestApi::SetDatasetFolderPath(const std::wstring& path)
{
    host::GetProductPathOverrides().datasetFolder = path;
}

void ProductTestApi::SetProduct3DFolderPath(const std::wstring& path)
{
    host::GetProductPathOverrides().product3DFolder = path;
}

void ProductTestApi::SetProduct2DFolderPath(const std::wstring& path)
{
    host::GetProductPathOverrides().product2DFolder = path;
}

bool ProductTestApi::SetCollaborationSettings(const std::wstring& workingProjectId)
{
    Json::Value root(Json::objectValue);
    root["format"] = "tolv-collaboration";
    root["version"] = 1;
    root["workingProjectId"] = StringUtil::ToString(workingProjectId);
    // The folder is made first, as a fresh configuration may not have it yet.
    rask::FileUtility::CreateDirectories(host::GetConfigDirPath());
    // The name is appended without a separator, so the folder path has to end with one.
    // RemoveCollaborationSettings builds the same path and must change along with this.
    return rask::FileUtility::WriteAllAtomically(host::GetConfigDirPath() + L"collaboration.json",
                                                 Json::writeString(Json::StreamWriterBuilder(), root));
}

void ProductTestApi::RemoveCollaborationSettings()
{
    rask::FileSystem::RemoveFile(host::GetConfigDirPath() + L"collaboration.json");
}

void ProductTestApi::ResetPaths()
{
    // Assigning a fresh object resets every override at once, so a newly added field needs no line
    // here.
    host::GetProductPathOverrides() = host::ProductPathOverrides();
}

bool ProductTestApi::ParseComponentFile(const std::wstring& path, std::wstring& error)
{
    // The parsed component is dropped at once; only success and the error text reach the caller.
    return host::ComponentFile::Read(path, error) != nullptr;
}

std::unique_ptr<tolv::ITolvDataset> ProductTestApi::ReadDatasetFile(const std::wstring& path,
                                                                    std::vector<std::wstring>& categoryGuids,
                                                                    std::wstring& error)
{
    host::ProductDataset::Paths paths;
    paths.datasetFile = path;
    std::unique_ptr<host::ProductDataset> dataset = host::ProductDataset::Read(paths, error);
    // The keys are read while the pointer still has its concrete type, since the caller gets only
    // the interface. A failed read empties the caller's list and returns null.
    categoryGuids = dataset ? dataset->GetCategoryKeys() : std::vector<std::wstring>();
    return dataset;
}

ProductFolderBuilder::ProductFolderBuilder(const std::wstring& root)
    : m_root(host::WithTrailingSeparator(root))
{}

std::wstring ProductFolderBuilder::AddComponent(const std::wstring& folder, const KefBuilder& kef,
                                                const DatasetBuilder::TypeRecords& types)
{
    const std::wstring fileName = kef.GetName() + L".kef";
    const std::wstring path = FilePath::Combine(m_root + folder, fileName);
    if (!kef.Write(path)) {
        // An empty path reports the failure, and the early return keeps the unwritten file out of
        // the dataset.
        return std::wstring();
    }
    // The dataset gets the folder relative to the root, not the full path that is returned.
    m_dataset.Component(kef.GetCategory(), folder, fileName, types);
    return path;
}

// The bytes are written as given and never parsed, so they may be malformed; that is why the
// category and file name come from the caller.
std::wstring ProductFolderBuilder::AddRawComponent(const UniIdentity& category, const std::wstring& folder,
                                                   const std::wstring& fileName, const std::string& bytes,
                                                   const DatasetBuilder::TypeRecords& types)
{
    const std::wstring path = FilePath::Combine(m_root + folder, fileName);
    if (!WriteBuiltFile(path, bytes)) {
        return std::wstring();
    }
    m_dataset.Component(category, folder, fileName, types);
    return path;
}

} // namespace rask::testing
