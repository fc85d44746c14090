// Version strings: their numbers, stage codes and the well-formed form, one
// table of strings; the strings written from five numbers; the running
// application's version.
#include "HostApplication.h"
#include "ScopedOverride.h"
#include "VersionStrings.h"
#include "VeziException.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct VersionCase {
    QString version;
    std::optional<double> number;  // nullopt: VersionToDouble throws
    int stage;                     // StageCode
    bool wellFormed;               // the form an update entry must give
};

const VersionCase kVersions[] = {
    {"", 0, 3, false},
    {"1", 1000000.4, 3, true},
    {"1.2", 1002000.4, 3, true},
    {"1.2.3", 1002003.4, 3, true},
    // Each stage at the same fields, and its weight.
    {"1.2.3d5", 1002003.0005, 0, true},
    {"1.2.3a5", 1002003.1005, 1, true},
    {"1.2.3b5", 1002003.2005, 2, true},
    {"1.2.3 (5)", 1002003.4005, 3, true},
    {"1.2.3 (0)", 1002003.4, 3, true},
    {"1.2.3b4", 1002003.2004, 2, true},
    {"1.2.3 (7)", 1002003.4007, 3, true},
    {"1.2.3 (4)", 1002003.4004, 3, true},
    {"1.2.3a1", 1002003.1001, 1, true},
    {"1.2d1", 1002000.0001, 0, true},
    {"1.2d0", 1002000, 0, true},
    // Letter case does not matter to the number, nor to the stage.
    {"1.2B3", 1002000.2003, 2, true},
    {"1.2b3", 1002000.2003, 2, true},
    {"1.2D3", 1002000.0003, 0, true},
    // The accepted form is looser than the well-formed one.
    {"1.2.3.4", 1002003.4, 3, false},
    {"1..2", 1000002.4, 3, false},
    {".", 0.4, 3, false},
    {"1.2d1000", 1002000.1, 0, true},  // spills into the next stage: the same number as 1.2a0
    {"1.2a0", 1002000.1, 1, true},
    // A later line in the accepted form is read; the well-formed form wants the whole string.
    {"version\n1.2", 1002000.4, 3, false},
    {"1.2\nabc", 1002000.4, 1, false},
    // Malformed.
    {"1.2.3b", std::nullopt, 2, false},
    {"x1.2", std::nullopt, 3, false},
    {" 1.2", std::nullopt, 3, false},
    {"1.2 ", std::nullopt, 3, false},
    {"1.2.3 (x)", std::nullopt, 3, false},
    {"1.2 beta", std::nullopt, 2, false},
    {"1.2.3  (7)", std::nullopt, 3, false},
    {"1.2c3", std::nullopt, 3, false},
};

}  // namespace

TEST(Versions, TableOfVersionStrings)
{
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version.toStdString());
        if (c.number) {
            EXPECT_DOUBLE_EQ(Vezi::VersionToDouble(c.version), *c.number);
        } else {
            try {
                Vezi::VersionToDouble(c.version);
                ADD_FAILURE() << "no exception";
            } catch (const Vezi::VeziException& e) {
                EXPECT_EQ(e.Message(), "Version is not properly formatted: " + c.version);
                EXPECT_EQ(e.Stack(), QStringList{"Vezi.VersionToDouble"});
            }
        }
        EXPECT_EQ(Vezi::StageCode(c.version), c.stage);
        EXPECT_EQ(Vezi::IsWellFormedVersion(c.version), c.wellFormed);
    }
}

TEST(Versions, NumbersOrderStagesAndFields)
{
    // Oldest first.
    const QStringList ordered{"1.2.3d9",   "1.2.3a0", "1.2.3a9", "1.2.3b1", "1.2.3",
                              "1.2.3 (7)", "1.2.4d0", "1.3",     "2",       "10.0.0"};
    for (qsizetype i = 1; i < ordered.size(); ++i)
        EXPECT_LT(Vezi::VersionToDouble(ordered[i - 1]), Vezi::VersionToDouble(ordered[i]))
            << ordered[i - 1].toStdString() << " < " << ordered[i].toStdString();
}

TEST(Versions, StringsWrittenFromFiveNumbers)
{
    struct Case {
        int major, minor, bug, stage, nonRelease;
        const char* expected;
    };
    const Case cases[] = {
        {1, 2, 0, 3, 0, "1.2"},     {1, 2, 3, 3, 0, "1.2.3"},     {1, 2, 3, 3, 7, "1.2.3 (7)"},
        {1, 2, 3, 2, 4, "1.2.3b4"}, {1, 2, 0, 0, 0, "1.2d0"},     {1, 2, 3, 1, 0, "1.2.3a0"},
        {1, 2, -1, 3, 0, "1.2"},                                   // a negative bug field is left out
        {1, 2, 0, 3, -4, "1.2"},                                   // a final stage number below 1 writes no suffix
        {1, 2, 0, 2, -4, "1.2b-4"},                                // a non-final stage always writes its number
        {0, 0, 0, 3, 0, "0.0"},     {1, 2, 3, 7, 5, "1.2.3 (5)"},  // an unknown stage code is written as final
    };
    for (const Case& c : cases) {
        const QString written = Vezi::VersionStringFor(c.major, c.minor, c.bug, c.stage, c.nonRelease);
        EXPECT_EQ(written, c.expected);
        // What is written from numbers that are not negative reads back as a well-formed version.
        if (c.bug >= 0 && c.nonRelease >= 0 && c.stage >= 0 && c.stage <= 3) {
            EXPECT_TRUE(Vezi::IsWellFormedVersion(written)) << c.expected;
            EXPECT_EQ(Vezi::StageCode(written), c.stage) << c.expected;
        }
    }
}

TEST(Versions, AppVersionStringComesFromTheHost)
{
    Vezi::HostApplication alpha = Vezi::Host();
    alpha.MajorVersion = 2;
    alpha.MinorVersion = 5;
    alpha.BugVersion = 1;
    alpha.StageCode = 1;
    alpha.NonReleaseVersion = 3;
    {
        const platform::ScopedOverride<&Vezi::SetHost> host(alpha);
        EXPECT_EQ(Vezi::AppVersionString(), "2.5.1a3");
    }
    Vezi::HostApplication release = alpha;
    release.StageCode = 3;
    release.NonReleaseVersion = 0;
    const platform::ScopedOverride<&Vezi::SetHost> host(release);
    EXPECT_EQ(Vezi::AppVersionString(), "2.5.1");
    EXPECT_DOUBLE_EQ(Vezi::VersionToDouble(Vezi::AppVersionString()), 2005001.4);
}
