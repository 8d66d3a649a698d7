// tolvhost: loads an add-in and runs its commands and journals.
//
//   tolvhost [--addin PATH] list            registered command ids with their module, in order
//   tolvhost [--addin PATH] run JOURNAL     replays a journal; exit 0 when every step passed
#include "HostSession.h"
#include "JournalRunner.h"
#include "rask/ICommandManager.h"
#include "rask/StringUtil.h"

#include "rask/testing/HostApplication.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

int Usage()
{
    std::cerr << "usage: tolvhost [--addin PATH] list\n"
                 "       tolvhost [--addin PATH] run JOURNAL\n";
    return ExitUsage;
}

void ListCommands()
{
    rask::ICommandManager* manager = rask::ICommandManager::Get();
    for (const std::wstring& id : manager->GetCommandIds()) {
        std::cout << rask::StringUtil::ToString(id) << "\t"
                  << rask::StringUtil::ToString(manager->GetModuleName(id)) << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::wstring addinPath;
    int next = 1;
    if (next + 1 < argc && std::strcmp(argv[next], "--addin") == 0) {
        addinPath = rask::StringUtil::ToWString(argv[next + 1]);
        next += 2;
    }
    if (next >= argc) {
        return Usage();
    }
    const std::string verb = argv[next];
    if (!(verb == "list" && next + 1 == argc) && !(verb == "run" && next + 2 == argc)) {
        return Usage();
    }
    // Without a display the host runs its dialogs and canvases off screen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    rask::testing::HostApplication app(argc, argv);

    tolvhost::HostSession session;
    std::wstring error;
    if (addinPath.empty()) {
        addinPath = tolvhost::HostSession::DefaultAddinPath();
    }
    if (!session.LoadAddin(addinPath, error)) {
        std::cerr << "tolvhost: " << rask::StringUtil::ToString(error) << "\n";
        return ExitUsage;
    }
    if (verb == "list") {
        ListCommands();
        return 0;
    }
    tolvhost::JournalRunner runner(std::cout);
    const auto outcome = runner.RunFile(argv[next + 1]);
    if (outcome == tolvhost::JournalRunner::Outcome::Passed) {
        std::cout << "journal passed\n";
        return 0;
    }
    std::cerr << "tolvhost: " << rask::StringUtil::ToString(runner.GetError()) << "\n";
    return outcome == tolvhost::JournalRunner::Outcome::BadJournal ? ExitUsage : ExitFailed;
}
