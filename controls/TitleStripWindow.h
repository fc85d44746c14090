#pragma once
// TitleStripWindow: the base of the program's windows. It reserves a strip 21
// pixels high along its top edge, the window's own title strip, and holds the
// window's content in contentArea() directly below it. Place the window's
// controls in contentArea(): content coordinates start at its top-left, so a
// control at (0, -21) in content coordinates covers the strip.
//
// The strip shows the window's background colour and its title; a
// BlackWindowTitleBar placed anywhere in the content moves itself over the
// strip when the window is first shown.
//
//   +------------------------------------------+  y 0
//   |        title strip (21 px)               |
//   +------------------------------------------+  y 21 = content y 0
//   |                                          |
//   |        contentArea()                     |
//   |                                          |
//   +------------------------------------------+
//
// Width()/Height() are the content area's size, as the controls read a
// window's size; setContentSize() sizes the window so the content gets it.
// The represented file is QWidget::windowFilePath(). A TitleStripWindow can
// also be the central widget of a QMainWindow (the strip then lies below the
// menu bar). A sheet has no title strip of its own: use a plain QWidget or
// QDialog for one.

#include <QColor>
#include <QWidget>

class TitleStripWindow : public QWidget {
    Q_OBJECT
public:
    explicit TitleStripWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    static constexpr int kTitleStripHeight = 21;

    QWidget* contentArea() const { return mContent; }
    // The strip's rectangle in window coordinates: (0, 0, width, 21).
    QRect titleStripRect() const;

    int Width() const;
    int Height() const;
    void setContentSize(int width, int height);
    // Keeps the content area at least this size (and at most 32000 x 32000).
    void setContentMinimumSize(int width, int height);
    void setContentMaximumSize(int width, int height);

    // The window's background colour, painted in the strip and the content area
    // when HasBackColor is True; otherwise the style's window colour is used.
    bool HasBackColor() const { return mHasBackColor; }
    void setHasBackColor(bool has);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    void setBackColor(QRgb rgb24) { setBackColor(QColor::fromRgb(rgb24 & 0xFFFFFF)); }

    // Whether the window offers a full-screen button (narrows its title).
    bool FullScreenButton() const { return mFullScreenButton; }
    void setFullScreenButton(bool has)
    {
        mFullScreenButton = has;
        update(titleStripRect());
    }

    // The TitleStripWindow that holds a widget (the nearest one among its
    // parents within its top-level window; the widget itself when it is one),
    // or nullptr. A TitleStripWindow may be a top-level window or the central
    // widget of one; its windowTitle() is the title its strip shows.
    static TitleStripWindow* of(const QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyBackground();

    QWidget* mContent = nullptr;
    bool mHasBackColor = false;
    QColor mBackColor;
    bool mFullScreenButton = false;
};
