#pragma once

#include "rask/RaskExport.h"

#include <functional>
#include <mutex>
#include <string>

namespace rask {

// The host's text logs: "<folder>/<name>.log", append-only like the journal (never an atomic save). Each
// line is "<local time, ISO 8601 with milliseconds and offset> <type> <text>" and CR LF, in UTF-8, written
// and flushed whole under the writer's mutex, so lines from several threads never mix. The type is
// written as its decimal number; the host gives it no meaning of its own (0 information, 1 warning and
// 2 error by convention, other numbers are the writer's own kinds of record). A CR or LF inside the text
// is written as a blank, so that one call is one line.
class RASK_EXPORT LogManager
{
public:
    // Gets every line written (without its CR LF, also when the file could not take it), with the file
    // it went to and the echo flag: tolvhost prints the lines whose echo is set, journal checks read them
    // all. Called on the writing thread.
    using LineListener =
        std::function<void(const std::wstring& filePath, const std::wstring& line, bool echo)>;

    // One writer per name and folder, kept for the process. An empty name means "tolvhost". An empty
    // folder means "log/" under the host's configuration folder, followed when that folder changes (each
    // line goes to the folder of the moment); the folder is made when the first line is written. truncate
    // empties the file now, whether the writer is new or not. Null for a name that is "." or "..", or
    // holds '/', '\\' or NUL.
    static LogManager* CreateOrGetForWrite(const std::wstring& logName, const std::wstring& folder,
                                           bool truncate);

    // False, with a debug warning, when the line cannot be written; echo still reaches the listeners.
    bool WriteLine(int type, const std::wstring& text, bool echo);
    // The file the next line goes to.
    std::wstring GetFilePath() const;

    static int AddLineListener(LineListener listener);
    static void RemoveLineListener(int token);

    LogManager(const std::wstring& logName, const std::wstring& folder);
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

private:
    std::wstring m_name;
    std::wstring m_folder;
    std::mutex m_mutex;
};

} // namespace rask
