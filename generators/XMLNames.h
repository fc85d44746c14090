#pragma once
// Names a Xojo project item cannot carry. The item is an XML 1.0 document,
// and XML 1.0 has no way to write some characters, not even as a character
// reference: U+0000-U+001F other than tab, line feed and carriage return,
// U+FFFE and U+FFFF, and a surrogate without its pair. A document holding
// one opens in no XML parser, so the Xojo generators refuse such a table
// before they write anything.

#include "CodeCutting.h"

#include <QString>
#include <vector>

namespace CodeCutting {

// The index of the first character of text that XML 1.0 cannot hold, or -1.
qsizetype FirstCharacterXMLCannotHold(const QString& text);

// Throws std::runtime_error, naming the table and the column, when the
// table's name, its key's or a column's (as the table has it) holds such a
// character.
void RefuseNamesXMLCannotHold(const QString& table, const QString& key, const std::vector<QString>& columns);

// Throws std::runtime_error, naming the table and the column, when the
// table's name, its key's or a column's holds a line break (a line feed or a
// carriage return). The Xojo classes write every name inside a string
// literal of one source line, and no Xojo string literal can hold a line
// break, so the Xojo generators refuse such a table before they write
// anything.
void RefuseNamesWithLineBreaks(const QString& table, const QString& key, const std::vector<QString>& columns);

}  // namespace CodeCutting
