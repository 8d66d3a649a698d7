#pragma once

#include "rask/UniIdentity.h"
#include "rask/testing/TestingExport.h"

#include <string>
#include <utility>
#include <vector>

namespace rask::testing {

// Writes a product dataset file in the host's dataset format. Categories are listed in the order they
// are first named.
class RASK_TESTING_EXPORT DatasetBuilder
{
public:
    // Type records: name and parameter text.
    using TypeRecords = std::vector<std::pair<std::wstring, std::wstring>>;

    // Lists the category, also when it gets no component.
    DatasetBuilder& Category(const UniIdentity& category);
    DatasetBuilder& Category(const std::wstring& guidText);
    DatasetBuilder& Component(const UniIdentity& category, const std::wstring& folder,
                              const std::wstring& fileName, const TypeRecords& types);

    std::string Text() const;
    // Creates the file's folder when it is missing.
    bool Write(const std::wstring& path) const;

private:
    struct ComponentRecord
    {
        std::wstring folder;
        std::wstring fileName;
        TypeRecords types;
    };
    std::vector<std::pair<std::wstring, std::vector<ComponentRecord>>> m_categories;
    std::vector<ComponentRecord>& Components(const std::wstring& guidText);
};

} // namespace rask::testing
