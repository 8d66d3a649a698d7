#pragma once

#include "rask/host/HostExport.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

namespace rask::host {

// What a file must be to be read; empty when it may be, else the rule it breaks.
using FileCheck = std::function<std::wstring(const struct stat& opened)>;

// FileUtility::ReadAll, with check given the status of the file that was opened before a byte of it is read.
// The bytes come from that same open file, so a file put at the path after the check is never read. False
// with error set to the check's rule or ReadAll's reason. An empty check checks nothing.
RASK_HOST_EXPORT bool ReadCheckedFile(const std::wstring& path, std::string& bytes, std::wstring& error,
                                      std::uintmax_t maxBytes, const FileCheck& check);

} // namespace rask::host
