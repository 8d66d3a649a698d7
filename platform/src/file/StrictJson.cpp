/*
 * Turns file bytes into a Json::Value under the strict JSON grammar, and a Json::Value back into
 * compact text. The parser moves one shared position through the bytes: Document calls Value,
 * which picks a branch by the first character, and Object and Array call Value again for what they
 * hold. A value's method starts with the position on its first character and leaves it just past
 * the last. Errors leave as a FormatError exception, so no half-built value gets out. The writer
 * recurses the same way and passes down a chain of Place links that can name the value it refuses.
 */
#include "file/StrictJson.h"

#include "foundation/Utf8.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rask::host::file {

namespace {

// A recursive-descent reader of the JSON grammar and nothing more: no comments, no leading '+' or zeros,
// no bare '.', no raw control characters in strings, no bytes that are not UTF-8, exactly one value. Numbers
// are read with std::from_chars, so no locale of the process takes part.
class StrictParser
{
public:
    StrictParser(const std::string& bytes, int maxDepth) : m_text(bytes), m_maxDepth(maxDepth) {}

    Json::Value Document()
    {
        // A byte-order mark is not JSON, but editors write one; it is only allowed first.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            m_pos = 3;
        }
        SkipBlanks();
        if (AtEnd()) {
            Fail("the text holds no value");
        }
        Json::Value root = Value(0);
        SkipBlanks();
        if (!AtEnd()) {
            // Peek gives '\0' at the end as well as on a real NUL byte, so AtEnd has to tell the
            // two apart first.
            Fail(m_text[m_pos] == '\0' ? "a NUL byte follows the value" : "text follows the value");
        }
        return root;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The '\0' given past the end matches no character the grammar looks for, so callers can test
    // the result without a bounds check.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    [[noreturn]] void Fail(const std::string& what) const
    {
        int line = 1;
        std::size_t lineStart = 0;
        const std::size_t end = std::min(m_pos, m_text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (m_text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        throw FormatError{L"is not valid JSON: Line " + std::to_wstring(line) + L", Column " +
                          std::to_wstring(end - lineStart + 1) + L": " + StringUtil::ToWString(what)};
    }

    void SkipBlanks()
    {
        while (!AtEnd()) {
            const char c = m_text[m_pos];
            // These four are the grammar's blanks; isspace would also take vertical tab and form
            // feed and depends on the locale.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_pos;
        }
    }

    // Moves on one character at a time, so the error points at the first wrong one: "trux" fails
    // at its fourth byte. What follows the word is left to the caller, so "nullx" is refused when
    // the x is met.
    void Expect(const char* word)
    {
        for (const char* c = word; *c; ++c, ++m_pos) {
            if (Peek() != *c) {
                Fail(std::string("expected \"") + word + "\"");
            }
        }
    }

    // Blanks must already be skipped. depth is the number of objects and arrays around this value.
    Json::Value Value(int depth)
    {
        switch (Peek()) {
        case '{':
            return Object(depth + 1);
        case '[':
            return Array(depth + 1);
        case '"':
            return Json::Value(String());
        case 't':
            Expect("true");
            return Json::Value(true);
        case 'f':
            Expect("false");
            return Json::Value(false);
        case 'n':
            Expect("null");
            return Json::Value(Json::nullValue);
        case '/':
            Fail("comments are not JSON");
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
                return Number();
            }
            Fail(AtEnd() ? "the text ends where a value should be" : "a value cannot start here");
        }
    }

    // Called before an object or array is read, which also bounds how deep the parser's own calls
    // go on the stack. The outermost container has depth 1, so a limit of 1 accepts [1] and
    // refuses [[1]].
    void Nest(int depth) const
    {
        if (depth > m_maxDepth) {
            throw FormatError{L"nests deeper than " + std::to_wstring(m_maxDepth) + L" levels"};
        }
    }

    Json::Value Object(int depth)
    {
        Nest(depth);
        ++m_pos;
        Json::Value object(Json::objectValue);
        SkipBlanks();
        if (Peek() == '}') {
            ++m_pos;
            return object;
        }
        while (true) {
            SkipBlanks();
            // This also catches a trailing comma: after {"a":1, the loop comes back here and finds
            // '}' instead of a quote.
            if (Peek() != '"') {
                Fail("a member name must be a string");
            }
            // Kept so that a duplicate is reported at its opening quote, not after the name.
            const std::size_t keyPos = m_pos;
            const std::string key = String();
            // One lookup: a name seen before adds no member.
            const Json::ArrayIndex members = object.size();
            // A new name is inserted with a null value, so the size grows; an unchanged size means
            // the name was there already. The reference stays valid while the value is parsed,
            // since nothing else touches this object meanwhile.
            Json::Value& member = object[key];
            if (object.size() == members) {
                m_pos = keyPos;
                Fail("Duplicate key \"" + key + "\"");
            }
            SkipBlanks();
            if (Peek() != ':') {
                Fail("expected ':' after a member name");
            }
            ++m_pos;
            SkipBlanks();
            member = Value(depth);
            SkipBlanks();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == '}') {
                ++m_pos;
                return object;
            }
            Fail("expected ',' or '}' in an object");
        }
    }

