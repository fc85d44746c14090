#pragma once
// BlackWindowTitleBar: paints a window's title strip in the dark theme. Place
// it anywhere in a TitleStripWindow's content; when the window is first shown
// (or EnsureOpen() is called) it moves itself over the window's title strip:
// Left 0, Top -21 in content coordinates, Height 21, the window's full width;
// from then on it keeps the window's width when the window is resized.
//
// It draws the window's title, bold 13 points, in the colour opposite to the
// window's background colour: with Gradiated False over a band of the
// background colour (the window's own strip shows at the sides), with
// Gradiated True over a gradient from a lighter shade of the background colour
// down to it, with rounded top corners.
//
// WindowFile gives the window a represented file (QWidget::windowFilePath);
// a file's name also becomes the window's title. PictureGradient paints a
// multi-stop linear gradient into a new picture.
//
// The bar raises no events of its own.

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "FolderItem.h"

class BlackWindowTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit BlackWindowTitleBar(QWidget* parent = nullptr);

    FolderItemRef WindowFile() const { return mWindowFile; }
    void setWindowFile(const FolderItemRef& file);

    bool Gradiated() const { return mGradiated; }
    void setGradiated(bool gradiated);

    // Sets the window's represented file (its native path; "" clears it) and,
    // with a file, this bar's window's title to the file's name. Throws
    // std::invalid_argument when window is nullptr.
    void setProxyIcon(QWidget* window, const FolderItemRef& file);

    // A new opaque picture of width x height with one segment per pair of
    // neighbouring stops (used in the order given; a stop's position is a
    // fraction 0..1 of the height when vertical, else of the width): rows
    // from top to bottom when vertical, else columns from left to right.
    // Fewer than two stops: the new (white) picture with nothing drawn.
    QImage PictureGradient(int width, int height, const QGradientStops& stops, bool vertical) const;

    // 255 minus each channel of the colour, opaque.
    static QColor OppCol(const QColor& color);

    // Runs the opening steps now unless they have run already.
    void EnsureOpen();
    bool isOpened() const { return mOpened; }

    static constexpr int kBarHeight = 21;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();

    FolderItemRef mWindowFile;
    bool mGradiated = false;
    bool mOpened = false;
    // The window whose width the bar keeps, once it has opened.
    QPointer<QWidget> mFollowed;
};
