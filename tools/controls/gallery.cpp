// The themed controls side by side, laid out like the program's main window,
// so that one look shows every control in its states. scripts/screenshot.sh
// starts it under Xvfb.
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

#include "BlackButton.h"
#include "BlackListbox.h"
#include "BlackWindowTitleBar.h"
#include "InfoBar.h"
#include "NSScrollerCanvas.h"
#include "Theme.h"
#include "TitleStripWindow.h"

namespace {

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    l->setFont(theme::themeFont(QStringLiteral("Gill Sans"), 14));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, theme::rgb(0xFFFF66));
    l->setPalette(p);
    return l;
}

BlackButton* button(QWidget* parent, const QString& caption, int x, int y)
{
    auto* b = new BlackButton(parent);
    b->setGeometry(x, y, 142, 22);
    b->setCaption(caption);
    return b;
}

BlackListbox* list(QWidget* parent, int x, int y, int w, int h)
{
    auto* l = new BlackListbox(parent);
    l->setGeometry(x, y, w, h);
    l->setListIndex(0);
    l->setBorder(false);
    l->setTextFont(QString());
    l->setTextSize(0);
    l->setTextColor(0xFFFFFF);
    return l;
}

// Shows a button hovered, and pressed, without a pointer on the display.
void hover(BlackButton* b)
{
    const QPointF at(5, 5);
    QEnterEvent enter(at, at, b->mapToGlobal(at));
    QApplication::sendEvent(b, &enter);
}

void press(BlackButton* b)
{
    const QPointF at(5, 5);
    QMouseEvent down(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &down);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    // The main window's look: black, a plain title bar, two lists, buttons.
    TitleStripWindow main;
    main.setWindowTitle(QStringLiteral("Varnolt"));
    main.setHasBackColor(true);
    main.setBackColor(0x000000);
    main.setContentSize(600, 420);
    main.move(20, 20);
    QWidget* content = main.contentArea();
    new BlackWindowTitleBar(content);

    label(content, QStringLiteral("Database:"), 20, 14, 100);
    label(content, QStringLiteral("shop.db"), 125, 14, 300);
    button(content, QStringLiteral("Select Database"), 438, 14);

    BlackListbox* tables = list(content, 20, 50, 180, 300);
    for (int i = 0; i < 40; ++i)
        tables->AddRow(QStringLiteral("table_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    tables->setListIndex(2);
    BlackListbox* fields = list(content, 210, 50, 180, 300);
    for (const char* f : {"id", "name", "price", "created", "in_stock"})
        fields->AddRow(QString::fromLatin1(f));
    fields->setEnabled(false);

    BlackButton* idle = button(content, QStringLiteral("Create Code"), 420, 50);
    BlackButton* hovered = button(content, QStringLiteral("Create MBS Code"), 420, 82);
    BlackButton* pressed = button(content, QStringLiteral("Create Swift Code"), 420, 114);
    button(content, QStringLiteral("Export JSON"), 420, 146);
    (void)idle;

    auto* bar = new InfoBar(content);
    bar->setNumberPanels(2);
    bar->setText(QStringLiteral("Varnolt,Version"));
    bar->setOrientation(QStringLiteral("L,R"));
    bar->setTextColor(0xFFFF66);
    bar->setBackgroundColor(0x000000);
    bar->setOutlineColor(0x666666);
    QObject::connect(bar, &InfoBar::Open, [](InfoBar* b) { b->SetPanelText(2, QStringLiteral("Version 1.0.0"), 0); });

    // A second window: a gradient title bar on a coloured window, and a
    // horizontal scroller on its own.
    TitleStripWindow second;
    second.setWindowTitle(QStringLiteral("Gradient title bar"));
    second.setHasBackColor(true);
    second.setBackColor(0x2B3A55);
    second.setContentSize(420, 200);
    second.move(660, 20);
    auto* gradient = new BlackWindowTitleBar(second.contentArea());
    gradient->setGradiated(true);
    label(second.contentArea(), QStringLiteral("Horizontal scroller:"), 20, 20, 300);
    auto* horizontal = new NSScrollerCanvas(second.contentArea());
    horizontal->setGeometry(20, 60, 380, 20);
    horizontal->setMaxValue(300);
    auto* info = new InfoBar(second.contentArea());
    info->setNumberPanels(3);
    info->setText(QStringLiteral("left,centre,right"));
    info->setOrientation(QStringLiteral("l,c,r"));

    // A window without a title bar of its own: the plain strip.
    TitleStripWindow plain;
    plain.setWindowTitle(QStringLiteral("Standard window"));
    plain.setContentSize(420, 120);
    plain.move(660, 280);
    button(plain.contentArea(), QStringLiteral("OK"), 260, 80);

    main.show();
    second.show();
    plain.show();
    horizontal->setValue(100);
    hover(hovered);
    hover(pressed);
    press(pressed);
    return app.exec();
}
