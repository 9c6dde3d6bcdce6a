// Reading files the user names: only regular files are opened. A named pipe
// would make the program wait for a writer that never comes, a device could
// give bytes without end; both are refused at once.
#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QString>

namespace larkspur {

enum class ReadStatus { Ok, NotAFile, TooLarge, Failed };

struct FileReadResult {
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;
    FileStamp stamp; // the file as it was when the reading began
};

// The whole file, or TooLarge when it holds more than `maxBytes`.
FileReadResult ReadWholeFile(const QString& path, qint64 maxBytes);
// At most the first `maxBytes` bytes.
FileReadResult ReadFileStart(const QString& path, qint64 maxBytes);

} // namespace larkspur
