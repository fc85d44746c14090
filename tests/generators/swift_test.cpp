// The Swift class generator and its text model: the whole file of each table
// shape against the expected text, and the frame that SwiftDB puts around the
// blocks.

#include "support/ClassGeneratorTesting.h"
#include "ScopedClock.h"
#include "SwiftTextModel.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace classgen_testing;

namespace {

QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// A block written as a raw literal that starts and ends on its own lines.
QString Block(const char* text)
{
    return Lines(text).join(QLatin1Char('\n'));
}

// The file around the four blocks, as the text model lays it out.
QString SwiftFile(const QString& table, const QString& date, const QString& props, const QString& init,
                  const QString& load, const QString& save)
{
    QString frame = Block(R"X(
//
//  Varnolt
//
//  Created by Varnolt on @DATE@
//

import UIKit

// @TABLE@ Table

class table_@TABLE@
{
@PROPS@
  init () {
@INIT@
  }

  init (id : Int) {
@LOAD@
  }

  func setID (id : Int) {
@LOAD@
  }

  func saveData() {
@SAVE@
  }
}
)X");
    return frame.replace(QStringLiteral("@DATE@"), date)
        .replace(QStringLiteral("@PROPS@"), props)
        .replace(QStringLiteral("@INIT@"), init)
        .replace(QStringLiteral("@LOAD@"), load)
        .replace(QStringLiteral("@SAVE@"), save)
        .replace(QStringLiteral("@TABLE@"), table);
}

struct SwiftCase {
    const char* name;
    QString table;
    const char* props;  // ends with the block's empty last line
    const char* init;
    const char* load;
    const char* save;
};

void PrintTo(const SwiftCase& c, std::ostream* os)
{
    *os << c.name;
}

const SwiftCase kCases[] = {
    {"IntegerKeyTextIntegerUnmatchedDate", QStringLiteral("person"),
     R"X(
  var id : Int = -1
  var name : String = ""
  var age : Int = 0
  var score : String = ""
  var born : Date = Date()

)X",
     R"X(
    id = -1
    name = ""
    age = 0
    score = ""
    born = Date()
)X",
     R"X(
    self.id = id
    let dbCommand = "Select id, name, age, score, born From person Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 5)
    let s = rows[0]
    if s.isEmpty {
      self.name = ""
      self.age = 0
      self.score = ""
      self.born = Date()
    } else {
      self.name = s[1]
      self.age = s[2].asInteger()
      self.score = s[3]
      self.born = s[4].asSQLDate()
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "person", IDName: "id")
      let dbCommand = "insert into person(id, name, age, score, born) values (\(id), '\(name.replacingOccurrences(of: "'", with: "''"))', \(age), '\(score.replacingOccurrences(of: "'", with: "''"))', '\(formatter.string(from: born))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update person set name = '\(name.replacingOccurrences(of: "'", with: "''"))', age = \(age), score = '\(score.replacingOccurrences(of: "'", with: "''"))', born = '\(formatter.string(from: born))' where id = \(id);"
      updateDatabase(dbCommand)
    }
)X"},

    {"KeyLastDoubleCurrencyBoolean", QStringLiteral("kinds"),
     R"X(
  var id : Int = -1
  var n : Double = 0.0
  var c : Double = 0.0
  var b : Bool = false

)X",
     R"X(
    id = -1
    n = 0.0
    c = 0.0
    b = false
)X",
     R"X(
    self.id = id
    let dbCommand = "Select id, n, c, b From kinds Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.n = 0.0
      self.c = 0.0
      self.b = false
    } else {
      self.n = s[1].asDouble()
      self.c = s[2].asDouble()
      self.b = Bool(s[3])!
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "kinds", IDName: "id")
      let dbCommand = "insert into kinds(id, n, c, b) values (\(id), \(n), \(c), \(b));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update kinds set n = \(n), c = \(c), b = \(b) where id = \(id);"
      updateDatabase(dbCommand)
    }
)X"},

    {"TextKeyStillInt", fixture::kTextKey,
     R"X(
  var code : Int = -1
  var name : String = ""
  var amount : Double = 0.0

)X",
     R"X(
    code = -1
    name = ""
    amount = 0.0
)X",
     R"X(
    self.code = id
    let dbCommand = "Select code, name, amount From text_key Where code = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.name = ""
      self.amount = 0.0
    } else {
      self.name = s[1]
      self.amount = s[2].asDouble()
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if code == -1 {
      code = nextTableID(tableName: "text_key", IDName: "code")
      let dbCommand = "insert into text_key(code, name, amount) values (\(code), '\(name.replacingOccurrences(of: "'", with: "''"))', \(amount));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update text_key set name = '\(name.replacingOccurrences(of: "'", with: "''"))', amount = \(amount) where code = \(code);"
      updateDatabase(dbCommand)
    }
)X"},

    {"NoKeyUsesRowid", fixture::kNoKey,
     R"X(
  var rowid : Int = -1
  var x : String = ""
  var y : Int = 0
  var z : Bool = false

)X",
     R"X(
    rowid = -1
    x = ""
    y = 0
    z = false
)X",
     R"X(
    self.rowid = id
    let dbCommand = "Select rowid, x, y, z From no_key Where rowid = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.x = ""
      self.y = 0
      self.z = false
    } else {
      self.x = s[1]
      self.y = s[2].asInteger()
      self.z = Bool(s[3])!
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if rowid == -1 {
      rowid = nextTableID(tableName: "no_key", IDName: "rowid")
      let dbCommand = "insert into no_key(rowid, x, y, z) values (\(rowid), '\(x.replacingOccurrences(of: "'", with: "''"))', \(y), \(z));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update no_key set x = '\(x.replacingOccurrences(of: "'", with: "''"))', y = \(y), z = \(z) where rowid = \(rowid);"
      updateDatabase(dbCommand)
    }
)X"},

    {"NoKeyColumnsHideRowidAndOid", QStringLiteral("shadow"),
     R"X(
  var _rowid_ : Int = -1
  var rowid : String = ""
  var OID : Int = 0

)X",
     R"X(
    _rowid_ = -1
    rowid = ""
    OID = 0
)X",
     R"X(
    self._rowid_ = id
    let dbCommand = "Select _rowid_, rowid, OID From shadow Where _rowid_ = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.rowid = ""
      self.OID = 0
    } else {
      self.rowid = s[1]
      self.OID = s[2].asInteger()
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if _rowid_ == -1 {
      _rowid_ = nextTableID(tableName: "shadow", IDName: "_rowid_")
      let dbCommand = "insert into shadow(_rowid_, rowid, OID) values (\(_rowid_), '\(rowid.replacingOccurrences(of: "'", with: "''"))', \(OID));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update shadow set rowid = '\(rowid.replacingOccurrences(of: "'", with: "''"))', OID = \(OID) where _rowid_ = \(_rowid_);"
      updateDatabase(dbCommand)
    }
)X"},

    {"NamesPastedUnchanged", fixture::kOddNames,
     R"X(
  var first name : Int = -1
  var größe : Int = 0
  var it's : Double = 0.0
  var say "hi" : Date = Date()

)X",
     R"X(
    first name = -1
    größe = 0
    it's = 0.0
    say "hi" = Date()
)X",
     R"X(
    self.first name = id
    let dbCommand = "Select first name, größe, it's, say "hi" From my "odd" täble Where first name = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.größe = 0
      self.it's = 0.0
      self.say "hi" = Date()
    } else {
      self.größe = s[1].asInteger()
      self.it's = s[2].asDouble()
      self.say "hi" = s[3].asSQLDate()
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if first name == -1 {
      first name = nextTableID(tableName: "my "odd" täble", IDName: "first name")
      let dbCommand = "insert into my "odd" täble(first name, größe, it's, say "hi") values (\(first name), \(größe), \(it's), '\(formatter.string(from: say "hi"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update my "odd" täble set größe = \(größe), it's = \(it's), say "hi" = '\(formatter.string(from: say "hi"))' where first name = \(first name);"
      updateDatabase(dbCommand)
    }
)X"},

    {"LongNameCutAt60Bytes", fixture::kLongName,
     R"X(
  var {a59} : Int = -1
  var short_one : String = ""

)X",
     R"X(
    {a59} = -1
    short_one = ""
)X",
     R"X(
    self.{a59} = id
    let dbCommand = "Select {a59}, short_one From long_name Where {a59} = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    if s.isEmpty {
      self.short_one = ""
    } else {
      self.short_one = s[1]
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if {a59} == -1 {
      {a59} = nextTableID(tableName: "long_name", IDName: "{a59}")
      let dbCommand = "insert into long_name({a59}, short_one) values (\({a59}), '\(short_one.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update long_name set short_one = '\(short_one.replacingOccurrences(of: "'", with: "''"))' where {a59} = \({a59});"
      updateDatabase(dbCommand)
    }
)X"},

    {"OnlyTheKey", QStringLiteral("tags"),
     R"X(
  var id : Int = -1

)X",
     R"X(
    id = -1
)X",
     R"X(
    self.id = id
    let dbCommand = "Select id From tags Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 1)
    let s = rows[0]
    if s.isEmpty {
    } else {
    }
)X",
     R"X(
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "tags", IDName: "id")
      let dbCommand = "insert into tags(id) values (\(id));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update tags set  where id = \(id);"
      updateDatabase(dbCommand)
    }
)X"},
};

