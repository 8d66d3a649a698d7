/*
 * Declares the single registry of commands, which owns them in registration order and finds them
 * by id through a separate index.
 */
#pragma once

#include "rask/ICommand.h"
#include "rask/ICommandManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace rask::host {

template <typename T>
class NeverDestroyed;

class CommandManager final : public ICommandManager
{
public:
    static CommandManager& Instance();

    bool RegisterCommand(const std::wstring& moduleName, OwnerPtr<ICommand> command) override;
    bool RunCommand(const std::wstring& commandId) override;
    bool RunCommandWithParameters(const std::wstring& commandId,
                                  const CommandParameters& parameters) override;
    ICommand* GetCommand(const std::wstring& commandId) const override;
    std::vector<std::wstring> GetCommandIds() const override;
    std::wstring GetModuleName(const std::wstring& commandId) const override;

    // Test support: forgets a command (it stays alive, its code may still be referenced).
    bool UnregisterCommand(const std::wstring& commandId);

private:
    // Lets the holder used by Instance reach the private constructor, so that others cannot make a
    // second registry.
    template <typename>
    friend class NeverDestroyed;
    CommandManager() = default;
    struct Entry
    {
        std::wstring moduleName;
        OwnerPtr<ICommand> command;
    };
    std::vector<Entry> m_entries;
    // Maps an id to its position in m_entries; the two must change together, since lookups use the
    // position unchecked.
    std::unordered_map<std::wstring, std::size_t> m_index;
    // Unregistered commands, which are kept and never looked up again.
    std::vector<OwnerPtr<ICommand>> m_retired;
    // Commands running now, counting those run from inside another.
    int m_runDepth = 0;
};

} // namespace rask::host
