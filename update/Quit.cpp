#include "Quit.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Vezi {

namespace {

QuitHandler& quitHandler()
{
    static QuitHandler handler;
    return handler;
}

}  // namespace

QuitHandler SetQuitHandler(QuitHandler handler)
{
    QuitHandler previous = std::move(quitHandler());
    quitHandler() = std::move(handler);
    return previous;
}

void QuitApplication(int code)
{
    if (const QuitHandler& handler = quitHandler()) {
        handler(code);
        return;
    }
    // closeAllWindows is a slot of QApplication; an application object
    // without widgets has no windows to close and no such slot.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (application->metaObject()->indexOfMethod("closeAllWindows()") >= 0)
            QMetaObject::invokeMethod(application, "closeAllWindows", Qt::DirectConnection);
    }
    QCoreApplication::exit(code);
}

}  // namespace Vezi
