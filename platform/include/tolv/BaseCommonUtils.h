#pragma once

#include "rask/RaskExport.h"

#include <map>
#include <string>

namespace rask {
class ElementId;
class IDocument;
class IInstanceType;
} // namespace rask

namespace tolv {

class RASK_EXPORT BaseCommonUtils
{
public:
    // Sets parameters of an instance type inside a started transaction: first those of the map, then those
    // of the parameter text. The text is a list of "key=value" entries separated by ';' ("DN=50;Flow=12.5"):
    // key and value are trimmed of blanks, a value may be empty and may hold '=' but not ';', blank entries
    // (a trailing ';') are skipped. False, with nothing changed, for a null type, an entry without '=' or
    // with an empty key, a key given twice in the text, an empty key in the map, or outside a transaction.
    static bool SetElementTypeParameters(rask::IInstanceType* type,
                                         const std::map<std::wstring, std::wstring>& parameters,
                                         const std::wstring& parameterText);
    // The entries of a parameter text; false when it is malformed (see above).
    static bool ParseParameterText(const std::wstring& parameterText,
                                   std::map<std::wstring, std::wstring>& parameters);
    // Loads the component "name" of the category code into the document, inside the caller's started
    // transaction (false outside one), and gives its first instance type:
    //  1. the leaf category of the code in the current category library: the first leaf met under that
    //     code, walking disciplines, then categories, then children, in map order;
    //  2. the component file DefaultProductFolderPath() + the leaf's table name + "/" + name + ".kef"; a
    //     name or table name that is empty, "." or "..", or holds '/', '\\' or NUL is refused;
    //  3. with judgeTolvComponent, a family whose instance category is not a product category (a fitting
    //     or a device) is refused and nothing stays loaded; without it, any category loads;
    //  4. the load runs in a nested transaction that is rolled back on any failure; a family of that name
    //     already in the document is taken as it is, without reading the file;
    //  5. a family without an instance type gives false.
    // On true typeId and type name the type; on false they are left as they were, the document is as it
    // was and a debug warning names the step that refused.
    static bool LoadTemplateFamilyType(rask::IDocument* document, const std::wstring& name,
                                       const std::wstring& categoryCode, rask::ElementId& typeId,
                                       rask::IInstanceType*& type, bool judgeTolvComponent);
};

} // namespace tolv
