// What a page is sent for each text: the change since the text it holds, the
// whole text when it holds another, a new load for a page with scripts.
// Pure logic; the page's side runs in the real browsers' tests.
#include "browser/PagePatcher.h"
#include "browser/PreviewScripts.h"

#include <QtTest>

using namespace larkspur;

namespace {
// A tab that answers each patch call as the test says.
struct ScriptedTab {
    QList<PatchArguments> calls;
    QStringList answers; // taken in order; none left: no answer at all
    int loads = 0;
    QList<bool> done;

    void Show(PagePatcher& patcher, const QString& text, const QString& path = QStringLiteral("/site/a.html")) {
        patcher.Show(
            QStringLiteral("tab"), path, text,
            [this](const PatchArguments& arguments, std::function<void(const QString&)> answer) {
                calls << arguments;
                if (!answers.isEmpty())
                    answer(answers.takeFirst());
            },
            [this] { ++loads; }, [this](bool ok) { done << ok; });
    }
};
} // namespace

class TestPagePatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void difference_data();
    void difference();
    void runsScripts_data();
    void runsScripts();
    void changesFollowTheWholeText();
    void aTabHoldingAnotherTextGetsItWhole();
    void pagesWithScriptsAreLoaded();
    void noAnswerForgetsTheTab();
};

void TestPagePatcher::difference_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("same") << "<p>a</p>" << "<p>a</p>" << qsizetype(8) << qsizetype(0) << "";
    QTest::newRow("typed") << "<p>a</p>" << "<p>ab</p>" << qsizetype(4) << qsizetype(0) << "b";
    QTest::newRow("deleted") << "<p>ab</p>" << "<p>a</p>" << qsizetype(4) << qsizetype(1) << "";
    QTest::newRow("replaced") << "<p>abc</p>" << "<p>xyz</p>" << qsizetype(3) << qsizetype(3) << "xyz";
    QTest::newRow("repeated letter") << "aaa" << "aaaa" << qsizetype(3) << qsizetype(0) << "a";
    QTest::newRow("from nothing") << "" << "<p>" << qsizetype(0) << qsizetype(0) << "<p>";
    QTest::newRow("to nothing") << "<p>" << "" << qsizetype(0) << qsizetype(3) << "";
    // A pair that differs in its second half only is sent whole.
    QTest::newRow("low surrogate differs") << "x\U0001F600y" << "x\U0001F601y" << qsizetype(1) << qsizetype(2)
                                           << "\U0001F601";
    // A pair that differs in its first half only, with the same pair after.
    QTest::newRow("high surrogate differs") << "x\U00010400y" << "x\U00020400y" << qsizetype(1) << qsizetype(2)
                                            << "\U00020400";
}

void TestPagePatcher::difference() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, removed);
    QFETCH(QString, inserted);
    const TextChange change = Difference(from, to);
    QCOMPARE(change.start, start);
    QCOMPARE(change.removed, removed);
    QCOMPARE(change.inserted, inserted);
    QCOMPARE(from.left(change.start) + change.inserted + from.mid(change.start + change.removed), to);
}

void TestPagePatcher::runsScripts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scripts");
    QTest::newRow("plain page") << "<title>t</title><p class=x>one</p>" << false;
    QTest::newRow("script element") << "<p>a</p><script>x()</script>" << true;
    QTest::newRow("upper case, being typed") << "<p>a</p><SCRIPT" << true;
    QTest::newRow("handler") << "<body onload=\"go()\">" << true;
    QTest::newRow("handler after a slash") << "<img/onerror=go() src=x>" << true;
    QTest::newRow("words that only look alike") << "<p>scripts and <b>onions</b></p><noscript>x</noscript>"
                                                << false;
}

void TestPagePatcher::runsScripts() {
    QFETCH(QString, text);
    QFETCH(bool, scripts);
    QCOMPARE(RunsScripts(text), scripts);
}

