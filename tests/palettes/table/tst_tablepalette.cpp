// The table palette: its pairs and its two counters.
#include "documents/EditForm.h"
#include "palettes/table/TableComposition.h"
#include "palettes/table/TableForm.h"
#include "palettes/table/UpDown.h"
#include "support/TestEnv.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

// Each test gets a new fixture and a new document from init, and cleanup deletes them, so no
// palette state carries over from one test to the next.
class TestTablePalette : public QObject {
    Q_OBJECT
private:
    // Owned by the test object: created in init and deleted in cleanup, after which the palette
    // pointer is checked to be null.
    FrameFixture* f = nullptr;
    // The frame creates this document window in init; the tests type into its editor and read its
    // text back.
    TEditForm* doc = nullptr;
    // Opens the palette through the frame's action, as a user would. UpdateActions runs first so
    // the action's enabled state is current before the trigger. Returns the global palette pointer
    // that the trigger is expected to set.
    TTableForm* open() {
        f->frame->UpdateActions();
        f->frame->Action("ParetteTable")->trigger();
        return TableForm;
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void compose_data();
    void compose();
    void controls();
    void countersStopAtTheirLimits();
    void applyWrapsTheSelection();
};

void TestTablePalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

void TestTablePalette::cleanup() {
    // Any prompt the fixture did not expect fails the test, and the failure message lists those
    // prompts.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    // A palette a test left open is closed while its frame still exists.
    if (TableForm)
        TableForm->close();
    delete f;
    // TableForm is a guarded pointer, so it must read null once the fixture is gone; this shows
    // the palette was destroyed along with its frame.
    QVERIFY(TableForm.isNull());
}

// Each row gives the kind, the two span texts, the lower-case switch and the expected opening and
// closing tags. A span of 1 is left out, and TR and TABLE take no spans at all.
void TestTablePalette::compose_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("cols");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("rear");
    QTest::newRow("TD 1 x 1") << int(TableKind::Td) << "1"
                              << "1" << false << "<TD>"
                              << "</TD>";
    QTest::newRow("TH 2 x 3") << int(TableKind::Th) << "2"
                              << "3" << false << "<TH ROWSPAN=\"2\" COLSPAN=\"3\">"
                              << "</TH>";
    QTest::newRow("TD columns only") << int(TableKind::Td) << "1"
                                     << "4" << false << "<TD COLSPAN=\"4\">"
                                     << "</TD>";
    QTest::newRow("TR ignores spans") << int(TableKind::Tr) << "5"
                                      << "5" << false << "<TR>"
                                      << "</TR>";
    QTest::newRow("TABLE ignores spans") << int(TableKind::Table) << "5"
                                         << "5" << false << "<TABLE>"
                                         << "</TABLE>";
    // With small set, TD with rows "2" and cols "1" gives <td rowspan="2">: the tag and attribute
    // names are lower-cased, and COLSPAN is dropped because it is 1.
    QTest::newRow("lower case") << int(TableKind::Td) << "2"
                                << "1" << true << "<td rowspan=\"2\">"
                                << "</td>";
    // 9999 is the counters' upper limit, and the composer writes it through unchanged.
    QTest::newRow("9999") << int(TableKind::Td) << "9999"
                          << "9999" << false << "<TD ROWSPAN=\"9999\" COLSPAN=\"9999\">"
                          << "</TD>";
}

void TestTablePalette::compose() {
    QFETCH(int, kind);
    QFETCH(QString, rows);
    QFETCH(QString, cols);
    QFETCH(bool, small);
    QFETCH(QString, front);
    QFETCH(QString, rear);
    // ComposeTableTag is called directly, without opening the palette.
    const TagPair pair = ComposeTableTag(TableKind(kind), rows, cols, small);
    QCOMPARE(pair.front, front);
    QCOMPARE(pair.rear, rear);
}

void TestTablePalette::controls() {
    TTableForm* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("表定義"));
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(208, 104)));
    QCOMPARE(p->RadioGroup1->title(), QString("内容"));
    QCOMPARE(p->RadioButton1->text(), QString("T&D"));
    QCOMPARE(p->RadioButton2->text(), QString("T&H"));
    QCOMPARE(p->RadioButton3->text(), QString("T&R"));
    QCOMPARE(p->RadioButton4->text(), QString("&TABLE"));
    QCOMPARE(p->GroupBox1->title(), QString("ｾﾙの大きさ"));
    QCOMPARE(p->Label1->text(), QString("縦"));
    QCOMPARE(p->Label2->text(), QString("横"));
    QCOMPARE(p->Button1->text(), QString("&OK"));
    // The starting state is TD with both counters at 1. The edits are read-only, so their values
    // change only through the counters.
    QVERIFY(p->RadioButton1->isChecked());
    QCOMPARE(p->Edit1->text(), QString("1"));
    QCOMPARE(p->Edit2->text(), QString("1"));
    QVERIFY(p->Edit1->isReadOnly() && p->Edit2->isReadOnly());
    // The four buttons are one exclusive group.
    p->RadioButton4->click();
    QVERIFY(!p->RadioButton1->isChecked());
}

void TestTablePalette::countersStopAtTheirLimits() {
    TTableForm* p = open();
    // Pressing Down at 1 leaves 1, so 1 is the lower limit.
    p->UpDown1->DownButton()->click();
    QCOMPARE(p->Edit1->text(), QString("1"));
    p->UpDown1->UpButton()->click();
    QCOMPARE(p->Edit1->text(), QString("2"));
    // Key repeat past the top.
    p->UpDown2->setFocus();
    // 10050 presses run 51 past 9999. Both the edit and the counter's position must stop at 9999.
    // The single Down that follows gives 9998, which shows the position did not keep counting past
    // the limit.
    for (int i = 0; i < 10050; ++i)
        QTest::keyClick(p->UpDown2, Qt::Key_Up);
    QCOMPARE(p->Edit2->text(), QString("9999"));
    QCOMPARE(p->UpDown2->Position(), 9999);
    QTest::keyClick(p->UpDown2, Qt::Key_Down);
    QCOMPARE(p->Edit2->text(), QString("9998"));
}

void TestTablePalette::applyWrapsTheSelection() {
    TTableForm* p = open();
    // TH with rows raised to 2 and columns to 3, which matches the "TH 2 x 3" row of compose_data.
    p->RadioButton2->click();
    p->UpDown1->UpButton()->click();
    p->UpDown2->UpButton()->click();
    p->UpDown2->UpButton()->click();
    doc->Editor->setText("cell");
    // Selects all four characters of "cell", so the pair wraps them.
    doc->Editor->SendScintilla(B::SCI_SETSEL, 0UL, 4L);
    p->Button1->click();
    QCOMPARE(doc->Text(), QString("<TH ROWSPAN=\"2\" COLSPAN=\"3\">cell</TH>"));
    // An empty selection gets the empty pair at the caret; values stay.
    doc->Editor->setText("");
    // The frame's UseSmall switches the output to lower case, the same effect as the small
    // argument of ComposeTableTag.
    f->frame->UseSmall = true;
    p->Button1->click();
    QCOMPARE(doc->Text(), QString("<th rowspan=\"2\" colspan=\"3\"></th>"));
    QCOMPARE(p->Edit2->text(), QString("3"));
    // Without a document nothing is written, the pair is still kept.
    doc->CloseWithoutQuery();
    p->RadioButton4->click();
    p->Button1->click();
    QCOMPARE(f->frame->TagFront, QString("<table>"));
}

QTEST_MAIN(TestTablePalette)
#include "tst_tablepalette.moc"
