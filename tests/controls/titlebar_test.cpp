// The title bar: moving itself over its window's title strip, the inverse
// colour and placement of the title, the gradient and its rounded corners,
// the represented file, and the gradient picture routine.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QMainWindow>
#include <stdexcept>

#include "BlackWindowTitleBar.h"
#include "Theme.h"
#include "TitleStripWindow.h"
#include "support/ControlsTestSupport.h"

using namespace controls_test;

namespace {

// The window owns the bar through Qt's parent chain, so bar is a plain pointer that stays valid
// just as long as window lives. Moving a Shown moves the unique_ptr and not the window itself, so
// a returned copy of bar still points at the same widget.
struct Shown {
    std::unique_ptr<TitleStripWindow> window;
    BlackWindowTitleBar* bar = nullptr;
};

// A window of the given content size and background with a bar placed the way
// the main window places it.
Shown shownTitleBar(int width, const QString& title, QRgb back = 0x000000, bool gradiated = false,
                    bool fullScreenButton = false)
{
    Shown s;
    s.window = std::make_unique<TitleStripWindow>();
    s.window->setContentSize(width, 200);
    s.window->setHasBackColor(true);
    s.window->setBackColor(QColor(back));
    s.window->setFullScreenButton(fullScreenButton);
    s.window->setWindowTitle(title);
    s.bar = new BlackWindowTitleBar(s.window->contentArea());
    // A deliberately wrong place and size: the tests expect (0, 0, width, 21) afterwards, so a bar
    // that failed to move itself when it opened would be noticed.
    s.bar->setGeometry(33, -134, 100, 100);
    s.bar->setGradiated(gradiated);
    // Showing comes last because the bar opens with its window; background, button, title and
    // gradient are all set by then, and the events processed here let the move and layout finish
    // before a test measures anything.
    showAndSettle(s.window.get());
    return s;
}

// Columns that hold pixels of the title's colour (strongly so).
std::vector<int> titleColumns(const QImage& image, QRgb colour)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb c = rgbAt(image, x, y);
            // Compares grey values, not hues, and skips pixels that are not fully opaque. For
            // white (255) a pixel counts above 195. For 0xCC9966 the grey is 162 and its
            // background 0x336699 has 92, a distance of 70, so the band behind the title stays out
            // with the limit at 60.
            if (alphaAt(image, x, y) == 255 && std::abs(qGray(c) - qGray(colour)) < 60) {
                columns.push_back(x);
                // One hit is enough, so each column is listed once and in ascending order; callers
                // rely on this when they take front() and back() as the left and right edge of the
                // title.
                break;
            }
        }
    }
    return columns;
}

// The bar's own paint on a transparent picture, so that what it leaves
// transparent can be told apart from what lies below it.
QImage paintedAlone(QWidget* bar)
{
    QApplication::processEvents();
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawWindowBackground is left out of the flags, so Qt does not fill the widget's background
    // first and pixels the bar does not paint keep alpha 0.
    bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Straight alpha again, because QImage::pixel gives the stored components and premultiplied
    // ones would be darkened wherever a pixel is partly transparent.
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(TitleBarOpen, MovesOverTheWindowsTitleStrip)
{
    Shown s = shownTitleBar(600, QStringLiteral("Varnolt"));
    EXPECT_TRUE(s.bar->isOpened());
    EXPECT_EQ(s.bar->parentWidget(), s.window.get());
    EXPECT_EQ(s.window->contentArea()->geometry(), QRect(0, 21, 600, 200));
    EXPECT_EQ(s.bar->geometry(), QRect(0, 0, 600, 21));
    // Left 0, Top -21 in content coordinates.
    EXPECT_EQ(s.bar->mapTo(s.window.get(), QPoint(0, 0)) - s.window->contentArea()->pos(), QPoint(0, -21));
    EXPECT_TRUE(s.bar->isVisible());
    EXPECT_EQ(s.window->Width(), 600);
    // Height() reports the content alone: 200, although the strip adds 21 rows above it.
    EXPECT_EQ(s.window->Height(), 200);
}

// Resized after it opened, the window keeps its whole title strip: the bar
// follows its width, and the title stays whole, centred on the new width.
TEST(TitleBarOpen, FollowsTheWindowsWidth)
{
    const QString title = QStringLiteral("Varnolt");
    Shown s = shownTitleBar(600, title);
    const auto atOpening = titleColumns(paintedAlone(s.bar), 0xFFFFFF);
    ASSERT_FALSE(atOpening.empty());
    // The extent of the uncut title, used as the reference for every later width. The same text in
    // the same font must span the same number of columns, so a smaller extent means that part of
    // it is missing.
    const int titleWidth = atOpening.back() - atOpening.front();
    const double S = QFontMetricsF(s.bar->font(), s.bar).horizontalAdvance(title);
    // Grows, grows slightly, then shrinks twice, the last time below the opening width of 600, so
    // that both directions of resizing are covered on one window.
    for (const int width : {1200, 1230, 700, 510}) {
        SCOPED_TRACE(width);
        s.window->setContentSize(width, 200);
        QApplication::processEvents();
        EXPECT_EQ(s.bar->geometry(), QRect(0, 0, width, 21));
        const auto columns = titleColumns(paintedAlone(s.bar), 0xFFFFFF);
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns.back() - columns.front(), titleWidth) << "the title is cut";
        // The title is centred 6 pixels left of the middle, but starts at 70 at the earliest. With
        // width 1200 and a title 50 wide, x is 600 - 6 - 25 = 569. The first strong column may lie
        // up to 3 further right, since a glyph need not begin with a fully covered pixel.
        const int x = theme::toPixel(std::max(70.0, width / 2.0 - 6 - S / 2.0));
        EXPECT_GE(columns.front(), x);
        EXPECT_LE(columns.front(), x + 3);
    }
}

