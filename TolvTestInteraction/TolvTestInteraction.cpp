#include "TolvCommandRegister.h"
#include "TolvTestInteractionExport.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/ICommandManager.h"

namespace {

void InitCommands()
{
    std::vector<rask::OwnerPtr<rask::ICommand>>& commands =
        GetKaCommandsToRegisterFW(tolv::TOLV_TEST_INTERACTION_MODULE_NAME);
    // The size is read again each step: registration may in principle add to the list.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!commands[i]) {
            DBG_WARN(L"pCmd为空", L"", L"");
            continue;
        }
        rask::ICommandManager::Get()->RegisterCommand(std::wstring(tolv::TOLV_TEST_INTERACTION_MODULE_NAME),
                                                      std::move(commands[i]));
    }
    commands.clear();
}

} // namespace

extern "C" {

TOLVTESTINTERACTION_EXPORT void InitializeAddin()
{
    InitCommands();
}

TOLVTESTINTERACTION_EXPORT void UnInitializeAddin() {}

} // extern "C"
