#pragma once
// State shared by the table generators and their entry points. The main
// window writes Common::CurrentDB; the database browser calls the four
// Create... functions with the selected table name.
//
// The Create... functions catch nothing: a failing query or a file that
// cannot be written throws out of them (SQLErrorExceptionMBS or
// std::runtime_error) and leaves any existing output file as it was.

#include "FolderItem.h"
#include "TypeCode.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>
#include <vector>

class SQLConnectionMBS;

namespace Common {
// The one open database connection, null while none is open.
extern std::unique_ptr<SQLConnectionMBS> CurrentDB;
}  // namespace Common

// One column of the table being generated.
struct structField {
    QString Name;      // at most 60 bytes of UTF-8, never a split character: for what a person reads
    QString FullName;  // the name as the table has it: what matches, addresses and exports the column
    CodeCutting::TypeCode fType = CodeCutting::TypeCode::Unknown;
    qint32 fPK = 0;  // 1 for the key column
    // A generated column: SQLite computes its value, so a class reads it and
    // never writes it.
    bool generated = false;
    // The column keeps bytes (HoldsBytes of its declared type).
    bool bytes = false;
};

namespace CodeCutting {

extern std::vector<structField> Flds;
extern QString PrimaryField;
extern TypeCode PrimaryFieldType;
// Every column of the primary key in key order, by their full names, the key
// column (fPK 1) first (the other key columns are ordinary columns with fPK
// 0); empty for a table without one.
extern QStringList KeyFields;
// True when PrimaryField is SQLite's row id under a name of its own (the one
// INTEGER PRIMARY KEY column of a rowid table), so SQLite numbers new rows.
extern bool PrimaryFieldIsRowID;

// Reads the named table's columns through Common::CurrentDB: every column
// pragma table_xinfo lists as visible or generated, in table order (a virtual
// table's hidden columns are left out). A column whose name is not text that
// comes back as the same bytes (not valid UTF-8, or a leading byte-order
// mark) cannot be addressed by any output: it throws std::runtime_error,
// with Flds left empty.
void SetupFields(const QString& table);

// A column name as the column list keeps it: at most 60 bytes of UTF-8, cut
// before a character rather than inside one.
QString CutColumnName(const QString& name);

// A name as its bytes are, in double quotes: printable ASCII as it is, every
// other byte (and the backslash) as \xHH, so that a message shows what the
// database holds and two names that read alike as text are told apart.
QString BytesShown(std::string_view bytes);

// Whether two names are one column's, as SQLite compares names: ASCII
// letters without regard to case, every other character as it is ("ID" and
// "id" are one name, "É" and "é" two).
bool SameColumnName(const QString& a, const QString& b);

// Quotes a name as an SQLite identifier: "name" with every " doubled. Only for
// SQL that the program itself runs; generated code carries names unchanged.
QString QuoteIdentifier(const QString& name);

void CreateTableHandling(const QString& table);       // RecordSet class, XML
void CreateTableHandlingMBS(const QString& table);    // MBS SQL class, XML
void CreateTableHandlingSwift(const QString& table);  // Swift class
void CreateJSONFile(const QString& table);            // JSON export of the rows

}  // namespace CodeCutting

namespace QMUtils {
// Modal file dialogs through the dialog layer; nullopt when cancelled. Without
// an initial folder they start where the user last was in a file dialog of
// this run, else in the home folder.
FolderItemRef GetSaveTextDialog(const QString& ext, const QString& title, const QString& prompt,
                                const QString& suggestedName, const FolderItemRef& initialFolder);
FolderItemRef GetOpenTextDialog(const QString& ext, const QString& title, const QString& prompt,
                                const FolderItemRef& initialFolder);
}  // namespace QMUtils
