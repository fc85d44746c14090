#pragma once
// The one JSON formatter of the program: escaping of strings, the text of
// numbers and the formatted layout. JSONNode::GetSourceFormatted writes its
// tree through FormattedWriter, and the streaming table export writes rows
// through the same writer, so both give byte-identical text for the same values.
//
// Layout: two spaces of indentation per level, one member or element per
// line, "name": value, empty containers as {} and [], "\n" after the top value.
//
//     {
//       "orders": [
//         {
//           "id": 1,
//           "note": null
//         }
//       ]
//     }

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

// Appends utf8 as a quoted JSON string: quotes, backslashes and control
// characters escaped, every invalid UTF-8 sequence replaced by U+FFFD.
void appendString(std::string& out, std::string_view utf8);
void appendString(std::string& out, const QString& text);

// Shortest text that reads back as the same double, always with a fraction or
// an exponent (-57.0, -0.0, 1e+300), so that it never reads as an integer;
// +inf/-inf as 1e999/-1e999 (they read back as infinities), NaN as null.
void appendDouble(std::string& out, double value);
void appendInteger(std::string& out, std::int64_t value);

// Standard base64 (with padding) of bytes, as a quoted JSON string.
void appendBase64String(std::string& out, std::string_view bytes);

// For a value too large to be held a second time: the same text as
// appendString / appendBase64String, written in pieces. Whenever out holds
// at least `piece` bytes, flush(out) is called, which must take the text and
// clear out; so out never grows much beyond piece.
using Flush = std::function<void(std::string& out)>;
void appendString(std::string& out, std::string_view utf8, size_t piece, const Flush& flush);
void appendBase64String(std::string& out, std::string_view bytes, size_t piece, const Flush& flush);

// Writes one JSON value in the formatted layout, one step at a time.
class FormattedWriter {
public:
    // A member name escaped once, for names written on every row.
    class Key {
    public:
        Key() = default;
        explicit Key(const QString& name)
        {
            appendString(mQuoted, name);
            mQuoted.append(": ", 2);
        }
        explicit Key(std::string_view utf8)
        {
            appendString(mQuoted, utf8);
            mQuoted.append(": ", 2);
        }

    private:
        friend class FormattedWriter;
        std::string mQuoted;  // "name":
    };

    explicit FormattedWriter(std::string& out) : mOut(out) {}
    // A writer that goes on from where `at` stands (same open containers),
    // into its own buffer: parts of one document written apart and joined
    // in order give the text one writer would have written.
    FormattedWriter(std::string& out, const FormattedWriter& at)
        : mOut(out), mLevels(at.mLevels), mAfterKey(at.mAfterKey)
    {
    }

    // The innermost open container already holds a value, written by
    // another writer that went on from this one.
    void markFilled();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // Inside an object: the member's name; the next call writes its value.
    void key(const Key& key);
    void key(const QString& name) { key(Key(name)); }

    void stringValue(std::string_view utf8);
    void stringValue(const QString& text);
    void base64Value(std::string_view bytes);
    void integerValue(std::int64_t value);
    void doubleValue(double value);
    void boolValue(bool value);
    void nullValue();
    // The same as stringValue / base64Value, written in pieces (see Flush).
    void stringValue(std::string_view utf8, size_t piece, const Flush& flush);
    void base64Value(std::string_view bytes, size_t piece, const Flush& flush);

    // Ends the document: the line end after the top-level value.
    void finish();

    std::string& buffer() { return mOut; }

private:
    void beforeValue();
    void newLine(size_t depth);
    void open(char bracket, bool isArray);
    void close(char bracket);

    struct Level {
        bool isArray;
        bool empty;
    };
    std::string& mOut;
    std::vector<Level> mLevels;
    bool mAfterKey = false;
};

}  // namespace platform::json
