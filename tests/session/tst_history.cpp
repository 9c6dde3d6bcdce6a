// Recent files and the last session: the list rules, their keys in the
// settings file, which documents a start reopens, and the main window that
// keeps and reopens them.
#include "app/FrameForm.h"
#include "documents/EditForm.h"
#include "platform/IniFile.h"
#include "session/History.h"
#include "support/TestEnv.h"

#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <sys/stat.h>

using namespace larkspur;
using B = QsciScintillaBase;

class TestHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recentList_data();
    void recentList();
    void recentCaption_data();
    void recentCaption();
    void keysInTheSettingsFile();
    void damagedSettingsFile();
    void planSkipsWhatCannotBeOpened();
    void sessionComesBackWhereItWas();
    void fileNamesOnTheCommandLineOpenJustThose();
    void recentFilesMenu();
    void hugeSessionOpensAtMostTheLimit();
};

void TestHistory::recentList_data() {
    // Each row adds path to the list before and expects the list after. In "at most ten", "/new"
    // goes first and the oldest entry, "/9", is dropped.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("first") << QStringList{} << "/a" << QStringList{"/a"};
    QTest::newRow("newest first") << QStringList{"/a", "/b"} << "/c" << QStringList{"/c", "/a", "/b"};
    QTest::newRow("once, moved to the top") << QStringList{"/a", "/b", "/c"} << "/b" << QStringList{"/b", "/a", "/c"};
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QString("/%1").arg(i);
    QTest::newRow("at most ten") << ten << "/new" << (QStringList{"/new"} + ten.mid(0, 9));
    QTest::newRow("empty name ignored") << QStringList{"/a"} << "" << QStringList{"/a"};
}

void TestHistory::recentList() {
    QFETCH(QStringList, before);
    QFETCH(QString, path);
    QFETCH(QStringList, after);
    QCOMPARE(WithRecentFile(before, path), after);
}

void TestHistory::recentCaption_data() {
    // Captions number entries from 1 for index 0. At index 9 the mnemonic falls on the 0 of "10",
    // and an ampersand in a path is doubled so the menu shows it rather than taking it as a
    // mnemonic.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first") << 0 << "/site/index.html" << "&1 /site/index.html";
    QTest::newRow("ninth") << 8 << "/a.css" << "&9 /a.css";
    QTest::newRow("tenth") << 9 << "/a.css" << "1&0 /a.css";
    QTest::newRow("ampersand shown") << 1 << "/R&D/日本語.html" << "&2 /R&&D/日本語.html";
}

void TestHistory::recentCaption() {
    QFETCH(int, index);
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QCOMPARE(RecentFileCaption(index, path), caption);
}

void TestHistory::keysInTheSettingsFile() {
    // Written with CRLF line ends, and the Window key written first stays ahead of the new
    // sections. Restore=0 stores openLastSession false, and Active is 1-based, so active 1 is
    // written as 2.
    QTemporaryDir dir;
    const QString path = dir.filePath("larkspur.ini");
    History history;
    history.recentFiles = {"/b.html", "/a b.html"};
    history.session.documents = {{"/a b.html", 12, 3}, {"/c.css", 0, 0}};
    history.session.active = 1;
    history.openLastSession = false;
    {
        // The block ends the IniFile before its bytes are read.
        IniFile ini(path);
        ini.WriteString("Window", "State", "0");
        WriteHistory(ini, history);
        // An empty result is what this test takes as success.
        QVERIFY(ini.UpdateFile().isEmpty());
    }
    QCOMPARE(ReadFileBytes(path), QByteArray("[Window]\r\nState=0\r\n[History]\r\nFile1=/b.html\r\nFile2=/a b.html\r\n"
                                             "[Session]\r\nRestore=0\r\nActive=2\r\nFile1=/a b.html\r\nLine1=12\r\n"
                                             "Top1=3\r\nFile2=/c.css\r\nLine2=0\r\nTop2=0\r\n"));
    const History back = ReadHistory(IniFile(path));
    QCOMPARE(back.recentFiles, history.recentFiles);
    QCOMPARE(back.session, history.session);
    QCOMPARE(back.openLastSession, false);
}

