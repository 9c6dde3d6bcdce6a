#include "platform/FileWriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace larkspur {

namespace {

std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a name finally stands for: symbolic links are followed (also a
// link to a file not yet there, which is then created where it points).
bool resolveLinks(std::string& path, int& error) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string target(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        target.resize(size_t(n));
        path = (!target.empty() && target[0] == '/') ? target : folderOf(path) + '/' + target;
    }
    error = ELOOP;
    return false;
}

FileWriteResult failure(int error) {
    FileWriteResult r;
    r.error = QString::fromLocal8Bit(std::strerror(error));
    return r;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        ssize_t n = pwrite(fd, p, size_t(left), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
        offset += n;
    }
    return true;
}

// Whether the file carries an access list that a new file would not get.
bool hasAccessList(const std::string& path) {
    return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

void syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

enum class Atomic { Done, Failed, NotPossible };

// Writes a temporary file beside `target` and renames it over the target.
// `existing` is the target's status when it exists.
Atomic writeByRename(const std::string& target, const struct stat* existing, const QByteArray& bytes, int& error) {
    const std::string folder = folderOf(target);
    std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    name.resize(std::min<size_t>(name.size(), 200)); // room for the suffix within a name's limit
    std::string temp = folder + "/." + name + ".larkspur-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return Atomic::NotPossible; // the folder cannot take a new file
    }
    auto discard = [&] {
        close(fd);
        unlink(temp.c_str());
    };
    if (existing) {
        struct stat made;
        if (fstat(fd, &made) != 0) {
            error = errno;
            discard();
            return Atomic::NotPossible;
        }
        // Owner first: changing it clears the set-id bits, which the mode
        // then restores.
        if ((made.st_uid != existing->st_uid || made.st_gid != existing->st_gid) &&
            fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            discard();
            return Atomic::NotPossible;
        }
        if (fchmod(fd, existing->st_mode & 07777) != 0) {
            discard();
            return Atomic::NotPossible;
        }
    } else {
        // A new file gets the permissions the user's umask allows.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    if (!writeAll(fd, bytes) || fsync(fd) != 0) {
        error = errno;
        discard();
        return Atomic::Failed;
    }
    if (close(fd) != 0) {
        error = errno;
        unlink(temp.c_str());
        return Atomic::Failed;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        // The target is untouched (a mount point, a sticky folder): write it
        // in place instead.
        error = errno;
        unlink(temp.c_str());
        return Atomic::NotPossible;
    }
    syncFolder(folder);
    return Atomic::Done;
}

// Overwrites the file itself: its identity (owner, links, access list)
// stays. The space is reserved before the first byte changes, so a full disk
// is found out while the old contents are still whole.
FileWriteResult writeInPlace(const std::string& target, const QByteArray& bytes) {
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    struct stat st;
    if (fstat(fd, &st) == 0 && bytes.size() > st.st_size) {
        int reserved = posix_fallocate(fd, 0, off_t(bytes.size()));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            close(fd);
            return failure(reserved);
        }
    }
    if (!writeAll(fd, bytes) || ftruncate(fd, off_t(bytes.size())) != 0 || fsync(fd) != 0) {
        int error = errno;
        close(fd);
        return failure(error);
    }
    if (close(fd) != 0)
        return failure(errno);
    FileWriteResult r;
    r.ok = true;
    r.inPlace = true;
    return r;
}

} // namespace

FileWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes) {
    std::string target = QFile::encodeName(path).toStdString();
    int error = 0;
    if (target.empty())
        return failure(ENOENT);
    if (!resolveLinks(target, error))
        return failure(error);

    struct stat st;
    if (stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return failure(errno);
        Atomic made = writeByRename(target, nullptr, bytes, error);
        if (made != Atomic::Done)
            return failure(error);
        FileWriteResult r;
        r.ok = true;
        return r;
    }
    if (S_ISDIR(st.st_mode))
        return failure(EISDIR);
    if (!S_ISREG(st.st_mode))
        return failure(EINVAL); // a pipe or device is no document
    // A file the user may not write is refused, even where the folder would
    // let a rename replace it.
    if (access(target.c_str(), W_OK) != 0)
        return failure(errno);
    if (st.st_nlink == 1 && !hasAccessList(target)) {
        Atomic done = writeByRename(target, &st, bytes, error);
        if (done == Atomic::Done) {
            FileWriteResult r;
            r.ok = true;
            return r;
        }
        if (done == Atomic::Failed)
            return failure(error);
    }
    return writeInPlace(target, bytes);
}

} // namespace larkspur
