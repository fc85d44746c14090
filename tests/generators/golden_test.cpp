// Every generator against its golden files: the whole output of each case of
// golden/cases.tsv (every table shape of the fixture), byte for byte. The
// golden files are made by scripts/make-golden.sh and read by a reviewer, so
// a wrong rule shows as a difference here instead of agreeing with itself.

#include "support/GeneratorTesting.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace generator_testing;

namespace {

struct Output {
    const char* folder;  // under golden/
    const char* ext;
    Generator generator;
};

void PrintTo(const Output& o, std::ostream* os)
{
    *os << o.folder;
}

const Output kOutputs[] = {
    {"recordset", "xml", CodeCutting::CreateTableHandling},
    {"mbs", "xml", CodeCutting::CreateTableHandlingMBS},
    {"swift", "swift", CodeCutting::CreateTableHandlingSwift},
    {"json", "json", CodeCutting::CreateJSONFile},
};

class GoldenFile : public ::testing::TestWithParam<std::tuple<Output, GoldenCase>> {};

TEST_P(GoldenFile, WholeOutput)
{
    const auto& [output, c] = GetParam();
    const QString expected = GoldenText(output.folder, c, output.ext);
    ASSERT_NE(expected, QStringLiteral("<missing>")) << "no golden file; run scripts/make-golden.sh";
    ExpectSameText(Generate(output.generator, c.table), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenFile,
                         ::testing::Combine(::testing::ValuesIn(kOutputs), ::testing::ValuesIn(GoldenCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).folder) + "_" + std::get<1>(info.param).name;
                         });

// A case list that reads as empty would let every comparison pass unseen.
TEST(GoldenFile, CasesCoverTheFixture)
{
    EXPECT_EQ(GoldenCases().size(), 20u);
}

}  // namespace
