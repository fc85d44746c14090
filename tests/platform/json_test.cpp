// The JSON formatter and tree: escaping, numbers, layout.
#include "JSONFormat.h"
#include "JSONNode.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

using namespace platform::json;

namespace {

// The append functions add to a string that may already hold text; starting from an empty one
// leaves just the written value to compare.
std::string str(std::string_view utf8)
{
    std::string out;
    appendString(out, utf8);
    return out;
}

std::string dbl(double v)
{
    std::string out;
    appendDouble(out, v);
    return out;
}

}  // namespace

TEST(JSONFormat, StringsAreEscaped)
{
    // Some literals are split after a hex escape because the escape takes in as many hex digits as
    // follow: "\xFF" and "B" written together would be read as one escape. The row with a zero
    // byte gives its length, 4, since the view would otherwise end before it. In that row 0x7F
    // passes through as it is, while the control characters below 0x20 are escaped.
    const struct {
        std::string_view in;
        const char* out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string_view("\x00\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\x7F\""},
        {"/ stays", R"("/ stays")"},
        {"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "\"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        // Invalid UTF-8: each maximal bad sequence becomes one U+FFFD.
        {"A\xFF"
         "B",
         "\"A\xEF\xBF\xBD"
         "B\""},
        {"end\xC3", "\"end\xEF\xBF\xBD\""},
        {"\xE2\x82"
         "x",
         "\"\xEF\xBF\xBD"
         "x\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                                  // overlong
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // above U+10FFFF
        {"\x80\"", "\"\xEF\xBF\xBD\\\"\""},
    };
    // How many U+FFFD come out depends on how far a sequence could still have been valid. E2 82 is
    // the start of a real three-byte character, so it gives one. ED may not be followed by A0, so
    // ED A0 80 breaks after the first byte and gives three.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(str(c.in), c.out);
    }
}

TEST(JSONFormat, NumbersReadBackExactly)
{
    // The last literal is 2^53 + 1, which a double cannot hold; it is already rounded to
    // 9007199254740992 when the array is built.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.5,
                             0.1,
                             1.0 / 3.0,
                             123456789.125,
                             1e308,
                             1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             2.2250738585072014e-308,
                             9007199254740993.0};
    for (double v : values) {
        const std::string text = dbl(v);
        SCOPED_TRACE(text);
        const double back = std::strtod(text.c_str(), nullptr);
        // Compares bytes because == calls 0.0 and -0.0 equal and would not notice a lost sign.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
        // Valid JSON number grammar: no leading '+', no bare '.', no "inf".
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.c_str() + "]");
        // QJsonDocument holds an array or an object, not a bare number, hence the brackets. Text
        // that does not parse gives a null document, for which isArray is false.
        EXPECT_TRUE(doc.isArray());
    }
    EXPECT_EQ(dbl(0.1), "0.1");
    EXPECT_EQ(dbl(2.5), "2.5");
    // A whole number keeps a fraction or an exponent: it is no integer.
    EXPECT_EQ(dbl(-57.0), "-57.0");
    EXPECT_EQ(dbl(-0.0), "-0.0");
    // The exponent already marks this as no integer, so no ".0" is added.
    EXPECT_EQ(dbl(1e300), "1e+300");
    EXPECT_EQ(dbl(9007199254740993.0), "9007199254740992.0");
    // JSON has no infinity. 1e999 is a valid number that is too large for a double, so a reader
    // such as strtod turns it back into infinity. NaN has no such form and becomes null.
    EXPECT_EQ(dbl(std::numeric_limits<double>::infinity()), "1e999");
    EXPECT_EQ(dbl(-std::numeric_limits<double>::infinity()), "-1e999");
    EXPECT_EQ(dbl(std::nan("")), "null");

    std::string ints;
    // The magnitude of the smallest value is one more than the largest int64, so code that negated
    // it before writing the digits would overflow.
    appendInteger(ints, std::numeric_limits<std::int64_t>::min());
    ints += ' ';
    appendInteger(ints, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ints, "-9223372036854775808 9223372036854775807");
}

