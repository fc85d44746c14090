/*
 * Keeps one text and one alignment code per panel, rebuilding both lists from the comma-separated
 * strings whenever the panel count, Text or Orientation is set. Opening docks the bar in its
 * parent and records its distances to the right and bottom edges, which each later resize of the
 * parent reuses. Painting computes the baseline and fills the background, then DrawPanels sets the
 * panel step and usable width that DrawStrings relies on, so that order must stay.
 */
#include "InfoBar.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "Theme.h"

namespace {

// Splits at "," without trimming; an empty text has no fields.
QStringList splitFields(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Empty parts are kept so that each field stays with its panel: "a,,b" gives three fields, the
    // second empty.
    return text.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// Trims or pads at the end, so the remaining entries keep their panel. A negative count empties
// the list.
void resizeList(QStringList& list, int count)
{
    count = std::max(0, count);
    while (list.size() > count)
        list.removeLast();
    while (list.size() < count)
        list.append(QString());
}

}  // namespace

InfoBar::InfoBar(QWidget* parent)
    : QWidget(parent), mTextColor(theme::rgb(theme::kInfoBarTextDefault)),
      mBackgroundColor(theme::rgb(theme::kInfoBarBackgroundDefault)),
      mOutlineColor(theme::rgb(theme::kInfoBarOutlineDefault))
{
}

void InfoBar::setNumberPanels(int count)
{
    mNumberPanels = count;
    // Texts go first: SetupPanelOrientation fills codes only as far as the text list reaches.
    SetupPanelText();
    SetupPanelOrientation();
    update();
}

void InfoBar::setText(const QString& text)
{
    mText = text;
    SetupPanelText();
    SetupPanelOrientation();
    update();
}

void InfoBar::setOrientation(const QString& orientation)
{
    mOrientation = orientation;
    SetupPanelText();
    SetupPanelOrientation();
    update();
}

void InfoBar::SetPanelText(int panel, const QString& text, int alignment)
{
    // The list size is checked too because, before any setup has run, the count is already 1 while
    // the list is still empty.
    if (panel < 1 || panel > mNumberPanels || panel > mPanelText.size())
        return;
    mPanelText[panel - 1] = text;
    if (panel <= mPOrient.size()) {
        switch (alignment) {
        case 0: mPOrient[panel - 1] = QStringLiteral("L"); break;
        case 1: mPOrient[panel - 1] = QStringLiteral("R"); break;
        case 2: mPOrient[panel - 1] = QStringLiteral("C"); break;
        default: break;
        }
    }
    update();
}

QString InfoBar::GetPanelText(int panel) const
{
    if (panel < 1 || panel > mNumberPanels || panel > mPanelText.size())
        return QString();
    return mPanelText[panel - 1];
}

void InfoBar::SetupPanelText()
{
    // Non-empty texts already in the panels win over Text.
    const QString old = mPanelText.join(QLatin1Char(','));
    resizeList(mPanelText, mNumberPanels);
    const QStringList fields = splitFields(mText);
    for (int i = 0; i < std::min<int>(fields.size(), mPanelText.size()); ++i)
        mPanelText[i] = fields[i];
    // For example, panels "A" and "" with a new Text of "x,y" end up as "A" and "y".
    if (!old.isEmpty()) {
        const QStringList kept = splitFields(old);
        for (int i = 0; i < std::min<int>(kept.size(), mPanelText.size()); ++i) {
            if (!kept[i].isEmpty())
                mPanelText[i] = kept[i];
        }
    }
}

// Replaces all codes, including those set by SetPanelText. With four panels, "r,c" gives R, C, L,
// L.
void InfoBar::SetupPanelOrientation()
{
    resizeList(mPOrient, mNumberPanels);
    const QStringList fields = splitFields(mOrientation);
    const int last = std::min<int>(mPanelText.size(), mPOrient.size());
    const int given = std::min<int>(fields.size(), last);
    for (int j = 0; j < given; ++j)
        mPOrient[j] = fields[j].toUpper();
    for (int j = given; j < last; ++j)
        mPOrient[j] = QStringLiteral("L");
}

void InfoBar::EnsureOpen()
{
    if (!mOpened)
        Event_Open();
}

void InfoBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    EnsureOpen();
}

