/*
 * Works on paths as text: joining, splitting, checking and normalizing them without asking the
 * file system whether anything exists. Both slash kinds are accepted as separators; the joining,
 * directory and normalizing functions first turn backslashes into forward slashes, and so return
 * only those. A drive prefix such as "C:" is recognized on every platform. The last two functions
 * convert to and from std::filesystem paths by way of UTF-8.
 */
#include "rask/FilePath.h"

#include "rask/StringUtil.h"

#include <vector>

namespace rask {

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

std::wstring Slashes(const std::wstring& path)
{
    std::wstring out = path;
    for (wchar_t& c : out) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return out;
}

bool HasDrive(const std::wstring& path)
{
    return path.size() >= 2 && path[1] == L':' &&
           ((path[0] >= L'a' && path[0] <= L'z') || (path[0] >= L'A' && path[0] <= L'Z'));
}

std::size_t LastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"/\\");
}

} // namespace

// Exactly one separator ends up at the joint: "a/" and "/b" give "a/b". A right part that starts
// with a separator is still appended and does not replace the left one. A left part of "/" is
// stripped to nothing and gets its slash back from the joint, so "/" and "b" give "/b".
std::wstring FilePath::Combine(const std::wstring& left, const std::wstring& right)
{
    if (left.empty()) {
        return Slashes(right);
    }
    if (right.empty()) {
        return Slashes(left);
    }
    std::size_t leftEnd = left.size();
    while (leftEnd > 0 && IsSeparator(left[leftEnd - 1])) {
        --leftEnd;
    }
    std::size_t rightStart = 0;
    while (rightStart < right.size() && IsSeparator(right[rightStart])) {
        ++rightStart;
    }
    return Slashes(left.substr(0, leftEnd)) + L"/" + Slashes(right.substr(rightStart));
}

std::wstring FilePath::Combine(const std::wstring& first, const std::wstring& second,
                               const std::wstring& third)
{
    return Combine(Combine(first, second), third);
}

// Accepts only paths whose segments are all real names, so "a/b" passes while "a//b", "a/", "./a"
// and "a/../b" fail. Nothing is resolved first: one ".." is enough to refuse the path, even where
// it would stay inside.
bool FilePath::IsPlainRelativePath(const std::wstring& path)
{
    const std::wstring p = Slashes(path);
    if (p.empty() || p[0] == L'/' || HasDrive(p) || p.find(L'\0') != std::wstring::npos) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = p.find(L'/', start);
        const std::wstring segment =
            p.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (segment.empty() || segment == L"." || segment == L"..") {
            return false;
        }
        if (end == std::wstring::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool FilePath::IsPlainFileName(const std::wstring& name)
{
    // The explicit length 3 keeps the null character in the set; without it the literal would end
    // there and only the slashes would be searched for.
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(std::wstring(L"/\\\0", 3)) == std::wstring::npos;
}

std::wstring FilePath::GetFileName(const std::wstring& path)
{
    const std::size_t pos = LastSeparator(path);
    // A path ending in a separator has an empty file name.
    return pos == std::wstring::npos ? path : path.substr(pos + 1);
}

std::wstring FilePath::GetFileNameWithoutExtension(const std::wstring& path)
{
    const std::wstring name = GetFileName(path);
    // GetExtension includes the dot, so cutting its length is enough: "a.tar.gz" loses ".gz" and
    // leaves "a.tar".
    return name.substr(0, name.size() - GetExtension(name).size());
}

std::wstring FilePath::GetExtension(const std::wstring& path)
{
    const std::wstring name = GetFileName(path);
    const std::size_t dot = name.find_last_of(L'.');
    // A leading dot names a hidden file, a trailing one has no extension after it.
    if (dot == std::wstring::npos || dot == 0 || dot + 1 == name.size() || name == L"..") {
        return std::wstring();
    }
    return name.substr(dot);
}

std::wstring FilePath::GetDirectoryName(const std::wstring& path)
{
    const std::wstring p = Slashes(path);
    std::size_t pos = p.find_last_of(L'/');
    if (pos == std::wstring::npos) {
        return HasDrive(p) ? p.substr(0, 2) : std::wstring();
    }
    // Separators repeated before the name belong to it.
    while (pos > 0 && p[pos - 1] == L'/') {
        --pos;
    }
    // Only the root's own slash is left, as in "/x" or "//x"; cutting at 0 would give an empty
    // path.
    if (pos == 0) {
        return L"/";
    }
    // The slash after a drive is kept, because "C:" without it is a relative path to
    // IsRelativePath: "C:/x" gives "C:/".
    if (pos == 2 && HasDrive(p)) {
        return p.substr(0, 3);
    }
    return p.substr(0, pos);
}

bool FilePath::IsRelativePath(const std::wstring& path)
{
    if (path.empty()) {
        return true;
    }
    if (IsSeparator(path[0])) {
        return false;
    }
    // A drive alone does not make a path absolute: "C:/x" is, "C:x" is not.
    return !(HasDrive(path) && path.size() >= 3 && IsSeparator(path[2]));
}

// Resolves "." and ".." by text alone, without following links. "C:/a/../../b" gives "C:/b", and
// "a/../../b/" gives "../b/" with its trailing slash kept.
std::wstring FilePath::Normalize(const std::wstring& path)
{
    if (path.empty()) {
        return path;
    }
    const std::wstring p = Slashes(path);
    std::wstring root;
    std::size_t pos = 0;
    if (HasDrive(p)) {
        root = p.substr(0, 2);
        pos = 2;
    }
    // pos stays on the slash; the loop then reads an empty segment there and drops it.
    if (pos < p.size() && p[pos] == L'/') {
        root += L'/';
    }
    const bool absolute = !root.empty() && root.back() == L'/';
    const bool trailing = p.back() == L'/';

    std::vector<std::wstring> segments;
    // pos may equal the size after a trailing slash, which yields one last empty segment; the step
    // past next then ends the loop.
    while (pos <= p.size()) {
        std::size_t next = p.find(L'/', pos);
        if (next == std::wstring::npos) {
            next = p.size();
        }
        const std::wstring segment = p.substr(pos, next - pos);
        if (segment == L"..") {
            if (!segments.empty() && segments.back() != L"..") {
                segments.pop_back();
            } else if (!absolute) {
                // Above a relative start: the ".." is kept; above the root it has nowhere to go.
                segments.push_back(segment);
            }
        } else if (!segment.empty() && segment != L".") {
            segments.push_back(segment);
        }
        pos = next + 1;
    }

    std::wstring out = root;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            out += L'/';
        }
        out += segments[i];
    }
    // Returns before the trailing slash is added, so a root such as "/" does not get a second one.
    // "a/.." becomes "." and "a/../" becomes "./".
    if (segments.empty()) {
        return root.empty() ? (trailing ? L"./" : L".") : root;
    }
    if (trailing) {
        out += L'/';
    }
    return out;
}

std::filesystem::path FilePath::ToFsPath(const std::wstring& path)
{
    return std::filesystem::u8path(StringUtil::ToString(path));
}

std::wstring FilePath::FromFsPath(const std::filesystem::path& path)
{
    return StringUtil::ToWString(path.u8string());
}

} // namespace rask
