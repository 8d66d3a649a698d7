/*
 * Splits a parameter text into an argument list and runs a program with it, waiting for a limited
 * time. An empty program name does nothing.
 */
#include "SnapshotValidator/ShellUtil.h"

#include "rask/HostSystem.h"

#include <vector>

namespace tolv {

namespace {

const int kWaitTimeoutMs = 120000;

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// The argument list of the parameters, by the rule in the header.
std::vector<std::wstring> SplitParameters(const std::wstring& parameters)
{
    std::vector<std::wstring> arguments;
    std::wstring current;
    // Kept apart from current being empty, so that "" still yields an argument. For example, -a "b
    // c" "" gives three: -a, b c and an empty one.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const wchar_t c = parameters[i];
        // A backslash at the very end has no next character, fails this test and is kept as text.
        if (c == L'\\' && i + 1 < parameters.size() &&
            (parameters[i + 1] == L'"' || parameters[i + 1] == L'\\')) {
            current += parameters[++i];
            inArgument = true;
        } else if (c == L'"') {
            // Quotes only switch the mode, so a"b c"d is the single argument ab cd.
            quoted = !quoted;
            inArgument = true;
        } else if (IsBlank(c) && !quoted) {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    // Stores the last argument, which no blank ends; an unclosed quote runs up to here too.
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

} // namespace

ShellUtil& ShellUtil::operator=(const ShellUtil&) = default;

ShellUtil& ShellUtil::operator=(ShellUtil&&) = default;

void ShellUtil::ExecuteShellCmd(const std::wstring& file, const std::wstring& parameters)
{
    if (file.empty()) {
        return;
    }
    rask::HostSystem::ProcessOptions options;
    options.program = file;
    options.arguments = SplitParameters(parameters);
    options.timeoutMs = kWaitTimeoutMs;
    rask::HostSystem::RunProcess(options);
}

} // namespace tolv
