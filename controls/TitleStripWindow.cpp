/*
 * Keeps a content widget below a fixed-height strip and paints that strip with a background colour
 * and the elided window title. Size setters add the strip height to the content size they are
 * given, and the resize handler takes it off again to lay out the content widget. Changes to the
 * background go through one routine that updates the palette and requests a repaint.
 */
#include "TitleStripWindow.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include "BlackWindowTitleBar.h"
#include "Theme.h"

TitleStripWindow::TitleStripWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), mBackColor(theme::rgb(0xFFFFFF))
{
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("contentArea"));
    // The height is clamped at 0: a window 10 pixels high would otherwise give the content -11.
    mContent->setGeometry(0, kTitleStripHeight, width(), std::max(0, height() - kTitleStripHeight));
    applyBackground();
}

QRect TitleStripWindow::titleStripRect() const
{
    return QRect(0, 0, width(), kTitleStripHeight);
}

int TitleStripWindow::Width() const
{
    return mContent->width();
}

int TitleStripWindow::Height() const
{
    return mContent->height();
}

void TitleStripWindow::setContentSize(int width, int height)
{
    // For 400 x 300 the window becomes 400 x 321, and resizeEvent then gives the content its 300.
    resize(width, height + kTitleStripHeight);
}

void TitleStripWindow::setContentMinimumSize(int width, int height)
{
    setMinimumSize(width, height + kTitleStripHeight);
}

void TitleStripWindow::setContentMaximumSize(int width, int height)
{
    // The cap is applied before the strip height is added, so even the largest int cannot
    // overflow.
    setMaximumSize(std::min(width, 32000), std::min(height, 32000) + kTitleStripHeight);
}

void TitleStripWindow::setHasBackColor(bool has)
{
    mHasBackColor = has;
    applyBackground();
}

QColor TitleStripWindow::BackColor() const
{
    return mHasBackColor ? mBackColor : palette().color(QPalette::Window);
}

void TitleStripWindow::setBackColor(const QColor& color)
{
    // Kept even while mHasBackColor is false; BackColor() returns it once the flag is set.
    mBackColor = color;
    applyBackground();
}

void TitleStripWindow::applyBackground()
{
    if (mHasBackColor) {
        QPalette p = palette();
        p.setColor(QPalette::Window, mBackColor);
        setPalette(p);
        setAutoFillBackground(true);
    } else {
        // An empty palette drops the colour set above, so BackColor() reads the inherited window
        // colour again.
        setPalette(QPalette());
        setAutoFillBackground(false);
    }
    update();
}

TitleStripWindow* TitleStripWindow::of(const QWidget* widget)
{
    // The nearest one up the parents: it may itself sit inside another window
    // (as the central widget of a QMainWindow, say).
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* strip = qobject_cast<TitleStripWindow*>(w))
            return strip;
        // Tested after the cast, so a top-level TitleStripWindow is still found before the walk
        // ends.
        if (w->isWindow())
            break;
    }
    return widget ? qobject_cast<TitleStripWindow*>(const_cast<QWidget*>(widget)) : nullptr;
}

void TitleStripWindow::paintEvent(QPaintEvent*)
{
    // The window's own title strip: its background colour (or the standard
    // strip grey) and its title, centred. A dark title bar lies over it once
    // one has moved there.
    QPainter g(this);
    const QRect strip = titleStripRect();
    const QColor fill = mHasBackColor ? mBackColor : theme::rgb(theme::kTitleStripDefault);
    g.fillRect(strip, fill);
    const bool covered = findChild<BlackWindowTitleBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (covered)
        return;
    QFont font = g.font();
    font.setPointSize(13);
    g.setFont(font);
    // Black on light fills, white on dark: the default 0xE8E8E8 has lightness 232 and gets black.
    g.setPen(fill.lightness() > 127 ? Qt::black : Qt::white);
    // The 8 pixels leave at least about 4 free on either side of the centred title.
    const QString title = QFontMetricsF(font, this).elidedText(windowTitle(), Qt::ElideRight, strip.width() - 8);
    g.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, title);
}

void TitleStripWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    mContent->setGeometry(0, kTitleStripHeight, width(), std::max(0, height() - kTitleStripHeight));
}

void TitleStripWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        update(titleStripRect());
}
