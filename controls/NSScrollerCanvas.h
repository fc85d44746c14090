#pragma once
// NSScrollerCanvas: the dark theme's scroll bar. It carries a native scroll bar
// (a child QScrollBar whose own painting is switched off) along its right edge
// (vertical) or bottom edge (horizontal); that scroll bar supplies the slot and
// knob geometry, the mouse tracking and the position, and the canvas paints a
// black slot and a grey rounded knob in its place.
//
// The integer range MinValue..MaxValue is mapped onto the native position (a
// fraction 0..1); Value is the mapped position. Used by BlackListbox as its
// vertical scroller (Value is a pixel offset into the rows there).
//
// Opening: the first time the canvas is shown (or when EnsureOpen() is called)
// it builds the native scroll bar, raises Open, then applies the range. Before
// that, property writes are only stored and Value reads as MinValue.

#include <QPointer>
#include <QRectF>
#include <QWidget>

class QScrollBar;

class NSScrollerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit NSScrollerCanvas(QWidget* parent = nullptr);
    ~NSScrollerCanvas() override;

    // (MaxValue - MinValue) x native position + MinValue. With an empty range
    // (MaxValue == MinValue) it reads MinValue.
    double Value() const;
    // Moves the native position to (v - MinValue) / (MaxValue - MinValue) and
    // raises ValueChanged with v as written. Requests no repaint.
    void setValue(double v);

    int MaxValue() const { return mMaxValue; }
    void setMaxValue(int v);  // stores max(MinValue, v), then SetProportions
    int MinValue() const { return mMinValue; }
    void setMinValue(int v);  // stores max(0, v), then SetProportions

    bool DarkKnob() const { return mDarkKnob; }
    void setDarkKnob(bool v);
    bool MiniSize() const { return mMiniSize; }
    void setMiniSize(bool v);

    // Shows the native scroll bar while MinValue < MaxValue (else hides it) and
    // sets its knob proportion to max(0.1, 1 - (MaxValue - MinValue) / max(H, W)).
    void SetProportions();

    // Runs the opening steps now unless they have run already.
    void EnsureOpen();
    bool isOpened() const { return mPtr != nullptr; }
    bool isVertical() const { return mVertical; }

    // The knob proportion last applied to the native scroll bar (0 until then).
    double KnobProportion() const { return mKnobProportion; }

    // Where the slot and the knob are painted on a canvas of the given size,
    // from the rectangles the native scroll bar reports for them. One function
    // each, shared by painting and by whoever needs to know where they lie.
    static QRect SlotPaintRect(const QRectF& slot, QSize canvas, bool vertical);
    static QRect KnobPaintRect(const QRectF& knob, QSize canvas, bool vertical);
    // The corner arc (diameter) of the painted knob.
    static int KnobPaintArc(const QRectF& knob, bool vertical);

    // Thickness of the native scroll bar in both orientations.
    static constexpr int kNativeThickness = 15;
    // Integer steps of the native scroll bar for the whole 0..1 position.
    static constexpr int kPositionSteps = 1 << 20;

signals:
    // Raised for every write of Value (with the value written), for every move
    // the user makes on the scroll bar, and after a knob draw that shows another
    // value than at the last report (a new range moves the knob); the last two
    // carry Value as read then.
    void ValueChanged(NSScrollerCanvas* sender, double value);
    void Open(NSScrollerCanvas* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Raises ValueChanged with Value as read now, then asks for a repaint.
    void doValueChanged();

private:
    friend class NativeScroller;

    void Event_Open();
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);
    void Init();
    // The native scroll bar's notifications.
    void ScrollChange();  // the user moved the position
    void DrawKnob();      // the native scroll bar would draw its knob
    void checkKnobValue();
    QRectF rectForPart(int part) const;
    void setNativePosition(double fraction);

    QScrollBar* mPtr = nullptr;
    int mMaxValue = 0;
    int mMinValue = 0;
    bool mVertical = false;
    bool mDarkKnob = false;
    bool mMiniSize = false;
    double mPosition = 0.0;  // the native position in force, 0..1
    double mKnobProportion = 0.0;
    bool mSettingPosition = false;
    // Value as read at the last ValueChanged (0, what it reads at first): a knob
    // draw at that same value raises nothing, which ends the round of repaint,
    // knob draw and event.
    double mReportedValue = 0.0;
    bool mKnobCheckPending = false;
};
