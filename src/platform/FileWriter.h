// Writing a whole file so that it stays the file it was.
//
// The new contents go to a temporary file beside the target, which then
// replaces the target by a rename: a failed or interrupted save never leaves
// a half-written file. That is only done where the rename keeps what the file
// is: the same owner and group, permissions, extended attributes (the access
// list among them) and hard links, and a symbolic link keeps pointing where
// it did (the link's target is written, never the link). Where it would not
// (a hard-linked file, a file of another owner, an attribute the user may
// not set, a folder the user cannot write) the file is overwritten in place,
// its space reserved first, so that every file the user may write can be
// saved; its old contents are kept in a copy until the new ones are complete.
// A disk too full for a second copy of the file is written in place too.
#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QString>

namespace larkspur {

struct FileWriteResult {
    bool ok = false;
    bool inPlace = false; // the target was overwritten in place
    int errorCode = 0;    // errno when not ok
    QString error;        // the reason when not ok, in Japanese (WriteErrorReason)
    FileStamp stamp;      // the file as written, when ok
};

// Why a file could not be written, as the user is told: the common causes
// in words of their own, any other the system's text for `errorCode`.
QString WriteErrorReason(int errorCode);

// Replaces the contents of `path` (created when missing) by `bytes`. A file
// that exists but may not be written is refused, never replaced.
FileWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes);

// What an in-place save of `path` left behind because it did not finish
// (killed, crashed, power lost): a copy of the old contents and, where there
// was room, one of the new contents it was writing. Empty names when there
// is none. Every name of a hard-linked file finds the copies: they lie in
// the user's cache folder (larkspur/kept/) or beside the file, named after
// its device and inode.
struct KeptCopy {
    QString old;
    QString unsaved;
};
KeptCopy KeptCopyOf(const QString& path);

} // namespace larkspur
