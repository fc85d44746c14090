/*
 * Runs the class source that the generators write, without Xojo or Swift, by matching its lines
 * against patterns and sending its SQL to an SQLite file. XojoClass::FromItem and
 * SwiftClass::FromSource first cut the text into method bodies and property types; XojoObject and
 * SwiftObject then hold the property values and run those bodies. Both pass their statements to
 * ScratchDb::Run, which logs them and returns the rows as cells. A line, name or type that the
 * interpreters do not accept ends the run through fail. SQLite errors travel as SqlFailure,
 * separate from those.
 */
#include "GeneratedClassRunner.h"

#include <QDateTime>
#include <QRegularExpression>
#include <optional>
#include <QXmlStreamReader>
#include <charconv>
#include <functional>
#include <cmath>
#include <sqlite3.h>

namespace classrun {

namespace {

// Being noreturn, it may stand as the last statement of functions that return a value, such as
// convertTo, field and eval: a case that no branch took ends there without a dummy result.
[[noreturn]] void fail(const QString& what)
{
    throw InterpreterError(what.toStdString());
}

// Matches the whole text, not a part of it, and ignores case. The pattern is put between ^ and $
// as it stands, so alternatives must sit inside a group: a bare "a|b" would become "^a|b$" and
// accept any text that merely starts with a. Unicode properties let \w take letters such as "ä",
// which column names may contain.
QRegularExpressionMatch full(const QString& pattern, const QString& text)
{
    // Compiled once per pattern: the interpreters match every line against many.
    static std::map<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled
                 .emplace(pattern, QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                                      QRegularExpression::CaseInsensitiveOption
                                                          | QRegularExpression::UseUnicodePropertiesOption))
                 .first;
    return it->second.match(text);
}

QString lower(const QString& s)
{
    return s.toLower();
}

// Xojo's TotalSeconds count from 1904-01-01, Swift's dates from 1970-01-01.
const QDateTime kXojoEpoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
// Both epochs are in UTC, so no time zone or daylight saving shift enters a conversion. They lie
// 24107 days apart: the moment that is 0 for Swift is 2082844800 for Xojo.
const QDateTime kUnixEpoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);

// A date as SQL text "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"; anything else is no date.
std::optional<QDateTime> parseSqlDate(const QString& text)
{
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid()) {
            // fromString reads the text as local time. Changing the time spec relabels the same
            // clock reading as UTC without shifting it, so "2024-03-05 12:00:00" stays twelve
            // o'clock; a text without a time stands for midnight.
            dt.setTimeSpec(Qt::UTC);
            return dt;
        }
    }
    return std::nullopt;
}

QDateTime fromSeconds(const QDateTime& epoch, double seconds)
{
    // Rounds to the nearest millisecond. A plain cast would cut a product such as 299.9999 down to
    // 299 instead of giving 300.
    return epoch.addMSecs(static_cast<qint64>(std::llround(seconds * 1000)));
}

}  // namespace

// ------------------------------------------------------------------ Value

Value Value::Int(qint64 v, const QString& type)
{
    // The type name says which field of a Value counts: i for integers, d for reals and dates, s
    // for texts, b for Booleans. Code that reads a field asks the matching is...() first, as the
    // other fields carry nothing meaningful.
    Value x;
    x.type = type;
    x.i = v;
    return x;
}
Value Value::Real(double v, const QString& type)
{
    Value x;
    x.type = type;
    x.d = v;
    return x;
}
Value Value::Text(const QString& v, const QString& type)
{
    Value x;
    x.type = type;
    x.s = v;
    return x;
}
Value Value::Bool(bool v, const QString& type)
{
    Value x;
    x.type = type;
    x.b = v;
    return x;
}
// The seconds are kept without their epoch. The Xojo side counts them from 1904 and the Swift side
// from 1970, so a date Value taken from one runner means another moment in the other.
Value Value::DateAt(double seconds)
{
    Value x;
    x.type = QStringLiteral("Date");
    x.d = seconds;
    return x;
}
Value Value::Nil()
{
    Value x;
    x.type = QStringLiteral("Nil");
    return x;
}
bool Value::isDate() const
{
    return type == "Date";
}
bool Value::isNil() const
{
    return type == "Nil";
}
// "Int" is the Swift name and must match exactly; the Xojo names are compared without case, as
// Xojo itself treats them. isBool draws the same line between "Bool" and "Boolean".
bool Value::isInteger() const
{
    return type.compare("Integer", Qt::CaseInsensitive) == 0 || type.compare("Int64", Qt::CaseInsensitive) == 0
           || type == "Int";
}
bool Value::isReal() const
{
    return type.compare("Double", Qt::CaseInsensitive) == 0 || type.compare("Currency", Qt::CaseInsensitive) == 0;
}
bool Value::isText() const
{
    return type.compare("String", Qt::CaseInsensitive) == 0;
}
bool Value::isBool() const
{
    return type.compare("Boolean", Qt::CaseInsensitive) == 0 || type == "Bool";
}
QString Value::describe() const
{
    // Used in failure messages. Seventeen significant digits tell any two different doubles apart,
    // at the price of showing 0.1 as 0.10000000000000001.
    if (isInteger())
        return QString::number(i);
    if (isReal())
        return QString::number(d, 'g', 17);
    if (isBool())
        return b ? "true" : "false";
    if (isText())
        return "'" + s + "'";
    if (isDate())
        return "date " + QString::number(d, 'g', 17);
    return "<" + type + ">";
}

// A value converted to a declared type, as the assignment in the generated
// code would; a conversion Xojo or Swift would not make throws.
Value convertTo(const Value& v, const QString& type)
{
    // An empty carrier for the type name, so that the is...() tests can be asked about the target
    // as well as about the value. Integer to real widens (3 becomes 3.0), while a real offered to
    // an integer, or a number offered to a text, falls through to the failure at the end.
    Value target;
    target.type = type;
    if (target.isInteger() && v.isInteger())
        return Value::Int(v.i, type);
    if (target.isReal() && (v.isReal() || v.isInteger()))
        return Value::Real(v.isReal() ? v.d : static_cast<double>(v.i), type);
    if (target.isText() && v.isText()) {
        Value x = Value::Text(v.s, type);
        // The flag must travel with the text: it says that each character stands for one raw byte.
        // Without it SetAsBLob and EncodeHex would encode the text as UTF-8 and turn the single
        // byte E9 into C3 A9.
        x.binary = v.binary;
        return x;
    }
    if (target.isBool() && v.isBool())
        return Value::Bool(v.b, type);
    // Nil passes unchanged instead of becoming some date, so that a later "<> nil" in the
    // generated code can still see it.
    if (target.isDate() && (v.isDate() || v.isNil()))
        return v;
    // A connection has no content here, only its type name. Passing it on is all that an
    // assignment can do.
    if (type.compare("SQLConnectionMBS", Qt::CaseInsensitive) == 0 && v.type == type)
        return v;
    fail("cannot assign " + v.type + " " + v.describe() + " to a " + type);
}

// ------------------------------------------------------------- ScratchDb

ScratchDb::ScratchDb(const QString& path, bool readOnly)
{
    // Neither mode includes SQLITE_OPEN_CREATE, so a wrong path is an error and not a new, empty
    // database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &mDb, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails, and the destructor does not run for
        // an object whose constructor throws, so the handle has to be closed here.
        sqlite3_close_v2(mDb);
        throw SqlFailure("cannot open " + path.toStdString());
    }
    // A scratch copy: no need to wait for the disk on every commit.
    sqlite3_exec(mDb, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

ScratchDb::~ScratchDb()
{
    sqlite3_close_v2(mDb);
}

ResultSet ScratchDb::Run(const QString& sql, const std::map<QString, Cell>& params)
{
    // Logged before the statement is prepared, so one that fails is on record too. Statements and
    // Parameters grow together: the same index in both belongs to the same call.
    Statements << sql;
    Parameters.push_back(params);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(mDb, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw SqlFailure(sqlite3_errmsg(mDb));
    // Finalizes the statement on every way out, including the throws for an unbound parameter or a
    // failed step. A statement left open could keep its lock and disturb a later COMMIT.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
    for (int p = 1; p <= sqlite3_bind_parameter_count(stmt); ++p) {
        const char* raw = sqlite3_bind_parameter_name(stmt, p);
        // SQLite numbers parameters from 1 and returns the name with its prefix, so ":id" is
        // looked up as "id". A plain "?" has no name and is looked up as the empty text.
        const QString name = raw ? QString::fromUtf8(raw + 1) : QString();
        auto found = params.end();
        // A plain find would not do, since the map's keys are case-sensitive and the names have to
        // match without regard to case.
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it->first.compare(name, Qt::CaseInsensitive) == 0)
                found = it;
        // SQLite would quietly treat an unbound parameter as NULL. Failing here shows that the
        // generated code forgot to set it.
        if (found == params.end())
            fail("parameter :" + name + " of \"" + sql + "\" is never bound");
        const Cell& c = found->second;
        switch (c.storage) {
        case SQLITE_INTEGER: sqlite3_bind_int64(stmt, p, c.i); break;
        case SQLITE_FLOAT: sqlite3_bind_double(stmt, p, c.d); break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(stmt, p, c.bytes.constData(), static_cast<int>(c.bytes.size()), SQLITE_TRANSIENT);
            break;
        case SQLITE_TEXT: {
            // This buffer ends with the case block, before the statement is stepped.
            // SQLITE_TRANSIENT makes SQLite take its own copy during the bind call; with
            // SQLITE_STATIC it would later read freed memory.
            const QByteArray t = c.text.toUtf8();
            sqlite3_bind_text(stmt, p, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_bind_null(stmt, p); break;
        }
    }
    ResultSet result;
    // Read before the first step, so a SELECT that finds nothing still reports its columns, while
    // a statement such as UPDATE reports none. The isResultSet expression rests on this
    // difference.
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        result.columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw SqlFailure(sqlite3_errmsg(mDb));
        Row row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            Cell cell;
            // The storage class must be read first: sqlite3_column_text may convert the value in
            // place, and after a conversion sqlite3_column_type is no longer defined. The cell
            // then keeps the value in several forms, so each field accessor can pick its own. A
            // NULL gives 0, 0.0 and a null text.
            cell.storage = sqlite3_column_type(stmt, c);
            cell.i = sqlite3_column_int64(stmt, c);
            cell.d = sqlite3_column_double(stmt, c);
            const unsigned char* t = sqlite3_column_text(stmt, c);
            cell.text = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
            if (cell.storage == SQLITE_BLOB || cell.storage == SQLITE_TEXT)
                cell.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                        sqlite3_column_bytes(stmt, c));
            row.push_back(cell);
        }
        result.rows.push_back(row);
    }
    return result;
}

