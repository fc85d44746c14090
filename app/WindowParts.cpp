/*
 * Draws and drives the plain controls of the windows. The label picks its font size again at each
 * paint, and its press handler leaves a flag that decides who gets the release. The locks work
 * from the designed rectangles that place stored, not from the current geometry, so repeated
 * resizes do not drift.
 */
#include "WindowParts.h"

#include "Theme.h"

#include <QColor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

Label::Label(QWidget* parent) : QLabel(parent) {}

QFont Label::fittedFont() const
{
    QFont fitted = font();
    const int available = contentsRect().width();
    const QString shown = text();
    double size = fitted.pointSizeF();
    // Steps down by half a point: 14 goes to 13.5, then 13, and at 8 the loop ends even if the
    // text is still too wide. A font sized in pixels reports -1 and stays as it is.
    while (size > kSmallestPointSize && QFontMetrics(fitted).horizontalAdvance(shown) > available) {
        size = std::max(kSmallestPointSize, size - 0.5);
        fitted.setPointSizeF(size);
    }
    return fitted;
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setFont(fittedFont());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    g.setPen(palette().color(group, foregroundRole()));
    g.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

void Label::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (!mOpened) {
        mOpened = true;
        emit Open(this);
    }
}

void Label::mousePressEvent(QMouseEvent* event)
{
    bool handled = false;
    const QPoint at = event->position().toPoint();
    emit MouseDown(this, at.x(), at.y(), &handled);
    // Kept for the release: after an unhandled press the base class gets both events.
    mPressHandled = handled;
    if (handled)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mPressHandled) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    mPressHandled = false;
    event->accept();
    const QPoint at = event->position().toPoint();
    emit MouseUp(this, at.x(), at.y());
}

PagePanel::PagePanel(int panelCount, QWidget* parent) : QStackedWidget(parent)
{
    for (int i = 0; i < panelCount; ++i) {
        auto* pageWidget = new QWidget(this);
        pageWidget->setObjectName(QStringLiteral("page%1").arg(i));
        addWidget(pageWidget);
    }
    // Connected after the pages are added, because the first addWidget makes page 0 current and
    // would raise Change.
    connect(this, &QStackedWidget::currentChanged, this, [this](int) { emit Change(this); });
}

void PagePanel::setValue(int page)
{
    // An index without a page, or the current one, changes nothing and raises no Change.
    setCurrentIndex(page);
}

void ControlLocks::place(QWidget* control, const QRect& design, unsigned locks)
{
    control->setGeometry(design);
    mEntries.push_back(Entry{control, design, locks});
}

void ControlLocks::apply(QSize parentSize) const
{
    for (const Entry& entry : mEntries) {
        // A control destroyed since place reads as null and is skipped.
        if (entry.control)
            entry.control->setGeometry(locate(entry.design, entry.locks, mDesign, parentSize));
    }
}

QRect ControlLocks::locate(const QRect& design, unsigned locks, QSize designSize, QSize parentSize)
{
    // Along one axis: start, length, the designed gap to the far side.
    auto axis = [](int start, int length, int designExtent, int extent, bool nearLock, bool farLock) {
        // The gap may be negative: a button at 348, 125 wide, in a design of 472 has -1, so with
        // the far lock alone a parent of 600 puts it at 600 + 1 - 125 = 476.
        const int farGap = designExtent - (start + length);
        if (nearLock && farLock)
            return std::pair{start, std::max(0, extent - farGap - start)};
        if (farLock)
            return std::pair{extent - farGap - length, length};
        return std::pair{start, length};
    };
    const auto [x, w] = axis(design.x(), design.width(), designSize.width(), parentSize.width(), locks & LockLeft,
                             locks & LockRight);
    const auto [y, h] = axis(design.y(), design.height(), designSize.height(), parentSize.height(), locks & LockTop,
                             locks & LockBottom);
    return QRect(x, y, w, h);
}

QFont DesignFont(const QString& family, int pointSize, bool bold)
{
    QFont font = theme::themeFont(family, pointSize);
    font.setBold(bold);
    return font;
}

QString ColorName(unsigned rgb)
{
    return QColor::fromRgb(rgb & 0xFFFFFFu).name();
}
