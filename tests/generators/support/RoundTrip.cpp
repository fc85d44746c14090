/*
 * Generates a table's class, then runs it against the data to see whether loading a row and saving
 * it leaves the row as it was, or changes just what an edit asked for. RoundTrip drives it:
 * Generate gives the source text, the interpreters turn that into an object per row, and the key
 * is set before the save runs. Two databases stay open throughout: the given file, opened
 * read-only as the reference, and a scratch copy that takes the writes. Values pass between class
 * and SQLite through KeyValueOf and CellFor, and SameCell judges the result. Common::CurrentDB is
 * global state: Generate connects it, the schema is read through it, and it must be reset before
 * the rows are walked.
 */
#include "RoundTrip.h"

#include "ClassLines.h"
#include "CodeCutting.h"
#include "FileBytes.h"
#include "GeneratedClassRunner.h"
#include "SQLConnectionMBS.h"
#include "ScriptedDialogs.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

namespace classrun {

namespace {

// A name in the tool's own SQL, as the classes write it.
QString Quoted(const QString& name)
{
    return CodeCutting::classgen::SqlName(name);
}

// A copy of the database through SQLite's backup, so that a WAL file's
// pages come along and the original is only read.
void CopyDatabase(const QString& from, const QString& to)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    // SQLite can hand back a connection even when opening it fails, so both handles are closed on
    // each path; closing a null one does nothing.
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
    // The step of -1 copies all pages in one go, so SQLITE_DONE is the one result that means a
    // complete copy. When no backup could be started, rc is set to an error by hand.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    // The text belongs to the target connection, where the backup leaves its errors, so it is
    // copied before closeBoth frees it.
    const std::string message = sqlite3_errmsg(target);
    closeBoth();
    if (rc != SQLITE_DONE)
        throw std::runtime_error("cannot copy " + from.toStdString() + ": " + message);
}

// The outcome of one generator run: refused is empty when the class was written, and then text
// holds it; otherwise refused holds the reason and text stays empty.
struct Generated {
    QString text, refused;
};

// Runs the generator for the kind with the save dialog answered by a temporary file.
// Common::CurrentDB is left connected on return, because RoundTrip reads the schema through it
// next; the caller has to reset it.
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
        // A generator can also decline by showing a message without throwing. The first message
        // then counts as the reason, and an exception's text takes precedence over it.
        if (g.refused.isEmpty() && !dialogs->messages.empty())
            g.refused = dialogs->messages.front();
    }
    if (g.refused.isEmpty())
        g.text = QString::fromUtf8(readFile(path));
    return g;
}

// The fewest digits that read back as the same double, so 0.1 gives 0.1 rather than
// 0.10000000000000001. Sixty-four characters hold the longest such text.
QString Shortest(double d)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// Whether two cells hold the same value in the same storage class (a REAL
// to the bit, a text or blob byte for byte).
bool SameCell(const Cell& a, const Cell& b)
{
    if (a.storage != b.storage)
        return false;
    // The memcmp tells 0.0 from -0.0, which == would not. Text is compared by its bytes, which
    // CellFor leaves unset for text, so both cells must have been read from a database. Two NULLs
    // are the same.
    switch (a.storage) {
    case SQLITE_INTEGER: return a.i == b.i;
    case SQLITE_FLOAT: return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
    case SQLITE_TEXT:
    case SQLITE_BLOB: return a.bytes == b.bytes;
    default: return true;
    }
}

// The cell as shown in the report's lines. The storage class stays visible: the integer 1, the
// real 1 and the text '1' print as 1, real 1 and '1'.
QString Describe(const Cell& c)
{
    switch (c.storage) {
    case SQLITE_INTEGER: return QString::number(c.i);
    case SQLITE_FLOAT: return QStringLiteral("real ") + Shortest(c.d);
    case SQLITE_TEXT: return QLatin1Char('\'') + c.text + QLatin1Char('\'');
    case SQLITE_BLOB: return QStringLiteral("X'") + QString::fromLatin1(c.bytes.toHex().toUpper()) + QLatin1Char('\'');
    default: return QStringLiteral("NULL");
    }
}