qint64 ScratchDb::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(mDb);
}

bool ScratchDb::InTransaction() const
{
    // SQLite leaves its autocommit mode at BEGIN and returns to it when the transaction ends, so
    // this also notices a transaction that SQLite itself rolled back after an error.
    return !sqlite3_get_autocommit(mDb);
}

qint64 ScratchDb::TotalChanges() const
{
    // Counts from the opening of the connection; what one step changed is the difference between
    // two readings.
    return sqlite3_total_changes64(mDb);
}

// ------------------------------------------------------------ Xojo class

XojoClass XojoClass::FromItem(const QString& xml)
{
    // Walks the XML once. The start of a Method or Property clears the collected lines, the
    // accessor and source flags decide which list a SourceLine joins, and the end of the element
    // checks the collected lines and files them in cls. Names become lower-case keys, because Xojo
    // ignores case.
    XojoClass cls;
    QXmlStreamReader r(xml);
    QString element, itemName, declaration;
    QStringList source, setter, getter;
    bool inSetter = false, inGetter = false, inSource = false;
    std::vector<QString> stack;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString n = r.name().toString();
            stack.push_back(n);
            if (n == "Method" || n == "Property") {
                element = n;
                itemName.clear();
                declaration.clear();
                source.clear();
                setter.clear();
                getter.clear();
            } else if (n == "SetAccessor") {
                inSetter = true;
            } else if (n == "GetAccessor") {
                inGetter = true;
            } else if (n == "ItemSource") {
                inSource = true;
            } else if (n == "SourceLine" || n == "ItemName" || n == "ItemDeclaration" || n == "ObjName") {
                const QString text = r.readElementText();
                // readElementText has already consumed the closing tag, so the end-element branch
                // never sees it. The name must leave the stack here or every later depth would be
                // one too high.
                stack.pop_back();
                // With its own entry popped, two open elements mean the root and the project item
                // directly below it. An ObjName at any other depth does not name the class.
                if (n == "ObjName" && stack.size() == 2)
                    cls.name = text;
                else if (n == "ItemName")
                    itemName = text;
                else if (n == "ItemDeclaration")
                    declaration = text;
                else if (n == "SourceLine" && inSetter)
                    setter << text;
                else if (n == "SourceLine" && inGetter)
                    getter << text;
                else if (n == "SourceLine" && inSource)
                    source << text;
            }
        } else if (r.isEndElement()) {
            const QString n = r.name().toString();
            stack.pop_back();
            if (n == "SetAccessor")
                inSetter = false;
            else if (n == "GetAccessor")
                inGetter = false;
            else if (n == "ItemSource")
                inSource = false;
            else if (n == "Method") {
                // "Sub Name(...)" first; "End Sub" last.
                if (source.size() < 2 || !source.first().startsWith("Sub ") || source.last() != "End Sub")
                    fail("method " + itemName + " without its Sub / End Sub lines");
                // Drops the header and the closing line: of four source lines the middle two
                // remain. Overloads share one key here and the last one wins, which is why the
                // ParamByName overloads are also filed below by the type of their Value.
                cls.methods[lower(itemName)] = source.mid(1, source.size() - 2);
                const auto header = full(R"re(Sub \w+\((.*)\))re", source.first());
                auto& parameters = cls.parameters[lower(itemName)];
                if (header.hasMatch())
                    for (const QString& p : header.captured(1).split(", ")) {
                        const auto one = full(R"re((?:ByRef |Assigns )?(\w+) As (\w+))re", p);
                        if (!one.hasMatch())
                            fail("parameter \"" + p + "\" of " + itemName);
                        parameters.emplace_back(one.captured(1), one.captured(2));
                    }
                const auto overload = full(R"re(Sub ParamByName\(.*Assigns Value As (\w+)\))re", source.first());
                if (overload.hasMatch())
                    cls.paramByName[lower(overload.captured(1))] = source.mid(1, source.size() - 2);
            } else if (n == "Property") {
                // The declared type is the word after " As ". A default value after it is accepted
                // but not kept.
                const auto m = full(R"re((\S.*) As (\w+)(?: = .*)?)re", declaration);
                if (!m.hasMatch())
                    fail("property declaration \"" + declaration + "\"");
                cls.types[lower(itemName)] = m.captured(2);
                cls.names[lower(itemName)] = itemName;
                // A Set accessor marks the computed key property. Its getter must be exactly three
                // lines with "return x" in the middle, and that x becomes keyField, the property
                // that really stores the key. XojoObject needs both names to read and write the
                // key.
                if (!setter.isEmpty()) {
                    if (setter.first() != "Set" || setter.last() != "End Set")
                        fail("Set accessor of " + itemName + " without Set / End Set");
                    cls.keyProperty = itemName;
                    cls.keySetter = setter.mid(1, setter.size() - 2);
                    const auto returned = getter.size() == 3 ? full(R"re(return (\w+))re", getter[1])
                                                             : QRegularExpressionMatch();
                    if (!returned.hasMatch())
                        fail("Get accessor of " + itemName + " returns no backing property");
                    cls.keyField = returned.captured(1);
                }
            }
        }
    }
    // The reading loop also ends when the reader meets an error, so only this test tells a broken
    // document from a finished one.
    if (r.hasError())
        fail("the project item is not well-formed XML: " + r.errorString() + " at line "
             + QString::number(r.lineNumber()));
    return cls;
}

// ----------------------------------------------------------- Xojo object

namespace {

struct Stmt {
    enum Kind { Simple, If, Try } kind = Simple;
    QString text;  // Simple: the line; If: the condition; Try: the catch variable
    // For a Try, body is the protected part and otherwise the catch block; for an If they are the
    // two branches, with otherwise left empty when there is no else.
    std::vector<Stmt> body, otherwise;
};

// Parses lines[i...] up to (not including) a line that terminators accepts.
std::vector<Stmt> parseBlock(const QStringList& lines, int& i, const std::function<bool(const QString&)>& stop)
{
    std::vector<Stmt> out;
    while (i < lines.size()) {
        const QString line = lines[i].trimmed();
        if (stop(line))
            return out;
        ++i;
        // Only a line that ends in "then" opens a block. A one-line "if x then exit sub" does not
        // match and stays a simple statement, which exec takes apart.
        const auto ifThen = full(R"re(if (.+) then)re", line);
        if (ifThen.hasMatch()) {
            Stmt s;
            s.kind = Stmt::If;
            s.text = ifThen.captured(1);
            s.body = parseBlock(lines, i, [](const QString& l) {
                return l.compare("else", Qt::CaseInsensitive) == 0 || l.compare("end if", Qt::CaseInsensitive) == 0;
            });
            if (i >= lines.size())
                fail("if without end if: " + line);
            if (lines[i].trimmed().compare("else", Qt::CaseInsensitive) == 0) {
                ++i;
                s.otherwise = parseBlock(lines, i, [](const QString& l) {
                    return l.compare("end if", Qt::CaseInsensitive) == 0;
                });
                if (i >= lines.size())
                    fail("else without end if: " + line);
            }
            ++i;  // end if
            out.push_back(std::move(s));
            continue;
        }
        if (line.compare("try", Qt::CaseInsensitive) == 0) {
            Stmt s;
            s.kind = Stmt::Try;
            s.body = parseBlock(lines, i, [](const QString& l) { return l.startsWith("catch ", Qt::CaseInsensitive); });
            if (i >= lines.size())
                fail("try without catch");
            // One handler per try, for this exception type only, is what the parser accepts. The
            // variable's name is kept so that the handler can read its message.
            const auto c = full(R"re(catch (\w+) as SQLErrorExceptionMBS)re", lines[i].trimmed());
            if (!c.hasMatch())
                fail("catch line: " + lines[i]);
            s.text = c.captured(1);
            ++i;
            s.otherwise = parseBlock(lines, i,
                                     [](const QString& l) { return l.compare("end try", Qt::CaseInsensitive) == 0; });
            if (i >= lines.size())
                fail("try without end try");
            ++i;
            out.push_back(std::move(s));
            continue;
        }
        Stmt s;
        s.text = line;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<Stmt> parseBody(const QStringList& lines)
{
    int i = 0;
    // The outermost level stops at every terminator, although none belongs there. A stray "end if"
    // thus leaves the index short of the end and is reported, instead of reaching exec as an
    // ordinary line.
    auto body = parseBlock(lines, i, [](const QString& l) {
        return l.compare("else", Qt::CaseInsensitive) == 0 || l.compare("end if", Qt::CaseInsensitive) == 0
               || l.startsWith("catch ", Qt::CaseInsensitive) || l.compare("end try", Qt::CaseInsensitive) == 0;
    });
    if (i != lines.size())
        fail("unexpected line: " + lines[i]);
    return body;
}

// These three are thrown to leave nested blocks at once. They are separate types because a Xojo
// try must catch just XojoSqlError: an exit sub, a Return or a failure of the interpreter has to
// pass through it.
struct ExitSub {};
struct Returned {
    Value value;
};
struct XojoSqlError {
    QString message;
};

// Splits text at a separator that stands outside string literals.
QStringList splitOutsideQuotes(const QString& text, const QString& separator)
{
    // Always yields at least one part, so callers take a size above 1, or of exactly 2, as the
    // sign that the operator is present. A doubled quote inside a literal flips the flag twice and
    // leaves it as it was. The text "a + b" + c, with its quotes, gives two parts, not three.
    QStringList parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && text.mid(i, separator.size()).compare(separator, Qt::CaseInsensitive) == 0) {
            parts << text.mid(start, i - start);
            // Together with the loop's own step this moves past the separator: " + " found at 5
            // sets the index to 7 and start to 8, and the scan goes on at 8.
            i += separator.size() - 1;
            start = i + 1;
        }
    }
    parts << text.mid(start);
    return parts;
}

// Picks the storage class from the value's type, a Boolean going in as 1 or 0. Nil and other types
// without a cell form fail, so they are not stored as NULL by accident.
Cell cellOf(const Value& v)
{
    Cell c;
    if (v.isInteger()) {
        c.storage = SQLITE_INTEGER;
        c.i = v.i;
    } else if (v.isReal()) {
        c.storage = SQLITE_FLOAT;
        c.d = v.d;
    } else if (v.isText()) {
        c.storage = SQLITE_TEXT;
        c.text = v.s;
    } else if (v.isBool()) {
        c.storage = SQLITE_INTEGER;
        c.i = v.b ? 1 : 0;
    } else if (v.isDate()) {
        // MBS's SetAsDate: the date as SQL text
        c.storage = SQLITE_TEXT;
        c.text = fromSeconds(kXojoEpoch, v.d).toString("yyyy-MM-dd HH:mm:ss");
    } else {
        fail("no cell for a " + v.type);
    }
    return c;
}

}  // namespace

