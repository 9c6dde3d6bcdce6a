// The HTML assist commands, through the main window's actions.
#include "documents/EditForm.h"
#include "insert/HtmlAssist.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

class TestHtmlAssist : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* form = nullptr;
    // Refreshes the frame's actions from the current editor state before firing one by name, so
    // each test triggers the action in the state a user would see.
    void run(const char* action) {
        f->frame->UpdateActions();
        f->frame->Action(action)->trigger();
    }
    // Replaces the whole text, then sets anchor and caret. Scintilla counts these positions in
    // UTF-8 bytes, not characters.
    void select(const QString& text, int start, int end) {
        form->Editor->setText(text);
        form->Editor->SendScintilla(B::SCI_SETSEL, start, end);
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void urlLinkPair_data();
    void urlLinkPair();
    void linkFromAShortcut();
    void linkFromAShortcutInLowerCase();
    void shortcutWithoutTheKeyOrWithJunk();
    void hugeShortcutIsRefused();
    void shortcutWithoutADocumentRemembersThePair();
    void comment();
    void caseOfTheSelection_data();
    void caseOfTheSelection();
    void fontName();
    void date();
};

// Every test in this file starts from a new frame that already holds one empty edit form.
void TestHtmlAssist::init() {
    f = new FrameFixture;
    f->Start();
    form = f->frame->NewEditForm();
}

void TestHtmlAssist::cleanup() {
    // Any dialog that came up without a queued answer fails the test, and so does any queued
    // answer that no dialog used.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    delete f;
}

// `small` picks lower-case tag and attribute names, but the address is always copied as given. A
// double quote in the address becomes %22, so the value cannot close the HREF attribute early.
void TestHtmlAssist::urlLinkPair_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    QTest::newRow("upper") << "http://example.jp/A" << false << "<A HREF=\"http://example.jp/A\">"
                           << "</A>";
    QTest::newRow("lower keeps the address") << "http://example.jp/A" << true << "<a href=\"http://example.jp/A\">"
                                             << "</a>";
    QTest::newRow("empty address") << "" << false << "<A HREF=\"\">"
                                   << "</A>";
    QTest::newRow("a quote cannot end the attribute") << "x\" onclick=\"y" << false << "<A HREF=\"x%22 onclick=%22y\">"
                                                      << "</A>";
}

void TestHtmlAssist::urlLinkPair() {
    QFETCH(QString, url);
    QFETCH(bool, small);
    QFETCH(QString, front);
    QFETCH(QString, rear);
    TagPair pair = UrlLinkPair(url, small);
    QCOMPARE(pair.front, front);
    QCOMPARE(pair.rear, rear);
}

// The selected "after" (bytes 7 to 12) is replaced, not wrapped. The link text is the shortcut's
// file name without ".url", and the pair is kept with a "*****" placeholder for the status bar.
void TestHtmlAssist::linkFromAShortcut() {
    f->frame->OpenDialogURLFolder = "/urls";
    const QString file = f->Path("Example Site.url");
    QVERIFY(WriteFileBytes(file, "[InternetShortcut]\r\nURL=http://www.example.jp/Top.html\r\n"));
    select("before after", 7, 12);
    f->ui.AnswerFile(file);
    run("HTMLUrl");
    QCOMPARE(f->ui.fileRequests[0].filters, QStringList({"URLファイル|*.url"}));
    QCOMPARE(f->ui.fileRequests[0].initialDir, QString("/urls"));
    QCOMPARE(form->Text(), QString("before <A HREF=\"http://www.example.jp/Top.html\">Example Site</A>"));
    QCOMPARE(f->frame->StatusPanels[2]->text(), QString("<A HREF=\"http://www.example.jp/Top.html\">*****</A>"));
    // The dialog folder moves to the folder of the chosen file, while the saved URLPath setting
    // stays empty.
    QCOMPARE(f->frame->OpenDialogURLFolder, f->dir.path()); // for the rest of the run
    QCOMPARE(f->frame->URLPath, QString());                 // the setting itself stays
}

