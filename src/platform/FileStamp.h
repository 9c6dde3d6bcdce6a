// What the file system says about a file, to tell whether it changed since
// it was last read or written: which file it is (device and inode), its size,
// and its modification and status-change times to the nanosecond.
#pragma once

#include <QString>
#include <QtGlobal>

struct stat;

namespace larkspur {

struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedSec = 0;
    qint64 modifiedNsec = 0;
    qint64 changedSec = 0; // status change (ctime): also a rewrite that restored the old time
    qint64 changedNsec = 0;

    // The same in every respect, the status-change time included.
    bool operator==(const FileStamp&) const = default;
    // The same file with, as far as the stamp tells, the same contents: a
    // change of permissions or links alone (which moves only the status
    // change time) does not count.
    bool SameContents(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modifiedSec == other.modifiedSec && modifiedNsec == other.modifiedNsec;
    }
};

FileStamp StampOf(const struct stat& st);
// The stamp of the file `path` names (symbolic links followed); a stamp
// with `exists` false when there is none.
FileStamp StampOf(const QString& path);

} // namespace larkspur
