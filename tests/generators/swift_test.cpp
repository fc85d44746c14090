// The Swift text model: the frame that SwiftDB puts around the four blocks,
// and the date its header takes from the clock. The whole files the Swift
// generator writes are checked against their golden files (golden_test.cpp).

#include "ScopedClock.h"
#include "SwiftTextModel.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// A block that was never set adds no line, not even an empty pair of braces: init () and saveData
// are absent here. What remains comes from the frame itself, namely the header comment, the
// import, the class line, the two opening lines for init (id : Int) and setID, and the last brace.
TEST(SwiftDB, EmptyObjectGivesFrameOnly)
{
    SwiftDB swift;
    swift.TableName = QStringLiteral("t");
    const QString expected = QStringLiteral("//\n//  Varnolt\n//\n//  Created by Varnolt on 2024-02-29\n//\n\n"
                                            "import UIKit\n\n// t Table\n\nclass table_t\n{\n"
                                            "  init (id : Int) {\n  func setID (id : Int) {\n}");
    EXPECT_EQ(swift.SourceCodeOn(QStringLiteral("2024-02-29")), expected);
}

// Setting an empty list is not the same as not setting a block: each block now brings its own
// opening and closing lines, and a blank line separates it from the next. TableName stays empty
// here, which leaves two spaces in "//  Table" and a bare "table_" as the class name.
TEST(SwiftDB, EmptyBlocksAreWrapped)
{
    SwiftDB swift;
    swift.SetPropertyCode({});
    swift.SetFirstInit({});
    swift.SetSecondInit({});
    swift.SetSaveCode({});
    const QString expected = QStringLiteral("//\n//  Varnolt\n//\n//  Created by Varnolt on 2001-01-01\n//\n\n"
                                            "import UIKit\n\n//  Table\n\nclass table_\n{\n"
                                            "  init () {\n  }\n\n"
                                            "  init (id : Int) {\n  }\n\n"
                                            "  func setID (id : Int) {\n  }\n\n"
                                            "  func saveData() {\n  }\n}");
    EXPECT_EQ(swift.SourceCodeOn(QStringLiteral("2001-01-01")), expected);
}

TEST(SwiftDB, SetReplacesAndResetKeepsTableName)
{
    SwiftDB swift;
    swift.TableName = QStringLiteral("t");
    QStringList lines{QStringLiteral("a\nb")};  // a line holding a line ending stays one element
    swift.SetPropertyCode({QStringLiteral("old")});
    swift.SetPropertyCode(lines);
    // The list grows after it was handed over, and the text must not follow it: the model keeps
    // the lines as they were at the call.
    lines << QStringLiteral("added later");
    const QString text = swift.SourceCodeOn(QStringLiteral("2001-01-01"));
    EXPECT_TRUE(text.contains(QStringLiteral("{\na\nb\n  init (id : Int) {")));
    EXPECT_FALSE(text.contains(QStringLiteral("old")));
    EXPECT_FALSE(text.contains(QStringLiteral("added later")));

    swift.SetSaveCode({QStringLiteral("x")});
    swift.Reset();
    EXPECT_EQ(swift.TableName, QStringLiteral("t"));
    // 14 line endings are the bare frame of the first test: 6 in the header, 6 from the import to
    // the opening brace and 2 after it. A block that survived Reset would add more.
    EXPECT_EQ(swift.SourceCodeOn(QStringLiteral("2001-01-01")).count(QLatin1Char('\n')), 14);
}

TEST(SwiftDB, SourceCodeCarriesTheClocksDate)
{
    SwiftDB swift;
    // Two days are tried because a date fixed in the code, or kept from the first call, could
    // match one of them but not both.
    for (const QDate& day : {QDate(2024, 2, 29), QDate(1999, 12, 31)}) {
        ScopedClock clock(day);
        const QStringList lines = swift.SourceCode().split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[3], QStringLiteral("//  Created by Varnolt on ") + day.toString(Qt::ISODate));
    }
}

}  // namespace
