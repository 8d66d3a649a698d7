#pragma once

#include "family/Family.h"
#include "model/Document.h"
#include "rask/host/HostExport.h"

#include <memory>
#include <string>
#include <vector>

namespace rask::host {

// A component file (*.kef) read into a family document of its own: the document format's kind "family"
// holding one family element, its instance types, at most one family configuration element and the
// category elements of the file.
struct RASK_HOST_EXPORT ComponentFile
{
    std::unique_ptr<Document> document;
    Family* family = nullptr;
    // In the family's order.
    std::vector<InstanceType*> types;
    FamilyConfigElement* config = nullptr;

    // Null (with error saying what and where) when the file cannot be read or is not a component file.
    static std::unique_ptr<ComponentFile> Read(const std::wstring& path, std::wstring& error);
    // The same from bytes already read from path.
    static std::unique_ptr<ComponentFile> FromBytes(const std::string& bytes, const std::wstring& path,
                                                    std::wstring& error);
};

} // namespace rask::host
