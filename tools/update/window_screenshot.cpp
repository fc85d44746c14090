// Shows the update window as the update check opens it with two newer
// versions on offer:
//
//     build/tools/update_window_screenshot [--window OUT.png] [--stay]
//
// --window writes a PNG of the window; --stay keeps the program running
// afterwards (until it is ended), so that the screen can be taken from
// outside. MODE=update scripts/screenshot.sh runs it under Xvfb.
#include "Information.h"
#include "VeziUpdateWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

std::shared_ptr<Vezi::UpdateInformation> offer(const QString& version, const QString& notes)
{
    auto update = std::make_shared<Vezi::UpdateInformation>();
    update->AppName = QStringLiteral("Varnolt");
    update->Version = version;
    update->ReleaseNotes = notes;
    update->LinuxBinary = std::make_shared<Vezi::BinaryInformation>(true);
    update->LinuxBinary->URL = QStringLiteral("http://updates.varnolt.invalid/varnolt/Varnolt-%1.zip").arg(version);
    update->LinuxBinary->Hash = QStringLiteral("0123456789abcdef0123456789abcdef");
    update->LinuxBinary->ExecutableName = QStringLiteral("varnolt");
    return update;
}

// The program's picture: a rounded square with a downward arrow.
QImage picture()
{
    QImage image(148, 148, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 148);
    fill.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
    fill.setColorAt(1, QColor(0x1d, 0x3f, 0x8a));
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(12, 12, 124, 124), 24, 24);
    QPainterPath arrow;
    arrow.moveTo(62, 34);
    arrow.lineTo(86, 34);
    arrow.lineTo(86, 74);
    arrow.lineTo(106, 74);
    arrow.lineTo(74, 110);
    arrow.lineTo(42, 74);
    arrow.lineTo(62, 74);
    arrow.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    return image;
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString windowPng;
    bool stay = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--stay")) {
            stay = true;
        } else if (args[i] == QLatin1String("--window") && i + 1 < args.size()) {
            windowPng = args[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--window OUT.png] [--stay]\n", argv[0]);
            return 2;
        }
    }

    QTemporaryDir preferences;
    auto checker = Vezi::UpdateChecker::Create(preferences.path());
    checker->DefaultImage = picture();
    checker->DefaultUseTransparency = false;
    const Vezi::UpdateList updates = {
        offer(QStringLiteral("1.1.0"),
              QStringLiteral("<h3>Varnolt 1.1</h3><ul><li>Swift classes keep optional fields optional.</li>"
                             "<li>The JSON export writes dates as ISO 8601.</li></ul>")),
        offer(QStringLiteral("1.2.0"),
              QStringLiteral("<h3>Varnolt 1.2</h3><ul><li>Tables with composite keys get one "
                             "<i>Load</i> method per key.</li><li>Faster listing of large databases.</li>"
                             "<li>Fixes for names with quotes.</li></ul>"
                             "<p>See <a target=\"_blank\" href=\"https://varnolt.invalid/notes\">the full "
                             "notes</a>.</p>")),
    };
    class VeziUpdateWindow* window = VeziUpdateWindow();
    window->ChooseUpdate(checker, updates);
    checker.reset();
    settle(300);

    int result = 0;
    if (!windowPng.isEmpty() && !window->grab().save(windowPng, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(windowPng));
        result = 1;
    }
    if (stay && result == 0)
        result = app.exec();
    delete window;
    return result;
}
