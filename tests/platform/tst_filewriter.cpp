// Writing whole files: atomic where a rename keeps the file what it was, in
// place where it would not, and never through or over what may not be
// written. The cases that need another user run in a child process that
// drops to that user; they need root to set up and are skipped otherwise.
#include "platform/FileWriter.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace larkspur;

namespace {
// Ids no account uses: the child acts as a user who owns nothing else.
constexpr uid_t kOwner = 47101;
constexpr uid_t kOther = 47102;
constexpr gid_t kGroup = 47103;

struct stat statOf(const QString& path) {
    struct stat st {};
    lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Runs `work` in a child process as `uid`/`gid`; true when it returned true.
bool runAs(uid_t uid, gid_t gid, const std::function<bool()>& work) {
    pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(2);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An access list as the kernel keeps it in system.posix_acl_*: version 2,
// then (tag, permissions, id) entries in tag order.
constexpr quint16 kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOtherEntry = 0x20;
constexpr quint32 kNoId = 0xFFFFFFFF;
QByteArray accessList(std::initializer_list<std::tuple<quint16, quint16, quint32>> entries) {
    QByteArray blob;
    const auto put = [&blob](auto v) { blob.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(quint32(2));
    for (const auto& [tag, permissions, id] : entries) {
        put(tag);
        put(permissions);
        put(id);
    }
    return blob;
}
// rw for the owner and for kOwner, r for the group.
const QByteArray kAccessList = accessList({{kUserObj, 6, kNoId},
                                           {kUser, 6, 47101},
                                           {kGroupObj, 4, kNoId},
                                           {kMask, 6, kNoId},
                                           {kOtherEntry, 0, kNoId}});

bool setAttribute(const QString& file, const QByteArray& name, const QByteArray& value) {
    return setxattr(QFile::encodeName(file).constData(), name.constData(), value.constData(), size_t(value.size()),
                    0) == 0;
}

// The attribute's value; a null array when the file has none of that name.
QByteArray attribute(const QString& file, const QByteArray& name) {
    QByteArray value(4096, '\0');
    const ssize_t n = getxattr(QFile::encodeName(file).constData(), name.constData(), value.data(), 4096);
    return n < 0 ? QByteArray() : value.left(n);
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList(QStringList() << "*larkspur-*", QDir::Files | QDir::Hidden);
}
} // namespace

class TestFileWriter : public QObject {
    Q_OBJECT
private:
    QTemporaryDir* dir = nullptr;
    QString path(const QString& name) const { return dir->filePath(name); }
    void requireRoot() {
        if (geteuid() != 0)
            QSKIP("needs root to create another user's files");
        // The child must be able to reach the folder.
        QVERIFY(chmod(QFile::encodeName(dir->path()).constData(), 0755) == 0);
    }

    QTemporaryDir cache;

private Q_SLOTS:
    // Copies kept by in-place saves go to a cache folder of the test's own.
    void initTestCase() { qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path())); }
    void init() { dir = new QTemporaryDir; }
    void cleanup() { delete dir; }

    void newFileAndReplacedFile();
    void permissionsAreKept();
    void hardLinkSeesTheNewText();
    void symbolicLinkStaysALink_data();
    void symbolicLinkStaysALink();
    void shorterTextLeavesNoTail();
    void whatCannotBeWrittenIsRefused();
    void anotherOwnersFileKeepsItsOwner();
    void folderTheUserCannotWrite();
    void othersFileWithGroupWriteIsWrittenInPlace();
    void readOnlyFileIsRefusedForItsUser();
    void failureSaysWhy_data();
    void failureSaysWhy();
    void fullDiskTakesTheNewContentsInPlace();
    void attributesAreKept_data();
    void attributesAreKept();
    void accessListOfTheFolderIsNotAdded();
};

void TestFileWriter::newFileAndReplacedFile() {
    FileWriteResult r = WriteWholeFile(path("a.html"), "first");
    QVERIFY(r.ok);
    QCOMPARE(ReadFileBytes(path("a.html")), QByteArray("first"));
    ino_t before = statOf(path("a.html")).st_ino;
    r = WriteWholeFile(path("a.html"), "second");
    QVERIFY(r.ok);
    QVERIFY(!r.inPlace);
    QCOMPARE(ReadFileBytes(path("a.html")), QByteArray("second"));
    QVERIFY(statOf(path("a.html")).st_ino != before); // replaced by a rename
    QCOMPARE(leftovers(dir->path()), QStringList());
}

void TestFileWriter::permissionsAreKept() {
    QVERIFY(WriteFileBytes(path("a.cgi"), "old"));
    QVERIFY(chmod(QFile::encodeName(path("a.cgi")).constData(), 0750) == 0);
    QVERIFY(WriteWholeFile(path("a.cgi"), "new").ok);
    QCOMPARE(statOf(path("a.cgi")).st_mode & 07777, mode_t(0750));
    QCOMPARE(ReadFileBytes(path("a.cgi")), QByteArray("new"));
}

void TestFileWriter::hardLinkSeesTheNewText() {
    QVERIFY(WriteFileBytes(path("a.html"), "old text"));
    QVERIFY(link(QFile::encodeName(path("a.html")).constData(), QFile::encodeName(path("b.html")).constData()) == 0);
    FileWriteResult r = WriteWholeFile(path("a.html"), "new");
    QVERIFY(r.ok);
    QVERIFY(r.inPlace);
    QCOMPARE(ReadFileBytes(path("b.html")), QByteArray("new"));
    QCOMPARE(statOf(path("a.html")).st_nlink, nlink_t(2));
}

void TestFileWriter::symbolicLinkStaysALink_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("relative, other folder") << "real/page.html";
    QTest::newRow("absolute") << "ABS";
    QTest::newRow("link to a link") << "CHAIN";
}

