#pragma once
// The run of the program from start to end: the application object with its
// menu bar, the application's opening, the main window as the default window,
// the event loop, and the release of the program's shared state at the end.
//
// main() calls RunProgram; tests and benchmarks use the steps one by one.

class App;

// The whole run; returns the exit code. An exception that escapes the
// start-up is shown in a message box and ends the run.
int RunProgram(int& argc, char** argv);

// Gives the application object its menu bar (the menu bar of the run).
void NewAppInstance(class App& app);

// The application's opening, then the default window (the main window).
void OpenApplication(class App& app);

// Destroys every window that is left (after the event loop has ended).
void DestroyWindows();

// Releases the program's shared state: the current connection and the menu bar.
void ReleaseSharedState();
