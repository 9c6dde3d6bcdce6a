// The browser link: listed browsers, the edit-back rules and the two link
// slots over a scripted transport.
#include "browser/BrowserLink.h"
#include "browser/BrowserRules.h"
#include "documents/EditForm.h"
#include "platform/ActionList.h"
#include "support/TestEnv.h"

#include <QMenu>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;

namespace {
// A browser that answers from a script and records what it was asked.
struct ScriptedBrowser {
    // When false, Connect fails unless a start makes it true.
    bool running = true;
    // With this set, a Connect that is allowed to wait (waitMs > 0) brings the browser up.
    bool startsWhenStarted = true;
    int connects = 0;
    QStringList requests; // "topic|item"
    // std::nullopt stands for no reply. The default is an empty string, which is a reply.
    std::optional<QString> reply = QString();
};
// These are indexed by int(BrowserSlot) and point at the test's ie and nn members: the IE slot
// reads index 0 and the NN slot index 1.
ScriptedBrowser* g_browsers[2] = {nullptr, nullptr};

class ScriptedTransport : public LinkTransport {
public:
    explicit ScriptedTransport(BrowserSlot slot) : slot_(slot) {}
    ScriptedBrowser& b() { return *g_browsers[int(slot_)]; }
    // Every call is counted, including ones that fail.
    bool Connect(int waitMs) override {
        ++b().connects;
        if (waitMs > 0 && b().startsWhenStarted)
            b().running = true;
        return b().running;
    }
    void Disconnect() override {}
    // The request is recorded as "topic|item", and the scripted reply is returned. The timeout is
    // ignored.
    std::optional<QString> Request(const QString& topic, const QString& item, int) override {
        b().requests << topic + u'|' + item;
        return b().reply;
    }

private:
    BrowserSlot slot_;
};
} // namespace

class TestBrowserLink : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    // These are reset to their defaults in init. The global pointers keep pointing at them across
    // tests.
    ScriptedBrowser ie, nn;
    // Actions are updated first, so the enabled state is current. A disabled action fails the test
    // with its name instead of being triggered without effect.
    void run(const char* action) {
        f->frame->UpdateActions();
        QVERIFY2(f->frame->Action(action)->isEnabled(), action);
        f->frame->Action(action)->trigger();
    }
    // Writes a two-byte shell script with the owner's execute bit, so it can stand as a browser
    // executable on disk.
    QString exe(const QString& name) {
        const QString path = f->Path(name);
        WriteFileBytes(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void replyAddress_data();
    void replyAddress();
    void editBackPath_data();
    void editBackPath();
    void browsersOnThePath_data();
    void browsersOnThePath();
    void startPages_data();
    void startPages();
    void listedBrowsersInTheMenus();
    void menusFollowANewList();
    void runningAListedBrowser();
    void runningANeverSavedDocument();
    void openInALinkSlot();
    void openStartsTheBrowser();
    void openWaitsForASlowStart();
    void editBack_data();
    void editBack();
    void editBackOfAnOpenFile();
    void slotsNeedTheirExecutable();
};

void TestBrowserLink::initTestCase() {
    g_browsers[0] = &ie;
    g_browsers[1] = &nn;
    // The factory is installed once for the whole run, so every link the frame makes talks to the
    // scripted browsers.
    BrowserLink::SetTransportFactory(
        [](BrowserSlot slot, BrowserHost&) { return std::make_unique<ScriptedTransport>(slot); });
}

void TestBrowserLink::init() {
    // The assignment resets each browser in place; a new object would leave g_browsers pointing at
    // the old one.
    ie = {};
    nn = {};
    f = new FrameFixture;
    f->Start();
}

void TestBrowserLink::cleanup() {
    // Cleanup fails if the fixture saw a dialog it was not told to expect, or if an answer was
    // queued but never used.
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    delete f;
}

void TestBrowserLink::replyAddress_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("address");
    QTest::newRow("address and title") << "\"file:///C:/a.htm\",\"Title\""
                                       << "file:///C:/a.htm";
    QTest::newRow("no comma") << "\"file:///C:/a.htm\""
                              << "";
    QTest::newRow("no quotes") << "file:///a.htm,x"
                               << "ile:///a.ht";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma first") << ",\"x\""
                                 << "";
    // The character before the comma is taken for the closing quote.
    QTest::newRow("a comma in the name cuts it") << "\"file:///home/u/a,b.html\",\"t\""
                                                 << "file:///home/u/";
    // The comma in the title comes after the address's closing quote, so the address comes back
    // whole.
    QTest::newRow("built by the transports")
        << WindowInfoReply("file:///tmp/x.html", "T, with comma") << "file:///tmp/x.html";
}