// The interpreter behind XojoObject. It refers back to its owner for the parsed class and the
// message list, so the owner must stay where it is while this lives. Properties, the auto-commit
// state and the last DB error last from call to call; locals and cursors live in a Frame made for
// each method run.
struct XojoObject::Impl {
    XojoObject& self;
    ScratchDb& db;
    XojoApi api;
    std::map<QString, Value> props;  // lower-case name
    bool autoCommit = true;
    bool dbError = false;
    QString dbErrorMessage;

    // A RecordSet or an SQLCommandMBS held in a local.
    struct Cursor {
        QString sql;
        std::map<QString, Cell> params;
        ResultSet result;
        // The index of the current row, with -1 meaning before the first. SQLSelect puts it at 0,
        // as a RecordSet starts on its first row, while Execute puts it at -1, so that FetchNext
        // has to come first.
        int at = -1;
        bool nil = false;
        bool executed = false;
    };
    struct Frame {
        std::map<QString, Value> locals;  // lower-case
        // A null pointer is a command that has been declared but not yet made with new; a missing
        // entry is an unknown name. The callers report the two differently.
        std::map<QString, std::shared_ptr<Cursor>> cursors;
        std::map<QString, QString> caught;
    };

    Impl(XojoObject& o, ScratchDb& d, XojoApi a) : self(o), db(d), api(a) {}

    Value defaultOf(const QString& type) const
    {
        Value v;
        v.type = type;
        return v;
    }

    void begin()
    {
        // With auto-commit off (the MBS Constructor), a statement opens a
        // transaction that only Commit or rollback ends.
        if (!autoCommit && !db.InTransaction())
            db.Run("BEGIN");
    }

    ResultSet run(const QString& sql, const std::map<QString, Cell>& params = {})
    {
        // The BEGIN passes through ScratchDb::Run like any other statement, so it shows up in the
        // log ahead of the first statement of its transaction, even when that one is a SELECT.
        begin();
        return db.Run(sql, params);
    }

    Value invoke(const QString& method, const std::map<QString, Value>& args)
    {
        auto it = self.mClass.methods.find(lower(method));
        if (it == self.mClass.methods.end())
            fail("no method " + method);
        return runBody(it->second, args);
    }

    Value runBody(const QStringList& lines, const std::map<QString, Value>& args)
    {
        Frame f;
        for (const auto& [k, v] : args)
            f.locals[lower(k)] = v;
        try {
            // Arriving at the end and "exit sub" both give an empty Value, and "Return" gives its
            // own. An SQL error that no try caught becomes a std::runtime_error here, because
            // XojoSqlError is a plain struct private to this code that no caller could name.
            execBlock(parseBody(lines), f);
        } catch (const ExitSub&) {
        } catch (const Returned& r) {
            return r.value;
        } catch (const XojoSqlError& e) {
            throw std::runtime_error("an SQL error that the method does not catch: " + e.message.toStdString());
        }
        return Value();
    }

    void execBlock(const std::vector<Stmt>& block, Frame& f)
    {
        for (const Stmt& s : block) {
            switch (s.kind) {
            case Stmt::If: execBlock(truth(eval(s.text, f)) ? s.body : s.otherwise, f); break;
            case Stmt::Try: try { execBlock(s.body, f);
                } catch (const XojoSqlError& e) {
                    // The exception becomes a local whose type is "Exception", which is what the
                    // ".message" expression looks for. SQLite's message is its text.
                    f.locals[lower(s.text)] = Value::Text(e.message, "Exception");
                    execBlock(s.otherwise, f);
                }
                break;
            case Stmt::Simple: exec(s.text, f); break;
            }
        }
    }

    bool truth(const Value& v)
    {
        // Numbers and texts are not taken as conditions, so generated code that relies on such a
        // conversion is reported.
        if (!v.isBool())
            fail("a condition that is no Boolean: " + v.describe());
        return v.b;
    }

    std::shared_ptr<Cursor> cursor(const QString& name, Frame& f)
    {
        auto it = f.cursors.find(lower(name));
        if (it == f.cursors.end())
            fail("no RecordSet or command named " + name);
        return it->second;
    }

    Value* lookup(const QString& name, Frame& f, bool selfOnly = false)
    {
        // Locals hide properties of the same name unless the line says Self. The pointer leads
        // into the map, so a caller can change the value in place.
        if (!selfOnly) {
            auto l = f.locals.find(lower(name));
            if (l != f.locals.end())
                return &l->second;
        }
        auto p = props.find(lower(name));
        if (p != props.end())
            return &p->second;
        return nullptr;
    }

    void assign(const QString& target, const Value& v, Frame& f)
    {
        const auto selfRef = full(R"re(Self\.(\w+))re", target);
        Value* slot = selfRef.hasMatch() ? lookup(selfRef.captured(1), f, true) : lookup(target, f);
        // Assigning never creates a name. The computed key property has no entry in props either,
        // so a method body must assign the backing field; naming the key property itself ends
        // here.
        if (!slot)
            fail("assignment to an unknown name: " + target);
        *slot = convertTo(v, slot->type);
    }

