// Saves a document file over and over until it is killed: the other side of the test that kills a save.
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/StringUtil.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: file_save_loop SOURCE TARGET\n");
        return 2;
    }
    std::wstring error;
    rask::OwnerPtr<rask::IDocument> document =
        rask::IDocumentManager::ReadDocumentFile(rask::StringUtil::ToWString(argv[1]), error);
    if (!document) {
        std::fprintf(stderr, "%s\n", rask::StringUtil::ToString(error).c_str());
        return 1;
    }
    while (rask::IDocumentManager::Get()->SaveDocument(document.get(), rask::StringUtil::ToWString(argv[2]),
                                                       error)) {
    }
    std::fprintf(stderr, "%s\n", rask::StringUtil::ToString(error).c_str());
    return 1;
}
