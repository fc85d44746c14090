#include "RoundTrip.h"

#include "ClassLines.h"
#include "CodeCutting.h"
#include "FileBytes.h"
#include "GeneratedClassRunner.h"
#include "SQLConnectionMBS.h"
#include "ScriptedDialogs.h"

#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace classrun {

namespace {

QString Quoted(const QString& name)
{
    return CodeCutting::QuoteIdentifier(name);
}

// A copy of the database through SQLite's backup, so that a WAL file's
// pages come along and the original is only read.
void CopyDatabase(const QString& from, const QString& to)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    auto closeBoth = [&] {
        sqlite3_close_v2(source);
        sqlite3_close_v2(target);
    };
    if (sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_open_v2(to.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               != SQLITE_OK) {
        const std::string message = "cannot open " + from.toStdString() + ": " + sqlite3_errmsg(source);
        closeBoth();
        throw std::runtime_error(message);
    }
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    const std::string message = sqlite3_errmsg(target);
    closeBoth();
    if (rc != SQLITE_DONE)
        throw std::runtime_error("cannot copy " + from.toStdString() + ": " + message);
}

// One column of a row as text that tells storage class and exact value apart.
QString CellExpression(const QString& column)
{
    const QString c = Quoted(column);
    return QStringLiteral("typeof(%1) || ':' || coalesce(CASE typeof(%1) WHEN 'real' THEN printf('%!.17g', %1) "
                          "WHEN 'integer' THEN %1 ELSE hex(%1) END, '')")
        .arg(c);
}

struct Generated {
    QString text, refused;
};

Generated Generate(const QString& databasePath, const QString& table, ClassKind kind)
{
    auto connection = std::make_unique<SQLConnectionMBS>();
    connection->Connect(databasePath, QString(), QString(), SQLConnectionMBS::kSQLiteClient);
    Common::CurrentDB = std::move(connection);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("class.out"));
    Generated g;
    {
        ScopedDialogs dialogs;
        dialogs->answerFile(path);
        try {
            switch (kind) {
            case ClassKind::RecordSet: CodeCutting::CreateTableHandling(table); break;
            case ClassKind::MBS: CodeCutting::CreateTableHandlingMBS(table); break;
            case ClassKind::Swift: CodeCutting::CreateTableHandlingSwift(table); break;
            }
        } catch (const std::exception& e) {
            // what the window shows when a generator throws
            g.refused = QString::fromUtf8(e.what());
        }
        if (g.refused.isEmpty() && !dialogs->messages.empty())
            g.refused = dialogs->messages.front();
    }
    if (g.refused.isEmpty())
        g.text = QString::fromUtf8(readFile(path));
    return g;
}

// A value of a property's type from a cell, as the user would give it: a
// BLOB as its bytes in a Xojo String, as their hex digits in a Swift one.
Value ValueOf(const Cell& cell, const QString& type, bool swift)
{
    if (cell.storage == SQLITE_BLOB && type == QLatin1String("String")) {
        if (swift)
            return Value::Text(QString::fromLatin1(cell.bytes.toHex().toUpper()), type);
        Value bytes = Value::Text(QString::fromLatin1(cell.bytes), type);
        bytes.binary = true;
        return bytes;
    }
    Value target;
    target.type = type;
    if (target.isInteger())
        return Value::Int(cell.i, type);
    if (target.isReal())
        return Value::Real(cell.d, type);
    if (target.isBool())
        return Value::Bool(cell.i != 0 || cell.d != 0, type);
    if (target.isText())
        return Value::Text(cell.text, type);
    throw InterpreterError(("a key of type " + type).toStdString());
}

}  // namespace

QString RoundTripReport::summary() const
{
    return QStringLiteral("rows %1, unchanged %2, changed %3, failed %4")
        .arg(rows)
        .arg(unchanged)
        .arg(changed)
        .arg(failed);
}

