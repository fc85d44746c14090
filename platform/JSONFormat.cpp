/*
 * Turns values into JSON text at the end of a std::string that the caller owns. The append
 * functions deal with one value each and know nothing of layout; FormattedWriter calls them once
 * it has written the comma, line end and indentation. For that it keeps a stack of open containers
 * and a flag for a name that still waits for its value; values go through beforeValue and names
 * through key, which read and update both. Calls in an impossible order throw std::logic_error.
 * None of this state rests on the buffer's content, so a flush may empty the buffer in the middle
 * of a value.
 */
#include "JSONFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace platform::json {

namespace {

const char kHex[] = "0123456789abcdef";

// Bytes that a string can carry as they are: printable ASCII but '"' and '\\'.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes()
    {
        // 0x7F counts as plain too, since JSON demands escapes only below 0x20 and for the two
        // characters excluded here. Bytes from 0x80 up stay false, which sends them through
        // validSequence.
        for (int c = 0x20; c < 0x80; ++c)
            plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainBytes kPlain;
const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at s[i], or 0 with *bad set to the
// length of the maximal invalid subpart to replace by one U+FFFD.
size_t validSequence(const unsigned char* s, size_t i, size_t n, size_t* bad)
{
    const unsigned char c = s[i];
    size_t len;
    // Only the second byte has limits that depend on the first: after E0 or F0 a lower one would
    // be an overlong form, and after F4 one above 8F would pass U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        *bad = 1;
        return 0;
    }
    size_t k = 1;
    for (; k < len; ++k) {
        if (i + k >= n)
            break;
        const unsigned char b = s[i + k];
        const unsigned char l = k == 1 ? lo : 0x80;
        const unsigned char h = k == 1 ? hi : 0xBF;
        if (b < l || b > h)
            break;
    }
    // The bytes accepted so far form one bad part, and the byte that failed is read afresh. E2 82
    // 41 stops at k = 2, giving one U+FFFD and then A; ED A0 80 already fails at its second byte,
    // so its three bytes are replaced one by one.
    if (k == len)
        return len;
    *bad = k;
    return 0;
}

// The escaped text of utf8, without the quotes around it.
void appendStringBody(std::string& out, std::string_view utf8)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    out.reserve(out.size() + n + 2);
    size_t run = 0;  // start of the pending run of bytes copied as they are
    size_t i = 0;
    while (i < n) {
        if (kPlain.plain[s[i]]) {
            ++i;
            continue;
        }
        const unsigned char c = s[i];
        if (c >= 0x80) {
            size_t bad = 0;
            const size_t len = validSequence(s, i, n, &bad);
            if (len) {
                i += len;
                continue;
            }
            // Copies the good bytes before the bad part; the run then restarts behind it, or the
            // raw bad bytes would be copied later.
            out.append(utf8.data() + run, i - run);
            out.append(kReplacement, 3);
            i += bad;
            run = i;
            continue;
        }
        out.append(utf8.data() + run, i - run);
        switch (c) {
        case '"': out.append("\\\"", 2); break;
        case '\\': out.append("\\\\", 2); break;
        case '\b': out.append("\\b", 2); break;
        case '\f': out.append("\\f", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '\t': out.append("\\t", 2); break;
        // Only the remaining bytes below 0x20 get here, so the first two hex digits are fixed:
        // 0x1F ends in 001f.
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(esc, 6);
        }
        }
        ++i;
        run = i;
    }
    out.append(utf8.data() + run, n - run);
}

// The base64 text of bytes, without the quotes around it.
void appendBase64Body(std::string& out, std::string_view bytes)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // The division rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve(out.size() + (n + 2) / 3 * 4 + 2);
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Bytes 1, 2, 3 make v = 0x010203, whose 6-bit parts are 0, 16, 8 and 3, so the text is
        // AQID.
        const unsigned v = (s[i] << 16) | (s[i + 1] << 8) | s[i + 2];
        const char quad[4] = {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
        out.append(quad, 4);
    }
    // One byte left fills two characters and two bytes fill three, with the missing low bits zero:
    // a single byte 1 gives AQ==.
    if (n - i == 1) {
        const unsigned v = s[i] << 16;
        const char quad[4] = {table[v >> 18], table[(v >> 12) & 63], '=', '='};
        out.append(quad, 4);
    } else if (n - i == 2) {
        const unsigned v = (s[i] << 16) | (s[i + 1] << 8);
        const char quad[4] = {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
        out.append(quad, 4);
    }
}

