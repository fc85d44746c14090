// Shows the program as a user has it after selecting a database and choosing
// a table:
//
//     build/tools/app_screenshot [--table NAME] [--window OUT.png] [--sheet OUT.png] [--stay]
//
// It runs the program's own start-up, update check included (a dialog of the
// check is answered with its cancel button, "Later"), answers the open dialog
// with a sample database it builds itself, clicks "Select Database" and clicks the table
// (default "customers"). --window writes a PNG of the main window; --sheet
// then clicks the database label and writes a PNG of the extension sheet that
// opens; --stay keeps the program running afterwards (until it is ended), so
// that the screen can be taken from outside. scripts/screenshot.sh runs it
// under Xvfb.
#include "App.h"
#include "TestDatabase.h"
#include "BlackButton.h"
#include "BlackListbox.h"
#include "Dialogs.h"
#include "Main.h"
#include "Startup.h"
#include "ccDBHandling.h"
#include "wndNewExt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <optional>

namespace {

const char* const kSampleSql = R"sql(
CREATE TABLE customers(id INTEGER PRIMARY KEY, name VARCHAR(60), email TEXT, city TEXT, balance CURRENCY,
                       joined DATE, active BOOLEAN);
INSERT INTO customers VALUES (1, 'Ada Lovelace', 'ada@example.org', 'London', 12.5, '2020-03-01', 1);
CREATE TABLE invoices(number INTEGER PRIMARY KEY, customer INTEGER, total DOUBLE, issued DATETIME);
CREATE TABLE order_lines(order_id INTEGER, line INTEGER, product TEXT, quantity INTEGER, PRIMARY KEY(order_id, line));
CREATE TABLE orders(id INTEGER PRIMARY KEY AUTOINCREMENT, customer INTEGER, placed DATETIME, shipped BOOLEAN);
CREATE TABLE products(sku TEXT PRIMARY KEY, title TEXT, price CURRENCY, stock INTEGER);
CREATE TABLE suppliers(id INTEGER PRIMARY KEY, name TEXT, country TEXT);
CREATE VIEW open_orders AS SELECT * FROM orders WHERE shipped = 0;
)sql";

// Answers the open dialog with the sample database; shows no message box.
class SampleAnswerer : public platform::DialogAnswerer {
public:
    explicit SampleAnswerer(QString path) : mPath(std::move(path)) {}
    std::optional<QString> fileDialog(const platform::FileDialogRequest&) override { return mPath; }
    void message(const platform::MessageRequest& request) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    }
    // The cancel button ("Later" in the update check's dialog).
    platform::DialogButton messageDialog(const platform::MessageDialogRequest& request) override
    {
        std::fprintf(stderr, "dialog: %s %s\n", qPrintable(request.message), qPrintable(request.explanation));
        return platform::DialogButton::Cancel;
    }

private:
    QString mPath;
};

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

struct Options {
    QString table = QStringLiteral("customers");
    QString windowPng;
    QString sheetPng;
    bool stay = false;
};

std::optional<Options> parse(const QStringList& args)
{
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--stay"))
            options.stay = true;
        else if (arg == QLatin1String("--table") && hasValue)
            options.table = args[++i];
        else if (arg == QLatin1String("--window") && hasValue)
            options.windowPng = args[++i];
        else if (arg == QLatin1String("--sheet") && hasValue)
            options.sheetPng = args[++i];
        else
            return std::nullopt;
    }
    return options;
}

int main(int argc, char** argv)
{
    class App app(argc, argv);
    const std::optional<Options> options = parse(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "usage: %s [--table NAME] [--window OUT.png] [--sheet OUT.png] [--stay]\n", argv[0]);
        return 2;
    }

    TestDatabase sample(QString::fromUtf8(kSampleSql), QStringLiteral("shop.db"));
    platform::SetDialogAnswerer(std::make_shared<SampleAnswerer>(sample.path()));

    // The update check runs as it does for a user, with whatever settings
    // there are; a dialog it puts up is answered "Later".
    NewAppInstance(app);
    OpenApplication(app);
    class Main* window = Main();
    settle(300);

    BlackButton* select = window->btnSelectDB();
    click(select, select->rect().center());
    settle(100);

    BlackListbox* tables = window->DBHandling()->lbTables();
    QListWidget* inner = tables->iLB();
    int row = -1;
    for (int i = 0; i < tables->ListCount(); ++i) {
        if (tables->Cell(i, 0) == options->table)
            row = i;
    }
    if (row < 0) {
        std::fprintf(stderr, "no table %s in the sample database\n", qPrintable(options->table));
        return 1;
    }
    click(inner->viewport(), inner->visualItemRect(inner->item(row)).center());
    settle(300);

    bool saved = true;
    auto save = [&saved](QWidget* widget, const QString& path) {
        if (!widget->grab().save(path, "PNG")) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            saved = false;
        }
    };
    if (!options->windowPng.isEmpty())
        save(window, options->windowPng);
    if (!options->sheetPng.isEmpty()) {
        QTimer::singleShot(0, [&] {
            class wndNewExt* sheet = wndNewExt();
            settle(300);
            save(sheet, options->sheetPng);
            sheet->reject();
        });
        click(window->lblDB(), window->lblDB()->rect().center());
    }

    int result = saved ? 0 : 1;
    if (options->stay && saved)
        result = app.exec();
    DestroyWindows();
    ReleaseSharedState();
    platform::SetDialogAnswerer(nullptr);
    return result;
}
