#pragma once
// BlackListbox: the dark theme's list. A single column of texts on black rows
// (text in TextColor, white by default), the selected row light yellow with
// blue text, and a themed vertical scroller (NSScrollerCanvas) along the right
// edge in place of the list's own scroll bars.
//
// It is a container of two controls: the scroller "iScroll" (created first)
// and the inner list "iLB". The scroller's Value is a pixel offset into the
// rows and picks the list's first visible row; the wheel over the list moves
// the scroller; AddRow and RefreshScroll (which the owner calls after resizing
// the list) set the scroller's range to (rows + 1) x row height - list height;
// AddRows appends many rows and sets the range once.
// The knob always shows the list's position: when anything else moves the
// list (keys, a row scrolled into view, a new height or range), the knob
// follows it.
//
// Change is raised, with the list as sender, each time the inner list reports
// a change of its selection.
//
// The rows take the keyboard focus (by Tab or a click; the container passes
// it on to them), and a focused list shows a frame in the theme's focus
// colour. A list that is not selectable (display only) takes no choice of a
// row by mouse or keys, yet scrolls like any other: wheel, knob, track, keys.
// (A disabled widget would take none of these, so such a list stays enabled.)

#include <QColor>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class NSScrollerCanvas;
class QWheelEvent;

class BlackListbox : public QWidget {
    Q_OBJECT
public:
    explicit BlackListbox(QWidget* parent = nullptr);

    // The selected row, -1 when none. Setting a row outside 0..ListCount-1
    // clears the selection.
    int ListIndex() const;
    void setListIndex(int row);
    int ListCount() const;

    // True (the default) when the user can choose a row. Code can set
    // ListIndex either way.
    bool isSelectable() const;
    void setSelectable(bool selectable);

    bool Border() const;
    void setBorder(bool border);

    // "System" and 0 until assigned (the rows are drawn in "Gill Sans" 14 until
    // then). Assigning either passes it on to the inner list and sets the row
    // height to the measured text height x 1.25; the scroll range follows at the
    // next AddRow or RefreshScroll.
    QString TextFont() const { return mTextFont; }
    void setTextFont(const QString& font);
    int TextSize() const { return mTextSize; }
    void setTextSize(int size);

    // Colour of unselected row texts; shown from the next repaint on. The QRgb
    // form takes 24-bit values such as 0xFFFFFF.
    QColor TextColor() const { return mTextColor; }
    void setTextColor(const QColor& color) { mTextColor = color; }
    void setTextColor(QRgb rgb24) { setTextColor(QColor::fromRgb(rgb24 & 0xFFFFFF)); }

    void DeleteAllRows();
    void AddRow();
    void AddRow(const QString& text);
    // Appends one row for each text, in order, and sets the scroll range once:
    // the list ends with the rows and range of AddRow for each text, but is
    // laid out once, not once per row, so filling it takes time in step with
    // the rows. Rows appended below a scrolled list leave it at the row it
    // shows, and the knob there. No texts: nothing happens (the scroller is
    // not shown either).
    void AddRows(const QStringList& texts);
    // Cells, row and cell tags. Row and column count from 0; the list has the
    // one column 0. A row or column outside the list throws std::out_of_range.
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant& value);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& value);
    // Sets the scroller's range again; call it after the list's height changed.
    void RefreshScroll();

    // The inner controls (for the container's own use and for tests).
    NSScrollerCanvas* iScroll() const;
    QListWidget* iLB() const;

    // Height of one row as the inner list lays them out.
    int RowHeight() const;
    // Index of the first visible row of the inner list.
    int ScrollPosition() const;

    // Row height for a measured text height: text height x 1.25.
    static int rowHeightForTextHeight(int textHeight);

signals:
    void Change(BlackListbox* sender);

public:
    // Handlers of the inner controls' events.
    void iScroll_ValueChanged(NSScrollerCanvas* sender, double value);
    bool iLB_MouseWheel(QListWidget* sender, int x, int y, int deltaX, int deltaY);
    void iLB_Change(QListWidget* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _CreateControls0();
    void applyRowHeight();
    void setScrollRange();
    void layoutInner();
    void checkCell(const char* operation, int row, int column) const;
    // Puts the knob where the list is, when it stands for another row.
    void showListPosition();

    QString mTextFont = QStringLiteral("System");
    int mTextSize = 0;
    QColor mTextColor;
    int mDefaultRowHeight = -1;  // -1: the list font's own row height
    mutable int mDesignRowHeight = -1;
    // What the inner list was given last; its design font until then.
    QString mListFontName = QStringLiteral("Gill Sans");
    double mListFontSize = 14.0;
    bool mShowingListPosition = false;
};
