/*
 * Wraps blocks of Swift lines in method headers and braces and joins them into one class source.
 * Each setter replaces its block, already wrapped, so the setters can run in any order before
 * SourceCode. Assembly changes no state and can be repeated.
 */
#include "SwiftTextModel.h"

#include "Clock.h"

void SwiftDB::Constructor()
{
    // While the constructor runs, this virtual call reaches SwiftDB's own Reset, not an override
    // in a derived class.
    Reset();
}

void SwiftDB::Reset()
{
    PropertyCode.clear();
    FirstInit.clear();
    SecondInit.clear();
    SaveCode.clear();
}

void SwiftDB::SetPropertyCode(const QStringList& lines)
{
    PropertyCode = lines;
}

void SwiftDB::SetFirstInit(const QStringList& lines)
{
    FirstInit = QStringList{QStringLiteral("  init () {")} + lines + QStringList{QStringLiteral("  }"), QString()};
}

void SwiftDB::SetSecondInit(const QStringList& lines)
{
    // Only the closing brace is added, because SourceCodeOn puts this body under two headers, init
    // and setID.
    SecondInit = lines + QStringList{QStringLiteral("  }"), QString()};
}

void SwiftDB::SetSaveCode(const QStringList& lines)
{
    SaveCode = QStringList{QStringLiteral("  func saveData() {")} + lines + QStringList{QStringLiteral("  }")};
}

QString SwiftDB::SourceCode() const
{
    return SourceCodeOn(platform::clock().now().date().toString(QStringLiteral("yyyy-MM-dd")));
}

QString SwiftDB::SourceCodeOn(const QString& sqlDate) const
{
    QStringList out{
        QStringLiteral("//"),
        QStringLiteral("//  Varnolt"),
        QStringLiteral("//"),
        QStringLiteral("//  Created by Varnolt on ") + sqlDate,
        QStringLiteral("//"),
        QString(),
        QStringLiteral("import UIKit"),
        QString(),
        QStringLiteral("// ") + TableName + QStringLiteral(" Table"),
        QString(),
        QStringLiteral("class table_") + (ClassName.isEmpty() ? TableName : ClassName),
        QStringLiteral("{"),
    };
    out += PropertyCode;
    out += FirstInit;
    // KeyParameters is read at assembly, so it may still change after SetSecondInit.
    out << QStringLiteral("  init (") + KeyParameters + QStringLiteral(") {");
    out += SecondInit;
    out << QStringLiteral("  func setID (") + KeyParameters + QStringLiteral(") {");
    out += SecondInit;
    out += SaveCode;
    out << QStringLiteral("}");
    return out.join(QLatin1Char('\n'));
}
