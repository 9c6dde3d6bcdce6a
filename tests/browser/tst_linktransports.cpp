// The browser transports against endpoints that misbehave: garbage, silence,
// a connection closed mid-reply, replies far too big, nothing listening.
#include "browser/BiDiTransport.h"
#include "browser/DevToolsTransport.h"
#include "browser/PreviewJob.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace larkspur;

namespace {
// An HTTP endpoint that answers /json/version properly and /json/list as
// told.
class FakeEndpoint : public QObject {
public:
    // Each value picks one way to answer a request other than /json/version; the tests store it as
    // an int in their data rows and cast it back.
    enum class List { Garbage, Silent, ClosesMidReply, TooBig, NoPages, NotAnArray };
    List list = List::Garbage;

    FakeEndpoint() {
        // Port 0 lets the system pick a free local port, which Port() then reports to the
        // transports under test.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // Parenting each accepted socket to the endpoint deletes it with the endpoint at
                // the end of each test row.
                socket->setParent(this);
                // Using the socket as context drops this connection when the socket is destroyed;
                // the request is taken as whatever one readyRead delivers.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }
    int Port() const { return server_.serverPort(); }

private:
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        // A negative length makes the header state the body's real size; a larger one declares
        // bytes that never come.
        auto send = [socket](const QByteArray& body, int length = -1) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(length < 0 ? body.size() : length) + "\r\n\r\n" + body);
        };
        // Only the version request gets a well-formed reply; any other request is answered
        // according to `list`.
        if (request.startsWith("GET /json/version")) {
            send("{\"Browser\":\"Fake/1\"}");
            return;
        }
        switch (list) {
        case List::Garbage: send("{]not json at all\xff\xfe"); break;
        case List::Silent: break; // accepts and never answers
        case List::ClosesMidReply:
            // The header promises 5000 bytes but the body is about 40, and the close right after
            // leaves the reply cut short.
            send("[{\"type\":\"page\",\"url\":\"file:///a.html\"", 5000);
            socket->flush();
            socket->close();
            break;
        // 20 << 20 is 20,971,520 spaces, announced in full by Content-Length.
        case List::TooBig: send(QByteArray(20 << 20, ' ')); break;
        case List::NoPages: send("[{\"type\":\"service_worker\",\"url\":\"file:///x\"}]"); break;
        case List::NotAnArray: send("{\"type\":\"page\"}"); break;
        }
    }
    QTcpServer server_;
};
} // namespace

class TestLinkTransports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void devToolsWithBadReplies_data();
    void devToolsWithBadReplies();
    void nothingListening();
    void startArguments();
    void livePreviewWithBadReplies_data();
    void livePreviewWithBadReplies();
    void livePreviewWithNothingListening();
};

// Only the row with no pages expects an answer, and then an empty string; every malformed or
// missing list reply must give no value.
void TestLinkTransports::devToolsWithBadReplies_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("info");
    using L = FakeEndpoint::List;
    QTest::newRow("garbage JSON") << int(L::Garbage) << false << "";
    QTest::newRow("accepts and never answers") << int(L::Silent) << false << "";
    QTest::newRow("closes mid-reply") << int(L::ClosesMidReply) << false << "";
    QTest::newRow("20 MB") << int(L::TooBig) << false << "";
    QTest::newRow("not a list") << int(L::NotAnArray) << false << "";
    QTest::newRow("no pages: an empty reply") << int(L::NoPages) << true << "";
}

void TestLinkTransports::devToolsWithBadReplies() {
    QFETCH(int, list);
    QFETCH(bool, answered);
    QFETCH(QString, info);
    FakeEndpoint endpoint;
    endpoint.list = FakeEndpoint::List(list);
    // The port is asked for through a callback, so the transport reaches whatever port the
    // endpoint was given.
    DevToolsTransport transport([&endpoint] { return endpoint.Port(); });
    // Connect must succeed in every row, since the endpoint's version reply is sound and only the
    // list reply misbehaves.
    QVERIFY(transport.Connect(0));
    const auto reply = transport.Request("WWW_GetWindowInfo", "0xFFFFFFFF", 500);
    QCOMPARE(reply.has_value(), answered);
    if (reply)
        QCOMPARE(*reply, info);
    // For rows that expect no answer, opening a URL must fail too; for the answered row the check
    // always passes.
    QVERIFY(!transport.Request("WWW_OpenURL", "\"/tmp/a.html\",,0xFFFFFFFF", 500).has_value() || answered);
    transport.ReloadPagesShowing("/tmp/a.html", 500); // nothing to reload, nothing breaks
}

