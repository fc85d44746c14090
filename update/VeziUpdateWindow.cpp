#include "VeziUpdateWindow.h"

#include "Dialogs.h"
#include "HTMLViewer.h"
#include "HTTPSSocket.h"
#include "Information.h"
#include "UpdateDownload.h"
#include "UpdateFolders.h"
#include "UpdateInitiater.h"
#include "VersionStrings.h"
#include "VeziLocale.h"
#include "Quit.h"
#include "RequestLimits.h"
#include "StatusLine.h"
#include "Theme.h"
#include "ZipShell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>
#include <QtDebug>

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

Q_DECLARE_METATYPE(std::shared_ptr<Vezi::UpdateInformation>)

using Vezi::UpdateInformation;

namespace {

constexpr int kWindowWidth = 660;
constexpr int kWindowHeight = 419;
// The picture fills this square in the top-left corner.
constexpr int kPictureSide = 148;
// Colours of the labels (24-bit RGB).
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kDarkRed = 0x800040;
constexpr QRgb kBlue = 0x0000FF;

// A font as the window's layout names it: the program's font by name and size (see
// theme::themeFont), bold or not.
QFont designFont(const QString& family, int pointSize, bool bold)
{
    QFont font = theme::themeFont(family, pointSize);
    font.setBold(bold);
    return font;
}

// The place of the release notes page. Nothing is fetched from it, so no
// file is made there; it only gives the page an address of its own.
const FolderItem& notesLocation()
{
    static const FolderItem location(
        QDir(QDir::tempPath()).filePath(QStringLiteral("Vezi-notes-%1.html").arg(QCoreApplication::applicationPid())));
    return location;
}

// The picture at half strength, its transparent areas kept.
QImage faded(const QImage& source)
{
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(0.5);
    painter.drawImage(0, 0, source);
    return result;
}

// Replaces every placeholder in text, in any letter case, as the program's
// own string functions compare.
QString replaced(QString text, const QString& placeholder, const QString& value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

// A line for whoever reads the program's log.
void debugLog(const QString& line)
{
    qInfo().noquote() << line;
}

QPointer<class VeziUpdateWindow>& implicitInstance()
{
    static QPointer<class VeziUpdateWindow> window;
    return window;
}

// The update check's view of the windowing side.
class WindowUserInterface final : public Vezi::UpdateUserInterface {
public:
    bool UpdateWindowIsOpen() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* update = qobject_cast<class VeziUpdateWindow*>(window); update && update->isOpen())
                return true;
        }
        return false;
    }

    void ChooseUpdate(std::shared_ptr<Vezi::UpdateChecker> checker, const Vezi::UpdateList& updates) override
    {
        ::VeziUpdateWindow()->ChooseUpdate(std::move(checker), updates);
    }
};

// Runs a handler that answers a value; a failure is shown and fallback answered.
template <typename Value, typename Work>
Value answerOrReport(Value fallback, Work&& work) noexcept
{
    Value value = fallback;
    platform::ReportFailures([&] { value = work(); });
    return value;
}

}  // namespace

namespace Vezi {

void InstallUpdateWindow()
{
    SetUpdateUserInterface(std::make_shared<WindowUserInterface>());
    // What earlier runs left in the temporary folder and nobody owns now.
    RemoveLeftoverTemporaryFolders();
}

}  // namespace Vezi

// ---------------------------------------------------------------------------
// Construction

VeziUpdateWindow::VeziUpdateWindow() : QWidget(nullptr)
{
    Layout();
    CreateControls();
    // A key held down repeats: only its first press may press a button
    // (see eventFilter).
    qApp->installEventFilter(this);
    Event_Open();
    Show();
}

VeziUpdateWindow::~VeziUpdateWindow()
{
    qApp->removeEventFilter(this);
    // A window that goes without having been closed (the application ended
    // without closing it) cleans up as at a close.
    if (!mClosed) {
        mClosed = true;
        Event_Close();
    }
    // Released in this order: the checker first (it saves its preferences as
    // it goes); the hand-off, unless cancelled, starts the replacement when
    // this is its last holder.
    Checker.reset();
    Download = Vezi::DownloadFiles();
    Initiater.reset();
    mAppName.clear();
    mBackgroundImage = QImage();
    SelectedUpdate.reset();
}

void VeziUpdateWindow::Layout()
{
    setObjectName(QStringLiteral("VeziUpdateWindow"));
    setWindowTitle(VeziLocale::kWindowTitle());
    // A window with a title and no close, minimise or zoom box; as a dialog
    // window it keeps above the window it belongs to (see Show).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::NonModal);
    setFixedSize(kWindowWidth, kWindowHeight);
    setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the main screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(kWindowWidth / 2, kWindowHeight / 2));
    }
}

