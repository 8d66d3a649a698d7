#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The entry points of a fuzz target. libFuzzer calls them in the fuzz build; the replay driver calls them
// for every file of a folder in the other builds.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tolvfuzz {

// A broken property: prints what broke and aborts, so that the fuzzer keeps the input.
[[noreturn]] void Broken(const std::string& what, const std::string& detail = std::string());
[[noreturn]] void Broken(const std::string& what, const std::wstring& detail);

inline void Check(bool holds, const std::string& what, const std::wstring& detail = std::wstring())
{
    if (!holds) {
        Broken(what, detail);
    }
}

// The process's own folder for files, made once (0700, below $TMPDIR, else /dev/shm, else /tmp) and
// removed when the process ends.
const std::filesystem::path& WorkFolder();
// Writes the bytes to name in the work folder and gives its path.
std::wstring WriteWorkFile(const std::string& name, const std::string& bytes);

// The host as the programs that host the add-in start it: the application object on the offscreen
// platform, debug warnings kept quiet (they are part of refusing bad input). Idempotent.
void StartHost();

std::string Bytes(const std::uint8_t* data, std::size_t size);
// The parts of the bytes between 0xFF bytes (which UTF-8 never holds), each decoded as UTF-8.
std::vector<std::wstring> SplitWords(const std::string& bytes);
std::string JoinWordBytes(const std::vector<std::wstring>& words);
// Valid UTF-8 holds no byte the decoder replaces.
bool IsValidUtf8(const std::string& bytes);

} // namespace tolvfuzz
