// The page checker with the real service (Java and the jar that
// scripts/install-deps.sh fetches), started once for all tests: findings at
// their places, pages in Shift_JIS and with emoji, style sheets, the latest
// text winning, a killed service started again, and `larkspur --check`
// with its exit codes and the service ending with it.
#include "check/CheckCommand.h"
#include "check/PageChecker.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace larkspur;
using namespace larkspur::check;

namespace {
// Built from the LARKSPUR_SOURCE_DIR macro at compile time, so the test finds the jar in the
// source tree wherever it runs. initTestCase stops at once with an install hint if the file is
// absent. The "no Java" and "Java too old" rows of cannotStart reuse it, so only the Java side is
// broken there.
const QString kJar = QStringLiteral(LARKSPUR_SOURCE_DIR "/third_party/vnu/vnu.jar");

// Sets only the jar. Every other field keeps the ServiceOptions default; cannotStart builds its
// own options when it needs a different java.
ServiceOptions testOptions() {
    ServiceOptions o;
    o.jar = kJar;
    return o;
}

// The processes whose parent is `parent`.
QList<qint64> childrenOf(qint64 parent) {
    // Linux only: each numeric directory under /proc is a process. Entries such as "self" fail the
    // number test and are skipped.
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        // A process can end between the listing and this open; a failed open just skips it.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name in stat sits in parentheses and may itself hold spaces or ')', so the
        // split starts two characters past the last ')'. For "1234 (java) S 1200 …" that leaves "S
        // 1200 …", so fields[0] is the state and fields[1] the parent id 1200.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            found << pid;
    }
    return found;
}

// Signal 0 sends nothing and only tests that the process exists. The pid > 0 guard matters because
// kill with 0 or -1 would address a process group or every process; an unset id of 0 or -1
// therefore reads as not alive.
bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }
} // namespace

class TestPageChecker : public QObject {
    Q_OBJECT
private:
    // One checker shared by every test function, so the service starts once. It is created in
    // initTestCase and deleted in cleanupTestCase, which also checks that its Java process ends
    // with it.
    PageChecker* checker = nullptr;
    // Revisions answered per key, in the order onFindings delivered them. check() numbers its next
    // revision from this count and waits for it to grow. Each test uses its own key so the counts
    // do not mix.
    QMap<quintptr, QList<quint64>> answered;
    // Findings of the latest answer per key; each answer overwrites the previous one.
    QMap<quintptr, std::vector<Finding>> last;
    // Every onFailed message. It is never cleared, so after one failure every later check() stops
    // waiting at once, and tests assert that the list is empty.
    QStringList failures;

    std::vector<Finding> check(quintptr key, const QByteArray& bytes, const QString& type);
    QStringList placed(const QByteArray& utf8, const std::vector<Finding>& findings);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void faultsAtTheirPlaces();
    void validPageListsNothing();
    void legacyEncodingsAndEmoji_data();
    void legacyEncodingsAndEmoji();
    void styleSheet();
    void latestTextWins();
    void killedServiceStartsAgain();
    void commandLine_data();
    void commandLine();
    void serviceEndsWithAKilledProgram();
    void cannotStart_data();
    void cannotStart();
};

void TestPageChecker::initTestCase() {
    QVERIFY2(QFileInfo(kJar).isFile(), "the checker's jar is missing: run scripts/install-deps.sh");
    checker = new PageChecker(testOptions(), this);
    // Records the revision before the findings. A waiting check() sees the count grow only after
    // last[key] is already set.
    checker->onFindings = [this](quintptr key, quint64 revision, const std::vector<Finding>& findings) {
        answered[key] << revision;
        last[key] = findings;
    };
    checker->onFailed = [this](const QString& message) { failures << message; };
    // The first check starts the service.
    check(1, "<!DOCTYPE html><html lang=en><title>t</title>", ContentTypeFor(false, "utf-8"));
}

void TestPageChecker::cleanupTestCase() {
    const qint64 pid = checker->Service().ProcessId();
    QVERIFY(alive(pid));
    delete checker;
    QVERIFY(!alive(pid)); // ended with its owner
}