TEST(TitleBarOpen, StripWindowInsideAMainWindow)
{
    // Here the strip window is a child and not the top level, so the bar must find it by walking
    // up to the strip rather than by asking for window(). The file path is expected on the frame,
    // and the title on both.
    QMainWindow frame;
    auto* strip = new TitleStripWindow;
    frame.setCentralWidget(strip);
    strip->setHasBackColor(true);
    strip->setBackColor(0x000000);
    strip->setWindowTitle(QStringLiteral("Varnolt"));
    frame.resize(500, 300);
    auto* bar = new BlackWindowTitleBar(strip->contentArea());
    bar->setGeometry(33, -134, 100, 100);
    showAndSettle(&frame);
    EXPECT_EQ(TitleStripWindow::of(bar), strip);
    EXPECT_EQ(bar->parentWidget(), strip);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 500, 21));
    EXPECT_FALSE(titleColumns(paintedAlone(bar), 0xFFFFFF).empty());
    bar->setWindowFile(FolderItem(QStringLiteral("/data/shop.db")));
    EXPECT_EQ(frame.windowFilePath(), QStringLiteral("/data/shop.db"));
    EXPECT_EQ(strip->windowTitle(), QStringLiteral("shop.db"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("shop.db"));
}

TEST(TitleBarColours, OppositeColour)
{
    // Each channel turns into 255 less its value: 0x33 becomes 0xCC, 0x66 becomes 0x99.
    struct Case {
        QColor in;
        QRgb out;
    } const cases[] = {
        {theme::rgb(0x000000), 0xFFFFFF},
        {theme::rgb(0xFFFFFF), 0x000000},
        {theme::rgb(0x336699), 0xCC9966},
        {QColor(0x12, 0x34, 0x56, 10), 0xEDCBA9},  // alpha dropped, result opaque
    };
    for (const Case& c : cases) {
        const QColor out = BlackWindowTitleBar::OppCol(c.in);
        EXPECT_EQ(theme::rgb24(out), c.out);
        EXPECT_EQ(out.alpha(), 255);
    }
}

