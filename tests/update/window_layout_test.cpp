// The update window as it is built: its controls in their order with their
// places, texts, fonts, colours and first states; the window's own settings;
// the painting of the picture and of the frame around the notes, checked on
// the pixels; AppName; the implicit instance; the Return and Escape keys (Return
// on the focused button); the window coming up active above the window on the
// screen; the status line, which grows upward to show a long text whole; and the window manager's close,
// which the window without a close box refuses.
#include "UpdateWindowRoad.h"

#include <QCloseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QPainter>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWindow>

namespace {

using road::WindowTest;
using Stage = VeziUpdateWindow::Stage;

// One expected control. The class name is the one Qt's meta-object reports, with its namespace.
// For objects that are no widgets the place and the visibility are only fillers and are not
// compared.
struct ControlRow {
    const char* name;
    const char* className;
    QRect geometry;
    bool visible;
};

// The layout, in the order the controls are made (the socket, the shell and
// the timer have no place).
const ControlRow kControls[] = {
    {"hvNotes", "HTMLViewer", QRect(149, 107, 491, 213), true},
    {"btnOK", "QPushButton", QRect(517, 369, 123, 20), true},
    {"btnCancel", "QPushButton", QRect(517, 337, 123, 20), true},
    {"btnSkipVersion", "QPushButton", QRect(407, 337, 98, 20), true},
    {"lblMain", "QLabel", QRect(149, 14, 491, 20), true},
    {"lblSecondary", "QLabel", QRect(149, 39, 491, 42), true},
    {"Label1", "QLabel", QRect(149, 85, 123, 20), true},
    {"lblInstallMessage", "Vezi::StatusLine", QRect(149, 369, 334, 20), false},  // one line; grows upward
    {"pbProgress", "QProgressBar", QRect(20, 369, 117, 20), false},
    {"hsSocket", "Vezi::HTTPSSocket", QRect(), false},
    {"shZipper", "Vezi::ZipShell", QRect(), false},
    {"hvNewWindow", "HTMLViewer", QRect(-121, -31, 85, 73), false},
    {"lblVersions", "QLabel", QRect(20, 166, 117, 20), true},
    {"pumUpdates", "QComboBox", QRect(20, 189, 117, 20), true},
    {"tmrTimeout", "QTimer", QRect(), false},
};

class WindowLayoutTest : public WindowTest {
protected:
    // Opens the window through the implicit instance, without a checker or any entry, so the tests
    // see it as it is built. The pointer is also stored in the fixture, where later steps expect
    // the current window.
    UpdateWindow* fresh()
    {
        window = ::VeziUpdateWindow();
        return window;
    }
};

TEST_F(WindowLayoutTest, FifteenControlsInTheirOrderWithTheirPlacesAndFirstStates)
{
    UpdateWindow* w = fresh();
    std::vector<QObject*> made;
    // Qt lists children in the order they were added, which makes the order of the table testable.
    // Children without a name, such as helpers Qt adds itself, are passed over.
    for (QObject* child : w->children()) {
        if (!child->objectName().isEmpty())
            made.push_back(child);
    }
    // Fatal on purpose: the loop below uses one index for both lists and would run past the end of
    // the table if more controls were found.
    ASSERT_EQ(made.size(), std::size(kControls));
    for (size_t i = 0; i < made.size(); ++i) {
        const ControlRow& row = kControls[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(made[i]->objectName(), QString::fromLatin1(row.name));
        EXPECT_STREQ(made[i]->metaObject()->className(), row.className);
        // The socket, the zip shell and the timer are no widgets, so the cast gives null and only
        // their name and class are checked.
        if (auto* widget = qobject_cast<QWidget*>(made[i])) {
            EXPECT_EQ(widget->geometry(), row.geometry);
            EXPECT_EQ(widget->isVisible(), row.visible);
            EXPECT_TRUE(widget->isEnabled());
        }
    }

    const VeziUpdateWindowProbe p = probe();
    // Before the first update is shown.
    EXPECT_EQ(p.lblMain()->text(), "Untitled");
    EXPECT_EQ(p.lblSecondary()->text(), "Untitled");
    EXPECT_EQ(p.pumUpdates()->count(), 0);
    EXPECT_EQ(p.btnOK()->text(), "Install Update");
    EXPECT_EQ(p.btnCancel()->text(), "Remind Me Later");
    EXPECT_EQ(p.btnSkipVersion()->text(), "Skip Version");
    EXPECT_EQ(p.Label1()->text(), "Release Notes:");
    EXPECT_EQ(p.lblVersions()->text(), "Available Versions:");
    EXPECT_EQ(p.lblInstallMessage()->text(), "Downloading...");
    EXPECT_TRUE(p.btnOK()->isDefault());
    EXPECT_EQ(p.pbProgress()->value(), 0);
    // With minimum and maximum both 0 a Qt progress bar shows that it is busy instead of a share,
    // which suits a download whose length is not yet known.
    EXPECT_EQ(p.pbProgress()->maximum(), 0);
    EXPECT_EQ(p.stage(), Stage::ChoosingUpdate);
    EXPECT_EQ(p.shZipper()->Mode, 1);
    EXPECT_EQ(p.hsSocket()->ConnectionType, 3);
    EXPECT_FALSE(p.hsSocket()->Secure);
    EXPECT_EQ(p.tmrTimeout()->interval(), 5000);
    // One silence gives one time-out. The timer does not repeat, so it runs again only when it is
    // started anew.
    EXPECT_TRUE(p.tmrTimeout()->isSingleShot());
    EXPECT_FALSE(p.tmrTimeout()->isActive());
}

TEST_F(WindowLayoutTest, LabelsFontsAndColours)
{
    fresh();
    const VeziUpdateWindowProbe p = probe();
    struct LabelRow {
        QLabel* label;
        QRgb colour;
        bool bold;
        int pointSize;  // 0: the standard size
        bool wraps;
    };
    const LabelRow rows[] = {
        {p.lblMain(), 0x000000, true, 14, false},    {p.lblSecondary(), 0x800040, false, 12, true},
        {p.Label1(), 0x0000FF, true, 0, false},      {p.lblInstallMessage(), 0x000000, false, 0, true},
        {p.lblVersions(), 0x0000FF, true, 0, false},
    };
    for (const LabelRow& row : rows) {
        SCOPED_TRACE(row.label->objectName().toStdString());
        EXPECT_EQ(row.label->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, row.colour);
        EXPECT_EQ(row.label->font().bold(), row.bold);
        if (row.pointSize) {
            EXPECT_EQ(row.label->font().pointSize(), row.pointSize);
        }
        EXPECT_EQ(row.label->wordWrap(), row.wraps);
        EXPECT_EQ(row.label->textFormat(), Qt::PlainText);
        EXPECT_EQ(row.label->textInteractionFlags(), Qt::NoTextInteraction);
        EXPECT_FALSE(row.label->autoFillBackground());
        EXPECT_TRUE(row.label->alignment() & Qt::AlignLeft);
    }
    EXPECT_EQ(p.lblMain()->font().families().value(0), "Gill Sans");
    // "SmallSystem" is the standard font a little smaller.
    EXPECT_LT(p.Label1()->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST_F(WindowLayoutTest, AFixedModelessWindowWithTitleAndNoCloseBox)
{
    UpdateWindow* w = fresh();
    EXPECT_EQ(w->windowTitle(), "Update Available");
    EXPECT_EQ(w->size(), QSize(660, 419));
    EXPECT_EQ(w->minimumSize(), QSize(660, 419));
    // Equal smallest and largest sizes are what makes the window fixed: Qt limits the later resize
    // to 900 x 700 back to 660 x 419.
    EXPECT_EQ(w->maximumSize(), QSize(660, 419));
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_TRUE(w->isVisible());
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);

    // Asked to resize, it keeps its size and its controls their places.
    w->resize(900, 700);
    EXPECT_EQ(w->size(), QSize(660, 419));
    EXPECT_EQ(probe().btnOK()->geometry(), QRect(517, 369, 123, 20));

    // The window manager's close is refused.
    QCloseEvent close;
    // An event made by code does not count as coming from the window system. The flag makes it
    // look so, because the window has to tell the two apart: its own close after Cancel must go
    // through, while this one is refused.
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(w, &close);  // as the window system delivers it (sendEvent would make it ours)
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(w->isOpen());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(WindowLayoutTest, TabOrderRunsNotesOkCancelSkipThenTheVersionList)
{
    fresh();
    // The window's own controls along the focus chain (the viewers' inner
    // parts stand between them).
    QStringList chain;
    QWidget* at = probe().hvNotes();
    // The focus chain is a ring. The limit of 100 steps ends the walk if fewer than six controls
    // are found, instead of circling for ever.
    for (int i = 0; i < 100 && chain.size() < 6; ++i, at = at->nextInFocusChain()) {
        if (at->parentWidget() == window && at->focusPolicy() & Qt::TabFocus)
            chain << at->objectName();
    }
    // The hidden hvNewWindow is in the list because the chain holds hidden widgets too; the Tab
    // key itself passes over them.
    EXPECT_EQ(chain, QStringList({"hvNotes", "btnOK", "btnCancel", "btnSkipVersion", "hvNewWindow", "pumUpdates"}));
}

TEST_F(WindowLayoutTest, ASecondCallGivesTheSameOpenWindowAndAClosedOneIsNotReused)
{
    UpdateWindow* first = fresh();
    // Counting the top-level windows also catches a second window that was made and then dropped
    // in favour of the first.
    const int windows = QApplication::topLevelWidgets().size();
    EXPECT_EQ(::VeziUpdateWindow(), first);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);

    first->Cancel();
    EXPECT_FALSE(first->isOpen());
    UpdateWindow* second = ::VeziUpdateWindow();
    // Compared before the closed window is let go. Once it was freed, the new one could get the
    // same address and the comparison would mean nothing.
    EXPECT_NE(second, first);
    settleClosedWindows();
    // The fixture's pointer must follow to the window that is still open, since the first one is
    // not to be used after the settling.
    window = second;
}

TEST_F(WindowLayoutTest, AppNameFallsBackToThisApplicationWhileEmpty)
{
    UpdateWindow* w = fresh();
    EXPECT_EQ(w->AppName(), "this application");
    w->setAppName(QStringLiteral("Varnolt"));
    EXPECT_EQ(w->AppName(), "Varnolt");
    // Setting an empty name brings the fallback back, so the fallback is chosen at each reading
    // and not only when the window is made.
    w->setAppName(QString());
    EXPECT_EQ(w->AppName(), "this application");
}

// The window as painted, with its controls.
QImage shot(QWidget* w)
{
    // Grabbing paints the window into a picture of its own, so other windows on the screen cannot
    // cover it. The fixed format gives opaque pixels that can be compared with qRgb values.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(WindowLayoutTest, PaintsAOnePixelBlackFrameAroundTheNotesAndNoPictureWithoutOne)
{
    UpdateWindow* w = fresh();
    const QImage image = shot(w);
    // The tests below use window coordinates as pixel coordinates. That holds only while one pixel
    // of the picture stands for one unit of the window, so a scaled display stops here.
    ASSERT_EQ(image.size(), QSize(660, 419));
    const QRgb black = qRgb(0, 0, 0);
    // The background depends on the system's colours, so it is read from a spot without controls
    // instead of being written down.
    const QRgb background = image.pixel(5, 5);
    EXPECT_NE(background, black);
    // The frame: x 148 and 640, y 106 and 320 (148, 106, 493 x 215).
    for (int x : {148, 300, 640}) {
        // The notes cover x 149 to 639 and y 107 to 319, as 149 + 491 - 1 = 639 and 107 + 213 - 1
        // = 319. The frame lies one pixel outside them, and the next pixel further out must be
        // plain again, which rules out a thicker line.
        EXPECT_EQ(image.pixel(x, 106), black) << x;
        EXPECT_EQ(image.pixel(x, 320), black) << x;
        EXPECT_EQ(image.pixel(x, 105), background) << x;
        EXPECT_EQ(image.pixel(x, 321), background) << x;
    }
    for (int y : {106, 200, 320}) {
        EXPECT_EQ(image.pixel(148, y), black) << y;
        EXPECT_EQ(image.pixel(640, y), black) << y;
        EXPECT_EQ(image.pixel(147, y), background) << y;
        EXPECT_EQ(image.pixel(641, y), background) << y;
    }
    // No picture: the top-left square is plain background.
    for (const QPoint& at : {QPoint(0, 0), QPoint(74, 74), QPoint(147, 147)})
        EXPECT_EQ(image.pixel(at), background);
    EXPECT_TRUE(probe().backgroundImage().isNull());
}

TEST_F(WindowLayoutTest, APictureOfAnySizeIsStretchedIntoTheTopLeftSquareAndNilClearsIt)
{
    UpdateWindow* w = fresh();
    const QRgb background = shot(w).pixel(5, 5);
    struct PictureRow {
        QSize size;
    };
    // A small flat picture, a large tall one and one that fits exactly. If the proportions were
    // kept, the first would fill only about 59 of the 148 rows and the checks near the bottom
    // would find background.
    for (const QSize size : {QSize(10, 4), QSize(300, 600), QSize(148, 148)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        // Left half red, right half blue; the top row green.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QPainter painter(&picture);
        painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
        painter.fillRect(QRect(0, 0, size.width(), 1), Qt::green);
        // The painting has to be ended before the picture is handed over, because an image must
        // not be copied from or used while a painter is still active on it.
        painter.end();
        probe().setBackgroundImage(picture);
        const QImage image = shot(w);
        // The green row tells top from bottom. In the 10 x 4 picture it is stretched to 148 / 4 =
        // 37 rows, so row 74 is clear of it, and a picture turned upside down would show green at
        // row 147. Pixel 148 is the first one outside the square.
        EXPECT_EQ(image.pixel(5, 74), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(142, 74), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(142, 147), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(148, 74), background);
        EXPECT_EQ(image.pixel(5, 148), background);
    }
    // An empty image stands for no picture. The square must be painted plain again and not keep
    // the last picture.
    probe().setBackgroundImage(QImage());
    EXPECT_EQ(shot(w).pixel(74, 74), background);
}

TEST_F(WindowLayoutTest, ReturnPressesOkAndEscapeCancelWhileTheyCanBePressed)
{
    // The dry run lets Return take the window into the download stage without a server, and the
    // window stays there until Escape is pressed.
    auto checker = makeChecker();
    checker->dryRun = true;
    UpdateWindow* w = openWindow(checker, {road::entry("1.1")});
    const VeziUpdateWindowProbe p = probe();

    // The keys go to the window and not to a button, so the test covers the way from the key to
    // the button. A second Return finds OK disabled and must not reach it by another way.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(p.stage(), Stage::DownloadRunning);
    EXPECT_EQ(p.lblInstallMessage()->text(), "(Dry run, not really installing)");
    // OK is disabled now: Return does nothing.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(p.stage(), Stage::DownloadRunning);

    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isOpen());
    EXPECT_TRUE(quits.empty());
}

TEST_F(WindowLayoutTest, ReturnPressesTheFocusedButtonAndOtherwiseOk)
{
    enum class Outcome { Download, RemindLater, Skip };
    struct Case {
        const char* focused;  // the control with the focus
        Outcome outcome;
    };
    const Case cases[] = {
        {"btnCancel", Outcome::RemindLater},
        {"btnSkipVersion", Outcome::Skip},
        {"btnOK", Outcome::Download},
        {"hvNotes", Outcome::Download},  // no button focused: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        auto checker = makeChecker();
        checker->dryRun = true;
        UpdateWindow* w = openWindow(checker, {road::entry("1.1")});
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QWidget* target = w->findChild<QWidget*>(QString::fromLatin1(c.focused));
        ASSERT_NE(target, nullptr);
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        // Where the user's key goes: to the focused control.
        QTest::keyClick(target, Qt::Key_Return);
        switch (c.outcome) {
        case Outcome::Download:
            EXPECT_EQ(probe().stage(), Stage::DownloadRunning);
            EXPECT_TRUE(checker->ignored.isEmpty());
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case Outcome::RemindLater:
            EXPECT_FALSE(w->isOpen());
            EXPECT_TRUE(checker->ignored.isEmpty());
            break;
        case Outcome::Skip:
            EXPECT_FALSE(w->isOpen());
            EXPECT_EQ(checker->ignored, QStringList{"1.1"});
            break;
        }
        EXPECT_TRUE(quits.empty());
        EXPECT_FALSE(w->isOpen());
        QApplication::processEvents();  // the closed window goes
    }
}

TEST_F(WindowLayoutTest, ItComesUpActiveAboveTheWindowThatWasOnTheScreen)
{
    QWidget main;
    main.setWindowTitle("main");
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    UpdateWindow* w = fresh();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), main.windowHandle());
    EXPECT_EQ(w->windowType(), Qt::Dialog);
}

TEST_F(WindowLayoutTest, ALongStatusWrapsUpwardAndIsShownWholeWithoutHovering)
{
    fresh();
    const VeziUpdateWindowProbe p = probe();
    Vezi::StatusLine* line = p.lblInstallMessage();
    line->setVisible(true);
    const QRect oneLine(149, 369, 334, 20);
    const auto toolTipOf = [&] {
        QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(line, &tip);
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    };
    const auto withoutBlanks = [](QString text) { return text.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')); };

    line->setText(QStringLiteral("Ready to install"));
    EXPECT_EQ(line->geometry(), oneLine);
    EXPECT_EQ(line->shownLines(), QStringList{"Ready to install"});
    EXPECT_EQ(toolTipOf(), "");

    // Refusals as the window gives them: words, and a path longer than a line.
    const QString refusals[] = {
        QStringLiteral("\"NEWS.txt\" in the update is not a folder. The update's archive must hold one folder with "
                       "the program \"varnolt\" and its files in it."),
        QStringLiteral("There is not enough free disk space to download the update: 256 MiB must stay free in "
                       "/tmp/a-very-long-folder-name-that-goes-on-and-on-and-on-and-on-and-on-and-on-and-on/Vezi-x1."),
    };
    for (const QString& text : refusals) {
        SCOPED_TRACE(text.toStdString());
        line->setText(text);
        EXPECT_EQ(line->text(), text);
        EXPECT_FALSE(line->isCut());
        const QStringList shown = line->shownLines();
        EXPECT_GE(shown.size(), 2);
        EXPECT_EQ(withoutBlanks(shown.join(QString())), withoutBlanks(text));
        for (const QString& piece : shown)
            EXPECT_LE(line->fontMetrics().horizontalAdvance(piece), oneLine.width()) << piece.toStdString();
        // The bottom stays; it grows upward, where nothing else is while a status shows.
        const QRect place = line->geometry();
        EXPECT_EQ(place.bottom(), oneLine.bottom());
        EXPECT_EQ(place.left(), oneLine.left());
        EXPECT_EQ(place.width(), oneLine.width());
        EXPECT_GE(place.height(), int(shown.size()) * line->fontMetrics().lineSpacing());
        for (QWidget* other : {static_cast<QWidget*>(p.hvNotes()), static_cast<QWidget*>(p.btnOK()),
                               static_cast<QWidget*>(p.btnCancel()), static_cast<QWidget*>(p.pbProgress())})
            EXPECT_FALSE(place.intersects(other->geometry())) << other->objectName().toStdString();
        EXPECT_GT(place.top(), p.hvNotes()->geometry().bottom() + 1);  // below the frame around the notes
        EXPECT_EQ(toolTipOf(), "");
    }

    // Only a text that does not fit the room there is is cut, and whole in its tool tip.
    QString endless;
    for (int i = 0; i < 40; ++i)
        endless += QStringLiteral("This reason goes on and on. ");
    endless = endless.trimmed();
    line->setText(endless);
    EXPECT_TRUE(line->isCut());
    EXPECT_TRUE(line->shownLines().last().endsWith(QChar(0x2026))) << line->shownLines().last().toStdString();
    EXPECT_EQ(line->geometry().bottom(), oneLine.bottom());
    EXPECT_FALSE(line->geometry().intersects(p.hvNotes()->geometry()));
    EXPECT_EQ(toolTipOf(), endless);

    line->setText(QStringLiteral("Downloading..."));
    EXPECT_EQ(line->geometry(), oneLine);
}

}  // namespace
