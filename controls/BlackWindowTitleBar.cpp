#include "BlackWindowTitleBar.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <stdexcept>

#include "Theme.h"
#include "TitleStripWindow.h"

namespace {

// The window's figures the bar paints from, read fresh at every paint.
struct WindowLook {
    int width = 0;
    QColor back;
    QString title;
    bool fullScreenButton = false;
};

WindowLook lookOf(const QWidget* bar)
{
    WindowLook look;
    if (const TitleStripWindow* strip = TitleStripWindow::of(bar)) {
        look.width = strip->Width();
        look.back = strip->BackColor();
        look.fullScreenButton = strip->FullScreenButton();
        look.title = strip->windowTitle();
    } else {
        const QWidget* window = bar->window();
        look.width = window->width();
        look.back = window->palette().color(QPalette::Window);
        look.title = window->windowTitle();
    }
    look.back = theme::rgb(theme::rgb24(look.back));
    return look;
}

}  // namespace

BlackWindowTitleBar::BlackWindowTitleBar(QWidget* parent) : QWidget(parent) {}

void BlackWindowTitleBar::setWindowFile(const FolderItemRef& file)
{
    QWidget* strip = TitleStripWindow::of(this);
    setProxyIcon(strip ? strip : window(), file);
    mWindowFile = file;
}

void BlackWindowTitleBar::setGradiated(bool gradiated)
{
    mGradiated = gradiated;
    update();
}

void BlackWindowTitleBar::setProxyIcon(QWidget* window, const FolderItemRef& file)
{
    if (!window) {
        throw std::invalid_argument("BlackWindowTitleBar.setProxyIcon: no window was given");
    }
    QWidget* target = window->window();
    if (file) {
        target->setWindowFilePath(file->NativePath());
        // The title of this bar's own window (the strip's and the frame's).
        const QString name = file->Name();
        if (TitleStripWindow* strip = TitleStripWindow::of(this))
            strip->setWindowTitle(name);
        this->window()->setWindowTitle(name);
    } else {
        target->setWindowFilePath(QString());
    }
}

// Inverts each channel: red 30 becomes 225. Alpha is not carried over.
QColor BlackWindowTitleBar::OppCol(const QColor& color)
{
    const QRgb value = theme::rgb24(color);
    const int red = (value >> 16) & 255;
    const int green = (value >> 8) & 255;
    const int blue = value & 255;
    return QColor(255 - red, 255 - green, 255 - blue);
}

QImage BlackWindowTitleBar::PictureGradient(int width, int height, const QGradientStops& stops, bool vertical) const
{
    QImage picture(std::max(0, width), std::max(0, height), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    if (picture.isNull())
        return picture;
    QPainter g(&picture);
    long long offset = 0;
    const int length = vertical ? height : width;
    for (int i = 0; i + 1 < stops.size(); ++i) {
        const QColor c1 = stops[i].second;
        const QColor c2 = stops[i + 1].second;
        // A segment starts where the previous one ended, the first at 0.
        const int n = theme::toPixel(stops[i + 1].first * length - static_cast<double>(offset));
        // Only the segment's lines that fall inside the picture are drawn: the
        // others would show nothing, and a stop far outside 0..1 would make
        // billions of them.
        const long long from = std::max<long long>(0, -offset);
        const long long to = std::min<long long>(n, length - 1 - offset);
        for (long long j = from; j <= to; ++j) {
            // Two stops on the same line give that line the first colour.
            const double r = n == 0 ? 0.0 : static_cast<double>(j) / n;
            const auto mix = [r](int a, int b) { return theme::toPixel(a * (1.0 - r) + b * r); };
            g.setPen(QColor(mix(c1.red(), c2.red()), mix(c1.green(), c2.green()), mix(c1.blue(), c2.blue())));
            const int line = static_cast<int>(offset + j);
            if (vertical) {
                g.drawLine(QPoint(-1, line), QPoint(picture.width() + 1, line));
            } else {
                g.drawLine(QPoint(line, -1), QPoint(line, picture.height() + 1));
            }
        }
        offset += n;
    }
    return picture;
}

void BlackWindowTitleBar::EnsureOpen()
{
    if (!mOpened)
        Event_Open();
}

void BlackWindowTitleBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    EnsureOpen();
}

