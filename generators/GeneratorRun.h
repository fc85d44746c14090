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
// RunTextGenerator and the chosen file keeps its old content.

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
FolderItemRef AskTargetFile(const QString& table, const GeneratorDialog& dialog);

// The whole common sequence: dialog (cancel: returns false, nothing read or
// written, the column list keeps the previous run's columns), SetupFields(table),
// build() (reads Flds / PrimaryField / PrimaryFieldType), then the text is
// written with one Write over the chosen file (replaced atomically). Returns
// true when the file was written.
bool RunTextGenerator(const QString& table, const GeneratorDialog& dialog,
                      const std::function<QString()>& build);

}  // namespace CodeCutting