class SwiftClassCase : public ::testing::TestWithParam<SwiftCase> {};

TEST_P(SwiftClassCase, WholeFile)
{
    const SwiftCase& c = GetParam();
    const QString before = Today();
    const QString actual = Generate(CodeCutting::CreateTableHandlingSwift, c.table);
    const QString after = Today();
    // Around midnight the header may carry either date.
    const QString date = actual.contains(QStringLiteral("Created by Varnolt on ") + after) ? after : before;
    // The props literal keeps its empty last line: only the leading newline goes.
    QString props = Expand(c.props);
    props.remove(0, 1);
    props.chop(1);
    ExpectSameText(actual, SwiftFile(c.table, date, props, Block(c.init), Block(c.load), Block(c.save)));
}

INSTANTIATE_TEST_SUITE_P(Tables, SwiftClassCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the text model ----

TEST(SwiftDB, EmptyObjectGivesFrameOnly)
{
    SwiftDB swift;
    swift.TableName = QStringLiteral("t");
    const QString expected = QStringLiteral("//\n//  Varnolt\n//\n//  Created by Varnolt on 2024-02-29\n//\n\n"
                                            "import UIKit\n\n// t Table\n\nclass table_t\n{\n"
                                            "  init (id : Int) {\n  func setID (id : Int) {\n}");
    EXPECT_EQ(swift.SourceCodeOn(QStringLiteral("2024-02-29")), expected);
}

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
    lines << QStringLiteral("added later");
    const QString text = swift.SourceCodeOn(QStringLiteral("2001-01-01"));
    EXPECT_TRUE(text.contains(QStringLiteral("{\na\nb\n  init (id : Int) {")));
    EXPECT_FALSE(text.contains(QStringLiteral("old")));
    EXPECT_FALSE(text.contains(QStringLiteral("added later")));

    swift.SetSaveCode({QStringLiteral("x")});
    swift.Reset();
    EXPECT_EQ(swift.TableName, QStringLiteral("t"));
    EXPECT_EQ(swift.SourceCodeOn(QStringLiteral("2001-01-01")).count(QLatin1Char('\n')), 14);
}

TEST(SwiftDB, SourceCodeCarriesTheClocksDate)
{
    SwiftDB swift;
    for (const QDate& day : {QDate(2024, 2, 29), QDate(1999, 12, 31)}) {
        ScopedClock clock(day);
        const QStringList lines = swift.SourceCode().split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[3], QStringLiteral("//  Created by Varnolt on ") + day.toString(Qt::ISODate));
    }
}

}  // namespace
