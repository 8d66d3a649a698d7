/*
 * Merges up to three 2D family files, one per view, into a 3D family and writes the result to a
 * target file. The 3D source is read first, then each named 2D file becomes a symbol, taken from a
 * shared cache when its bytes are unchanged. The symbols replace those in the family's state, and
 * the document is serialized, read back as a test and only then written. A failure at any step is
 * logged and gives an empty string.
 */
#include "tolv/TolvMergeFamilyUtils.h"

#include "family/ComponentFile.h"
#include "file/DocumentFile.h"
#include "file/StrictJson.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace tolv {

namespace {

using rask::host::ComponentFile;
using rask::host::FamilyState;
using rask::host::file::DocumentFile;

bool Fail(const std::wstring& name, const std::wstring& reason)
{
    DBG_WARN(name + L": 2D symbols not merged: " + reason, L"host", L"2026-12-27");
    return false;
}

// The symbol of a component file read from path: its family name and its whole document (bytes) as
// compact JSON.
bool SymbolOf(const ComponentFile& file, const std::wstring& path, const std::string& bytes,
              rask::Family2DSymbol& symbol, std::wstring& error)
{
    try {
        // Parsing and writing again drops the file's own layout. A parse failure throws before the
        // assignment, so documentJson keeps its old value.
        symbol.documentJson = rask::host::file::WriteCompactJson(
            rask::host::file::ParseStrictJson(bytes, DocumentFile::MaxNestingDepth));
    } catch (const rask::host::file::FormatError& failure) {
        error = path + L": " + failure.text;
        return false;
    }
    symbol.name = file.family->GetBasicInformation()->GetName();
    return true;
}

// Symbols parsed before, by path, with the bytes they were parsed from: a merge names the same few 2D
// files in many rows. Bounded; a file whose bytes changed is parsed again.
class SymbolCache
{
public:
    // Compares the whole contents, so a file changed under the same path is a miss. The view is
    // not part of an entry; the caller sets it.
    bool Find(const std::wstring& path, const std::string& bytes, rask::Family2DSymbol& symbol) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_entries.find(path);
        if (found == m_entries.end() || found->second.bytes != bytes) {
            return false;
        }
        symbol.name = found->second.name;
        symbol.documentJson = found->second.documentJson;
        return true;
    }

    void Keep(const std::wstring& path, std::string bytes, const rask::Family2DSymbol& symbol)
    {
        // Taken before bytes is moved into the entry below. Paths and names are not counted.
        const std::size_t size = bytes.size() + symbol.documentJson.size();
        // An entry too large on its own is not kept. An older entry for the path may stay, but
        // Find will not match it against different bytes.
        if (size > kMaxBytes) {
            return;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto old = m_entries.find(path);
        // The old entry's size must leave the total before the new one is added, or the path would
        // be counted twice.
        if (old != m_entries.end()) {
            m_size -= old->second.bytes.size() + old->second.documentJson.size();
            m_entries.erase(old);
        }
        // Empties the whole cache instead of choosing entries to evict: with 5 MiB held, a new 4
        // MiB entry would make 9, so all is dropped and 4 MiB is held afterwards.
        if (m_size + size > kMaxBytes) {
            m_entries.clear();
            m_size = 0;
        }
        m_entries.emplace(path, Entry{std::move(bytes), symbol.name, symbol.documentJson});
        m_size += size;
    }

private:
    // 8 shifted left by 20 bits is 8,388,608 bytes, or 8 MiB.
    static constexpr std::size_t kMaxBytes = 8u << 20;

    struct Entry
    {
        std::string bytes;
        std::wstring name;
        std::string documentJson;
    };

    mutable std::mutex m_mutex;
    std::unordered_map<std::wstring, Entry> m_entries;
    // The sum of bytes and documentJson sizes over m_entries; both change together under m_mutex.
    std::size_t m_size = 0;
};

SymbolCache& Symbols()
{
    static SymbolCache cache;
    return cache;
}

// The 2D file's symbol; false (with the reason) when it is not a component file. Each version of a file
// is parsed once.
bool ReadSymbolFile(const std::wstring& path, rask::Family2DSymbol& symbol, std::wstring& error)
{
    std::string bytes;
    // Paths the component reader spells otherwise, and files it refuses unparsed, take its own way.
    if (path.find(L'\\') == std::wstring::npos) {
        try {
            bytes = rask::host::file::ReadBoundedFile(path, DocumentFile::MaxFileBytes);
        } catch (const rask::host::file::FormatError&) {
            // The error is not reported here: empty bytes lead to the branch below, where the
            // component reader gives its own reason.
            bytes.clear();
        }
    }
    // Reached for a path with a backslash, a failed read or an empty file. This branch neither
    // looks in the cache nor adds to it.
    if (bytes.empty()) {
        std::unique_ptr<ComponentFile> file = ComponentFile::Read(path, error);
        if (!file) {
            return false;
        }
        try {
            // SymbolOf needs the raw bytes as well as the component, so the file is read a second
            // time.
            bytes = rask::host::file::ReadBoundedFile(path, DocumentFile::MaxFileBytes);
        } catch (const rask::host::file::FormatError& failure) {
            error = path + L": " + failure.text;
            return false;
        }
        return SymbolOf(*file, path, bytes, symbol, error);
    }
    if (Symbols().Find(path, bytes, symbol)) {
        return true;
    }
    std::unique_ptr<ComponentFile> file = ComponentFile::FromBytes(bytes, path, error);
    if (!file || !SymbolOf(*file, path, bytes, symbol, error)) {
        return false;
    }
    // Only a symbol that was fully read is kept, so a refused file is tried again, and its reason
    // given again, at the next merge.
    Symbols().Keep(path, std::move(bytes), symbol);
    return true;
}

} // namespace