void TestHistory::damagedSettingsFile() {
    // Gaps, blanks, negative lines, duplicates, 1,000 session entries and a
    // binary line: the lists skip what is unusable and stop at their limits.
    QTemporaryDir dir;
    const QString path = dir.filePath("larkspur.ini");
    // Only "/b" stays in the recent list: the blank File3 is skipped, the duplicate under File5
    // collapses into the first, and "/k" under File11 is not kept.
    QByteArray bytes = "[History]\r\nFile2=/b\r\nFile3=  \r\nFile5=/b\r\nFile11=/k\r\n\x01\xff\xfe\r\n"
                       "[Session]\r\nActive=999\r\nFile2=/x\r\nLine2=-5\r\nTop2=abc\r\n";
    // Adds File3 to File1002 after File2, so the session section holds 1,001 names.
    for (int i = 3; i < 1003; ++i)
        bytes += "File" + QByteArray::number(i) + "=/f" + QByteArray::number(i) + "\r\n";
    QVERIFY(WriteFileBytes(path, bytes));
    const History h = ReadHistory(IniFile(path));
    QCOMPARE(h.recentFiles, QStringList{"/b"});
    // From these 1,001 names the test expects kSessionMax - 1 documents.
    QCOMPARE(h.session.documents.size(), kSessionMax - 1);
    // The negative line and the non-numeric top both read back as 0.
    QCOMPARE(h.session.documents[0], (SessionDocument{"/x", 0, 0}));
    // Active=999 names no document, so active becomes -1.
    QCOMPARE(h.session.active, -1);
    // With no Restore key, reopening the last session stays on.
    QVERIFY(h.openLastSession);
}

void TestHistory::planSkipsWhatCannotBeOpened() {
    QTemporaryDir dir;
    const QString text = dir.filePath("a.html");
    const QString binary = dir.filePath("b.png");
    const QString fifo = dir.filePath("pipe.html");
    QVERIFY(WriteFileBytes(text, "<p>x</p>"));
    QVERIFY(WriteFileBytes(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    // Makes a named pipe: a file that exists but must not be opened for a session.
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    QVERIFY(SessionFileOpenable(text));
    QVERIFY(!SessionFileOpenable(binary));
    QVERIFY(!SessionFileOpenable(fifo));
    QVERIFY(!SessionFileOpenable(dir.path()));
    QVERIFY(!SessionFileOpenable(dir.filePath("gone.html")));
    SessionState session;
    session.documents = {{binary, 0, 0}, {text, 4, 1}, {text, 9, 9}, {fifo, 0, 0}};
    session.active = 1;
    // The binary first and the pipe last are skipped, and the second text entry is dropped as a
    // duplicate. The active index 1, the first text entry, becomes 0 in the shorter open list, and
    // skipped names only the unopenable files, not the duplicate.
    const SessionPlan plan = PlanSession(session, SessionFileOpenable);
    QCOMPARE(plan.open, (QList<SessionDocument>{{text, 4, 1}}));
    QCOMPARE(plan.active, 0);
    QCOMPARE(plan.skipped, (QStringList{binary, fifo}));
}

namespace {
QByteArray numberedLines(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "<p>行 " + QByteArray::number(i) + "</p>\r\n";
    return bytes;
}
// Returns the nth document in creation order. value returns null past the end, and dynamic_cast
// gives null for a window that is not a document.
TEditForm* docAt(TFrameForm& frame, int i) {
    return dynamic_cast<TEditForm*>(frame.MdiArea->subWindowList(QMdiArea::CreationOrder).value(i));
}
} // namespace

void TestHistory::sessionComesBackWhereItWas() {
    FrameFixture f;
    QVERIFY(WriteFileBytes(f.Path("a.html"), numberedLines(300)));
    QVERIFY(WriteFileBytes(f.Path("b.css"), "p { color: red }\r\n"));
    QVERIFY(WriteFileBytes(f.Path("c.html"), "<p>c</p>"));
    TFrameForm* frame = &f.Start({f.Path("a.html"), f.Path("b.css"), f.Path("c.html")});
    TEditForm* a = docAt(*frame, 0);
    a->resize(400, 200);
    a->ShowLines(150, 140);
    QCOMPARE(a->CaretLine(), 150);
    QCOMPARE(a->TopLine(), 140);
    frame->NewEditForm(); // never saved: not part of the session
    // Makes b.css active, which the restart must restore.
    frame->MdiArea->setActiveSubWindow(docAt(*frame, 1));
    QVERIFY(f.Close());
    QVERIFY(QFile::remove(f.Path("c.html"))); // gone by the next start
    // A start without file names reopens them where they were.
    frame = &f.Start();
    // a.html and b.css come back; the untitled document and the removed c.html do not.
    QCOMPARE(frame->Children().size(), 2);
    a = docAt(*frame, 0);
    QCOMPARE(a->windowTitle(), f.Path("a.html"));
    QCOMPARE(docAt(*frame, 1)->windowTitle(), f.Path("b.css"));
    QCOMPARE(a->CaretLine(), 150);
    QCOMPARE(a->TopLine(), 140);
    QCOMPARE(frame->MdiArea->activeSubWindow(), docAt(*frame, 1));
    // The removed file is reported once, in the status bar.
    QCOMPARE(frame->StatusBar->currentMessage(), "開けないファイルを飛ばしました: " + f.Path("c.html"));
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.Texts().join("|"))); // no box per file
    // With the option off, a start opens nothing.
    frame->FileHistory.openLastSession = false;
    QVERIFY(f.Close());
    frame = &f.Start();
    QCOMPARE(frame->Children().size(), 0);
}

