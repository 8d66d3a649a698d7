/*
 * Answers the product version and cuts single numbers out of dotted version strings. A non-empty
 * override set through SetProductVersionOverride wins over the version the build defines, and
 * setting an empty string brings the build's version back. Setter and getter lock the mutex of one
 * shared value, so they may run on different threads.
 */
#include "services/ProductVersion.h"
#include "tolv/TolvVersionUtils.h"

#include "foundation/HostSingleton.h"

#include <mutex>

#ifndef TOLV_PRODUCT_VERSION
#error "TOLV_PRODUCT_VERSION is the project's version, which the build defines"
#endif

namespace rask::services {

namespace {

struct VersionOverride
{
    std::mutex mutex;
    std::wstring version;
};

VersionOverride& Override()
{
    static host::NeverDestroyed<VersionOverride> value;
    return value.get();
}

} // namespace

void SetProductVersionOverride(const std::wstring& version)
{
    VersionOverride& value = Override();
    std::lock_guard<std::mutex> lock(value.mutex);
    value.version = version;
}

} // namespace rask::services

namespace tolv {

std::wstring TolvVersionUtils::GetProductVersion()
{
    rask::services::VersionOverride& value = rask::services::Override();
    std::lock_guard<std::mutex> lock(value.mutex);
    return value.version.empty() ? std::wstring(L"" TOLV_PRODUCT_VERSION) : value.version;
}

// The key's integer value is the number of dots to skip: for "12.3.4" and 1 the start moves to
// index 3 and the result is "3". Reading stops at the first non-digit, so a part "4b" gives "4". A
// missing part gives an empty string unless zeroWhenMissing is set.
std::wstring TolvVersionUtils::InferVersion(const std::wstring& version, VersionInfoKey key,
                                            bool zeroWhenMissing)
{
    const int wanted = static_cast<int>(key);
    std::size_t start = 0;
    for (int part = 0; part < wanted && start != std::wstring::npos; ++part) {
        const std::size_t dot = version.find(L'.', start);
        start = dot == std::wstring::npos ? dot : dot + 1;
    }
    std::wstring digits;
    if (wanted >= 0 && start != std::wstring::npos) {
        for (std::size_t i = start; i < version.size() && version[i] >= L'0' && version[i] <= L'9'; ++i) {
            digits += version[i];
        }
    }
    if (digits.empty() && zeroWhenMissing) {
        return L"0";
    }
    return digits;
}

} // namespace tolv
