/*
 * Turns the column list that SetupFields left in the CodeCutting globals into the table
 * description the class generators work from, and fills the placeholders in their text lines.
 * CurrentClassTable separates the key from the other columns and falls back to a row-id name when
 * there is no key. The remaining functions work on that finished description and no longer read
 * the globals.
 */
#include "ClassLines.h"

#include <QStringList>
#include <cassert>
#include <stdexcept>

namespace CodeCutting::classgen {

// Copies the text between placeholders and the values in turn: "a«field»b" with field = Id finds
// the marks at 1 and 7, appends "a" and "Id", and goes on from 8 to give "aIdb".
QString Fill(QString line, const Vars& vars)
{
    static const QChar open(0x00AB), close(0x00BB);  // « »
    QString out;
    out.reserve(line.size() + 32);
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = line.indexOf(open, from);
        const qsizetype end = start < 0 ? -1 : line.indexOf(close, start + 1);
        // Reached when no opening mark is left, or when one has no closing mark; the rest of the
        // line is then copied unchanged.
        if (end < 0) {
            out += QStringView(line).mid(from);
            return out;
        }
        out += QStringView(line).mid(from, start - from);
        const QStringView name = QStringView(line).mid(start + 1, end - start - 1);
        bool found = false;
        // The first entry with a matching name wins, so in Emit a value from once takes precedence
        // over a per-column value of the same name.
        for (const auto& [key, value] : vars) {
            if (key == name) {
                out += value;
                found = true;
                break;
            }
        }
        assert(found && "a line names a placeholder the generator does not fill");
        if (!found)
            out += QStringView(line).mid(start, end - start + 1);
        from = end + 1;
    }
}

ClassTable CurrentClassTable(const QString& table)
{
    ClassTable t;
    t.table = table;
    t.key = PrimaryField;
    // PrimaryFieldType is read only when there is a key, because SetupFields does not reset it and
    // it may still hold an earlier table's type.
    t.keyCode = PrimaryField.isEmpty() ? TypeCode::Unknown : PrimaryFieldType;
    for (const structField& f : Flds) {
        if (!t.key.isEmpty() && f.Name.compare(t.key, Qt::CaseInsensitive) == 0)
            continue;
        t.columns.push_back(f);
    }
    if (!t.key.isEmpty()) {
        // Starts at 1 because KeyFields[0] is the key itself. Looping over the key names on the
        // outside gives otherKeys the key's order, not the table's column order.
        for (qsizetype k = 1; k < KeyFields.size(); ++k)
            for (const structField& f : t.columns)
                if (f.Name == KeyFields[k])
                    t.otherKeys.push_back(f);
        t.givenKey = !PrimaryFieldIsRowID;
        return t;
    }

    // No key column: address the rows by SQLite's row id, under the first of
    // its names that no column of the table takes for itself.
    auto taken = [&](const QString& name) {
        for (const structField& f : Flds)
            if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A table with a column "RowID" gets "oid" here, as the comparison ignores case, just as
    // SQLite does for column names.
    for (const char* name : {"rowid", "oid", "_rowid_"}) {
        if (!taken(QLatin1String(name))) {
            t.key = QLatin1String(name);
            t.keyCode = TypeCode::Integer;
            t.rowidKey = true;
            return t;
        }
    }
    throw std::runtime_error(
        QStringLiteral("The table \"%1\" has no key column, and its columns rowid, oid and _rowid_ "
                       "hide SQLite's row id, so a class cannot address its rows.")
            .arg(table)
            .toStdString());
}

bool ClassTable::isOtherKey(const structField& column) const
{
    for (const structField& k : otherKeys)
        if (k.Name == column.Name)
            return true;
    return false;
}

void RefuseColumnNamed(const ClassTable& t, const QString& name)
{
    for (const structField& f : t.columns)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            throw std::runtime_error(
                QStringLiteral("The table \"%1\" has a column named %2, a name its generated class needs for "
                               "itself; no class was written.")
                    .arg(t.table, f.Name)
                    .toStdString());
}

// With columns Name and Age, the format "«field» = ?" gives "Name = ?, Age = ?"; a table with
// nothing but its key gives an empty string.
QString JoinColumns(const ClassTable& t, const char* format)
{
    QStringList parts;
    const QString f = QString::fromUtf8(format);
    for (const structField& column : t.columns)
        parts << Fill(f, {{QStringLiteral("field"), column.Name}});
    return parts.join(QStringLiteral(", "));
}

}  // namespace CodeCutting::classgen