// Numbers each request one past the answers already received for the key: 1, 2, 3… as long as
// every earlier check was answered. The wait ends on an answer or on any failure, old or new. On a
// timeout it only warns and returns last[key], which is then a stale or default-constructed empty
// list, and the test's own comparisons fail.
std::vector<Finding> TestPageChecker::check(quintptr key, const QByteArray& bytes, const QString& type) {
    const int before = answered[key].size();
    checker->Check(key, CheckJob{quint64(before + 1), bytes, type});
    // Two minutes, because the first check has to start Java and load the jar.
    if (!QTest::qWaitFor([&] { return answered[key].size() > before || !failures.isEmpty(); }, 120000))
        qWarning("no answer");
    return last[key];
}

// Turns findings into "kind text" strings such as "エラー <img src=\"a.png\">". The text is the slice
// of the checked source that RangeOf points at. Its start and end index into utf8 through
// QByteArray::mid, so they are byte offsets into the same bytes the PositionMap was built from.
QStringList TestPageChecker::placed(const QByteArray& utf8, const std::vector<Finding>& findings) {
    const PositionMap map(utf8);
    QStringList out;
    for (const Finding& f : findings) {
        const auto r = map.RangeOf(f);
        out << KindName(f.kind) + u' ' + QString::fromUtf8(utf8.mid(r.start, r.end - r.start));
    }
    return out;
}

void TestPageChecker::faultsAtTheirPlaces() {
    // CRLF line ends, a tab and multibyte text come before the faults, so each finding's place has
    // to survive all three.
    const QByteArray page = "<!DOCTYPE html>\r\n<html lang=\"ja\"><head><title>見出し</title></head>\r\n<body>\r\n"
                            "<p>日本語\t<img src=\"a.png\"><p id=x><p id=x>\r\n<foo>x</foo></body></html>\r\n";
    const auto findings = check(2, page, ContentTypeFor(false, "utf-8"));
    QVERIFY(failures.isEmpty());
    QCOMPARE(placed(page, findings), QStringList({"エラー <img src=\"a.png\">", "エラー <p id=x>", "警告 <p id=x>",
                                                  "エラー <foo>", "エラー <foo>"}));
    // Index 1 is the first "<p id=x>" error in the order compared just above.
    QVERIFY(findings[1].message.startsWith("Duplicate ID"));
}

void TestPageChecker::validPageListsNothing() {
    const QByteArray page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head><meta charset=\"utf-8\"><title>ようこそ</title>"
                            "</head>\n<body><h1>ようこそ</h1><p>本文です。<img src=\"a.png\" alt=\"写真\"></p></body>\n</html>\n";
    // The page has a charset and the image has alt text, so not even an information message is
    // expected.
    QCOMPARE(check(3, page, ContentTypeFor(false, "utf-8")).size(), size_t(0));
}

void TestPageChecker::legacyEncodingsAndEmoji_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    // ① and 髙 are NEC and IBM characters that browsers read in these pages.
    const QString page = "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"%1\"><title>t</title></head>\n"
                         "<body><p>①髙%2<img src=a.png></p></body></html>\n";
    QTest::newRow("Shift_JIS") << page.arg("Shift_JIS", "日本") << int(TextEncoding::Cp932);
    QTest::newRow("EUC-JP") << page.arg("EUC-JP", "日本") << int(TextEncoding::EucJp);
    // Each emoji is four bytes in UTF-8 and a surrogate pair in UTF-16, so the image after them
    // tests how positions count past characters outside the BMP.
    QTest::newRow("UTF-8 with emoji") << page.arg("utf-8", "😀😀") << int(TextEncoding::Utf8);
}

void TestPageChecker::legacyEncodingsAndEmoji() {
    QFETCH(QString, text);
    QFETCH(int, encoding);
    const auto e = TextEncoding(encoding);
    // The checker receives the page in the row's own encoding, with the matching charset in the
    // content type.
    const QByteArray bytes = TextCodec::encode(text.toUtf8(), e).bytes;
    auto findings = check(4, bytes, ContentTypeFor(false, CheckerCharset(e)));
    const DecodedText decoded = TextCodec::decode(bytes, e);
    // Zero unmapped bytes means the text survived the round trip, so decoded.utf8 holds exactly
    // the page that was checked.
    QCOMPARE(decoded.unmappedBytes, 0);
    // Runs before placed(), which reads the findings against decoded.utf8 rather than the bytes
    // that were sent. The second argument is true only for the UTF-8 row.
    AdjustForEncoding(findings, e == TextEncoding::Utf8, true);
    // The one error is the image's, found where the text has it; the
    // encoding itself is information.
    QStringList errors;
    for (const QString& p : placed(decoded.utf8, findings))
        if (p.startsWith("エラー"))
            errors << p;
    QCOMPARE(errors, QStringList({"エラー <img src=a.png>"}));
}

