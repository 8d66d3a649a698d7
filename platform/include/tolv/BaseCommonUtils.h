#pragma once

#include "rask/RaskExport.h"

#include <map>
#include <string>

namespace rask {
class IInstanceType;
}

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
};

} // namespace tolv