void VeziUpdateWindow::CreateControls()
{
    _CreateControls0();
}

namespace {

// A label of the window: transparent, not selectable, left-aligned, and
// plain text whatever it is given (update entries come from outside).
QLabel* makeLabel(QWidget* window, const char* name, const QRect& geometry, const QString& text, const QFont& font,
                  QRgb colour, bool multiLine, QLabel* made = nullptr)
{
    QLabel* label = made ? made : new QLabel(window);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(multiLine);
    label->setAlignment(Qt::AlignLeft | (multiLine ? Qt::AlignTop : Qt::AlignVCenter));
    return label;
}

QPushButton* makeButton(QWidget* window, const char* name, const QRect& geometry, const QString& caption)
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setFont(designFont(QStringLiteral("System"), 0, false));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

// The fifteen controls, in this order (left, top, width x height; the sides
// each keeps its distance to; tab index). The window cannot be resized, so
// the locks never move anything.
//
//   hvNotes            149, 107  491 x 213   left top right bottom   1
//   btnOK              517, 369  123 x 20    right bottom            2
//   btnCancel          517, 337  123 x 20    right bottom            3
//   btnSkipVersion     407, 337   98 x 20    right bottom            4
//   lblMain            149,  14  491 x 20    left top right          5
//   lblSecondary       149,  39  491 x 42    left top right          6
//   Label1             149,  85  123 x 20    left top                7
//   lblInstallMessage  149, 369  334 x 20    left right bottom       8
//   pbProgress          20, 369  117 x 20    left bottom             8
//   hsSocket, shZipper (no place)
//   hvNewWindow       -121, -31   85 x 73    left top                9   (outside the window, hidden)
//   lblVersions         20, 166  117 x 20    left top               10
//   pumUpdates          20, 189  117 x 20    left top               11
//   tmrTimeout (no place)
void VeziUpdateWindow::_CreateControls0()
{
    auto* notes = new HTMLViewer(this);
    notes->setObjectName(QStringLiteral("hvNotes"));
    notes->setGeometry(149, 107, 491, 213);
    notes->setFocusPolicy(Qt::StrongFocus);

    QPushButton* ok = makeButton(this, "btnOK", QRect(517, 369, 123, 20), VeziLocale::kInstallButton());
    ok->setDefault(true);
    QPushButton* cancel = makeButton(this, "btnCancel", QRect(517, 337, 123, 20), VeziLocale::kRemindMeLaterButton());
    QPushButton* skip = makeButton(this, "btnSkipVersion", QRect(407, 337, 98, 20), VeziLocale::kSkipVersionButton());

    makeLabel(this, "lblMain", QRect(149, 14, 491, 20), QStringLiteral("Untitled"),
              designFont(QStringLiteral("Gill Sans"), 14, true), kBlack, false);
    makeLabel(this, "lblSecondary", QRect(149, 39, 491, 42), QStringLiteral("Untitled"),
              designFont(QStringLiteral("Gill Sans"), 12, false), kDarkRed, true);
    makeLabel(this, "Label1", QRect(149, 85, 123, 20), VeziLocale::kReleaseNotesLabel(),
              designFont(QStringLiteral("SmallSystem"), 0, true), kBlue, false);
    auto* installMessage = new Vezi::StatusLine(this);
    makeLabel(this, "lblInstallMessage", QRect(149, 369, 334, 20), VeziLocale::kDownloadingMessage(),
              designFont(QStringLiteral("System"), 0, false), kBlack, true, installMessage);
    // A status that needs more lines grows upward, up to just below the
    // frame around the release notes.
    installMessage->setPlace(QRect(149, 369, 334, 20), 107 + 213 + 2);
    installMessage->setVisible(false);

    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("pbProgress"));
    progress->setGeometry(20, 369, 117, 20);
    progress->setRange(0, 0);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setVisible(false);

    auto* socket = new Vezi::HTTPSSocket(this);
    socket->setObjectName(QStringLiteral("hsSocket"));
    socket->ConnectionType = 3;
    socket->Secure = false;
    socket->ForceSecure = false;

    auto* zipper = new Vezi::ZipShell(this);
    zipper->setObjectName(QStringLiteral("shZipper"));
    zipper->Mode = 1;