void TestPageChecker::styleSheet() {
    // The multibyte comment sits on a line before the fault, so the place of "colr: blue" depends
    // on counting across it.
    const QByteArray css = "body { color: red; }\n/* 日本語 */\np { colr: blue; }\n";
    // A first argument of true asks for a style sheet rather than a page.
    const auto findings = check(5, css, ContentTypeFor(true, "utf-8"));
    QCOMPARE(placed(css, findings), QStringList({"エラー blue"})); // the checker names the value
}

void TestPageChecker::latestTextWins() {
    // While the first check runs, two more texts come: the second is
    // replaced by the third before it is ever sent.
    const quintptr key = 6;
    // All three calls go out without waiting between them.
    checker->Check(key, CheckJob{1, "<!DOCTYPE html><title>1</title>", ContentTypeFor(false, "utf-8")});
    checker->Check(key, CheckJob{2, "<!DOCTYPE html><title>2</title><foo>", ContentTypeFor(false, "utf-8")});
    checker->Check(key, CheckJob{3, "<!DOCTYPE html><title>3</title><p>", ContentTypeFor(false, "utf-8")});
    // Busy is true at once, while the first job is still running.
    QVERIFY(checker->Busy(key));
    // Revision 2 is never answered: only the first and the last text reach the service.
    QTRY_COMPARE_WITH_TIMEOUT(answered[key], QList<quint64>({1, 3}), 60000);
    QVERIFY(!checker->Busy(key));
}

void TestPageChecker::killedServiceStartsAgain() {
    // QtTest runs the slots in declaration order, so cleanupTestCase later checks the process
    // started here, not this one.
    const qint64 pid = checker->Service().ProcessId();
    QVERIFY(alive(pid));
    ::kill(pid_t(pid), SIGKILL);
    // Either condition ends the wait: the checker has seen the loss, or at least the kill has
    // taken effect.
    QTRY_VERIFY_WITH_TIMEOUT(checker->Service().GetState() != CheckService::State::Ready || !alive(pid), 10000);
    // This check has to start a new service by itself; a failure message would mean no restart
    // happened.
    const auto findings = check(7, "<!DOCTYPE html><html lang=en><title>t</title><foo>", ContentTypeFor(false, "utf-8"));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // The element name appears in curly quotes in the message.
    QVERIFY(std::any_of(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.message.contains("“foo”"); }));
    QVERIFY(checker->Service().ProcessId() != pid);
}

void TestPageChecker::commandLine_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("valid page") << QStringList{"ok.html"} << 0 << QStringList() << "";
    // The column counts characters, not bytes. On "<p>日<img…" the '<' of img is character 5 (<, p,
    // >, 日, <), whereas in bytes 日 takes three and the column would be 7. The valid ok.html before
    // it prints nothing.
    QTest::newRow("a page with errors")
        << QStringList{"ok.html", "bad.html"} << 1
        << QStringList{"bad.html:2:5: エラー: 要素“img”には、特定の場合を除き属性“alt”が必要です。"
                       "詳しくは画像の代替テキストの付け方の手引きを見てください。"}
        << "";
    // Exit code 2 for a missing file outranks the clean ok.html, and the message goes to standard
    // error only.
    QTest::newRow("a file that does not exist") << QStringList{"ok.html", "none.html"} << 2 << QStringList()
                                                << "none.html: ファイルがありません\n";
    // A file that is neither HTML nor CSS is skipped with a note on standard error, and the run
    // still exits 0.
    QTest::newRow("not a page") << QStringList{"notes.txt"} << 0 << QStringList()
                                << "notes.txt: HTML でも CSS でもないため検査しません\n";
}