void TestPagePatcher::changesFollowTheWholeText() {
    PagePatcher patcher;
    ScriptedTab tab;
    tab.answers = {"done", "done"};
    tab.Show(patcher, "<p>one</p>");
    tab.Show(patcher, "<p>one!</p>");
    QCOMPARE(tab.calls.size(), 2);
    QCOMPARE(tab.calls[0].base, QString()); // nothing held yet: the whole text
    QCOMPARE(tab.calls[0].change.inserted, QString("<p>one</p>"));
    QCOMPARE(tab.calls[1].base, tab.calls[0].id);
    QCOMPARE(tab.calls[1].change.start, 6);
    QCOMPARE(tab.calls[1].change.inserted, QString("!"));
    QVERIFY(tab.calls[1].id != tab.calls[0].id);
    QCOMPARE(tab.done, QList<bool>({true, true}));
    QCOMPARE(*patcher.Held("tab"), QString("<p>one!</p>"));
    // A tab the browser no longer has takes its text with it.
    patcher.KeepOnly({"tab", "other"});
    QVERIFY(patcher.Held("tab"));
    patcher.KeepOnly({"other"});
    QCOMPARE(patcher.Held("tab"), nullptr);
}

void TestPagePatcher::aTabHoldingAnotherTextGetsItWhole() {
    PagePatcher patcher;
    ScriptedTab tab;
    tab.answers = {"done", "full", "done"};
    tab.Show(patcher, "<p>one</p>");
    tab.Show(patcher, "<p>two</p>"); // the tab was reloaded meanwhile
    QCOMPARE(tab.calls.size(), 3);
    QVERIFY(!tab.calls[1].base.isEmpty());
    QCOMPARE(tab.calls[2].base, QString());
    QCOMPARE(tab.calls[2].change.inserted, QString("<p>two</p>"));
    QCOMPARE(tab.done, QList<bool>({true, true}));
    // A page answering "full" to the whole text is out of order: no loop.
    tab.answers = {"full", "full"};
    patcher.Forget("tab");
    tab.Show(patcher, "<p>three</p>");
    QCOMPARE(tab.calls.size(), 4);
    QCOMPARE(tab.done.last(), false);
}

void TestPagePatcher::pagesWithScriptsAreLoaded() {
    PagePatcher patcher;
    ScriptedTab tab;
    tab.answers = {"done"};
    tab.Show(patcher, "<p>one</p>");
    // Typed a script: loaded anew, nothing held any more.
    tab.Show(patcher, "<p>one</p><script>go()</script>");
    QCOMPARE(tab.calls.size(), 1);
    QCOMPARE(tab.loads, 1);
    QCOMPARE(patcher.Held("tab"), nullptr);
    // The page itself may ask for a load (it still runs the file's scripts,
    // or the new text changes its rendering mode).
    tab.answers = {"load"};
    tab.Show(patcher, "<!DOCTYPE html><p>one</p>");
    QCOMPARE(tab.loads, 2);
    QCOMPARE(patcher.Held("tab"), nullptr);
    QCOMPARE(tab.done, QList<bool>({true}));
    // An XHTML page has no document a script could write anew: patched.
    tab.answers = {"done"};
    tab.Show(patcher, "<p>one</p><script>go()</script>", "/site/a.xhtml");
    QCOMPARE(tab.loads, 2);
    QCOMPARE(tab.done, QList<bool>({true, true}));
}

void TestPagePatcher::noAnswerForgetsTheTab() {
    PagePatcher patcher;
    ScriptedTab tab;
    tab.answers = {"done", ""};
    tab.Show(patcher, "<p>one</p>");
    tab.Show(patcher, "<p>two</p>");
    QCOMPARE(tab.done, QList<bool>({true, false}));
    QCOMPARE(patcher.Held("tab"), nullptr);
    tab.answers = {"done"};
    tab.Show(patcher, "<p>three</p>");
    QCOMPARE(tab.calls.last().base, QString());
}

QTEST_MAIN(TestPagePatcher)
#include "tst_pagepatcher.moc"