std::wstring TolvMergeFamilyUtils::Insert2DFamilyTo3DFamily(const std::wstring& name,
                                                            const std::wstring& source3D,
                                                            const Tolv2DFamilyInfo* info,
                                                            const std::wstring& target)
{
    if (!info ||
        (info->Plan.empty() && info->RightLeftElevation.empty() && info->FrontBackElevation.empty())) {
        Fail(name, L"no 2D file is named");
        return std::wstring();
    }
    std::wstring error;
    std::unique_ptr<ComponentFile> source = ComponentFile::Read(source3D, error);
    if (!source) {
        Fail(name, error);
        return std::wstring();
    }
    std::vector<rask::Family2DSymbol> symbols;
    // Fixes the order of the symbols. The pairs point into info, which must outlive the loop. A
    // view without a path adds no symbol, so naming only Plan gives one.
    const std::pair<rask::Family2DView, const std::wstring*> views[] = {
        {rask::Family2DView::Plan, &info->Plan},
        {rask::Family2DView::RightLeftElevation, &info->RightLeftElevation},
        {rask::Family2DView::FrontBackElevation, &info->FrontBackElevation}};
    for (const auto& [view, path] : views) {
        if (path->empty()) {
            continue;
        }
        rask::Family2DSymbol symbol;
        symbol.view = view;
        // One unreadable 2D file ends the whole merge; no partial set of symbols is written.
        if (!ReadSymbolFile(*path, symbol, error)) {
            Fail(name, error);
            return std::wstring();
        }
        symbols.push_back(std::move(symbol));
    }
    // Works on a copy of the state and swaps it in. The symbol list is replaced, not extended, so
    // merging into an already merged family does not pile symbols up.
    auto state = std::make_unique<FamilyState>(source->family->StateAs<FamilyState>());
    state->symbols2D = std::move(symbols);
    source->family->SwapState(std::move(state));

    std::string bytes;
    if (!DocumentFile::ToBytes(*source->document, bytes, error)) {
        Fail(name, error);
        return std::wstring();
    }
    // The writer never writes a file its reader refuses.
    if (!DocumentFile::FromBytes(bytes, target, error)) {
        Fail(name, error);
        return std::wstring();
    }
    if (!rask::FileUtility::WriteAllAtomically(target, bytes, error)) {
        Fail(name, error);
        return std::wstring();
    }
    return target;
}

} // namespace tolv
