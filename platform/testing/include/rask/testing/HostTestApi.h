#pragma once

#include "rask/testing/TestingExport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace rask {
class IDocument;
class IElement;
class IGraphicsNode;
class IMainWindow;
class IUiDocument;
class IUiView;
} // namespace rask

namespace rask::testing {

// Where a save is killed: after a part of its temporary file is written (more to come), before the file
// is synced, before it is renamed over the target, after the rename.
enum class SaveKillStage
{
    PartWritten,
    BeforeSync,
    BeforeRename,
    AfterRename,
};

// Where a tool document (IDocumentManager::OpenDocument with options) is made to fail.
enum class ToolDocumentStep
{
    Open,             // the open gives null
    TransactionStart, // its first transaction does not start (an empty owner)
    Commit,           // its first commit fails
    Save              // its saves fail
};

// Settings of the host that tests redirect into their own temporary folder.
class RASK_TESTING_EXPORT HostTestApi
{
public:
    // The path GetExecutablePath reports; empty: the real one again.
    static void SetExecutablePath(const std::wstring& path);
    static void SetTempDir(const std::wstring& path);
    static void SetConfigDir(const std::wstring& path);
    // Called by every save once it has made its temporary file and before it locks it, with the file's
    // path (another process's save may run then); empty: none.
    static void SetSaveTempFileHook(std::function<void(const std::wstring& tempPath)> hook);
    // The next save of the process that goes through the host's atomic writer (of a file of that name,
    // when fileName is given) kills the process with SIGKILL at the stage, as a crash would stop it there.
    static void KillNextSaveAt(SaveKillStage stage, const std::wstring& fileName = std::wstring());
    // The stage's name for a command line ("part-written", "before-sync", "before-rename",
    // "after-rename"), and the stage of a name (false for another name).
    static std::wstring SaveKillStageName(SaveKillStage stage);
    static bool ParseSaveKillStage(const std::wstring& name, SaveKillStage& stage);
    // The next count commits of the document fail (the transaction stays open).
    static void FailNextCommits(IDocument* document, int count);
    // The next pass commits of the document succeed, then count fail.
    static void FailCommitsAfter(IDocument* document, int pass, int count);
    // The next pass transactions started on the document start, then count fail to start (Create gives
    // an empty owner).
    static void FailTransactionStartsAfter(IDocument* document, int pass, int count);
    // The nth tool document opened from now on (1: the next one) fails at the step; one fault at a time,
    // a later call replaces it. nth 0 removes it.
    static void FailToolDocument(ToolDocumentStep step, int nth);
    // Every host document alive now: main, tool and read-only documents.
    static std::size_t GetLiveDocumentCount();
    // Puts value into one number of the element's stored state past the setters and outside any
    // transaction, as a fault elsewhere could leave it. place is where the document file writes the number
    // in the element's record: "elevation", "start[1]", "connectors[0].offset[2]", "transform[5]",
    // "shape.children[0].min[0]", "sizes[0].inner", "slopes[0]". False when the element has no number there.
    static bool SetStoredNumber(IElement* element, const std::string& place, double value);
    // Every open document is closed, the selection, property panel and action stacks are cleared.
    static void ResetSession();
    // The temporary graphics the running actions have drawn in the view, in drawing order.
    static std::vector<const IGraphicsNode*> GetTempGraphics(IUiView* view);
    // Another plan view of the document, with its own model view; null for a document of another host.
    static IUiView* AddView(IUiDocument* uiDocument, const std::wstring& name, int width, int height);
    // The host's replay flag, as the journal service sets it while it replays.
    static void SetReplaying(bool replaying);
    // The window the host reports as its main window; null: none.
    static void SetMainWindow(IMainWindow* window);
    // The user's choice in the property panel, as a click there makes it: another instance type (by
    // name) of the shown element's family, or a value for a parameter of its instance type. The running
    // action of the current view that listens to the panel gets the event through the host. False, with
    // error, when the panel offers no such choice (nothing shown, its element's document closed or not
    // the current one, an unknown type or parameter), or when no action listened (a chosen type is the
    // panel's all the same).
    static bool ChoosePanelInstanceType(const std::wstring& typeName, std::wstring& error);
    static bool ChangePanelParameter(const std::wstring& key, const std::wstring& value, std::wstring& error);
};

} // namespace rask::testing
