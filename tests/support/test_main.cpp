// Shared main for every test executable: a QApplication exists for the whole
// run (widget tests need one, the others do not mind), then GoogleTest runs.
#include "FileRights.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