void TestBrowserLink::replyAddress() {
    QFETCH(QString, reply);
    QFETCH(QString, address);
    QCOMPARE(AddressFromReply(reply), address);
}

void TestBrowserLink::editBackPath_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("path");
    // Drive paths come back with backslashes. A drive written as "C|" or "%7C" becomes "C:", but
    // lower-case "%7c" is left as it is. In IE drive paths only %20 is decoded. POSIX paths are
    // fully decoded, Japanese included, and the "file" scheme matches in any case.
    const int ie = int(BrowserSlot::IE), nn = int(BrowserSlot::NN);
    QTest::newRow("IE drive letter") << ie << "file:///C:/My%20Site/index.htm"
                                     << "C:\\My Site\\index.htm";
    QTest::newRow("NN bar") << nn << "file:///C|/web/a.htm"
                            << "C:\\web\\a.htm";
    QTest::newRow("NN %7C") << nn << "file:///C%7C/web/a.htm"
                            << "C:\\web\\a.htm";
    QTest::newRow("IE keeps other escapes") << ie << "file:///C:/a%41%E3.htm"
                                            << "C:\\a%41%E3.htm";
    QTest::newRow("lower-case %7c stays") << nn << "file:///C%7c/a.htm"
                                          << "C%7c\\a.htm";
    QTest::newRow("POSIX path") << ie << "file:///home/u/site/a.html"
                                << "/home/u/site/a.html";
    QTest::newRow("POSIX with blanks and Japanese") << nn << "file:///home/u/My%20Site/%E3%83%88%E3%83%83%E3%83%97.html"
                                                    << "/home/u/My Site/トップ.html";
    QTest::newRow("capitals") << ie << "FILE:///home/u/a.html"
                              << "/home/u/a.html";
}

void TestBrowserLink::editBackPath() {
    QFETCH(int, slot);
    QFETCH(QString, address);
    QFETCH(QString, path);
    // Each address must first be recognised as a file address, the precondition for EditBackPath.
    QVERIFY(IsFileAddress(address));
    QCOMPARE(EditBackPath(BrowserSlot(slot), address), path);
}

void TestBrowserLink::browsersOnThePath_data() {
    QTest::addColumn<QStringList>("installed"); // program names found, each in /bin
    // The first program found in a family fills its field, searched in a fixed order, not the
    // installed order: chromium, google-chrome, brave-browser, vivaldi and microsoft-edge for one
    // family, firefox before firefox-esr for the other. The list holds every program found, the
    // first family before the second. Other browsers are never looked up.
    QTest::addColumn<QString>("chromium");
    QTest::addColumn<QString>("firefox");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("none") << QStringList() << ""
                          << "" << QStringList();
    QTest::newRow("Debian's pair") << QStringList({"firefox-esr", "chromium"}) << "/bin/chromium"
                                   << "/bin/firefox-esr" << QStringList({"/bin/chromium", "/bin/firefox-esr"});
    QTest::newRow("first of the family wins, the list takes all")
        << QStringList({"vivaldi", "brave-browser", "google-chrome"}) << "/bin/google-chrome"
        << "" << QStringList({"/bin/google-chrome", "/bin/brave-browser", "/bin/vivaldi"});
    QTest::newRow("chromium before chrome") << QStringList({"google-chrome", "chromium"}) << "/bin/chromium"
                                            << "" << QStringList({"/bin/chromium", "/bin/google-chrome"});
    QTest::newRow("edge alone") << QStringList({"microsoft-edge"}) << "/bin/microsoft-edge"
                                << "" << QStringList({"/bin/microsoft-edge"});
    QTest::newRow("firefox before firefox-esr") << QStringList({"firefox-esr", "firefox"}) << ""
                                                << "/bin/firefox" << QStringList({"/bin/firefox", "/bin/firefox-esr"});
    QTest::newRow("other browsers are not looked for") << QStringList({"epiphany", "x-www-browser"}) << ""
                                                       << "" << QStringList();
}