void TestHistory::fileNamesOnTheCommandLineOpenJustThose() {
    FrameFixture f;
    QVERIFY(WriteFileBytes(f.Path("a.html"), "a"));
    QVERIFY(WriteFileBytes(f.Path("b.html"), "b"));
    f.Start({f.Path("a.html")});
    QVERIFY(f.Close());
    // The first close kept a session holding a.html, yet naming b.html on the command line opens
    // only b.html.
    TFrameForm& frame = f.Start({f.Path("b.html")});
    QCOMPARE(frame.Children().size(), 1);
    QCOMPARE(docAt(frame, 0)->windowTitle(), f.Path("b.html"));
}

void TestHistory::recentFilesMenu() {
    FrameFixture f;
    QVERIFY(WriteFileBytes(f.Path("a.html"), "a"));
    QVERIFY(WriteFileBytes(f.Path("R&D.html"), "b"));
    TFrameForm& frame = f.Start({f.Path("a.html"), f.Path("R&D.html")});
    QMenu* file = frame.findChild<QMenu*>("File1");
    QList<QAction*> items = file->actions();
    // Before the exit item, after a separator.
    QCOMPARE(items.at(items.size() - 3)->menu(), frame.RecentMenu);
    QCOMPARE(frame.RecentMenu->title(), QString("最近使ったファイル(&R)"));
    auto captions = [&] {
        // Emitted by hand because the menu is never shown; the test relies on it to rebuild the
        // list.
        Q_EMIT frame.RecentMenu->aboutToShow();
        QStringList list;
        for (QAction* a : frame.RecentMenu->actions())
            list << (a->isSeparator() ? "-" : a->text() + (a->isEnabled() ? "" : " (off)"));
        return list;
    };
    // R&D.html was opened last, so it comes first, with its ampersand doubled.
    QCOMPARE(captions(), QStringList({"&1 " + f.Path("R&&D.html"), "&2 " + f.Path("a.html"), "-", "履歴を消去(&C)"}));
    // Saving puts a file first.
    frame.MdiArea->setActiveSubWindow(docAt(frame, 0));
    QTest::keyClicks(docAt(frame, 0)->Editor, "x");
    frame.UpdateActions();
    frame.Action("FileSave1")->trigger();
    // Saving a.html moves it ahead of R&D.html.
    QCOMPARE(frame.FileHistory.recentFiles.first(), f.Path("a.html"));
    // A file that is open comes forward; one that is gone is said and leaves the list.
    docAt(frame, 1)->close();
    frame.MdiArea->setActiveSubWindow(docAt(frame, 0));
    QVERIFY(QFile::remove(f.Path("R&D.html")));
    // Rebuilds the menu so its items follow the list after the save: a.html first, R&D.html
    // second.
    captions();
    frame.RecentMenu->actions().at(0)->trigger();
    // a.html is already open, so its item activates that window and no second one opens.
    QCOMPARE(frame.Children().size(), 1);
    frame.RecentMenu->actions().at(1)->trigger();
    // The missing file brings one message and leaves the list.
    QCOMPARE(f.ui.Texts(),
             QStringList{"ファイル " + f.Path("R&D.html") + " が見つかりません。\n最近使ったファイルの一覧から外します。"});
    QCOMPARE(frame.FileHistory.recentFiles, QStringList{f.Path("a.html")});
    frame.findChild<QAction*>("FileRecentClear1")->trigger();
    // After clearing, only the clear item is left, and it is disabled.
    QCOMPARE(captions(), QStringList({"履歴を消去(&C) (off)"}));
    QVERIFY(f.Close());
    // The cleared list is saved: History gets no File1.
    QVERIFY(!ReadFileBytes(f.SettingsPath()).contains("[History]\r\nFile1"));
}

void TestHistory::hugeSessionOpensAtMostTheLimit() {
    // A session of 1,000 names (edited by hand): at most kSessionMax open.
    FrameFixture f;
    QByteArray bytes = "[Session]\r\nActive=1\r\n";
    for (int i = 1; i <= 1000; ++i) {
        const QString name = f.Path(QString("p%1.html").arg(i));
        // Only the first 40 names exist on disk; the other names point to missing files.
        if (i <= 40)
            QVERIFY(WriteFileBytes(name, "<p>x</p>"));
        bytes += "File" + QByteArray::number(i) + "=" + name.toUtf8() + "\r\n";
    }
    QVERIFY(WriteFileBytes(f.SettingsPath(), bytes));
    TFrameForm& frame = f.Start();
    // This count can only be reached if kSessionMax is at most 40, the number of files that exist.
    QCOMPARE(frame.Children().size(), kSessionMax);
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
