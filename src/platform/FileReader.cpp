#include "platform/FileReader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace larkspur {

namespace {
FileReadResult read(const QString& path, qint64 maxBytes, bool whole) {
    FileReadResult r;
    // Without blocking: opening a pipe for reading otherwise waits.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return r;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        r.status = ReadStatus::NotAFile;
        return r;
    }
    if (whole && st.st_size > maxBytes) {
        ::close(fd);
        r.status = ReadStatus::TooLarge;
        return r;
    }
    const qint64 want = std::min<qint64>(st.st_size, maxBytes);
    r.bytes.resize(qsizetype(want));
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, size_t(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            r.bytes.clear();
            return r;
        }
        if (n == 0)
            break; // the file became shorter meanwhile
        got += n;
    }
    ::close(fd);
    r.bytes.truncate(qsizetype(got));
    r.status = ReadStatus::Ok;
    return r;
}
} // namespace

FileReadResult ReadWholeFile(const QString& path, qint64 maxBytes) { return read(path, maxBytes, true); }

FileReadResult ReadFileStart(const QString& path, qint64 maxBytes) { return read(path, maxBytes, false); }

} // namespace larkspur
