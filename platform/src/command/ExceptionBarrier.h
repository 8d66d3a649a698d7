#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rask::host {

// The transaction depth and the open group count of the live documents (those with neither left out):
// what was open at some point, so that what was opened after it can be abandoned.
class DocumentMarks
{
public:
    static DocumentMarks Take();
    // Every live document back to its mark; a document that had nothing open, or did not exist yet, goes
    // back to nothing open. Transactions go first, then groups, newest first.
    void Restore() const;
    // Only the transactions: the groups stay open.
    void RestoreTransactions() const;

private:
    void RestoreDocuments(bool groupsToo) const;
    struct Mark
    {
        int runtimeId;
        int depth;
        int groups;
    };
    std::vector<Mark> m_marks;
};

// Runs module code: an exception is caught and reported as the debug warning "WHAT抛出异常：REASON", and
// the transactions and groups the code opened on any live document and left open are abandoned. False
// when the code threw. The call counts as a host call (see HostCallScope).
bool RunBehindBarrier(const std::wstring& what, const std::function<void()>& code);
// The same, with the description made only when the code threw.
bool RunBehindBarrierDescribed(const std::function<std::wstring()>& describe,
                               const std::function<void()>& code);
// Calls into module code running now, over the whole host.
int GetModuleCallDepth();

} // namespace rask::host
