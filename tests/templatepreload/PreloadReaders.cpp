/*
 * Exports one function, under its unmangled C name so that it can be looked up by string, which
 * casts a command to the preload's class and copies out the ids it reads for a table and for
 * names. A failed cast, a null command included, returns false and leaves both output vectors
 * untouched.
 */
#include "PreloadReaders.h"

#include "Command/CmdLoadTemplateFamily.h"

extern "C" __attribute__((visibility("default"))) bool
TolvPreloadReadIds(const rask::ICommand* command, const std::wstring& tableName,
                   const std::vector<std::wstring>& names, std::vector<std::wstring>& idsOfTable,
                   std::vector<std::wstring>& idsOfNames)
{
    const auto* preload = dynamic_cast<const tolv::CmdLoadTemplateFamily*>(command);
    if (!preload) {
        return false;
    }
    idsOfTable = preload->GetLoadFamilyPublicIdByTableName(tableName);
    idsOfNames = preload->GetLoadFamilyPublicIdByNames(names);
    return true;
}
