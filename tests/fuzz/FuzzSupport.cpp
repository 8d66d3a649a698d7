/*
 * Gives the fuzz targets their common ground: a work folder for input files, a host application
 * started once, conversions between raw input bytes and text, and the way a broken property ends
 * the process. The folder and the application are made on first use and shared by all later inputs
 * of the process. Targets that need the host start it from their initializer, before the first
 * input arrives.
 */
#include "FuzzSupport.h"

#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "rask/host/HostApplication.h"
#include "rask/host/LeakCheck.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace tolvfuzz {

namespace {

fs::path MakeWorkFolder()
{
    std::string base;
    // A TMPDIR that is set but empty counts as not set.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        base = tmp;
    } else {
        std::error_code error;
        // On Linux /dev/shm is held in memory, which keeps the many small file writes off the
        // disk. The error_code overload makes a missing folder a plain false instead of an
        // exception.
        base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    }
    std::string pattern = base + "/tolv-fuzz-XXXXXX";
    // mkdtemp replaces the six X in place, so it needs the string's writable buffer, and the
    // pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) {
        Broken("cannot make the work folder below " + base);
    }
    return fs::path(pattern);
}

void RemoveWorkFolder()
{
    std::error_code error;
    fs::remove_all(WorkFolder(), error);
}

} // namespace

void Broken(const std::string& what, const std::string& detail)
{
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    if (!detail.empty()) {
        std::fprintf(stderr, "  %s\n", detail.c_str());
    }
    std::fflush(stderr);
    // The abort is what the fuzzer sees as a crash, so it reports the current input. Code after a
    // call to Broken can rely on not being reached.
    std::abort();
}

void Broken(const std::string& what, const std::wstring& detail)
{
    Broken(what, rask::StringUtil::ToString(detail));
}

const fs::path& WorkFolder()
{
    static const fs::path folder = [] {
        fs::path made = MakeWorkFolder();
        std::atexit(&RemoveWorkFolder);
        return made;
    }();
    return folder;
}

// Replaces any earlier file of that name. The name may hold a subfolder, which the caller must
// have made.
std::wstring WriteWorkFile(const std::string& name, const std::string& bytes)
{
    const fs::path file = WorkFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, since buffered bytes may fail to reach the file only at the flush
    // that closing does.
    out.close();
    Check(static_cast<bool>(out), "the input file can be written",
          rask::StringUtil::ToWString(file.string()));
    return rask::StringUtil::ToWString(file.string());
}

void StartHost()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    // Must be set before the application is constructed. The final 0 keeps a platform already
    // chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "tolv-fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the fuzzer ends the process with exit(), after Qt's own statics are gone.
    alignas(rask::host::HostApplication) static unsigned char storage[sizeof(rask::host::HostApplication)];
    ::new (static_cast<void*>(storage)) rask::host::HostApplication(argc, argv);
    // The font configuration the platform loads on the first font asked for is freed only when the
    // application goes, which it never does here: loaded now, out of the leak check.
    rask::host::PauseLeakCheck();
    // Called only for its side effect; the font itself is dropped.
    QGuiApplication::font();
    rask::host::ResumeLeakCheck();
    rask::DebugMessageMgr::AddListener([](const rask::DebugMessageMgr::Message&) {});
}

std::string Bytes(const std::uint8_t* data, std::size_t size)
{
    // An empty input may come with a null pointer, which is not passed on to the string
    // constructor.
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

std::vector<std::wstring> SplitWords(const std::string& bytes)
{
    std::vector<std::wstring> words;
    std::size_t start = 0;
    // The comparison includes the size, so a separator at the very end still gives a last, empty
    // word: "a", 0xFF gives "a" and "", and an empty input gives one empty word.
    while (start <= bytes.size()) {
        const std::size_t end = bytes.find('\xFF', start);
        // For the last word end is npos, and substr cuts the huge count down to what is left.
        words.push_back(rask::StringUtil::ToWString(bytes.substr(start, end - start)));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return words;
}

std::string JoinWordBytes(const std::vector<std::wstring>& words)
{
    std::string bytes;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // 0xFF never occurs in UTF-8, so it cannot be mistaken for part of a word. An empty list
        // and a list of one empty word both give no bytes.
        bytes += (i ? "\xFF" : "") + rask::StringUtil::ToString(words[i]);
    }
    return bytes;
}

bool IsValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Indexed by sequence length, this refuses characters written longer than needed: 0xC0
        // 0xAF decodes to 0x2F, below the 0x80 that two bytes must reach. The other two tests
        // refuse values past the end of Unicode, such as 0xF4 0x90 0x80 0x80 (0x110000), and
        // surrogates, such as 0xED 0xA0 0x80 (0xD800).
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace tolvfuzz
