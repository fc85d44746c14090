/*
 * Turns SQLite date-time text into calendar fields and back, and into a QDateTime. The parser
 * walks the text from left to right, checks the length before it indexes a character, and fills an
 * SqlDateTime that counts only when the result is true. The formatter relies on the ranges the
 * parser enforces, so text that was parsed and written again takes one canonical form.
 */
#include "SQLDateTime.h"

#include <QTimeZone>

namespace platform {

namespace {

// Reads exactly count decimal digits at pos. On failure value may be half built, or untouched when
// the text is too short.
bool digits(std::string_view s, size_t pos, size_t count, int& value)
{
    if (pos + count > s.size())
        return false;
    value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// month must be 1 to 12, since it indexes the table; the parser tests the month first. By the
// century rule 1900 has 28 days in February, 2000 has 29.
int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

char* put2(char* out, int v)
{
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out + 2;
}

}  // namespace

bool parseSqlDateTime(std::string_view s, SqlDateTime& v)
{
    v = SqlDateTime{};
    if (!digits(s, 0, 4, v.year) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, v.month) || s[7] != '-'
        || !digits(s, 8, 2, v.day))
        return false;
    if (v.month < 1 || v.month > 12 || v.day < 1 || v.day > daysInMonth(v.year, v.month))
        return false;
    size_t pos = 10;
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T')
            return false;
        if (!digits(s, pos + 1, 2, v.hour) || s.size() < pos + 6 || s[pos + 3] != ':'
            || !digits(s, pos + 4, 2, v.minute))
            return false;
        pos += 6;
        if (pos < s.size()) {
            if (s[pos] != ':' || !digits(s, pos + 1, 2, v.second))
                return false;
            pos += 3;
            if (pos < s.size()) {
                if (s[pos] != '.' || pos + 1 >= s.size())
                    return false;
                ++pos;
                // At most milliseconds: a finer fraction could not be written back unchanged.
                if (s.size() - pos > 3)
                    return false;
                // The first fraction digit counts hundreds of milliseconds: ".5" gives 500 and
                // ".25" gives 200 + 50 = 250.
                int ms = 0, scale = 100;
                for (; pos < s.size(); ++pos) {
                    const char c = s[pos];
                    if (c < '0' || c > '9')
                        return false;
                    ms += (c - '0') * scale;
                    scale /= 10;
                }
                v.msec = ms;
            }
        }
        if (v.hour > 23 || v.minute > 59 || v.second > 59)
            return false;
    }
    return true;
}

size_t formatSqlDateTime(char* out, const SqlDateTime& v)
{
    char* p = put2(out, v.year / 100);
    p = put2(p, v.year % 100);
    *p++ = '-';
    p = put2(p, v.month);
    *p++ = '-';
    p = put2(p, v.day);
    *p++ = ' ';
    p = put2(p, v.hour);
    *p++ = ':';
    p = put2(p, v.minute);
    *p++ = ':';
    p = put2(p, v.second);
    // Padded to three digits: 5 ms becomes ".005".
    if (v.msec) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + v.msec / 100);
        p = put2(p, v.msec % 100);
    }
    return static_cast<size_t>(p - out);
}

QDateTime toQDateTime(std::string_view text)
{
    SqlDateTime v;
    if (!parseSqlDateTime(text, v))
        return QDateTime();
    return QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second, v.msec), QTimeZone::utc());
}

}  // namespace platform