    auto* newWindow = new HTMLViewer(this);
    newWindow->setObjectName(QStringLiteral("hvNewWindow"));
    newWindow->setGeometry(-121, -31, 85, 73);
    newWindow->setFocusPolicy(Qt::StrongFocus);
    newWindow->setVisible(false);

    makeLabel(this, "lblVersions", QRect(20, 166, 117, 20), VeziLocale::kVersionsLabel(),
              designFont(QStringLiteral("SmallSystem"), 0, true), kBlue, false);

    auto* versions = new QComboBox(this);
    versions->setObjectName(QStringLiteral("pumUpdates"));
    versions->setGeometry(20, 189, 117, 20);
    versions->setFont(designFont(QStringLiteral("System"), 0, false));
    versions->setFocusPolicy(Qt::StrongFocus);

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("tmrTimeout"));
    timer->setInterval(Vezi::kDownloadSilenceMilliseconds);
    timer->setSingleShot(true);

    setTabOrder(notes, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, skip);
    setTabOrder(skip, newWindow);
    setTabOrder(newWindow, versions);

    // The bindings, once every control has its settings. A handler's failure
    // is shown where it happens, never passed up through the toolkit.
    connect(notes, &HTMLViewer::NewWindow, this, [this, notes](HTMLViewer*& viewer) {
        viewer = answerOrReport<HTMLViewer*>(nullptr, [&] { return hvNotes_NewWindow(notes); });
    });
    connect(notes, &HTMLViewer::CancelLoad, this, [this, notes](const QString& url, bool& refuse) {
        refuse = answerOrReport(true, [&] { return hvNotes_CancelLoad(notes, url); });
    });
    connect(notes, &HTMLViewer::Error, this, [this, notes](int number, const QString& message) {
        platform::ReportFailures([&] { hvNotes_Error(notes, number, message); });
    });
    connect(ok, &QPushButton::clicked, this, [this, ok] { platform::ReportFailures([&] { btnOK_Action(ok); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this, cancel] { platform::ReportFailures([&] { btnCancel_Action(cancel); }); });
    connect(skip, &QPushButton::clicked, this,
            [this, skip] { platform::ReportFailures([&] { btnSkipVersion_Action(skip); }); });
    connect(socket, &Vezi::HTTPSSocket::ReceiveProgress, this,
            [this, socket](qint64 received, qint64 total, const QByteArray& data) {
                platform::ReportFailures([&] { hsSocket_ReceiveProgress(socket, received, total, data); });
            });
    connect(socket, &Vezi::HTTPSSocket::DownloadComplete, this,
            [this, socket](const QString& url, int status, const InternetHeaders& headers, const FolderItem& file) {
                platform::ReportFailures([&] { hsSocket_DownloadComplete(socket, url, status, headers, file); });
            });
    connect(socket, &Vezi::HTTPSSocket::Error, this,
            [this, socket](int code) { platform::ReportFailures([&] { hsSocket_Error(socket, code); }); });
    connect(zipper, &Vezi::ZipShell::DecompressCompleted, this,
            [this, zipper](const FolderItem& archive, const FolderItem& folder) {
                platform::ReportFailures([&] { shZipper_DecompressCompleted(zipper, archive, folder); });
            });
    connect(zipper, &Vezi::ZipShell::Error, this,
            [this, zipper] { platform::ReportFailures([&] { shZipper_Error(zipper); }); });
    connect(newWindow, &HTMLViewer::CancelLoad, this, [this, newWindow](const QString& url, bool& refuse) {
        refuse = answerOrReport(true, [&] { return hvNewWindow_CancelLoad(newWindow, url); });
    });
    connect(versions, &QComboBox::currentIndexChanged, this,
            [this, versions] { platform::ReportFailures([&] { pumUpdates_Change(versions); }); });
    connect(timer, &QTimer::timeout, this,
            [this, timer] { platform::ReportFailures([&] { tmrTimeout_Action(timer); }); });
}

// ---------------------------------------------------------------------------
// Control accessors

HTMLViewer* VeziUpdateWindow::hvNotes() const
{
    return findChild<HTMLViewer*>(QStringLiteral("hvNotes"), Qt::FindDirectChildrenOnly);
}

QPushButton* VeziUpdateWindow::btnOK() const
{
    return findChild<QPushButton*>(QStringLiteral("btnOK"), Qt::FindDirectChildrenOnly);
}

QPushButton* VeziUpdateWindow::btnCancel() const
{
    return findChild<QPushButton*>(QStringLiteral("btnCancel"), Qt::FindDirectChildrenOnly);
}

QPushButton* VeziUpdateWindow::btnSkipVersion() const
{
    return findChild<QPushButton*>(QStringLiteral("btnSkipVersion"), Qt::FindDirectChildrenOnly);
}

QLabel* VeziUpdateWindow::lblMain() const
{
    return findChild<QLabel*>(QStringLiteral("lblMain"), Qt::FindDirectChildrenOnly);
}

QLabel* VeziUpdateWindow::lblSecondary() const
{
    return findChild<QLabel*>(QStringLiteral("lblSecondary"), Qt::FindDirectChildrenOnly);
}

QLabel* VeziUpdateWindow::Label1() const
{
    return findChild<QLabel*>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly);
}