bool isContinuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

// A place at or after `at` where text can be cut so that each side escapes
// as the whole would: no UTF-8 sequence (valid, or the start of an invalid
// one) that began before the cut can reach beyond it. Sequences are at most
// four bytes, so one of the next four places always serves.
size_t cutPoint(std::string_view text, size_t at)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (; at < text.size(); ++at) {
        if (!isContinuation(s[at]))
            return at;
        // Three continuation bytes before this one use up the longest sequence a lead byte could
        // start, so nothing reaches s[at]. Without this test a long stretch of stray continuation
        // bytes would push the cut ever further.
        if (at >= 3 && isContinuation(s[at - 1]) && isContinuation(s[at - 2]) && isContinuation(s[at - 3]))
            return at;
    }
    return text.size();
}

}  // namespace

void appendString(std::string& out, std::string_view utf8)
{
    out.push_back('"');
    appendStringBody(out, utf8);
    out.push_back('"');
}

void appendString(std::string& out, std::string_view utf8, size_t piece, const Flush& flush)
{
    // The floor also keeps the loop moving: with a piece of 0, end could stay equal to at.
    piece = std::max<size_t>(piece, 64);
    out.push_back('"');
    size_t at = 0;
    while (at < utf8.size()) {
        const size_t end = cutPoint(utf8, std::min(utf8.size(), at + piece));
        appendStringBody(out, utf8.substr(at, end - at));
        at = end;
        // Text that out held before the call counts too and leaves with the same flush. What
        // remains after the last flush stays in out, with the closing quote, for the caller.
        if (out.size() >= piece)
            flush(out);
    }
    out.push_back('"');
}

void appendBase64String(std::string& out, std::string_view bytes)
{
    out.push_back('"');
    appendBase64Body(out, bytes);
    out.push_back('"');
}

void appendBase64String(std::string& out, std::string_view bytes, size_t piece, const Flush& flush)
{
    // Whole groups of three bytes, so that no padding falls inside the text.
    const size_t step = std::max<size_t>(piece / 4 * 3, 48);
    out.push_back('"');
    // A piece of 100 gives steps of 75 bytes, which encode to 100 characters; substr shortens the
    // last step, the only one that may need padding.
    for (size_t at = 0; at < bytes.size(); at += step) {
        appendBase64Body(out, bytes.substr(at, step));
        if (out.size() >= piece)
            flush(out);
    }
    out.push_back('"');
}