void TestFileWriter::symbolicLinkStaysALink() {
    QFETCH(QString, target);
    QVERIFY(QDir(dir->path()).mkpath("real"));
    QVERIFY(WriteFileBytes(path("real/page.html"), "old"));
    QString linkTarget = target;
    if (target == "ABS")
        linkTarget = path("real/page.html");
    if (target == "CHAIN") {
        QVERIFY(symlink("real/page.html", QFile::encodeName(path("middle.html")).constData()) == 0);
        linkTarget = "middle.html";
    }
    QVERIFY(symlink(QFile::encodeName(linkTarget).constData(), QFile::encodeName(path("link.html")).constData()) == 0);
    QVERIFY(WriteWholeFile(path("link.html"), "new").ok);
    QVERIFY(S_ISLNK(statOf(path("link.html")).st_mode));
    char written[4096] = {};
    QVERIFY(readlink(QFile::encodeName(path("link.html")).constData(), written, sizeof written - 1) > 0);
    QCOMPARE(QString::fromLocal8Bit(written), linkTarget); // the link itself is untouched
    QCOMPARE(ReadFileBytes(path("real/page.html")), QByteArray("new"));
    QCOMPARE(leftovers(path("real")), QStringList());
}

void TestFileWriter::shorterTextLeavesNoTail() {
    QVERIFY(WriteFileBytes(path("a.html"), "a long old text"));
    QVERIFY(link(QFile::encodeName(path("a.html")).constData(), QFile::encodeName(path("b.html")).constData()) == 0);
    QVERIFY(WriteWholeFile(path("a.html"), "short").inPlace);
    QCOMPARE(ReadFileBytes(path("a.html")), QByteArray("short"));
    QVERIFY(WriteWholeFile(path("a.html"), "").ok);
    QCOMPARE(statOf(path("b.html")).st_size, off_t(0));
}

void TestFileWriter::whatCannotBeWrittenIsRefused() {
    QVERIFY(QDir(dir->path()).mkpath("folder"));
    FileWriteResult r = WriteWholeFile(path("folder"), "x");
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!WriteWholeFile(path("missing/a.html"), "x").ok);
    QVERIFY(!WriteWholeFile(QString(), "x").ok);
    QVERIFY(symlink("self.html", QFile::encodeName(path("self.html")).constData()) == 0);
    QVERIFY(!WriteWholeFile(path("self.html"), "x").ok); // a link loop
}

void TestFileWriter::anotherOwnersFileKeepsItsOwner() {
    // Root saving a user's file: the rename keeps the owner and group.
    requireRoot();
    QVERIFY(WriteFileBytes(path("a.html"), "old"));
    QVERIFY(chown(QFile::encodeName(path("a.html")).constData(), kOwner, kGroup) == 0);
    QVERIFY(chmod(QFile::encodeName(path("a.html")).constData(), 0664) == 0);
    QVERIFY(WriteWholeFile(path("a.html"), "new").ok);
    struct stat st = statOf(path("a.html"));
    QCOMPARE(st.st_uid, kOwner);
    QCOMPARE(st.st_gid, kGroup);
    QCOMPARE(st.st_mode & 07777, mode_t(0664));
}

