// The end of a session (SIGTERM) while a document command has a box open:
// the box is ended or answered first, the command returns, and only then
// does the window close, asking about unsaved documents as at any close.
#include "app/FrameForm.h"
#include "app/Startup.h"
#include "documents/EditForm.h"
#include "platform/Application.h"
#include "platform/TerminationSignal.h"
#include "platform/Ui.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QEventLoop>
#include <QMdiArea>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <Qsci/qsciscintilla.h>
#include <csignal>

using namespace larkspur;

namespace {
// Shows the first message box for real, and sends SIGTERM while it is open;
// later boxes are answered from the script.
class FirstBoxRealUi : public ScriptedUi {
public:
    MsgResult MessageBox(QWidget* owner, const QString& text, const QString& title, MsgIcon icon,
                         MsgButtons buttons) override {
        if (realShown_)
            return ScriptedUi::MessageBox(owner, text, title, icon, buttons);
        realShown_ = true;
        messages << Message{text, title, icon, buttons};
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        return real_.MessageBox(owner, text, title, icon, buttons);
    }
    void ShowMessage(QWidget* owner, const QString& text) override {
        MessageBox(owner, text, QStringLiteral("Larkspur"), MsgIcon::None, MsgButtons::Ok);
    }

private:
    QtUi real_;
    bool realShown_ = false;
};
// Runs the program's loop from `first` until the main window has closed
// (true), or for 30 s at most (false).
bool RunUntilClosed(const std::function<void()>& first) {
    bool ended = false;
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (!FrameForm || !FrameForm->isVisible()) {
            ended = true;
            loop.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        poll.start(10);
        first();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return ended;
}
} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalDuringADocumentsBox_data();
    void signalDuringADocumentsBox();
    void unwritableSettingsDoNotHoldTheSession();
};

void TestSessionEnd::signalDuringADocumentsBox_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("texts");
    const QString question = "%1\nは変更されています。保存しますか？";
    QTest::newRow("notice at open") << "notice" << QStringList{"ファイル %1 には文字として読めないバイトが"};
    QTest::newRow("save question") << "question" << QStringList{question, question};
    QTest::newRow("save error") << "error" << QStringList{"ファイル %1 を作成できません", question};
}

void TestSessionEnd::signalDuringADocumentsBox() {
    QFETCH(QString, kind);
    QFETCH(QStringList, texts);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("site"));
    const QString page = dir.filePath("site/a.html");
    const QByteArray bytes = kind == "notice" ? QByteArray("\x00\x01\xff\xfe<p>x</p>", 13) : QByteArray("<p>x</p>");
    QVERIFY(WriteFileBytes(page, bytes));
    FirstBoxRealUi ui;
    RecordingShell shell;
    StartOptions options{dir.filePath("lock"), dir.filePath("larkspur.ini"), {}, {page}};
    bool ended = false;
    // Whatever the box left, the later close asks about the changed page:
    // it is not saved.
    if (kind != "notice")
        ui.AnswerButton(MsgResult::No);
    StartLarkspur(ui, shell, options, [&] {
        ended = RunUntilClosed([&] {
            auto* form = dynamic_cast<TEditForm*>(FrameForm->MdiArea->subWindowList().value(0));
            if (!form || kind == "notice")
                return;
            QTest::keyClicks(form->Editor, "y");
            if (kind == "question") {
                form->close(); // asks; SIGTERM comes while it asks
            } else {
                QVERIFY(QDir(dir.filePath("site")).removeRecursively()); // nowhere to save to
                FrameForm->Action("FileSave1")->trigger();
            }
        });
        return 0;
    });
    QVERIFY(ended);
    QVERIFY(!TerminationSignal::Pending());
    QVERIFY2(ui.unexpected.isEmpty(), qPrintable(ui.unexpected.join(", ")));
    QVERIFY(ui.answers.empty());
    QCOMPARE(ui.messages.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY2(ui.messages[i].text.startsWith(texts[i].arg(page)), qPrintable(ui.messages[i].text));
    if (kind == "question")
        QCOMPARE(ReadFileBytes(page), bytes); // the file is as it was
}

void TestSessionEnd::unwritableSettingsDoNotHoldTheSession() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("larkspur.ini"));
    ScriptedUi ui;
    RecordingShell shell;
    StartOptions options{dir.filePath("lock"), dir.filePath("larkspur.ini"), {}, {}};
    bool ended = false;
    StartLarkspur(ui, shell, options, [&] {
        ended = RunUntilClosed([] { ::raise(SIGTERM); });
        return 0;
    });
    QVERIFY(ended);
    QCOMPARE(ui.Texts(), QStringList({"設定ファイル " + dir.filePath("larkspur.ini") +
                                      " を読み込めません。既定の設定で起動します。"}));
    QVERIFY2(ui.unexpected.isEmpty(), qPrintable(ui.unexpected.join(", ")));
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    TestSessionEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sessionend.moc"