void TestLinkTransports::nothingListening() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    // Closing the listener frees the port again, so connecting to it is refused right away rather
    // than timing out.
    probe.close(); // a port nobody listens on now
    DevToolsTransport devtools([port] { return port; });
    QVERIFY(!devtools.Connect(0));
    QVERIFY(!devtools.Request("WWW_GetWindowInfo", "0xFFFFFFFF", 500));
    BiDiTransport bidi([port] { return port; });
    QVERIFY(!bidi.Connect(0));
    QVERIFY(!bidi.Request("WWW_GetWindowInfo", "0xFFFFFFFF", 500));
    // There is no assertion here; the call only has to return.
    bidi.ReloadPagesShowing("/tmp/a.html", 500);
}

void TestLinkTransports::startArguments() {
    const QStringList chromium = DevToolsTransport::StartArguments(9222, "/p/chromium");
    QVERIFY(chromium.contains("--remote-debugging-port=9222"));
    QVERIFY(chromium.contains("--user-data-dir=/p/chromium"));
    // Only the first three Firefox arguments are compared, so any that follow may change freely.
    QCOMPARE(BiDiTransport::StartArguments(9223, "/p/ff").mid(0, 3),
             QStringList({"--remote-debugging-port=9223", "--profile", "/p/ff"}));
}

void TestLinkTransports::livePreviewWithBadReplies_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("result");
    using L = FakeEndpoint::List;
    QTest::newRow("garbage JSON") << int(L::Garbage) << int(PreviewResult::Failed);
    QTest::newRow("accepts and never answers") << int(L::Silent) << int(PreviewResult::Failed);
    QTest::newRow("closes mid-reply") << int(L::ClosesMidReply) << int(PreviewResult::Failed);
    QTest::newRow("20 MB") << int(L::TooBig) << int(PreviewResult::Failed);
    QTest::newRow("not a list") << int(L::NotAnArray) << int(PreviewResult::Failed);
    QTest::newRow("no pages: nothing to update") << int(L::NoPages) << int(PreviewResult::Done);
}

void TestLinkTransports::livePreviewWithBadReplies() {
    QFETCH(int, list);
    QFETCH(int, result);
    FakeEndpoint endpoint;
    endpoint.list = FakeEndpoint::List(list);
    DevToolsTransport transport([&endpoint] { return endpoint.Port(); });
    std::optional<PreviewResult> ended;
    int reports = 0;
    // StartPreview returns at once; the outcome comes later through the callback, which also
    // counts how often it runs.
    QVERIFY(transport.StartPreview({PreviewUpdate::Kind::Text, "/tmp/a.html", "<p>x", false}, [&](PreviewResult r) {
        ended = r;
        ++reports;
    }));
    QVERIFY(!ended); // the call waits for nothing
    // The wait exceeds the job's own timeout by five seconds, because the silent row can only end
    // through that timeout.
    QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), PreviewJob::kTimeoutMs + 5000);
    QCOMPARE(int(*ended), result);
    // Events are processed once more after the first report, so a second callback still queued
    // would raise `reports` above one.
    QCoreApplication::processEvents();
    QCOMPARE(reports, 1);
}

void TestLinkTransports::livePreviewWithNothingListening() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    DevToolsTransport devtools([port] { return port; });
    BiDiTransport bidi([port] { return port; });
    // Both transports run through the same base-class pointer, so each must report NoBrowser on
    // its own when nothing listens.
    for (LinkTransport* transport : {static_cast<LinkTransport*>(&devtools), static_cast<LinkTransport*>(&bidi)}) {
        std::optional<PreviewResult> ended;
        QVERIFY(transport->StartPreview({PreviewUpdate::Kind::Text, "/tmp/a.html", "<p>x", false},
                                        [&](PreviewResult r) { ended = r; }));
        QVERIFY(!ended);
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 5000);
        QCOMPARE(int(*ended), int(PreviewResult::NoBrowser)); // not a fault: no browser was started
    }
}

QTEST_MAIN(TestLinkTransports)
#include "tst_linktransports.moc"
