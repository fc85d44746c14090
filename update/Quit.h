#pragma once
// How the update engine ends the application: to install a ready update
// (Quit & Install) and when the user cancels a required one. The engine has
// no widgets, so the default closes the windows through the application
// object itself.

#include <functional>

namespace Vezi {

// What quitting the application does. Empty: the default, which closes
// every window (QApplication::closeAllWindows, where the application object
// is a QApplication) and then ends the event loop with the code.
using QuitHandler = std::function<void(int code)>;
// Installs a quit (empty restores the default); returns the previous one.
QuitHandler SetQuitHandler(QuitHandler handler);

// Quits the application through the handler in force.
void QuitApplication(int code);

}  // namespace Vezi
