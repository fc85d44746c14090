#pragma once
// The dark theme in one place: every colour the themed controls paint with,
// the one rule that turns a computed (fractional) coordinate into a pixel, the
// mapping of the program's font names onto what this machine has, and the
// conversion of wheel events into the pixel deltas the controls work with.
//
// Colours are 24-bit RGB values (red in bits 16-23, green 8-15, blue 0-7).

#include <QColor>
#include <QFont>
#include <QString>

class QWheelEvent;

namespace theme {

// Capsule button (BlackButton): fill per state, outline, caption.
inline constexpr QRgb kButtonIdleFill = 0x000000;
inline constexpr QRgb kButtonHoverFill = 0x4C4C4C;
inline constexpr QRgb kButtonPressedFill = 0x808080;
inline constexpr QRgb kButtonOutline = 0x666666;
inline constexpr QRgb kButtonCaption = 0xFFFFFF;

// Dark list (BlackListbox): rows and their texts.
inline constexpr QRgb kRowBackground = 0x000000;
inline constexpr QRgb kSelectedRowBackground = 0xFFFF66;
inline constexpr QRgb kSelectedRowText = 0x0000FF;
inline constexpr QRgb kRowTextDefault = 0xFFFFFF;

// Scroller (NSScrollerCanvas): the slot and the knob drawn over it. The knob is
// a neutral grey at half intensity (HSV 0, 0, 0.5 as Qt rounds it).
inline constexpr QRgb kScrollerSlot = 0x000000;
inline constexpr QRgb kScrollerKnob = 0x808080;

// Info bar (InfoBar) defaults.
inline constexpr QRgb kInfoBarTextDefault = 0x666666;
inline constexpr QRgb kInfoBarBackgroundDefault = 0xFFFFFF;
inline constexpr QRgb kInfoBarOutlineDefault = 0xE6E6E6;

// The keyboard focus: the ring of a focused capsule button and the frame of a
// focused list, a light blue that stands out on black and on the yellow of a
// selected row.
inline constexpr QRgb kFocusMark = 0x3B99FC;
inline constexpr int kFocusMarkWidth = 2;

// Labels on the dark windows (the main window and the table list).
inline constexpr QRgb kLabelColor = 0xFFFF66;

// Title strip of a window without a background colour of its own.
inline constexpr QRgb kTitleStripDefault = 0xE8E8E8;

// The colour of a 24-bit value, always opaque.
inline QColor rgb(QRgb value)
{
    return QColor::fromRgb(value & 0xFFFFFF);
}

// The 24-bit value of a colour; its alpha is dropped.
inline QRgb rgb24(const QColor& c)
{
    return c.rgb() & 0xFFFFFF;
}

// THE conversion of a computed Double into a whole pixel (and into line counts,
// row indexes and colour channels). It drops the fraction (truncation towards
// zero), so 3.5 becomes 3 and -2.5 becomes -2. Every themed control uses this
// and nothing else, so all of them agree to the pixel.
inline int toPixel(double value)
{
    if (!(value == value))
        return 0;  // NaN
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// A font of the program by its name and point size, matched to the nearest
// family on this machine through Qt's font matching. An empty name, "System"
// and "SmallSystem" are the system's own font; a size of 0 (or less) is the
// system's standard size ("SmallSystem": two points below it).
QFont themeFont(const QString& family, double pointSize);

// Pixels a wheel turn scrolls per line of QApplication::wheelScrollLines().
inline constexpr int kWheelPixelsPerLine = 20;

// The wheel's movement in pixels, positive towards later rows (down) and to
// the right: a touchpad's own pixel delta when it gives one, else the turn of
// the wheel in lines times kWheelPixelsPerLine.
QPoint wheelDeltaPixels(const QWheelEvent* event);

}  // namespace theme