void TestBrowserLink::browsersOnThePath() {
    QFETCH(QStringList, installed);
    QFETCH(QString, chromium);
    QFETCH(QString, firefox);
    QFETCH(QStringList, list);
    const FoundBrowsers found = FindBrowsers(
        [&](const QString& program) { return installed.contains(program) ? "/bin/" + program : QString(); });
    QCOMPARE(found.chromium, chromium);
    QCOMPARE(found.firefox, firefox);
    QCOMPARE(found.list, list);
}

void TestBrowserLink::startPages_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("start");
    // Only empty-tab, home, new-tab and welcome pages count as start pages. Files, web pages and
    // settings pages do not.
    QTest::newRow("empty tab") << "about:blank" << true;
    QTest::newRow("Firefox home") << "about:home" << true;
    QTest::newRow("Firefox new tab") << "about:newtab" << true;
    QTest::newRow("Firefox welcome") << "about:welcome" << true;
    QTest::newRow("Chromium new tab") << "chrome://newtab/" << true;
    QTest::newRow("Chromium offline new tab") << "chrome://new-tab-page-third-party/" << true;
    QTest::newRow("a file") << "file:///tmp/a.html" << false;
    QTest::newRow("a web page") << "https://example.org/" << false;
    QTest::newRow("Firefox settings") << "about:preferences" << false;
    QTest::newRow("Chromium settings") << "chrome://settings/" << false;
}

void TestBrowserLink::startPages() {
    QFETCH(QString, address);
    QFETCH(bool, start);
    QCOMPARE(IsStartPage(address), start);
}

void TestBrowserLink::listedBrowsersInTheMenus() {
    // With no list: nothing after the separator, no action on the button.
    auto* button = f->frame->findChild<QToolButton*>("ToolButtonBrowser");
    auto* popup = f->frame->findChild<QMenu*>("PopupMenuBrowser");
    // BrowserParent holds four fixed actions. The listed browsers follow them, hence mid(4) below.
    QCOMPARE(f->frame->BrowserParent->actions().size(), 4);
    QVERIFY(popup->actions().isEmpty());
    QVERIFY(!button->defaultAction());
    // Two browsers, one missing.
    const QString real = exe("my browser");
    f->frame->BrowserList = {real, "/nonexistent/a&b"};
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    const QList<QAction*> items = f->frame->BrowserParent->actions().mid(4);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), real);
    // The "&" is doubled so the caption shows it literally. A listed path that does not exist gets
    // no icon, but it is still added.
    QCOMPARE(items[1]->text(), QString("/nonexistent/a&&b")); // the path as listed, "&" no mnemonic
    QVERIFY(!items[0]->icon().isNull());
    QVERIFY(items[1]->icon().isNull());
    // The popup shares the same actions, and the tool button runs the first one.
    QCOMPARE(popup->actions(), items);
    QCOMPARE(button->defaultAction(), items[0]);
    QCOMPARE(button->menu(), popup);
    // Enabled only with a document.
    f->frame->UpdateActions();
    QVERIFY(!items[0]->isEnabled());
    f->frame->NewEditForm();
    f->frame->UpdateActions();
    // With a document open, both entries are enabled, the missing one included.
    QVERIFY(items[0]->isEnabled() && items[1]->isEnabled());
}

