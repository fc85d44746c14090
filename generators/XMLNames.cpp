/*
 * Screens a table's names before a Xojo item is written, and throws std::runtime_error with a
 * one-line message at the first name that won't do. One scanner finds characters XML cannot hold.
 * Both refusing functions go through the table, then the key, then the columns, and differ in what
 * they look for. The messages reuse the scanner to escape the offending name, so an error about an
 * unprintable character can itself be printed.
 */
#include "XMLNames.h"

#include <stdexcept>

namespace CodeCutting {

namespace {

bool isAllowedControl(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

// "U+XXXX" for one UTF-16 unit.
QString codePoint(QChar c)
{
    // Padded to four digits: a vertical tab, 11, gives "U+000B".
    return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The name as a message can show it: each character XML cannot hold, and
// each line break, as "[U+XXXX]", so that nothing unprintable reaches the
// message and it stays on one line.
QString shown(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Pairs go first and are copied whole. Tested one unit at a time below, each half would
        // count as a lone surrogate, and a valid character would come out as two bracketed codes.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            out += c;
            out += name[++i];
        } else if (FirstCharacterXMLCannotHold(QString(c)) == 0 || isLineBreak(c)) {
            out += QLatin1Char('[') + codePoint(c) + QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// The index counts UTF-16 units, so a pair takes two: a pair followed by U+0001 gives 2. Empty
// text gives -1.
qsizetype FirstCharacterXMLCannotHold(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && !isAllowedControl(c))
            return i;
        if (c == 0xFFFE || c == 0xFFFF)
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;  // a pair: one character beyond U+FFFF, which XML holds
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
    }
    return -1;
}

void RefuseNamesXMLCannotHold(const QString& table, const QString& key, const std::vector<QString>& columns)
{
    // Call only with a name the scan has already faulted: bad is used as an index unchecked, and
    // -1 would be out of range.
    auto refuse = [&](const QString& what, const QString& name) {
        const qsizetype bad = FirstCharacterXMLCannotHold(name);
        // The arg() with three texts fills all places in one pass, so a "%2" inside a table name
        // stays as it is.
        throw std::runtime_error(
            QStringLiteral("The table \"%1\" cannot be written as a Xojo project item: %2 holds the character "
                           "%3, which an XML file cannot hold in any form. Rename it (or write the Swift class "
                           "or the JSON file instead). Nothing was written.")
                .arg(shown(table), what, codePoint(name[bad]))
                .toStdString());
    };
    if (FirstCharacterXMLCannotHold(table) >= 0)
        refuse(QStringLiteral("its name"), table);
    std::vector<QString> names{key};
    names.insert(names.end(), columns.begin(), columns.end());
    for (const QString& name : names)
        if (FirstCharacterXMLCannotHold(name) >= 0)
            refuse(QStringLiteral("the name of its column \"%1\"").arg(shown(name)), name);
}

void RefuseNamesWithLineBreaks(const QString& table, const QString& key, const std::vector<QString>& columns)
{
    // A null QChar means no line break. It can't be confused with a hit, since U+0000 is neither
    // of the two.
    auto lineBreak = [](const QString& name) {
        for (const QChar c : name)
            if (isLineBreak(c))
                return c;
        return QChar();
    };
    auto refuse = [&](const QString& what, QChar c) {
        throw std::runtime_error(QStringLiteral("The table \"%1\" cannot be written as a Xojo class: %2 holds a line "
                                                "break (%3), and no Xojo string literal can hold one. Rename it (or "
                                                "write the Swift class or the JSON file instead). Nothing was written.")
                                     .arg(shown(table), what, codePoint(c))
                                     .toStdString());
    };
    if (!lineBreak(table).isNull())
        refuse(QStringLiteral("its name"), lineBreak(table));
    std::vector<QString> names{key};
    names.insert(names.end(), columns.begin(), columns.end());
    for (const QString& name : names)
        if (!lineBreak(name).isNull())
            refuse(QStringLiteral("the name of its column \"%1\"").arg(shown(name)), lineBreak(name));
}

}  // namespace CodeCutting