TEST(TitleBarGradient, PictureGradientRowsAndColumns)
{
    BlackWindowTitleBar bar;
    struct Case {
        const char* name;
        int width, height;
        QGradientStops stops;
        bool vertical;
        std::vector<std::pair<int, QRgb>> lines;  // line index -> colour
        // clang-format off
    } const cases[] = {
        {"black window's gradient, 21 rows", 10, 21, {{0.0, theme::rgb(0x333333)}, {1.0, theme::rgb(0x000000)}}, true,
         {{0, 0x333333}, {1, 0x303030}, {10, 0x1A1A1A}, {20, 0x020202}}},
        {"first stop's position is not read", 10, 21, {{0.5, theme::rgb(0x333333)}, {1.0, theme::rgb(0x000000)}}, true,
         {{0, 0x333333}, {20, 0x020202}}},
        {"columns when not vertical", 11, 4, {{0.0, theme::rgb(0xFF0000)}, {1.0, theme::rgb(0x0000FF)}}, false,
         {{0, 0xFF0000}, {5, 0x8B0073}, {10, 0x1700E7}}},
        {"three stops", 5, 21, {{0.0, theme::rgb(0x000000)}, {0.5, theme::rgb(0xFFFFFF)}, {1.0, theme::rgb(0x000000)}}, true,
         {{0, 0x000000}, {10, 0xFFFFFF}, {20, 0x171717}}},
        {"a stop before the previous one draws nothing and goes back", 5, 20,
         {{0.0, theme::rgb(0x000000)}, {0.5, theme::rgb(0x646464)}, {0.25, theme::rgb(0xFFFFFF)}, {1.0, theme::rgb(0x0000FF)}}, true,
         // line 19: 255 x (1 - 14/15) is 16.99..., and the fraction is dropped
         {{0, 0x000000}, {4, 0x282828}, {5, 0xFFFFFF}, {10, 0xAAAAFF}, {19, 0x1010FF}}},
        {"two stops on one line give it the first colour", 5, 10,
         {{0.0, theme::rgb(0x000000)}, {0.0, theme::rgb(0xFF0000)}, {1.0, theme::rgb(0x00FF00)}}, true,
         {{0, 0xFF0000}, {9, 0x19E500}}},
        {"fewer than two stops: nothing drawn", 4, 4, {{0.0, theme::rgb(0x000000)}}, true, {{0, 0xFFFFFF}, {3, 0xFFFFFF}}},
        // 1e9 x 10 lines in the segment: the ten inside the picture are drawn,
        // at once, each still a step of 255 over so many that it stays black.
        {"a stop far past the end", 4, 10, {{0.0, theme::rgb(0x000000)}, {1e9, theme::rgb(0xFFFFFF)}}, true,
         {{0, 0x000000}, {9, 0x000000}}},
        {"a stop far before the start draws nothing", 4, 10,
         {{0.0, theme::rgb(0x000000)}, {-1e9, theme::rgb(0xFFFFFF)}, {1.0, theme::rgb(0x0000FF)}}, true,
         {{0, 0xFFFFFF}, {9, 0xFFFFFF}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = bar.PictureGradient(c.width, c.height, c.stops, c.vertical);
        ASSERT_EQ(picture.size(), QSize(c.width, c.height));
        for (auto [line, colour] : c.lines) {
            // The whole row (or column) has the colour, opaque.
            const int across = c.vertical ? c.width : c.height;
            // Checking every pixel across the line, with x and y swapped for columns, also catches
            // a gradient drawn in the wrong direction or short of the edge.
            for (int k = 0; k < across; ++k) {
                const int x = c.vertical ? k : line;
                const int y = c.vertical ? line : k;
                ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, colour) << "line " << line << " at " << k;
                ASSERT_EQ(qAlpha(picture.pixel(x, y)), 255);
            }
        }
    }
}

TEST(TitleBarPaint, GradiatedBlackWindow)
{
    Shown s = shownTitleBar(400, QStringLiteral("Varnolt"), 0x000000, true);
    const QImage image = paintedAlone(s.bar);
    // The gradient is sampled below at x 30, which is left of 70, where the title can start at the
    // earliest, so no glyph can cover the sample.
    ASSERT_EQ(image.size(), QSize(400, 21));
    // Top row at value 0.2, row 20 at 2, away from the title.
    EXPECT_EQ(rgbAt(image, 30, 0), 0x333333u);
    EXPECT_EQ(rgbAt(image, 30, 20), 0x020202u);
    EXPECT_EQ(alphaAt(image, 30, 0), 255);
    // Rounded top corners (12 x 12 arcs), square bottom rows from row 17 on.
    EXPECT_EQ(alphaAt(image, 0, 0), 0);
    EXPECT_EQ(alphaAt(image, 399, 0), 0);
    EXPECT_EQ(alphaAt(image, 6, 6), 255);
    EXPECT_EQ(alphaAt(image, 0, 10), 255);
    for (int y = 17; y < 21; ++y) {
        EXPECT_EQ(alphaAt(image, 0, y), 255) << y;
        EXPECT_EQ(alphaAt(image, 399, y), 255) << y;
    }
    EXPECT_EQ(alphaAt(image, 0, 17), 255);
    EXPECT_EQ(alphaAt(image, 399, 20), 255);
    // The title is white.
    EXPECT_FALSE(titleColumns(image, 0xFFFFFF).empty());
}

TEST(TitleBarPaint, PlainBlackWindowBandAndTitle)
{
    const QString title = QStringLiteral("Varnolt");
    Shown s = shownTitleBar(400, title);
    const QImage image = paintedAlone(s.bar);
    // The width left for the title: 325 of 400.
    const int A = 400 - 75;
    // Band from x0 (= the title's x here), rows 3 to 20, A wide, cut at 400.
    const auto columns = titleColumns(image, 0xFFFFFF);
    ASSERT_FALSE(columns.empty());
    const double S = QFontMetricsF(s.bar->font(), s.bar).horizontalAdvance(title);
    const int x0 = theme::toPixel(std::max(70.0, 400 / 2.0 - 6 - S / 2.0));
    // Without the gradient the bar paints a band behind the title only, so the pixel just left of
    // it, and column 10 further down, stay transparent.
    EXPECT_EQ(alphaAt(image, x0 - 1, 10), 0);
    EXPECT_EQ(alphaAt(image, x0, 2), 0);
    EXPECT_EQ(alphaAt(image, x0, 3), 255);
    EXPECT_EQ(rgbAt(image, x0, 20), 0x000000u);
    // The band would run past the bar, for example from 169 to 493, so the sample is held to the
    // last column, 399.
    EXPECT_EQ(rgbAt(image, std::min(399, x0 + A - 1), 20), 0x000000u);
    EXPECT_EQ(alphaAt(image, 10, 10), 0);
    // White title from x0 on.
    EXPECT_GE(columns.front(), x0);
    EXPECT_LE(columns.front(), x0 + 3);
}

TEST(TitleBarPaint, TitleStartsNoFurtherLeftThanTheWindowButtons)
{
    // A narrow window: the centred x would lie left of 70.
    Shown s = shownTitleBar(150, QStringLiteral("A rather long title"));
    // The centred start would be 75 - 6 - S/2, at most 69 for any title width S, so the minimum of
    // 70 applies whatever the font.
    const auto columns = titleColumns(paintedAlone(s.bar), 0xFFFFFF);
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(columns.front(), 70);
    EXPECT_LE(columns.front(), 73);
    // Shortened to the available width 150 - 75.
    EXPECT_LE(columns.back(), 70 + 75);
}

TEST(TitleBarPaint, FullScreenButtonNarrowsTheTitleNotItsPlace)
{
    // Sixty wide letters overflow both widths, so both titles are cut and start at 70; a title
    // that fitted would end at the same column in both windows.
    const QString title = QString(60, QLatin1Char('W'));
    Shown plain = shownTitleBar(400, title);
    Shown full = shownTitleBar(400, title, 0x000000, false, true);
    const auto a = titleColumns(paintedAlone(plain.bar), 0xFFFFFF);
    const auto b = titleColumns(paintedAlone(full.bar), 0xFFFFFF);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.front(), b.front());
    EXPECT_LE(a.back(), a.front() + 325);
    // 304 is 325 less the 21 that the full screen button takes.
    EXPECT_LE(b.back(), b.front() + 304);
    EXPECT_LT(b.back(), a.back());
}

