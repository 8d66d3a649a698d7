#pragma once

#include "rask/RaskExport.h"

#include <memory>
#include <string>

namespace rask::host {
template <typename T>
class NeverDestroyed;
}

namespace tolv {

class ITolvDataset;

// The product's document-wide services.
class RASK_EXPORT TolvDocument
{
public:
    static TolvDocument& Get();
    ~TolvDocument();
    TolvDocument(const TolvDocument&) = delete;
    TolvDocument& operator=(const TolvDocument&) = delete;

    // The product dataset read from the dataset file (the host's JSON dataset format); the database paths
    // and the calculation-book folder are recorded with it. Owned here and never destroyed while the
    // process runs: asking again with the same paths gives the same dataset until the file changes, then a
    // new one read afresh. Null, with a debug warning and GetLastDatasetError saying why, when the file
    // cannot be read.
    ITolvDataset* Dataset(const std::wstring& datasetFile, const std::wstring& productDbFile,
                          const std::wstring& projectSettingProductDbFile,
                          const std::wstring& calcBookFolder);
    // Empty after a dataset was read.
    const std::wstring& GetLastDatasetError() const;

private:
    template <typename>
    friend class rask::host::NeverDestroyed;
    TolvDocument();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tolv
