// build/bench/vezi, run as a process: its output, its messages and its exit status.
#include "VersionStrings.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct DriverRun {
    int status;
    QString out, err;
};

DriverRun vezi(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VEZI_DRIVER), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(VeziDriver, VersionPrintsTheShortestExactNumber)
{
    struct Case {
        const char* version;
        const char* printed;
    };
    for (const Case& c : {Case{"1.2.3", "1002003.4\n"}, Case{"1.2.3b4", "1002003.2004\n"},
                          Case{"1.2.3 (7)", "1002003.4007\n"}, Case{"", "0\n"}, Case{"1.2B3", "1002000.2002999999\n"}}) {
        const DriverRun run = vezi({"version", c.version});
        EXPECT_EQ(run.status, 0) << c.version;
        // Not rounded for show: 1.2b3 really is 1002000.2002999999 as a double.
        EXPECT_EQ(run.out.toStdString(), c.printed) << c.version;
        // What is printed reads back as the very same number.
        EXPECT_EQ(run.out.trimmed().toDouble(), Vezi::VersionToDouble(c.version)) << c.version;
        EXPECT_EQ(run.err, "");
    }
}

TEST(VeziDriver, MalformedVersionIsRefused)
{
    const DriverRun run = vezi({"version", "1.2.3b"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vezi: Version is not properly formatted: 1.2.3b\n");
}

TEST(VeziDriver, WrongUsageShowsTheSubcommands)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"version"}, QStringList{"version", "1", "2"},
                                         QStringList{"nonsense"}}) {
        const DriverRun run = vezi(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("vezi version STRING")) << run.err.toStdString();
    }
}
