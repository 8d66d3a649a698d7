#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

// Watches folders for every open and read of what lies directly in them, from construction until Touched():
// file permissions do not stop a read by root, so a test that means "nothing read there" watches instead.
// Build it after anything the test itself reads there.
class OpenWatch
{
public:
    explicit OpenWatch(const std::vector<std::filesystem::path>& folders)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0) << std::strerror(errno);
        for (const std::filesystem::path& folder : folders) {
            const int watch = m_fd < 0 ? -1 : inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_ACCESS);
            EXPECT_GE(watch, 0) << folder << ": " << std::strerror(errno);
            m_folders[watch] = folder;
        }
    }
    ~OpenWatch()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // What was opened or read so far: a file or folder in a watched folder, or the watched folder itself.
    // A lost event shows as "<overflow>".
    std::set<std::filesystem::path> Touched()
    {
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        ssize_t size = 0;
        while (m_fd >= 0 && (size = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW) {
                    m_touched.insert("<overflow>");
                } else if (m_folders.count(event->wd) != 0) {
                    const std::filesystem::path& folder = m_folders[event->wd];
                    m_touched.insert(event->len != 0 ? folder / event->name : folder);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        EXPECT_TRUE(size >= 0 || errno == EAGAIN) << std::strerror(errno);
        return m_touched;
    }

    // What of paths was opened or read: each path itself or anything directly in it, and "<overflow>".
    std::vector<std::filesystem::path> TouchedOf(const std::vector<std::filesystem::path>& paths)
    {
        std::vector<std::filesystem::path> touched;
        for (const std::filesystem::path& path : Touched()) {
            const bool watched = std::any_of(paths.begin(), paths.end(), [&path](const auto& given) {
                return path == given || path.parent_path() == given;
            });
            if (watched || path == "<overflow>") {
                touched.push_back(path);
            }
        }
        return touched;
    }

private:
    int m_fd;
    std::map<int, std::filesystem::path> m_folders;
    std::set<std::filesystem::path> m_touched;
};
