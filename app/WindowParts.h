#pragma once
// The plain toolkit parts the program's windows are built from, next to the
// themed controls: a label that reports clicks, a page panel with a numbered
// current page, and the geometry locks that keep a control's distance to the
// sides of its window while the window is resized.
//
// Controls are placed at fixed positions, as designed; ControlLocks moves and
// stretches them when their parent changes size.

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStackedWidget>
#include <vector>

// A one-line text label. Open is raised once, the first time the label is
// shown. MouseDown is raised on a press; a handler sets *handled to true to
// receive the matching MouseUp (the label then works like a link).
//
// The windows are designed for narrower fonts than this machine may have: a
// text too wide for the label is drawn in a smaller size (down to
// kSmallestPointSize) rather than cut off.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    static constexpr double kSmallestPointSize = 8.0;

    // The font the text is drawn in: the label's font, made smaller where the
    // text would not fit its width otherwise.
    QFont fittedFont() const;

signals:
    void Open(Label* sender);
    void MouseDown(Label* sender, int x, int y, bool* handled);
    void MouseUp(Label* sender, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool mOpened = false;
    bool mPressHandled = false;
};

// A one-line text entry field.
using TextField = QLineEdit;

// A stack of pages of which one is shown. Value is the page shown, counted
// from 0; Change is raised whenever it changes.
class PagePanel : public QStackedWidget {
    Q_OBJECT
public:
    explicit PagePanel(int panelCount, QWidget* parent = nullptr);

    int PanelCount() const { return count(); }
    int Value() const { return currentIndex(); }
    void setValue(int page);
    QWidget* page(int index) const { return widget(index); }

signals:
    void Change(PagePanel* sender);
};

// Sides of its parent that a control keeps its distance to.
enum Lock : unsigned {
    LockLeft = 1,
    LockTop = 2,
    LockRight = 4,
    LockBottom = 8,
};

// Keeps controls at their designed distances from the locked sides of their
// parent. A control locked to both sides of an axis stretches; one locked to
// the far side only moves; one locked to neither keeps its position.
class ControlLocks {
public:
    explicit ControlLocks(QSize designSize) : mDesign(designSize) {}

    // Places control at its designed rectangle and remembers its locks.
    void place(QWidget* control, const QRect& design, unsigned locks);
    // Moves and stretches every placed control for the parent's new size.
    void apply(QSize parentSize) const;

    // The rectangle a control with these locks takes in a parent of that size.
    static QRect locate(const QRect& design, unsigned locks, QSize designSize, QSize parentSize);

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect design;
        unsigned locks;
    };
    QSize mDesign;
    std::vector<Entry> mEntries;
};

// A font as the windows' design settings give it: family and size in points,
// matched to this machine's fonts as the themed controls match theirs.
QFont DesignFont(const QString& family, int pointSize, bool bold = false);

// 24-bit RGB colour value as a stylesheet colour: 0xFFFF66 -> "#ffff66".
QString ColorName(unsigned rgb);
