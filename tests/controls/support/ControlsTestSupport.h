#pragma once
// Helpers shared by the themed-control tests: a shown host window, pixels of a
// rendered widget as 24-bit values, and synthetic wheel and hover events that
// QTest does not offer.

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

namespace controls_test {

// A top-level window of the given size, shown (offscreen) so that its
// controls open as they do in the program.
inline std::unique_ptr<QWidget> shownHost(int width, int height, QRgb background = 0x202020)
{
    auto host = std::make_unique<QWidget>();
    host->resize(width, height);
    QPalette p = host->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(background));
    host->setPalette(p);
    host->setAutoFillBackground(true);
    return host;
}

inline void showAndSettle(QWidget* window)
{
    window->show();
    QApplication::processEvents();
}

// The widget as painted, one device pixel per logical pixel.
inline QImage rendered(QWidget* widget)
{
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A pixel as 0xRRGGBB (alpha dropped).
inline QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

inline int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// A wheel turn with the given pixel movement (positive: down / right).
inline void wheel(QWidget* target, QPoint at, int deltaX, int deltaY)
{
    const QPoint pixels(-deltaX, -deltaY);
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), pixels, pixels * 8, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The pointer entering and leaving a widget.
inline void enter(QWidget* target)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QEnterEvent event(at, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

inline void leave(QWidget* target)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(target, &event);
}

}  // namespace controls_test
