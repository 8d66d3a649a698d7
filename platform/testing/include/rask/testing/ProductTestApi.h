#pragma once

#include "rask/testing/DatasetBuilder.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/TestingExport.h"

#include <memory>
#include <string>
#include <vector>

namespace tolv {
class ITolvDataset;
}

namespace rask::testing {

// The product paths of tolv::TolvFilePathSettings and tolv::DataSetFilePath. Each setter takes effect at
// once; an empty path gives the default under the host executable directory again.
class RASK_TESTING_EXPORT ProductTestApi
{
public:
    static void SetDatasetFilePath(const std::wstring& path);
    static void SetProductDbFilePath(const std::wstring& path);
    static void SetProjectSettingProductDbFilePath(const std::wstring& path);
    static void SetProductFolderPath(const std::wstring& path);
    static void SetProduct3DFolderPath(const std::wstring& path);
    static void SetProduct2DFolderPath(const std::wstring& path);
    static void SetCalcBookFolderPath(const std::wstring& path);
    static void SetDatasetFolderPath(const std::wstring& path);
    static void ResetPaths();

    // Writes collaboration.json, naming the project worked on, into the current configuration folder
    // (HostTestApi::SetConfigDir); false when it cannot be written.
    static bool SetCollaborationSettings(const std::wstring& workingProjectId);
    static void RemoveCollaborationSettings();

    // Reads and checks a component file as LoadTolvFamily does, without putting it into a document.
    static bool ParseComponentFile(const std::wstring& path, std::wstring& error);
    // Reads a dataset file as TolvDocument::Dataset does, into a dataset of the caller's that the host does
    // not keep; categoryGuids gets the keys of the categories it lists, in key order. Null, with error,
    // when the file cannot be read.
    static std::unique_ptr<tolv::ITolvDataset>
    ReadDatasetFile(const std::wstring& path, std::vector<std::wstring>& categoryGuids, std::wstring& error);
};

// A product folder being built: each component file goes to <root>/<folder>/<file name> and into the
// dataset, which Write puts at datasetPath.
class RASK_TESTING_EXPORT ProductFolderBuilder
{
public:
    // root with or without its trailing '/'.
    explicit ProductFolderBuilder(const std::wstring& root);
    const std::wstring& GetRoot() const { return m_root; }
    // The component file's name is the family name + ".kef"; returns its path, empty when not written.
    std::wstring AddComponent(const std::wstring& folder, const KefBuilder& kef,
                              const DatasetBuilder::TypeRecords& types);
    // A file of these bytes, listed in the dataset like a component (for broken files).
    std::wstring AddRawComponent(const UniIdentity& category, const std::wstring& folder,
                                 const std::wstring& fileName, const std::string& bytes,
                                 const DatasetBuilder::TypeRecords& types);
    DatasetBuilder& Dataset() { return m_dataset; }
    bool WriteDataset(const std::wstring& datasetPath) const { return m_dataset.Write(datasetPath); }

private:
    std::wstring m_root;
    DatasetBuilder m_dataset;
};

} // namespace rask::testing