void TestFileWriter::folderTheUserCannotWrite() {
    // A web server's document root: the user may write the page and the
    // settings file but not add files to the folder.
    requireRoot();
    QVERIFY(QDir(dir->path()).mkpath("docroot"));
    const QString page = path("docroot/index.html");
    const QString settings = path("docroot/larkspur.ini");
    QVERIFY(WriteFileBytes(page, "old"));
    QVERIFY(WriteFileBytes(settings, "[Tag]\r\nFront=<B>\r\n"));
    for (const QString& file : {page, settings})
        QVERIFY(chown(QFile::encodeName(file).constData(), kOwner, kGroup) == 0);
    QVERIFY(chmod(QFile::encodeName(path("docroot")).constData(), 0755) == 0);
    QVERIFY(runAs(kOwner, kGroup, [&] {
        if (!WriteWholeFile(page, "new page").ok)
            return false;
        IniFile ini(settings);
        ini.WriteString("Tag", "Front", "<I>");
        return ini.UpdateFile().isEmpty();
    }));
    QCOMPARE(ReadFileBytes(page), QByteArray("new page"));
    QCOMPARE(ReadFileBytes(settings), QByteArray("[Tag]\r\nFront=<I>\r\n"));
    QCOMPARE(statOf(page).st_uid, kOwner);
}

void TestFileWriter::othersFileWithGroupWriteIsWrittenInPlace() {
    // A shared folder: the page belongs to a colleague and the group may
    // write it. A rename would make the saver its owner.
    requireRoot();
    QVERIFY(QDir(dir->path()).mkpath("shared"));
    QVERIFY(chmod(QFile::encodeName(path("shared")).constData(), 0777) == 0);
    const QString page = path("shared/index.html");
    QVERIFY(WriteFileBytes(page, "old"));
    QVERIFY(chown(QFile::encodeName(page).constData(), kOwner, kGroup) == 0);
    QVERIFY(chmod(QFile::encodeName(page).constData(), 0664) == 0);
    QVERIFY(runAs(kOther, kGroup, [&] { return WriteWholeFile(page, "new").inPlace; }));
    QCOMPARE(ReadFileBytes(page), QByteArray("new"));
    struct stat st = statOf(page);
    QCOMPARE(st.st_uid, kOwner);
    QCOMPARE(st.st_mode & 07777, mode_t(0664));
    QCOMPARE(leftovers(path("shared")), QStringList());
}

void TestFileWriter::readOnlyFileIsRefusedForItsUser() {
    // The folder would allow a rename, but the file itself is read-only.
    requireRoot();
    QVERIFY(QDir(dir->path()).mkpath("mine"));
    QVERIFY(chown(QFile::encodeName(path("mine")).constData(), kOwner, kGroup) == 0);
    const QString page = path("mine/index.html");
    QVERIFY(WriteFileBytes(page, "keep"));
    QVERIFY(chown(QFile::encodeName(page).constData(), kOwner, kGroup) == 0);
    QVERIFY(chmod(QFile::encodeName(page).constData(), 0444) == 0);
    QVERIFY(runAs(kOwner, kGroup, [&] { return !WriteWholeFile(page, "new").ok; }));
    QCOMPARE(ReadFileBytes(page), QByteArray("keep"));
}

void TestFileWriter::failureSaysWhy_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing folder" << "フォルダーがありません";
    QTest::newRow("below a file") << "below a file" << "フォルダーがありません";
    QTest::newRow("read-only file system") << "read-only" << "読み取り専用のファイルシステムです";
    QTest::newRow("disk full") << "full" << "ディスクの空き容量が足りません";
    QTest::newRow("no right to write") << "no right" << "書き込む権限がありません";
    QTest::newRow("a folder: the system's text") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
}

void TestFileWriter::failureSaysWhy() {
    QFETCH(QString, where);
    QFETCH(QString, reason);
    std::unique_ptr<TmpfsMount> disk;
    QString target = path("a.html");
    const QByteArray old = "old";
    QByteArray next = "new";
    if (where == "missing folder") {
        target = path("missing/a.html");
    } else if (where == "below a file") {
        QVERIFY(WriteFileBytes(path("file"), old));
        target = path("file/a.html");
    } else if (where == "folder") {
        QVERIFY(QDir(dir->path()).mkpath("folder"));
        target = path("folder");
    } else if (where == "read-only" || where == "full") {
        disk = std::make_unique<TmpfsMount>(path("disk"), 64 << 10, where == "read-only");
        if (!disk->Mounted())
            QSKIP("needs root to mount a file system");
        target = path("disk/a.html");
        if (where == "full") {
            QVERIFY(WriteFileBytes(target, old));
            next = QByteArray(128 << 10, 'n');
        }
    } else if (where == "no right") {
        requireRoot();
        QVERIFY(WriteFileBytes(target, old));
        QVERIFY(chown(QFile::encodeName(target).constData(), kOwner, kGroup) == 0);
        QVERIFY(chmod(QFile::encodeName(target).constData(), 0444) == 0);
        QVERIFY(runAs(kOwner, kGroup, [&] {
            const FileWriteResult r = WriteWholeFile(target, next);
            return !r.ok && r.error == reason;
        }));
        QCOMPARE(ReadFileBytes(target), old);
        return;
    }
    const FileWriteResult r = WriteWholeFile(target, next);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, reason);
    if (where == "full") {
        QCOMPARE(ReadFileBytes(target), old);
        QCOMPARE(leftovers(path("disk")), QStringList());
    }
}