    // How the value's ParamByName overload writes a number: its "v2 = Str(...)"
    // line, read as Xojo runs it. Str of an Integer writes all its digits; Str
    // with a format takes the value through a Double: "-##0" the whole
    // number, "-##0.0000" four decimals, "-0.################e+0" 17
    // significant digits (the shortest text that reads back the same stands
    // in for it).
    QString strOfNumber(const Value& v)
    {
        // The overload for whole numbers is looked up as "integer", so a value typed Int64 uses it
        // as well.
        const QString type = lower(v.type == "Int64" ? QStringLiteral("Integer") : v.type);
        auto body = self.mClass.paramByName.find(type);
        if (body == self.mClass.paramByName.end())
            fail("no ParamByName overload for a " + v.type);
        QString format;
        for (const QString& line : body->second) {
            const auto dim = full(R"re(Dim fmt As String = "([^"]*)")re", line.trimmed());
            if (dim.hasMatch())
                format = dim.captured(1);
            if (full(R"re(v2 = Str\(Value\))re", line.trimmed()).hasMatch()) {
                if (!v.isInteger())
                    fail("Str of a " + v.type + " without a format");
                return QString::number(v.i);
            }
            if (full(R"re(v2 = Str\(Value, fmt\))re", line.trimmed()).hasMatch()) {
                // The detour through a double is visible for large numbers: with "-##0" the
                // integer 9007199254740993 comes out as 9007199254740992, because a double cannot
                // hold it. Without a format the branch above writes all digits.
                const double d = v.isInteger() ? static_cast<double>(v.i) : v.d;
                if (format == "-##0")
                    return QString::number(d, 'f', 0);
                if (format == "-##0.0000")
                    return QString::number(d, 'f', 4);
                if (format == "-0.################e+0") {
                    char buf[64];
                    const auto r = std::to_chars(buf, buf + sizeof buf, d);
                    return QString::fromLatin1(buf, r.ptr - buf);
                }
                fail("Str with the format " + format);
            }
        }
        fail("the ParamByName overload for a " + v.type + " writes no Str of its value");
    }

    // ParamByName: the overload by the value's type; every ":" + name + ":"
    // in the text (Xojo's ReplaceAll ignores case) becomes the value's SQL
    // text: a number as its overload writes it (strOfNumber), a text with its
    // ":" written as char(58), a Date as SQLDate, or SQLDateTime when it has a
    // time of day.
    void paramByName(QString& sql, const QString& param, const Value& v)
    {
        QString text;
        // For texts, the quotes are doubled before the colons are replaced, since the colon's
        // replacement brings quotes of its own that must stay single. O'x:y becomes 'O''x' ||
        // char(58) || 'y'. With no colon left in it, a value that happens to read ":id:" is not
        // taken for a placeholder by the next ParamByName.
        if (v.isBool())
            text = v.b ? "1" : "0";
        else if (v.isInteger() || v.isReal())
            text = strOfNumber(v);
        else if (v.isText())
            text = "'" + QString(v.s).replace("'", "''").replace(":", "' || char(58) || '") + "'";
        else if (v.isDate()) {
            const QDateTime dt = fromSeconds(kXojoEpoch, v.d);
            text = "'" + dt.toString(dt.time() == QTime(0, 0) ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss") + "'";
        } else
            fail("ParamByName with a " + v.type);
        sql.replace(":" + param + ":", text, Qt::CaseInsensitive);
    }

    void exec(const QString& line, Frame& f)
    {
        if (line.isEmpty())
            return;
        // The patterns are tried from top to bottom and the first match wins, so special forms
        // stand before general ones. "if x then exit sub" has to come before "if x then ...",
        // which would hand "exit sub" to exec as a line of its own and fail. The plain assignment
        // comes last.
        QRegularExpressionMatch m;
        if ((m = full(R"re(if (.+) then exit sub)re", line)).hasMatch()) {
            if (truth(eval(m.captured(1), f)))
                throw ExitSub{};
        } else if ((m = full(R"re(if (.+?) then (.+))re", line)).hasMatch()) {
            if (truth(eval(m.captured(1), f)))
                exec(m.captured(2), f);
        } else if ((m = full(R"re(dim (\w+) As (String|Integer|Int64|Boolean|Double)(?: = (.+))?)re", line))
                       .hasMatch()) {
            Value v = defaultOf(m.captured(2));
            if (!m.captured(3).isEmpty())
                v = convertTo(eval(m.captured(3), f), m.captured(2));
            f.locals[lower(m.captured(1))] = v;
        } else if ((m = full(R"re(dim ((?:\w+, )+\w+) As String)re", line)).hasMatch()) {
            for (const QString& name : m.captured(1).split(", "))
                f.locals[lower(name)] = Value::Text("");
        } else if ((m = full(R"re((Self\.\w+|\w+)\.TotalSeconds = (.+))re", line)).hasMatch()) {
            const QString target = m.captured(1).startsWith("Self.", Qt::CaseInsensitive) ? m.captured(1).mid(5)
                                                                                          : m.captured(1);
            Value* slot = lookup(target, f, m.captured(1).startsWith("Self.", Qt::CaseInsensitive));
            // A date that is Nil has the type "Nil", so setting its TotalSeconds stops here rather
            // than turning it into a date.
            if (!slot || !slot->isDate())
                fail("TotalSeconds of a Nil or no Date: " + line);
            const Value v = eval(m.captured(2), f);
            if (!v.isReal() && !v.isInteger())
                fail("TotalSeconds set to a " + v.type);
            slot->d = v.isReal() ? v.d : static_cast<double>(v.i);
        } else if ((m = full(R"re(dim (\w+) As RecordSet = DB\.SQLSelect\((.+)\))re", line)).hasMatch()) {
            needApi(XojoApi::RecordSet, line);
            global("RecordSet", f);
            global("DB", f);
            auto c = std::make_shared<Cursor>();
            c->sql = textOf(eval(m.captured(2), f));
            try {
                c->result = run(c->sql);
                // Row 0 is current at once. For an empty result 0 is already the row count, which
                // makes eof true from the start.
                c->at = 0;
                dbError = false;
            } catch (const SqlFailure& e) {
                c->nil = true;  // SQLSelect gives Nil and sets DB.Error
                dbError = true;
                dbErrorMessage = e.what();
            }
            f.cursors[lower(m.captured(1))] = c;
        } else if ((m = full(R"re((?:dim )?(\w+)(?: As)? (?:= )?new SQLCommandMBS\((\w+), (.+)\))re", line))
                       .hasMatch()) {
            needApi(XojoApi::MBS, line);
            global("SQLCommandMBS", f);
            connection(m.captured(2), f);
            auto c = std::make_shared<Cursor>();
            c->sql = textOf(eval(m.captured(3), f));
            f.cursors[lower(m.captured(1))] = c;
        } else if ((m = full(R"re(dim (\w+) As SQLCommandMBS)re", line)).hasMatch()) {
            needApi(XojoApi::MBS, line);
            global("SQLCommandMBS", f);
            f.cursors[lower(m.captured(1))] = nullptr;
        } else if ((m = full(R"re(ParamByName\((\w+), "([^"]*)"\) = (.+))re", line)).hasMatch()) {
            needApi(XojoApi::RecordSet, line);
            // Works on the SQL text held in a variable: each such line replaces one placeholder in
            // place, and the finished text is run later by SQLSelect or SQLExecute.
            Value* sql = lookup(m.captured(1), f);
            if (!sql || !sql->isText())
                fail("ParamByName on " + m.captured(1));
            // What the overloads call, seen from inside the class.
            Frame inside;
            // The frame is empty, so only the class's own properties and methods can hide these
            // names here, not the locals of the method that makes the call.
            global("ReplaceAll", inside);
            global("Str", inside);
            paramByName(sql->s, m.captured(2), eval(m.captured(3), f));
        } else if ((m = full(R"re(DB\.SQLExecute\((.+)\))re", line)).hasMatch()) {
            needApi(XojoApi::RecordSet, line);
            global("DB", f);
            try {
                run(textOf(eval(m.captured(1), f)));
                // A later statement that succeeds clears the error again. The generated code must
                // therefore test DB.Error before its next database call; no exception is raised on
                // this API.
                dbError = false;
            } catch (const SqlFailure& e) {
                dbError = true;
                dbErrorMessage = e.what();
            }
        } else if ((m = full(R"re((\w+)\.Param\("([^"]*)"\)\.SetAsBLob\((.+)\))re", line)).hasMatch()) {
            needApi(XojoApi::MBS, line);
            auto c = cursor(m.captured(1), f);
            if (!c)
                fail("Param on a command not yet made: " + line);
            const Value v = eval(m.captured(3), f);
            if (!v.isText())
                fail("SetAsBLob with a " + v.type);
            Cell cell;
            cell.storage = SQLITE_BLOB;
            // Binary text holds one character per byte, so Latin-1 gives back exactly the bytes
            // that were read. Any other text is stored as its UTF-8 bytes.
            cell.bytes = v.binary ? v.s.toLatin1() : v.s.toUtf8();
            c->params[m.captured(2)] = cell;
        } else if ((m = full(R"re((\w+)\.Param\("([^"]*)"\)\.SetAs(String|Long|Int64|Double|Boolean|Date)\((.+)\))re",
                             line))
                       .hasMatch()) {
            needApi(XojoApi::MBS, line);
            auto c = cursor(m.captured(1), f);
            if (!c)
                fail("Param on a command not yet made: " + line);
            const Value v = eval(m.captured(4), f);
            const QString kind = m.captured(3).toLower();
            // The MBS setters bind the value as their own type; one that the
            // property's type does not fit would not compile. SetAsLong binds
            // 32 bits, the low ones of an Int64 (as the plug-in's long).
            if ((kind == "string" && !v.isText()) || ((kind == "long" || kind == "int64") && !v.isInteger())
                || (kind == "double" && !v.isReal()) || (kind == "boolean" && !v.isBool())
                || (kind == "date" && !v.isDate()))
                fail("SetAs" + m.captured(3) + " with a " + v.type + ": " + line);
            // Through SetAsLong the Int64 4294967297 is bound as 1; through SetAsInt64 it keeps
            // its value.
            c->params[m.captured(2)] = cellOf(kind == "long" ? Value::Int(static_cast<qint32>(v.i), v.type) : v);
        } else if ((m = full(R"re((\w+)\.Execute)re", line)).hasMatch()) {
            auto c = cursor(m.captured(1), f);
            if (!c)
                fail("Execute on a command not yet made");
            try {
                c->result = run(c->sql, c->params);
            } catch (const SqlFailure& e) {
                // Unlike the RecordSet calls, which only set DB.Error, the MBS command raises an
                // exception that the surrounding try of the method can catch.
                throw XojoSqlError{QString::fromUtf8(e.what())};  // SQLErrorExceptionMBS
            }
            c->executed = true;
            c->at = -1;
        } else if ((m = full(R"re(call (\w+)\.FetchNext)re", line)).hasMatch()) {
            fetchNext(m.captured(1), f);
        } else if ((m = full(R"re((\w+)\.AutoCommit = SQLConnectionMBS\.kAutoCommitOff)re", line)).hasMatch()) {
            connection(m.captured(1), f);
            global("SQLConnectionMBS", f);
            // Nothing is sent to the database yet; the next statement that goes through run opens
            // the transaction.
            autoCommit = false;
        } else if ((m = full(R"re((\w+)\.Commit)re", line)).hasMatch()) {
            connection(m.captured(1), f);
            // SQLite reports an error for COMMIT without an open transaction, so the call then
            // does nothing. It uses db.Run rather than run, whose begin() would open a new
            // transaction first. rollback follows the same two rules.
            if (db.InTransaction())
                db.Run("COMMIT");
        } else if ((m = full(R"re((\w+)\.rollback)re", line)).hasMatch()) {
            connection(m.captured(1), f);
            if (db.InTransaction())
                db.Run("ROLLBACK");
        } else if ((m = full(R"re(MsgBox (.+))re", line)).hasMatch()) {
            global("MsgBox", f);
            self.Messages << textOf(eval(m.captured(1), f));
        } else if ((m = full(R"re(Return (.+))re", line)).hasMatch()) {
            // The expression is evaluated before the throw, which then leaves all nested blocks
            // and ends in runBody.
            throw Returned{eval(m.captured(1), f)};
        } else if ((m = full(R"re((Self\.\w+|\w+) = (.+))re", line)).hasMatch()) {
            assign(m.captured(1), eval(m.captured(2), f), f);
        } else {
            fail("a line the interpreter does not know: " + line);
        }
    }

    // A name outside the class that the line calls or names: a member or a
    // local of that name (Xojo ignores case) would be found first, and the
    // line would not compile.
    void global(const QString& name, Frame& f)
    {
        if (lookup(name, f) || self.mClass.methods.count(lower(name)))
            fail(name + " is hidden by the class's own " + name.toLower());
    }

    // A value that must be the connection.
    void connection(const QString& name, Frame& f)
    {
        Value* v = lookup(name, f);
        if (!v || v->type.compare("SQLConnectionMBS", Qt::CaseInsensitive) != 0)
            fail(name + " is no connection");
    }

    void needApi(XojoApi wanted, const QString& line)
    {
        if (api != wanted)
            fail("a call of the other database API: " + line);
    }

    bool fetchNext(const QString& name, Frame& f)
    {
        auto c = cursor(name, f);
        if (!c || !c->executed)
            fail("FetchNext before Execute");
        // The position stops at the row count and does not run past it. With two rows it goes from
        // -1 to 0, 1 and 2 and answers true, true, false; further calls stay at 2 and answer
        // false.
        if (c->at < static_cast<int>(c->result.rows.size()))
            ++c->at;
        return c->at < static_cast<int>(c->result.rows.size());
    }

    QString textOf(const Value& v)
    {
        if (!v.isText())
            fail("a text was expected: " + v.describe());
        return v.s;
    }

    // rs.Field("x").Accessor on the current row.
    Value field(const QString& cursorName, const QString& column, const QString& accessor, Frame& f)
    {
        auto c = cursor(cursorName, f);
        if (!c || c->nil)
            fail("Field on a Nil RecordSet or command");
        // Covers reading before the first FetchNext, after the last row and from an empty result,
        // so generated code that skips its eof or FetchNext test is caught.
        if (c->at < 0 || c->at >= static_cast<int>(c->result.rows.size()))
            fail("Field(\"" + column + "\") read with no current row");
        int index = -1;
        for (int k = 0; k < c->result.columns.size(); ++k)
            if (c->result.columns[k].compare(column, Qt::CaseInsensitive) == 0)
                index = k;
        if (index < 0)
            fail("no field " + column);
        const Cell& cell = c->result.rows[static_cast<size_t>(c->at)][static_cast<size_t>(index)];
        const QString a = accessor.toLower();
        if ((a == "stringvalue" || a == "asstringvalue" || a == "asblob") && cell.storage == SQLITE_BLOB) {
            // a Xojo String holds the bytes as they are
            Value v = Value::Text(QString::fromLatin1(cell.bytes));
            v.binary = true;
            return v;
        }
        if (a == "stringvalue" || a == "asstringvalue" || a == "asblob")
            return Value::Text(cell.text);
        if (a == "integervalue" || a == "asint64")
            return Value::Int(cell.i, "Int64");
        if (a == "aslong")
            return Value::Int(static_cast<qint32>(cell.i), "Int64");  // 32 bits, as the plug-in's asLong
        if (a == "doublevalue" || a == "asdouble")
            return Value::Real(cell.d);
        // Currency keeps four decimals: 1.23456 is read as 1.2346.
        if (a == "currencyvalue")
            return Value::Real(std::round(cell.d * 10000) / 10000, "Currency");
        if (a == "datevalue" || a == "asdate" || a == "datevalue.totalseconds" || a == "asdate.totalseconds") {
            // Nil for NULL and for anything that is no SQL date text
            std::optional<QDateTime> dt;
            // Only text cells can hold a date. A number gives Nil like a NULL does, even if some
            // date function could read it.
            if (cell.storage == SQLITE_TEXT)
                dt = parseSqlDate(cell.text);
            if (a.endsWith(".totalseconds")) {
                if (!dt)
                    fail("TotalSeconds of a Nil date in Field(\"" + column + "\")");  // a crash in Xojo
                return Value::Real(kXojoEpoch.msecsTo(*dt) / 1000.0);
            }
            return dt ? Value::DateAt(kXojoEpoch.msecsTo(*dt) / 1000.0) : Value::Nil();
        }
        // A text is true when it reads "true" in any case or is exactly "1"; a number is true
        // unless it is zero. NULL was stored as 0.0 and so reads as false.
        if (a == "booleanvalue" || a == "asbool")
            return Value::Bool(cell.storage == SQLITE_TEXT
                                   ? cell.text.compare("true", Qt::CaseInsensitive) == 0 || cell.text == "1"
                                   : cell.d != 0);
        fail("field accessor " + accessor);
    }

    Value eval(const QString& raw, Frame& f)
    {
        // Tries the forms one after another and calls itself for the parts. " or " is split before
        // " and ", so that and binds tighter: a or b and c is read as a or (b and c). The " + "
        // split comes earlier still and means joining texts; each part must be a text, so adding
        // numbers fails.
        const QString e = raw.trimmed();
        QRegularExpressionMatch m;
        // Matches only when the whole expression is one literal. In "a" + "b" the single quotes in
        // the middle break the pattern, and the text goes on to the split at " + ".
        if ((m = full(R"re("((?:[^"]|"")*)")re", e)).hasMatch())
            return Value::Text(m.captured(1).replace("\"\"", "\""));
        if ((m = full(R"re(-?\d+)re", e)).hasMatch())
            return Value::Int(e.toLongLong());
        if (e.compare("True", Qt::CaseInsensitive) == 0 || e.compare("False", Qt::CaseInsensitive) == 0)
            return Value::Bool(e.compare("True", Qt::CaseInsensitive) == 0);
        if (e.compare("EndOfLine", Qt::CaseInsensitive) == 0 && !lookup(e, f))
            return Value::Text("\n");
        const QStringList sum = splitOutsideQuotes(e, " + ");
        if (sum.size() > 1) {
            QString out;
            for (const QString& part : sum)
                out += textOf(eval(part, f));
            return Value::Text(out);
        }
        const QStringList either = splitOutsideQuotes(e, " or ");
        if (either.size() > 1) {
            // Stops at the first true part, as Xojo does. A test such as "is there an error or is
            // the set at its end" must not reach the second half when the RecordSet is Nil. The
            // and below stops at the first false part for the same reason.
            for (const QString& part : either)
                if (truth(eval(part, f)))
                    return Value::Bool(true);
            return Value::Bool(false);
        }
        const QStringList both = splitOutsideQuotes(e, " and ");
        if (both.size() > 1) {
            for (const QString& part : both)
                if (!truth(eval(part, f)))
                    return Value::Bool(false);
            return Value::Bool(true);
        }
        if ((m = full(R"re(not (.+))re", e)).hasMatch())
            return Value::Bool(!truth(eval(m.captured(1), f)));
        // Taken only when the name is no variable, so it has to be a cursor or dbConnect.
        // Variables and longer expressions go to the next test, which compares the value itself
        // with Nil.
        if ((m = full(R"re((\w+) <> nil)re", e)).hasMatch() && !lookup(m.captured(1), f)) {
            // dbConnect counts as present exactly when the object was made for the MBS API.
            if (m.captured(1).compare("dbConnect", Qt::CaseInsensitive) == 0)
                return Value::Bool(api == XojoApi::MBS);
            auto c = cursor(m.captured(1), f);
            return Value::Bool(c && !c->nil);
        }
        if ((m = full(R"re((.+) <> nil)re", e)).hasMatch())
            return Value::Bool(!eval(m.captured(1), f).isNil());
        const QStringList ne = splitOutsideQuotes(e, " <> ");
        if (ne.size() == 2) {
            const Value a = eval(ne[0], f), b = eval(ne[1], f);
            // Both sides must be of one kind. An integer against a real, or a comparison of two
            // dates, fails instead of being converted.
            if (a.isInteger() && b.isInteger())
                return Value::Bool(a.i != b.i);
            if (a.isReal() && b.isReal())
                return Value::Bool(a.d != b.d);
            if (a.isBool() && b.isBool())
                return Value::Bool(a.b != b.b);
            if (a.isText() && b.isText())
                return Value::Bool(a.s.compare(b.s, Qt::CaseInsensitive) != 0);  // Xojo's <> ignores case
            fail("comparison of " + a.type + " with " + b.type + ": " + e);
        }
        const QStringList eq = splitOutsideQuotes(e, " = ");
        if (eq.size() == 2) {
            const Value a = eval(eq[0], f), b = eval(eq[1], f);
            if (a.isInteger() && b.isInteger())
                return Value::Bool(a.i == b.i);
            if (a.isText() && b.isText())
                return Value::Bool(a.s.compare(b.s, Qt::CaseInsensitive) == 0);  // Xojo's = ignores case
            if (a.isBool() && b.isBool())
                return Value::Bool(a.b == b.b);
            fail("comparison of " + a.type + " with " + b.type + ": " + e);
        }
        if ((m = full(R"re(StrComp\((\w+), (\w+), 0\))re", e)).hasMatch()) {
            global("StrComp", f);
            const Value a = eval(m.captured(1), f), b = eval(m.captured(2), f);
            if (!a.isText() || !b.isText())
                fail("StrComp of " + a.type + " and " + b.type);
            // Compares the UTF-8 bytes, so case matters: "a" against "A" gives 1 here, although
            // the = above calls them equal. The generated code can thus notice a change of case
            // only.
            const QByteArray x = a.s.toUtf8(), y = b.s.toUtf8();
            return Value::Int(x < y ? -1 : x == y ? 0 : 1);
        }
        // The comma expression runs the check for a hidden name only once the pattern has matched;
        // global returns nothing, so the true completes the condition. Mid counts from 1: Mid(x,
        // 2) of "abc" is "bc".
        if ((m = full(R"re(Mid\((\w+), (\d+)\))re", e)).hasMatch() && (global("Mid", f), true))
            return Value::Text(textOf(eval(m.captured(1), f)).mid(m.captured(2).toInt() - 1));
        if (e.compare("new Date", Qt::CaseInsensitive) == 0 && (global("Date", f), true))
            return Value::DateAt(0);  // stands in for the moment it is made
        if ((m = full(R"re((\w+)\.TotalSeconds)re", e)).hasMatch()) {
            const Value d = eval(m.captured(1), f);
            if (!d.isDate())
                fail("TotalSeconds of a " + d.type);
            return Value::Real(d.d);
        }
        if ((m = full(R"re((\w+)\.eof)re", e)).hasMatch()) {
            auto c = cursor(m.captured(1), f);
            return Value::Bool(c->at >= static_cast<int>(c->result.rows.size()));
        }
        if ((m = full(R"re((\w+)\.isResultSet)re", e)).hasMatch()) {
            auto c = cursor(m.captured(1), f);
            if (!c || !c->executed)
                fail("isResultSet before Execute");
            // Asks for columns, not rows, so a SELECT that found nothing still counts as a result
            // set.
            return Value::Bool(!c->result.columns.isEmpty());
        }
        // Evaluating this moves the cursor, so a condition that contains it must be evaluated
        // exactly once.
        if ((m = full(R"re((\w+)\.FetchNext)re", e)).hasMatch())
            return Value::Bool(fetchNext(m.captured(1), f));
        if (full(R"re(DB\.Error)re", e).hasMatch() && (global("DB", f), true))
            return Value::Bool(dbError);
        if (full(R"re(DB\.ErrorMessage)re", e).hasMatch() && (global("DB", f), true))
            return Value::Text(dbErrorMessage);
        if ((m = full(R"re((\w+)\.Field\("((?:[^"]|"")*)"\)\.(\w+(?:\.TotalSeconds)?))re", e)).hasMatch())
            return field(m.captured(1), m.captured(2).replace("\"\"", "\""), m.captured(3), f);
        if ((m = full(R"re(EncodeHex\((\w+)\))re", e)).hasMatch()) {
            global("EncodeHex", f);
            const Value v = eval(m.captured(1), f);
            if (!v.isText())
                fail("EncodeHex of a " + v.type);
            // Follows the same byte rule as SetAsBLob: the text "é" gives C3A9, while the binary
            // byte E9 gives E9.
            return Value::Text(QString::fromLatin1((v.binary ? v.s.toLatin1() : v.s.toUtf8()).toHex().toUpper()));
        }
        if ((m = full(R"re(Str\((.+)\))re", e)).hasMatch()) {
            global("Str", f);
            const Value v = eval(m.captured(1), f);
            if (!v.isInteger())
                fail("Str of a " + v.type);
            return Value::Text(QString::number(v.i));
        }
        // Runs the class's own LastRowID method in a frame of its own. If the class has none,
        // invoke fails.
        if (e.compare("LastRowID", Qt::CaseInsensitive) == 0)
            return invoke("LastRowID", {});
        if ((m = full(R"re((\w+)\.message)re", e)).hasMatch()) {
            Value* v = lookup(m.captured(1), f);
            if (!v || v->type != "Exception")
                fail("message of " + m.captured(1));
            return Value::Text(v->s);
        }
        if ((m = full(R"re(Self\.(\w+))re", e)).hasMatch()) {
            Value* v = lookup(m.captured(1), f, true);
            if (!v)
                fail("no property " + m.captured(1));
            return *v;
        }
        if ((m = full(R"re(\w+)re", e)).hasMatch()) {
            // A bare name means a local first, then a property, and last the key property, whose
            // value sits in the backing field because it has no slot of its own.
            Value* v = lookup(e, f);
            if (!v) {
                // the computed key property reads its backing field
                if (e.compare(self.mClass.keyProperty, Qt::CaseInsensitive) == 0)
                    v = lookup(self.mClass.keyField, f, true);
            }
            if (!v)
                fail("unknown name " + e);
            return *v;
        }
        fail("an expression the interpreter does not know: " + e);
    }
};

XojoObject::XojoObject(XojoClass cls, ScratchDb& db, XojoApi api)
    : mClass(std::move(cls)), mImpl(std::make_unique<Impl>(*this, db, api))
{
    // Gives each property a Value of its declared type, which later assignments are checked
    // against. Default values from the declarations are not applied. Nothing generated has run at
    // this point; the Constructor has to be started through Call.
    for (const auto& [name, type] : mClass.types) {
        if (name == lower(mClass.keyProperty))
            continue;  // computed: reads and writes its backing field
        Value v;
        v.type = type;
        mImpl->props[name] = v;
    }
}

// Defined here because the unique_ptr needs the complete Impl to delete it, and Impl is complete
// only in this source.
XojoObject::~XojoObject() = default;

void XojoObject::Call(const QString& method)
{
    // The MBS Constructor's connection is the scratch database.
    std::map<QString, Value> args;
    const auto it = mClass.parameters.find(lower(method));
    if (it != mClass.parameters.end())
        for (const auto& [name, type] : it->second) {
            // Of all parameter types only the connection can be supplied from outside. It is a
            // Value with a type name and no content, enough for the connection checks and for
            // storing it in a property.
            if (type.compare("SQLConnectionMBS", Qt::CaseInsensitive) != 0)
                fail("a parameter the interpreter cannot give: " + name + " As " + type);
            Value connection;
            connection.type = type;
            args[name] = connection;
        }
    mImpl->invoke(method, args);
}

void XojoObject::SetKey(const Value& v)
{
    if (mClass.keyProperty.isEmpty())
        fail("the class has no key property");
    const QString type = mClass.types.at(lower(mClass.keyProperty));
    // Runs the generated Set accessor with "value" as its argument, the name Xojo gives it, so
    // setting the key also does whatever the accessor does, loading a row for example. Set, in
    // contrast, writes the stored value directly.
    mImpl->runBody(mClass.keySetter, {{QStringLiteral("value"), convertTo(v, type)}});
}

void XojoObject::Set(const QString& property, const Value& v)
{
    auto it = mImpl->props.find(lower(property));
    // The key's backing field is refused along with unknown names, so a test cannot change the key
    // behind the setter's back.
    if (it == mImpl->props.end() || lower(property) == lower(mClass.keyField))
        fail("no plain property " + property);
    it->second = convertTo(v, it->second.type);
}

Value XojoObject::Get(const QString& property) const
{
    // Asking for the key property reads its backing field; the getter itself is not run, as
    // FromItem has checked that it only returns that field.
    const QString name = lower(property) == lower(mClass.keyProperty) ? lower(mClass.keyField) : lower(property);
    auto it = mImpl->props.find(name);
    if (it == mImpl->props.end())
        fail("no property " + property);
    return it->second;
}

// ----------------------------------------------------------- Swift class

SwiftClass SwiftClass::FromSource(const QString& text)
{
    SwiftClass cls;
    const QStringList lines = text.split('\n');
    // Collects the lines after the opening one up to a line that is exactly two spaces and a
    // brace. Blocks inside the function close with deeper indentation, so they do not end it; the
    // generated indentation is therefore part of what this parser needs.
    auto bodyFrom = [&](int start) {
        QStringList body;
        for (int k = start + 1; k < lines.size(); ++k) {
            if (lines[k] == "  }")
                return body;
            body << lines[k];
        }
        fail("a function without its closing line");
    };
    for (int k = 0; k < lines.size(); ++k) {
        const QString& l = lines[k];
        QRegularExpressionMatch m;
        // Type and default are kept under the name with its case, as Swift distinguishes case. The
        // default stays source text and is not evaluated here.
        if ((m = full(R"re(  (?:private )?var (\S+) : (\w+) = (.*))re", l)).hasMatch()) {
            cls.types[m.captured(1)] = m.captured(2);
            cls.defaults[m.captured(1)] = m.captured(3);
        } else if (l == "  init () {") {
            cls.firstInit = bodyFrom(k);
        } else if ((m = full(R"re(  init \((.*)\) \{)re", l)).hasMatch()) {
            cls.loadBody = bodyFrom(k);
            // "id : Int, code : String" yields id and code, in the order in which InitWithKey must
            // receive its values.
            for (const QString& p : m.captured(1).split(", "))
                cls.loadParameters << p.section(" : ", 0, 0);
        } else if (full(R"re(  func setID \((.*)\) \{)re", l).hasMatch()) {
            cls.setIDBody = bodyFrom(k);
        } else if (l == "  func saveData() {") {
            cls.saveBody = bodyFrom(k);
        }
    }
    // Both functions load a row for given key values. Since their bodies are equal, InitWithKey
    // can run the one body and stand for both.
    if (cls.loadBody != cls.setIDBody)
        fail("init and setID load differently");
    return cls;
}

namespace {

// Swift's description of a Double: the shortest text that reads back as the
// same number, with ".0" on a whole number.
QString swiftDouble(double d)
{
    char buf[64];
    // Writes the shortest digits that read back the same: 3 gives "3" and becomes "3.0", 0.1 stays
    // "0.1", and 1e+22 keeps its exponent without a ".0". The longest double needs far fewer than
    // 64 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    if (!s.contains('.') && !s.contains('e') && !s.contains("inf") && !s.contains("nan"))
        s += ".0";
    return s;
}

}  // namespace

SwiftObject::SwiftObject(SwiftClass cls, ScratchDb& db) : mClass(std::move(cls)), mDb(db)
{
    for (const auto& [name, type] : mClass.types) {
        Value v;
        v.type = type;
        mProps[name] = v;
    }
}

void SwiftObject::Init()
{
    Run(mClass.firstInit, {});
}

void SwiftObject::InitWithKey(const std::vector<Value>& keyValues)
{
    // The values are handed over as they come, without conversion, so each must already have the
    // parameter's Swift type; a comparison with a property of another type would fail later.
    if (keyValues.size() != static_cast<size_t>(mClass.loadParameters.size()))
        fail("init takes " + QString::number(mClass.loadParameters.size()) + " values");
    std::map<QString, Value> params;
    for (size_t k = 0; k < keyValues.size(); ++k)
        params[mClass.loadParameters[static_cast<int>(k)]] = keyValues[k];
    Run(mClass.loadBody, params);
}

void SwiftObject::SaveData()
{
    Run(mClass.saveBody, {});
}

void SwiftObject::Set(const QString& property, const Value& v)
{
    auto it = mProps.find(property);
    if (it == mProps.end())
        fail("no property " + property);
    it->second = convertTo(v, it->second.type);
}

Value SwiftObject::Get(const QString& property) const
{
    auto it = mProps.find(property);
    if (it == mProps.end())
        fail("no property " + property);
    return it->second;
}

// Interprets one function body line by line, without building a tree: a stack of blocks tells
// whether the current line runs. Locals, string arrays and fetched rows last for this call only,
// while properties and Failures stay with the object. The lambdas share this state: eval handles
// expressions, and literal handles string literals, which make up the SQL.
void SwiftObject::Run(const QStringList& body, const std::map<QString, Value>& parameters)
{
    std::map<QString, Value> locals = parameters;
    std::map<QString, QStringList> arrays;  // the [String] locals
    std::vector<std::vector<QString>> rows;
    std::vector<QString> s;
    bool haveRows = false, haveS = false;

    // A function or type outside the class that the line calls: a property
    // or local of that name (Swift keeps case) would be found first.
    auto global = [&](const QString& name) {
        if (mProps.count(name) || locals.count(name))
            fail(name + "() is hidden by the class's own " + name);
    };
    auto valueOf = [&](const QString& name) -> Value {
        // With "self." only properties are searched; otherwise a local or parameter hides the
        // property of the same name.
        if (name.startsWith("self.")) {
            auto p = mProps.find(name.mid(5));
            if (p == mProps.end())
                fail("no property " + name);
            return p->second;
        }
        auto l = locals.find(name);
        if (l != locals.end())
            return l->second;
        auto p = mProps.find(name);
        if (p == mProps.end())
            fail("unknown name " + name);
        return p->second;
    };
    auto element = [&](const QString& index) -> QString {
        if (!haveS)
            fail("s read before it is set");
        const size_t i = index.toULong();
        // A row that was not found is empty, so even s[0] fails. The generated code must test
        // s.isEmpty before it reads a column.
        if (i >= s.size())
            fail("s[" + index + "] beyond the row");  // a trap in Swift
        return s[i];
    };
    // The class's locals may carry other names where a column takes theirs
    // (s_, rows_, dbCommand_): read as the usual names.
    QString sName = QStringLiteral("s");
    auto usual = [&](QString e) {
        // Replaces the name only where "[" or "." follows, so a column's own name is left alone.
        // With s_ as the local, "s_[2].asInteger()" is read as "s[2].asInteger()".
        if (sName != QLatin1String("s"))
            e.replace(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(sName)
                                         + QStringLiteral("(?=[\\[.])")),
                      QStringLiteral("s"));
        return e;
    };
    std::function<Value(const QString&)> eval = [&](const QString& raw) -> Value {
        const QString e = usual(raw.trimmed());
        QRegularExpressionMatch m;
        if (e == "\"\"")
            return Value::Text("", "String");
        if ((m = full(R"re(-?\d+)re", e)).hasMatch())
            return Value::Int(e.toLongLong(), "Int");
        if ((m = full(R"re(-?\d+\.\d+)re", e)).hasMatch())
            return Value::Real(e.toDouble(), "Double");
        if (e == "true" || e == "false")
            return Value::Bool(e == "true", "Bool");
        if ((m = full(R"re(s\[(\d+)\])re", e)).hasMatch())
            return Value::Text(element(m.captured(1)), "String");
        if ((m = full(R"re(s\[(\d+)\]\.asInteger\(\))re", e)).hasMatch()) {
            // the target project's conversion: the whole text as a number, else 0
            bool ok = false;
            const qint64 v = element(m.captured(1)).toLongLong(&ok);
            // "12" gives 12, while "12.5" and the empty text that stands for NULL give 0.
            return Value::Int(ok ? v : 0, "Int");
        }
        if ((m = full(R"re(s\[(\d+)\]\.asDouble\(\))re", e)).hasMatch()) {
            bool ok = false;
            const double v = element(m.captured(1)).toDouble(&ok);
            return Value::Real(ok ? v : 0, "Double");
        }
        if ((m = full(R"re(s\[(\d+)\]\.asSQLDate\(\))re", e)).hasMatch()) {
            // the target project's conversion: an SQL date text, else 1970-01-01
            const std::optional<QDateTime> dt = parseSqlDate(element(m.captured(1)));
            return Value::DateAt(dt ? kUnixEpoch.msecsTo(*dt) / 1000.0 : 0);
        }
        if (e == "Date()") {
            global("Date");
            return Value::DateAt(0);  // stands in for the moment it is made
        }
        if ((m = full(R"re(\["1", "true"\]\.contains\(s\[(\d+)\]\.lowercased\(\)\))re", e)).hasMatch()) {
            const QString t = element(m.captured(1)).toLower();
            return Value::Bool(t == "1" || t == "true", "Bool");
        }
        if (e == "!s.isEmpty" || e == "s.isEmpty") {
            if (!haveS)
                fail("s read before it is set");
            // One expression serves both spellings: for "s.isEmpty" the left side is true and the
            // result is s.empty(), for "!s.isEmpty" it is false and the result is the opposite.
            return Value::Bool((e == "s.isEmpty") == s.empty(), "Bool");
        }
        if ((m = full(R"re(!(\w+)\.isEmpty)re", e)).hasMatch() && arrays.count(m.captured(1)))
            return Value::Bool(!arrays[m.captured(1)].isEmpty(), "Bool");
        if ((m = full(R"re(!([A-Za-z_]\w*))re", e)).hasMatch()) {
            const Value v = valueOf(m.captured(1));
            if (!v.isBool())
                fail("! on a " + v.type);
            return Value::Bool(!v.b, "Bool");
        }
        if ((m = full(R"re((\S+) != (\S+))re", e)).hasMatch()) {
            // Both sides must be names, not literals, and have exactly the same type, as Swift
            // demands. The last branch compares d, which covers doubles and dates alike.
            const Value a = valueOf(m.captured(1)), b = valueOf(m.captured(2));
            if (a.type != b.type)
                fail("!= on " + a.type + " and " + b.type);
            const bool same = a.isInteger() ? a.i == b.i
                              : a.isText()  ? a.s == b.s
                              : a.isBool()  ? a.b == b.b
                                            : a.d == b.d;
            return Value::Bool(!same, "Bool");
        }
        if ((m = full(R"re((\S+) == (-?\d+))re", e)).hasMatch()) {
            const Value a = valueOf(m.captured(1));
            if (!a.isInteger())
                fail("== on a " + a.type);
            return Value::Bool(a.i == m.captured(2).toLongLong(), "Bool");
        }
        // a name: a letter (any script, as Swift takes it) or "_", then letters, digits and "_"
        if ((m = full(R"re((self\.)?[^\W\d]\w*)re", e)).hasMatch())
            return valueOf(e);
        fail("a Swift expression the interpreter does not know: " + e);
    };
    // A string literal with \( ... ) interpolations.
    auto literal = [&](const QString& text) -> QString {
        if (!text.startsWith('"') || !text.endsWith('"'))
            fail("not a string literal: " + text);
        const QString inner = text.mid(1, text.size() - 2);
        QString out;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // An unescaped quote would have ended the literal in Swift. Quotes inside an
            // interpolation do not come by here, since that part is skipped as a whole below.
            if (inner[i] == '"')
                fail("a quote inside the literal: " + text);
            if (inner[i] != '\\') {
                out += inner[i];
                continue;
            }
            if (i + 1 < inner.size() && (inner[i + 1] == '"' || inner[i + 1] == '\\')) {
                out += inner[++i];
                continue;
            }
            // A control character's escape.
            const QString escapes = QStringLiteral("t\tn\nr\r0");
            const qsizetype known = i + 1 < inner.size() ? escapes.indexOf(inner[i + 1]) : -1;
            if (known >= 0 && known % 2 == 0) {
                out += known == 6 ? QChar(0) : escapes[known + 1];
                ++i;
                continue;
            }
            QRegularExpressionMatch u;
            if ((u = QRegularExpression(R"re(\Au\{([0-9a-fA-F]{1,8})\})re").match(QStringView(inner).mid(i + 1)))
                    .hasMatch()) {
                out += QChar::fromUcs4(u.captured(1).toUInt(nullptr, 16));
                i += u.capturedLength(0);
                continue;
            }
            if (i + 1 >= inner.size() || inner[i + 1] != '(')
                fail("an escape the interpreter does not know: " + text);
            int depth = 0;
            bool quoted = false;
            qsizetype j = i + 1;
            // Looks for the parenthesis that closes the interpolation. Inner calls raise the
            // depth, and parentheses between quotes do not count. In a\(x)b the backslash is at 1
            // and the loop stops at 4, so the expression is the one character from 3, and reading
            // goes on with b.
            for (; j < inner.size(); ++j) {
                if (inner[j] == '"')
                    quoted = !quoted;
                else if (!quoted && inner[j] == '(')
                    ++depth;
                else if (!quoted && inner[j] == ')' && --depth == 0)
                    break;
            }
            const QString expr = inner.mid(i + 2, j - i - 2);
            i = j;
            QRegularExpressionMatch m;
            if ((m = full(R"re((\S+)\.replacingOccurrences\(of: "'", with: "''"\))re", expr)).hasMatch()) {
                const Value v = valueOf(m.captured(1));
                if (!v.isText())
                    fail("replacingOccurrences on a " + v.type);
                // Doubles the quotes for SQL, but only because the generated code asks for it. A
                // text interpolated without this call is inserted as it is, so a forgotten call
                // shows up as broken SQL.
                out += QString(v.s).replace("'", "''");
                continue;
            }
            if ((m = full(R"re((\w+)\.joined\(separator: ", "\))re", expr)).hasMatch()) {
                if (!arrays.count(m.captured(1)))
                    fail("joined on no array: " + expr);
                out += arrays[m.captured(1)].join(", ");
                continue;
            }
            if ((m = full(R"re(\w+\.string\(from: (\S+)\))re", expr)).hasMatch()) {
                const Value d = valueOf(m.captured(1));
                if (!d.isDate())
                    fail("formatter.string of a " + d.type);
                out += fromSeconds(kUnixEpoch, d.d).toString("yyyy-MM-dd HH:mm:ss");
                continue;
            }
            // Anything else must be a plain name. Dates have no form here and fail, as they need
            // the formatter.
            const Value v = valueOf(expr);
            if (v.isInteger())
                out += QString::number(v.i);
            else if (v.isReal())
                out += swiftDouble(v.d);
            else if (v.isBool())
                out += v.b ? "true" : "false";
            else if (v.isText())
                out += v.s;
            else
                fail("interpolation of a " + v.type);
        }
        return out;
    };

    // Blocks: "if COND {", "} else {", "}"; the skipping state per level.
    std::vector<std::pair<bool, bool>> blocks;  // (this branch runs, some branch ran)
    auto running = [&] {
        for (const auto& b : blocks)
            if (!b.first)
                return false;
        return true;
    };
    for (const QString& raw : body) {
        const QString line = raw.trimmed();
        QRegularExpressionMatch m;
        if ((m = full(R"re(if (.+) \{)re", line)).hasMatch()) {
            // The condition of an if inside a skipped branch is not evaluated, because it may read
            // columns that the row does not have. Such a block is pushed as not running, with no
            // branch taken.
            const bool run = running() && eval(m.captured(1)).b;
            blocks.push_back({run, run});
            continue;
        }
        if (line == "} else {") {
            if (blocks.empty())
                fail("else without if");
            // Asks about the enclosing levels only, leaving out the block's own, whose first half
            // has just ended and may be false. The else runs if all of those run and the first
            // branch did not; inside a skipped block both branches stay skipped.
            const bool outer = [&] {
                for (size_t k = 0; k + 1 < blocks.size(); ++k)
                    if (!blocks[k].first)
                        return false;
                return true;
            }();
            blocks.back().first = outer && !blocks.back().second;
            continue;
        }
        if (line == "}") {
            if (blocks.empty())
                fail("} without if");
            blocks.pop_back();
            continue;
        }
        if (!running())
            continue;
        if (full(R"re(let \w+ = DateFormatter\(\))re", line).hasMatch()) {
            global("DateFormatter");
            continue;
        }
        if (full(R"re(\w+\.dateFormat = "yyyy-MM-dd HH:mm:ss")re", line).hasMatch())
            continue;  // formatter.string below writes that format
        if ((m = full(R"re(var (\w+) = \[(".*")\])re", line)).hasMatch()) {
            // The list may hold just one literal: with two, the quotes between them would make
            // literal fail.
            arrays[m.captured(1)] = QStringList{literal(m.captured(2))};
        } else if ((m = full(R"re(var (\w+) : \[String\] = \[\])re", line)).hasMatch()) {
            arrays[m.captured(1)] = QStringList{};
        } else if ((m = full(R"re((\w+)\.append\((".*")\))re", line)).hasMatch()) {
            if (!arrays.count(m.captured(1)))
                fail("append to no array: " + line);
            arrays[m.captured(1)] << literal(m.captured(2));
        } else if ((m = full(R"re(let (dbCommand_*) = (".*"))re", line)).hasMatch()) {
            locals[m.captured(1)] = Value::Text(literal(m.captured(2)), "String");
        } else if ((m = full(R"re(let rows_* = dbRows\((dbCommand_*), numColumns: (\d+)\))re", line)).hasMatch()) {
            // The target project's dbRows: every row as texts (NULL as ""),
            // one empty row when nothing matched.
            global("dbRows");
            // A failing SELECT is not caught here and ends the run as SqlFailure, whereas
            // updateDatabase below collects its failures.
            const ResultSet r = mDb.Run(valueOf(m.captured(1)).s);
            rows.clear();
            for (const Row& row : r.rows) {
                if (row.size() != m.captured(2).toULong())
                    fail("dbRows: numColumns does not match the select");
                std::vector<QString> texts;
                for (const Cell& c : row)
                    texts.push_back(c.text);
                rows.push_back(texts);
            }
            if (rows.empty())
                rows.push_back({});
            haveRows = true;
        } else if ((m = full(R"re(let (s_*) = rows_*\[0\])re", line)).hasMatch()) {
            sName = m.captured(1);
            if (!haveRows)
                fail("rows read before dbRows");
            s = rows[0];
            haveS = true;
        } else if ((m = full(R"re((\S+) = nextTableID\(tableName: "([^"]*)", IDName: "([^"]*)"\))re", line))
                       .hasMatch()) {
            // The target project's next id: one more than the largest.
            global("nextTableID");
            // Quotes an SQL identifier by doubling the quotes inside it, so that a table called my
            // "odd" is found.
            auto quoted = [](QString name) { return "\"" + name.replace("\"", "\"\"") + "\""; };
            const ResultSet r = mDb.Run("SELECT coalesce(max(" + quoted(m.captured(3)) + "), 0) + 1 FROM "
                                        + quoted(m.captured(2)));
            // max over an empty table is NULL, which coalesce turns into 0, so the first id is 1;
            // with ids 3 and 7 the next is 8.
            mProps.at(m.captured(1)) = Value::Int(r.rows.at(0).at(0).i, "Int");
        } else if ((m = full(R"re(updateDatabase\((dbCommand_*)\))re", line)).hasMatch()) {
            global("updateDatabase");
            try {
                mDb.Run(valueOf(m.captured(1)).s);
            } catch (const SqlFailure& e) {
                // The error is noted and the body goes on with its next line, so a failed save is
                // seen only by looking at Failures.
                Failures << QString::fromUtf8(e.what());
            }
        } else if ((m = full(R"re((self\.)?(\S+) = (.+))re", line)).hasMatch()) {
            const QString name = m.captured(2);
            const Value v = eval(m.captured(3));
            // Only properties can be assigned, with or without "self."; locals and parameters are
            // constants in the Swift code handled here.
            auto p = mProps.find(name);
            if (p == mProps.end())
                fail("assignment to an unknown property: " + line);
            p->second = convertTo(v, p->second.type);
        } else {
            fail("a Swift line the interpreter does not know: " + line);
        }
    }
    // A body cut off inside a block would otherwise look like a complete run whose last lines were
    // merely skipped.
    if (!blocks.empty())
        fail("a block without its closing brace");
}

}  // namespace classrun