void TestPageChecker::commandLine() {
    QFETCH(QStringList, files);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    // A fresh directory per row, so the rows cannot see each other's files.
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("ok.html", "<!DOCTYPE html>\n<html lang=\"ja\"><title>t</title><p>本文</p></html>\n");
    write("bad.html", "<!DOCTYPE html><html lang=\"ja\"><title>t</title>\n<p>日<img src=a.png></p></html>\n");
    write("notes.txt", "text\n");
    QProcess p;
    // Run from the directory so the names print exactly as given on the command line.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(LARKSPUR_BUILD_DIR "/larkspur"), QStringList{"--check"} + files);
    // Two minutes, because the run starts Java itself.
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), exitCode);
    const QString printed = QString::fromLocal8Bit(p.readAllStandardOutput());
    // SkipEmptyParts drops the empty piece after the final newline, so a silent run compares equal
    // to an empty list.
    QCOMPARE(printed.split('\n', Qt::SkipEmptyParts), out);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()), err);
}

void TestPageChecker::serviceEndsWithAKilledProgram() {
    // A program killed while its check runs leaves no Java behind.
    QTemporaryDir dir;
    QFile page(dir.filePath("p.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><title>t</title>");
    page.close();
    QProcess p;
    p.start(QStringLiteral(LARKSPUR_BUILD_DIR "/larkspur"), {"--check", page.fileName()});
    QVERIFY(p.waitForStarted());
    QList<qint64> java;
    // Polls until the program has a child process, taken to be its Java; the assignment inside the
    // condition keeps the list for later.
    QTRY_VERIFY_WITH_TIMEOUT(!(java = childrenOf(p.processId())).isEmpty(), 10000);
    // On Unix QProcess::kill sends SIGKILL, so the program gets no chance to run any shutdown
    // code.
    p.kill();
    p.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(!alive(java.first()), 10000);
}

void TestPageChecker::cannotStart_data() {
    QTest::addColumn<QString>("java");
    QTest::addColumn<QString>("jar");
    QTest::addColumn<QString>("message");
    // The path does not exist, so starting Java fails, while the jar is the real one.
    QTest::newRow("no Java") << "/nonexistent/java" << kJar
                             << "ページの検査には Java が必要です。default-jre-headless パッケージをインストールしてください"
                                "（ほかの機能はこのまま使えます）。";
    // Plain "java" from the search path with a jar path that does not exist.
    QTest::newRow("no jar") << "java" << "/nonexistent/vnu.jar"
                            << "検査プログラム /nonexistent/vnu.jar が見つかりません。";
    // A Java older than the jar's class files says so and ends.
    QTest::newRow("Java too old") << "old-java" << kJar
                                  << "Java が古いためページを検査できません。Java 11 以上（default-jre-headless パッケージ）を"
                                     "インストールしてください。";
}

void TestPageChecker::cannotStart() {
    // Said once, in Japanese; the check asked for is dropped.
    QFETCH(QString, java);
    QFETCH(QString, jar);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // "old-java" is a row marker, replaced by a script in the temporary directory.
    if (java == u"old-java") {
        java = dir.filePath("java");
        QFile script(java);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script prints what a Java runtime prints when the class files are newer than it
        // supports, and exits 1. The checker has to recognise this text to give the "too old"
        // message.
        script.write("#!/bin/sh\necho 'Error: LinkageError occurred while loading main class nu.validator.servlet.Main' >&2\n"
                     "echo '\tjava.lang.UnsupportedClassVersionError: nu/validator/servlet/Main has been compiled by a "
                     "more recent version of the Java Runtime' >&2\nexit 1\n");
        script.close();
        // The owner's execute bit is added so the script can be started as the java program.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    ServiceOptions options;
    options.java = java;
    options.jar = jar;
    // A separate checker with no parent, so the shared service is left untouched and this one ends
    // with the function.
    PageChecker broken(options);
    QStringList said;
    broken.onFailed = [&](const QString& m) { said << m; };
    broken.Check(1, CheckJob{1, "<p>", ContentTypeFor(false, "utf-8")});
    // The whole list is compared, so the poll passes only while exactly one message has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(said, QStringList({message}), 10000);
    // After the failure the requested job is not kept waiting.
    QVERIFY(!broken.Busy(1));
}

// No widgets here, but qWaitFor and the QTRY macros still need the event loop of the core
// application this creates.
QTEST_GUILESS_MAIN(TestPageChecker)
#include "tst_pagechecker.moc"
