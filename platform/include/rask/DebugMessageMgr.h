/*
 * Turns a failed check at a call site into a warning for the registered listeners. The macros
 * gather file, line and function where they are written, convert them to wide text and call
 * ShowDebugWarn. The two guard macros also leave the calling function, so a broken precondition is
 * reported and handled in one statement.
 */
#pragma once

#include "rask/RaskExport.h"

#include <functional>
#include <string>

namespace rask {

// Developer warnings: never shown to the user. The host logs them and test recorders capture them.
class RASK_EXPORT DebugMessageMgr
{
public:
    struct Message
    {
        std::wstring sourceFile;
        int line = 0;
        std::wstring function;
        std::wstring text;
        std::wstring author;
        std::wstring date;
    };
    using Listener = std::function<void(const Message&)>;

    static void ShowDebugWarn(const std::wstring& sourceFile, int line, const std::wstring& function,
                              const std::wstring& message, const std::wstring& author = std::wstring(),
                              const std::wstring& date = std::wstring());

    // Listeners get every warning; the returned token removes one again.
    static int AddListener(Listener listener);
    // A listener that captures references must be removed before what they refer to is destroyed,
    // since std::function does not extend those lifetimes.
    static void RemoveListener(int token);
};

// "ns::Class::Function" from a compiler's pretty function signature.
RASK_EXPORT std::wstring QualifiedFunctionName(const char* prettyFunction);
RASK_EXPORT std::wstring WidenSourceText(const char* text);

} // namespace rask

// A GCC and Clang extension naming the enclosing function, so it has to expand inside a function
// body.
#define RASK_PRETTY_FUNCTION __PRETTY_FUNCTION__

// Debug warning with the source file, line and qualified function name of the call site.
#define DBG_WARN(message, author, date)                                                                      \
    ::rask::DebugMessageMgr::ShowDebugWarn(::rask::WidenSourceText(__FILE__), __LINE__,                      \
                                           ::rask::QualifiedFunctionName(RASK_PRETTY_FUNCTION), (message),   \
                                           (author), (date))

// The condition is evaluated once; message and retval only when it is false. With a null p, a
// guard on p with retval false warns, then returns false. The do-while keeps the expansion a
// single statement, so an unbraced if with an else still parses.
#define DBG_WARN_AND_RETURN_UNLESS(condition, retval, message, author, date)                                 \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            DBG_WARN(message, author, date);                                                                 \
            return retval;                                                                                   \
        }                                                                                                    \
    } while (false)

// Inside a lambda the return leaves only the lambda, not the function around it.
#define DBG_WARN_AND_RETURN_VOID_UNLESS(condition, message, author, date)                                    \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            DBG_WARN(message, author, date);                                                                 \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)
