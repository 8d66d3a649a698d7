// tolvhost: loads an add-in and runs its commands and journals.
//
//   Options before the verb: --addin PATH loads that add-in instead of the one next to tolvhost;
//   --host-dir DIR makes tolvhost report DIR as its own folder, where the add-in looks for its product
//   data (TolvData/) and tools, so that a run can work on a copy of them.
//
//   tolvhost [--addin PATH] list            registered command ids with their module, in order
//   tolvhost [--addin PATH] run JOURNAL [--results DIR]
//                                           replays a journal, comparing its validation points; exit 0
//                                           when every step and point passed
//   tolvhost [--addin PATH] record IN OUT   replays IN while recording its steps into the journal OUT
//   tolvhost [--addin PATH] window [JOURNAL] [--record OUT] [--screenshot PNG]
//                                           opens the main window on a new document, or on what the
//                                           journal's steps built; --record records a journal of what
//                                           is done in it; --screenshot saves the window once shown
//                                           and quits
#include "HostSession.h"
#include "JournalRunner.h"
#include "MainWindow.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/ICommandManager.h"
#include "rask/StringUtil.h"

#include "rask/host/HostApplication.h"
#include "rask/host/JournalRecorder.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/JournalControl.h"
#include "rask/testing/SceneBuilder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

int Usage()
{
    std::cerr << "usage: tolvhost [--addin PATH] [--host-dir DIR] list\n"
                 "       tolvhost [--addin PATH] [--host-dir DIR] run JOURNAL [--results DIR]\n"
                 "       tolvhost [--addin PATH] [--host-dir DIR] record JOURNAL-IN JOURNAL-OUT\n"
                 "       tolvhost [--addin PATH] [--host-dir DIR] window [JOURNAL] [--record OUT] "
                 "[--screenshot PNG]\n";
    return ExitUsage;
}

int Finish(tolvhost::JournalRunner& runner, tolvhost::JournalRunner::Outcome outcome, const char* passed)
{
    if (outcome == tolvhost::JournalRunner::Outcome::Passed) {
        std::cout << passed << "\n";
        return 0;
    }
    std::cerr << "tolvhost: " << rask::StringUtil::ToString(runner.GetError()) << "\n";
    return outcome == tolvhost::JournalRunner::Outcome::BadJournal ? ExitUsage : ExitFailed;
}

// Replays with the journal service comparing validation points; the report goes next to the results.
int RunJournal(const std::filesystem::path& journal, std::filesystem::path results)
{
    using rask::testing::JournalControl;
    if (results.empty()) {
        results = std::filesystem::absolute(journal).parent_path() / "results";
    }
    const bool replaying = JournalControl::StartReplaying(rask::FilePath::FromFsPath(journal),
                                                          rask::FilePath::FromFsPath(results));
    // The validators write into the folder: one that cannot be made is a usage error before any step.
    std::error_code folderError;
    if (replaying && !std::filesystem::is_directory(results, folderError)) {
        const bool made = !std::filesystem::exists(results, folderError) &&
                          std::filesystem::create_directories(results, folderError);
        if (!made) {
            JournalControl::StopReplaying();
            std::cerr << "tolvhost: results folder " << results.string() << ": "
                      << (folderError ? folderError.message() : std::string("not a folder")) << "\n";
            return ExitUsage;
        }
    }
    tolvhost::JournalRunner runner(std::cout);
    const auto outcome = runner.RunFile(journal);
    if (replaying) {
        const std::filesystem::path report = std::filesystem::absolute(results) / "replay-report.txt";
        if (!JournalControl::WriteReplayReport(rask::FilePath::FromFsPath(report))) {
            std::cerr << "tolvhost: cannot write " << report.string() << "\n";
        }
        std::string text = rask::StringUtil::ToString(JournalControl::FormatReplayReport());
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        std::cout << "replay report (" << report.string() << "):\n" << text;
        JournalControl::StopReplaying();
    }
    return Finish(runner, outcome, "journal passed");
}

int RecordJournal(const std::filesystem::path& in, const std::filesystem::path& out)
{
    using rask::testing::JournalControl;
    std::error_code error;
    if (std::filesystem::equivalent(in, out, error)) {
        std::cerr << "tolvhost: the recorded journal must be another file than the one replayed\n";
        return ExitUsage;
    }
    // Read before the recording starts, so that a journal that cannot be read leaves no recording behind.
    std::vector<std::wstring> lines;
    std::wstring readError;
    if (!rask::host::JournalRecorder::ReadLines(in, lines, readError)) {
        std::cerr << "tolvhost: cannot open journal " << in.string() << ": "
                  << rask::StringUtil::ToString(readError) << "\n";
        return ExitUsage;
    }
    if (!JournalControl::StartRecording(rask::FilePath::FromFsPath(out))) {
        std::cerr << "tolvhost: cannot create journal " << out.string() << "\n";
        return ExitUsage;
    }
    tolvhost::JournalRunner runner(std::cout);
    runner.SetRecordingFolder(std::filesystem::absolute(out).parent_path().lexically_normal());
    const auto outcome = runner.RunFile(in);
    JournalControl::StopRecording();
    return Finish(runner, outcome, "journal recorded");
}

struct WindowOptions
{
    const char* journal = nullptr;
    const char* record = nullptr;
    const char* screenshot = nullptr;
};