TEST(TitleBarFile, RepresentedFileAndTitle)
{
    Shown s = shownTitleBar(400, QStringLiteral("Varnolt"));
    const int before = titleColumns(paintedAlone(s.bar), 0xFFFFFF).front();
    s.bar->setWindowFile(FolderItem(QStringLiteral("/tmp/some folder/shop.db")));
    EXPECT_EQ(s.window->windowFilePath(), QStringLiteral("/tmp/some folder/shop.db"));
    EXPECT_EQ(s.window->windowTitle(), QStringLiteral("shop.db"));
    ASSERT_TRUE(s.bar->WindowFile().has_value());
    s.bar->update();
    const auto columns = titleColumns(paintedAlone(s.bar), 0xFFFFFF);
    ASSERT_FALSE(columns.empty());
    // With a file the earliest start is 84, which is 14 further right than without one.
    EXPECT_GE(columns.front(), 84);
    (void)before;

    // Clearing the file empties the path but leaves the title that the file gave the window.
    s.bar->setWindowFile(std::nullopt);
    EXPECT_EQ(s.window->windowFilePath(), QString());
    EXPECT_EQ(s.window->windowTitle(), QStringLiteral("shop.db"));
    EXPECT_FALSE(s.bar->WindowFile().has_value());

    EXPECT_THROW(s.bar->setProxyIcon(nullptr, std::nullopt), std::invalid_argument);
}

TEST(TitleBarFile, CentringMovesSevenPixelsRightWithAFile)
{
    const QString title = QStringLiteral("Varnolt");
    Shown s = shownTitleBar(500, title);
    const int plain = titleColumns(paintedAlone(s.bar), 0xFFFFFF).front();
    // The file's name equals the title already shown, so the text width does not change and the
    // difference in columns is the shift alone: 7, half of the 14 by which the minimum start
    // moves.
    s.bar->setWindowFile(FolderItem(QStringLiteral("/tmp/Varnolt")));  // same title
    s.bar->update();
    const int withFile = titleColumns(paintedAlone(s.bar), 0xFFFFFF).front();
    EXPECT_EQ(withFile - plain, 7);
}

TEST(TitleBarPaint, InverseOfAColouredWindow)
{
    Shown s = shownTitleBar(400, QStringLiteral("Varnolt"), 0x336699);
    const QImage image = paintedAlone(s.bar);
    EXPECT_FALSE(titleColumns(image, 0xCC9966).empty());
    // titleColumns goes by grey and would accept another hue of like brightness, so the exact
    // colour is counted too. Blended glyph edges do not match it, which is why a low bound of 10
    // is used.
    int inverse = 0;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 21; ++y)
            inverse += rgbAt(image, x, y) == 0xCC9966;
    EXPECT_GT(inverse, 10);
}
