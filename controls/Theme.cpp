#include "Theme.h"

#include <QApplication>
#include <QWheelEvent>

namespace theme {

QFont themeFont(const QString& family, double pointSize)
{
    QFont font = QApplication::font();
    const bool small = family.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    const bool system = family.isEmpty() || small || family.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    if (!system) {
        // Qt picks the nearest family this machine has when the name is missing.
        font.setFamilies({family});
        font.setStyleHint(QFont::SansSerif);
    }
    if (pointSize > 0) {
        font.setPointSizeF(pointSize);
    } else if (small && font.pointSizeF() > 2.0) {
        font.setPointSizeF(font.pointSizeF() - 2.0);
    }
    return font;
}

QPoint wheelDeltaPixels(const QWheelEvent* event)
{
    // Qt's deltas are positive away from the user (up) and to the left.
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull())
        return -pixels;
    const QPoint angle = event->angleDelta();  // 120 per notch
    const int perNotch = QApplication::wheelScrollLines() * kWheelPixelsPerLine;
    return QPoint(-angle.x() * perNotch / 120, -angle.y() * perNotch / 120);
}

}  // namespace theme