QStringList TablesOf(const QString& databasePath)
{
    sqlite3* db = nullptr;
    QStringList tables;
    sqlite3_stmt* stmt = nullptr;
    const bool ok = sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
                    && sqlite3_prepare_v2(db,
                                          "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                                          -1, &stmt, nullptr)
                           == SQLITE_OK;
    const std::string message = ok ? std::string()
                                   : "cannot read " + databasePath.toStdString() + ": " + sqlite3_errmsg(db);
    while (ok && sqlite3_step(stmt) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    if (!ok)
        throw std::runtime_error(message);
    return tables;
}

RoundTripReport RoundTrip(const QString& databasePath, const QString& table, ClassKind kind, const QString& where)
{
    RoundTripReport report;
    const Generated g = Generate(databasePath, table, kind);
    if (!g.refused.isEmpty()) {
        Common::CurrentDB.reset();
        report.refused = g.refused;
        return report;
    }
    // The key as the class sees it, from the schema reader the generator used.
    CodeCutting::SetupFields(table);
    const CodeCutting::classgen::ClassTable t =
        CodeCutting::classgen::CurrentClassTable(table,
                                                 kind == ClassKind::Swift ? CodeCutting::classgen::Language::Swift
                                                                          : CodeCutting::classgen::Language::Xojo,
                                                 {},
                                                 kind == ClassKind::Swift ? CodeCutting::classgen::SwiftCalledNames()
                                                 : kind == ClassKind::MBS
                                                     ? CodeCutting::classgen::MBSCalledNames()
                                                     : CodeCutting::classgen::RecordSetCalledNames());
    QStringList allColumns;
    for (const structField& f : CodeCutting::Flds)
        allColumns << f.FullName;
    Common::CurrentDB.reset();

    // The key columns: the key property's first, then the other key columns
    // with their properties.
    std::vector<std::pair<QString, QString>> keys{{t.keyName, t.keyProp}};
    for (const CodeCutting::classgen::ClassColumn& k : t.otherKeys)
        keys.emplace_back(k.FullName, k.prop);

    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("scratch.db"));
    CopyDatabase(databasePath, scratch);
    ScratchDb db(scratch);

    QStringList keyList, cellList, addressed;
    for (const auto& [column, prop] : keys) {
        keyList << Quoted(column);
        addressed << Quoted(column) + QStringLiteral(" IS :k") + QString::number(addressed.size());
    }
    for (const QString& c : allColumns)
        cellList << CellExpression(c);
    const QString from = QStringLiteral(" FROM ") + Quoted(table);
    const QString cells = cellList.join(QStringLiteral(" || char(31) || "));
    const ResultSet before = db.Run(QStringLiteral("SELECT ") + keyList.join(QStringLiteral(", "))
                                    + QStringLiteral(", ") + cells + from
                                    + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    auto count = [&] { return db.Run(QStringLiteral("SELECT count(*)") + from).rows.at(0).at(0).i; };
    const qint64 rowsBefore = count();

    const XojoClass xojo = kind == ClassKind::Swift ? XojoClass() : XojoClass::FromItem(g.text);
    const SwiftClass swift = kind == ClassKind::Swift ? SwiftClass::FromSource(g.text) : SwiftClass();
    for (const Row& row : before.rows) {
        ++report.rows;
        QStringList keyText;
        std::map<QString, Cell> params;
        for (size_t k = 0; k < keys.size(); ++k) {
            keyText << keys[k].first + "=" + row[k].text;
            params[QStringLiteral("k") + QString::number(k)] = row[k];
        }
        const QString label = QStringLiteral("row ") + keyText.join(QStringLiteral(", ")) + QStringLiteral(": ");
        QStringList problems;
        try {
            if (kind == ClassKind::Swift) {
                SwiftObject object(swift, db);
                std::vector<Value> values;
                for (size_t k = 0; k < keys.size(); ++k)
                    values.push_back(ValueOf(row[k], swift.types.at(keys[k].second), true));
                object.InitWithKey(values);
                object.SaveData();
                problems = object.Failures;
            } else {
                XojoObject object(xojo, db, kind == ClassKind::MBS ? XojoApi::MBS : XojoApi::RecordSet);
                object.Call(QStringLiteral("Constructor"));
                for (size_t k = 1; k < keys.size(); ++k)
                    object.Set(keys[k].second, ValueOf(row[k], xojo.types.at(keys[k].second.toLower()), false));
                object.SetKey(ValueOf(row[0], xojo.types.at(t.keyProp.toLower()), false));
                object.Call(QStringLiteral("SaveData"));
                problems = object.Messages;
            }
        } catch (const std::exception& e) {
            problems << QString::fromUtf8(e.what());
        }
        if (db.InTransaction())
            db.Run(QStringLiteral("ROLLBACK"));
        if (!problems.isEmpty()) {
            ++report.failed;
            report.lines << label + QStringLiteral("failed: ") + problems.join(QStringLiteral("; "));
            continue;
        }
        const ResultSet after = db.Run(QStringLiteral("SELECT ") + cells + from + QStringLiteral(" WHERE ")
                                           + addressed.join(QStringLiteral(" AND ")),
                                       params);
        const QString was = row[keys.size()].text;
        if (after.rows.size() != 1 || after.rows[0][0].text != was || count() != rowsBefore) {
            ++report.changed;
            QStringList diffs;
            const QStringList a = was.split(QChar(31));
            const QStringList b = after.rows.size() == 1 ? after.rows[0][0].text.split(QChar(31)) : QStringList();
            for (int c = 0; c < allColumns.size(); ++c)
                if (c >= b.size() || a[c] != b[c])
                    diffs << allColumns[c] + " " + a[c] + " -> " + (c < b.size() ? b[c] : QStringLiteral("(no row)"));
            if (count() != rowsBefore)
                diffs << QStringLiteral("the table holds %1 rows, not %2").arg(count()).arg(rowsBefore);
            report.lines << label + QStringLiteral("changed: ") + diffs.join(QStringLiteral("; "));
            continue;
        }
        ++report.unchanged;
    }
    return report;
}

}  // namespace classrun
