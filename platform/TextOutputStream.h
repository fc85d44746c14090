#pragma once
// Writes a text file that replaces its target atomically: everything goes to
// a temporary file beside the target, which takes the target's place only at
// Close. A failed write, or a stream destroyed without Close, leaves the old
// file as it was and no partial file behind.
//
// Every failure throws std::runtime_error with a message that names the file.
//
// Close waits until the text is on disk before the file takes the target's
// place. So that this wait does not come all at the end of a long file, the
// system is asked every few megabytes to start putting what was written so
// far on disk.

#include "FolderItem.h"

#include <QString>
#include <memory>
#include <string_view>

class QSaveFile;

class TextOutputStream {
public:
    // Starts writing the file (an existing one is replaced at Close).
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);

    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    void Write(const QString& text);         // written as UTF-8
    void WriteUtf8(std::string_view bytes);  // already UTF-8
    void Close();                            // puts the file in place

private:
    explicit TextOutputStream(const QString& path);
    [[noreturn]] void fail(const QString& what);

    void startWriteback();

    QString mPath;
    std::unique_ptr<QSaveFile> mFile;
    qint64 mWritten = 0;      // bytes in the temporary file
    qint64 mWrittenBack = 0;  // of those, the ones the system was asked to put on disk
};