void BlackWindowTitleBar::Event_Open()
{
    mOpened = true;
    TitleStripWindow* window = TitleStripWindow::of(this);
    if (window) {
        // Out of the content into the window's frame, in front of its strip.
        if (parentWidget() != window) {
            setParent(window);
        }
        raise();
        // Left 0, Top -21 in content coordinates.
        setGeometry(0, window->contentArea()->y() - kBarHeight, window->Width(), kBarHeight);
        show();
        window->update(window->titleStripRect());
    } else {
        // A window without a strip of its own: the same place, above the content.
        setGeometry(0, -kBarHeight, this->window()->width(), kBarHeight);
    }
    // From now on the strip keeps the window's full width.
    mFollowed = window ? static_cast<QWidget*>(window) : this->window();
    mFollowed->installEventFilter(this);
}

bool BlackWindowTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mFollowed && event->type() == QEvent::Resize) {
        // The strip's content area, which holds the window's width, is resized
        // after this; it is as wide as the strip itself.
        const int width = static_cast<QResizeEvent*>(event)->size().width();
        if (width != this->width())
            resize(width, height());
    }
    return QWidget::eventFilter(watched, event);
}

//   |(window buttons, 70)|(icon 14)|   <title, centred on W/2 - 6>   |(full screen 21)|
void BlackWindowTitleBar::paintEvent(QPaintEvent*)
{
    using theme::toPixel;
    const WindowLook look = lookOf(this);
    const int W = look.width;
    const int B = width();
    const int H = height();
    const QColor bc = look.back;
    const double S = QFontMetricsF(font(), this).horizontalAdvance(look.title);

    QImage buffer(B, H, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    if (mGradiated) {
        float hue = 0, saturation = 0, value = 0;
        bc.getHsvF(&hue, &saturation, &value);
        // Greys report hue -1, which becomes 0; with saturation 0 the hue has no effect. Black,
        // value 0, gets a top colour of value 0.2.
        const QColor lighter = QColor::fromHsvF(std::max(0.0f, hue), saturation, std::min(1.0f, value + 0.2f));
        const QGradientStops stops{{0.0, theme::rgb(theme::rgb24(lighter))}, {1.0, bc}};
        buffer = PictureGradient(B, H, stops, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);

        // Rounded top corners; the bottom 4 rows square again.
        QImage mask(B, H, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter m(&mask);
            m.setPen(Qt::NoPen);
            m.setBrush(Qt::black);
            m.drawRoundedRect(QRect(0, 0, B, H), 6, 6);
            m.fillRect(QRect(0, H - 4, B, H), Qt::black);
        }
        QPainter p(&buffer);
        // Multiplies the gradient by the mask's alpha, so the mask's black never shows. The block
        // ends this painter before the next one opens on the same image.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }

    QPainter p(&buffer);
    QFont titleFont = font();
    titleFont.setPointSize(13);
    titleFont.setBold(true);
    p.setFont(titleFont);

    const int iconGap = mWindowFile ? 14 : 0;
    const int fullScreenGap = look.fullScreenButton ? 21 : 0;
    // Room for the title: W = 400 with file and full screen button leaves 400 - 75 - 14 - 21 =
    // 290.
    const int A = W - 75 - iconGap - fullScreenGap;
    // Without the gradient the buffer stays transparent outside this rectangle, so what lies
    // beneath the bar shows through.
    if (!mGradiated) {
        const int x0 = toPixel(std::max<double>(70 + iconGap, B / 2.0 - 6 - S / 2.0 + iconGap / 2.0));
        p.fillRect(QRect(x0, 3, A, 21), bc);
    }
    p.setPen(OppCol(bc));
    // Icon gap and title are centred together. For W = 400, S = 100 and a file, x is 200 - 6 - 50
    // + 7 = 151, so the pair spans 137 to 251 around 194. A long title stops at 70 plus the gap,
    // clear of the window buttons.
    const int x = toPixel(std::max<double>(70 + iconGap, W / 2.0 - 6 - S / 2.0 + iconGap / 2.0));
    if (A > 0) {
        const QString shown = QFontMetricsF(titleFont, this).elidedText(look.title, Qt::ElideRight, A);
        p.drawText(QPointF(x, 16), shown);
    }
    p.end();

    QPainter g(this);
    g.drawImage(0, 0, buffer);
}
