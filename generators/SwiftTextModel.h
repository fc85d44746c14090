#pragma once
// The text of one Swift source file for one table while the Swift class
// generator builds it. The generator hands over four blocks of lines; SwiftDB
// adds the fixed lines around each block, the comment header, the import, the
// class line and the closing brace, and joins the file on request.
//
// Lines are plain text without line endings; an empty element is an empty
// line. The file's lines are joined with "\n" and the file does not end with
// a line ending.

#include <QString>
#include <QStringList>

class SwiftDB {
public:
    QString TableName;
    // The class is "table_" + ClassName: the table's name as an identifier.
    QString ClassName;
    // The parameters of the initialiser and of setID that load a row: the
    // key's value, then those of the key's other columns.
    QString KeyParameters = QStringLiteral("id : Int");

    SwiftDB() { Constructor(); }
    virtual ~SwiftDB() = default;

    virtual void Reset();                // empties the four blocks; TableName stays
    virtual void Constructor();          // calls Reset
    virtual QString SourceCode() const;  // today's date (platform::clock) in the header
    virtual void SetPropertyCode(const QStringList& lines);
    virtual void SetFirstInit(const QStringList& lines);
    virtual void SetSecondInit(const QStringList& lines);
    virtual void SetSaveCode(const QStringList& lines);

    // The file text with the given date (yyyy-MM-dd) in the header.
    QString SourceCodeOn(const QString& sqlDate) const;

private:
    QStringList PropertyCode;
    QStringList FirstInit;
    QStringList SecondInit;
    QStringList SaveCode;
};
