// The HTML viewer: a page given as text is asked about and shown; nothing
// the page names is fetched, neither from the local server nor from a file,
// and a picture that is not loaded leaves its place empty;
// a link asks CancelLoad and is never followed; a link with a target frame
// goes through NewWindow to the viewer that answers it; ShowURL can be
// replaced.
#include "HTMLViewer.h"
#include "LocalHttpServer.h"
#include "ScopedOverride.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Clicks the link whose text is text.
void clickLink(HTMLViewer& viewer, const QString& text)
{
    // The search starts at the top of the document and takes the first match, so the link's text
    // must not occur earlier on the page.
    const QTextCursor found = viewer.document()->find(text);
    // A failed ASSERT returns from this helper only; the calling test runs on without the click
    // having happened.
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside(viewer.document());
    // One character into the link, because the cursor position at its start lies on the link's
    // edge, where a click could miss it. cursorRect answers in viewport coordinates, which is why
    // the click is sent to the viewport and not to the viewer.
    inside.setPosition(found.selectionStart() + 1);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, Qt::NoModifier, viewer.cursorRect(inside).center());
}

// A viewer on screen with every load request recorded and answered by refuse.
struct RecordingViewer {
    HTMLViewer viewer;
    // Page loads and link clicks both add to this list, in the order they were asked, so tests
    // count both.
    QStringList asked;
    // Read at the moment of each request, so a test can change it between two loads or clicks.
    bool refuse = false;

    RecordingViewer()
    {
        viewer.resize(400, 300);
        viewer.show();
        // The answer goes back through the cancel reference, which works because the slot runs
        // directly, before the emitting code goes on. The lambda holds this, so a RecordingViewer
        // must stay where it was built and not be copied or moved.
        QObject::connect(&viewer, &HTMLViewer::CancelLoad, [this](const QString& url, bool& cancel) {
            asked << url;
            cancel = refuse;
        });
    }
};

TEST(HTMLViewerTest, APageIsAskedAboutUnderItsLocationThenShown)
{
    RecordingViewer r;
    r.viewer.LoadPage(QStringLiteral("<h1>Title</h1><p>Body</p>"), FolderItem(QStringLiteral("/tmp/notes page.html")));
    // The location is reported with its space as it is, not as %20.
    EXPECT_EQ(r.asked, QStringList({"file:///tmp/notes page.html"}));
    EXPECT_EQ(r.viewer.toPlainText(), "Title\nBody");

    // A refused load must leave the earlier page in place, not an empty viewer.
    r.refuse = true;
    r.viewer.LoadPage(QStringLiteral("<p>Other</p>"), FolderItem(QStringLiteral("/tmp/x.html")));
    EXPECT_EQ(r.viewer.toPlainText(), "Title\nBody");
}

