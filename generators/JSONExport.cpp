// The JSON export of one table: every row, every column, written while the
// rows are read. The text goes into the temporary file of an atomic save, so
// the chosen file is untouched until the last row is written, and memory does
// not grow with the table. The layout is the one JSONNode gives for the same
// tree: both write through platform::json::FormattedWriter.

#include "CodeCutting.h"
#include "GeneratorRun.h"
#include "JSONFormat.h"
#include "SQLConnectionMBS.h"
#include "SQLDateTime.h"

namespace CodeCutting {

namespace {

using platform::json::FormattedWriter;

constexpr size_t kFlushBytes = 1 << 18;

struct Column {
    FormattedWriter::Key key;
    TypeCode code;
    int index;  // in the result row
};

// The value as SQLite holds it: integer, real, text, or blob as base64 text.
void writeByStorage(FormattedWriter& w, const SQLFieldMBS& field, StorageClass storage)
{
    switch (storage) {
    case StorageClass::Integer: w.integerValue(field.asInt64()); break;
    case StorageClass::Float: w.doubleValue(field.asDouble()); break;
    case StorageClass::Blob: w.base64Value(field.asBlobView()); break;
    case StorageClass::Null: w.nullValue(); break;
    case StorageClass::Text: w.stringValue(field.asUtf8()); break;
    }
}

// Member values by the column's code; NULL is null in every column, and
// "as held" means by SQLite's storage class (integer exact to 64 bits, real,
// text, blob as base64 text), so that no value is lost or changed:
//   S      text; a number kept in the column as its text; a blob as base64
//   I N C  a number as held (I exact to 64 bits); text or blob as held
//   D      a date-time text as "YYYY-MM-DD HH:MM:SS[.mmm]"; any other value as held
//   B      an integer or real as true/false; any other value as held
//   empty  as held
void writeValue(FormattedWriter& w, const SQLFieldMBS& field, TypeCode code)
{
    const StorageClass storage = field.storageClass();
    if (storage == StorageClass::Null) {
        w.nullValue();
        return;
    }
    switch (code) {
    case TypeCode::String:
        // Text columns give text; a number kept in one is given as its text too.
        if (storage == StorageClass::Blob)
            w.base64Value(field.asBlobView());
        else
            w.stringValue(field.asUtf8());
        return;
    case TypeCode::Boolean:
        if (storage == StorageClass::Integer) {
            w.boolValue(field.asInt64() != 0);
            return;
        }
        if (storage == StorageClass::Float) {
            w.boolValue(field.asDouble() != 0.0);
            return;
        }
        break;
    case TypeCode::Date:
        if (storage == StorageClass::Text) {
            const std::string_view text = field.asUtf8();
            platform::SqlDateTime dt;
            if (platform::parseSqlDateTime(text, dt)) {
                char formatted[32];
                w.stringValue(std::string_view(formatted, platform::formatSqlDateTime(formatted, dt)));
            } else {
                w.stringValue(text);  // not a date-time: the text as it is kept
            }
            return;
        }
        break;
    case TypeCode::Integer:
    case TypeCode::Double:
    case TypeCode::Currency:
    case TypeCode::Unknown:
        break;
    }
    writeByStorage(w, field, storage);
}

// Result column of every schema column: by position when the names agree,
// otherwise by name (names in the column list are cut to 60 bytes, so the
// result's names are compared cut the same way).
std::vector<Column> mapColumns(const SQLCommandMBS& cmd)
{
    QStringList names = cmd.FieldNames();
    for (QString& name : names)
        name = CutColumnName(name);
    std::vector<Column> columns;
    columns.reserve(Flds.size());
    for (size_t i = 0; i < Flds.size(); ++i) {
        const structField& f = Flds[i];
        int index = -1;
        auto matches = [&](int k) { return names[k].compare(f.Name, Qt::CaseInsensitive) == 0; };
        if (static_cast<int>(i) < names.size() && matches(static_cast<int>(i)))
            index = static_cast<int>(i);
        for (int k = 0; index < 0 && k < names.size(); ++k)
            if (matches(k))
                index = k;
        if (index < 0)
            throw SQLErrorExceptionMBS(QStringLiteral("No field named \"%1\" in the result.").arg(f.Name));
        columns.push_back(Column{FormattedWriter::Key(f.Name), f.fType, index});
    }
    return columns;
}

// Collects the formatted text and hands it to the output in large blocks, so
// that memory stays flat however many rows the table has.
class FlushingBuffer {
public:
    explicit FlushingBuffer(GeneratorOutput& output) : mOutput(output) { mText.reserve(kFlushBytes + 4096); }

    std::string& text() { return mText; }
    void flushWhenFull()
    {
        if (mText.size() >= kFlushBytes)
            flush();
    }
    void flush()
    {
        mOutput.WriteUtf8(mText);
        mText.clear();
    }

private:
    GeneratorOutput& mOutput;
    std::string mText;
};

// The layout: one object with a member named after the table, holding an
// array of one object per row, members in column order.
void writeDocument(const QString& table, SQLCommandMBS& cmd, FlushingBuffer& buffer)
{
    FormattedWriter w(buffer.text());
    w.beginObject();
    if (cmd.isResultSet()) {
        const std::vector<Column> columns = mapColumns(cmd);
        w.key(table);
        w.beginArray();
        while (cmd.FetchNext()) {
            w.beginObject();
            for (const Column& c : columns) {
                w.key(c.key);
                writeValue(w, cmd.Field(c.index), c.code);
            }
            w.endObject();
            buffer.flushWhenFull();
        }
        w.endArray();
    }
    w.endObject();
    w.finish();
}

}  // namespace

void CreateJSONFile(const QString& table)
{
    RunGenerator(table, kJSONFileDialog, [&](GeneratorOutput& output) {
        SQLCommandMBS cmd(Common::CurrentDB.get(), QStringLiteral("SELECT * FROM ") + QuoteIdentifier(table), 0);
        cmd.Execute();
        // A folder that cannot take the file fails before any row is read.
        output.Open();
        FlushingBuffer buffer(output);
        writeDocument(table, cmd, buffer);
        buffer.flush();
    });
}

}  // namespace CodeCutting
