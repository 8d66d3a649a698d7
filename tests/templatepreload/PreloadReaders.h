#pragma once

#include <string>
#include <vector>

namespace rask {
class ICommand;
}

// The entry point of the readers library: the command, cast to the preload's exported class, reads the
// ids of a table and of names. False when the command is not the preload.
#define TOLV_PRELOAD_READ_IDS "TolvPreloadReadIds"
using PreloadReadIds = bool (*)(const rask::ICommand* command, const std::wstring& tableName,
                                const std::vector<std::wstring>& names, std::vector<std::wstring>& idsOfTable,
                                std::vector<std::wstring>& idsOfNames);
