#pragma once

#include "rask/host/HostExport.h"

#include <string>

namespace rask::host {

// The product paths the test API sets; an empty text stands for the default.
struct ProductPathOverrides
{
    std::wstring datasetFile;
    std::wstring productDbFile;
    std::wstring projectSettingProductDbFile;
    std::wstring productFolder;
    std::wstring product3DFolder;
    std::wstring product2DFolder;
    std::wstring calcBookFolder;
    std::wstring datasetFolder;
};

RASK_HOST_EXPORT ProductPathOverrides& GetProductPathOverrides();

} // namespace rask::host
