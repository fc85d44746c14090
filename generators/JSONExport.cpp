// The JSON export of one table: every row, every column, written while the
// rows are read. The text goes into the temporary file of an atomic save, so
// the chosen file is untouched until the last row is written, and memory does
// not grow with the table. The layout is the one JSONNode gives for the same
// tree: both write through platform::json::FormattedWriter.
//
// Reading and writing overlap. The calling thread alone uses the connection:
// it steps the statement and copies each row's values into a batch. A few
// formatting threads take the batches in turn, each writes its batch's rows
// as text, and the texts go to the file in batch order. The queue of batches
// is short, so memory stays flat. A value too large to copy is not copied:
// its batch refers to SQLite's own buffer, the reading thread waits (without
// touching the statement) until that batch is in the file, and the value is
// escaped or base64-encoded into the file in pieces. A failure on any thread
// stops all of them; every thread has ended before the export returns or
// throws.
#include "CodeCutting.h"
#include "GeneratorRun.h"
#include "JSONFormat.h"
#include "SQLConnectionMBS.h"
#include "SQLDateTime.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace CodeCutting {

namespace {

using platform::json::FormattedWriter;

// Text handed to the file at a time, and the bytes of values in one batch.
constexpr size_t kFlushBytes = 1 << 18;
constexpr size_t kBatchBytes = 1 << 17;
// A text or blob longer than this is not copied into a batch.
constexpr size_t kLargeValue = 1 << 16;

struct Column {
    FormattedWriter::Key key;
    TypeCode code;
    int index;  // in the result row
};

// Result column of every schema column: by position when the names agree,
// otherwise by name, compared as SQLite compares them. Members are named
// after the columns' full names.
std::vector<Column> mapColumns(const SQLCommandMBS& cmd)
{
    const QStringList names = cmd.FieldNames();
    std::vector<Column> columns;
    columns.reserve(Flds.size());
    for (size_t i = 0; i < Flds.size(); ++i) {
        const structField& f = Flds[i];
        int index = -1;
        auto matches = [&](int k) { return SameColumnName(names[k], f.FullName); };
        if (static_cast<int>(i) < names.size() && matches(static_cast<int>(i)))
            index = static_cast<int>(i);
        for (int k = 0; index < 0 && k < names.size(); ++k)
            if (matches(k))
                index = k;
        if (index < 0)
            throw SQLErrorExceptionMBS(QStringLiteral("No field named \"%1\" in the result.").arg(f.FullName));
        columns.push_back(Column{FormattedWriter::Key(f.FullName), f.fType, index});
    }
    return columns;
}

// How a value travels in a batch: a tag byte, then an int64 or a double, or
// a 32-bit length and the bytes, or for a large value a pointer and a length
// into SQLite's buffer.
enum class Tag : unsigned char { Null, Integer, Float, Text, Blob, LargeText, LargeBlob };

// Rows as the reading thread copied them: every column of every row in order.
class Batch {
public:
    size_t sequence = 0;
    size_t firstColumn = 0;       // of the first value: a batch may begin inside a row
    bool refersToSqlite = false;  // holds a large value in SQLite's buffer

    Batch() : mData(new char[kCapacity]) {}

    void clear()
    {
        mSize = 0;
        firstColumn = 0;
        refersToSqlite = false;
    }
    size_t size() const { return mSize; }
    const char* data() const { return mData.get(); }
    // Room for one more value (a large one takes less than a small one's most).
    bool hasRoom() const { return kCapacity - mSize >= kLargeValue + 32; }

