#include "BlackListbox.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

#include "NSScrollerCanvas.h"
#include "Theme.h"

namespace {

constexpr int kScrollerWidth = 14;
// The list reaches over the scroller's first pixel column.
constexpr int kListOverlap = 1;
// Gap between a row's left edge and its text.
constexpr int kCellTextIndent = 3;

// The inner list: the wheel goes to the owner, which moves the scroller; the
// list itself never scrolls on the wheel.
class InnerListBox : public QListWidget {
public:
    InnerListBox(BlackListbox* owner) : QListWidget(owner), mOwner(owner) {}

    void relayoutRows() { scheduleDelayedItemsLayout(); }
    // Lays out the rows now, if a layout is pending.
    void layOutNow() { executeDelayedItemsLayout(); }

    // Rows added since the last layout count as well.
    void setFirstVisibleRow(int row)
    {
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(row);
    }

    // The first visible row when the list is scrolled to its end.
    int lastFirstRow()
    {
        executeDelayedItemsLayout();
        return verticalScrollBar()->maximum();
    }

protected:
    // The focus frame lies over the rows: a focused list repaints whole when it
    // scrolls, so that no piece of the frame moves with the rows.
    void paintEvent(QPaintEvent* event) override
    {
        QListWidget::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter g(viewport());
        const int w = theme::kFocusMarkWidth;
        g.setPen(QPen(theme::rgb(theme::kFocusMark), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(viewport()->rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QListWidget::scrollContentsBy(dx, dy);
        if (hasFocus())
            viewport()->update();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QListWidget::focusOutEvent(event);
        viewport()->update();
    }

    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = theme::wheelDeltaPixels(event);
        const QPoint at = event->position().toPoint();
        if (mOwner->iLB_MouseWheel(this, at.x(), at.y(), delta.x(), delta.y())) {
            event->accept();
        } else {
            QListWidget::wheelEvent(event);
        }
    }

private:
    BlackListbox* mOwner;
};

// Paints every row: the background by selection (no highlight of the list's
// own), then the text in the colour for that selection state.
class DarkRowDelegate : public QStyledItemDelegate {
public:
    explicit DarkRowDelegate(BlackListbox* owner) : QStyledItemDelegate(owner), mOwner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->fillRect(option.rect, theme::rgb(selected ? theme::kSelectedRowBackground : theme::kRowBackground));
        painter->setPen(selected ? theme::rgb(theme::kSelectedRowText) : mOwner->TextColor());
        painter->setFont(option.font);
        const QRect textRect = option.rect.adjusted(kCellTextIndent, 0, 0, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString shown = QFontMetrics(option.font).elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), mOwner->RowHeight());
    }

private:
    BlackListbox* mOwner;
};

constexpr int kRowTagRole = Qt::UserRole;
constexpr int kCellTagRole = Qt::UserRole + 1;

// Line height of a font at a size, measured on a picture of 1 x 1 pixels.
int measureTextHeight(const QFont& font)
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    return QFontMetrics(font, &picture).lineSpacing();
}

}  // namespace

BlackListbox::BlackListbox(QWidget* parent) : QWidget(parent), mTextColor(theme::rgb(theme::kRowTextDefault))
{
    resize(300, 300);
    _CreateControls0();
}

void BlackListbox::_CreateControls0()
{
    // The scroller first, then the list, so the list lies above it.
    auto* scroll = new NSScrollerCanvas(this);
    scroll->setObjectName(QStringLiteral("iScroll"));
    scroll->setGeometry(286, 0, kScrollerWidth, 300);
    scroll->setValue(0.0);
    scroll->setMaxValue(100);
    scroll->setMinValue(0);
    scroll->setDarkKnob(false);
    scroll->setMiniSize(false);
    connect(scroll, &NSScrollerCanvas::ValueChanged, this, &BlackListbox::iScroll_ValueChanged);

    auto* list = new InnerListBox(this);
    list->setObjectName(QStringLiteral("iLB"));
    list->setGeometry(0, 0, 287, 300);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideRight);
    list->setFont(theme::themeFont(mListFontName, mListFontSize));
    list->setItemDelegate(new DarkRowDelegate(this));
    // Row positions below the last row are black as well.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, theme::rgb(theme::kRowBackground));
    list->setPalette(palette);
    list->viewport()->setAutoFillBackground(true);
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { iLB_Change(list); });
    // The keyboard focus goes to the rows (Tab, a click); the scroller takes none.
    setFocusProxy(list);
    // Keys, a row scrolled into view, a new height: the knob follows the list
    // whatever moved it.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showListPosition(); });
}