void TestHtmlAssist::linkFromAShortcutInLowerCase() {
    // With UseSmall the tag and attribute names are lower case, but the address keeps its mixed
    // case exactly as read.
    f->frame->UseSmall = true;
    const QString file = f->Path("news.url");
    QVERIFY(WriteFileBytes(file, "[InternetShortcut]\r\nURL=HTTP://News.Example.JP/\r\n"));
    select("", 0, 0);
    f->ui.AnswerFile(file);
    run("HTMLUrl");
    QCOMPARE(form->Text(), QString("<a href=\"HTTP://News.Example.JP/\">news</a>"));
    QCOMPARE(f->frame->StatusPanels[2]->text(), QString("<a href=\"HTTP://News.Example.JP/\">*****</a>"));
    // Re-insert wraps another selection in the same link.
    form->Editor->setText("S");
    form->Editor->SendScintilla(B::SCI_SETSEL, 0, 1);
    // HTMLRetry reuses the pair remembered from the last link, here around the one-byte selection
    // "S".
    run("HTMLRetry");
    QCOMPARE(form->Text(), QString("<a href=\"HTTP://News.Example.JP/\">S</a>"));
}

// A shortcut with no URL key, and a file of 4096 arbitrary bytes, both give an empty HREF and the
// file name as link text. No message is shown.
void TestHtmlAssist::shortcutWithoutTheKeyOrWithJunk() {
    QVERIFY(WriteFileBytes(f->Path("nokey.url"), "[InternetShortcut]\r\nIconIndex=0\r\n"));
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37) & 0xFF));
    QVERIFY(WriteFileBytes(f->Path("junk.url"), junk));
    for (const char* name : {"nokey.url", "junk.url"}) {
        form->Editor->setText(QString());
        f->ui.AnswerFile(f->Path(name));
        run("HTMLUrl");
        // chopped(4) drops ".url", so "nokey.url" yields the link text "nokey".
        QCOMPARE(form->Text(), "<A HREF=\"\">" + QString(name).chopped(4) + "</A>");
    }
    QVERIFY(f->ui.messages.isEmpty());
}

void TestHtmlAssist::hugeShortcutIsRefused() {
    // 2 << 20 is 2,097,152 bytes of 'x' after the URL key. This is large enough that the file is
    // refused instead of parsed.
    QVERIFY(WriteFileBytes(f->Path("big.url"), "[InternetShortcut]\r\nURL=" + QByteArray(2 << 20, 'x')));
    form->Editor->setText("keep");
    f->frame->SetTagPair("<B>", "</B>");
    f->ui.AnswerFile(f->Path("big.url"));
    run("HTMLUrl");
    // On refusal the text and the earlier <B> pair stay as they were, and exactly one message
    // naming the file is shown.
    QCOMPARE(form->Text(), QString("keep"));
    QCOMPARE(f->frame->TagFront, QString("<B>"));
    QCOMPARE(f->ui.Texts(),
             QStringList({"ファイル " + f->Path("big.url") + " はインターネットショートカットではありません"}));
}

void TestHtmlAssist::shortcutWithoutADocumentRemembersThePair() {
    form->close();
    QVERIFY(WriteFileBytes(f->Path("a.url"), "[InternetShortcut]\r\nURL=http://a/\r\n"));
    f->ui.AnswerFile(f->Path("a.url"));
    // Called directly instead of through run(), because the document has been closed. The new pair
    // is still stored even though nothing can be inserted.
    f->frame->HtmlAssist->HTMLUrlExecute(); // reached without a document
    QCOMPARE(f->frame->TagFront, QString("<A HREF=\"http://a/\">"));
}