void appendString(std::string& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    appendString(out, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void appendDouble(std::string& out, double value)
{
    // to_chars would write words for NaN and the infinities, which JSON does not know, so they are
    // dealt with first.
    if (std::isnan(value)) {
        out.append("null", 4);
        return;
    }
    if (std::isinf(value)) {
        if (value < 0)
            out.append("-1e999", 6);
        else
            out.append("1e999", 5);
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const size_t size = static_cast<size_t>(res.ptr - buf);
    // to_chars writes no terminating zero, hence the explicit size here and in the searches. 5
    // comes out as "5" and gets ".0"; 1e+300 holds an e and stays.
    out.append(buf, size);
    // A whole number keeps a fraction, so that a reader tells it from an integer.
    if (!std::memchr(buf, '.', size) && !std::memchr(buf, 'e', size))
        out.append(".0", 2);
}

void appendInteger(std::string& out, std::int64_t value)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<size_t>(res.ptr - buf));
}

void FormattedWriter::newLine(size_t depth)
{
    static const char kLine[] = "\n                                                                ";
    // sizeof counts the newline and the terminating zero, neither of which is a space. Depth 3
    // takes the newline and 6 spaces from the literal; only deeper levels than it covers need the
    // extra fill.
    constexpr size_t kMaxSpaces = sizeof kLine - 2;
    size_t spaces = depth * 2;
    if (spaces <= kMaxSpaces) {
        mOut.append(kLine, spaces + 1);
        return;
    }
    mOut.append(kLine, kMaxSpaces + 1);
    mOut.append(spaces - kMaxSpaces, ' ');
}

void FormattedWriter::beforeValue()
{
    // key has already written the comma, the line and the name, so the value follows on the same
    // line.
    if (mAfterKey) {
        mAfterKey = false;
        return;
    }
    if (mLevels.empty())
        return;
    Level& level = mLevels.back();
    if (!level.isArray)
        throw std::logic_error("JSON writer: a value inside an object needs a name");
    if (!level.empty)
        mOut.push_back(',');
    level.empty = false;
    newLine(mLevels.size());
}

void FormattedWriter::key(const Key& key)
{
    // Besides a name at the top level or in an array, this refuses a second name before the first
    // has its value.
    if (mLevels.empty() || mLevels.back().isArray || mAfterKey)
        throw std::logic_error("JSON writer: a name outside an object");
    Level& level = mLevels.back();
    if (!level.empty)
        mOut.push_back(',');
    level.empty = false;
    newLine(mLevels.size());
    mOut.append(key.mQuoted);
    mAfterKey = true;
}

void FormattedWriter::open(char bracket, bool isArray)
{
    // Must run before the push: the comma and the indentation belong to the parent, and the new
    // level would hide it.
    beforeValue();
    mOut.push_back(bracket);
    mLevels.push_back(Level{isArray, true});
}

void FormattedWriter::close(char bracket)
{
    if (mLevels.empty() || mAfterKey)
        throw std::logic_error("JSON writer: unbalanced close");
    const bool empty = mLevels.back().empty;
    // Popped before newLine, so that the bracket lines up with the line that opened the container.
    // An empty one skips the line and closes right behind its opening bracket.
    mLevels.pop_back();
    if (!empty)
        newLine(mLevels.size());
    mOut.push_back(bracket);
}

void FormattedWriter::beginObject()
{
    open('{', false);
}
void FormattedWriter::endObject()
{
    close('}');
}
void FormattedWriter::beginArray()
{
    open('[', true);
}
void FormattedWriter::endArray()
{
    close(']');
}

void FormattedWriter::stringValue(std::string_view utf8)
{
    beforeValue();
    appendString(mOut, utf8);
}

void FormattedWriter::stringValue(const QString& text)
{
    beforeValue();
    appendString(mOut, text);
}

void FormattedWriter::base64Value(std::string_view bytes)
{
    beforeValue();
    appendBase64String(mOut, bytes);
}

void FormattedWriter::integerValue(std::int64_t value)
{
    beforeValue();
    appendInteger(mOut, value);
}

void FormattedWriter::doubleValue(double value)
{
    beforeValue();
    appendDouble(mOut, value);
}

void FormattedWriter::boolValue(bool value)
{
    beforeValue();
    if (value)
        mOut.append("true", 4);
    else
        mOut.append("false", 5);
}

void FormattedWriter::stringValue(std::string_view utf8, size_t piece, const Flush& flush)
{
    beforeValue();
    appendString(mOut, utf8, piece, flush);
}

void FormattedWriter::base64Value(std::string_view bytes, size_t piece, const Flush& flush)
{
    beforeValue();
    appendBase64String(mOut, bytes, piece, flush);
}

void FormattedWriter::markFilled()
{
    // Otherwise the next element here would get no comma, and close would put the bracket on the
    // last element's line.
    if (!mLevels.empty())
        mLevels.back().empty = false;
}

void FormattedWriter::nullValue()
{
    beforeValue();
    mOut.append("null", 4);
}

void FormattedWriter::finish()
{
    // An open container or a name without its value would leave the text cut short.
    if (!mLevels.empty() || mAfterKey)
        throw std::logic_error("JSON writer: document not complete");
    mOut.push_back('\n');
}

}  // namespace platform::json