TEST(HTMLViewerTest, NothingThePageNamesIsFetched)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Listen());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // Both addresses would be answered if asked for, so an empty request list means that nothing
    // was requested, not that a request failed.
    server.Route("/picture.png", LocalHttpServer::Body(png));
    server.Route("/style.css", LocalHttpServer::Body("p { color: red; }"));
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.png"));
    // The picture really exists beside the page, so the empty places checked below cannot come
    // from a missing file.
    ASSERT_TRUE(picture.save(local));

    RecordingViewer r;
    // The picture is named in three ways: by web address, by full file address and by a name
    // relative to the page, which lies in the same folder.
    const QString html = QStringLiteral("<link rel=\"stylesheet\" href=\"%1\"><p>Text<img src=\"%2\">"
                                        "<img src=\"file://%3\"><img src=\"local.png\"></p>")
                             .arg(server.Url("/style.css"), server.Url("/picture.png"), local);
    r.viewer.LoadPage(html, FolderItem(dir.filePath(QStringLiteral("page.html"))));
    r.viewer.grab();  // lays the page out and paints it
    QElapsedTimer timer;
    timer.start();
    // A request may be started from the event loop and arrive late. Running the loop for 200 ms
    // gives it time to reach the server; checking at once could pass too early.
    while (timer.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(server.Requests().isEmpty());
    for (const QString& name :
         {server.Url("/picture.png"), QStringLiteral("file://") + local, QStringLiteral("local.png")}) {
        // Not the picture: the one transparent pixel that stands in for any.
        const QImage resource = r.viewer.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        // The real picture is 8 by 8 and opaque red, so neither this size nor the zero alpha could
        // come from it.
        EXPECT_EQ(resource.size(), QSize(1, 1)) << name.toStdString();
        EXPECT_EQ(qAlpha(resource.pixel(0, 0)), 0) << name.toStdString();
    }
    // The page links its style sheet from the server only, so a local sheet that exists and has
    // content is asked for directly from the document.
    const QString css = dir.filePath(QStringLiteral("local.css"));
    QFile cssFile(css);
    ASSERT_TRUE(cssFile.open(QIODevice::WriteOnly));
    cssFile.write("p { color: red; }");
    cssFile.close();
    EXPECT_TRUE(r.viewer.document()
                    ->resource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(css))
                    .toByteArray()
                    .isEmpty());
    EXPECT_EQ(r.asked.size(), 1);  // the page itself, nothing else
}

TEST(HTMLViewerTest, APictureThatIsNotLoadedDrawsNothing)
{
    // With and without a size of its own; the toolkit would draw its
    // broken-picture icon in either place.
    for (const QString& html : {QStringLiteral("<p><img src=\"missing.png\" width=\"48\" height=\"48\"></p>"),
                                QStringLiteral("<p><img src=\"https://example.invalid/missing.png\"></p>")}) {
        SCOPED_TRACE(html.toStdString());
        RecordingViewer r;
        r.viewer.LoadPage(html, FolderItem(QStringLiteral("/tmp/page.html")));
        const QImage shown = r.viewer.viewport()->grab().toImage();
        // The page holds no text, so a viewport that draws nothing for the picture has this one
        // colour throughout.
        const QRgb background = r.viewer.viewport()->palette().color(QPalette::Base).rgb();
        int drawn = 0;
        for (int y = 0; y < shown.height(); ++y) {
            // Adds one for each pixel that differs from the background; even a thin frame around
            // the 48 by 48 place would make the count nonzero.
            for (int x = 0; x < shown.width(); ++x)
                drawn += shown.pixel(x, y) != background;
        }
        EXPECT_EQ(drawn, 0);
    }
}

TEST(HTMLViewerTest, ALinkAsksAndIsNotFollowedEvenWhenLetThrough)
{
    RecordingViewer r;
    QSignalSpy errors(&r.viewer, &HTMLViewer::Error);
    r.viewer.LoadPage(QStringLiteral("<p><a href=\"https://example.invalid/next\">next</a></p>"),
                      FolderItem(QStringLiteral("/tmp/n.html")));
    // Taken before the clicks, to show at the end that neither of them changed the page.
    const QString shown = r.viewer.toHtml();

    // A refused link ends quietly: it is asked about, but no Error follows.
    r.refuse = true;
    clickLink(r.viewer, QStringLiteral("next"));
    EXPECT_EQ(r.asked.last(), "https://example.invalid/next");
    EXPECT_EQ(errors.count(), 0);

    r.refuse = false;
    clickLink(r.viewer, QStringLiteral("next"));
    // Three requests by now: the page itself, the refused click and the click let through. Letting
    // a link through still loads nothing and reports kErrorNotLoaded instead.
    EXPECT_EQ(r.asked.size(), 3);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.first().at(0).toInt(), HTMLViewer::kErrorNotLoaded);
    EXPECT_EQ(r.viewer.toHtml(), shown);
}

