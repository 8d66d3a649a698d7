#pragma once

#include <QDir>
#include <QStringList>

#include <string>
#include <vector>

namespace tolv {

// Every file below folder whose name matches one of nameFilters (case ignored, hidden entries left out):
// first the folder's own files in name order, then each subfolder's in turn, each file as its absolute
// path. Only what lies within the folder once symbolic links are resolved is entered or listed, and a
// folder reached a second time (a link to an ancestor) is skipped, so the walk never leaves the folder
// and never loops.
std::vector<std::wstring> CollectFilesRecursively(const QDir& folder, const QStringList& nameFilters);

// The folder the user picks in Qt's folder dialog (no parent, the title translated, links not resolved);
// empty when cancelled.
std::wstring ChooseFolder(const std::wstring& title);

} // namespace tolv
