/*
 * Passes debug warnings to registered listeners and prints them to stderr if Notify returns false.
 * It also shortens the function signatures that the compiler supplies to plain qualified names, by
 * matching brackets from the end of the text backwards.
 */
#include "rask/DebugMessageMgr.h"

#include "foundation/ConsoleText.h"
#include "foundation/HostSingleton.h"
#include "foundation/ListenerRegistry.h"
#include "rask/StringUtil.h"

#include <cstdio>
#include <string>

namespace rask {

namespace {

using WarningRegistry = host::ListenerRegistry<const DebugMessageMgr::Message&>;

// A function-local static is built on first use, so a warning raised while other static objects
// are being constructed finds the registry ready.
WarningRegistry& Listeners()
{
    static host::NeverDestroyed<WarningRegistry> registry;
    return registry.get();
}


bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Start of an operator's name ("operator<", "operator()", "operator bool") that ends at nameEnd, or npos.
// Its symbol would otherwise upset the bracket matching.
std::size_t OperatorNameStart(const std::string& s, std::size_t nameEnd)
{
    static const std::string keyword = "operator";
    for (std::size_t pos = s.rfind(keyword, nameEnd); pos != std::string::npos;
         pos = pos == 0 ? std::string::npos : s.rfind(keyword, pos - 1)) {
        const std::size_t after = pos + keyword.size();
        // The keyword must stand as a whole word, so a name such as my_operator is passed over and
        // the search goes on to the left.
        const bool word = after <= nameEnd && (pos == 0 || !IsIdentifierChar(s[pos - 1])) &&
                          (after == s.size() || !IsIdentifierChar(s[after]));
        if (word) {
            // A "::" after the keyword is taken to mean that the operator merely encloses the
            // name.
            return s.substr(after, nameEnd - after).find("::") == std::string::npos ? pos : std::string::npos;
        }
    }
    return std::string::npos;
}

// Cuts a signature down to its name: "static int ns::A::f(int) const" gives "ns::A::f". A text
// without a parameter list comes back as it is.
std::string QualifiedName(std::string s)
{
    // GCC appends the template arguments: "... [with T = int]".
    const std::size_t with = s.rfind(" [with ");
    if (with != std::string::npos) {
        s.erase(with);
    }
    // A lambda is named after its enclosing function.
    const std::size_t lambda = s.find("::<lambda");
    // The first match is the outermost lambda, so lambdas nested in it share its name. The part
    // before it holds no further match, so the recursion ends after one step.
    if (lambda != std::string::npos) {
        return QualifiedName(s.substr(0, lambda)) + "::<lambda>";
    }
    // The parameter list is the last top-level "(...)"; what follows it are qualifiers.
    const std::size_t close = s.rfind(')');
    if (close == std::string::npos) {
        return s;
    }
    int depth = 0;
    std::size_t open = std::string::npos;
    // Counting brackets from the right finds the start of the whole list even if parameters hold
    // brackets: in "void f(void (*)(int))" it stops at the one after f.
    for (std::size_t i = close + 1; i-- > 0;) {
        if (s[i] == ')') {
            ++depth;
        } else if (s[i] == '(' && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos || open == 0) {
        return s;
    }
    const std::size_t nameEnd = open;
    const std::size_t op = OperatorNameStart(s, nameEnd);
    // For an operator the scan starts before the keyword, so the '<' in "operator<" and the space
    // in "operator bool" are not examined.
    const std::size_t scanFrom = op == std::string::npos ? nameEnd : op;
    // Walk back over the qualified name; spaces inside <...> or (...) ("(anonymous namespace)") belong to it.
    int angle = 0;
    int paren = 0;
    std::size_t start = 0;
    for (std::size_t i = scanFrom; i-- > 0;) {
        const char c = s[i];
        if (c == '>') {
            ++angle;
        } else if (c == '<') {
            --angle;
        } else if (c == ')') {
            ++paren;
        } else if (c == '(') {
            --paren;
        } else if ((c == ' ' || c == '*' || c == '&') && angle <= 0 && paren <= 0) {
            // The character that ends the scan belongs to the return type. If none is found, as
            // for a constructor, start stays 0 and the name begins with the text.
            start = i + 1;
            break;
        }
    }
    return s.substr(start, nameEnd - start);
}

} // namespace

void DebugMessageMgr::ShowDebugWarn(const std::wstring& sourceFile, int line, const std::wstring& function,
                                    const std::wstring& message, const std::wstring& author,
                                    const std::wstring& date)
{
    Message m;
    m.sourceFile = sourceFile;
    m.line = line;
    m.function = function;
    m.text = message;
    m.author = author;
    m.date = date;
    // True from Notify means that nothing is printed.
    if (Listeners().Notify(m)) {
        return;
    }
    // Built in full before one fputs call. Author and date reach listeners but are not part of
    // this line.
    const std::string text = "DBG_WARN " + host::ToConsoleLine(sourceFile) + ":" + std::to_string(line) + " " +
                             host::ToConsoleLine(function) + ": " + host::ToConsoleLine(message) + "\n";
    std::fputs(text.c_str(), stderr);
}

// Keep the returned token, as RemoveListener needs it.
int DebugMessageMgr::AddListener(Listener listener)
{
    return Listeners().Add(std::move(listener));
}

void DebugMessageMgr::RemoveListener(int token)
{
    Listeners().Remove(token);
}

// A null signature gives an empty name.
std::wstring QualifiedFunctionName(const char* prettyFunction)
{
    if (!prettyFunction) {
        return std::wstring();
    }
    return StringUtil::ToWString(QualifiedName(prettyFunction));
}

std::wstring WidenSourceText(const char* text)
{
    return text ? StringUtil::ToWString(text) : std::wstring();
}

} // namespace rask