    Json::Value Array(int depth)
    {
        Nest(depth);
        ++m_pos;
        Json::Value array(Json::arrayValue);
        SkipBlanks();
        if (Peek() == ']') {
            ++m_pos;
            return array;
        }
        while (true) {
            SkipBlanks();
            // A trailing comma as in [1,] brings ']' to Value, which refuses it as the start of a
            // value.
            array.append(Value(depth));
            SkipBlanks();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            if (Peek() == ']') {
                ++m_pos;
                return array;
            }
            Fail("expected ',' or ']' in an array");
        }
    }

    // Reads the digits most significant first, in either case: 00e9 becomes 0xE9. A text that ends
    // early fails too, as '\0' is no digit.
    unsigned Hex4()
    {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i, ++m_pos) {
            const char c = Peek();
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                Fail("a \\u escape needs four hexadecimal digits");
            }
        }
        return value;
    }

    // Starts on the character after the backslash and returns the code point it stands for, which
    // String appends as UTF-8.
    unsigned Escape()
    {
        const char c = Peek();
        ++m_pos;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            return static_cast<unsigned char>(c);
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'u':
            break;
        default:
            // Steps back so that the error points at the unknown character.
            --m_pos;
            Fail("an unknown escape in a string");
        }
        unsigned code = Hex4();
        // The second half of a pair is valid only after a first half, so meeting it here is an
        // error.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            Fail("a \\u escape holds half a surrogate pair");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            // Near the end of the text compare sees fewer than two characters and reports a
            // difference, so a missing second half fails here as well.
            if (m_text.compare(m_pos, 2, "\\u") != 0) {
                Fail("a \\u escape holds half a surrogate pair");
            }
            m_pos += 2;
            const unsigned low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) {
                Fail("a \\u escape holds half a surrogate pair");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        return code;
    }

    // Reads values and member names alike. The caller has already seen the opening quote, which is
    // skipped without a test.
    std::string String()
    {
        ++m_pos;
        std::string out;
        while (true) {
            if (AtEnd()) {
                Fail("a string is not closed");
            }
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return out;
            }
            // The cast matters where char is signed: a byte such as 0xC3 would be negative and
            // pass for a control character.
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("a control character in a string must be escaped");
            }
            if (c == '\\') {
                ++m_pos;
                AppendUtf8(out, Escape());
                continue;
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                // The whole sequence is checked before it is copied, so the position does not land
                // inside a character.
                const Utf8Sequence sequence = Utf8SequenceAt(m_text, m_pos);
                if (!sequence.valid) {
                    Fail("a string holds bytes that are not UTF-8");
                }
                out.append(m_text, m_pos, sequence.length);
                m_pos += sequence.length;
                continue;
            }
            // The plain ASCII run up to the next quote, escape, control or non-ASCII character in one piece.
            std::size_t end = m_pos + 1;
            // The character at the position has passed the tests above, so the run holds at least
            // one and the outer loop always advances.
            while (end < m_text.size() && m_text[end] != '"' && m_text[end] != '\\' &&
                   static_cast<unsigned char>(m_text[end]) >= 0x20 &&
                   static_cast<unsigned char>(m_text[end]) < 0x80) {
                ++end;
            }
            out.append(m_text, m_pos, end - m_pos);
            m_pos = end;
        }
    }

    // False when there was no digit at all, which Number turns into an error that says where one
    // is needed.
    bool Digits()
    {
        const std::size_t start = m_pos;
        while (Peek() >= '0' && Peek() <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    Json::Value Number()
    {
        // The number is scanned by the grammar first and converted afterwards from the span
        // between here and the position. from_chars alone would accept 007 and would stop without
        // an error at the first character it does not know.
        const std::size_t start = m_pos;
        if (Peek() == '-') {
            ++m_pos;
        }
        if (Peek() == '0') {
            ++m_pos;
            // A leading 0 must be the whole integer part: 0.5 passes, 05 does not.
            if (Peek() >= '0' && Peek() <= '9') {
                Fail("a number cannot start with 0");
            }
        } else if (!Digits()) {
            Fail("a number needs a digit after '-'");
        }
        // A fraction or an exponent makes the value a double even when it is whole: 1e2 becomes
        // 100.0, while 100 stays an integer.
        bool integral = true;
        if (Peek() == '.') {
            ++m_pos;
            integral = false;
            if (!Digits()) {
                Fail("a number needs a digit after '.'");
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            integral = false;
            if (Peek() == '+' || Peek() == '-') {
                ++m_pos;
            }
            if (!Digits()) {
                Fail("a number needs a digit in its exponent");
            }
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        if (integral) {
            std::int64_t signedValue = 0;
            // Integers keep their exact value where a 64-bit type can hold it: 9223372036854775807
            // becomes an Int64, 9223372036854775808 a UInt64. 18446744073709551616 fits neither
            // and falls through to the double below, which may round.
            if (std::from_chars(first, last, signedValue).ec == std::errc()) {
                return Json::Value(static_cast<Json::Int64>(signedValue));
            }
            std::uint64_t unsignedValue = 0;
            if (*first != '-' && std::from_chars(first, last, unsignedValue).ec == std::errc()) {
                return Json::Value(static_cast<Json::UInt64>(unsignedValue));
            }
        }
        double value = 0.0;
        const std::from_chars_result result = std::from_chars(first, last, value);
        // 1e999 follows the grammar but has no finite double. The position goes back to the first
        // character so that the error points at the number's start.
        if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
            m_pos = start;
            Fail("the number " + std::string(first, last) + " is out of the range of a number");
        }
        return Json::Value(value);
    }

    // Held by reference, so the bytes must outlive the parser.
    const std::string& m_text;
    const int m_maxDepth;
    std::size_t m_pos = 0;
};

// Bytes from 0x80 up count as plain, so UTF-8 text is copied unescaped. 0x7F is escaped, although
// the parser accepts it raw.
bool IsPlainInString(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return c != '"' && c != '\\' && byte >= 0x20 && byte != 0x7F;
}

// Takes a pointer range, not a C string, so a NUL byte inside the text is written as an escape
// instead of ending it.
void AppendString(std::string& out, const char* begin, const char* end)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char* c = begin; c != end;) {
        // The run that needs no escape in one piece.
        const char* plain = c;
        while (plain != end && IsPlainInString(*plain)) {
            ++plain;
        }
        out.append(c, plain);
        if (plain == end) {
            break;
        }
        c = plain + 1;
        const auto byte = static_cast<unsigned char>(*plain);
        switch (*plain) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    out += '"';
}

// Where a value sits ("a.b[2]"), made into text only for an error.
struct Place
{
    // Set in the outermost link; the others have a parent instead. The links live in the stack
    // frames of the writer's calls and point at one another, so a Place must not be kept after the
    // call that made it.
    const std::string* root = nullptr;
    const Place* parent = nullptr;
    // Null marks an array item, which is then named by its index.
    const char* key = nullptr;
    const char* keyEnd = nullptr;
    Json::ArrayIndex index = 0;

    // Asks the parent first, so the path grows from the root down: root "start" and index 1 give
    // "start[1]". An empty root with member a gives "a", without a leading dot.
    std::string Text() const
    {
        if (root) {
            return *root;
        }
        const std::string outer = parent->Text();
        if (!key) {
            return outer + "[" + std::to_string(index) + "]";
        }
        const std::string name(key, keyEnd);
        return outer.empty() ? name : outer + "." + name;
    }
};

// Appends to one string through all levels, so a throw leaves it partly written;
// WriteCompactJson's own string is then dropped with the call.
void AppendValue(std::string& out, const Json::Value& value, const Place& place)
{
    switch (value.type()) {
    case Json::nullValue:
        out += "null";
        break;
    case Json::booleanValue:
        out += value.asBool() ? "true" : "false";
        break;
    case Json::intValue:
        out += std::to_string(value.asLargestInt());
        break;
    case Json::uintValue:
        out += std::to_string(value.asLargestUInt());
        break;
    case Json::realValue: {
        const double number = value.asDouble();
        // JSON has no spelling for these values, so they are refused rather than changed into
        // something else.
        if (!std::isfinite(number)) {
            const std::wstring kind = std::isnan(number) ? L"NaN" : number > 0 ? L"+infinity" : L"-infinity";
            throw FormatError{L"\"" + StringUtil::ToWString(place.Text()) + L"\" is " + kind +
                              L", and a file holds only finite numbers"};
        }
        // The shortest text that reads back as the same double; a whole number keeps its ".0".
        char buffer[32];
        // The buffer is large enough: the longest text this gives for a double has 24 characters,
        // as in -2.2250738585072014e-308.
        const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), number);
        out.append(buffer, result.ptr);
        // Without the suffix 3.0 would be written as 3 and read back as an integer. A text such as
        // 1e+100 already shows that it is a double.
        if (std::find_if(buffer, result.ptr, [](char c) { return c == '.' || c == 'e'; }) == result.ptr) {
            out += ".0";
        }
        break;
    }
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        AppendString(out, begin, end);
        break;
    }
    case Json::arrayValue:
        out += '[';
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            out += i ? "," : "";
            Place item;
            item.parent = &place;
            item.index = i;
            AppendValue(out, value[i], item);
        }
        out += ']';
        break;
    case Json::objectValue: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += first ? "" : ",";
            first = false;
            Place member;
            member.parent = &place;
            member.key = it.memberName(&member.keyEnd);
            // A null key would make Place::Text take this member for an array item, so an empty
            // name stands in for it.
            if (!member.key) {
                member.key = member.keyEnd = "";
            }
            AppendString(out, member.key, member.keyEnd);
            out += ':';
            AppendValue(out, *it, member);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

// Turns a failed read into the exception that parsing and writing throw too, so a caller has one
// kind of error to handle.
std::string ReadBoundedFile(const std::wstring& path, std::uintmax_t maxBytes)
{
    std::string bytes;
    std::wstring error;
    if (!FileUtility::ReadAll(path, bytes, error, maxBytes)) {
        throw FormatError{error};
    }
    return bytes;
}

Json::Value ParseStrictJson(const std::string& bytes, int maxDepth)
{
    return StrictParser(bytes, maxDepth).Document();
}

// place heads the path in an error message; with the default empty text the path begins at the
// first member or index.
std::string WriteCompactJson(const Json::Value& value, const std::string& place)
{
    std::string out;
    Place top;
    top.root = &place;
    AppendValue(out, value, top);
    return out;
}

} // namespace rask::host::file