    void put(Tag tag) { mData[mSize++] = static_cast<char>(tag); }
    template <typename T>
    void put(Tag tag, const T& value)
    {
        mData[mSize] = static_cast<char>(tag);
        std::memcpy(mData.get() + mSize + 1, &value, sizeof value);
        mSize += 1 + sizeof value;
    }
    template <typename T>
    void putRaw(const T& value)
    {
        std::memcpy(mData.get() + mSize, &value, sizeof value);
        mSize += sizeof value;
    }
    void putBytes(std::string_view bytes)
    {
        if (!bytes.empty())
            std::memcpy(mData.get() + mSize, bytes.data(), bytes.size());
        mSize += bytes.size();
    }

private:
    static constexpr size_t kCapacity = kBatchBytes + 2 * (kLargeValue + 32);
    std::unique_ptr<char[]> mData;
    size_t mSize = 0;
};

template <typename T>
T takeRaw(const char*& p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Copies one value of the current row; returns true when it stays in SQLite's buffer.
// What is read follows the column's code (see writeValue): text columns give
// SQLite's text of an integer, every other value comes as held.
bool copyValue(Batch& out, const SQLFieldMBS& field, TypeCode code)
{
    const StorageClass storage = field.storageClass();
    std::string_view bytes;
    Tag tag;
    if (storage == StorageClass::Null) {
        out.put(Tag::Null);
        return false;
    } else if (storage == StorageClass::Blob) {
        bytes = field.asBlobView();
        tag = Tag::Blob;
    } else if (storage == StorageClass::Text || (code == TypeCode::String && storage == StorageClass::Integer)) {
        bytes = field.asUtf8();
        tag = Tag::Text;
    } else if (storage == StorageClass::Integer) {
        out.put(Tag::Integer, static_cast<std::int64_t>(field.asInt64()));
        return false;
    } else {
        out.put(Tag::Float, field.asDouble());
        return false;
    }
    if (bytes.size() > kLargeValue) {
        out.put(tag == Tag::Blob ? Tag::LargeBlob : Tag::LargeText, bytes.data());
        out.putRaw(bytes.size());
        return true;
    }
    out.put(tag, static_cast<std::uint32_t>(bytes.size()));
    out.putBytes(bytes);
    return false;
}

// Member values by the column's code; NULL is null in every column, and
// "as held" means by SQLite's storage class (integer exact to 64 bits, real,
// text, blob as base64 text), so that no value is lost or changed:
//   S      text; an integer kept in the column as its text, a real as a
//          number (SQLite's text of it has 15 digits); a blob as base64
//   I N C  a number as held (I exact to 64 bits); text or blob as held
//   D      a date-time text as "YYYY-MM-DD HH:MM:SS[.mmm]"; any other value as held
//   B      an integer or real as true/false; any other value as held
//   empty  as held
// Returns the position after the value. A large value is written in pieces
// through flush.
const char* writeValue(FormattedWriter& w, const char* p, TypeCode code, const platform::json::Flush& flush)
{
    const Tag tag = static_cast<Tag>(*p++);
    switch (tag) {
    case Tag::Null: w.nullValue(); break;
    case Tag::Integer: {
        const auto value = takeRaw<std::int64_t>(p);
        if (code == TypeCode::Boolean)
            w.boolValue(value != 0);
        else
            w.integerValue(value);
        break;
    }
    case Tag::Float: {
        const auto value = takeRaw<double>(p);
        if (code == TypeCode::Boolean)
            w.boolValue(value != 0.0);
        else
            w.doubleValue(value);
        break;
    }
    case Tag::Text:
    case Tag::Blob: {
        const auto size = takeRaw<std::uint32_t>(p);
        const std::string_view bytes(p, size);
        p += size;
        if (tag == Tag::Blob) {
            w.base64Value(bytes);
            break;
        }
        platform::SqlDateTime dt;
        if (code == TypeCode::Date && platform::parseSqlDateTime(bytes, dt)) {
            char formatted[32];
            w.stringValue(std::string_view(formatted, platform::formatSqlDateTime(formatted, dt)));
        } else {
            w.stringValue(bytes);  // in a date column: not a date-time, the text as it is kept
        }
        break;
    }
    case Tag::LargeText:
    case Tag::LargeBlob: {
        const auto* data = takeRaw<const char*>(p);
        const auto size = takeRaw<size_t>(p);
        // Far too long for a date-time: the text as it is kept.
        if (tag == Tag::LargeBlob)
            w.base64Value(std::string_view(data, size), kFlushBytes, flush);
        else
            w.stringValue(std::string_view(data, size), kFlushBytes, flush);
        break;
    }
    }
    return p;
}

// The formatting threads and the queue of batches between them and the
// reading thread. Batches are formatted in any order and at the same time;
// each waits for its turn to be written, so the file gets them in order.
class RowPipeline {
public:
    RowPipeline(GeneratorOutput& output, const std::vector<Column>& columns, const FormattedWriter& inArray)
        : mOutput(output), mColumns(columns), mInArray(inArray)
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned workers = std::clamp(cores - 1, 1u, 3u);
        mMaxQueued = 2 * workers;
        mMaxSpare = mMaxQueued + workers + 1;
        mThreads.reserve(workers);
        try {
            for (unsigned i = 0; i < workers; ++i)
                mThreads.emplace_back([this] { work(); });
        } catch (...) {
            stopAndJoin();
            throw;
        }
    }

    // Every thread has ended, also when the reading thread leaves by an exception.
    ~RowPipeline() { stopAndJoin(); }

    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // An empty batch, reusing the memory of one already written.
    std::unique_ptr<Batch> freshBatch()
    {
        std::unique_ptr<Batch> batch;
        {
            std::lock_guard lock(mMutex);
            if (!mSpare.empty()) {
                batch = std::move(mSpare.back());
                mSpare.pop_back();
            }
        }
        if (!batch)
            batch = std::make_unique<Batch>();
        batch->clear();
        return batch;
    }

    // Queues a batch of at least one value, waiting while the queue is full.
    // When the batch refers to SQLite's buffer, returns only once it is in
    // the file, so that the caller may step the statement again. Throws the
    // formatting threads' failure.
    void submit(std::unique_ptr<Batch> batch)
    {
        std::unique_lock lock(mMutex);
        mCondition.wait(lock, [&] { return mStopped || mQueue.size() < mMaxQueued; });
        throwIfStopped();
        const size_t sequence = mSubmitted++;
        batch->sequence = sequence;
        const bool wait = batch->refersToSqlite;
        mQueue.push_back(std::move(batch));
        mCondition.notify_all();
        if (wait) {
            mCondition.wait(lock, [&] { return mStopped || mWritten > sequence; });
            throwIfStopped();
        }
    }

    // After the last batch: waits until everything is written and the
    // threads have ended; throws their failure.
    void finish()
    {
        {
            std::lock_guard lock(mMutex);
            mClosed = true;
            mCondition.notify_all();
        }
        for (std::thread& t : mThreads)
            t.join();
        mThreads.clear();
        std::lock_guard lock(mMutex);
        if (mFailure)
            std::rethrow_exception(mFailure);
    }

    size_t batches() const { return mSubmitted; }

private:
    // Left by a formatting thread when another one failed first.
    struct Stopped {};

    void throwIfStopped()
    {
        if (!mStopped)
            return;
        if (mFailure)
            std::rethrow_exception(mFailure);
        throw std::logic_error("JSON export: the formatting threads have stopped");
    }

    void stopAndJoin()
    {
        {
            std::lock_guard lock(mMutex);
            mStopped = true;
            mCondition.notify_all();
        }
        for (std::thread& t : mThreads)
            if (t.joinable())
                t.join();
        mThreads.clear();
    }

    void work()
    {
        std::string text;
        text.reserve(2 * kFlushBytes);
        for (;;) {
            std::unique_ptr<Batch> batch;
            {
                std::unique_lock lock(mMutex);
                mCondition.wait(lock, [&] { return mStopped || !mQueue.empty() || mClosed; });
                if (mStopped || mQueue.empty())
                    return;
                batch = std::move(mQueue.front());
                mQueue.pop_front();
                mCondition.notify_all();
            }
            try {
                text.clear();
                write(*batch, text);
            } catch (const Stopped&) {
                return;
            } catch (...) {
                std::lock_guard lock(mMutex);
                if (!mFailure)
                    mFailure = std::current_exception();
                mStopped = true;
                mCondition.notify_all();
                return;
            }
            std::lock_guard lock(mMutex);
            ++mWritten;
            mCondition.notify_all();
            if (mSpare.size() < mMaxSpare)
                mSpare.push_back(std::move(batch));
        }
    }

    void waitForTurn(size_t sequence)
    {
        std::unique_lock lock(mMutex);
        mCondition.wait(lock, [&] { return mStopped || mWritten == sequence; });
        if (mStopped)
            throw Stopped{};
    }

    // Formats the batch's rows after the rows of the batches before it and
    // writes them in turn. A batch with a large value is written as it goes,
    // in its turn from the start, so that its text never has to be held whole.
    void write(const Batch& batch, std::string& text)
    {
        const bool inPieces = batch.refersToSqlite;
        if (inPieces)
            waitForTurn(batch.sequence);
        const platform::json::Flush flush = [this](std::string& out) {
            mOutput.WriteUtf8(out);
            out.clear();
        };
        // Where the batch begins: in the array after the rows before it, or
        // inside a row whose first members an earlier batch wrote.
        std::string unused;
        FormattedWriter at(unused, mInArray);
        if (batch.sequence > 0)
            at.markFilled();
        if (batch.firstColumn > 0) {
            at.beginObject();
            at.markFilled();
        }
        FormattedWriter w(text, at);
        const char* p = batch.data();
        const char* const end = p + batch.size();
        const size_t count = mColumns.size();
        size_t column = batch.firstColumn;
        while (p < end) {
            if (column == 0)
                w.beginObject();
            const Column& c = mColumns[column];
            w.key(c.key);
            p = writeValue(w, p, c.code, flush);
            if (++column == count) {
                w.endObject();
                column = 0;
            }
            if (inPieces && text.size() >= kFlushBytes)
                flush(text);
        }
        if (!inPieces)
            waitForTurn(batch.sequence);
        if (!text.empty())
            flush(text);
    }

    GeneratorOutput& mOutput;
    const std::vector<Column>& mColumns;
    const FormattedWriter& mInArray;

    std::mutex mMutex;
    std::condition_variable mCondition;
    std::deque<std::unique_ptr<Batch>> mQueue;
    std::vector<std::unique_ptr<Batch>> mSpare;
    size_t mMaxQueued = 1;
    size_t mMaxSpare = 1;
    size_t mSubmitted = 0;  // batches queued so far
    size_t mWritten = 0;    // batches in the file so far, in order
    bool mClosed = false;   // no more batches will come
    bool mStopped = false;  // a failure, or the reading thread gave up
    std::exception_ptr mFailure;
    std::vector<std::thread> mThreads;
};

// Reads every row into batches for the pipeline, on the calling thread. A
// batch ends after a large value (and waits there until it is written) or
// when it is full, so a row may run on into the next batch.
void readRows(SQLCommandMBS& cmd, const std::vector<Column>& columns, RowPipeline& pipeline)
{
    std::unique_ptr<Batch> batch = pipeline.freshBatch();
    auto next = [&](size_t column, bool refersToSqlite) {
        batch->refersToSqlite = refersToSqlite;
        pipeline.submit(std::move(batch));
        batch = pipeline.freshBatch();
        batch->firstColumn = column;
    };
    const size_t count = columns.size();
    while (cmd.FetchNext()) {
        for (size_t i = 0; i < count; ++i) {
            if (!batch->hasRoom())
                next(i, false);
            const Column& c = columns[i];
            if (copyValue(*batch, cmd.Field(c.index), c.code))
                next(i + 1 < count ? i + 1 : 0, true);
        }
        if (batch->size() >= kBatchBytes)
            next(0, false);
    }
    if (batch->size() > 0)
        pipeline.submit(std::move(batch));
}

// The layout: one object with a member named after the table, holding an
// array of one object per row, members in column order.
void writeDocument(const QString& table, SQLCommandMBS& cmd, GeneratorOutput& output)
{
    std::string text;
    FormattedWriter w(text);
    w.beginObject();
    if (cmd.isResultSet()) {
        const std::vector<Column> columns = mapColumns(cmd);
        w.key(table);
        w.beginArray();
        output.WriteUtf8(text);
        text.clear();
        if (columns.empty()) {
            // Rows without members: nothing to hand to other threads.
            while (cmd.FetchNext()) {
                w.beginObject();
                w.endObject();
                if (text.size() >= kFlushBytes) {
                    output.WriteUtf8(text);
                    text.clear();
                }
            }
        } else {
            RowPipeline pipeline(output, columns, w);
            readRows(cmd, columns, pipeline);
            pipeline.finish();
            if (pipeline.batches() > 0)
                w.markFilled();
        }
        w.endArray();
    }
    w.endObject();
    w.finish();
    output.WriteUtf8(text);
}

}  // namespace

void CreateJSONFile(const QString& table)
{
    RunGenerator(table, kJSONFileDialog, [&](GeneratorOutput& output) {
        SQLCommandMBS cmd(Common::CurrentDB.get(), QStringLiteral("SELECT * FROM ") + QuoteIdentifier(table), 0);
        cmd.Execute();
        // A folder that cannot take the file fails before any row is read.
        output.Open();
        writeDocument(table, cmd, output);
    });
}

}  // namespace CodeCutting