void TestFileWriter::fullDiskTakesTheNewContentsInPlace() {
    // The old and the new contents do not fit side by side, the new ones
    // alone do: the file is written in place.
    TmpfsMount disk(path("disk"), 64 << 10);
    if (!disk.Mounted())
        QSKIP("needs root to mount a file system");
    const QString target = path("disk/page.html");
    QVERIFY(WriteFileBytes(target, QByteArray(40 << 10, 'o')));
    const QByteArray next(44 << 10, 'n');
    const FileWriteResult r = WriteWholeFile(target, next);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.inPlace);
    QCOMPARE(ReadFileBytes(target), next);
    QCOMPARE(leftovers(path("disk")), QStringList());
}

void TestFileWriter::attributesAreKept_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("byOwner"); // saved by the file's owner, else by root
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("user attribute") << QByteArray("user.comment") << QByteArray("下書き") << false << false;
    QTest::newRow("empty user attribute") << QByteArray("user.flag") << QByteArray() << true << false;
    QTest::newRow("access list") << QByteArray("system.posix_acl_access") << kAccessList << false << false;
    QTest::newRow("access list, saved by the owner")
        << QByteArray("system.posix_acl_access") << kAccessList << true << false;
    // Only an administrator may set it on the new file: written in place.
    QTest::newRow("security attribute") << QByteArray("security.larkspur") << QByteArray("label") << true << true;
}

void TestFileWriter::attributesAreKept() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(bool, byOwner);
    QFETCH(bool, inPlace);
    requireRoot();
    // A folder of the owner's, so that either saver may rename in it.
    QVERIFY(QDir(dir->path()).mkpath("mine"));
    QVERIFY(chown(QFile::encodeName(path("mine")).constData(), kOwner, kGroup) == 0);
    const QString file = path("mine/page.html");
    QVERIFY(WriteFileBytes(file, "old"));
    QVERIFY(chown(QFile::encodeName(file).constData(), kOwner, kGroup) == 0);
    QVERIFY(chmod(QFile::encodeName(file).constData(), 0640) == 0);
    if (!setAttribute(file, name, value)) {
        if (errno == ENOTSUP)
            QSKIP("the file system keeps no such attributes");
        QFAIL(qPrintable(QString::fromLocal8Bit(std::strerror(errno))));
    }
    const QByteArray kept = attribute(file, name); // as the file system stores it
    QVERIFY(!kept.isNull());
    const mode_t mode = statOf(file).st_mode & 07777;
    const auto save = [&] {
        const FileWriteResult r = WriteWholeFile(file, "new");
        return r.ok && r.inPlace == inPlace;
    };
    QVERIFY(byOwner ? runAs(kOwner, kGroup, save) : save());
    QCOMPARE(ReadFileBytes(file), QByteArray("new"));
    QVERIFY(!attribute(file, name).isNull()); // an empty value compares equal to none
    QCOMPARE(attribute(file, name), kept);
    QCOMPARE(statOf(file).st_mode & 07777, mode);
    QCOMPARE(statOf(file).st_uid, kOwner);
    QCOMPARE(leftovers(path("mine")), QStringList());
}

void TestFileWriter::accessListOfTheFolderIsNotAdded() {
    // New files in the folder inherit its default access list; the file
    // being saved has none, and must not get one by the save.
    QVERIFY(QDir(dir->path()).mkpath("shared"));
    const QString file = path("shared/page.html");
    QVERIFY(WriteFileBytes(file, "old"));
    QVERIFY(chmod(QFile::encodeName(file).constData(), 0644) == 0);
    const QByteArray inherited = accessList({{kUserObj, 7, kNoId},
                                             {kUser, 7, 47101},
                                             {kGroupObj, 5, kNoId},
                                             {kMask, 7, kNoId},
                                             {kOtherEntry, 5, kNoId}});
    if (!setAttribute(path("shared"), "system.posix_acl_default", inherited))
        QSKIP("the file system keeps no access lists");
    QVERIFY(WriteWholeFile(file, "new").ok);
    QCOMPARE(ReadFileBytes(file), QByteArray("new"));
    QVERIFY(attribute(file, "system.posix_acl_access").isNull());
    QCOMPARE(statOf(file).st_mode & 07777, mode_t(0644));
}

QTEST_MAIN(TestFileWriter)
#include "tst_filewriter.moc"
