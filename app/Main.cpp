#include "Main.h"

#include "App.h"
#include "BlackButton.h"
#include "BlackListbox.h"
#include "BlackWindowTitleBar.h"
#include "CodeCutting.h"
#include "Dialogs.h"
#include "InfoBar.h"
#include "MainMenuBar.h"
#include "SQLConnectionMBS.h"
#include "Theme.h"
#include "TitleStripWindow.h"
#include "UpdateChecker.h"
#include "UpdateSettings.h"
#include "ccDBHandling.h"
#include "wndNewExt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr QSize kDesignSize{600, 400};
constexpr QRgb kInfoTextColor = 0xFFFF66;
constexpr QRgb kInfoBackColor = 0x000000;
// A window that the window system has not shown by then (one that starts
// minimised, say) opens all the same.
constexpr int kOpenAtTheLatestMs = 3000;

// First panel of the info bar: the product and its maker.
const QString kProductCaption = QStringLiteral("Varnolt by the Varnolt team");

UpdateCheck& updateCheck()
{
    // Handed out by reference, so that SetUpdateCheck can replace the function in place.
    static UpdateCheck check = &Vezi::VeziCheck;
    return check;
}

QPointer<class Main>& theWindow()
{
    // QPointer turns null by itself when the window is destroyed, so Main() cannot hand out a
    // dangling pointer.
    static QPointer<class Main> window;
    return window;
}

}  // namespace

Main::Main() : QMainWindow(nullptr), mLocks(kDesignSize)
{
    theWindow() = this;
    Layout();
    CreateControls();
    // Designed visible: the window shows itself once it is built.
    show();
}

Main::~Main()
{
    // The menu bar belongs to the whole run, not to this window.
    if (QWidget* bar = menuWidget(); bar && bar == ::MainMenuBar())
        bar->setParent(nullptr);
}

