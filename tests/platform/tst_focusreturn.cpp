// After a modal dialog the window, the inner window and the control that had
// the keyboard focus have it again.
#include "platform/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace larkspur;

// Each slot builds its own Frame, so neither test depends on the focus state left behind by the
// other.
class TestFocusReturn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backToTheOpener();
    void ownerWhenNothingHadTheFocus();
};

namespace {
// A shown main window whose MDI area holds the two line edits in separate sub-windows. The
// constructor leaves the second sub-window active and the second edit focused. The window takes
// ownership of the area and the sub-windows of the edits.
struct Frame {
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QMdiSubWindow* firstInner = nullptr;
    QMdiSubWindow* secondInner = nullptr;
    Frame() {
        window.setCentralWidget(area);
        firstInner = area->addSubWindow(first);
        secondInner = area->addSubWindow(second);
        window.show();
        window.activateWindow();
        // Lets the window be shown and activated before a sub-window is chosen. Otherwise the
        // activation could still reset the active sub-window.
        QApplication::processEvents();
        area->setActiveSubWindow(secondInner);
        second->setFocus();
        // Delivers the focus change, so focusWidget() already reports the second edit when a test
        // starts.
        QApplication::processEvents();
    }
};

// What a dialog does to the focus while it is open.
void openAndCloseADialog(Frame& frame) {
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    // Moves everything away from the opener while the dialog is open: the first sub-window becomes
    // active and its edit loses focus.
    edit->setFocus();
    frame.area->setActiveSubWindow(frame.firstInner);
    frame.first->clearFocus();
    dialog.close();
    QApplication::processEvents();
}
} // namespace

// Passes no owner. The test expects the window, the second sub-window and the second edit to be
// current again once the FocusReturn has gone out of scope.
void TestFocusReturn::backToTheOpener() {
    Frame frame;
    QCOMPARE(QApplication::focusWidget(), frame.second);
    {
        // The braces end the object's life after the dialog has closed and before the checks run.
        const FocusReturn back(nullptr);
        openAndCloseADialog(frame);
    }
    QApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), &frame.window);
    QCOMPARE(frame.area->activeSubWindow(), frame.secondInner);
    QCOMPARE(QApplication::focusWidget(), frame.second);
}

// Clears the focus first, so nothing in the frame has it when the FocusReturn is made. Only the
// window and the sub-window are checked afterwards.
void TestFocusReturn::ownerWhenNothingHadTheFocus() {
    Frame frame;
    frame.second->clearFocus();
    QApplication::processEvents();
    {
        const FocusReturn back(frame.second);
        openAndCloseADialog(frame);
    }
    QApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), &frame.window);
    QCOMPARE(frame.area->activeSubWindow(), frame.secondInner);
}

// Creates a QApplication, which is needed here because the tests build widgets.
QTEST_MAIN(TestFocusReturn)
#include "tst_focusreturn.moc"