// The value a key property of that type holds for a key cell, as the user
// would give it (a key column that keeps bytes: its bytes in a Xojo String,
// their hex digits in a Swift one); whether it is the cell's value, SQLite
// says (see RoundTrip.h).
Value KeyValueOf(const Cell& cell, const QString& type, bool swift, bool bytes)
{
    // Latin-1 maps each byte to the character of the same number, so the bytes 00 FF become two
    // characters and come back unchanged in CellFor. Swift gets the text 00FF instead.
    if (bytes && cell.storage == SQLITE_BLOB && type == QLatin1String("String")) {
        if (swift)
            return Value::Text(QString::fromLatin1(cell.bytes.toHex().toUpper()), type);
        Value raw = Value::Text(QString::fromLatin1(cell.bytes), type);
        raw.binary = true;
        return raw;
    }
    // An otherwise empty value that carries the type, so that the type tests of Value can be asked
    // about it.
    Value target;
    target.type = type;
    if (target.isInteger())
        return Value::Int(cell.i, type);
    if (target.isReal())
        return Value::Real(cell.d, type);
    if (target.isBool())
        return Value::Bool(cell.i != 0 || cell.d != 0, type);
    // A real is written by Shortest so that its text still names the same number. A key type that
    // none of the branches covers, such as a date, throws below, and RoundTrip counts the row as
    // failed.
    if (target.isText())
        return Value::Text(cell.storage == SQLITE_FLOAT ? Shortest(cell.d) : cell.text, type);
    throw InterpreterError(("a key of type " + type).toStdString());
}

// Xojo's Date counts from 1904, Swift's from 1970; both are written as this text.
const QDateTime kXojoEpoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime kUnixEpoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);

// A value as SQLite stores it when it is bound: an Integer or Boolean as an
// integer, a Double or Currency as a real, a String as text (bytes as a
// blob: a Xojo String holds them, a Swift one their hex digits), a Date as
// the text the classes write for it.
Cell CellFor(const Value& v, bool swift, bool bytes)
{
    // The branch for bytes must come before the one for plain text, since both are String values.
    // A date of 0 seconds becomes 1970-01-01 00:00:00 for Swift and 1904-01-01 00:00:00 for Xojo.
    // Nil has no cell and throws.
    Cell c;
    if (v.isInteger() || v.isBool()) {
        c.storage = SQLITE_INTEGER;
        c.i = v.isBool() ? (v.b ? 1 : 0) : v.i;
    } else if (v.isReal()) {
        c.storage = SQLITE_FLOAT;
        c.d = v.d;
    } else if (v.isText() && bytes) {
        c.storage = SQLITE_BLOB;
        c.bytes = swift ? QByteArray::fromHex(v.s.toLatin1()) : v.s.toLatin1();
    } else if (v.isText()) {
        c.storage = SQLITE_TEXT;
        c.text = v.s;
    } else if (v.isDate()) {
        c.storage = SQLITE_TEXT;
        c.text = (swift ? kUnixEpoch : kXojoEpoch)
                     .addMSecs(static_cast<qint64>(v.d * 1000))
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
        throw InterpreterError(("no cell for a " + v.type).toStdString());
    }
    return c;
}

