#pragma once

#include "rask/RaskExport.h"

#include <map>
#include <string>

namespace DovavuvuzAzo {

class RASK_EXPORT BaseInteractionUtils
{
public:
    // The table "Symbol2D" ("Name" TEXT, "Path" TEXT) of the product database: each symbol's file, relative
    // to the 2D folder and without its extension, with '/' separators. Rows with an empty or NULL name are
    // skipped; the first row of a name (rowid order) wins. Read on a connection of the host's own, from an
    // existing file only. False, with symbols empty, when the file or the table cannot be read.
    static bool Get2DSymbolPath(const std::wstring& db3Path, std::map<std::wstring, std::wstring>& symbols);
};

} // namespace DovavuvuzAzo
