#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/ICommand.h"
#include "rask/OwnerPtr.h"

#include <string>
#include <vector>

// The command list of a module, created empty on first use; the reference stays valid until the module
// unloads.
TOLVTESTINTERACTION_EXPORT std::vector<rask::OwnerPtr<rask::ICommand>>&
GetKaCommandsToRegisterFW(const std::wstring& moduleName);

namespace tolv {

// A static object of this class in a command's source file puts the command into the module's list while
// the module loads.
class TolvCommandRegister_DontUseDirectly
{
public:
    TOLVTESTINTERACTION_EXPORT TolvCommandRegister_DontUseDirectly(const std::wstring& moduleName,
                                                                   rask::OwnerPtr<rask::ICommand> command);
    TOLVTESTINTERACTION_EXPORT TolvCommandRegister_DontUseDirectly&
    operator=(const TolvCommandRegister_DontUseDirectly&);
    TOLVTESTINTERACTION_EXPORT TolvCommandRegister_DontUseDirectly&
    operator=(TolvCommandRegister_DontUseDirectly&&);
};

} // namespace tolv

#define TOLV_CONCAT_INNER(a, b) a##b
#define TOLV_CONCAT(a, b) TOLV_CONCAT_INNER(a, b)

// Registers the command class (default constructed) under the module name.
#define TOLV_REGISTER_COMMAND(moduleName, CommandClass)                                                      \
    namespace {                                                                                              \
    const ::tolv::TolvCommandRegister_DontUseDirectly TOLV_CONCAT(s_commandRegister, __LINE__)(              \
        (moduleName), ::rask::OwnerPtr<::rask::ICommand>(::rask::MakeOwner<CommandClass>()));                \
    }
