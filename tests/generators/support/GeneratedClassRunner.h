#pragma once
// Runs the methods of a generated class against a real SQLite file, so that a
// test sees what the class's SQL does rather than what its text says. The
// generated code is regular, and these interpreters read exactly that small
// subset of Xojo and Swift: string literals and concatenation, the parameter
// bindings (ParamByName with its ReplaceAll, SQLCommandMBS.Param, Swift
// string interpolation), the few conditions and loops-free blocks the classes
// use, and the database calls. A line they do not understand throws
// InterpreterError instead of being guessed at.
//
//     ScratchDb db(path);
//     XojoObject row(XojoClass::FromItem(xml), db, XojoApi::RecordSet);
//     row.Call("Constructor");
//     row.Set("b", Value::Text("x"));
//     row.SetKey(Value::Int(1));          // runs the key's Set accessor
//     row.Call("SaveData");
//
// What stands in for the platform (how ParamByName's Str formats, what the
// MBS setters bind, what Swift's dbRows gives) is written once below and
// described where it is modelled.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace classrun {

struct InterpreterError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value of the generated code. type is the declared type as the class
// names it (Integer, Int64, Double, Currency, String, Boolean, Date; Swift:
// Int, Double, String, Bool, Date; "Nil" for Xojo's Nil). A Date holds its
// seconds in d: Xojo's TotalSeconds (from 1904-01-01) or, in Swift, seconds
// from 1970-01-01; both read as UTC here.
struct Value {
    QString type;
    qint64 i = 0;
    double d = 0;
    QString s;
    bool b = false;
    bool binary = false;  // s holds bytes, one character each (a BLOB read into a Xojo String)

    static Value Int(qint64 v, const QString& type = QStringLiteral("Integer"));
    static Value Real(double v, const QString& type = QStringLiteral("Double"));
    static Value Text(const QString& v, const QString& type = QStringLiteral("String"));
    static Value Bool(bool v, const QString& type = QStringLiteral("Boolean"));
    static Value DateAt(double seconds);  // a Date
    static Value Nil();

    bool isInteger() const;
    bool isReal() const;
    bool isText() const;
    bool isBool() const;
    bool isDate() const;
    bool isNil() const;
    QString describe() const;
};

// One cell as SQLite holds it.
struct Cell {
    int storage = 5;  // SQLITE_INTEGER 1, FLOAT 2, TEXT 3, BLOB 4, NULL 5
    qint64 i = 0;
    double d = 0;
    QString text;      // sqlite3_column_text
    QByteArray bytes;  // a BLOB's or a TEXT's bytes as kept; bound as the blob when storage is BLOB
};
using Row = std::vector<Cell>;

struct ResultSet {
    QStringList columns;
    std::vector<Row> rows;
};

// A read-write connection to a scratch copy (or a read-only one to any
// database). Statements that fail throw SqlFailure with SQLite's message.
struct SqlFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScratchDb {
public:
    explicit ScratchDb(const QString& path, bool readOnly = false);
    ~ScratchDb();
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    // Runs one statement with named parameters (":name" -> cell); every
    // parameter of the statement must be given.
    ResultSet Run(const QString& sql, const std::map<QString, Cell>& params = {});
    qint64 LastInsertRowId() const;
    bool InTransaction() const;
    // Rows inserted, changed or deleted since the connection opened (those of
    // triggers too).
    qint64 TotalChanges() const;
    QStringList Statements;                           // every statement run, in order
    std::vector<std::map<QString, Cell>> Parameters;  // the parameters of each

private:
    sqlite3* mDb = nullptr;
};

// -------------------------------------------------------------------- Xojo

struct XojoClass {
    QString name;
    std::map<QString, QStringList> methods;  // by lower-case name: body lines
    // by lower-case method name: its parameters (name, type) in order
    std::map<QString, std::vector<std::pair<QString, QString>>> parameters;
    QString keyProperty;               // the computed key property
    QString keyField;                  // its backing property (what its Get accessor returns)
    QStringList keySetter;             // its Set accessor's body
    std::map<QString, QString> types;  // lower-case property name -> declared type
    std::map<QString, QString> names;  // lower-case -> name as declared
    // The ParamByName overloads' bodies, by the lower-case type of their value.
    std::map<QString, QStringList> paramByName;

    // Reads the class from its XML project item; a malformed document throws.
    static XojoClass FromItem(const QString& xml);
};

enum class XojoApi { RecordSet, MBS };

class XojoObject {
public:
    XojoObject(XojoClass cls, ScratchDb& db, XojoApi api);
    ~XojoObject();

    void Call(const QString& method);  // Constructor (the MBS one gets the connection), SaveData, Delete
    void SetKey(const Value& v);       // the key property's Set accessor
    void Set(const QString& property, const Value& v);  // a plain property (typed by its declaration)
    Value Get(const QString& property) const;
    const XojoClass& Class() const { return mClass; }
    QStringList Messages;  // what MsgBox showed

private:
    struct Impl;
    XojoClass mClass;
    std::unique_ptr<Impl> mImpl;
};

// ------------------------------------------------------------------- Swift

struct SwiftClass {
    std::map<QString, QString> types;     // property -> Swift type
    std::map<QString, QString> defaults;  // property -> default literal
    QStringList firstInit, loadBody, setIDBody, saveBody;
    QStringList loadParameters;  // parameter names of init(id:...), in order

    static SwiftClass FromSource(const QString& text);
};

class SwiftObject {
public:
    SwiftObject(SwiftClass cls, ScratchDb& db);

    void Init();                                            // init ()
    void InitWithKey(const std::vector<Value>& keyValues);  // init (id : ..., other key columns)
    void SaveData();
    void Set(const QString& property, const Value& v);
    Value Get(const QString& property) const;
    QStringList Failures;  // statements updateDatabase could not run

private:
    void Run(const QStringList& body, const std::map<QString, Value>& parameters);
    SwiftClass mClass;
    ScratchDb& mDb;
    std::map<QString, Value> mProps;
};

}  // namespace classrun
