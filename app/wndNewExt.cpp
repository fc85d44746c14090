/*
 * Runs a one-field sheet that is shown once and then deletes itself. ShowMe stores the given
 * extension in intExt and blocks in exec; OK overwrites intExt with the cleaned entry before
 * closing, and Escape leaves it alone, so intExt holds the result either way. The controls are
 * looked up by object name, so the names given at creation must match those in the accessors.
 */
#include "wndNewExt.h"

#include "BlackButton.h"
#include "Main.h"

#include <QPointer>

namespace {

// The guarded pointer turns null when the sheet is deleted, whether by its own deleteLater or
// along with its parent.
QPointer<class wndNewExt>& theSheet()
{
    static QPointer<class wndNewExt> sheet;
    return sheet;
}

}  // namespace

wndNewExt::wndNewExt() : QDialog(nullptr)
{
    Layout();
    CreateControls();
}

void wndNewExt::Layout()
{
    setObjectName(QStringLiteral("wndNewExt"));
    // The window type is a multi-bit value, so the dialog type is cleared before Qt::Sheet goes
    // in; combining both would mix them.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Database Extension"));
    resize(319, 128);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
}

void wndNewExt::CreateControls()
{
    _CreateControls0();
}

void wndNewExt::_CreateControls0()
{
    auto* label = new Label(this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(20, 32, 152, 20);
    label->setText(QStringLiteral("Enter database extension"));
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(labelPalette);
    label->setFont(DesignFont(QStringLiteral("Gill Sans"), 14));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* field = new TextField(this);
    field->setObjectName(QStringLiteral("txtExt"));
    field->setGeometry(184, 31, 107, 22);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setFrame(true);
    QPalette fieldPalette = field->palette();
    fieldPalette.setColor(QPalette::Text, Qt::black);
    fieldPalette.setColor(QPalette::Base, Qt::white);
    field->setPalette(fieldPalette);
    field->setText(QString());
    field->setEchoMode(QLineEdit::Normal);
    field->setReadOnly(false);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* ok = new BlackButton(this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setGeometry(211, 77, 80, 20);
    ok->setCaption(QStringLiteral("OK"));
    ok->setVisible(true);
    ok->setEnabled(true);
    connect(ok, &BlackButton::Action, this, &wndNewExt::btnOK_Action);
    // Return in the field presses OK; Escape closes the sheet without it.
    connect(field, &QLineEdit::returnPressed, this, [this] { btnOK_Action(btnOK()); });

    setTabOrder(field, ok);
}

QString wndNewExt::ShowMe(const QString& ext)
{
    intExt = ext;
    txtExt()->setText(intExt);

    // A sheet of the main window: modal to it alone.
    QWidget* owner = ::Main();
    if (parentWidget() != owner) {
        // Passed on because setParent without flags clears the window type and would embed the
        // sheet in the main window as a child.
        const Qt::WindowFlags flags = windowFlags();
        setParent(owner, flags);
    }
    // exec keeps a modality that is already set; without one it would block the whole application.
    setWindowModality(Qt::WindowModal);
    txtExt()->setFocus();
    exec();

    // deleteLater frees the sheet only when an event loop runs again. Until then the shared
    // pointer is not null, and this flag is what stops wndNewExt() from handing out the closed
    // sheet.
    mClosed = true;
    const QString result = intExt;
    deleteLater();
    return result;
}

void wndNewExt::btnOK_Action(BlackButton*)
{
    intExt = CleanExtension(txtExt()->text());
    close();
}

QString wndNewExt::CleanExtension(const QString& entry)
{
    QString cleaned = entry.trimmed();
    // Inner dots go too: " .tar.gz " is trimmed to ".tar.gz" and ends as "targz".
    cleaned.remove(QLatin1Char('.'));
    // Blanks that stood between dots at either end ("  . . " or ". db") are
    // no part of an extension either.
    return cleaned.trimmed();
}

Label* wndNewExt::Label1() const
{
    return findChild<Label*>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly);
}

TextField* wndNewExt::txtExt() const
{
    return findChild<TextField*>(QStringLiteral("txtExt"), Qt::FindDirectChildrenOnly);
}

BlackButton* wndNewExt::btnOK() const
{
    return findChild<BlackButton*>(QStringLiteral("btnOK"), Qt::FindDirectChildrenOnly);
}

class wndNewExt* wndNewExt()
{
    QPointer<class wndNewExt>& sheet = theSheet();
    // A sheet counts as open from its construction, so one that has not been shown yet is returned
    // again.
    if (!sheet || !sheet->isOpen())
        sheet = new class wndNewExt();
    return sheet;
}
