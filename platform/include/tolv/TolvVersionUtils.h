#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace tolv {

// The dot-separated parts of a version text.
enum class VersionInfoKey
{
    Major = 0,
    Minor = 1,
    Patch = 2,
    Build = 3,
};

class RASK_EXPORT TolvVersionUtils
{
public:
    // The product's version, as the build names it ("0.1.0").
    static std::wstring GetProductVersion();
    // The leading digits of the part key of version ("3.1.7", Minor: "1"; "10.2rc1", Minor: "2"). A part
    // that is missing or does not start with a digit gives "0" when zeroWhenMissing is true, else an empty
    // text.
    static std::wstring InferVersion(const std::wstring& version, VersionInfoKey key, bool zeroWhenMissing);
};

} // namespace tolv
