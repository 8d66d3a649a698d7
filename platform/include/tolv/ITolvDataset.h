#pragma once

#include "rask/RaskExport.h"

#include <map>
#include <string>
#include <vector>

namespace tolv {

// One type of a component as the dataset records it: its name and its parameter text
// ("key=value;key=value", see BaseCommonUtils::SetElementTypeParameters).
class RASK_EXPORT ITolvDatasetTypeRecord
{
public:
    virtual ~ITolvDatasetTypeRecord();
    virtual std::wstring GetName() const = 0;
    virtual std::wstring GetParameterText() const = 0;
};

// One component of the library: its category folder (relative to the product folder, no trailing
// separator), its component file's name and its types in dataset order.
class RASK_EXPORT ITolvDatasetComponent
{
public:
    virtual ~ITolvDatasetComponent();
    virtual std::wstring GetFolder() const = 0;
    virtual std::wstring GetFileName() const = 0;
    virtual std::vector<const ITolvDatasetTypeRecord*> GetTypeRecords() const = 0;
};

// The product dataset: the library's components by category. Records stay valid while the dataset does.
class RASK_EXPORT ITolvDataset
{
public:
    virtual ~ITolvDataset();
    // For each asked category that the dataset lists (also with no components), its components in dataset
    // order, keyed by the category's GUID text in upper case without braces. GUID texts may be asked in any
    // case, with or without braces; texts that are no GUID are left out.
    virtual std::map<std::wstring, std::vector<const ITolvDatasetComponent*>>
    GetComponentsByCategoryGuids(const std::vector<std::wstring>& categoryGuids) const = 0;

    virtual std::wstring GetDatasetFilePath() const = 0;
    virtual std::wstring GetProductDBFilePath() const = 0;
    virtual std::wstring GetProjectSettingProductDBFilePath() const = 0;
    virtual std::wstring GetCalcBookFolderPath() const = 0;
};

} // namespace tolv
