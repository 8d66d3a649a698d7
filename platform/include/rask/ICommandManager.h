#pragma once

#include "rask/CommandParameters.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask {

class ICommand;

// Owns the registered commands for the life of the process and runs them by id on the calling thread.
//
// One rule for every run, whoever asks for it (a journal step, the window's menu, module code running a
// command from a command or an action):
// - A command whose IsEnabled() is false when the run is asked for does not run: the call returns false
//   with the debug warning "命令未启用，没有运行：ID", and nothing of the run happens (no action is
//   cancelled, the selection stays, no journal step is recorded, ExecuteCommand is not called).
// - ShouldPopExistingActionsBeforeExecution: before the command runs, every running action of every view
//   gets ActionCancelled and ends (an action whose own call asked for the run is told once that call
//   returns).
// - ShouldClearSelectionBeforeExecution: the current document's selection is cleared before the command
//   runs.
// - ShouldClearNotificationMessagesBeforeExecution: this host keeps no list of notifications (each is
//   shown when it is posted), so there is nothing to clear; the flag changes nothing.
// - ShouldEnableTransactionBackupBeforeExecution: this host keeps no transaction backups; the flag changes
//   nothing.
// The command's answers to these are read behind the exception barrier, like ExecuteCommand.
class RASK_EXPORT ICommandManager
{
public:
    virtual ~ICommandManager();
    static ICommandManager* Get();

    // False (and the command is dropped) for an empty command or an id already registered.
    virtual bool RegisterCommand(const std::wstring& moduleName, OwnerPtr<ICommand> command) = 0;
    // Runs the command at once; a returned action is started after the command returns. False for an
    // unknown id, a disabled command or a command that threw.
    virtual bool RunCommand(const std::wstring& commandId) = 0;
    virtual bool RunCommandWithParameters(const std::wstring& commandId,
                                          const CommandParameters& parameters) = 0;

    virtual ICommand* GetCommand(const std::wstring& commandId) const = 0;
    // In registration order.
    virtual std::vector<std::wstring> GetCommandIds() const = 0;
    // Empty for an unknown id.
    virtual std::wstring GetModuleName(const std::wstring& commandId) const = 0;
};

class RASK_EXPORT CmdStatusUtils
{
public:
    // True while a document is active.
    static bool IsInDocumentEnvironment();
};

} // namespace rask
