// The short-sentence palette: categories, sentences read at each choice,
// inserting as plain text.
#include "documents/EditForm.h"
#include "palettes/text/TextForm.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

namespace {
// Keys 0, 1 and 2 of GroupDef run without a gap, so three categories are read; key 4 comes after
// the missing key 3 and is never reached. In Group0 the empty value at key 2 ends the list, so key
// 3 is never read. The lower-case "[group1]" is still found as Group1, so section names are
// matched regardless of case.
const QByteArray kSentences = "[GroupDef]\r\n0=挨拶\r\n1=署名\r\n2=Empty\r\n4=Never\r\n"
                              "[Group0]\r\n0=こんにちは。\r\n1=\"<b>quoted</b>\"\r\n2=\r\n3=never read\r\n"
                              "[group1]\r\n0=&copy; 2026\r\n";
}

class TestTextPalette : public QObject {
    Q_OBJECT
private:
    // Created in init() and deleted in cleanup(), so each test starts with a fresh frame.
    FrameFixture* f = nullptr;
    // The edit form opened in init(); the palette inserts its sentences into this document.
    TEditForm* doc = nullptr;
    // Writes the sentences file, points the frame at it and refreshes the actions before
    // triggering the palette action. It returns the frame's TextForm pointer, which cleanup()
    // checks with isNull().
    TTextForm* open(const QByteArray& text = kSentences) {
        WriteFileBytes(f->Path("sentences.ini"), text);
        f->frame->TextPath = f->Path("sentences.ini");
        f->frame->UpdateActions();
        f->frame->Action("ParetteSentence")->trigger();
        return TextForm;
    }
    // Collects the row texts in display order so a whole list can be compared in one QCOMPARE.
    static QStringList items(TTextForm* p) {
        QStringList list;
        for (int i = 0; i < p->ListBox1->count(); ++i)
            list << p->ListBox1->item(i)->text();
        return list;
    }
    // setCurrentIndex() alone does not emit activated(), which Qt emits only for a user's choice,
    // so the signal is emitted by hand to make the palette reload its sentences.
    static void choose(TTextForm* p, int index) {
        p->ComboBox1->setCurrentIndex(index);
        emit p->ComboBox1->activated(index);
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void categoriesAndSentences();
    void editsOnDiskShowAtTheNextChoice();
    void insertTwiceWithoutTouchingThePair();
    void nothingSelected();
    void firstKeyInTheListSelects_data();
    void firstKeyInTheListSelects();
    void emptyOrVanishedFile();
    void bigAndLongFiles();
    void shippedSentences();
};

void TestTextPalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

void TestTextPalette::cleanup() {
    // Any message box the test did not expect fails it before teardown.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    if (TextForm)
        TextForm->close();
    // Deleting the fixture must also leave TextForm null, so the palette never outlives its frame.
    delete f;
    QVERIFY(TextForm.isNull());
}

void TestTextPalette::categoriesAndSentences() {
    QVERIFY(f->frame->ParetteToolBar->actions().contains(f->frame->Action("ParetteSentence")));
    TTextForm* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("短文パレット"));
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(376, 138)));
    QCOMPARE(p->Label1->text(), QString("カテゴリ(&C)"));
    QCOMPARE(p->Label1->buddy(), p->ComboBox1);
    QCOMPARE(p->Button1->text(), QString("&OK"));
    QVERIFY(!p->ComboBox1->isEditable());
    QCOMPARE(p->ComboBox1->count(), 3); // key 3 is missing, "Never" is not offered
    QCOMPARE(p->ComboBox1->currentIndex(), 0);
    QCOMPARE(items(p), QStringList({"こんにちは。", "<b>quoted</b>"})); // a gap ends the list
    QCOMPARE(p->ListBox1->currentRow(), -1);
    QVERIFY(p->ListBox1->isWrapping()); // more sentences continue in further columns
    choose(p, 1);
    QCOMPARE(items(p), QStringList({"&copy; 2026"}));
    // Index 2 is the "Empty" category, which has no [Group2] section, so the list is cleared.
    choose(p, 2); // no [Group2]
    QCOMPARE(items(p), QStringList());
}

void TestTextPalette::editsOnDiskShowAtTheNextChoice() {
    TTextForm* p = open();
    // The file is rewritten after the palette has opened. Choosing a category reads the sentences
    // again, but the category names are not reread.
    QVERIFY(WriteFileBytes(f->Path("sentences.ini"), "[GroupDef]\r\n0=Renamed\r\n[Group0]\r\n0=new one\r\n"));
    choose(p, 0);
    QCOMPARE(items(p), QStringList({"new one"}));
    QCOMPARE(p->ComboBox1->itemText(0), QString("挨拶")); // names stay as read
}

