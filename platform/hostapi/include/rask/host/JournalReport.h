#pragma once

#include <string>
#include <vector>

namespace rask::host {

enum class JournalMode
{
    Off,
    Recording,
    Replaying
};

// One validation point of a replay.
struct ReplayPoint
{
    int number = 0;
    std::wstring validatorName;
    std::wstring input;
    bool passed = false;
    std::wstring message;
    // The result name given to the validator; empty when none was made.
    std::wstring resultFile;
    // For a failed point, the files the validator left beside the result ("name" or "name: first line"
    // for a short text file, such as a tool's metric), in name order.
    std::vector<std::wstring> evidence;
};

// What a `validate` line of a journal did.
struct ValidateStepResult
{
    // The point was already made by the steps before (module code reached it first).
    bool skipped = false;
    bool ok = false;
    std::wstring message;
};

} // namespace rask::host
