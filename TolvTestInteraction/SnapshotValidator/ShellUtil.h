#pragma once

#include "TolvTestInteractionExport.h"

#include <string>

namespace tolv {

class TOLVTESTINTERACTION_EXPORT ShellUtil
{
public:
    ShellUtil& operator=(const ShellUtil& other);
    ShellUtil& operator=(ShellUtil&& other);

    // Runs the program file directly, without a shell (a name without a '/' is looked up on the PATH),
    // with its input and output discarded, and returns when it has ended, or after 120 s, when it is
    // killed.
    //
    // The parameters are split into the argument list by this rule: blanks (space, tab, line breaks)
    // separate arguments; double quotes group text, blanks included, into an argument and are removed
    // ("" is an empty argument); inside or outside quotes, \" gives a double quote and \\ a backslash;
    // any other backslash is kept as it is. Nothing else is special: no variables, globs or redirections.
    static void ExecuteShellCmd(const std::wstring& file, const std::wstring& parameters);
};

} // namespace tolv