void TestBrowserLink::menusFollowANewList() {
    f->frame->BrowserList = {"/a", "/b", "/c"};
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    const int actions = int(f->frame->ActionList1->Actions().size());
    f->frame->BrowserList = {"/z", "/a"};
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    QStringList captions;
    for (QAction* a : f->frame->BrowserParent->actions().mid(4))
        captions << a->text();
    QCOMPARE(captions, QStringList({"/z", "/a"}));
    // Rebuilding replaces the old entries instead of adding to them: three entries and then two
    // leave ActionList1 one action shorter.
    QCOMPARE(int(f->frame->ActionList1->Actions().size()), actions - 1);
    f->frame->BrowserList.clear();
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    // An empty list leaves the button with no action and the popup empty.
    QVERIFY(!f->frame->findChild<QToolButton*>("ToolButtonBrowser")->defaultAction());
    QVERIFY(f->frame->findChild<QMenu*>("PopupMenuBrowser")->actions().isEmpty());
}

void TestBrowserLink::runningAListedBrowser() {
    const QString browser = exe("browser");
    f->frame->BrowserList = {browser, f->Path("missing")};
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    // These names hold blanks, quotes, shell characters and Japanese. The path must still reach
    // the browser as one argument, not through a shell.
    const QStringList names = {"a b.html", "q\"uote's.html", "semi;colon $(rm -rf x) `id`.html", "日本語 ページ.html"};
    for (const QString& name : names) {
        QVERIFY(WriteFileBytes(f->Path(name), "<p>"));
        f->ui.AnswerFile(f->Path(name));
        run("FileOpen1");
        EditForm->Editor->setText("<p>changed</p>");
        f->frame->UpdateActions();
        // The edited document must be on disk before the browser starts.
        f->frame->Browser->BrowserActions()[0]->trigger();
        // Saved first, then started with the path as one argument.
        QCOMPARE(ReadFileBytes(f->Path(name)), QByteArray("<p>changed</p>"));
        QCOMPARE(f->shell.started.last(), QStringList({browser, f->Path(name)}));
    }
    // A listed file that does not exist starts nothing and says nothing.
    const int started = int(f->shell.started.size());
    f->frame->Browser->BrowserActions()[1]->trigger();
    QCOMPARE(int(f->shell.started.size()), started);
    QVERIFY(f->ui.messages.isEmpty());
}

void TestBrowserLink::runningANeverSavedDocument() {
    f->frame->BrowserList = {exe("browser")};
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    f->frame->NewEditForm();
    // The queued Cancel answers the Save As dialog that running an unsaved document opens.
    f->ui.AnswerCancel(); // the Save As dialog
    f->frame->UpdateActions();
    f->frame->Browser->BrowserActions()[0]->trigger();
    QVERIFY(f->shell.started.isEmpty());
    // After the cancel, nothing starts and the document stays unnamed.
    QCOMPARE(EditForm->windowTitle(), QString("noname"));
}

void TestBrowserLink::openInALinkSlot() {
    // Setting IEPath is what enables the IE slot's actions.
    f->frame->IEPath = exe("chromium");
    QVERIFY(WriteFileBytes(f->Path("page.html"), "x"));
    f->ui.AnswerFile(f->Path("page.html"));
    run("FileOpen1");
    run("BrowserIEOpen");
    // The opened file goes out as WWW_OpenURL with its path in quotes, followed by ",,0xFFFFFFFF".
    QCOMPARE(ie.requests, QStringList({"WWW_OpenURL|\"" + f->Path("page.html") + "\",,0xFFFFFFFF"}));
    QVERIFY(f->ui.messages.isEmpty());
    // The tool button runs the same.
    run("BrowserIE");
    QCOMPARE(ie.requests.size(), 2);
    // No reply: "Request failed！".
    ie.reply = std::nullopt;
    run("BrowserIEOpen");
    QCOMPARE(f->ui.Texts(), QStringList({"Request failed！"}));
    QCOMPARE(f->ui.messages[0].title, QString("Larkspur"));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
    // Not running, and started without coming up in its time: "Link failed！".
    ie.running = false;
    ie.startsWhenStarted = false;
    // With the bound at zero, a browser that does not come up after its start has no time left,
    // and the link fails.
    f->frame->Browser->Conversation(BrowserSlot::IE).StartBoundMs = 0;
    f->ui.messages.clear();
    run("BrowserIEOpen");
    QCOMPARE(f->ui.Texts(), QStringList({"Link failed！"}));
}

