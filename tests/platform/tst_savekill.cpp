// A save that is killed loses nothing: a 20 MB document is saved again and
// again by a child process that is killed at a random moment, and the file on
// disk is always exactly the old or exactly the new contents. Where the file
// is overwritten in place (it has a second hard link, in another folder), a
// kill half-way may leave a mix on disk, but then the old contents are whole
// in the kept copy (and the new ones, mostly, in a copy of their own), which
// the file's other name finds as well.
#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace larkspur;

namespace {
// Version `n` of the document: every 4 KiB block carries the version, so a
// mix of two versions never equals either; odd versions are a little shorter.
QByteArray version(int n) {
    QByteArray block(4096, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char('a' + (i + n) % 26);
    const QByteArray tag = QByteArray::number(n).rightJustified(10, '0');
    block.replace(0, tag.size(), tag);
    return block.repeated(20 * 256).left((20 << 20) - (n % 2) * 3000);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

class TestSaveKill : public QObject {
    Q_OBJECT
    QTemporaryDir cache;

private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path())); }
    void killedSaves_data();
    void killedSaves();
};

void TestSaveKill::killedSaves_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("rename") << false;
    QTest::newRow("in place (hard link)") << true;
}

void TestSaveKill::killedSaves() {
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    QByteArray current = version(0);
    QVERIFY(WriteWholeFile(path, current).ok);
    const QString other = dir.filePath("other/link.html");
    QVERIFY(QDir(dir.path()).mkdir("other"));
    if (inPlace)
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);

    // How long one whole save takes here, to spread the kills over it.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(WriteWholeFile(path, version(1)).inPlace == inPlace);
    const qint64 saveUs = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);
    current = version(1);
    QVERIFY(KeptCopyOf(path).old.isEmpty()); // a finished save leaves no copy

    QRandomGenerator random(20261212);
    int killed = 0, finished = 0, mixed = 0;
    for (int n = 2; n < 202; ++n) {
        const QByteArray next = version(n);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0)
            _exit(WriteWholeFile(path, next).ok ? 0 : 1);
        usleep(useconds_t(random.bounded(int(saveUs * 3 / 2))));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        const QByteArray disk = read(path);
        if (inPlace)
            QVERIFY(read(other) == disk); // one file, two names
        if (disk == next) {
            ++finished;
            current = next;
        } else if (disk == current) {
            ++killed;
        } else {
            // Only an in-place save can leave a mix, and then the old
            // contents are whole in the kept copy.
            QVERIFY2(
                inPlace,
                qPrintable(QStringLiteral("save %1 left %2 bytes that are neither version").arg(n).arg(disk.size())));
            const KeptCopy kept = KeptCopyOf(path);
            QVERIFY2(!kept.old.isEmpty(), "no kept copy after a half-done save");
            QVERIFY(read(kept.old) == current);
            QVERIFY(kept.unsaved.isEmpty() || read(kept.unsaved) == next);
            // Opening the file through its other name finds the same copies.
            const KeptCopy seenByLink = KeptCopyOf(other);
            QCOMPARE(seenByLink.old, kept.old);
            QCOMPARE(seenByLink.unsaved, kept.unsaved);
            ++mixed;
            // The user takes the old contents back, through the other name.
            QVERIFY(WriteWholeFile(other, read(kept.old)).ok);
            QVERIFY(KeptCopyOf(path).old.isEmpty());
            QVERIFY(KeptCopyOf(other).old.isEmpty());
        }
    }
    // A killed save leaves at most a file or two of its own behind, which
    // the next save replaces.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() <= 3);
    QVERIFY(QDir(cache.filePath("larkspur/kept")).entryList(QDir::Files | QDir::Hidden).size() <= 4);
    qInfo("%s: %d finished, %d killed before the new contents, %d half-done with the old kept", QTest::currentDataTag(),
          finished, killed, mixed);
    QVERIFY(finished > 0 && killed + mixed > 0); // the kills came at different moments
}

QTEST_GUILESS_MAIN(TestSaveKill)
#include "tst_savekill.moc"