// window [JOURNAL] [--record OUT] [--screenshot PNG]
bool ParseWindowOptions(int argc, char** argv, int first, WindowOptions& options)
{
    for (int i = first; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--record") == 0 && hasValue && !options.record) {
            options.record = argv[++i];
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue && !options.screenshot) {
            options.screenshot = argv[++i];
        } else if (argv[i][0] != '-' && !options.journal) {
            options.journal = argv[i];
        } else {
            return false;
        }
    }
    return true;
}

// The window on a new document, or on the document the journal left current; runs until it closes.
int ShowWindow(rask::host::HostApplication& app, const WindowOptions& options)
{
    if (options.journal) {
        tolvhost::JournalRunner runner(std::cout);
        const auto outcome = runner.RunFile(options.journal);
        if (outcome == tolvhost::JournalRunner::Outcome::BadJournal) {
            return Finish(runner, outcome, "");
        }
        if (outcome == tolvhost::JournalRunner::Outcome::Failed) {
            std::cerr << "tolvhost: " << rask::StringUtil::ToString(runner.GetError()) << "\n";
        }
    } else {
        rask::testing::SceneBuilder scene(L"项目");
    }
    tolvhost::MainWindow window;
    window.resize(800, 640);
    window.show();
    if (options.screenshot) {
        // Shown and painted first, so that the image is what a person sees.
        if (!QTest::qWaitForWindowExposed(&window, 5000)) {
            std::cerr << "tolvhost: the window was not shown\n";
            return ExitFailed;
        }
        QCoreApplication::processEvents();
        // Encoded in memory, then written whole, so that an older image is never left half replaced.
        QByteArray png;
        QBuffer buffer(&png);
        std::wstring error = L"the image cannot be encoded";
        if (!buffer.open(QIODevice::WriteOnly) || !window.grab().save(&buffer, "PNG") ||
            !rask::FileUtility::WriteAllAtomically(
                rask::StringUtil::ToWString(options.screenshot),
                std::string(png.constData(), static_cast<std::size_t>(png.size())), error)) {
            std::cerr << "tolvhost: cannot write " << options.screenshot << ": "
                      << rask::StringUtil::ToString(error) << "\n";
            return ExitFailed;
        }
        std::cout << "screenshot " << options.screenshot << " (" << window.width() << " x " << window.height()
                  << ", platform " << QGuiApplication::platformName().toStdString() << ")\n";
        return 0;
    }
    if (options.record) {
        std::wstring error;
        if (!window.StartRecording(std::filesystem::path(options.record), error)) {
            std::cerr << "tolvhost: " << rask::StringUtil::ToString(error) << "\n";
            return ExitUsage;
        }
        std::cout << "recording " << options.record << " until the window closes\n";
    }
    // Every event is delivered behind the host's barrier; this only keeps an exception from outside any
    // event (there should be none) from ending the process unreported.
    try {
        return app.exec();
    } catch (const std::exception& e) {
        std::cerr << "tolvhost: the event loop ended with an exception: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "tolvhost: the event loop ended with an exception\n";
    }
    return ExitFailed;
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
    const char* hostDirectory = nullptr;
    int next = 1;
    while (next + 1 < argc && argv[next][0] == '-') {
        if (std::strcmp(argv[next], "--addin") == 0 && addinPath.empty()) {
            addinPath = rask::StringUtil::ToWString(argv[next + 1]);
        } else if (std::strcmp(argv[next], "--host-dir") == 0 && !hostDirectory) {
            hostDirectory = argv[next + 1];
        } else {
            return Usage();
        }
        next += 2;
    }
    if (next >= argc) {
        return Usage();
    }
    const std::string verb = argv[next];
    const int words = argc - next;
    const bool withResults = verb == "run" && words == 4 && std::strcmp(argv[next + 2], "--results") == 0;
    if (!(verb == "list" && words == 1) && !(verb == "run" && (words == 2 || withResults)) &&
        !(verb == "record" && words == 3) && verb != "window") {
        return Usage();
    }
    WindowOptions windowOptions;
    if (verb == "window" && !ParseWindowOptions(argc, argv, next + 1, windowOptions)) {
        return Usage();
    }
    // Without a display the host runs its dialogs and canvases off screen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    rask::host::HostApplication app(argc, argv);

    tolvhost::HostSession session;
    std::wstring error;
    if (addinPath.empty()) {
        addinPath = tolvhost::HostSession::DefaultAddinPath();
    }
    if (hostDirectory) {
        std::error_code error;
        const std::filesystem::path folder =
            std::filesystem::absolute(hostDirectory, error).lexically_normal();
        if (error || !std::filesystem::is_directory(folder, error)) {
            std::cerr << "tolvhost: --host-dir " << hostDirectory << ": no such folder\n";
            return ExitUsage;
        }
        rask::testing::HostTestApi::SetExecutablePath(rask::FilePath::FromFsPath(folder / "tolvhost"));
    }
    if (!session.LoadAddin(addinPath, error)) {
        std::cerr << "tolvhost: " << rask::StringUtil::ToString(error) << "\n";
        return ExitUsage;
    }
    if (verb == "list") {
        ListCommands();
        return 0;
    }
    if (verb == "window") {
        return ShowWindow(app, windowOptions);
    }
    if (verb == "record") {
        return RecordJournal(argv[next + 1], argv[next + 2]);
    }
    return RunJournal(argv[next + 1],
                      withResults ? std::filesystem::path(argv[next + 3]) : std::filesystem::path());
}