TEST(JSONFormat, Base64)
{
    // One, two and three input bytes cover both paddings and none. In the last row 00 FF 10 splits
    // into the six-bit values 0, 15, 60 and 16, which are A, P, 8 and Q.
    const struct {
        std::string_view in;
        const char* out;
    } cases[] = {{"", "\"\""},
                 {"f", "\"Zg==\""},
                 {"fo", "\"Zm8=\""},
                 {"foo", "\"Zm9v\""},
                 {std::string_view("\x00\xFF\x10", 3), "\"AP8Q\""}};
    for (const auto& c : cases) {
        std::string out;
        appendBase64String(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(JSONNode, FormattedLayout)
{
    JSONNode root;
    JSONNode rows = JSONNode::NewArrayNode("orders");
    JSONNode row;
    // 2^53 + 1 again, here as an integer: it must be written exactly, and a detour through double
    // would turn the final 3 into a 2.
    row.AppendNode(JSONNode("id", qint64(9007199254740993)));
    row.AppendNode(JSONNode("name", QString::fromUtf8("J\xC3\xBCrgen \"J\"")));
    row.AppendNode(JSONNode("price", 2.5));
    row.AppendNode(JSONNode("paid", true));
    row.AppendNode(JSONNode::NewNullNode("note"));
    row.AppendNode(JSONNode::NewArrayNode("tags"));
    row.AppendNode(JSONNode("big", std::numeric_limits<double>::infinity()));
    // Nodes are filled before they are appended, so the expected text does not depend on whether
    // later changes to row would still reach the tree.
    rows.AppendNode(row);
    // A node made without arguments is an empty object. As an array element it is written without
    // a key.
    rows.AppendNode(JSONNode());
    root.AppendNode(rows);
    root.AppendNode(JSONNode::NewObjectNode("meta"));
    root.AppendNode(JSONNode("count", 2));

    // Members come in the order they were appended, two spaces deeper per level. Empty arrays and
    // objects stay on one line, and the whole text ends in a line break.
    const QString expected = QString::fromUtf8("{\n"
                                               "  \"orders\": [\n"
                                               "    {\n"
                                               "      \"id\": 9007199254740993,\n"
                                               "      \"name\": \"J\xC3\xBCrgen \\\"J\\\"\",\n"
                                               "      \"price\": 2.5,\n"
                                               "      \"paid\": true,\n"
                                               "      \"note\": null,\n"
                                               "      \"tags\": [],\n"
                                               "      \"big\": 1e999\n"
                                               "    },\n"
                                               "    {}\n"
                                               "  ],\n"
                                               "  \"meta\": {},\n"
                                               "  \"count\": 2\n"
                                               "}\n");
    EXPECT_EQ(root.GetSourceFormatted(), expected);
    EXPECT_EQ(JSONNode().GetSourceFormatted(), "{}\n");
    // The outermost node has no place for a key, so its name "x" is not written.
    EXPECT_EQ(JSONNode("x", "text").GetSourceFormatted(), "\"text\"\n");
}

TEST(JSONNode, ValuesCannotHoldNodes)
{
    JSONNode value("x", 1);
    EXPECT_THROW(value.AppendNode(JSONNode()), std::invalid_argument);
    // The refused append leaves the node usable, and setting text changes its type from a number
    // to String.
    value.SetString("now text");
    EXPECT_EQ(value.type(), JSONNode::Type::String);
}

// A value written in pieces gives the same text as written whole, wherever
// the cuts fall (inside multi-byte and invalid sequences, between an escape's
// bytes), and no piece grows much beyond the size asked for.
TEST(JSONFormat, PiecesGiveTheWholeText)
{
    // Every kind of byte the escaping treats apart, over and over, so that
    // cuts fall at every offset of every sequence.
    const std::string_view pattern[] = {"plain text ",
                                        "\xC3\xBC",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\"",
                                        "\\",
                                        "\n",
                                        std::string_view("\x00", 1),
                                        "\x01",
                                        "\xFF",
                                        "\xC3",
                                        "\xE2\x82",
                                        "\xF0\x9F\x98",
                                        "\xC0\xAF",
                                        "\xED\xA0\x80",
                                        "\x80\x80\x80\x80\x80",
                                        "\xF4\x90\x80\x80",
                                        "x"};
    // Stepping by 7 through 18 entries visits each of them once per round, since 7 and 18 share no
    // factor. A round adds 47 bytes, which divides none of the piece sizes, so cuts drift through
    // the sequences instead of meeting the same spot each time.
    std::string text;
    for (int round = 0; text.size() < 40000; ++round)
        for (size_t i = 0; i < std::size(pattern); ++i)
            text.append(pattern[(i * 7 + round) % std::size(pattern)]);
    std::string bytes;
    // 40001 is not a multiple of three, so the full encoding ends in padding, which may appear at
    // the very end but not where two pieces meet.
    for (int i = 0; i < 40001; ++i)
        bytes.push_back(static_cast<char>((i * 131) ^ (i >> 3)));
    // Long runs of continuation bytes: the cut cannot wait for a lead byte.
    const std::string continuations(5000, '\x80');

    // The last size, 1048576, is larger than any value here and covers writing with no need for a
    // cut.
    for (size_t piece : {64, 100, 257, 4096, 1 << 20}) {
        SCOPED_TRACE(piece);
        size_t largest = 0;
        int flushes = 0;
        std::string joined;
        // The flush takes the text over and must empty the string, because the writer goes on
        // appending to the same one. The size is noted before clearing, as that is when the buffer
        // is fullest.
        const Flush flush = [&](std::string& out) {
            largest = std::max(largest, out.size());
            ++flushes;
            joined += out;
            out.clear();
        };
        for (const std::string& value : {text, continuations, std::string("short"), std::string()}) {
            joined.clear();
            // The bracket stands for text already waiting in the buffer; it must come out once,
            // ahead of the value.
            std::string out = "[";
            appendString(out, value, piece, flush);
            // Whatever was not flushed is still in out after the call and belongs to the result.
            joined += out;
            std::string whole = "[";
            appendString(whole, value);
            EXPECT_EQ(joined, whole);
        }
        // Base64 turns three bytes into four digits, so sizes 0 to 3 try each remainder. 48 bytes
        // make exactly 64 digits, the smallest piece size, and 47 and 49 lie on either side of it.
        for (size_t size :
             {size_t(0), size_t(1), size_t(2), size_t(3), size_t(47), size_t(48), size_t(49), bytes.size()}) {
            joined.clear();
            std::string out;
            appendBase64String(out, std::string_view(bytes).substr(0, size), piece, flush);
            joined += out;
            std::string whole;
            appendBase64String(whole, std::string_view(bytes).substr(0, size));
            EXPECT_EQ(joined, whole) << size;
        }
        if (piece < text.size()) {
            EXPECT_GT(flushes, 2);
        }
        // An escaped piece is at most six bytes per input byte.
        EXPECT_LE(largest, 7 * std::max<size_t>(piece, 64));
    }
}

// Parts of one document written by writers that go on from another give
// the text that one writer gives.
TEST(JSONFormat, WriterGoesOnWhereAnotherStands)
{
    std::string whole;
    FormattedWriter one(whole);
    one.beginObject();
    one.key(QStringLiteral("rows"));
    one.beginArray();
    for (int i = 0; i < 3; ++i) {
        one.beginObject();
        one.key(QStringLiteral("a"));
        one.integerValue(i);
        one.key(QStringLiteral("b"));
        one.stringValue(std::string_view("x"));
        one.endObject();
    }
    one.endArray();
    one.endObject();
    one.finish();

    std::string head;
    FormattedWriter start(head);
    start.beginObject();
    start.key(QStringLiteral("rows"));
    start.beginArray();
    // Copied while the array is open and still empty; start writes nothing more and serves from
    // here on as the position that the other writers go on from.
    std::string joined = head;
    for (int i = 0; i < 3; ++i) {
        // Row i in two parts: its first member, then the rest and the close.
        std::string unused, first, rest;
        // Keeps track of the position only: it takes its nesting from start, and what it writes
        // goes to unused and is dropped.
        FormattedWriter at(unused, start);
        if (i > 0)
            at.markFilled();
        // Takes over the position of at, including whether a row came before, so from the second
        // row on it writes the separator itself.
        FormattedWriter a(first, at);
        a.beginObject();
        a.key(QStringLiteral("a"));
        a.integerValue(i);
        // Repeats the step that a made, then marks the object as filled in place of member "a", so
        // that b begins with a separator and at the right depth.
        at.beginObject();
        at.markFilled();
        FormattedWriter b(rest, at);
        b.key(QStringLiteral("b"));
        b.stringValue(std::string_view("x"));
        // Closes an object that b did not open itself; the nesting it took from at makes this
        // possible.
        b.endObject();
        joined += first + rest;
    }
    std::string tail;
    FormattedWriter end(tail, start);
    // start never saw the rows, so the array has to be marked as filled before it is closed.
    end.markFilled();
    end.endArray();
    end.endObject();
    end.finish();
    EXPECT_EQ(joined + tail, whole);
}
