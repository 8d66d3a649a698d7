/*
 * Describes a command the host can query and run by id. The state and Should... queries tell the
 * host whether and how to prepare a run, then ExecuteCommand does the work or hands back an action
 * to continue with. CommandBase answers everything except ExecuteCommand, so a simple command
 * supplies an id and that one method.
 */
#pragma once

#include "rask/CommandParameters.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class IAction;

class RASK_EXPORT ICommand
{
public:
    virtual ~ICommand();
    virtual const std::wstring& GetCommandId() const = 0;
    // When this is false at the time a run is requested, ICommandManager refuses it and
    // ExecuteCommand is not called.
    virtual bool IsEnabled() const = 0;
    virtual bool IsVisible() const = 0;
    // Empty when the command did its work at once or failed; otherwise the action the host runs next.
    virtual OwnerPtr<IAction> ExecuteCommand(const CommandParameters& parameters) = 0;
    virtual bool HasCommandData() const = 0;
    // Read before ExecuteCommand; true cancels the running actions of every view first.
    virtual bool ShouldPopExistingActionsBeforeExecution() const = 0;
    virtual bool ShouldClearSelectionBeforeExecution() const = 0;
    virtual bool ShouldClearNotificationMessagesBeforeExecution() const = 0;
    virtual bool ShouldEnableTransactionBackupBeforeExecution() const = 0;
};

class RASK_EXPORT CommandBase : public ICommand
{
public:
    explicit CommandBase(const std::wstring& commandId);
    ~CommandBase() override;

    const std::wstring& GetCommandId() const override { return m_commandId; }
    bool IsEnabled() const override { return true; }
    bool IsVisible() const override { return true; }
    bool HasCommandData() const override { return false; }
    bool ShouldPopExistingActionsBeforeExecution() const override { return false; }
    bool ShouldClearSelectionBeforeExecution() const override { return false; }
    bool ShouldClearNotificationMessagesBeforeExecution() const override { return false; }
    bool ShouldEnableTransactionBackupBeforeExecution() const override { return false; }

private:
    // Fixed at construction, and GetCommandId returns a reference to it, so that reference lives
    // only as long as the command.
    std::wstring m_commandId;
};

} // namespace rask