NSScrollerCanvas* BlackListbox::iScroll() const
{
    return findChild<NSScrollerCanvas*>(QStringLiteral("iScroll"), Qt::FindDirectChildrenOnly);
}

QListWidget* BlackListbox::iLB() const
{
    return findChild<QListWidget*>(QStringLiteral("iLB"), Qt::FindDirectChildrenOnly);
}

int BlackListbox::ListIndex() const
{
    const QModelIndexList rows = iLB()->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void BlackListbox::setListIndex(int row)
{
    QListWidget* list = iLB();
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        list->clearSelection();
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
}

bool BlackListbox::isSelectable() const
{
    return iLB()->selectionMode() != QAbstractItemView::NoSelection;
}

void BlackListbox::setSelectable(bool selectable)
{
    iLB()->setSelectionMode(selectable ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}

int BlackListbox::ListCount() const
{
    return iLB()->count();
}

bool BlackListbox::Border() const
{
    return iLB()->frameShape() != QFrame::NoFrame;
}

void BlackListbox::setBorder(bool border)
{
    iLB()->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

int BlackListbox::rowHeightForTextHeight(int textHeight)
{
    return theme::toPixel(textHeight * 1.25);
}

void BlackListbox::setTextFont(const QString& font)
{
    // Only the font goes to the list; it keeps the size it has.
    mTextFont = font;
    mListFontName = mTextFont;
    iLB()->setFont(theme::themeFont(mListFontName, mListFontSize));
    applyRowHeight();
}

void BlackListbox::setTextSize(int size)
{
    mTextSize = size;
    mListFontSize = mTextSize;
    iLB()->setFont(theme::themeFont(mListFontName, mListFontSize));
    applyRowHeight();
}

void BlackListbox::applyRowHeight()
{
    // Measured with the font and size as assigned to this list, each time.
    const int textHeight = measureTextHeight(theme::themeFont(mTextFont, mTextSize));
    mDefaultRowHeight = rowHeightForTextHeight(textHeight);
    static_cast<InnerListBox*>(iLB())->relayoutRows();
    iLB()->viewport()->update();
}

int BlackListbox::RowHeight() const
{
    if (mDefaultRowHeight > 0)
        return mDefaultRowHeight;
    // The design font's own height, measured once.
    if (mDesignRowHeight < 0)
        mDesignRowHeight = rowHeightForTextHeight(measureTextHeight(iLB()->font()));
    return mDesignRowHeight;
}

int BlackListbox::ScrollPosition() const
{
    return iLB()->verticalScrollBar()->value();
}

void BlackListbox::DeleteAllRows()
{
    iLB()->clear();
    // Emptied, the list stands at its first row, and the rows added next start
    // from there, however many come in one step.
    static_cast<InnerListBox*>(iLB())->layOutNow();
    iScroll()->setVisible(false);
}

void BlackListbox::AddRow()
{
    iLB()->addItem(QString());
    setScrollRange();
}

void BlackListbox::AddRow(const QString& text)
{
    iLB()->addItem(text);
    setScrollRange();
}

void BlackListbox::AddRows(const QStringList& texts)
{
    // No rows, no AddRow: the scroller stays as it is.
    if (texts.isEmpty())
        return;
    // One insertion into the list's model; the layout it asks for is made
    // once, when the scroll range below needs the list's last row.
    iLB()->addItems(texts);
    setScrollRange();
}

void BlackListbox::checkCell(const char* operation, int row, int column) const
{
    const int count = ListCount();
    if (row < 0 || row >= count) {
        throw std::out_of_range(QStringLiteral("BlackListbox.%1: row %2 does not exist (the list has %3 rows)")
                                    .arg(QLatin1String(operation))
                                    .arg(row)
                                    .arg(count)
                                    .toStdString());
    }
    if (column != 0) {
        throw std::out_of_range(QStringLiteral("BlackListbox.%1: column %2 does not exist (the list has column 0 only)")
                                    .arg(QLatin1String(operation))
                                    .arg(column)
                                    .toStdString());
    }
}

QString BlackListbox::Cell(int row, int column) const
{
    checkCell("Cell", row, column);
    return iLB()->item(row)->text();
}

void BlackListbox::setCell(int row, int column, const QString& text)
{
    checkCell("Cell", row, column);
    iLB()->item(row)->setText(text);
}

QVariant BlackListbox::RowTag(int row) const
{
    checkCell("RowTag", row, 0);
    return iLB()->item(row)->data(kRowTagRole);
}

void BlackListbox::setRowTag(int row, const QVariant& value)
{
    checkCell("RowTag", row, 0);
    iLB()->item(row)->setData(kRowTagRole, value);
}

QVariant BlackListbox::CellTag(int row, int column) const
{
    checkCell("CellTag", row, column);
    return iLB()->item(row)->data(kCellTagRole);
}

void BlackListbox::setCellTag(int row, int column, const QVariant& value)
{
    checkCell("CellTag", row, column);
    iLB()->item(row)->setData(kCellTagRole, value);
}

void BlackListbox::RefreshScroll()
{
    setScrollRange();
}

void BlackListbox::setScrollRange()
{
    layoutInner();  // a hidden list gets its resize event only when shown
    const int n = ListCount();
    const int h = RowHeight();
    const int listHeight = iLB()->height();
    NSScrollerCanvas* scroll = iScroll();
    scroll->setMaxValue((n + 1) * h - listHeight);
    scroll->setVisible(true);
    // A new range moves the knob (it keeps its share of the slot), and one that
    // emptied and came back finds the list at its first row: the knob goes to
    // where the list is.
    showListPosition();
}

void BlackListbox::showListPosition()
{
    NSScrollerCanvas* scroll = iScroll();
    const int h = RowHeight();
    // Before the scroller has opened it has no position to show.
    if (mShowingListPosition || h <= 0 || !scroll->isOpened())
        return;
    mShowingListPosition = true;
    const int row = ScrollPosition();
    const int lastRow = static_cast<InnerListBox*>(iLB())->lastFirstRow();
    // The row the knob stands for, as iScroll_ValueChanged scrolls to it.
    const int knobRow = std::min(theme::toPixel(scroll->Value() / h), std::max(0, lastRow));
    if (knobRow != row) {
        double value = double(row) * h;
        if (row == 0)
            value = scroll->MinValue();
        else if (row >= lastRow)
            value = scroll->MaxValue();
        scroll->setValue(std::clamp(value, double(scroll->MinValue()), double(scroll->MaxValue())));
    }
    mShowingListPosition = false;
}

void BlackListbox::iScroll_ValueChanged(NSScrollerCanvas*, double)
{
    const int h = RowHeight();
    if (h <= 0)
        return;
    static_cast<InnerListBox*>(iLB())->setFirstVisibleRow(theme::toPixel(iScroll()->Value() / h));
}

bool BlackListbox::iLB_MouseWheel(QListWidget*, int, int, int, int deltaY)
{
    NSScrollerCanvas* scroll = iScroll();
    scroll->setValue(scroll->Value() + deltaY);
    return true;
}

void BlackListbox::iLB_Change(QListWidget*)
{
    emit Change(this);
}

void BlackListbox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutInner();
}

void BlackListbox::layoutInner()
{
    // The scroller keeps to the right edge, 14 wide; the list fills the rest
    // and one column more.
    const int w = width();
    const int h = height();
    iScroll()->setGeometry(w - kScrollerWidth, 0, kScrollerWidth, h);
    iLB()->setGeometry(0, 0, w - kScrollerWidth + kListOverlap, h);
}