Vezi::StatusLine* VeziUpdateWindow::lblInstallMessage() const
{
    return findChild<Vezi::StatusLine*>(QStringLiteral("lblInstallMessage"), Qt::FindDirectChildrenOnly);
}

QProgressBar* VeziUpdateWindow::pbProgress() const
{
    return findChild<QProgressBar*>(QStringLiteral("pbProgress"), Qt::FindDirectChildrenOnly);
}

Vezi::HTTPSSocket* VeziUpdateWindow::hsSocket() const
{
    return findChild<Vezi::HTTPSSocket*>(QStringLiteral("hsSocket"), Qt::FindDirectChildrenOnly);
}

Vezi::ZipShell* VeziUpdateWindow::shZipper() const
{
    return findChild<Vezi::ZipShell*>(QStringLiteral("shZipper"), Qt::FindDirectChildrenOnly);
}

HTMLViewer* VeziUpdateWindow::hvNewWindow() const
{
    return findChild<HTMLViewer*>(QStringLiteral("hvNewWindow"), Qt::FindDirectChildrenOnly);
}

QLabel* VeziUpdateWindow::lblVersions() const
{
    return findChild<QLabel*>(QStringLiteral("lblVersions"), Qt::FindDirectChildrenOnly);
}

QComboBox* VeziUpdateWindow::pumUpdates() const
{
    return findChild<QComboBox*>(QStringLiteral("pumUpdates"), Qt::FindDirectChildrenOnly);
}

QTimer* VeziUpdateWindow::tmrTimeout() const
{
    return findChild<QTimer*>(QStringLiteral("tmrTimeout"), Qt::FindDirectChildrenOnly);
}

// ---------------------------------------------------------------------------
// Properties, display methods, window events

QString VeziUpdateWindow::AppName()
{
    if (mAppName.isEmpty())
        mAppName = VeziLocale::kThisApplication();
    return mAppName;
}

void VeziUpdateWindow::setAppName(const QString& value)
{
    mAppName = value;
}

QImage VeziUpdateWindow::BackgroundImage() const
{
    return mBackgroundImage;
}

void VeziUpdateWindow::setBackgroundImage(const QImage& picture)
{
    mBackgroundImage = picture;
    update();
}

void VeziUpdateWindow::Show()
{
    // It belongs to the window it came up over (the main window, which was on
    // the screen when the check ran): the window system keeps it above that
    // one, and minimising, where a window manager still offers it, takes both.
    QWidget* owner = QApplication::activeWindow();
    if (!owner || owner == this) {
        owner = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != this && window->isVisible() && !window->parentWidget()
                && !qobject_cast<class VeziUpdateWindow*>(window)) {
                owner = window;
                break;
            }
        }
    }
    if (owner && owner->windowHandle()) {
        winId();  // makes the window's own handle
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    QWidget::show();
    activateWindow();
}

// The window is never modal.
void VeziUpdateWindow::ShowModal() {}

void VeziUpdateWindow::ShowModalWithin(QWidget*) {}

void VeziUpdateWindow::Event_Open() {}

void VeziUpdateWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Event_Paint(painter);
}

// The picture stretched into the top-left square, then a one-pixel black
// frame just outside the release notes.
void VeziUpdateWindow::Event_Paint(QPainter& g)
{
    if (!mBackgroundImage.isNull()) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(0, 0, kPictureSide, kPictureSide), mBackgroundImage, mBackgroundImage.rect());
    }
    g.setPen(QPen(QColor::fromRgb(kBlack), 1));
    g.setBrush(Qt::NoBrush);
    const QRect notes = hvNotes()->geometry();
    const QRect frame(notes.left() - 1, notes.top() - 1, notes.width() + 2, notes.height() + 2);
    // A one-pixel pen draws a rectangle one pixel wider and higher than given.
    g.drawRect(frame.adjusted(0, 0, -1, -1));
}

