// The "symbols2D" member of a component file's family record: a file the reader accepts holds its symbols
// in view order, one per view, each an embedded component-file document, and reads the same after a save.
#include "FuzzSupport.h"

#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IFamily.h"
#include "rask/StringUtil.h"
#include "rask/testing/KefBuilder.h"

#include <json/json.h>

#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tolvfuzz::Check;
    const std::string member = tolvfuzz::Bytes(data, size);
    // The member is spliced into a family record as it is, so that any text reaches the reader.
    std::string file = rask::testing::KefBuilder(L"水泵A").ExtraFamilyField("symbols2D", "7357").Text();
    // Must be the same digits as the value given to the builder above. The search takes the first
    // match, so the builder's text must not hold these digits earlier, or the input would land in
    // the wrong place.
    const std::string placeholder = "7357";
    const std::size_t at = file.find(placeholder);
    Check(at != std::string::npos, "the builder writes the placeholder member");
    file.replace(at, placeholder.size(), member);
    const std::wstring path = tolvfuzz::WriteWorkFile("symbols.kef", file);
    std::wstring error;
    rask::OwnerPtr<rask::IDocument> document = rask::IDocumentManager::ReadDocumentFile(path, error);
    if (!document) {
        return 0;
    }
    const std::vector<rask::IFamily*> families = rask::IFamily::GetAllFamilies(document.get());
    // Comes before front(), which is undefined on an empty vector.
    Check(families.size() == 1, "a component file holds one family");
    const std::vector<rask::Family2DSymbol> symbols = families.front()->Get2DSymbols();
    Check(symbols.size() <= 3, "at most one symbol per view");
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        // The strict comparison covers order and uniqueness together: views 0, 2 pass, while 0, 0
        // and 2, 0 both fail.
        Check(i == 0 || symbols[i - 1].view < symbols[i].view, "symbols in view order, one per view");
        Json::Value embedded;
        std::istringstream in(symbols[i].documentJson);
        // The order of the conditions matters: isObject() has to hold before the lookup by name,
        // which JsonCpp does not allow on an array, a string or a number.
        Check(Json::parseFromStream(Json::CharReaderBuilder(), in, &embedded, nullptr) &&
                  embedded.isObject() && embedded["kind"] == "family",
              "an embedded document is a component file's document", symbols[i].name);
    }
    // Writing no bytes gives the path for the save and empties the file that an earlier input left
    // there, so old content cannot pass for a new save.
    const std::wstring again = tolvfuzz::WriteWorkFile("again.kef", "");
    // A save may be refused even for a document that was read, but then the error must be set. The
    // branch below relies on this and takes an empty error as a finished save.
    Check(rask::IDocumentManager::Get()->SaveDocument(document.get(), again, error) || !error.empty(),
          "a refused save says why");
    if (error.empty()) {
        rask::OwnerPtr<rask::IDocument> reread = rask::IDocumentManager::ReadDocumentFile(again, error);
        Check(static_cast<bool>(reread), "the writer never writes a file its reader refuses", error);
        const std::vector<rask::Family2DSymbol> after =
            rask::IFamily::GetAllFamilies(reread.get()).front()->Get2DSymbols();
        // Has to come before the loop, which uses positions of the new list to index the old one.
        Check(after.size() == symbols.size(), "a saved file keeps its symbols");
        for (std::size_t i = 0; i < after.size(); ++i) {
            // The embedded document is compared as text, so a save that only changed its spacing
            // or member order would count as a difference.
            Check(after[i].view == symbols[i].view && after[i].name == symbols[i].name &&
                      after[i].documentJson == symbols[i].documentJson,
                  "a saved symbol reads the same", symbols[i].name);
        }
    }
    return 0;
}
