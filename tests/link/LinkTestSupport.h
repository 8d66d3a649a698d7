/*
 * Turns Qt points, Qt strings and driver failures into text that failing tests can print, and
 * sends widgets mouse events built from global positions.
 */
#pragma once

#include "HostTest.h"
#include "rask/StringUtil.h"
#include "rask/testing/ModalDialogDriver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <ostream>
#include <string>

inline void PrintTo(const QPoint& point, std::ostream* os)
{
    *os << "(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A mouse event at a global position, delivered to the widget as the window system would.
inline void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& globalPos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    // The local position is computed afresh for each event, so it stays right after an earlier
    // event has moved the widget's window.
    QMouseEvent event(type, widget->mapFromGlobal(globalPos), globalPos, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline std::string FailureOf(const rask::testing::ModalDialogDriver& driver)
{
    return rask::StringUtil::ToString(driver.GetFailure());
}
