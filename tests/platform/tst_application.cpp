// The application object: window titles stay exactly the texts given.
#include "platform/Application.h"

#include <QtTest>

using namespace larkspur;

class TestApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noNameIsAppendedToTitles();
};

void TestApplication::noNameIsAppendedToTitles() {
    // Qt's window systems append an application display name that was set to
    // every title ("Larkspur警告 — Larkspur"). None is set: the display name
    // is only the application name, which it follows.
    QCOMPARE(QCoreApplication::applicationName(), QString("Larkspur"));
    QCoreApplication::setApplicationName("Other");
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Other"));
    QCoreApplication::setApplicationName("Larkspur");
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
