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
        if (hint == SH_ScrollBar_Transient) return 1;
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
        if (mCanvas) mCanvas->DrawKnob();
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
    if (mPtr) mPtr->update();
}

void NSScrollerCanvas::setMiniSize(bool v)
{
    // Likewise the control size: only the flag is kept.
    mMiniSize = v;
}

void NSScrollerCanvas::SetProportions()
{
    if (!mPtr) return;
    if (mMinValue < mMaxValue) {
        if (mPtr->isHidden()) mPtr->show();
        const double length = std::max(height(), width());
        const double proportion =
            std::max(0.1, 1.0 - static_cast<double>(mMaxValue - mMinValue) / length);
        const float single = static_cast<float>(proportion);
        mKnobProportion = single;
        // The knob's share of the slot is pageStep / (range + pageStep).
        const double steps = kPositionSteps;
        double page = single >= 1.0f ? double(INT_MAX - kPositionSteps)
                                     : steps * single / (1.0 - single);
        page = std::clamp(page, 1.0, double(INT_MAX - kPositionSteps));
        const int pageStep = static_cast<int>(std::lround(page));
        if (mPtr->pageStep() != pageStep) mPtr->setPageStep(pageStep);
    } else {
        if (!mPtr->isHidden()) mPtr->hide();
    }
}

void NSScrollerCanvas::EnsureOpen()
{
    if (!mPtr) Event_Open();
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
    if (mVertical) {
        scroller->setGeometry(width() - kNativeThickness, 0, kNativeThickness, height());
    } else {
        scroller->setGeometry(0, 0, width(), kNativeThickness);
    }
    scroller->setRange(0, kPositionSteps);
    scroller->setSingleStep(std::max(1, kPositionSteps / 100));
    scroller->setEnabled(true);
    scroller->setValue(0);
    mPosition = 0.0;
    connect(scroller, &QScrollBar::valueChanged, this, [this](int) {
        if (!mSettingPosition) ScrollChange();
    });
    mPtr = scroller;
    scroller->show();
}

void NSScrollerCanvas::setNativePosition(double fraction)
{
    if (!std::isfinite(fraction)) fraction = 0.0;
    // The scroll bar keeps its position within 0..1.
    fraction = std::clamp(fraction, 0.0, 1.0);
    mPosition = fraction;
    mSettingPosition = true;
    mPtr->setValue(static_cast<int>(std::lround(fraction * kPositionSteps)));
    mSettingPosition = false;
}

void NSScrollerCanvas::ScrollChange()
{
    if (!mPtr) return;
    mPosition = static_cast<double>(mPtr->value()) / kPositionSteps;
    doValueChanged();
}

void NSScrollerCanvas::DrawKnob()
{
    // The canvas paints first and notes what it drew; the scroll bar's own redraw
    // of that same knob is no news and must not start another repaint.
    if (!mPtr) return;
    if (rectForPart(kPartKnob) == mPaintedKnob && mPosition == mPaintedPosition) return;
    doValueChanged();
}

void NSScrollerCanvas::doValueChanged()
{
    emit ValueChanged(this, Value());
    update();
}

QRectF NSScrollerCanvas::rectForPart(int part) const
{
    if (!mPtr) return QRectF();
    auto* scroller = static_cast<NativeScroller*>(mPtr);
    return scroller->partRect(part == kPartKnob ? QStyle::SC_ScrollBarSlider
                                                : QStyle::SC_ScrollBarGroove);
}

QRect NSScrollerCanvas::SlotPaintRect(const QRectF& r, QSize canvas, bool vertical)
{
    using theme::toPixel;
    if (vertical) {
        return QRect(toPixel(canvas.width() - r.width()), toPixel(r.y()), toPixel(r.width()),
                     toPixel(r.height()));
    }
    return QRect(toPixel(r.x()), toPixel(canvas.height() - r.height()), toPixel(r.width()),
                 toPixel(r.height()));
}

QRect NSScrollerCanvas::KnobPaintRect(const QRectF& r, QSize canvas, bool vertical)
{
    using theme::toPixel;
    if (vertical) {
        return QRect(toPixel(canvas.width() - 0.7 * r.width()), toPixel(r.y()),
                     toPixel(0.5 * r.width()), toPixel(r.height()));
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
    mPaintedKnob = rectForPart(kPartKnob);
    mPaintedPosition = mPosition;
    if (mMaxValue == 0) return;
    const QRect knob = KnobPaintRect(mPaintedKnob, size(), mVertical);
    const double radius = KnobPaintArc(mPaintedKnob, mVertical) / 2.0;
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
    if (!mPtr) return;
    // The scroll bar keeps its place along its edge and follows the length.
    if (mVertical) {
        mPtr->setGeometry(mPtr->x(), 0, kNativeThickness, height());
    } else {
        mPtr->setGeometry(0, mPtr->y(), width(), kNativeThickness);
    }
}
