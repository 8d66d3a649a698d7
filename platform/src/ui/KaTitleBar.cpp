/*
 * Builds a title bar out of an icon, a title and three buttons, and turns mouse input on it into
 * window actions. Minimising and maximising act directly on the enclosing window, while closing
 * and dragging are only emitted as signals, so their receiver decides what happens. A drag runs
 * from a left press through moves to the left release, with m_dragging and m_lastCursorPos
 * carrying its state.
 */
#include "ka/KaTitleBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int ICON_SIZE = 16; // pixels
constexpr int BUTTON_WIDTH = 30;

QToolButton* MakeButton(QWidget* parent, const char* objectName, QStyle::StandardPixmap pixmap)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(parent->style()->standardIcon(pixmap));
    button->setAutoRaise(true);
    // Keeps a click on the button from taking the keyboard focus away from the field being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(BUTTON_WIDTH);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

} // namespace

KaTitleBar::KaTitleBar(QWidget* parent) : KaTitleBar(parent, QString()) {}

KaTitleBar::KaTitleBar(QWidget* parent, const QString& text)
    : QWidget(parent), m_iconLabel(new QLabel(this)), m_titleLabel(new QLabel(text, this)),
      m_minButton(MakeButton(this, "minButton", QStyle::SP_TitleBarMinButton)),
      m_maxButton(MakeButton(this, "maxButton", QStyle::SP_TitleBarMaxButton)),
      m_closeButton(MakeButton(this, "closeButton", QStyle::SP_TitleBarCloseButton))
{
    // A plain QWidget subclass paints a style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);

    // The object names are what style sheets select by: the built-in light style addresses
    // titleLabel and closeButton, so renaming one loses its rule.
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    m_iconLabel->setFixedSize(ICON_SIZE, ICON_SIZE);
    m_iconLabel->setPixmap(QApplication::windowIcon().pixmap(ICON_SIZE, ICON_SIZE));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // The title takes the spare width, which pushes the fixed-width buttons to the right edge.
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_minButton);
    layout->addWidget(m_maxButton);
    layout->addWidget(m_closeButton);

    connect(m_closeButton, &QToolButton::clicked, this, &KaTitleBar::closeRequested);
    // window() is evaluated at the click, so the bar acts on the right window even when it was
    // given a new parent after construction.
    connect(m_minButton, &QToolButton::clicked, this, [this]() { window()->showMinimized(); });
    connect(m_maxButton, &QToolButton::clicked, this, &KaTitleBar::OnMaxButtonClicked);
}

void KaTitleBar::setText(const QString& text)
{
    m_titleLabel->setText(text);
}

QString KaTitleBar::text() const
{
    return m_titleLabel->text();
}

void KaTitleBar::setIconVisible(bool visible)
{
    m_iconLabel->setVisible(visible);
}

bool KaTitleBar::isIconVisible() const
{
    // isHidden, not isVisible: the answer must not depend on whether the bar itself is shown yet.
    return !m_iconLabel->isHidden();
}

void KaTitleBar::setMinButtonVisible(bool visible)
{
    m_minButton->setVisible(visible);
}

bool KaTitleBar::isMinButtonVisible() const
{
    return !m_minButton->isHidden();
}

void KaTitleBar::setMaxButtonVisible(bool visible)
{
    m_maxButton->setVisible(visible);
}

bool KaTitleBar::isMaxButtonVisible() const
{
    return !m_maxButton->isHidden();
}

void KaTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_lastCursorPos = event->globalPos();
    event->accept();
}

void KaTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // The held buttons are checked as well, so a drag whose release never arrived here does not go
    // on with the button up.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint cursorPos = event->globalPos();
    // The offset is the step since the previous event, not since the press: from (100, 50) to
    // (104, 47) it is (4, -3). Global positions are used because local ones shift as the window
    // moves under the cursor.
    const QPoint offset = cursorPos - m_lastCursorPos;
    m_lastCursorPos = cursorPos;
    event->accept();
    emit moveRequested(cursorPos, offset);
}

void KaTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void KaTitleBar::OnMaxButtonClicked()
{
    QWidget* frame = window();
    if (frame->isMaximized()) {
        frame->showNormal();
    } else {
        frame->showMaximized();
    }
}
