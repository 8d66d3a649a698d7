// Saves a document file over and over until it is killed (the other side of the test that kills a save),
// or COUNT times.
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/StringUtil.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: file_save_loop SOURCE TARGET [COUNT]\n");
        return 2;
    }
    long left = argc == 4 ? std::strtol(argv[3], nullptr, 10) : -1;
    std::wstring error;
    rask::OwnerPtr<rask::IDocument> document =
        rask::IDocumentManager::ReadDocumentFile(rask::StringUtil::ToWString(argv[1]), error);
    if (!document) {
        std::fprintf(stderr, "%s\n", rask::StringUtil::ToString(error).c_str());
        return 1;
    }
    while (rask::IDocumentManager::Get()->SaveDocument(document.get(), rask::StringUtil::ToWString(argv[2]),
                                                       error)) {
        if (left > 0 && --left == 0) {
            return 0;
        }
    }
    std::fprintf(stderr, "%s\n", rask::StringUtil::ToString(error).c_str());
    return 1;
}
