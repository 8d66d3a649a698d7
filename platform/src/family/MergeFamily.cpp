#include "tolv/TolvMergeFamilyUtils.h"

#include "family/ComponentFile.h"
#include "file/DocumentFile.h"
#include "file/StrictJson.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"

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

// The 2D file's family name and its whole document as compact JSON; false (with the reason) when it is
// not a component file.
bool ReadSymbolFile(const std::wstring& path, rask::Family2DSymbol& symbol, std::wstring& error)
{
    std::unique_ptr<ComponentFile> file = ComponentFile::Read(path, error);
    if (!file) {
        return false;
    }
    try {
        const Json::Value document = rask::host::file::ParseStrictJson(
            rask::host::file::ReadBoundedFile(path, DocumentFile::MaxFileBytes),
            DocumentFile::MaxNestingDepth);
        symbol.documentJson = rask::host::file::WriteCompactJson(document);
    } catch (const rask::host::file::FormatError& failure) {
        error = path + L": " + failure.text;
        return false;
    }
    symbol.name = file->family->GetBasicInformation()->GetName();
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
        if (!ReadSymbolFile(*path, symbol, error)) {
            Fail(name, error);
            return std::wstring();
        }
        symbols.push_back(std::move(symbol));
    }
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
