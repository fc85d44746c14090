#include "TextOutputStream.h"

#include <QDir>
#include <QSaveFile>
#include <stdexcept>
#ifdef __linux__
#include <fcntl.h>
#endif

namespace {
constexpr qint64 kWritebackBytes = 8 << 20;
}

TextOutputStream::TextOutputStream(const QString& path) : mPath(path), mFile(std::make_unique<QSaveFile>(path)) {}

TextOutputStream::~TextOutputStream()
{
    // Not closed: the temporary file is dropped and the target stays as it was.
    if (mFile && mFile->isOpen())
        mFile->cancelWriting();
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file)
{
    // QSaveFile needs a target name; an empty path is refused before anything is created.
    if (file.NativePath().isEmpty())
        throw std::runtime_error("Cannot create a file without a name.");
    std::unique_ptr<TextOutputStream> stream(new TextOutputStream(file.NativePath()));
    // No fallback to writing the target in place: that could leave a partial file.
    stream->mFile->setDirectWriteFallback(false);
    // Unbuffered: callers hand over large chunks; a second buffer would only copy them.
    if (!stream->mFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        stream->fail(QStringLiteral("Cannot create"));
    return stream;
}

// Ends the stream for good and throws. The reason is read first because it is lost with mFile;
// destroying the QSaveFile drops the temporary file.
void TextOutputStream::fail(const QString& what)
{
    QString reason = mFile ? mFile->errorString() : QString();
    if (mFile && mFile->isOpen())
        mFile->cancelWriting();
    mFile.reset();
    QString message = what + QStringLiteral(" file \"") + QDir::toNativeSeparators(mPath) + QLatin1Char('"');
    if (!reason.isEmpty())
        message += QStringLiteral(": ") + reason;
    throw std::runtime_error(message.toStdString());
}

void TextOutputStream::Write(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    WriteUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void TextOutputStream::WriteUtf8(std::string_view bytes)
{
    if (!mFile || !mFile->isOpen())
        throw std::runtime_error(
            ("Cannot write file \"" + QDir::toNativeSeparators(mPath) + "\": it is closed").toStdString());
    qint64 done = 0;
    const qint64 total = static_cast<qint64>(bytes.size());
    while (done < total) {
        const qint64 n = mFile->write(bytes.data() + done, total - done);
        if (n <= 0)
            fail(QStringLiteral("Cannot write"));
        done += n;
    }
    mWritten += total;
    if (mWritten - mWrittenBack >= kWritebackBytes)
        startWriteback();
}

void TextOutputStream::startWriteback()
{
#ifdef __linux__
    // Only a request: when the system cannot start now, Close still waits for all of it.
    const int fd = mFile->handle();
    if (fd >= 0)
        ::sync_file_range(fd, mWrittenBack, mWritten - mWrittenBack, SYNC_FILE_RANGE_WRITE);
#endif
    mWrittenBack = mWritten;
}

void TextOutputStream::Close()
{
    if (!mFile || !mFile->isOpen())
        throw std::runtime_error(
            ("Cannot close file \"" + QDir::toNativeSeparators(mPath) + "\": it is closed").toStdString());
    if (!mFile->commit()) {
        QString reason = mFile->errorString();
        mFile.reset();
        QString message = QStringLiteral("Cannot save file \"") + QDir::toNativeSeparators(mPath) + QLatin1Char('"');
        if (!reason.isEmpty())
            message += QStringLiteral(": ") + reason;
        throw std::runtime_error(message.toStdString());
    }
    mFile.reset();
}
