// Document and component files: a file the reader accepts is written back by the host's writer, and the
// file written reads again as the same elements (ids, kinds, names, categories, shapes and the rest the
// document comparison sees), of the same kind, and as a component file when it was one; a second save
// writes the same bytes. A file that is not UTF-8 is refused.
#include "FuzzSupport.h"

#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/ProductTestApi.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadBack(const std::wstring& path)
{
    std::ifstream in(rask::StringUtil::ToString(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tolvfuzz::Check;
    const std::wstring input = tolvfuzz::WriteWorkFile("input.vem", tolvfuzz::Bytes(data, size));

    std::wstring kindError;
    rask::DocumentKind kind = rask::DocumentKind::Project;
    const bool kindRead = rask::IDocumentManager::ReadDocumentKind(input, kind, kindError);
    Check(kindRead == kindError.empty(), "the kind reader fails exactly with an error", kindError);

    std::wstring error;
    rask::OwnerPtr<rask::IDocument> document = rask::IDocumentManager::ReadDocumentFile(input, error);
    if (!document) {
        Check(!error.empty(), "a refused file comes with the reader's error");
        return 0;
    }
    Check(error.empty(), "an accepted file leaves no error", error);
    // Otherwise its texts would change, and texts that differ only in bytes no text holds would become one.
    Check(tolvfuzz::IsValidUtf8(tolvfuzz::Bytes(data, size)), "an accepted document file is UTF-8");
    Check(kindRead, "a file the reader accepts has a kind the kind reader accepts", kindError);

    rask::IDocumentManager* manager = rask::IDocumentManager::Get();
    const std::wstring saved = rask::StringUtil::ToWString((tolvfuzz::WorkFolder() / "saved.vem").string());
    Check(manager->SaveDocument(document.get(), saved, error), "an accepted document can be saved", error);

    rask::OwnerPtr<rask::IDocument> again = rask::IDocumentManager::ReadDocumentFile(saved, error);
    Check(static_cast<bool>(again), "the writer's file is read again", error);
    const std::wstring difference = rask::testing::FirstDocumentDifference(document.get(), again.get());
    Check(difference.empty(), "the file read again holds the same elements", difference);
    Check(again->GetName() == document->GetName(), "the file read again has the document's name");

    std::wstring componentError;
    if (rask::testing::ProductTestApi::ParseComponentFile(input, componentError)) {
        Check(kind == rask::DocumentKind::Family, "a component file is a document file of kind family");
        Check(rask::testing::ProductTestApi::ParseComponentFile(saved, componentError),
              "a component file saved is still a component file", componentError);
    }

    rask::DocumentKind savedKind = rask::DocumentKind::Project;
    Check(rask::IDocumentManager::ReadDocumentKind(saved, savedKind, error) && savedKind == kind,
          "the file written keeps the document's kind", error);

    const std::string first = ReadBack(saved);
    const std::wstring resaved =
        rask::StringUtil::ToWString((tolvfuzz::WorkFolder() / "resaved.vem").string());
    Check(manager->SaveDocument(again.get(), resaved, error), "the document read again can be saved", error);
    Check(ReadBack(resaved) == first, "a document read from the writer's file is written the same");
    return 0;
}
