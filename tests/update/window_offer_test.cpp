// Offering updates: the versions newest first, the notices and the release
// notes of the chosen one, its picture (the checker's default, faded or not),
// the notes viewer's link policy, Skip Version (refused for a required
// update) and Remind Me Later.
#include "UpdateWindowRoad.h"

#include <QBuffer>
#include <QTest>
#include <QTextDocument>

namespace {

using road::entry;
using road::EntryOptions;
using road::WindowTest;
using Stage = VeziUpdateWindow::Stage;

QStringList rows(QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

QImage solid(QColor colour, QSize size = QSize(4, 4))
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Clicks the link whose text is text in a viewer.
void clickLink(HTMLViewer* viewer, const QString& text)
{
    const QTextCursor found = viewer->document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor inside(viewer->document());
    inside.setPosition(found.selectionStart() + 1);
    const QPoint at = viewer->cursorRect(inside).center();
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

class WindowOfferTest : public WindowTest {};

TEST_F(WindowOfferTest, VersionsAreListedNewestFirstAndTheNewestIsShown)
{
    auto checker = makeChecker();
    openWindow(checker, {entry("1.2"), entry("1.2.3b4"), entry("1.2.3")});
    const VeziUpdateWindowProbe p = probe();
    EXPECT_EQ(rows(p.pumUpdates()), QStringList({"1.2.3", "1.2.3b4", "1.2"}));
    EXPECT_EQ(p.pumUpdates()->currentIndex(), 0);
    EXPECT_TRUE(p.pumUpdates()->isVisible());
    EXPECT_TRUE(p.lblVersions()->isVisible());
    EXPECT_EQ(p.lblMain()->text(), "A new version of Varnolt is available!");
    EXPECT_EQ(p.lblSecondary()->text(), "You have version 1.0 and there are multiple updates available. Install one?");
    EXPECT_EQ(p.checker(), checker);
    EXPECT_EQ(p.stage(), Stage::ChoosingUpdate);
    EXPECT_FALSE(p.pbProgress()->isVisible());
    EXPECT_FALSE(p.lblInstallMessage()->isVisible());
    EXPECT_TRUE(p.btnSkipVersion()->isVisible());
    // Picking another row shows that one; the selection is not yet the install.
    p.pumUpdates()->setCurrentIndex(2);
    EXPECT_EQ(window->SelectedUpdate, nullptr);
}

TEST_F(WindowOfferTest, OneUpdateHidesTheListAndNamesBothVersions)
{
    openWindow(makeChecker(), {entry("1.1")});
    const VeziUpdateWindowProbe p = probe();
    EXPECT_FALSE(p.pumUpdates()->isVisible());
    EXPECT_FALSE(p.lblVersions()->isVisible());
    EXPECT_EQ(p.lblSecondary()->text(), "You have version 1.0. Would you like to install version 1.1?");
}

TEST_F(WindowOfferTest, NoticesAndNotesFallBackToTheirDefaults)
{
    EntryOptions options;
    options.appName.clear();
    options.notes.clear();
    openWindow(makeChecker(), {entry("1.1", options)});
    const VeziUpdateWindowProbe p = probe();
    EXPECT_EQ(p.lblMain()->text(), "A new version of this application is available!");
    EXPECT_EQ(p.hvNotes()->toPlainText(), "NO UPDATE INFORMATION");
    EXPECT_TRUE(p.hvNotes()->document()->toHtml().contains("font-weight:700"));
}

TEST_F(WindowOfferTest, NoticesShowOutsideTextAsPlainText)
{
    EntryOptions options;
    options.appName = QStringLiteral("<b>Var</b><img src=\"/etc/x.png\">");
    openWindow(makeChecker(), {entry("1.1", options)});
    EXPECT_EQ(probe().lblMain()->text(), "A new version of <b>Var</b><img src=\"/etc/x.png\"> is available!");
    EXPECT_EQ(probe().lblMain()->textFormat(), Qt::PlainText);
}

TEST_F(WindowOfferTest, ReleaseNotesAreShownAsHtml)
{
    EntryOptions options;
    options.notes = QStringLiteral("<h1>What is new</h1><ul><li>Faster</li></ul>");
    openWindow(makeChecker(), {entry("1.1", options)});
    EXPECT_EQ(probe().hvNotes()->toPlainText().split('\n').first(), "What is new");
    EXPECT_TRUE(probe().hvNotes()->toPlainText().contains("Faster"));
    EXPECT_FALSE(probe().loading());  // the page's own load took the one allowed request
}

TEST_F(WindowOfferTest, TheCheckersDefaultPictureIsFadedOnlyWhenTheCheckerSaysSo)
{
    struct Row {
        bool checkerFades;
        bool entryFades;
        int alpha;
    };
    for (const Row& row : {Row{true, false, 128}, Row{false, true, 255}}) {
        SCOPED_TRACE(row.checkerFades);
        auto checker = makeChecker();
        checker->DefaultImage = solid(QColor(255, 0, 0));
        checker->DefaultUseTransparency = row.checkerFades;
        EntryOptions options;
        options.useTransparency = row.entryFades;
        openWindow(checker, {entry("1.1", options)});
        const QImage picture = probe().backgroundImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(4, 4));
        EXPECT_NEAR(qAlpha(picture.pixel(1, 1)), row.alpha, 1);
        EXPECT_EQ(qRed(picture.pixel(1, 1)), 255);
        delete window.data();
    }
}

TEST_F(WindowOfferTest, TheEntrysOwnPictureComesBeforeTheDefaultWithItsOwnFlag)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solid(QColor(0, 255, 0), QSize(6, 3)).save(&buffer, "PNG");
    server.Route("/picture.png", LocalHttpServer::Body(png));
    auto checker = makeChecker();
    checker->DefaultImage = solid(QColor(255, 0, 0));
    checker->DefaultUseTransparency = true;
    struct Row {
        bool entryFades;
        int alpha;
    };
    for (const Row& row : {Row{false, 255}, Row{true, 128}}) {
        SCOPED_TRACE(row.entryFades);
        auto update = entry("1.1");
        update->ImageURL = server.Url("/picture.png");
        update->UseTransparency = row.entryFades;
        openWindow(checker, {update});
        const QImage picture = probe().backgroundImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(picture.size(), QSize(6, 3));
        EXPECT_EQ(qGreen(picture.pixel(2, 1)), 255);
        EXPECT_NEAR(qAlpha(picture.pixel(2, 1)), row.alpha, 1);
        delete window.data();
    }
}

TEST_F(WindowOfferTest, FadingKeepsTheTransparentAreasOfThePicture)
{
    auto checker = makeChecker();
    QImage picture = solid(QColor(0, 0, 255));
    picture.setPixelColor(0, 0, Qt::transparent);
    checker->DefaultImage = picture;
    openWindow(checker, {entry("1.1")});
    const QImage shown = probe().backgroundImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_NEAR(qAlpha(shown.pixel(2, 2)), 128, 1);
}

TEST_F(WindowOfferTest, WithoutAnyPictureTheBackgroundImageIsNil)
{
    openWindow(makeChecker(), {entry("1.1")});
    EXPECT_TRUE(probe().backgroundImage().isNull());
}

TEST_F(WindowOfferTest, LinksInTheNotesNeverNavigateAndNewWindowLinksGoToTheBrowser)
{
    EntryOptions options;
    options.notes = QStringLiteral(
        "<p><a href=\"http://example.invalid/in-place\">here</a></p>"
        "<p><a target=\"_blank\" href=\"http://example.invalid/a?b=1&amp;c=2\">browser</a></p>");
    openWindow(makeChecker(), {entry("1.1", options)});
    HTMLViewer* notes = probe().hvNotes();
    const QString before = notes->toHtml();

    clickLink(notes, QStringLiteral("here"));
    EXPECT_TRUE(shownURLs.isEmpty());
    EXPECT_EQ(notes->toHtml(), before);

    clickLink(notes, QStringLiteral("browser"));
    EXPECT_EQ(shownURLs, QStringList({"http://example.invalid/a?b=1&c=2"}));
    EXPECT_EQ(notes->toHtml(), before);
    EXPECT_TRUE(probe().hvNewWindow()->toPlainText().isEmpty());
    EXPECT_FALSE(probe().hvNewWindow()->isVisible());
}

TEST_F(WindowOfferTest, NewWindowLinksThatAreNotWebAddressesGoNowhere)
{
    EntryOptions options;
    options.notes = QStringLiteral("<p><a target=\"_blank\" href=\"file:///etc/passwd\">file</a> "
                                   "<a target=\"_blank\" href=\"javascript:alert(1)\">script</a> "
                                   "<a target=\"_blank\" href=\"smb://server/share\">share</a> "
                                   "<a target=\"_blank\" href=\"x-opener:run\">custom</a> "
                                   "<a target=\"_blank\" href=\"notes/next.html\">relative</a> "
                                   "<a target=\"_blank\" href=\"https://example.invalid/ok\">web</a></p>");
    openWindow(makeChecker(), {entry("1.1", options)});
    for (const char* link : {"file", "script", "share", "custom", "relative"})
        clickLink(probe().hvNotes(), QString::fromLatin1(link));
    EXPECT_TRUE(shownURLs.isEmpty()) << shownURLs.join(", ").toStdString();
    clickLink(probe().hvNotes(), QStringLiteral("web"));
    EXPECT_EQ(shownURLs, QStringList({"https://example.invalid/ok"}));
}

TEST_F(WindowOfferTest, SkippingAVersionAmongTwoKeepsTheListAndSwitchesToTheOneUpdateNotice)
{
    auto checker = makeChecker();
    openWindow(checker, {entry("1.1"), entry("1.2")});
    const VeziUpdateWindowProbe p = probe();
    p.btnSkipVersion()->click();
    EXPECT_EQ(checker->ignored, QStringList({"1.2"}));
    EXPECT_EQ(rows(p.pumUpdates()), QStringList({"1.1"}));
    EXPECT_EQ(p.pumUpdates()->currentIndex(), 0);
    EXPECT_TRUE(p.pumUpdates()->isVisible());
    EXPECT_EQ(p.lblSecondary()->text(), "You have version 1.0. Would you like to install version 1.1?");
    EXPECT_TRUE(window->isOpen());

    // The last one: recorded, any pending hand-off dropped, the window closed.
    auto pending = std::make_shared<Vezi::UpdateInitiater>();
    pending->ReplacementAppFolder = FolderItem(dir.path());
    Vezi::StartUpdate(pending);
    p.btnSkipVersion()->click();
    EXPECT_EQ(checker->ignored, QStringList({"1.2", "1.1"}));
    EXPECT_EQ(appHolder, nullptr);
    EXPECT_FALSE(pending->ReplacementAppFolder.has_value());  // cancelled
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(quits.empty());
    // The skipped versions reach the preferences file when the window goes.
    checker.reset();
    const QString prefs = dir.filePath(QStringLiteral("prefs/Vezi_Preferences"));
    EXPECT_FALSE(road::readFile(prefs).contains("1.2"));
    settleClosedWindows();
    EXPECT_TRUE(window.isNull());
    const QByteArray saved = road::readFile(prefs);
    EXPECT_TRUE(saved.contains("\"1.2\"") && saved.contains("\"1.1\"")) << saved.toStdString();
}

TEST_F(WindowOfferTest, ARequiredUpdateCannotBeSkipped)
{
    auto checker = makeChecker();
    EntryOptions required;
    required.minimumRequired = QStringLiteral("1.5");
    openWindow(checker, {entry("1.1"), entry("2.0", required)});
    const VeziUpdateWindowProbe p = probe();
    p.btnSkipVersion()->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], "You cannot skip versions until you have updated to version 1.5 or beyond.");
    EXPECT_TRUE(checker->ignored.isEmpty());
    EXPECT_EQ(rows(p.pumUpdates()), QStringList({"2.0", "1.1"}));
    EXPECT_TRUE(window->isOpen());

    // Only the selected entry counts: the other one can be skipped.
    p.pumUpdates()->setCurrentIndex(1);
    p.btnSkipVersion()->click();
    EXPECT_EQ(checker->ignored, QStringList({"1.1"}));
    // A minimum the running version already has does not hold it back.
    Vezi::HostApplication newer = Vezi::Host();
    newer.MajorVersion = 1;
    newer.MinorVersion = 6;
    const platform::ScopedOverride<&Vezi::SetHost> host(newer);
    p.btnSkipVersion()->click();
    EXPECT_EQ(checker->ignored, QStringList({"1.1", "2.0"}));
    EXPECT_FALSE(window->isOpen());
}

