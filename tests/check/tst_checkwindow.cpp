// The page check in the main window with the real checker: F7 lists the
// findings of the active page in the panel and marks them in the text;
// Enter and F8 select them; typing that mends the page checks it again and
// empties the list; a stale answer is not applied over newer text; a text
// file is not checked.
#include "app/FrameForm.h"
#include "check/CheckController.h"
#include "check/CheckPanel.h"
#include "documents/EditForm.h"
#include "platform/ActionList.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

class TestCheckWindow : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* open(const QString& name, const QByteArray& bytes);
    QStringList rows() const;
    void press(const char* action) {
        f->frame->ActionList1->UpdateActions();
        f->frame->Action(QString::fromLatin1(action))->trigger();
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void findingsListedMarkedAndChosen();
    void typingThatMendsEmptiesTheList();
    void textFilesAreNotChecked();
};

void TestCheckWindow::initTestCase() {
    f = new FrameFixture;
    f->Start();
    f->frame->PageCheck->pauseMs = 200;
}

void TestCheckWindow::cleanupTestCase() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    delete f;
}

TEditForm* TestCheckWindow::open(const QString& name, const QByteArray& bytes) {
    if (!WriteFileBytes(f->Path(name), bytes))
        return nullptr;
    TEditForm* form = f->frame->NewEditForm();
    form->LoadFile(f->Path(name));
    QApplication::processEvents();
    return form;
}

QStringList TestCheckWindow::rows() const {
    QStringList out;
    QTreeWidget* list = f->frame->CheckPanel->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        out << row->text(0) + u' ' + row->text(1) + u':' + row->text(2);
    }
    return out;
}

void TestCheckWindow::findingsListedMarkedAndChosen() {
    const QByteArray page = "<!DOCTYPE html>\r\n<html lang=\"ja\"><head><title>見出し</title></head>\r\n<body>\r\n"
                            "<p>日本語😀<img src=\"a.png\"><p id=x><p id=x>\r\n</body></html>\r\n";
    TEditForm* form = open("page.html", page);
    press("HTMLCheck");
    QVERIFY(f->frame->CheckPanel->isVisible());
    QCOMPARE(f->frame->CheckPanel->windowTitle(), QString("検査結果"));
    QCOMPARE(f->frame->CheckPanel->Note(), QString("検査の準備中…"));
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 3, 120000);
    QCOMPARE(rows(), QStringList({"エラー 4:9", "警告 4:26", "エラー 4:34"}));
    QVERIFY(f->frame->CheckPanel->Note().isEmpty());
    QTreeWidget* list = f->frame->CheckPanel->List();
    // The message in Japanese, the checker's own in the tooltip.
    QCOMPARE(list->topLevelItem(2)->text(3), QString("ID“x”が重複しています。"));
    QCOMPARE(list->topLevelItem(2)->toolTip(3), QString("Duplicate ID “x”."));
    QVERIFY(list->topLevelItem(0)->text(3).startsWith("要素“img”には"));
    QCOMPARE(form->Marks().size(), size_t(3));
    // 表示 > 検査結果 takes the keyboard to the list; Enter on the
    // duplicate's row selects it in the page, which takes the focus.
    press("ViewCheckResults");
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(form->SelectedText(), QString("<p id=x>"));
    QCOMPARE(QApplication::focusWidget(), form->Editor);
    // F8 goes round to the first, Shift+F8 back to the last.
    press("HTMLNextFinding");
    QCOMPARE(form->SelectedText(), QString("<img src=\"a.png\">"));
    press("HTMLPrevFinding");
    QCOMPARE(form->SelectedText(), QString("<p id=x>"));
    // Text typed before the marks moves them with it.
    form->Editor->SendScintilla(B::SCI_GOTOPOS, 0);
    form->ReplaceSelection("<!-- 追記 -->");
    press("HTMLNextFinding");
    QCOMPARE(form->SelectedText(), QString("<img src=\"a.png\">"));
    form->CloseWithoutQuery();
}

void TestCheckWindow::typingThatMendsEmptiesTheList() {
    const QByteArray page = "<!DOCTYPE html>\n<html lang=\"ja\"><head><title>t</title></head>\n"
                            "<body><p><img src=\"a.png\"></p></body></html>\n";
    TEditForm* form = open("mend.html", page);
    press("HTMLCheck");
    QTRY_COMPARE_WITH_TIMEOUT(rows(), QStringList({"エラー 3:10"}), 120000);
    // alt="" typed after the image's name: checked again after the pause.
    const long at = long(form->EditorBytes().indexOf("src=")) - 1;
    form->Editor->SendScintilla(B::SCI_GOTOPOS, at);
    QTest::keyClicks(form->Editor, " alt=\"\"");
    QTRY_VERIFY_WITH_TIMEOUT(rows().isEmpty(), 60000);
    QVERIFY(form->Marks().empty());
    form->CloseWithoutQuery();
}

void TestCheckWindow::textFilesAreNotChecked() {
    TEditForm* form = open("notes.txt", "<p>not a page\n");
    press("HTMLCheck");
    QCOMPARE(f->frame->CheckPanel->Note(), QString("検査するのは HTML と CSS の文書だけです。"));
    QVERIFY(rows().isEmpty());
    form->CloseWithoutQuery();
}

QTEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"