// New values of a property's type for row n, the first one different from
// the value the object holds: integers above 2^53, doubles of 17 digits, a
// text with a colon and a quote, bytes, the other truth value, a date-time.
std::vector<Value> NewValues(const Value& now, const QString& type, bool swift, bool bytes, int n)
{
    // Candidates come in order of preference; the later ones serve when a constraint refuses the
    // first. Currency is tested by its declared name, ahead of the general real branch, because it
    // gets four decimals: row 2 gives 1236.5678. An empty result makes RoundTrip try another
    // column.
    std::vector<Value> out;
    if (type.compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0) {
        out.push_back(Value::Real(QStringLiteral("%1.5678").arg(1234 + n).toDouble(), type));
    } else if (now.isInteger()) {
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a class that passes the
        // integer through a double is caught. Adding 2 per row keeps it odd: row 1 gives
        // 9007199254740995.
        const qint64 big = 9007199254740993LL + 2 * static_cast<qint64>(n);
        out.push_back(Value::Int(big == now.i ? big + 2 : big, type));
        // A small step from the present value, for columns whose constraints refuse the big one.
        // At the largest qint64 it steps down, as adding 1 would overflow.
        out.push_back(Value::Int(now.i == std::numeric_limits<qint64>::max() ? now.i - 1 : now.i + 1, type));
    } else if (now.isReal()) {
        // Sixteen significant digits, so formatting with fewer shows up as a difference. Row 1
        // gives -179.9010009765625.
        const double d = -179.9000244140625 - n / 1024.0;
        out.push_back(Value::Real(d == now.d ? d - 1 : d, type));
        out.push_back(Value::Real(now.d + 0.5, type));
    } else if (now.isBool()) {
        out.push_back(Value::Bool(!now.b, type));
    } else if (now.isText() && bytes) {
        // The explicit length keeps the leading zero byte, which would otherwise end the literal.
        // Row 12 gives the bytes 00 FF 31 32, in Swift the text 00FF3132.
        const QByteArray raw = QByteArray("\x00\xFF", 2) + QByteArray::number(n);
        Value v = Value::Text(swift ? QString::fromLatin1(raw.toHex().toUpper()) : QString::fromLatin1(raw), type);
        v.binary = !swift;
        out.push_back(v);
    } else if (now.isText()) {
        // The colon could be mistaken for a parameter and the quote has to be escaped in a
        // literal, so both test how the class puts text into its SQL. Row 3 gives edit 3: it's.
        const QString text = QStringLiteral("edit %1: it's").arg(n);
        out.push_back(Value::Text(text == now.s ? text + QLatin1Char('!') : text, type));
    } else if (now.isDate() || now.isNil()) {
        // Nil is taken for a date property without a value, as the other types always hold one
        // here. Row 1 gives 2001-02-04 04:05:06, counted in seconds from the language's own epoch.
        const QDateTime at = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC).addDays(n);
        out.push_back(Value::DateAt((swift ? kUnixEpoch : kXojoEpoch).msecsTo(at) / 1000.0));
    }
    return out;
}

// Where the FROM of a SELECT's text begins (outside quotes and brackets), or -1.
qsizetype FromOf(const QString& sql)
{
    // Parentheses are counted so that a subquery's FROM among the columns is passed over. For
    // SELECT a FROM t the space at index 8 is followed by the keyword, and 9 is returned. A
    // doubled quote inside a literal closes and reopens it at once, which leaves the state right.
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'[')
            quote = QChar(u']');
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && c.isSpace()
                 && sql.mid(i + 1, 5).compare(QLatin1String("from "), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return -1;
}

// An object of the class, made and used as its user would.
class Object {
public:
    virtual ~Object() = default;
    virtual void Load(const std::vector<Value>& keys) = 0;  // a new object, then its key values
    virtual QString TypeOf(const QString& prop) const = 0;
    virtual Value Get(const QString& prop) const = 0;
    virtual void Set(const QString& prop, const Value& v) = 0;
    virtual void Save() = 0;
    virtual QStringList Problems() const = 0;
};