TEST_F(WindowOfferTest, RemindMeLaterClosesWithoutRecordingAnything)
{
    auto checker = makeChecker();
    openWindow(checker, {entry("1.1")});
    probe().btnCancel()->click();
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(checker->ignored.isEmpty());
    EXPECT_TRUE(quits.empty());
    EXPECT_TRUE(temporaryItems().isEmpty());
}

TEST_F(WindowOfferTest, CancellingARequiredUpdateQuitsUnlessTheCheckerSaysOtherwise)
{
    struct Row {
        Vezi::UpdateChecker::ResultType result;
        bool quitOnCancel;
        bool dryRun;
        bool quits;
    };
    const Row table[] = {
        {Vezi::UpdateChecker::RequiredUpdateFound, true, false, true},
        {Vezi::UpdateChecker::RequiredUpdateFound, false, false, false},
        {Vezi::UpdateChecker::RequiredUpdateFound, true, true, false},
        {Vezi::UpdateChecker::UpdateFound, true, false, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(testing::Message() << row.result << row.quitOnCancel << row.dryRun);
        quits.clear();
        auto checker = makeChecker();
        checker->result = row.result;
        checker->QuitOnCancelIfRequired = row.quitOnCancel;
        checker->dryRun = row.dryRun;
        openWindow(checker, {entry("1.1")});
        probe().btnCancel()->click();
        EXPECT_EQ(quits.size(), row.quits ? 1u : 0u);
        EXPECT_FALSE(window->isOpen());
        settleClosedWindows();
    }
}

// The checker goes with the window, not before.
TEST_F(WindowOfferTest, TheWindowKeepsTheCheckerUntilItIsDestroyed)
{
    std::weak_ptr<Vezi::UpdateChecker> weak;
    {
        auto checker = makeChecker();
        weak = checker;
        openWindow(checker, {entry("1.1")});
    }
    EXPECT_FALSE(weak.expired());
    probe().btnCancel()->click();
    EXPECT_FALSE(weak.expired());
    settleClosedWindows();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(weak.expired());
}

}  // namespace
