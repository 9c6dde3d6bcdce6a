/*
 * Reads a regular file into memory with POSIX calls, capped at maxBytes. ReadWholeFile fails with
 * TooLarge when the file exceeds the cap, while ReadFileStart keeps the first maxBytes. When
 * opening, fstat or reading fails, the result keeps its default status and no bytes.
 */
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
    // An open failure leaves the result in its default state.
    if (fd < 0)
        return r;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return r;
    }
    // Pipes, devices and folders are refused before any byte is read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        r.status = ReadStatus::NotAFile;
        return r;
    }
    r.stamp = StampOf(st);
    if (whole && st.st_size > maxBytes) {
        ::close(fd);
        r.status = ReadStatus::TooLarge;
        return r;
    }
    // Up to the end of the file, not to its stated size: files of /proc
    // and of some network file systems say 0 and hold more.
    r.bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(st.st_size + 1, 4096), maxBytes + 1)));
    // The buffer starts one byte past the stated size, at least 4096 and at most maxBytes+1; that
    // extra byte shows whether the file goes past the cap. A 10-byte file under a cap of 100 gets
    // 101 bytes.
    qint64 got = 0;
    for (;;) {
        if (got == r.bytes.size()) {
            if (got > maxBytes)
                break;
            // A full buffer doubles, but never past maxBytes+1; a full buffer of that size means
            // the file is over the cap.
            r.bytes.resize(qsizetype(std::min<qint64>(got * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + got, size_t(r.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            r.bytes.clear();
            return r;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes) {
        if (whole) {
            ::close(fd);
            r.bytes.clear();
            r.status = ReadStatus::TooLarge;
            return r;
        }
        // ReadFileStart cuts the data at the cap.
        got = maxBytes;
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
