/*
 * Turns a widget into a journal path and back by object names: one direction goes from the widget
 * up to its window, the other from the visible top-level windows down to a child.
 */
#include "WidgetPath.h"

#include <QApplication>
#include <QWidget>

namespace tolvhost {

namespace {

QWidget* FindWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

QString JournalPathOf(const QWidget* widget)
{
    if (!widget) {
        return QString();
    }
    const QWidget* window = widget->window();
    if (window->objectName().isEmpty()) {
        return QString();
    }
    if (widget == window) {
        return window->objectName();
    }
    const QString name = widget->objectName();
    // Hidden children count too, since a name shared with one would make the later lookup
    // ambiguous.
    if (name.isEmpty() || window->findChildren<QWidget*>(name).size() != 1) {
        return QString();
    }
    return window->objectName() + QLatin1Char('/') + name;
}

QWidget* FindJournalWidget(const QString& path)
{
    // For "Dialog/ok" slash is 6: the window is "Dialog", the child "ok".
    const int slash = path.indexOf(QLatin1Char('/'));
    QWidget* window = FindWindow(slash < 0 ? path : path.left(slash));
    if (!window || slash < 0) {
        return window;
    }
    QWidget* child = window->findChild<QWidget*>(path.mid(slash + 1));
    return child && child->isVisible() ? child : nullptr;
}

} // namespace tolvhost
