#pragma once
// The steps every table generator shares: ask for the target file, read the
// table's columns, build the text, write it over the chosen file. The four
// entry points differ only in their dialog values (the table below) and in
// the text they build.
//
// Typical use in a generator:
//
//     void CodeCutting::CreateTableHandling(const QString& table)
//     {
//         RunTextGenerator(table, kTableHandlingDialog, [&] { return BuildClassText(table); });
//     }
//
// Nothing here catches: a failing query or a failing write throws out of
// RunTextGenerator and the chosen file keeps its old content. Choosing the
// open database as the target throws as well, with the database untouched.

#include "CodeCutting.h"
#include "FolderItem.h"

#include <QString>
#include <functional>

namespace CodeCutting {

// The save dialog values of one generator; always shown without an initial folder.
struct GeneratorDialog {
    QString ext;         // without the dot, e.g. "xml"
    QString title;
    QString prompt;
    QString namePrefix;  // the suggested file name is namePrefix + table

    QString suggestedName(const QString& table) const { return namePrefix + table; }
};

inline const GeneratorDialog kTableHandlingDialog{"xml", "Save New Table Handling Class", "Table Name", "Table_"};
inline const GeneratorDialog kTableHandlingMBSDialog{"xml", "Save New Table Handling Class", "Table Name", "Table_"};
inline const GeneratorDialog kTableHandlingSwiftDialog{"swift", "Save New Table Handling Class", "Table Name", "Table_"};
inline const GeneratorDialog kJSONFileDialog{"json", "Save New JSON File", "JSON Name", "JSON_"};

// Shows the generator's save dialog (no initial folder). nullopt: cancelled.
// The open database itself (or its -wal or -journal file) is refused with a
// std::runtime_error before anything is read or written.
FolderItemRef AskTargetFile(const QString& table, const GeneratorDialog& dialog);

// True when path, once symbolic links are resolved, is the file of
// Common::CurrentDB or its -wal or -journal file.
bool IsOpenDatabaseFile(const QString& path);

// The whole common sequence: dialog (cancel: returns false, nothing read or
// written, the column list keeps the previous run's columns), SetupFields(table),
// build() (reads Flds / PrimaryField / PrimaryFieldType), then the text is
// written with one Write over the chosen file (replaced atomically). Returns
// true when the file was written.
bool RunTextGenerator(const QString& table, const GeneratorDialog& dialog,
                      const std::function<QString()>& build);

// A column name as the column list keeps it: at most 60 bytes of UTF-8, cut
// before a character rather than inside one.
QString CutColumnName(const QString& name);

// Quotes a name as an SQLite identifier: "name" with every " doubled. Only for
// SQL that the program itself runs; generated code carries names unchanged.
QString QuoteIdentifier(const QString& name);

}  // namespace CodeCutting
