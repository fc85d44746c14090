#pragma once
// Date-times as SQLite keeps them in text: "YYYY-MM-DD", optionally followed
// by " " or "T" and "HH:MM", ":SS" and a fraction. Text with a time zone or
// anything else is not a date-time here. The canonical text form is
// "YYYY-MM-DD HH:MM:SS", with ".mmm" only when the milliseconds are not zero.

#include <QDateTime>
#include <string>
#include <string_view>

namespace platform {

struct SqlDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// True when text is a valid calendar date-time in one of the forms above.
bool parseSqlDateTime(std::string_view text, SqlDateTime& out);
// Writes the canonical text form (at most 23 bytes) to out; returns its length.
size_t formatSqlDateTime(char* out, const SqlDateTime& value);
inline void appendSqlDateTime(std::string& out, const SqlDateTime& value)
{
    char buf[32];
    out.append(buf, formatSqlDateTime(buf, value));
}
// The wall-clock value as a QDateTime (kept in UTC so no value falls into a
// daylight-saving gap); invalid when text is not a date-time.
QDateTime toQDateTime(std::string_view text);

}  // namespace platform
