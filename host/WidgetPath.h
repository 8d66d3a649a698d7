#pragma once

#include <QString>

class QWidget;

namespace tolvhost {

// A widget of a top-level window as a journal names it: "WINDOW/CHILD" by object names (the child found
// anywhere below the window), or "WINDOW" for the window itself. Empty when a name is missing or the
// child's name is not unique in its window, so that replay finds the same widget.
QString JournalPathOf(const QWidget* widget);

// The visible widget the path names; null when there is none.
QWidget* FindJournalWidget(const QString& path);

} // namespace tolvhost
