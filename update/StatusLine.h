#pragma once
// The update window's status line (lblInstallMessage): a plain-text label
// that shows its whole text. It sits in the place of one line; a text that
// needs more lines wraps (at word boundaries, or anywhere in a word longer
// than the line, such as a path) and the line grows upward, up to a given
// highest top. Only a text that does not fit even then is cut: its last shown
// line ends with an ellipsis, and the whole text is the tool tip.

#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>

namespace Vezi {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The place of one line of text, and the highest the top may reach when
    // the text needs more lines (the bottom stays where it is).
    void setPlace(const QRect& oneLine, int highestTop);
    // Sets the text and fits the line's height to it.
    void setText(const QString& text);

    // The lines as the status line shows them.
    QStringList shownLines() const;
    // Whether the text needs more lines than there is room for.
    bool isCut() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The whole text wrapped at width.
    QStringList wrappedLines(int width) const;
    int mostLines() const;
    void fitHeight();

    QRect mOneLine;
    int mHighestTop = 0;
};

}  // namespace Vezi
