#include "ccDBHandling.h"

#include "App.h"
#include "BlackButton.h"
#include "BlackListbox.h"
#include "CodeCutting.h"
#include "Dialogs.h"
#include "GeneratorRun.h"
#include "SQLConnectionMBS.h"
#include "Theme.h"

#include <QResizeEvent>

namespace {

constexpr QSize kDesignSize{472, 288};
constexpr QRgb kListColor = 0xFFFFFF;

// Cooperative yield once per row (see App::YieldToNextThread).
void yieldOnce()
{
    if (class App* app = App())
        app->YieldToNextThread();
}

}  // namespace

ccDBHandling::ccDBHandling(QWidget* parent) : QWidget(parent), mLocks(kDesignSize)
{
    Layout();
    CreateControls();
}

void ccDBHandling::Layout()
{
    // Transparent: the main window's black shows through.
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(QRect(QPoint(0, 0), kDesignSize));
    setEnabled(true);
}

void ccDBHandling::CreateControls()
{
    _CreateControls0();
}

void ccDBHandling::_CreateControls0()
{
    // A list that is display only (the fields) takes no choice of a row but
    // stays enabled: it scrolls by wheel, knob and track, and takes the focus.
    auto setUpList = [this](const char* name, const QRect& design, bool selectable) {
        auto* list = new BlackListbox(this);
        list->setObjectName(QString::fromLatin1(name));
        mLocks.place(list, design, LockLeft | LockTop | LockBottom);
        list->setEnabled(true);
        list->setSelectable(selectable);
        list->setListIndex(0);
        list->setBorder(false);
        list->setTextFont(QString());
        list->setTextSize(0);
        list->setTextColor(theme::rgb(kListColor));
        return list;
    };
    auto setUpLabel = [this](const char* name, const QRect& design, const char* text) {
        auto* label = new Label(this);
        label->setObjectName(QString::fromLatin1(name));
        mLocks.place(label, design, LockLeft | LockTop);
        label->setText(QString::fromLatin1(text));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, theme::rgb(theme::kLabelColor));
        label->setPalette(palette);
        label->setFont(DesignFont(QStringLiteral("Gill Sans"), 14));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        return label;
    };
    auto setUpButton = [this](const char* name, const QRect& design, const char* caption) {
        auto* button = new BlackButton(this);
        button->setObjectName(QString::fromLatin1(name));
        mLocks.place(button, design, LockRight | LockBottom);
        button->setCaption(QString::fromLatin1(caption));
        button->setVisible(false);
        button->setEnabled(true);
        return button;
    };

    BlackListbox* tables = setUpList("lbTables", QRect(0, 20, 150, 268), true);
    connect(tables, &BlackListbox::Change, this, &ccDBHandling::lbTables_Change);

    setUpLabel("Label1", QRect(4, 0, 136, 20), "Tables");

    setUpList("lbFields", QRect(148, 20, 197, 268), false);

    setUpLabel("Label2", QRect(152, 0, 136, 20), "Fields");

    BlackButton* code = setUpButton("btnCreateCode", QRect(348, 268, 125, 20), "Create Code");
    connect(code, &BlackButton::Action, this, &ccDBHandling::btnCreateCode_Action);

    BlackButton* mbs = setUpButton("btnCreateCodeMBS", QRect(348, 246, 125, 20), "Create MBS Code");
    connect(mbs, &BlackButton::Action, this, &ccDBHandling::btnCreateCodeMBS_Action);

    BlackButton* swift = setUpButton("btnCreateCodeSwift", QRect(348, 223, 125, 20), "Create Swift Code");
    connect(swift, &BlackButton::Action, this, &ccDBHandling::btnCreateCodeSwift_Action);

    BlackButton* json = setUpButton("btnCreateJSONFile", QRect(348, 200, 125, 20), "Create JSON File");
    connect(json, &BlackButton::Action, this, &ccDBHandling::btnCreateJSONFile_Action);
}

void ccDBHandling::Setup()
{
    lbTables()->DeleteAllRows();
    lbFields()->DeleteAllRows();
    // Clearing the list need not report the lost choice; nothing is chosen now.
    setGenerateButtonsVisible(false);

    SQLCommandMBS command(Common::CurrentDB.get(),
                          QStringLiteral("Select tbl_name From sqlite_master Where type = 'table' Order By tbl_name"),
                          0);
    command.Execute();
    // Names that do not come back as the same bytes from text (invalid UTF-8,
    // a leading byte-order mark, which the toolkit drops) would list, and
    // reach the generators, as another table's name or none.
    QStringList unnamed;
    if (command.isResultSet()) {
        // The names go into the list in one step, once fetched; a fetch that
        // fails on the way still lists the tables fetched before it.
        BlackListbox* tables = lbTables();
        QStringList names;
        try {
            while (command.FetchNext()) {
                const std::string_view bytes = command.Field(QStringLiteral("tbl_name")).asUtf8();
                const QString name = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
                if (name.toUtf8() == QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))
                    names.append(name);
                else
                    unnamed << CodeCutting::BytesShown(bytes);
                yieldOnce();
            }
        } catch (...) {
            tables->AddRows(names);
            throw;
        }
        tables->AddRows(names);
    }
    if (!unnamed.isEmpty()) {
        const QString text =
            unnamed.size() == 1
                ? QStringLiteral("A table of this database is not listed: its name is not text that this program can "
                                 "hand on exactly (it is not valid UTF-8, or it begins with a byte-order mark).")
                : QStringLiteral("%1 tables of this database are not listed: their names are not text that this "
                                 "program can hand on exactly (they are not valid UTF-8, or they begin with a "
                                 "byte-order mark).")
                      .arg(unnamed.size());
        platform::dialogs().message(
            platform::MessageRequest{text,
                                     QStringLiteral("Not listed (bytes other than printable ASCII written as \\xHH): ")
                                         + unnamed.join(QStringLiteral(", "))});
    }
}

