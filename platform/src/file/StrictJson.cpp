#include "file/StrictJson.h"

#include "foundation/HostPaths.h"
#include "rask/StringUtil.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace rask::host::file {

namespace fs = std::filesystem;

namespace {

// jsoncpp's report on one line, without its leading "* ".
std::wstring OneLine(const std::string& text)
{
    std::wstring line;
    bool blank = false;
    for (const wchar_t c : StringUtil::ToWString(text)) {
        if (c == L'\n' || c == L'\r' || c == L'\t' || c == L' ') {
            blank = !line.empty();
            continue;
        }
        if (blank) {
            line += L' ';
            blank = false;
        }
        if (c == L'*' && line.empty()) {
            continue;
        }
        line += c;
    }
    return line;
}

} // namespace

std::string ReadBoundedFile(const std::wstring& path, std::uintmax_t maxBytes, const std::wstring& what)
{
    const fs::path file = ToFsPath(path);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        throw FormatError{L"no such file"};
    }
    if (!fs::is_regular_file(status)) {
        throw FormatError{L"is not a file"};
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        throw FormatError{L"cannot be read"};
    }
    if (size > maxBytes) {
        throw FormatError{L"is " + std::to_wstring(size) + L" bytes, more than the " +
                          std::to_wstring(maxBytes / (1024 * 1024)) + L" MiB a " + what + L" may have"};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw FormatError{L"cannot be opened"};
    }
    // At most one byte past the limit, in case the file grew since it was measured.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        throw FormatError{L"cannot be read"};
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes) {
        throw FormatError{L"grew past the size a " + what + L" may have while it was read"};
    }
    return bytes;
}

Json::Value ParseStrictJson(const std::string& bytes, int maxDepth)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = maxDepth;
    builder["skipBom"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors)) {
            throw FormatError{L"is not valid JSON: " + OneLine(errors)};
        }
    } catch (const Json::Exception&) {
        // The reader throws when the nesting limit is passed.
        throw FormatError{L"nests deeper than " + std::to_wstring(maxDepth) + L" levels"};
    }
    return root;
}

} // namespace rask::host::file
