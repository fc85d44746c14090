/*
 * Wraps, measures and paints the label's text itself instead of leaving that to QLabel. The
 * height, the cut test and the painted lines all derive from wrappedLines, so they follow the same
 * wrapping rules. A change of place, text or font leads to fitHeight, which does nothing until
 * setPlace has supplied a valid rectangle.
 */
#include "StatusLine.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace Vezi {

void StatusLine::setPlace(const QRect& oneLine, int highestTop)
{
    mOneLine = oneLine;
    mHighestTop = std::min(highestTop, oneLine.top());
    fitHeight();
}

// QLabel::setText is not virtual, so a call through a QLabel pointer skips the refit.
void StatusLine::setText(const QString& text)
{
    QLabel::setText(text);
    fitHeight();
}

QStringList StatusLine::wrappedLines(int width) const
{
    QString text = this->text();
    // QTextLayout breaks at a line separator, not at '\n'. Swapping one character for one keeps
    // the line offsets valid for text.mid below.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, font());
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString piece = text.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    return lines;
}

int StatusLine::mostLines() const
{
    // QRect::bottom() is top + height - 1, hence the + 1. A bottom of 119 and a highest top of 60
    // give 60 pixels, which is 3 lines at a spacing of 16.
    const int room = mOneLine.isValid() ? mOneLine.bottom() - mHighestTop + 1 : height();
    return std::max(1, room / std::max(1, fontMetrics().lineSpacing()));
}

bool StatusLine::isCut() const
{
    return wrappedLines(contentsRect().width()).size() > mostLines();
}

QStringList StatusLine::shownLines() const
{
    const int width = contentsRect().width();
    QStringList lines = wrappedLines(width);
    const int most = mostLines();
    if (lines.size() <= most)
        return lines;
    // With 5 lines and room for 3, the first two stay and the last three are joined, then elided
    // to one.
    const QString rest = lines.mid(most - 1).join(QLatin1Char(' '));
    lines = lines.mid(0, most - 1);
    lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
    return lines;
}

void StatusLine::fitHeight()
{
    if (!mOneLine.isValid())
        return;
    const int lines = std::min<int>(int(wrappedLines(mOneLine.width()).size()), mostLines());
    const int height = std::max(mOneLine.height(), lines * fontMetrics().lineSpacing());
    // The top is derived from the fixed bottom: with bottom 119 and height 32 it becomes 88.
    setGeometry(mOneLine.left(), mOneLine.bottom() + 1 - height, mOneLine.width(), height);
}

bool StatusLine::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (isCut())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    const bool handled = QLabel::event(event);
    // A new font alters both wrapping and line spacing, so the old height may no longer fit.
    if (event->type() == QEvent::FontChange)
        fitHeight();
    return handled;
}

void StatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const int lineHeight = fontMetrics().lineSpacing();
    int top = area.top();
    for (const QString& line : shownLines()) {
        const QRect place(area.left(), top, area.width(), lineHeight);
        style()->drawItemText(&painter, place, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(),
                              isEnabled(), line, foregroundRole());
        top += lineHeight;
    }
}

}  // namespace Vezi
