/*
 * Posts a typed notification with optional detail lines; the overload taking a plain number
 * converts it and hands over to the enum overload.
 */
#pragma once

#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask {

enum class NotificationType : int
{
    Information = 0,
    Warning = 1,
    Error = 2
};

class RASK_EXPORT NotificationUtils
{
public:
    static void PostNotification(NotificationType type, const std::wstring& text,
                                 const std::vector<std::wstring>& details = {});
    static void PostNotification(int type, const std::wstring& text,
                                 const std::vector<std::wstring>& details = {})
    {
        // The cast checks no range, so a number outside 0 to 2 is passed on unchanged.
        PostNotification(static_cast<NotificationType>(type), text, details);
    }
};

} // namespace rask