void TestBrowserLink::openStartsTheBrowser() {
    f->frame->NNPath = exe("firefox");
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    nn.running = false;
    QVERIFY(WriteFileBytes(f->Path("page.html"), "x"));
    f->ui.AnswerFile(f->Path("page.html"));
    run("FileOpen1");
    run("BrowserNNOpen");
    QCOMPARE(f->shell.started.size(), 1);
    QCOMPARE(f->shell.started[0].first(), f->frame->NNPath);
    // Two connects: the first finds the browser down, and the second, after the one start,
    // succeeds. Then exactly one request goes out.
    QCOMPARE(nn.connects, 2);
    QCOMPARE(nn.requests.size(), 1);
    QVERIFY(f->ui.messages.isEmpty());
}

void TestBrowserLink::editBack_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    const int stop = int(MsgIcon::Stop), warn = int(MsgIcon::Exclamation);
    // An empty reply gives a stop message.
    QTest::newRow("empty reply") << ""
                                 << "情報取得失敗！" << stop;
    QTest::newRow("no comma") << "\"file:///tmp/a.html\""
                              << "ローカルファイル以外は編集できません。" << warn;
    QTest::newRow("http") << "\"http://example.jp/\",\"t\""
                          << "ローカルファイル以外は編集できません。" << warn;
    QTest::newRow("data") << "\"data:text/html,x\",\"t\""
                          << "ローカルファイル以外は編集できません。" << warn;
    QTest::newRow("javascript") << "\"javascript:alert(1)\",\"t\""
                                << "ローカルファイル以外は編集できません。" << warn;
    // 10 << 20 is 10,485,760 characters with no comma, so no address is found and the reply is
    // treated as a non-local address.
    QTest::newRow("10 MB of junk") << QString(10 << 20, u'x') << "ローカルファイル以外は編集できません。" << warn;
}

void TestBrowserLink::editBack() {
    QFETCH(QString, reply);
    QFETCH(QString, message);
    QFETCH(int, icon);
    f->frame->IEPath = exe("chromium");
    ie.reply = reply;
    // Editing back needs no open document. The test runs it with none and expects no window to be
    // opened.
    run("BrowserIEEdit"); // no document needed
    // The browser is asked for its window info, with 0xFFFFFFFF as the item.
    QCOMPARE(ie.requests, QStringList({"WWW_GetWindowInfo|0xFFFFFFFF"}));
    QCOMPARE(f->ui.Texts(), QStringList({message}));
    QCOMPARE(int(f->ui.messages[0].icon), icon);
    QCOMPARE(f->frame->Children().size(), 0);
}

void TestBrowserLink::editBackOfAnOpenFile() {
    f->frame->NNPath = exe("firefox");
    // A Japanese directory and a blank in the name check that the encoded address is decoded back
    // to the real path.
    QVERIFY(QDir(f->dir.path()).mkdir("サイト"));
    const QString page = f->Path("サイト/トップ ページ.html");
    QVERIFY(WriteFileBytes(page, "<p>top</p>"));
    nn.reply = WindowInfoReply(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded), "Top");
    run("BrowserNNEdit");
    QCOMPARE(f->frame->Children().size(), 1);
    QCOMPARE(EditForm->windowTitle(), page);
    QCOMPARE(EditForm->Text(), QString("<p>top</p>"));
    // Asking for the same page again warns that it is already open, and does not open a second
    // window.
    run("BrowserNNEdit");
    QCOMPARE(f->ui.Texts(), QStringList({page + "は既に開かれています"}));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(f->frame->Children().size(), 1);
}

