/*
 * Delivers notifications to registered listeners and falls back to one line on stderr when the
 * registry reports that none took it. Posting, adding and removing share one registry, and the
 * token from adding is what removal expects.
 */
#include "rask/NotificationUtils.h"

#include "foundation/ConsoleText.h"
#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "foundation/ListenerRegistry.h"
#include "rask/StringUtil.h"

#include <cstdio>

namespace rask {

namespace {

using NotificationRegistry =
    host::ListenerRegistry<NotificationType, const std::wstring&, const std::vector<std::wstring>&>;

// Built on first use, so a caller running during static initialization already finds it.
NotificationRegistry& Listeners()
{
    static host::NeverDestroyed<NotificationRegistry> registry;
    return registry.get();
}

const char* TypeName(NotificationType type)
{
    switch (type) {
    case NotificationType::Information:
        return "information";
    case NotificationType::Warning:
        return "warning";
    case NotificationType::Error:
        return "error";
    }
    // Reached only by a value outside the named enumerators.
    return "notification";
}


} // namespace

void NotificationUtils::PostNotification(NotificationType type, const std::wstring& text,
                                         const std::vector<std::wstring>& details)
{
    if (Listeners().Notify(type, text, details)) {
        return;
    }
    // Details join the same line, so text "a" with details "b" and "c" ends in "a | b | c".
    std::string line = std::string("tolvhost ") + TypeName(type) + ": " + host::ToConsoleLine(text);
    for (const std::wstring& detail : details) {
        line += " | " + host::ToConsoleLine(detail);
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

namespace host {

int AddNotificationListener(NotificationListener listener)
{
    return Listeners().Add(std::move(listener));
}

void RemoveNotificationListener(int token)
{
    Listeners().Remove(token);
}

} // namespace host

} // namespace rask
