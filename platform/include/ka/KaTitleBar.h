#pragma once

#include "rask/RaskExport.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QToolButton;

// The title bar of a frameless dialog: icon, text, minimise, maximise and close buttons. It does not move
// or close its window itself; the window answers its signals.
class RASK_EXPORT KaTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit KaTitleBar(QWidget* parent = nullptr);
    KaTitleBar(QWidget* parent, const QString& text);

    void setText(const QString& text);
    QString text() const;
    void setIconVisible(bool visible);
    bool isIconVisible() const;
    void setMinButtonVisible(bool visible);
    bool isMinButtonVisible() const;
    void setMaxButtonVisible(bool visible);
    bool isMaxButtonVisible() const;

signals:
    void closeRequested();
    // cursorPos is global; offset is the cursor's move since the previous report (or the press).
    void moveRequested(const QPoint& cursorPos, const QPoint& offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnMaxButtonClicked();

    QLabel* m_iconLabel;
    QLabel* m_titleLabel;
    QToolButton* m_minButton;
    QToolButton* m_maxButton;
    QToolButton* m_closeButton;
    bool m_dragging = false;
    QPoint m_lastCursorPos;
};
