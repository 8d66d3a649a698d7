// Commands of the test-only add-in, registered in a known order through the add-in's own registrar.
#include "TestAddinApi.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionExport.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IAction.h"
#include "rask/ICommand.h"

namespace {

class TestAddinCommand : public rask::CommandBase
{
public:
    explicit TestAddinCommand(const std::wstring& commandId) : rask::CommandBase(commandId) {}
    // Raises a warning from the add-in's own code, so a test can see the command still runs.
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        DBG_WARN(GetCommandId() + L" ran", L"", L"");
        return rask::OwnerPtr<rask::IAction>();
    }
};

struct CommandA final : TestAddinCommand
{
    CommandA() : TestAddinCommand(testaddin::CommandA) {}
};
struct CommandB final : TestAddinCommand
{
    CommandB() : TestAddinCommand(testaddin::CommandB) {}
};
struct OtherCaseCommand final : TestAddinCommand
{
    OtherCaseCommand() : TestAddinCommand(testaddin::OtherCaseCommand) {}
};
struct OtherModuleCommand final : TestAddinCommand
{
    OtherModuleCommand() : TestAddinCommand(testaddin::OtherModuleCommand) {}
};

} // namespace

// Static objects of one file start in the order they are defined.
TOLV_REGISTER_COMMAND(L"TolvTestInteraction", CommandA)
namespace {
const tolv::TolvCommandRegister_DontUseDirectly s_emptyRegister(L"TolvTestInteraction",
                                                                rask::OwnerPtr<rask::ICommand>());
}
TOLV_REGISTER_COMMAND(L"TolvTestInteraction", CommandB)
TOLV_REGISTER_COMMAND(L"tolvtestinteraction", OtherCaseCommand)
TOLV_REGISTER_COMMAND(L"OtherModule", OtherModuleCommand)

extern "C" {

TOLVTESTINTERACTION_EXPORT std::size_t TestAddin_CommandListSize(const wchar_t* moduleName)
{
    return GetKaCommandsToRegisterFW(moduleName).size();
}

TOLVTESTINTERACTION_EXPORT const void* TestAddin_CommandListAddress(const wchar_t* moduleName)
{
    return &GetKaCommandsToRegisterFW(moduleName);
}

} // extern "C"
