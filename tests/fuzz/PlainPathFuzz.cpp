// Path texts from outside (a row's Family, a symbol's path, a table name): a text IsPlainRelativePath
// accepts, joined to a folder, lies within that folder; IsWithinFolder never accepts the folder itself or
// anything outside it.
#include "FuzzSupport.h"

#include "rask/FilePath.h"
#include "rask/FileSystem.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder with no links below it, and one of them beside it.
const fs::path& Root()
{
    static const fs::path root = [] {
        const fs::path folder = tolvfuzz::WorkFolder() / "root";
        fs::create_directories(folder / "sub");
        fs::create_directories(tolvfuzz::WorkFolder() / "beside");
        return fs::weakly_canonical(folder);
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::FilePath;
    using rask::FileUtility;
    using tolvfuzz::Check;
    const std::wstring root = FilePath::FromFsPath(Root());
    for (const std::wstring& text : tolvfuzz::SplitWords(tolvfuzz::Bytes(data, size))) {
        const std::wstring joined = FilePath::Combine(root, text);
        if (FilePath::IsPlainRelativePath(text)) {
            Check(FileUtility::IsWithinFolder(joined, root),
                  "an accepted relative path lies within the folder", text);
            Check(FileUtility::IsWithinFolder(FilePath::Combine(root, L"sub", text), root + L"/sub"),
                  "an accepted relative path lies within a subfolder", text);
        }
        if (FileUtility::IsWithinFolder(text, root)) {
            std::error_code ec;
            const fs::path resolved = fs::weakly_canonical(fs::absolute(FilePath::ToFsPath(text)), ec);
            const std::wstring resolvedText = FilePath::FromFsPath(resolved);
            Check(!ec && resolvedText.size() > root.size() + 1 &&
                      resolvedText.compare(0, root.size(), root) == 0 && resolvedText[root.size()] == L'/',
                  "a path within the folder resolves below it", text);
        }
        Check(!FileUtility::IsWithinFolder(root, root), "the folder is not within itself");
    }
    return 0;
}