void Main::Layout()
{
    setObjectName(QStringLiteral("Main"));
    // The window takes ownership of the shared bar here. The destructor has to detach it again, or
    // it would be deleted with the window's other children.
    setMenuBar(::MainMenuBar());

    mFrame = new TitleStripWindow(this);
    mFrame->setObjectName(QStringLiteral("MainFrame"));
    setCentralWidget(mFrame);

    setWindowTitle(QStringLiteral("Varnolt"));
    mFrame->setWindowTitle(QStringLiteral("Varnolt"));
    // With a content area of 510 by 64 the locks leave the label 510 - 20 - 174 = 316 wide, and
    // the page panel no height: 64 - 24 - 46 is negative and is cut to 0.
    mFrame->setContentMinimumSize(510, 64);
    mFrame->setContentMaximumSize(32000, 32000);
    mFrame->setContentSize(kDesignSize.width(), kDesignSize.height());
    mFrame->setFullScreenButton(false);
    mFrame->setHasBackColor(true);
    mFrame->setBackColor(Qt::black);

    // Changing the flags hides a window that is already visible, so this has to stay ahead of
    // show().
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The content area is laid out by the controls' locks.
    content()->installEventFilter(this);

    // The window gets its content's size plus the menu bar and the title strip.
    resize(kDesignSize.width(),
           kDesignSize.height() + TitleStripWindow::kTitleStripHeight + menuWidget()->sizeHint().height());

    // Centred on the main screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void Main::CreateControls()
{
    _CreateControls0();
}

void Main::_CreateControls0()
{
    QWidget* area = content();

    auto* label = new Label(area);
    label->setObjectName(QStringLiteral("lblDB"));
    mLocks.place(label, QRect(174, 14, 406, 20), LockLeft | LockTop | LockRight);
    label->setText(QStringLiteral("Select .db file"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, theme::rgb(theme::kLabelColor));
    label->setPalette(labelPalette);
    label->setFont(DesignFont(QStringLiteral("Lucida Grande"), 14, true));
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setEnabled(true);
    label->setVisible(true);
    connect(label, &Label::MouseDown, this,
            [this](Label* sender, int x, int y, bool* handled) { *handled = lblDB_MouseDown(sender, x, y); });
    connect(label, &Label::MouseUp, this, &Main::lblDB_MouseUp);
    connect(label, &Label::Open, this, &Main::lblDB_Open);

    auto* pages = new PagePanel(2, area);
    pages->setObjectName(QStringLiteral("ppMain"));
    mLocks.place(pages, QRect(20, 46, 560, 330), LockLeft | LockTop | LockRight | LockBottom);
    pages->setValue(0);
    pages->setVisible(true);
    pages->setEnabled(true);
    connect(pages, &PagePanel::Change, this, &Main::ppMain_Change);

    // The browser fills the panel's second page.
    QWidget* browserPage = pages->page(1);
    auto* browser = new ccDBHandling(browserPage);
    browser->setObjectName(QStringLiteral("DBHandling"));
    auto* pageLayout = new QVBoxLayout(browserPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(browser);
    browser->setVisible(true);
    browser->setEnabled(true);

    auto* titleBar = new BlackWindowTitleBar(area);
    titleBar->setObjectName(QStringLiteral("BlackWindowTitleBar1"));
    titleBar->setGeometry(33, -134, 100, 100);
    titleBar->setGradiated(false);
    titleBar->setVisible(true);
    titleBar->setEnabled(true);

    auto* select = new BlackButton(area);
    select->setObjectName(QStringLiteral("btnSelectDB"));
    mLocks.place(select, QRect(20, 14, 142, 22), LockLeft | LockTop);
    select->setCaption(QStringLiteral("Select Database"));
    select->setVisible(true);
    select->setEnabled(true);
    connect(select, &BlackButton::Action, this, &Main::btnSelectDB_Action);

    // The keyboard goes from "Select Database" to the tables, the fields and
    // the four generate buttons (the lists take the focus in their rows).
    QWidget* const tabOrder[] = {
        select,
        browser->lbTables()->iLB(),
        browser->lbFields()->iLB(),
        browser->btnCreateCode(),
        browser->btnCreateCodeMBS(),
        browser->btnCreateCodeSwift(),
        browser->btnCreateJSONFile(),
    };
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    auto* bar = new InfoBar(area);
    bar->setObjectName(QStringLiteral("IBar"));
    bar->setGeometry(0, 385, 100, 15);  // it docks itself along the bottom when it opens
    bar->setNumberPanels(2);
    bar->setText(kProductCaption + QStringLiteral(",Version X.X.X"));
    bar->setOrientation(QStringLiteral("l,r"));
    bar->setTextColor(theme::rgb(kInfoTextColor));
    bar->setBackgroundColor(theme::rgb(kInfoBackColor));
    bar->setOutlineColor(theme::rgb(kInfoBackColor));
    bar->setVisible(true);
    bar->setEnabled(true);
    connect(bar, &InfoBar::Open, this, &Main::IBar_Open);
}

QString Main::selectLabelText() const
{
    // The dot is added here, so dbExt is kept without one: "db" gives "Select .db file."
    return QStringLiteral("Select .") + dbExt + QStringLiteral(" file.");
}

void Main::lblDB_Open(Label* sender)
{
    sender->setText(selectLabelText());
}

void Main::IBar_Open(InfoBar* sender)
{
    // Null when the running application object is not an App; the version then reads 0.0.0.
    class App* app = ::App();
    const QString version = QStringLiteral("Version %1.%2.%3.")
                                .arg(app ? app->MajorVersion() : 0)
                                .arg(app ? app->MinorVersion() : 0)
                                .arg(app ? app->BugVersion() : 0);
    sender->SetPanelText(2, version, 0);
}

void Main::Event_Open()
{
    // The whole update check, synchronously: the window finishes opening when
    // it returns. A program with no update server named, built in or in the
    // settings, makes none: no request, no dialog. What the check raises is
    // shown, and the window opens all the same.
    if (Vezi::UpdateServerConfigured())
        platform::ReportFailures([] { updateCheck()(QStringLiteral("Varnolt")); });
    ppMain()->setValue(0);
}

bool Main::lblDB_MouseDown(Label*, int, int)
{
    // Claims the press. With false the label would pass the press to QLabel and never emit
    // MouseUp, so lblDB_MouseUp would not run.
    return true;
}

void Main::lblDB_MouseUp(Label*, int, int)
{
    platform::ReportFailures([&] {
        dbExt = ::wndNewExt()->ShowMe(dbExt);
        // While a database is open the label keeps naming it.
        if (!Common::CurrentDB || !Common::CurrentDB->isConnected())
            lblDB()->setText(selectLabelText());
    });
}

void Main::ppMain_Change(PagePanel* sender)
{
    // A table listing that fails is shown here, with the list as far as it got.
    platform::ReportFailures([&] {
        if (sender->Value() == 1)
            DBHandling()->Setup();
    });
}

void Main::btnSelectDB_Action(BlackButton* sender)
{
    platform::ReportFailures([&] { selectDatabase(sender); });
}

void Main::selectDatabase(BlackButton*)
{
    // The open database stays open and listed until another file is chosen:
    // a cancelled dialog changes nothing.
    const FolderItemRef f = QMUtils::GetOpenTextDialog(dbExt, QStringLiteral("Select Database File"),
                                                       QStringLiteral("Database File"), std::nullopt);
    if (!f)
        return;

    lblDB()->setText(QStringLiteral("No Database Selected."));
    Common::CurrentDB.reset();
    ppMain()->setValue(0);

    Common::CurrentDB = std::make_unique<SQLConnectionMBS>();
    // Why it failed: SQLite's reason (a file that is no database, a corrupt
    // one, one that cannot be opened), or where the user can do something
    // about it, this program's own words (another program holding the file
    // locked, an empty file, an unfinished transaction, a full temporary
    // folder).
    QString detail;
    try {
        Common::CurrentDB->Connect(f->NativePath(), QString(), QString(), SQLConnectionMBS::kSQLiteClient);
    } catch (const SQLErrorExceptionMBS& e) {
        detail = e.Message();
    } catch (const std::exception& e) {
        detail = QString::fromStdString(e.what());
    }

    if (Common::CurrentDB->isConnected()) {
        lblDB()->setText(f->Name());
        ppMain()->setValue(1);
    } else {
        platform::dialogs().message(
            platform::MessageRequest{QStringLiteral("Unable to connect to the database."), detail});
        Common::CurrentDB.reset();
    }
}

void Main::Event_Close()
{
    // Quit closes the remaining windows as well and ends the event loop. The menu's Quit also
    // comes through here, because closing all windows closes this one.
    Quit(0);
}

void Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The controls have opened with their own show events; the window opens
    // last, once the window system shows it: what the update check offers
    // then comes up above this window, not behind it.
    if (mOpenRequested)
        return;
    mOpenRequested = true;
    QWindow* handle = windowHandle();
    if (handle && !handle->isExposed()) {
        handle->installEventFilter(this);
        QTimer::singleShot(kOpenAtTheLatestMs, this, &Main::openOnce);
    } else {
        QTimer::singleShot(0, this, &Main::openOnce);
    }
}

void Main::openOnce()
{
    if (mOpened || mClosed)
        return;
    mOpened = true;
    if (QWindow* handle = windowHandle())
        handle->removeEventFilter(this);
    Event_Open();
    mOpenDone = true;
}

void Main::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // A refused close leaves the window open and the program running.
    if (!event->isAccepted())
        return;
    // Set before Event_Close, so isOpen() is already false while Quit runs.
    mClosed = true;
    Event_Close();
}

bool Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        QTimer::singleShot(0, this, &Main::openOnce);
    if (watched == content() && event->type() == QEvent::Resize)
        mLocks.apply(static_cast<QResizeEvent*>(event)->size());
    return QMainWindow::eventFilter(watched, event);
}

