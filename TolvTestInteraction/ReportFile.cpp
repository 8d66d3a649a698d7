/*
 * Writes text reports with CR LF line ends and opens them on the desktop.
 */
#include "ReportFile.h"

#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <QDesktopServices>
#include <QFile>
#include <QString>
#include <QUrl>

namespace tolv {

bool WriteReport(const std::wstring& path, const std::wstring& text)
{
    // The text must come with bare LF: an existing CR LF would become CR CR LF.
    return rask::FileUtility::WriteAllAtomically(
        path, rask::StringUtil::ToString(rask::StringUtil::ReplaceAll(text, L"\n", L"\r\n")));
}

void OpenReport(const std::wstring& path)
{
    const QString file = QString::fromStdWString(path);
    if (QFile::exists(file)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
}

} // namespace tolv