// Drives the Xojo interpreter for both APIs. keyProps is in the order of the key values given to
// Load, the key property first.
class XojoRow : public Object {
public:
    XojoRow(const XojoClass& cls, ScratchDb& db, XojoApi api, std::vector<QString> keyProps)
        : mObject(cls, db, api), mKeyProps(std::move(keyProps))
    {
    }
    void Load(const std::vector<Value>& keys) override
    {
        // The constructor runs before any key value is set, as in a program that makes the object
        // and then addresses a row.
        mObject.Call(QStringLiteral("Constructor"));
        // The key's other columns first: setting the key property loads the row.
        for (size_t k = 1; k < keys.size(); ++k)
            mObject.Set(mKeyProps[k], keys[k]);
        mObject.SetKey(keys[0]);
    }
    // Xojo names ignore case and the map is keyed in lower case, while SwiftRow looks names up as
    // they are spelled. In both, an unknown property throws.
    QString TypeOf(const QString& prop) const override { return mObject.Class().types.at(prop.toLower()); }
    Value Get(const QString& prop) const override { return mObject.Get(prop); }
    void Set(const QString& prop, const Value& v) override { mObject.Set(prop, v); }
    void Save() override { mObject.Call(QStringLiteral("SaveData")); }
    QStringList Problems() const override { return mObject.Messages; }

private:
    XojoObject mObject;
    std::vector<QString> mKeyProps;
};

class SwiftRow : public Object {
public:
    SwiftRow(const SwiftClass& cls, ScratchDb& db) : mClass(cls), mObject(cls, db) {}
    void Load(const std::vector<Value>& keys) override { mObject.InitWithKey(keys); }
    QString TypeOf(const QString& prop) const override { return mClass.types.at(prop); }
    Value Get(const QString& prop) const override { return mObject.Get(prop); }
    void Set(const QString& prop, const Value& v) override { mObject.Set(prop, v); }
    void Save() override { mObject.SaveData(); }
    QStringList Problems() const override { return mObject.Failures; }

private:
    // Only a reference, so the class has to outlive the row; RoundTrip keeps one parsed class for
    // all its rows.
    const SwiftClass& mClass;
    SwiftObject mObject;
};

// A column a new value can be given through the class.
struct Editable {
    QString name, prop;
    int index;  // in the table's columns
    bool bytes;
};

}  // namespace

// The edit counts are added only for a run with change set. In such a run a row for which no new
// value could be found still counts as unchanged or changed.
QString RoundTripReport::summary() const
{
    QString s = QStringLiteral("rows %1, unchanged %2, changed %3, failed %4, unaddressable %5")
                    .arg(rows)
                    .arg(unchanged)
                    .arg(changed)
                    .arg(failed)
                    .arg(unaddressable);
    if (change)
        s += QStringLiteral(", edited %1, misplaced %2").arg(edited).arg(misplaced);
    return s;
}