// Usable only once Layout has created mFrame.
QWidget* Main::content() const
{
    return mFrame->contentArea();
}

Label* Main::lblDB() const
{
    return findChild<Label*>(QStringLiteral("lblDB"));
}
PagePanel* Main::ppMain() const
{
    return findChild<PagePanel*>(QStringLiteral("ppMain"));
}
ccDBHandling* Main::DBHandling() const
{
    return findChild<ccDBHandling*>(QStringLiteral("DBHandling"));
}
BlackWindowTitleBar* Main::BlackWindowTitleBar1() const
{
    return findChild<BlackWindowTitleBar*>(QStringLiteral("BlackWindowTitleBar1"));
}
BlackButton* Main::btnSelectDB() const
{
    return findChild<BlackButton*>(QStringLiteral("btnSelectDB"));
}
InfoBar* Main::IBar() const
{
    return findChild<InfoBar*>(QStringLiteral("IBar"));
}

QAction* Main::menuItem(const char* name) const
{
    // The keyword class is needed because the function MainMenuBar() hides the class of the same
    // name.
    auto* bar = qobject_cast<class MainMenuBar*>(menuWidget());
    return bar ? bar->Item(QString::fromLatin1(name)) : nullptr;
}

QMenu* Main::EditMenu() const
{
    auto* bar = qobject_cast<class MainMenuBar*>(menuWidget());
    return bar ? bar->Menu(QStringLiteral("EditMenu")) : nullptr;
}
QAction* Main::EditSelectAll() const
{
    return menuItem("EditSelectAll");
}
QAction* Main::EditSeparator2() const
{
    return menuItem("EditSeparator2");
}
QAction* Main::EditClear() const
{
    return menuItem("EditClear");
}
QAction* Main::EditPaste() const
{
    return menuItem("EditPaste");
}
QAction* Main::EditCopy() const
{
    return menuItem("EditCopy");
}
QAction* Main::EditCut() const
{
    return menuItem("EditCut");
}
QAction* Main::EditSeparator1() const
{
    return menuItem("EditSeparator1");
}
QAction* Main::EditUndo() const
{
    return menuItem("EditUndo");
}
QMenu* Main::FileMenu() const
{
    auto* bar = qobject_cast<class MainMenuBar*>(menuWidget());
    return bar ? bar->Menu(QStringLiteral("FileMenu")) : nullptr;
}
QAction* Main::FileQuit() const
{
    return menuItem("FileQuit");
}

class Main* Main()
{
    QPointer<class Main>& window = theWindow();
    // Closing only hides the window, so a closed one can still exist as an object; the null test
    // alone would return it.
    if (!window || !window->isOpen())
        new class Main();  // registers itself
    return window;
}

// The check runs inside the constructor's show(), so a replacement has to be set before the window
// is made to have an effect on it.
UpdateCheck SetUpdateCheck(UpdateCheck check)
{
    const UpdateCheck previous = updateCheck();
    updateCheck() = check ? check : &Vezi::VeziCheck;
    return previous;
}