TEST(HTMLViewerTest, LinksWithATargetFrameGoToTheNewWindowsViewer)
{
    RecordingViewer r;
    RecordingViewer other;
    // The second viewer records the address and refuses it, so the test ends at the question and
    // no load is tried there.
    other.refuse = true;
    int newWindows = 0;
    // The parameter is a reference to a pointer: the handler names the viewer that takes over the
    // link by assigning to it.
    QObject::connect(&r.viewer, &HTMLViewer::NewWindow, [&](HTMLViewer*& viewer) {
        ++newWindows;
        viewer = &other.viewer;
    });
    // The links vary in quoting, in the case of the attribute name and in the target. The first
    // also has &amp; in its address, which must reach the other viewer as a plain &.
    r.viewer.LoadPage(QStringLiteral("<p><a target=\"_blank\" href=\"rel/a.html?x=1&amp;y=2\">blank</a> "
                                     "<a href='http://example.invalid/b' TARGET='help'>named</a> "
                                     "<a href=\"http://example.invalid/c\" target=\"_self\">self</a></p>"),
                      FolderItem(QStringLiteral("/srv/notes/page.html")));

    clickLink(r.viewer, QStringLiteral("blank"));
    clickLink(r.viewer, QStringLiteral("named"));
    EXPECT_EQ(newWindows, 2);
    // Relative addresses are resolved against the page's location.
    EXPECT_EQ(other.asked, QStringList({"file:///srv/notes/rel/a.html?x=1&y=2", "http://example.invalid/b"}));

    // "_self" means the same frame, so this link is asked about in the viewer that shows it and
    // NewWindow stays at two.
    clickLink(r.viewer, QStringLiteral("self"));
    EXPECT_EQ(newWindows, 2);
    EXPECT_EQ(r.asked.last(), "http://example.invalid/c");
}

TEST(HTMLViewerTest, OnlyAbsoluteWebAddressesReachTheBrowser)
{
    QStringList opened;
    // Declared after opened, so it is destroyed first and the earlier handler is back before the
    // list the lambda refers to goes away.
    const platform::ScopedOverride<&platform::SetShowURLHandler> recorded([&](const QString& url) { opened << url; });
    struct Row {
        const char* url;
        bool shown;
    } rows[] = {
        {"http://example.invalid/a?b=1&c=2", true},
        {"https://example.invalid/", true},
        {"HTTPS://Example.invalid/x", true},
        {"https://user@example.invalid:8443/x#top", true},
        {"file:///etc/passwd", false},
        {"file:///tmp/Vezi-notes-1/rel.html", false},  // a relative link, resolved against the notes
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"x-custom-scheme://run?this", false},
        {"mailto:someone@example.invalid", false},
        {"rel/a.html", false},
        {"//example.invalid/no-scheme", false},
        {"http:no-host", false},
        {"http://", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        // Emptied for each row, so an address opened by one row cannot count for the next.
        opened.clear();
        EXPECT_EQ(platform::ShowURL(QString::fromUtf8(row.url)), row.shown);
        EXPECT_EQ(opened, row.shown ? QStringList{QString::fromUtf8(row.url)} : QStringList());
        EXPECT_EQ(platform::IsWebAddress(QString::fromUtf8(row.url)), row.shown);
    }
}

TEST(HTMLViewerTest, ShowURLCanBeReplacedAndPutBack)
{
    QStringList opened;
    // Setting a handler returns the one it replaces, which must be kept and handed back or later
    // tests would run with this lambda and its dead list.
    platform::ShowURLHandler previous = platform::SetShowURLHandler([&](const QString& url) { opened << url; });
    platform::ShowURL(QStringLiteral("https://example.invalid/"));
    // EXPECT goes on after a failure, so the handler is put back below in any case; an ASSERT here
    // would return first.
    EXPECT_EQ(opened, QStringList({"https://example.invalid/"}));
    platform::ShowURLHandler mine = platform::SetShowURLHandler(std::move(previous));
    EXPECT_TRUE(static_cast<bool>(mine));
}

}  // namespace
