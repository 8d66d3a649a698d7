#pragma once

#include "rask/host/HostExport.h"
#include "tolv/ITolvDataset.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rask::host {

// The host's product dataset file: UTF-8 JSON,
//   {"format": "tolv-product-dataset", "version": 1,
//    "categories": [{"guid": "<category GUID>",
//                    "components": [{"folder": "<category folder>", "fileName": "<name>.kef",
//                                    "types": [{"name": "<type>", "parameterText": "k=v;k=v"}]}]}]}
// Reading is strict and bounded: every field is required and typed, unknown fields are refused, a category
// may be listed once, a folder is relative without "." or ".." segments, a file name holds no separator.
class RASK_HOST_EXPORT ProductDataset final : public tolv::ITolvDataset
{
public:
    static constexpr const char* FormatTag = "tolv-product-dataset";
    static constexpr int Version = 1;
    static constexpr std::uintmax_t MaxFileBytes = 32u * 1024u * 1024u;
    static constexpr unsigned MaxNestingDepth = 16;
    static constexpr std::size_t MaxCategories = 10000;
    static constexpr std::size_t MaxComponents = 500000;
    static constexpr std::size_t MaxTypesPerComponent = 10000;

    struct Paths
    {
        std::wstring datasetFile;
        std::wstring productDbFile;
        std::wstring projectSettingProductDbFile;
        std::wstring calcBookFolder;
    };

    // Null, with error saying what and where, when the file cannot be read.
    static std::unique_ptr<ProductDataset> Read(const Paths& paths, std::wstring& error);
    // The key form of a category GUID text: upper case, no braces; empty for a text that is no GUID.
    static std::wstring GuidKey(const std::wstring& guid);

    std::map<std::wstring, std::vector<const tolv::ITolvDatasetComponent*>>
    GetComponentsByCategoryGuids(const std::vector<std::wstring>& categoryGuids) const override;
    std::wstring GetDatasetFilePath() const override { return m_paths.datasetFile; }
    std::wstring GetProductDBFilePath() const override { return m_paths.productDbFile; }
    std::wstring GetProjectSettingProductDBFilePath() const override
    {
        return m_paths.projectSettingProductDbFile;
    }
    std::wstring GetCalcBookFolderPath() const override { return m_paths.calcBookFolder; }
    // The keys of the categories listed, in key order.
    std::vector<std::wstring> GetCategoryKeys() const;

    class TypeRecord;
    class Component;

    explicit ProductDataset(Paths paths);
    ~ProductDataset() override;

private:
    Paths m_paths;
    std::map<std::wstring, std::vector<std::unique_ptr<Component>>> m_byCategory;
};

} // namespace rask::host
