#pragma once
// The steps every table generator shares: ask for the target file, read the
// table's columns, write the output over the chosen file. The four entry
// points differ only in their dialog values (the table below) and in what
// they write: the class generators build their whole text first
// (RunTextGenerator), the JSON export streams its rows (RunGenerator).
//
// Typical use in a generator:
//
//     void CodeCutting::CreateTableHandling(const QString& table)
//     {
//         RunTextGenerator(table, kTableHandlingDialog, [&] { return BuildClassText(table); });
//     }
//
// Nothing here catches: a failing query or a failing write throws out of the
// run and the chosen file keeps its old content. Choosing the
// open database as the target throws as well, with the database untouched.

#include "CodeCutting.h"
#include "FolderItem.h"

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

class TextOutputStream;

namespace CodeCutting {

// The save dialog values of one generator; always shown without an initial folder.
struct GeneratorDialog {
    QString ext;  // without the dot, e.g. "xml"
    QString title;
    QString prompt;
    QString namePrefix;  // the suggested file name is namePrefix + table

    QString suggestedName(const QString& table) const { return namePrefix + table; }
};

inline const GeneratorDialog kTableHandlingDialog{"xml", "Save New Table Handling Class", "Table Name", "Table_"};
inline const GeneratorDialog kTableHandlingMBSDialog{"xml", "Save New Table Handling Class", "Table Name", "Table_"};
inline const GeneratorDialog kTableHandlingSwiftDialog{"swift", "Save New Table Handling Class", "Table Name",
                                                       "Table_"};
inline const GeneratorDialog kJSONFileDialog{"json", "Save New JSON File", "JSON Name", "JSON_"};

// Shows the generator's save dialog (no initial folder). nullopt: cancelled.
// The open database itself (or its -wal, -shm or -journal file) is refused with a
// std::runtime_error before anything is read or written.
FolderItemRef AskTargetFile(const QString& table, const GeneratorDialog& dialog);

// The chosen file while a run writes it: opened (as a temporary file beside
// it) by Open or the first write, put in place by the run once the generator
// has written everything. A run that throws leaves the old file as it was.
class GeneratorOutput {
public:
    explicit GeneratorOutput(FolderItem target);
    ~GeneratorOutput();
    GeneratorOutput(const GeneratorOutput&) = delete;
    GeneratorOutput& operator=(const GeneratorOutput&) = delete;

    void Open();
    void Write(const QString& text);         // as UTF-8
    void WriteUtf8(std::string_view bytes);  // already UTF-8
    void Close();                            // opens first when nothing was written

private:
    FolderItem mTarget;
    std::unique_ptr<TextOutputStream> mStream;
};

// True when path, once symbolic links are resolved, is the file of
// Common::CurrentDB or its -wal, -shm or -journal file.
bool IsOpenDatabaseFile(const QString& path);

// The whole common sequence: dialog (cancel: returns false, nothing read or
// written, the column list keeps the previous run's columns), a table the
// database does not hold refused (SQLErrorExceptionMBS, nothing read or
// written), SetupFields(table), write(output) (reads Flds / PrimaryField / PrimaryFieldType and writes the
// file's text), then the file is put in place (replaced atomically). Returns
// true when the file was written.
bool RunGenerator(const QString& table, const GeneratorDialog& dialog,
                  const std::function<void(GeneratorOutput&)>& write);

// RunGenerator for a generator that builds its whole text first: build()'s
// text is written with one Write.
bool RunTextGenerator(const QString& table, const GeneratorDialog& dialog, const std::function<QString()>& build);

}  // namespace CodeCutting