void InfoBar::Event_Open()
{
    // Set first, because setVisible below can deliver a show event that calls EnsureOpen again.
    mOpened = true;
    PrintFont = QStringLiteral("Gill Sans");
    QWidget* window = parentWidget();
    const int barHeight = kBarHeight;
    // Without a parent, adding the gap here cancels its subtraction below, so the bar keeps its
    // own width.
    const int windowWidth = window ? window->width() : width() + kRightGap;
    const int windowHeight = window ? window->height() : barHeight;
    TextSize = barHeight - 5;
    setGeometry(0, windowHeight - barHeight, windowWidth - kRightGap, barHeight);
    // Locked to the left, right and bottom edges of the window.
    mRightDistance = windowWidth - width();
    mBottomDistance = windowHeight - y();
    if (window)
        window->installEventFilter(this);
    setVisible(true);
    setEnabled(true);
    setFocusPolicy(Qt::NoFocus);
    // Qt then skips erasing the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (mPanelText.isEmpty()) {
        SetupPanelText();
        SetupPanelOrientation();
    }
    emit Open(this);
}

bool InfoBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followWindow();
    return QWidget::eventFilter(watched, event);
}

void InfoBar::followWindow()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    // With distances 14 and 18, a parent resized to 500 x 350 puts the bar at y 332 with width
    // 486.
    setGeometry(0, window->height() - mBottomDistance, window->width() - mRightDistance, height());
}

void InfoBar::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter g(this);
    g.setFont(theme::themeFont(PrintFont, TextSize));
    const QFontMetricsF metrics(g.font(), this);
    const double textHeight = metrics.lineSpacing();
    // The text height cancels out, leaving (h + ascent) / 2 - 2: height 18 and ascent 12 give
    // baseline 13.
    yPos = theme::toPixel((h - textHeight) / 2.0 + (textHeight + metrics.ascent()) / 2.0 - 2.0);

    g.fillRect(0, 0, w, h, mBackgroundColor);
    g.setPen(mOutlineColor);
    g.setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel beyond the rectangle's size, hence the - 1.
    g.drawRect(0, 0, w - 1, h - 1);

    // Handlers share this painter: a font they leave set is also used for the panel texts, though
    // yPos is already fixed.
    emit Paint(this, &g);

    DrawPanels(g, w, h);
    DrawStrings(g);
}

//   |(2)<text of panel 1>(2)|(2)<text of panel 2>(2)|
//   0                  PanelStep               2 x PanelStep
void InfoBar::DrawPanels(QPainter& g, int width, int height)
{
    // A count of zero or less is laid out as one panel, without separators.
    const int n = std::max(1, mNumberPanels);
    if (n == 1) {
        MaxTextWidth = width - 4;
        PanelStep = 0;
        return;
    }
    PanelStep = theme::toPixel(static_cast<double>(this->width()) / n);
    // Leaves 2 pixels on each side: width 400 with four panels gives step 100 and text width 96.
    MaxTextWidth = PanelStep - 4;
    g.setPen(mOutlineColor);
    for (int i = 1; i < n; ++i)
        g.drawLine(i * PanelStep, 0, i * PanelStep, height);
    SetupPanelOrientation();
}

void InfoBar::DrawStrings(QPainter& g)
{
    g.setPen(mTextColor);
    const QFontMetricsF metrics(g.font(), this);
    // The smallest of the three bounds the loop, so neither list is read past its end.
    const int panels = std::min<int>({mNumberPanels, int(mPanelText.size()), int(mPOrient.size())});
    for (int i = 0; i < panels; ++i) {
        const int left = i * PanelStep + 2;
        const QString& text = mPanelText[i];
        const QString& code = mPOrient[i];
        int x;
        if (code.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0) {
            x = left;
        } else if (code.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0) {
            // In the second panel of step 100, a text 30 wide starts at 102 + 96 - 30 = 168;
            // centred, it starts at 135.
            x = theme::toPixel(left + MaxTextWidth - metrics.horizontalAdvance(text));
        } else if (code.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
            x = theme::toPixel(left + MaxTextWidth / 2.0 - metrics.horizontalAdvance(text) / 2.0);
        } else {
            // Any other code leaves the panel without text.
            continue;
        }
        const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, MaxTextWidth));
        g.drawText(QPointF(x, yPos), shown);
    }
}