QStringList TablesOf(const QString& databasePath)
{
    sqlite3* db = nullptr;
    QStringList tables;
    sqlite3_stmt* stmt = nullptr;
    // The underscore is escaped because LIKE would take it for any character and so hide a user's
    // table named sqliteX. SQLite's own tables are left out.
    const bool ok = sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
                    && sqlite3_prepare_v2(db,
                                          "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                                          -1, &stmt, nullptr)
                           == SQLITE_OK;
    // Copied while the connection is still open, since closing it frees the text.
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

// The filter in where is put into the SELECT as SQL and sees the original data; an empty one takes
// the whole table. With change set, each row gets one edit where a value can be found that the
// table accepts. Trouble with a single row is recorded in the report, while trouble in the setup
// throws.
RoundTripReport RoundTrip(const QString& databasePath, const QString& table, ClassKind kind, const QString& where,
                          bool change)
{
    RoundTripReport report;
    report.change = change;
    const Generated g = Generate(databasePath, table, kind);
    if (!g.refused.isEmpty()) {
        Common::CurrentDB.reset();
        report.refused = g.refused;
        return report;
    }
    const bool swift = kind == ClassKind::Swift;
    // The key as the class sees it, from the schema reader the generator used.
    CodeCutting::SetupFields(table);
    // Has to follow SetupFields and precede the reset below, while the generator's connection
    // still exists. The language and the called names are chosen by kind, as the property names
    // found here are looked up in the generated class.
    const CodeCutting::classgen::ClassTable t =
        CodeCutting::classgen::CurrentClassTable(table,
                                                 swift ? CodeCutting::classgen::Language::Swift
                                                       : CodeCutting::classgen::Language::Xojo,
                                                 {},
                                                 swift ? CodeCutting::classgen::SwiftCalledNames()
                                                 : kind == ClassKind::MBS
                                                     ? CodeCutting::classgen::MBSCalledNames()
                                                     : CodeCutting::classgen::RecordSetCalledNames());
    Common::CurrentDB.reset();

    // The key columns: the key property's first, then the other key columns
    // with their properties.
    std::vector<std::pair<QString, QString>> keys{{t.keyName, t.keyProp}};
    std::vector<bool> keyBytes{t.keyBytes};  // whether the class addresses a key column by its bytes
    for (const CodeCutting::classgen::ClassColumn& k : t.otherKeys) {
        keys.emplace_back(k.FullName, k.prop);
        keyBytes.push_back(k.bytes);
    }

    // Declared before the two connections so that it is destroyed after them: the scratch file is
    // closed by the time its folder is removed.
    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("scratch.db"));
    CopyDatabase(databasePath, scratch);
    ScratchDb db(scratch);
    ScratchDb original(databasePath, true);
    const QString from = QStringLiteral(" FROM ") + Quoted(table);
    // LIMIT 0 yields the column names without reading a row. Their order is that of SELECT *,
    // which indexes the cells of was, expected and after.
    const QStringList columns = original.Run(QStringLiteral("SELECT *") + from + QStringLiteral(" LIMIT 0")).columns;

    // How the tool tells the rows apart: the row id, else the table's key.
    QStringList identity;
    // A real column named rowid hides the row id under that name, so the next alias is tried. The
    // first name not hidden settles it either way: a table that refuses it has no row id, and the
    // other aliases would fail too.
    for (const char* name : {"rowid", "oid", "_rowid_"}) {
        if (columns.contains(QLatin1String(name), Qt::CaseInsensitive))
            continue;
        try {
            original.Run(QStringLiteral("SELECT ") + QLatin1String(name) + from + QStringLiteral(" LIMIT 0"));
            identity << QLatin1String(name);
        } catch (const SqlFailure&) {
        }
        break;
    }
    const bool byRowid = !identity.isEmpty();
    if (!byRowid) {
        // Sorted by position within the key, which can differ from the order of the columns in the
        // table.
        std::vector<std::pair<qint64, QString>> pk;
        for (const Row& r : original
                                .Run(QStringLiteral("SELECT pk, name FROM pragma_table_info(:t) WHERE pk > 0"),
                                     {{QStringLiteral("t"),
                                       [&] {
                                           Cell c;
                                           c.storage = SQLITE_TEXT;
                                           c.text = table;
                                           return c;
                                       }()}})
                                .rows)
            pk.emplace_back(r[0].i, r[1].text);
        std::sort(pk.begin(), pk.end());
        for (const auto& [position, name] : pk)
            identity << name;
        if (identity.isEmpty())
            throw std::runtime_error("cannot tell the rows of " + table.toStdString() + " apart");
    }
    // IS is used since it also matches a NULL, where = would not. With the prefix i and a key of a
    // and b, the condition is a IS :i0 AND b IS :i1, with the names quoted.
    auto identityWhere = [&](const QString& prefix) {
        QStringList parts;
        for (qsizetype k = 0; k < identity.size(); ++k)
            parts << Quoted(identity[k]) + QStringLiteral(" IS :") + prefix + QString::number(k);
        return parts.join(QStringLiteral(" AND "));
    };

    // The identity cells come first and the key cells after them, from index ni on. Cells are
    // taken by position, so a column that is in both lists does no harm.
    QStringList listed = identity;
    for (const auto& [column, prop] : keys)
        listed << column;
    for (QString& c : listed)
        c = Quoted(c);
    const ResultSet list = original.Run(QStringLiteral("SELECT ") + listed.join(QStringLiteral(", ")) + from
                                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));

    std::vector<Editable> editable;
    for (const CodeCutting::classgen::ClassColumn& c : t.columns) {
        const int index = static_cast<int>(columns.indexOf(c.FullName));
        // Generated columns cannot be written. Without a row id the identity columns are left out
        // as well, since editing one would make the row impossible to find again by its old
        // identity.
        if (c.generated || index < 0 || (!byRowid && identity.contains(c.FullName)))
            continue;
        editable.push_back({c.FullName, c.prop, index, c.bytes});
    }

    // Parsed once for all rows and outside the per-row try, so a class the interpreter cannot read
    // ends the whole run with an exception.
    const XojoClass xojo = swift ? XojoClass() : XojoClass::FromItem(g.text);
    const SwiftClass swiftClass = swift ? SwiftClass::FromSource(g.text) : SwiftClass();
    std::vector<QString> keyProps;
    for (const auto& [column, prop] : keys)
        keyProps.push_back(prop);
    const qsizetype ni = identity.size();

    for (int n = 0; n < static_cast<int>(list.rows.size()); ++n) {
        const Row& listedRow = list.rows[static_cast<size_t>(n)];
        ++report.rows;
        // The row's identity as parameters i0, i1 and so on. It comes from the original and finds
        // the same row in the scratch copy.
        std::map<QString, Cell> at;
        for (qsizetype k = 0; k < ni; ++k)
            at[QStringLiteral("i") + QString::number(k)] = listedRow[static_cast<size_t>(k)];
        QStringList keyText;
        for (size_t k = 0; k < keys.size(); ++k)
            keyText << keys[k].first + "=" + Describe(listedRow[static_cast<size_t>(ni) + k]);
        const QString label = QStringLiteral("row ") + keyText.join(QStringLiteral(", ")) + QStringLiteral(": ");
        // The rollback ends a transaction the class left open, which would otherwise carry over
        // into the next row.
        auto fail = [&](const QString& why) {
            ++report.failed;
            report.lines << label + QStringLiteral("failed: ") + why;
            if (db.InTransaction())
                db.Run(QStringLiteral("ROLLBACK"));
        };
        // A new object for each row, so no property value survives from the row before.
        std::unique_ptr<Object> object;
        if (swift)
            object = std::make_unique<SwiftRow>(swiftClass, db);
        else
            object = std::make_unique<XojoRow>(xojo, db, kind == ClassKind::MBS ? XojoApi::MBS : XojoApi::RecordSet,
                                               keyProps);

        // Whether a class can address the row at all.
        std::vector<Value> keyValues;
        // A row is addressable when its key values, converted to the property types and bound
        // again, still equal its key cells. A NULL key never does under =, so it stops the loop. A
        // property that cannot hold the cell's value gives a count of 0; such rows are counted
        // apart and are no failure.
        bool addressable = true;
        try {
            std::map<QString, Cell> params = at;
            QStringList equal;
            for (size_t k = 0; k < keys.size() && addressable; ++k) {
                const Cell& cell = listedRow[static_cast<size_t>(ni) + k];
                addressable = cell.storage != SQLITE_NULL;
                if (!addressable)
                    break;
                keyValues.push_back(KeyValueOf(cell, object->TypeOf(keys[k].second), swift, keyBytes[k]));
                params[QStringLiteral("c") + QString::number(k)] = CellFor(keyValues.back(), swift, keyBytes[k]);
                equal << Quoted(keys[k].first) + QStringLiteral(" = :c") + QString::number(k);
            }
            addressable = addressable
                          && original.Run(QStringLiteral("SELECT count(*)") + from + QStringLiteral(" WHERE ")
                                              + identityWhere(QStringLiteral("i")) + QStringLiteral(" AND ")
                                              + equal.join(QStringLiteral(" AND ")),
                                          params)
                                     .rows.at(0)
                                     .at(0)
                                     .i
                                 == 1;
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
            continue;
        }
        if (!addressable) {
            ++report.unaddressable;
            continue;
        }
        const QString rowQuery = QStringLiteral("SELECT *") + from + QStringLiteral(" WHERE ")
                                 + identityWhere(QStringLiteral("i"));
        // Read from the original, so that without an edit the row is held against its untouched
        // state, including anything an earlier row's save did to it.
        const Row was = original.Run(rowQuery, at).rows.at(0);

        try {
            // The load, and the one row its statement asks for.
            const qsizetype mark = db.Statements.size();
            // The statements logged from mark on are those of this load. Statements and Parameters
            // share their indexes, which is how the parameters of the SELECT are found below.
            object->Load(keyValues);
            std::vector<qsizetype> selects;
            for (qsizetype s = mark; s < db.Statements.size(); ++s)
                if (db.Statements[s].trimmed().startsWith(QLatin1String("select "), Qt::CaseInsensitive)
                    && !db.Statements[s].contains(QLatin1String("last_insert_rowid"), Qt::CaseInsensitive))
                    selects.push_back(s);
            if (selects.size() != 1) {
                fail(QStringLiteral("the load sent %1 queries").arg(selects.size()));
                continue;
            }
            QString load = db.Statements[selects[0]].trimmed();
            const qsizetype fromAt = FromOf(load);
            if (fromAt < 0) {
                fail(QStringLiteral("a load without FROM: ") + load);
                continue;
            }
            if (load.endsWith(QLatin1Char(';')))
                load.chop(1);
            // The load's own parameters are kept and the identity is added under long names that
            // will not collide with those of the class.
            std::map<QString, Cell> params = db.Parameters[static_cast<size_t>(selects[0])];
            for (qsizetype k = 0; k < ni; ++k)
                params[QStringLiteral("roundtrip_i") + QString::number(k)] = listedRow[static_cast<size_t>(k)];
            // Runs the load's FROM and WHERE again, counting the rows found and how many of them
            // are this row. A key shared with one other row gives 2 and 1, which fails as loading
            // 2 rows. The sum over no rows is NULL, hence the coalesce.
            const Row found = db.Run(QStringLiteral("SELECT count(*), coalesce(sum(")
                                         + identityWhere(QStringLiteral("roundtrip_i")) + QStringLiteral("), 0) ")
                                         + load.mid(fromAt),
                                     params)
                                  .rows.at(0);
            if (found[0].i != 1 || found[1].i != 1) {
                fail(found[0].i == 0   ? QStringLiteral("its key loads no row")
                     : found[1].i == 0 ? QStringLiteral("its key loads another row")
                                       : QStringLiteral("its key loads %1 rows").arg(found[0].i));
                continue;
            }

            // The edit: a new value for one column, with the row SQLite makes of it.
            std::optional<Editable> edit;
            std::optional<Value> newValue;
            Row expected;
            qint64 expectedChanges = 0;
            // The starting column moves on with each row, so the edits spread over the table: with
            // 3 editable columns, row 4 starts at the second. The others follow until one accepts
            // a value. With no editable column the loop body never runs, so the remainder is never
            // taken by 0.
            for (size_t j = 0; change && !edit && j < editable.size(); ++j) {
                const Editable& e = editable[(static_cast<size_t>(n) + j) % editable.size()];
                const QString type = object->TypeOf(e.prop);
                for (const Value& v : NewValues(object->Get(e.prop), type, swift, e.bytes, n)) {
                    std::map<QString, Cell> probe = at;
                    probe[QStringLiteral("v")] = CellFor(v, swift, e.bytes);
                    // The new value is first written by a plain UPDATE and read back, which shows
                    // what SQLite and the table's triggers make of it. The savepoint lets this be
                    // undone before the class does the same.
                    db.Run(QStringLiteral("SAVEPOINT roundtrip_probe"));
                    try {
                        const qint64 before = db.TotalChanges();
                        db.Run(QStringLiteral("UPDATE ") + Quoted(table) + QStringLiteral(" SET ") + Quoted(e.name)
                                   + QStringLiteral(" = :v WHERE ") + identityWhere(QStringLiteral("i")),
                               probe);
                        // Measured rather than taken as 1, because the rows written by triggers
                        // count too.
                        expectedChanges = db.TotalChanges() - before;
                        const ResultSet r = db.Run(rowQuery, at);
                        // A value is of use only if it wrote something, left the row findable by
                        // its old identity and really changed the cell. Changing an integer
                        // primary key moves the row id, for example, so the query finds no row and
                        // the value is dropped.
                        if (expectedChanges > 0 && r.rows.size() == 1 && !SameCell(r.rows[0][e.index], was[e.index])) {
                            expected = r.rows[0];
                            edit = e;
                            newValue = v;
                        }
                    } catch (const SqlFailure&) {
                        // a constraint of the table refuses the value
                    }
                    // ROLLBACK TO undoes the write but keeps the savepoint open, and RELEASE then
                    // removes it. Both have to run before the break, or the save would run inside
                    // the probe's transaction.
                    db.Run(QStringLiteral("ROLLBACK TO roundtrip_probe"));
                    db.Run(QStringLiteral("RELEASE roundtrip_probe"));
                    if (edit)
                        break;
                }
            }

            if (edit)
                object->Set(edit->prop, *newValue);
            // Taken after the probes, since their writes stay in the total even though they were
            // rolled back.
            const qint64 before = db.TotalChanges();
            object->Save();
            const qint64 changes = db.TotalChanges() - before;
            // A save that did not commit is undone here, so the comparison sees only what it made
            // permanent.
            if (db.InTransaction())
                db.Run(QStringLiteral("ROLLBACK"));
            if (!object->Problems().isEmpty()) {
                fail(object->Problems().join(QStringLiteral("; ")));
                continue;
            }
            const ResultSet after = db.Run(rowQuery, at);
            // With an edit, the whole row from the probe is expected, including columns that
            // triggers or generated expressions changed along with it.
            const Row& want = edit ? expected : was;
            QStringList diffs;
            if (after.rows.size() != 1) {
                diffs << QStringLiteral("the row is gone");
            } else {
                for (size_t c = 0; c < want.size(); ++c)
                    if (!SameCell(want[c], after.rows[0][c]))
                        diffs << columns[static_cast<qsizetype>(c)] + " " + Describe(want[c]) + " -> "
                                     + Describe(after.rows[0][c]);
            }
            // Without an edit the save should write nothing, so rewriting the same values is
            // reported even though the row looks the same. With one, the count must match the
            // probe's, which exposes a save that reaches further rows.
            if (changes != (edit ? expectedChanges : 0))
                diffs << QStringLiteral("the save wrote %1 rows, not %2").arg(changes).arg(edit ? expectedChanges : 0);
            if (diffs.isEmpty()) {
                ++(edit ? report.edited : report.unchanged);
                continue;
            }
            ++(edit ? report.misplaced : report.changed);
            report.lines << label
                                + (edit ? QStringLiteral("misplaced (") + edit->name + QStringLiteral(" = ")
                                              + newValue->describe() + QStringLiteral("): ")
                                        : QStringLiteral("changed: "))
                                + diffs.join(QStringLiteral("; "));
        } catch (const std::exception& e) {
            // Whatever the interpreter or SQLite throws for this row is recorded as its failure,
            // and the run goes on with the next one.
            fail(QString::fromUtf8(e.what()));
        }
    }
    return report;
}

}  // namespace classrun
