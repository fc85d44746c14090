#include "NSScrollerCanvas.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "Theme.h"

namespace {

// The parts whose rectangles the canvas asks the native scroll bar for.
constexpr int kPartKnobSlot = 6;
constexpr int kPartKnob = 2;

// The native scroll bars' style: the application's, but as an overlay scroll
// bar (no arrow buttons, so the slot runs the full length).
class OverlayScrollerStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ScrollBar_Transient)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Made once per process and kept until the application ends.
QStyle* overlayStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new OverlayScrollerStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

// The native scroll bar: it never paints itself. Where it would draw its knob
// it tells the canvas instead; wheel turns go on to the canvas.
class NativeScroller : public QScrollBar {
public:
    NativeScroller(Qt::Orientation orientation, NSScrollerCanvas* canvas)
        : QScrollBar(orientation, canvas), mCanvas(canvas)
    {
        setStyle(overlayStyle());
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    QRectF partRect(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (mCanvas)
            mCanvas->DrawKnob();
    }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    QPointer<NSScrollerCanvas> mCanvas;
};

NSScrollerCanvas::NSScrollerCanvas(QWidget* parent) : QWidget(parent) {}

NSScrollerCanvas::~NSScrollerCanvas() = default;

double NSScrollerCanvas::Value() const
{
    const double position = mPtr ? mPosition : 0.0;
    return static_cast<double>(mMaxValue - mMinValue) * position + mMinValue;
}

void NSScrollerCanvas::setValue(double v)
{
    if (mPtr) {
        // An empty range has no position to speak of: keep the scroll bar at its
        // start so that Value reads MinValue, instead of passing on 0 / 0.
        const int range = mMaxValue - mMinValue;
        setNativePosition(range == 0 ? 0.0 : (v - mMinValue) / static_cast<double>(range));
    }
    mReportedValue = Value();
    emit ValueChanged(this, v);
}

void NSScrollerCanvas::setMaxValue(int v)
{
    mMaxValue = std::max(mMinValue, v);
    SetProportions();
}

void NSScrollerCanvas::setMinValue(int v)
{
    mMinValue = std::max(0, v);
    SetProportions();
}

void NSScrollerCanvas::setDarkKnob(bool v)
{
    // The knob style has no counterpart on this toolkit: the canvas paints the
    // same grey knob in both; the flag is kept and the scroll bar redrawn.
    mDarkKnob = v;
    if (mPtr)
        mPtr->update();
}

void NSScrollerCanvas::setMiniSize(bool v)
{
    // Likewise the control size: only the flag is kept.
    mMiniSize = v;
}

void NSScrollerCanvas::SetProportions()
{
    if (!mPtr)
        return;
    if (mMinValue < mMaxValue) {
        if (mPtr->isHidden())
            mPtr->show();
        const double length = std::max(height(), width());
        const double proportion = std::max(0.1, 1.0 - static_cast<double>(mMaxValue - mMinValue) / length);
        const float single = static_cast<float>(proportion);
        mKnobProportion = single;
        // The knob's share of the slot is pageStep / (range + pageStep).
        const double steps = kPositionSteps;
        double page = single >= 1.0f ? double(INT_MAX - kPositionSteps) : steps * single / (1.0 - single);
        page = std::clamp(page, 1.0, double(INT_MAX - kPositionSteps));
        const int pageStep = static_cast<int>(std::lround(page));
        if (mPtr->pageStep() != pageStep)
            mPtr->setPageStep(pageStep);
    } else {
        if (!mPtr->isHidden())
            mPtr->hide();
    }
}

void NSScrollerCanvas::EnsureOpen()
{
    if (!mPtr)
        Event_Open();
}

void NSScrollerCanvas::Event_Open()
{
    Init();
    emit Open(this);
    SetProportions();
}

void NSScrollerCanvas::Init()
{
    mVertical = width() < height();
    auto* scroller = new NativeScroller(mVertical ? Qt::Vertical : Qt::Horizontal, this);
    // Along the right edge (vertical) or the bottom edge (horizontal), where
    // the slot and the knob are painted, so that the mouse finds them there.
    if (mVertical) {
        scroller->setGeometry(width() - kNativeThickness, 0, kNativeThickness, height());
    } else {
        scroller->setGeometry(0, height() - kNativeThickness, width(), kNativeThickness);
    }
    scroller->setRange(0, kPositionSteps);
    scroller->setSingleStep(std::max(1, kPositionSteps / 100));
    scroller->setEnabled(true);
    scroller->setValue(0);
    mPosition = 0.0;
    connect(scroller, &QScrollBar::valueChanged, this, [this](int) {
        if (!mSettingPosition)
            ScrollChange();
    });
    mPtr = scroller;
    scroller->show();
}

void NSScrollerCanvas::setNativePosition(double fraction)
{
    if (!std::isfinite(fraction))
        fraction = 0.0;
    // The scroll bar keeps its position within 0..1.
    fraction = std::clamp(fraction, 0.0, 1.0);
    mPosition = fraction;
    mSettingPosition = true;
    mPtr->setValue(static_cast<int>(std::lround(fraction * kPositionSteps)));
    mSettingPosition = false;
}

void NSScrollerCanvas::ScrollChange()
{
    if (!mPtr)
        return;
    mPosition = static_cast<double>(mPtr->value()) / kPositionSteps;
    doValueChanged();
}

void NSScrollerCanvas::DrawKnob()
{
    // The scroll bar draws its knob in the middle of a paint; the owner hears of
    // it once that paint is over. Several draws in a row make one check.
    if (!mPtr || mKnobCheckPending)
        return;
    mKnobCheckPending = true;
    QMetaObject::invokeMethod(this, &NSScrollerCanvas::checkKnobValue, Qt::QueuedConnection);
}

void NSScrollerCanvas::checkKnobValue()
{
    mKnobCheckPending = false;
    // A knob drawn where it stood at the last report is no news: reporting it
    // again would repaint, redraw the knob and report it again, for ever. A
    // knob that a new range has moved (Value reads another value) is reported,
    // so that the owner follows it.
    if (!mPtr || Value() == mReportedValue)
        return;
    doValueChanged();
}

void NSScrollerCanvas::doValueChanged()
{
    mReportedValue = Value();
    emit ValueChanged(this, mReportedValue);
    update();
}

QRectF NSScrollerCanvas::rectForPart(int part) const
{
    if (!mPtr)
        return QRectF();
    auto* scroller = static_cast<NativeScroller*>(mPtr);
    return scroller->partRect(part == kPartKnob ? QStyle::SC_ScrollBarSlider : QStyle::SC_ScrollBarGroove);
}

QRect NSScrollerCanvas::SlotPaintRect(const QRectF& r, QSize canvas, bool vertical)
{
    using theme::toPixel;
    if (vertical) {
        return QRect(toPixel(canvas.width() - r.width()), toPixel(r.y()), toPixel(r.width()), toPixel(r.height()));
    }
    return QRect(toPixel(r.x()), toPixel(canvas.height() - r.height()), toPixel(r.width()), toPixel(r.height()));
}

QRect NSScrollerCanvas::KnobPaintRect(const QRectF& r, QSize canvas, bool vertical)
{
    using theme::toPixel;
    if (vertical) {
        return QRect(toPixel(canvas.width() - 0.7 * r.width()), toPixel(r.y()), toPixel(0.5 * r.width()),
                     toPixel(r.height()));
    }
    return QRect(toPixel(r.x()), toPixel(canvas.height() - 0.7 * r.height()), toPixel(r.width()),
                 toPixel(0.5 * r.height()));
}

int NSScrollerCanvas::KnobPaintArc(const QRectF& r, bool vertical)
{
    return theme::toPixel(0.5 * (vertical ? r.width() : r.height()));
}

void NSScrollerCanvas::paintEvent(QPaintEvent*)
{
    SetProportions();
    QPainter g(this);
    const QRectF slot = rectForPart(kPartKnobSlot);
    g.fillRect(SlotPaintRect(slot, size(), mVertical), theme::rgb(theme::kScrollerSlot));
    if (mMaxValue == 0)
        return;
    const QRectF native = rectForPart(kPartKnob);
    const QRect knob = KnobPaintRect(native, size(), mVertical);
    const double radius = KnobPaintArc(native, mVertical) / 2.0;
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(theme::rgb(theme::kScrollerKnob));
    g.drawRoundedRect(knob, radius, radius);
}

void NSScrollerCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    EnsureOpen();
}

void NSScrollerCanvas::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = theme::wheelDeltaPixels(event);
    const QPoint at = event->position().toPoint();
    if (Event_MouseWheel(at.x(), at.y(), delta.x(), delta.y())) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool NSScrollerCanvas::Event_MouseWheel(int, int, int deltaX, int deltaY)
{
    setValue(Value() + (mVertical ? deltaY : deltaX));
    return false;
}

void NSScrollerCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!mPtr)
        return;
    // The scroll bar keeps its place along its edge and follows the length.
    if (mVertical) {
        mPtr->setGeometry(mPtr->x(), 0, kNativeThickness, height());
    } else {
        mPtr->setGeometry(0, height() - kNativeThickness, width(), kNativeThickness);
    }
}
