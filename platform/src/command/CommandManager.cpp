/*
 * Keeps the registered commands and runs them by id, passing the action a command returns to the
 * current view's ActionStack. A run asks the command whether and how it wants to start, records it
 * in the journal, cancels actions and clears the selection if asked, and only then executes. The
 * questions and the execution go through RunBehindBarrier, so a failure there ends the run with
 * false.
 */
#include "command/CommandManager.h"

#include "command/ActionStack.h"
#include "command/ExceptionBarrier.h"
#include "foundation/HostCallScope.h"
#include "foundation/HostSingleton.h"
#include "journal/JournalService.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IAction.h"
#include "rask/ISelection.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

namespace rask {

ICommand::~ICommand() = default;
ICommandManager::~ICommandManager() = default;

CommandBase::CommandBase(const std::wstring& commandId) : m_commandId(commandId) {}
CommandBase::~CommandBase() = default;

ICommandManager* ICommandManager::Get()
{
    return &host::CommandManager::Instance();
}

} // namespace rask

namespace rask::host {

CommandManager& CommandManager::Instance()
{
    static NeverDestroyed<CommandManager> instance;
    return instance.get();
}

// Refuses a null command, an empty id and an id already taken, so an existing registration is
// never replaced.
bool CommandManager::RegisterCommand(const std::wstring& moduleName, OwnerPtr<ICommand> command)
{
    if (!command) {
        DBG_WARN(L"注册的命令为空", L"host", L"2026-12-26");
        return false;
    }
    const std::wstring id = command->GetCommandId();
    if (id.empty() || m_index.count(id) > 0) {
        DBG_WARN(L"命令ID为空或已注册：" + id, L"host", L"2026-12-26");
        return false;
    }
    // The size before the push is the new entry's position: the first command gets 0, the third
    // gets 2.
    m_index.emplace(id, m_entries.size());
    m_entries.push_back({moduleName, std::move(command)});
    return true;
}

bool CommandManager::UnregisterCommand(const std::wstring& commandId)
{
    auto found = m_index.find(commandId);
    if (found == m_index.end()) {
        return false;
    }
    const std::size_t position = found->second;
    // Moved aside rather than destroyed, so a pointer from GetCommand, or a run in progress, still
    // has a live command.
    m_retired.push_back(std::move(m_entries[position].command));
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing shifts the later entries, so the positions are rebuilt: with A, B, C at 0, 1, 2,
    // removing B leaves A at 0 and C at 1.
    m_index.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_index.emplace(m_entries[i].command->GetCommandId(), i);
    }
    return true;
}

ICommand* CommandManager::GetCommand(const std::wstring& commandId) const
{
    auto found = m_index.find(commandId);
    return found == m_index.end() ? nullptr : m_entries[found->second].command.get();
}

std::vector<std::wstring> CommandManager::GetCommandIds() const
{
    std::vector<std::wstring> ids;
    for (const Entry& entry : m_entries) {
        ids.push_back(entry.command->GetCommandId());
    }
    return ids;
}

// Empty for an unknown id, which looks the same as a command registered with an empty module name.
std::wstring CommandManager::GetModuleName(const std::wstring& commandId) const
{
    auto found = m_index.find(commandId);
    return found == m_index.end() ? std::wstring() : m_entries[found->second].moduleName;
}

// Same path as a run with parameters, so the checks and the journal step apply here too.
bool CommandManager::RunCommand(const std::wstring& commandId)
{
    return RunCommandWithParameters(commandId, CommandParameters());
}

bool CommandManager::RunCommandWithParameters(const std::wstring& commandId,
                                              const CommandParameters& parameters)
{
    ICommand* command = GetCommand(commandId);
    if (!command) {
        DBG_WARN(L"未注册的命令：" + commandId, L"host", L"2026-12-26");
        return false;
    }
    // The views and actions below stay alive until the run is over, whatever the command closes.
    const HostCallScope scope;
    // What the command asks of its run is module code too.
    bool enabled = false;
    bool popActions = false;
    bool clearSelection = false;
    const bool asked = RunBehindBarrier(L"命令" + commandId, [&] {
        enabled = command->IsEnabled();
        // A disabled command is not asked the other two questions, and both answers stay false.
        popActions = enabled && command->ShouldPopExistingActionsBeforeExecution();
        clearSelection = enabled && command->ShouldClearSelectionBeforeExecution();
    });
    if (!asked) {
        return false;
    }
    if (!enabled) {
        DBG_WARN(L"命令未启用，没有运行：" + commandId, L"host", L"2026-12-26");
        return false;
    }
    // Only commands run from outside a command are journal steps: replaying one runs the nested ones.
    if (m_runDepth == 0) {
        // Recorded before execution, so a command that then throws is still a step. If X runs Y
        // from its ExecuteCommand, the depth is 1 when Y gets here and only X is recorded.
        JournalService::Instance().OnCommandRun(commandId, parameters);
    }
    UiDocumentViewManager& views = UiDocumentViewManager::Instance();
    if (popActions) {
        // Goes through the views of all documents, not just the current one. Find is used instead
        // of For, so that no stack is made merely to be cancelled.
        for (UiView* view : views.GetAllHostViews()) {
            if (ActionStack* stack = ActionStack::Find(view)) {
                stack->CancelAll();
            }
        }
    }
    // Follows the cancelling, so that a selection changed by an ActionCancelled is cleared as
    // well.
    if (clearSelection) {
        if (IUiDocument* uiDocument = views.GetCurrentUiDocument()) {
            ISelection::Get()->Clear(uiDocument->GetDbDocument());
        }
    }
    OwnerPtr<IAction> action;
    ++m_runDepth;
    const bool ran =
        RunBehindBarrier(L"命令" + commandId, [&] { action = command->ExecuteCommand(parameters); });
    // Reached after a throw too, because the barrier reports it as false; otherwise later commands
    // would count as nested and miss the journal.
    --m_runDepth;
    if (!ran) {
        return false;
    }
    if (action) {
        // Set before Start, whose InitAction call may already need the id.
        action->SetCommandId(commandId);
        // The view may have changed while the command ran.
        if (UiView* view = views.GetCurrentHostView()) {
            ActionStack::For(*view).Start(std::move(action));
        } else {
            DBG_WARN(L"没有当前视图，命令返回的动作无法运行：" + commandId, L"host", L"2026-12-26");
        }
    }
    // True means ExecuteCommand returned normally, even if it gave no action or there was no view
    // to run it in.
    return true;
}

} // namespace rask::host
