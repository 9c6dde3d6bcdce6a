#include "platform/FileWriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/falloc.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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
    r.errorCode = error;
    r.error = WriteErrorReason(error);
    return r;
}

// The disk (or the user's quota) has no room for the file.
bool isOutOfSpace(int error) { return error == ENOSPC || error == EDQUOT; }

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

// The names of a file's extended attributes (of the file `fd` when `path`
// is null); empty when the file system keeps none.
std::optional<std::vector<std::string>> attributeNames(const char* path, int fd) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = path ? listxattr(path, nullptr, 0) : flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        list.resize(size_t(size));
        const ssize_t got = path ? listxattr(path, list.data(), list.size()) : flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(size_t(got));
            break;
        }
        if (errno != ERANGE) // grown in between: ask again
            return std::nullopt;
    }
    std::vector<std::string> names;
    for (size_t at = 0; at < list.size();) {
        const size_t end = std::find(list.begin() + std::ptrdiff_t(at), list.end(), '\0') - list.begin();
        if (end > at)
            names.emplace_back(list.data() + at, end - at);
        at = end + 1;
    }
    return names;
}

std::optional<std::string> attributeValue(const char* path, int fd, const std::string& name) {
    std::string value;
    for (;;) {
        const ssize_t size =
            path ? getxattr(path, name.c_str(), nullptr, 0) : fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        value.resize(size_t(size));
        const ssize_t got = path ? getxattr(path, name.c_str(), value.data(), value.size())
                                 : fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(size_t(got));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// Gives the new file `fd` the extended attributes of `from` (its access
// list, user.*, security.* and what else the user may read), and takes away
// those the new file got by itself but `from` lacks (an access list
// inherited from the folder). False when one cannot be copied or removed:
// the rename would then change the file.
bool copyAttributes(const std::string& from, int fd) {
    const auto wanted = attributeNames(from.c_str(), -1);
    const auto had = attributeNames(nullptr, fd);
    if (!wanted || !had)
        return false;
    for (const std::string& name : *wanted) {
        const auto value = attributeValue(from.c_str(), -1, name);
        if (!value)
            return false;
        if (attributeValue(nullptr, fd, name) == value)
            continue;
        if (fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    for (const std::string& name : *had)
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() && fremovexattr(fd, name.c_str()) != 0)
            return false;
    return true;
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
Atomic writeByRename(const std::string& target, const struct stat* existing, const QByteArray& bytes, int& error,
                     FileStamp& stamp) {
    const std::string folder = folderOf(target);
    std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    name.resize(std::min<size_t>(name.size(), 200)); // room for the suffix within a name's limit
    // One fixed name per file: what a killed save left there is replaced
    // by the next save instead of piling up. Never opened through a link.
    const std::string temp = folder + "/." + name + ".larkspur-new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0)
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
    }
    if (!writeAll(fd, bytes)) {
        error = errno;
        discard();
        return Atomic::Failed;
    }
    if (existing) {
        // The attributes and the mode after the contents: a write takes a
        // file's capabilities and set-id bits away.
        struct stat made;
        if (!copyAttributes(target, fd) || fchmod(fd, existing->st_mode & 07777) != 0 || fstat(fd, &made) != 0 ||
            (made.st_mode & 07777) != (existing->st_mode & 07777)) {
            error = errno;
            discard();
            return Atomic::NotPossible;
        }
    } else {
        // A new file gets the permissions the user's umask allows.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    if (fsync(fd) != 0) {
        error = errno;
        discard();
        return Atomic::Failed;
    }
    if (struct stat done; fstat(fd, &done) == 0)
        stamp = StampOf(done);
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

std::string baseName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string cacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && home[0])
        return std::string(home) + "/.cache";
    return {};
}

// While a file is overwritten in place, its old contents wait in a copy, and
// its new contents in another (complete before the file is touched). Both
// are named after the file's device and inode, so that every name of a
// hard-linked file finds them: in the user's cache folder, or beside the
// file when the cache cannot take them.
struct CopyPlace {
    std::string old;
    std::string unsaved;
};

std::string inodeKey(const struct stat& st) {
    return std::to_string(quint64(st.st_dev)) + '-' + std::to_string(quint64(st.st_ino));
}

std::vector<CopyPlace> copyPlaces(const std::string& target, const struct stat& st) {
    std::vector<CopyPlace> places;
    const std::string key = inodeKey(st);
    if (const std::string cache = cacheFolder(); !cache.empty()) {
        const std::string stem = cache + "/larkspur/kept/" + key;
        places.push_back({stem + ".larkspur-old", stem + ".larkspur-new"});
    }
    const std::string stem = folderOf(target) + "/." + key;
    places.push_back({stem + ".larkspur-old", stem + ".larkspur-new"});
    return places;
}

// Where earlier versions kept the old contents: beside the file under its
// name, or in the cache folder under the file's whole path.
std::vector<std::string> earlierCopyNames(const std::string& target) {
    std::string name = baseName(target);
    name.resize(std::min<size_t>(name.size(), 200));
    std::vector<std::string> names{folderOf(target) + "/." + name + ".larkspur-old"};
    if (const std::string cache = cacheFolder(); !cache.empty()) {
        std::string flat;
        for (char c : target)
            flat += c == '/' ? '%' : c;
        if (flat.size() > 240)
            flat = flat.substr(flat.size() - 240);
        names.push_back(cache + "/larkspur/kept/" + flat + ".larkspur-old");
    }
    return names;
}

// After a good save no copy of the file's is needed any more: one left by a
// save that was interrupted earlier would otherwise be reported at every
// open. `st` is the file as it was before the save.
void removeKeptCopies(const std::string& target, const struct stat& st) {
    for (const CopyPlace& place : copyPlaces(target, st)) {
        unlink(place.old.c_str());
        unlink(place.unsaved.c_str());
    }
    for (const std::string& name : earlierCopyNames(target))
        unlink(name.c_str());
}

bool makeFolders(const std::string& folder) {
    for (std::string::size_type at = 1; at != std::string::npos;) {
        at = folder.find('/', at + 1);
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Writes `copy` whole or not at all: under another name, synced, then
// renamed. `fill` writes the contents to the descriptor it is given.
bool writeCopy(const std::string& copy, const std::function<bool(int)>& fill) {
    if (!makeFolders(folderOf(copy)))
        return false;
    const std::string part = copy + ".part";
    int to = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (to < 0)
        return false;
    bool ok = fill(to) && fsync(to) == 0;
    ok = close(to) == 0 && ok;
    if (!ok || rename(part.c_str(), copy.c_str()) != 0) {
        unlink(part.c_str());
        return false;
    }
    syncFolder(folderOf(copy));
    return true;
}

// Copies `size` bytes of the file `from` to `to`.
bool copyContents(int from, off_t size, int to) {
    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    off_t offset = 0;
    while (offset < size) {
        const ssize_t n = pread(from, buffer.data(), size_t(buffer.size()), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (pwrite(to, buffer.constData(), size_t(n), offset) != n)
            return false;
        offset += n;
    }
    return true;
}

// Overwrites the file itself: its identity (owner, links, attributes)
// stays. First the old and the new contents are each put whole and synced
// into copies of their own; then the space is reserved, so that a full disk
// is found out while the file is still whole; then the new contents go over
// the old in one pass. A save killed at any moment leaves the file old or
// new, or torn with both versions whole in the copies, which every name of
// the file finds (KeptCopyOf). The copies go once the file is complete.
FileWriteResult writeInPlace(const std::string& target, const QByteArray& bytes) {
    int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    CopyPlace copies;
    if (known && st.st_size > 0) {
        // Without a copy (no room anywhere) the save still goes ahead, as
        // it always could.
        for (const CopyPlace& place : copyPlaces(target, st)) {
            if (!writeCopy(place.old, [&](int to) { return copyContents(fd, st.st_size, to); }))
                continue;
            copies.old = place.old;
            if (writeCopy(place.unsaved, [&](int to) { return writeAll(to, bytes); }))
                copies.unsaved = place.unsaved;
            break;
        }
    }
    const auto dropCopies = [&] {
        for (const std::string& copy : {copies.unsaved, copies.old})
            if (!copy.empty())
                unlink(copy.c_str());
    };
    // The space is reserved without changing the file's size, so the file
    // is still the old one if the disk turns out to be full.
    if (known && bytes.size() > st.st_size) {
        if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP &&
            errno != ENOSYS && errno != EINVAL) {
            const int error = errno;
            close(fd);
            dropCopies();
            return failure(error);
        }
    }
    // A failure from here on may have torn the file: the copies stay.
    if (!writeAll(fd, bytes) || ftruncate(fd, off_t(bytes.size())) != 0 || fsync(fd) != 0) {
        int error = errno;
        close(fd);
        return failure(error);
    }
    FileWriteResult r;
    if (struct stat done; fstat(fd, &done) == 0)
        r.stamp = StampOf(done);
    if (close(fd) != 0)
        return failure(errno);
    if (known)
        removeKeptCopies(target, st);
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
        FileStamp stamp;
        Atomic made = writeByRename(target, nullptr, bytes, error, stamp);
        if (made != Atomic::Done) {
            FileWriteResult r = failure(error);
            // A folder that is there but takes no files (/proc, /sys).
            struct stat folder;
            if (error == ENOENT && stat(folderOf(target).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
                r.error = QStringLiteral("このフォルダーにはファイルを作成できません");
            return r;
        }
        FileWriteResult r;
        r.ok = true;
        r.stamp = stamp;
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
    if (st.st_nlink == 1) {
        FileStamp stamp;
        Atomic done = writeByRename(target, &st, bytes, error, stamp);
        if (done == Atomic::Done) {
            removeKeptCopies(target, st);
            FileWriteResult r;
            r.ok = true;
            r.stamp = stamp;
            return r;
        }
        // A full disk may still take the new contents in place of the old
        // ones, where a second whole copy does not fit.
        if (done == Atomic::Failed && !isOutOfSpace(error))
            return failure(error);
    }
    return writeInPlace(target, bytes);
}

QString WriteErrorReason(int errorCode) {
    switch (errorCode) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("ディスクの空き容量が足りません");
    case EACCES:
    case EPERM: return QStringLiteral("書き込む権限がありません");
    case EROFS: return QStringLiteral("読み取り専用のファイルシステムです");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("フォルダーがありません");
    default: return QString::fromLocal8Bit(std::strerror(errorCode));
    }
}

KeptCopy KeptCopyOf(const QString& path) {
    KeptCopy found;
    std::string target = QFile::encodeName(path).toStdString();
    int error = 0;
    struct stat st;
    if (target.empty() || !resolveLinks(target, error) || stat(target.c_str(), &st) != 0)
        return found;
    // A copy older than the file itself belonged to another file that had
    // the same inode before.
    struct statx born;
    const bool knowsBirth = statx(AT_FDCWD, target.c_str(), 0, STATX_BTIME, &born) == 0 && (born.stx_mask & STATX_BTIME);
    const auto usable = [&](const std::string& copy) {
        struct stat cs;
        if (stat(copy.c_str(), &cs) != 0 || !S_ISREG(cs.st_mode))
            return false;
        return !knowsBirth || born.stx_btime.tv_sec < cs.st_mtim.tv_sec ||
               (born.stx_btime.tv_sec == cs.st_mtim.tv_sec && born.stx_btime.tv_nsec <= cs.st_mtim.tv_nsec);
    };
    const auto name = [](const std::string& copy) { return QFile::decodeName(QByteArray::fromStdString(copy)); };
    for (const CopyPlace& place : copyPlaces(target, st)) {
        if (!usable(place.old))
            continue;
        found.old = name(place.old);
        if (usable(place.unsaved))
            found.unsaved = name(place.unsaved);
        return found;
    }
    for (const std::string& copy : earlierCopyNames(target))
        if (usable(copy)) {
            found.old = name(copy);
            break;
        }
    return found;
}

} // namespace larkspur