void TestHtmlAssist::comment() {
    // The comment markers add one space on each side of the selection. An empty selection
    // therefore yields two spaces between them.
    select("xabcx", 1, 4);
    run("HTMLComment");
    QCOMPARE(form->Text(), QString("x<!-- abc -->x"));
    select("", 0, 0);
    run("HTMLComment");
    QCOMPARE(form->Text(), QString("<!--  -->"));
    QCOMPARE(f->frame->TagFront, QString()); // the pair does not change
}

void TestHtmlAssist::caseOfTheSelection_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("upper") << "HTMLToLarge"
                           << "<a href=\"index.html\">top</a>"
                           << "<A HREF=\"INDEX.HTML\">TOP</A>";
    QTest::newRow("lower") << "HTMLToSmall"
                           << "<TD ALIGN=\"Center\">X</TD>"
                           << "<td align=\"center\">x</td>";
    QTest::newRow("Japanese untouched") << "HTMLToLarge"
                                        << "<b>日本語</b>"
                                        << "<B>日本語</B>";
}

// The whole text is selected by its UTF-8 length. For "<b>日本語</b>" that is 16 bytes for 10
// characters, so a character count would stop inside the text.
void TestHtmlAssist::caseOfTheSelection() {
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QString, result);
    select(text, 0, int(text.toUtf8().size()));
    run(action.toLatin1().constData());
    QCOMPARE(form->Text(), result);
    // With no selection nothing changes.
    form->Editor->SendScintilla(B::SCI_GOTOPOS, 0);
    run(action.toLatin1().constData());
    QCOMPARE(form->Text(), result);
}

// Only the face name is inserted; the size of 24 and the bold setting are dropped.
void TestHtmlAssist::fontName() {
    select("", 0, 0);
    QFont chosen("Noto Serif CJK JP", 24);
    chosen.setBold(true);
    f->ui.AnswerFont(chosen);
    run("HTMLFont");
    QCOMPARE(form->Text(), QString("Noto Serif CJK JP"));                       // the face name only
    QCOMPARE(f->ui.lastInitialFont.font.family(), QString("Noto Sans CJK JP")); // "ＭＳ Ｐゴシック" 9 pt
    QCOMPARE(f->ui.lastInitialFont.font.pointSize(), 9);
    // A cancelled dialog inserts nothing, and the next dialog opens on the face chosen last.
    f->ui.AnswerCancel();
    run("HTMLFont");
    QCOMPARE(form->Text(), QString("Noto Serif CJK JP"));
    QCOMPARE(f->ui.lastInitialFont.font.family(), QString("Noto Serif CJK JP")); // the last choice
    // A generic alias is written as the face a browser can find.
    select("", 0, 0);
    // "Sans Serif" is resolved through QFontInfo to the family the system actually matches, and
    // that family is what gets written.
    f->ui.AnswerFont(QFont("Sans Serif", 9));
    run("HTMLFont");
    QVERIFY2(form->Text() != "Sans Serif" && !form->Text().isEmpty(), qPrintable(form->Text()));
    QCOMPARE(form->Text(), QFontInfo(QFont("Sans Serif", 9)).family());
}

void TestHtmlAssist::date() {
    // A fixed clock makes the inserted date repeatable. The first format comes from the date
    // settings of the Japanese locale.
    f->frame->SetClock([] { return QDateTime(QDate(1999, 6, 5), QTime(14, 7, 9)); });
    f->frame->SetDateSettings(FormatSettings::FromLocale(QLocale(QLocale::Japanese, QLocale::Japan)));
    select("", 0, 0);
    run("HTMLDate");
    QCOMPARE(form->Text(), QString("1999年06月05日（土）"));
    // In this format "mm" is the month and "nn" the minutes, so 14:07:09 on June 5 gives 06 and
    // 07. The seconds are not shown.
    f->frame->DateFormat = "yyyy/mm/dd hh:nn";
    select("", 0, 0);
    run("HTMLDate");
    QCOMPARE(form->Text(), QString("1999/06/05 14:07"));
}

QTEST_MAIN(TestHtmlAssist)
#include "tst_htmlassist.moc"