void VeziUpdateWindow::closeEvent(QCloseEvent* event)
{
    // No close box: the window manager's close is refused; the window's own
    // buttons and the application's quitting close it.
    if (event->spontaneous() && !mClosed) {
        event->ignore();
        return;
    }
    event->accept();
    if (mClosed)
        return;
    mClosed = true;
    Event_Close();
}

// Return presses the button that has the focus, or else the OK button (the
// default); Escape the cancel button; each while it is there to be pressed,
// and only on the key's first press: holding a key down presses nothing more.
void VeziUpdateWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (event->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    QPushButton* button = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        button = focused && focused->parentWidget() == this ? focused : btnOK();
    } else if (event->key() == Qt::Key_Escape)
        button = btnCancel();
    if (button && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A repeated key press never reaches a button of this window: not as a key
// press on the focused button (Return, Enter and Space press it), not as the
// window's Return or Escape, and not through a button's access key (Alt and
// the underlined letter), which the toolkit's shortcuts would otherwise fire
// again on every repeat.
//
// A repeat is a press marked so, or a press of the key just let go that
// carries the let-go's time stamp: the X server repeats a held key as a
// release and a press at one instant, and the toolkit marks such a pair only
// when it sees both at once, which a busy program does not always.
bool VeziUpdateWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::KeyRelease) {
        mReleasedKey = keyEvent->key();
        mReleasedAt = keyEvent->timestamp();
        return QWidget::eventFilter(watched, event);
    }
    const bool repeated = keyEvent->isAutoRepeat()
                          || (keyEvent->timestamp() != 0 && keyEvent->key() == mReleasedKey
                              && keyEvent->timestamp() == mReleasedAt);
    if (!repeated)
        return QWidget::eventFilter(watched, event);
    const QList<QPushButton*> buttons{btnOK(), btnCancel(), btnSkipVersion()};
    const int key = keyEvent->key();
    if (type == QEvent::KeyPress) {
        if (buttons.contains(qobject_cast<QPushButton*>(widget)) || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Taken as an ordinary key press, the repeat goes to the focused widget
    // (and is dropped above when that is a button) instead of to a shortcut.
    const QKeySequence pressed(keyEvent->keyCombination());
    for (QPushButton* button : buttons) {
        if (button && !button->text().isEmpty() && QKeySequence::mnemonic(button->text()) == pressed) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VeziUpdateWindow::Event_Close()
{
    Download.AtClose(CurrentStage == Stage::UserCancelled);
}

// ---------------------------------------------------------------------------
// Offering updates

std::shared_ptr<UpdateInformation> VeziUpdateWindow::selectedEntry() const
{
    QComboBox* list = pumUpdates();
    if (list->currentIndex() < 0)
        return nullptr;
    return list->itemData(list->currentIndex()).value<std::shared_ptr<UpdateInformation>>();
}

void VeziUpdateWindow::selectRow(int row)
{
    QComboBox* list = pumUpdates();
    {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(-1);
    }
    list->setCurrentIndex(row);
}

void VeziUpdateWindow::ChooseUpdate(std::shared_ptr<Vezi::UpdateChecker> checker, const Vezi::UpdateList& updates)
{
    Checker = std::move(checker);
    CurrentStage = Stage::ChoosingUpdate;

    // Newest first: sorted by version number, ascending, then reversed.
    std::vector<double> numbers;
    numbers.reserve(updates.size());
    for (const auto& entry : updates)
        numbers.push_back(entry->VersionAsDouble());
    std::vector<size_t> order(updates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
    std::reverse(order.begin(), order.end());

    QComboBox* list = pumUpdates();
    {
        // Rows are added without a selection; selecting row 0 below shows it.
        const QSignalBlocker quiet(list);
        for (size_t index : order)
            list->addItem(updates[index]->Version, QVariant::fromValue(updates[index]));
    }
    selectRow(0);

    if (updates.size() == 1) {
        lblVersions()->setVisible(false);
        list->setVisible(false);
    }
}

void VeziUpdateWindow::pumUpdates_Change(QComboBox* sender)
{
    if (sender->currentIndex() == -1) {
        if (sender->count() > 0)
            sender->setCurrentIndex(0);
        return;
    }
    DisplayVersionInfo(sender->itemData(sender->currentIndex()).value<std::shared_ptr<UpdateInformation>>());
}

void VeziUpdateWindow::DisplayVersionInfo(const std::shared_ptr<UpdateInformation>& update)
{
    if (!update)
        return;
    Loading = true;
    setAppName(update->AppName);

    QString secondary = pumUpdates()->count() == 1 ? replaced(VeziLocale::kSecondaryNoticeOne(),
                                                              QStringLiteral("<<NewVersion>>"), update->Version)
                                                   : VeziLocale::kSecondaryNoticeMultiple();
    lblMain()->setText(replaced(VeziLocale::kMainNotice(), QStringLiteral("<<AppName>>"), AppName()));
    lblSecondary()->setText(replaced(secondary, QStringLiteral("<<ThisVersion>>"), Vezi::AppVersionString()));

    bool transparency = update->UseTransparency;
    // Fetched on the first ask (the window waits for it).
    QImage picture = update->Image();
    if (picture.isNull() && Checker) {
        picture = Checker->DefaultImage;
        transparency = Checker->DefaultUseTransparency;
    }
    if (!picture.isNull() && transparency)
        picture = faded(picture);
    setBackgroundImage(picture);

    QString notes = update->ReleaseNotes;
    if (notes.isEmpty())
        notes = QStringLiteral("<b>") + VeziLocale::kNoUpdateInfoMessage() + QStringLiteral("</b>");
    hvNotes()->LoadPage(notes, notesLocation());
}

// The notes page itself may load (the first request after it was given);
// nothing else: a link followed in place leaves the notes where they are.
bool VeziUpdateWindow::hvNotes_CancelLoad(HTMLViewer*, const QString&)
{
    const bool refuse = !Loading;
    Loading = false;
    return refuse;
}

HTMLViewer* VeziUpdateWindow::hvNotes_NewWindow(HTMLViewer*)
{
    return hvNewWindow();
}

void VeziUpdateWindow::hvNotes_Error(HTMLViewer*, int, const QString&) {}

// A page meant for a new window goes to the user's browser instead, when it
// is a web page (ShowURL refuses every other address).
bool VeziUpdateWindow::hvNewWindow_CancelLoad(HTMLViewer*, const QString& url)
{
    platform::ShowURL(url);
    return true;
}

void VeziUpdateWindow::btnSkipVersion_Action(QPushButton*)
{
    const std::shared_ptr<UpdateInformation> entry = selectedEntry();
    if (!entry)
        return;
    if (!entry->MinimumRequiredVersion.isEmpty()
        && Vezi::VersionToDouble(Vezi::AppVersionString()) < Vezi::VersionToDouble(entry->MinimumRequiredVersion)) {
        platform::MsgBox(replaced(VeziLocale::kCannotSkipVersionsMessage(), QStringLiteral("<<Version>>"),
                                  entry->MinimumRequiredVersion));
        return;
    }
    if (Checker)
        Checker->IgnoreVersion(entry->Version);

    QComboBox* list = pumUpdates();
    if (list->count() == 1) {
        SelectedUpdate.reset();
        Vezi::CancelUpdate();
        close();
        return;
    }
    {
        const QSignalBlocker quiet(list);
        list->removeItem(list->currentIndex());
    }
    selectRow(0);
}

void VeziUpdateWindow::btnCancel_Action(QPushButton*)
{
    Cancel();
}

// ---------------------------------------------------------------------------
// Download, verification, unpacking

void VeziUpdateWindow::btnOK_Action(QPushButton*)
{
    if (CurrentStage == Stage::ChoosingUpdate)
        startInstall();
    else if (CurrentStage == Stage::InstallReady)
        quitAndInstall();
}

void VeziUpdateWindow::startInstall()
{
    const std::shared_ptr<UpdateInformation> entry = selectedEntry();
    if (!entry)
        return;
    if (entry->RequiresPayment) {
        platform::MessageDialogRequest confirm;
        confirm.message = VeziLocale::kPaymentRequiredMessage();
        confirm.actionCaption = VeziLocale::kProceedButton();
        confirm.actionVisible = true;
        confirm.cancelVisible = true;  // with the toolkit's own caption
        if (platform::ShowMessageDialog(confirm) == platform::DialogButton::Cancel)
            return;
    }
    SelectedUpdate = entry;

    btnOK()->setEnabled(false);
    btnCancel()->setText(VeziLocale::kStopButton());
    btnSkipVersion()->setVisible(false);
    pbProgress()->setVisible(true);
    lblInstallMessage()->setVisible(true);
    pumUpdates()->setEnabled(false);
    CurrentStage = Stage::DownloadRunning;

    if (Checker && Checker->DryRun()) {
        lblInstallMessage()->setText(VeziLocale::kDryRunMessage());
        return;
    }
    lblInstallMessage()->setText(VeziLocale::kDownloadingMessage());

    const std::shared_ptr<Vezi::BinaryInformation> binary = entry->PlatformBinary();
    if (!binary) {
        ShowError(QString());
        return;
    }
    FolderItem folder;
    try {
        folder = Vezi::GetTemporaryFolder();
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return;
    }
    // The name comes from the entry's address: a name, never a path, so the
    // download stays inside its folder.
    const FolderItem archive = Download.Begin(folder, binary->FileName());

    // Resolving the redirections waits here (taking no user input).
    const QString url = hsSocket()->GetRedirectAddress(binary->URL, Vezi::kRequestTimeoutSeconds, Vezi::kMaxRedirects);
    hsSocket()->Get(url, archive);
    tmrTimeout()->start();
}

// A maximum of 0 or less has nothing to measure: the bar shows that it is busy.
void VeziUpdateWindow::setProgress(qint64 maximum, qint64 value)
{
    QProgressBar* bar = pbProgress();
    if (maximum <= 0) {
        bar->setRange(0, 0);
        bar->setValue(0);
        return;
    }
    const int top = static_cast<int>(std::min<qint64>(maximum, std::numeric_limits<int>::max()));
    bar->setRange(0, top);
    bar->setValue(static_cast<int>(std::clamp<qint64>(value, 0, top)));
}

void VeziUpdateWindow::hsSocket_ReceiveProgress(Vezi::HTTPSSocket*, qint64 bytesReceived, qint64 totalBytes,
                                                const QByteArray&)
{
    if (CurrentStage == Stage::UserCancelled)
        return;
    // Neither an endless download nor a full disk: what was written goes at once.
    if (Download.Archive()) {
        const QString problem = Vezi::DownloadLimitProblem(Download.Folder(), bytesReceived, totalBytes);
        if (!problem.isEmpty()) {
            if (hsSocket()->IsConnected())
                hsSocket()->Disconnect();
            tmrTimeout()->stop();
            Download.DiscardAll();
            ShowError(problem);
            return;
        }
    }
    // Large figures are brought down so that the maximum lies between 1000 and 1999.
    if (totalBytes > 1000) {
        const qint64 divisor = std::max<qint64>(totalBytes / 1000, 1);
        totalBytes /= divisor;
        bytesReceived /= divisor;
    }
    setProgress(totalBytes, bytesReceived);
    // The time-out measures silence, not the length of the download.
    tmrTimeout()->start();
}

void VeziUpdateWindow::tmrTimeout_Action(QTimer*)
{
    if (hsSocket()->IsConnected())
        hsSocket()->Disconnect();
    ShowError(VeziLocale::kTimedOutMessage());
}

void VeziUpdateWindow::hsSocket_Error(Vezi::HTTPSSocket*, int code)
{
    if (hsSocket()->IsConnected())
        hsSocket()->Disconnect();
    tmrTimeout()->stop();
    ShowError(VeziLocale::kGenericErrorMessage() + QStringLiteral("  (") + QString::number(code) + QLatin1Char(')'));
}

void VeziUpdateWindow::hsSocket_DownloadComplete(Vezi::HTTPSSocket*, const QString&, int status, const InternetHeaders&,
                                                 const FolderItem& file)
{
    if (CurrentStage == Stage::UserCancelled)
        return;
    setProgress(-1, 0);
    tmrTimeout()->stop();
    if (status != 200) {
        if (status == 404)
            ShowError(VeziLocale::kArchiveNotFoundMessage());
        else if (status == 401)
            ShowError(VeziLocale::kArchiveNeedsPasswordMessage());
        else
            ShowError(QString());
        return;
    }
    const std::shared_ptr<Vezi::BinaryInformation> binary = SelectedUpdate ? SelectedUpdate->PlatformBinary() : nullptr;
    const QString expected = binary ? binary->Hash : QString();
    const QString digest = Vezi::HashOfFile(file);
    if (!Vezi::DigestMatches(digest, expected)) {
        debugLog(digest + QLatin1Char(' ') + file.NativePath());
        debugLog(expected);
        ShowError(VeziLocale::kBadDownloadMessage());
        return;
    }
    lblInstallMessage()->setText(VeziLocale::kProcessingFileMessage());
    const FolderItem destination = Download.UnpackFolder(file);
    // The unpack may write no more than the download might have.
    const Vezi::UnpackBudget budget = Vezi::UnpackBudgetFor(QFileInfo(file.NativePath()).absolutePath());
    if (budget.Bytes <= 0) {
        Download.DiscardAll();
        ShowError(budget.Message);
        return;
    }
    shZipper()->MaxUnpackBytes = budget.Bytes;
    shZipper()->Decompress(file, destination);
}

void VeziUpdateWindow::shZipper_DecompressCompleted(Vezi::ZipShell*, const FolderItem& zipFile,
                                                    const FolderItem& containingFolder)
{
    Vezi::DeleteRecursive(zipFile);
    if (CurrentStage == Stage::UserCancelled)
        return;
    if (!SelectedUpdate) {
        ShowError(QString());
        return;
    }
    // Only a new version that may go into the user's program folder as it is
    // is offered; anything else is refused, said why, and deleted. An unpack
    // that left nothing to choose gets the general message.
    const std::shared_ptr<Vezi::BinaryInformation> binary = SelectedUpdate->PlatformBinary();
    const QString executableName = binary ? binary->ExecutableName : QString();
    const Vezi::NewApplication application = Vezi::CheckNewApplication(containingFolder, executableName);
    if (!application.Folder) {
        if (!application.Problem.isEmpty())
            Download.DiscardAll();
        ShowError(application.Problem);
        return;
    }
    Initiater = std::make_shared<Vezi::UpdateInitiater>();
    Initiater->ReplacementAppFolder = application.Folder;
    Initiater->ReplacementExecutableName = executableName;
    Initiater->DownloadFolder = FolderItem(Download.Folder());

    btnOK()->setEnabled(true);
    btnOK()->setText(VeziLocale::kQuitButton());
    btnCancel()->setVisible(true);
    btnCancel()->setText(VeziLocale::kCancelButton());
    pbProgress()->setVisible(false);
    lblInstallMessage()->setVisible(true);
    lblInstallMessage()->setText(VeziLocale::kReadyMessage());
    CurrentStage = Stage::InstallReady;
}

void VeziUpdateWindow::shZipper_Error(Vezi::ZipShell* sender)
{
    if (CurrentStage == Stage::UserCancelled)
        return;
    // Why, in words where the unpack tells: looked at before whatever the
    // unpack left goes, the archive with it.
    QString message;
    const int code = sender ? sender->ErrorCode() : 1;
    if (code == Vezi::ZipShell::kErrorTooLarge && Download.Archive())
        message = Vezi::UnpackBudgetFor(Download.Folder()).Message;
    else if (code == Vezi::ZipShell::kErrorNoArchiveTool)
        message = VeziLocale::kNoArchiveToolMessage();
    else if (code == Vezi::ZipShell::kErrorLeavesFolder)
        message = VeziLocale::kLinkLeavesUpdateMessage();
    else if (code == Vezi::ZipShell::kErrorNotAnArchive && !Vezi::LooksLikeZip(Download.Archive()))
        message = VeziLocale::kNotAZipArchiveMessage();
    Download.DiscardAll();
    ShowError(message);
}

void VeziUpdateWindow::quitAndInstall()
{
    Vezi::StartUpdate(Initiater);
    // Every other window in front of this one. The toolkit keeps no list of
    // the windows' stacking order, so their order among themselves is the
    // window system's.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->raise();
    }
    Vezi::QuitApplication(0);
}

void VeziUpdateWindow::ShowError(const QString& message)
{
    lblInstallMessage()->setVisible(true);
    lblInstallMessage()->setText(message.trimmed().isEmpty() ? VeziLocale::kGenericErrorMessage() : message);
    pbProgress()->setVisible(false);
    btnOK()->setEnabled(false);
    btnCancel()->setText(VeziLocale::kTryLaterButton());
    btnSkipVersion()->setVisible(false);
    CurrentStage = Stage::ErrorShown;
}

void VeziUpdateWindow::Cancel()
{
    CurrentStage = Stage::UserCancelled;
    SelectedUpdate.reset();
    if (Initiater) {
        Initiater->Cancel();
        Initiater.reset();
    }
    Vezi::CancelUpdate();
    if (hsSocket()->IsConnected())
        hsSocket()->Disconnect();
    if (shZipper()->IsRunning())
        shZipper()->Close();
    tmrTimeout()->stop();
    if (Checker && Checker->QuitOnCancelIfRequired && !Checker->DryRun()
        && Checker->Result() == Vezi::UpdateChecker::RequiredUpdateFound)
        Vezi::QuitApplication(0);
    else
        close();
}

// ---------------------------------------------------------------------------

class VeziUpdateWindow* VeziUpdateWindow()
{
    QPointer<class VeziUpdateWindow>& window = implicitInstance();
    if (!window || !window->isOpen())
        window = new class VeziUpdateWindow();
    return window;
}
