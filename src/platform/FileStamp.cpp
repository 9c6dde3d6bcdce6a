/*
 * Builds a FileStamp from a stat record, or from a path through stat, which follows symbolic
 * links.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace larkspur {

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedSec = qint64(st.st_mtim.tv_sec);
    s.modifiedNsec = qint64(st.st_mtim.tv_nsec);
    s.changedSec = qint64(st.st_ctim.tv_sec);
    s.changedNsec = qint64(st.st_ctim.tv_nsec);
    return s;
}

FileStamp StampOf(const QString& path) {
    struct stat st;
    // An empty path or any stat error gives the default stamp: exists false and size -1.
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return StampOf(st);
}

} // namespace larkspur
