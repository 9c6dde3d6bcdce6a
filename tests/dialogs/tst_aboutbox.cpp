// The about box: its texts, the link, OK as the default button.
#include "dialogs/AboutBox.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace larkspur;

class TestAboutBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textsAndLink();
    void enterCloses();
    void fromTheHelpMenu();
};

void TestAboutBox::textsAndLink() {
    // Records the URLs asked to be opened instead of opening them, so the click below can be
    // checked.
    RecordingShell shell;
    const QUrl page = QUrl::fromLocalFile("/opt/larkspur/larkspur.html");
    TAboutBox box(nullptr, shell, page);
    QCOMPARE(box.windowTitle(), QString("Larkspur情報"));
    // Compared against the size Designed gives for the 285×154 design, not against raw pixels.
    QCOMPARE(box.size(), Designed(&box, QSize(285, 154)));
    QCOMPARE(box.ProductName->text(), QString("Larkspur Ver:2.43"));
    QCOMPARE(box.OKButton->text(), QString("&OK"));
    QVERIFY(box.OKButton->isDefault());
    QVERIFY(box.MemoVer->isReadOnly());
    QCOMPARE(
        box.MemoVer->toPlainText().split(u'\n'),
        QStringList({"　　パレットヴァージョン", "タグインスペクタ…Ver2.43", "短文パレット…Ver2.40",
                     "リンクパレット…Ver2.43", "画像パレット…Ver2.43", "RGBパレット…Ver2.42", "FONTパレット…Ver2.40",
                     "表パレット…Ver2.40", "CSSパレット…Ver2.40", "プラグインパレット…Ver2.43",
                     "　　ページ検査", "Nu Html Checker（vnu.jar）", "MIT ライセンス、Java で動きます"}));
    QVERIFY(!box.ProgramIcon->pixmap().isNull());
    // Clicking the link label opens the page given to the constructor through the shell.
    QTest::mouseClick(box.UrlLabel, Qt::LeftButton);
    // Exactly one URL is expected, the page passed in.
    QCOMPARE(shell.opened, QList<QUrl>({page}));
}

void TestAboutBox::enterCloses() {
    RecordingShell shell;
    TAboutBox box(nullptr, shell, QUrl::fromLocalFile("/x.html"));
    box.show();
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.result(), int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
}

void TestAboutBox::fromTheHelpMenu() {
    FrameFixture f;
    TFrameForm& frame = f.Start();
    QString product;
    bool global = false;
    // AnswerModal runs this callback in place of the modal loop; its return value becomes the
    // dialog's result.
    f.ui.AnswerModal([&](QDialog& d) -> int {
        product = static_cast<TAboutBox&>(d).ProductName->text();
        // While the dialog is open, the global AboutBox points at it.
        global = AboutBox.data() == &d;
        return QDialog::Accepted;
    });
    // Actions are enabled only by UpdateActions, so it runs before the check.
    frame.UpdateActions();
    QVERIFY(frame.Action("About")->isEnabled());
    frame.Action("About")->trigger();
    QCOMPARE(product, QString("Larkspur Ver:2.43"));
    QVERIFY(global);
    QVERIFY(AboutBox.isNull()); // released when the modal loop ends
    QVERIFY(f.ui.unexpected.isEmpty());
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
