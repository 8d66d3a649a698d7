/*
 * Runs a callable so that no exception it throws gets out, and puts the live documents back to the
 * transaction and group state recorded just before. The plain entry point forwards to the
 * describing one, which opens a host call scope, takes the marks, runs the code and, on a throw,
 * logs first and restores second. A normal return leaves the documents as the code left them.
 */
#include "command/ExceptionBarrier.h"

#include "foundation/HostCallScope.h"
#include "model/Document.h"
#include "model/LiveDocuments.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"

#include <exception>

namespace rask::host {

namespace {

// Nested calls add up: module code that comes back through the barrier raises this to 2, and both
// ways out lower it once.
int s_moduleCallDepth = 0;

} // namespace

DocumentMarks DocumentMarks::Take()
{
    DocumentMarks marks;
    for (const Document* document : LiveDocuments::All()) {
        const int depth = document->GetTransactionDepth();
        const int groups = document->GetOpenGroupCount();
        // Documents with nothing open get no mark; a missing mark is read back as zero.
        if (depth > 0 || groups > 0) {
            marks.m_marks.push_back({document->GetRuntimeId(), depth, groups});
        }
    }
    return marks;
}

void DocumentMarks::Restore() const
{
    RestoreDocuments(true);
}

void DocumentMarks::RestoreTransactions() const
{
    RestoreDocuments(false);
}

void DocumentMarks::RestoreDocuments(bool groupsToo) const
{
    // Held by value, so the loop walks its own list while the documents are being rolled back.
    const std::vector<Document*> documents = LiveDocuments::All();
    for (Document* document : documents) {
        // Marked at depth 1 and now at 3, a document is cut back to 1; without a mark it goes to
        // 0.
        int depth = 0;
        int groups = 0;
        for (const Mark& mark : m_marks) {
            if (mark.runtimeId == document->GetRuntimeId()) {
                depth = mark.depth;
                groups = mark.groups;
                break;
            }
        }
        document->AbandonTransactionsAbove(depth);
        if (groupsToo) {
            document->AbortGroupsAbove(groups);
        }
    }
}

bool RunBehindBarrier(const std::wstring& what, const std::function<void()>& code)
{
    return RunBehindBarrierDescribed([&what] { return what; }, code);
}

bool RunBehindBarrierDescribed(const std::function<std::wstring()>& describe,
                               const std::function<void()>& code)
{
    // Declared first, so the scope is still open while the documents are restored and closes only
    // on return.
    const HostCallScope scope;
    const DocumentMarks marks = DocumentMarks::Take();
    std::wstring failure;
    ++s_moduleCallDepth;
    try {
        code();
        --s_moduleCallDepth;
        return true;
    } catch (const std::exception& e) {
        failure = StringUtil::ToWString(e.what());
    } catch (...) {
        failure = L"未知异常";
    }
    --s_moduleCallDepth;
    DBG_WARN(describe() + L"抛出异常：" + failure, L"host", L"2026-12-26");
    marks.Restore();
    return false;
}

int GetModuleCallDepth()
{
    return s_moduleCallDepth;
}

} // namespace rask::host
