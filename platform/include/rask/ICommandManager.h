#pragma once

#include "rask/CommandParameters.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask {

class ICommand;

// Owns the registered commands for the life of the process and runs them by id on the calling thread.
class RASK_EXPORT ICommandManager
{
public:
    virtual ~ICommandManager();
    static ICommandManager* Get();

    // False (and the command is dropped) for an empty command or an id already registered.
    virtual bool RegisterCommand(const std::wstring& moduleName, OwnerPtr<ICommand> command) = 0;
    // Runs the command at once; a returned action is started after the command returns. False for an
    // unknown id or a command that threw.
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