void TestBrowserLink::openWaitsForASlowStart() {
    // A first start on a busy machine: the browser does not answer within
    // the wait that holds up the window.
    f->frame->NNPath = exe("firefox");
    f->frame->Browser->ClearBrowserMenu();
    f->frame->Browser->BuildBrowserMenu();
    BrowserLink& link = *f->frame->Browser;
    nn.running = false;
    nn.startsWhenStarted = false;
    QVERIFY(WriteFileBytes(f->Path("a.html"), "a") && WriteFileBytes(f->Path("b.html"), "b"));
    f->ui.AnswerFile(f->Path("a.html"));
    run("FileOpen1");
    run("BrowserNNOpen");
    QCOMPARE(f->shell.started.size(), 1);
    // The start leaves an open pending instead of waiting. No message is shown while it waits.
    QVERIFY(link.OpenPending(BrowserSlot::NN));
    QVERIFY(f->ui.messages.isEmpty());
    // Asked again meanwhile: no second browser on the same profile; the
    // file asked for last is the one shown.
    f->ui.AnswerFile(f->Path("b.html"));
    run("FileOpen1");
    run("BrowserNNOpen");
    // While an open is pending, a second request starts no second browser; it only replaces the
    // file that will be shown.
    QCOMPARE(f->shell.started.size(), 1);
    // Polling sends nothing while the browser is still down.
    link.PollPendingOpens();
    QVERIFY(nn.requests.isEmpty());
    // It comes up: the file is shown, nothing is said.
    nn.running = true;
    // Once the browser answers, one poll sends the last file asked for and ends the pending state.
    link.PollPendingOpens();
    QVERIFY(!link.OpenPending(BrowserSlot::NN));
    QCOMPARE(nn.requests, QStringList({"WWW_OpenURL|\"" + f->Path("b.html") + "\",,0xFFFFFFFF"}));
    QVERIFY(f->ui.messages.isEmpty());
    // One that never comes up: "Link failed！" once its time is over.
    nn.running = false;
    run("BrowserNNOpen");
    // The earlier pending open has ended, so this request starts the browser a second time.
    QCOMPARE(f->shell.started.size(), 2);
    QVERIFY(link.OpenPending(BrowserSlot::NN));
    // Within its time, a poll says nothing and keeps waiting.
    link.PollPendingOpens();
    QVERIFY(f->ui.messages.isEmpty());
    // With the bound at zero, the next poll gives up: one failure message, and no request beyond
    // the earlier one.
    link.Conversation(BrowserSlot::NN).StartBoundMs = 0;
    link.PollPendingOpens();
    QVERIFY(!link.OpenPending(BrowserSlot::NN));
    QCOMPARE(f->ui.Texts(), QStringList({"Link failed！"}));
    QCOMPARE(f->ui.messages[0].icon, MsgIcon::Stop);
    QCOMPARE(nn.requests.size(), 1);
}

void TestBrowserLink::slotsNeedTheirExecutable() {
    f->frame->UpdateActions();
    // Without executable paths, the five actions listed here are disabled.
    for (const char* name : {"BrowserIE", "BrowserIEOpen", "BrowserIEEdit", "BrowserNN", "BrowserNNOpen"})
        QVERIFY2(!f->frame->Action(name)->isEnabled(), name);
    f->frame->IEPath = exe("chromium");
    f->frame->UpdateActions();
    // The tool button works without a document (it then does nothing).
    QVERIFY(f->frame->Action("BrowserIE")->isEnabled());
    QVERIFY(f->frame->Action("BrowserIEEdit")->isEnabled());
    // Opening in the browser needs a document, so this action stays disabled.
    QVERIFY(!f->frame->Action("BrowserIEOpen")->isEnabled());
    f->frame->Action("BrowserIE")->trigger();
    QVERIFY(ie.requests.isEmpty());
    QVERIFY(f->ui.messages.isEmpty());
}

// Frames and menus are built, so a full application object is needed.
QTEST_MAIN(TestBrowserLink)
#include "tst_browserlink.moc"
