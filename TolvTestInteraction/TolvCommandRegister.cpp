/*
 * Gathers commands in one map keyed by module name; each registering constructor appends one.
 */
#include "TolvCommandRegister.h"

#include <map>

std::vector<rask::OwnerPtr<rask::ICommand>>& GetKaCommandsToRegisterFW(const std::wstring& moduleName)
{
    // Built on first call, so static objects may register in any initialization order.
    static std::map<std::wstring, std::vector<rask::OwnerPtr<rask::ICommand>>> commandLists;
    // Adding other names never moves this list.
    return commandLists[moduleName];
}

namespace tolv {

TolvCommandRegister_DontUseDirectly::TolvCommandRegister_DontUseDirectly(
    const std::wstring& moduleName, rask::OwnerPtr<rask::ICommand> command)
{
    GetKaCommandsToRegisterFW(moduleName).push_back(std::move(command));
}

TolvCommandRegister_DontUseDirectly&
TolvCommandRegister_DontUseDirectly::operator=(const TolvCommandRegister_DontUseDirectly&)
{
    // Stateless, so assignment registers nothing.
    return *this;
}

TolvCommandRegister_DontUseDirectly&
TolvCommandRegister_DontUseDirectly::operator=(TolvCommandRegister_DontUseDirectly&&)
{
    return *this;
}

} // namespace tolv