void ccDBHandling::lbTables_Change(BlackListbox* sender)
{
    // A failing query is shown here, with the field list as far as it was filled
    // and the buttons hidden.
    platform::ReportFailures([&] {
        setGenerateButtonsVisible(false);
        lbFields()->DeleteAllRows();
        if (sender->ListIndex() == -1)
            return;

        const QString table = sender->Cell(sender->ListIndex(), 0);
        SQLCommandMBS command(Common::CurrentDB.get(),
                              QStringLiteral("Select * From %1 Limit 1").arg(CodeCutting::QuoteIdentifier(table)), 0);
        command.Execute();
        if (command.isResultSet()) {
            lbFields()->AddRows(command.FieldNames());
        }
        if (lbFields()->ListCount() > 0)
            setGenerateButtonsVisible(true);
    });
}

// A generator that fails (a query, the file, a refused target) is shown here;
// the browser stays as it is.
void ccDBHandling::btnCreateCode_Action(BlackButton*)
{
    platform::ReportFailures([&] { CodeCutting::CreateTableHandling(selectedTable()); });
}

void ccDBHandling::btnCreateCodeMBS_Action(BlackButton*)
{
    platform::ReportFailures([&] { CodeCutting::CreateTableHandlingMBS(selectedTable()); });
}

void ccDBHandling::btnCreateCodeSwift_Action(BlackButton*)
{
    platform::ReportFailures([&] { CodeCutting::CreateTableHandlingSwift(selectedTable()); });
}

void ccDBHandling::btnCreateJSONFile_Action(BlackButton*)
{
    platform::ReportFailures([&] { CodeCutting::CreateJSONFile(selectedTable()); });
}

// Needs a chosen row, which holds for the button handlers because the buttons are hidden while
// there is none. Column 0 is where Setup put the name.
QString ccDBHandling::selectedTable() const
{
    BlackListbox* tables = lbTables();
    return tables->Cell(tables->ListIndex(), 0);
}

void ccDBHandling::setGenerateButtonsVisible(bool visible)
{
    btnCreateJSONFile()->setVisible(visible);
    btnCreateCode()->setVisible(visible);
    btnCreateCodeMBS()->setVisible(visible);
    btnCreateCodeSwift()->setVisible(visible);
}

void ccDBHandling::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The locks come first, so the lists already have their new height when RefreshScroll runs.
    mLocks.apply(event->size());
    // The toolkit reports every step of a live resize the same way, so one
    // handler serves both.
    Event_Resized();
}

void ccDBHandling::Event_Resized()
{
    lbTables()->RefreshScroll();
    lbFields()->RefreshScroll();
}

void ccDBHandling::Event_Resizing()
{
    lbTables()->RefreshScroll();
    lbFields()->RefreshScroll();
}

namespace {

// Looks among direct children only, so a widget of the same name deeper inside a control is not
// taken. The result is null unless both type and name match what _CreateControls0 made; the
// compiler cannot notice a misspelt name.
template <typename T>
T* control(const QWidget* owner, const char* name)
{
    return owner->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

BlackListbox* ccDBHandling::lbTables() const
{
    return control<BlackListbox>(this, "lbTables");
}
Label* ccDBHandling::Label1() const
{
    return control<Label>(this, "Label1");
}
BlackListbox* ccDBHandling::lbFields() const
{
    return control<BlackListbox>(this, "lbFields");
}
Label* ccDBHandling::Label2() const
{
    return control<Label>(this, "Label2");
}
BlackButton* ccDBHandling::btnCreateCode() const
{
    return control<BlackButton>(this, "btnCreateCode");
}
BlackButton* ccDBHandling::btnCreateCodeMBS() const
{
    return control<BlackButton>(this, "btnCreateCodeMBS");
}
BlackButton* ccDBHandling::btnCreateCodeSwift() const
{
    return control<BlackButton>(this, "btnCreateCodeSwift");
}
BlackButton* ccDBHandling::btnCreateJSONFile() const
{
    return control<BlackButton>(this, "btnCreateJSONFile");
}
