#include "BlackButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Theme.h"

BlackButton::BlackButton(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void BlackButton::paintEvent(QPaintEvent*)
{
    // Pressed shows over hovered, hovered over idle.
    const QRgb fill = mMouseDown || mKeyDown ? theme::kButtonPressedFill
                      : mMouseOver           ? theme::kButtonHoverFill
                                             : theme::kButtonIdleFill;
    const int w = width();
    const int h = height();
    const double radius = h / 2.0;

    // Nothing to clear: what lies outside the capsule is whatever the parent
    // painted below the button.
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);

    g.setPen(Qt::NoPen);
    g.setBrush(theme::rgb(fill));
    g.drawRoundedRect(QRectF(0, 0, w, h), radius, radius);

    // The outline runs along the capsule's outermost pixels.
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(theme::rgb(theme::kButtonOutline), 1.0));
    g.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), radius - 0.5, radius - 0.5);
    // The keyboard focus: a ring over the outline, inside the capsule.
    if (hasFocus()) {
        const double ring = theme::kFocusMarkWidth;
        g.setPen(QPen(theme::rgb(theme::kFocusMark), ring));
        g.drawRoundedRect(QRectF(ring / 2, ring / 2, w - ring, h - ring), radius - ring / 2, radius - ring / 2);
    }

    g.setPen(theme::rgb(theme::kButtonCaption));
    WriteCaption(g, w, h);
}

void BlackButton::WriteCaption(QPainter& g, int width, int height)
{
    // Centred on the full caption width; a caption wider than the button starts
    // left of its edge and is shortened to the button's width.
    const QFontMetricsF metrics(g.font(), this);
    const int y = theme::toPixel((height - metrics.lineSpacing()) / 2.0 + metrics.ascent());
    const int x = theme::toPixel((width - metrics.horizontalAdvance(mCaption)) / 2.0);
    const QString shown = metrics.elidedText(mCaption, Qt::ElideRight, width);
    g.drawText(QPointF(x, y), shown);
}

void BlackButton::enterEvent(QEnterEvent*)
{
    mMouseOver = true;
    update();
}

void BlackButton::leaveEvent(QEvent*)
{
    mMouseOver = false;
    mMouseDown = false;
    update();
}

void BlackButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Taking the press makes the release come to this button.
    mMouseDown = true;
    update();
    event->accept();
}

void BlackButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mMouseDown = false;
    update();
    emit Action(this);
}

void BlackButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) {
            mKeyDown = true;
            update();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (!event->isAutoRepeat())
            emit Action(this);
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void BlackButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || !mKeyDown)
        return;
    mKeyDown = false;
    update();
    emit Action(this);
}

void BlackButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void BlackButton::focusOutEvent(QFocusEvent* event)
{
    // Space let go elsewhere presses nothing.
    mKeyDown = false;
    QWidget::focusOutEvent(event);
    update();
}
