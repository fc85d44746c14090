// Main of the application's test executables: the real application object
// (so that exceptions escaping handlers are caught where the program catches
// them) with its menu bar, then GoogleTest. Takes the place of the shared
// test main, which the linker then leaves out.
#include "App.h"
#include "FileRights.h"
#include "Main.h"
#include "Startup.h"

#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // As root, meet file permissions as a user does (before any thread starts).
    if (!GiveUpRootFileRights()) {
        std::fprintf(stderr, "could not give up root's file rights\n");
        return 1;
    }
    // Test discovery runs this too, without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    class App app(argc, argv);
    // Windows open without the update check; its own tests put it back.
    SetUpdateCheck([](const QString&) {});
    NewAppInstance(app);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    DestroyWindows();
    ReleaseSharedState();
    return result;
}