void TestTextPalette::insertTwiceWithoutTouchingThePair() {
    TTextForm* p = open();
    // Setting a tag pair shows that inserting a sentence neither uses the pair nor changes it.
    f->frame->SetTagPair("<B>", "</B>");
    p->ListBox1->setCurrentRow(1);
    doc->Editor->setText("[sel]");
    // Selecting all five characters of "[sel]" means the first insert replaces them, and the
    // second insert lands after the first.
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 5L);
    p->Button1->click();
    QCOMPARE(doc->Text(), QString("<b>quoted</b>"));
    p->Button1->click();
    QCOMPARE(doc->Text(), QString("<b>quoted</b><b>quoted</b>"));
    // The row stays selected, so OK can insert the same sentence again.
    QCOMPARE(p->ListBox1->currentRow(), 1);
    QCOMPARE(f->frame->TagFront, QString("<B>"));
    QCOMPARE(f->frame->TagRear, QString("</B>"));
}

void TestTextPalette::nothingSelected() {
    TTextForm* p = open();
    // Right after opening, no row is current (-1), so OK only shows the message and leaves the
    // document empty.
    p->Button1->click();
    QCOMPARE(f->ui.Texts(), QStringList({"何も選択されていません"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::None);
    QCOMPARE(doc->Text(), QString());
}

void TestTextPalette::firstKeyInTheListSelects_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("Home") << int(Qt::Key_Home) << "こんにちは。";
    // The sentences stand in columns: End goes to the end of the top line.
    QTest::newRow("End") << int(Qt::Key_End) << "こんにちは。";
    QTest::newRow("Down") << int(Qt::Key_Down) << "こんにちは。";
    QTest::newRow("Space") << int(Qt::Key_Space) << "こんにちは。";
}

void TestTextPalette::firstKeyInTheListSelects() {
    // After "何も選択されていません" the list has the focus with its first row
    // current but not selected: the first key that moves must select.
    QFETCH(int, key);
    QFETCH(QString, inserted);
    TTextForm* p = open();
    p->Button1->click();
    p->ListBox1->setFocus();
    // Sending the event directly makes the list's focus-in handling run even if the test window is
    // not active.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(p->ListBox1, &focusIn);
    QCOMPARE(p->ListBox1->currentRow(), 0);
    QTest::keyClick(p->ListBox1, Qt::Key(key));
    // Drops the message from the first click, so the check below covers only the second click.
    f->ui.messages.clear();
    p->Button1->click();
    QVERIFY(f->ui.messages.isEmpty());
    QCOMPARE(doc->Text(), inserted);
}

void TestTextPalette::emptyOrVanishedFile() {
    // A file holding only a comment line yields no categories and no sentences.
    TTextForm* p = open("; nothing\r\n");
    QCOMPARE(p->ComboBox1->count(), 0);
    QCOMPARE(items(p), QStringList());
    p->close();
    p = open();
    // Deleting the file after opening makes the next choice read nothing, and no error is shown.
    QVERIFY(QFile::remove(f->Path("sentences.ini")));
    choose(p, 1);
    QCOMPARE(items(p), QStringList());
    QVERIFY(f->ui.messages.isEmpty());
}

void TestTextPalette::bigAndLongFiles() {
    QByteArray text = "[GroupDef]\r\n";
    for (int i = 0; i < 10000; ++i)
        text += QByteArray::number(i) + "=c" + QByteArray::number(i) + "\r\n";
    // Group9999 matches the last of the 10000 contiguous categories. The value is 3000 ASCII
    // bytes, so the 2047-byte cut leaves 2047 characters.
    text += "[Group9999]\r\n0=" + QByteArray(3000, 'x') + "\r\n";
    TTextForm* p = open(text);
    QCOMPARE(p->ComboBox1->count(), 10000);
    choose(p, 9999);
    QCOMPARE(items(p).value(0).size(), 2047); // values are cut at 2047 bytes
}

void TestTextPalette::shippedSentences() {
    // Reads the data file shipped in the source tree directly, without going through the palette.
    IniFile file(LARKSPUR_SOURCE_DIR "/data/sentences.ini");
    const QStringList groups = file.ReadList("GroupDef");
    QVERIFY(groups.size() >= 5);
    QStringList all;
    // Each category named in GroupDef must have at least one sentence; a failure reports the
    // group's name.
    for (int i = 0; i < groups.size(); ++i) {
        const QStringList sentences = file.ReadList("Group" + QString::number(i));
        QVERIFY2(!sentences.isEmpty(), qPrintable(groups[i]));
        all << sentences;
    }
    QVERIFY(all.contains("このページはリンクフリーです。"));
    QVERIFY(all.contains("&copy;"));
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTextPalette)
#include "tst_textpalette.moc"
