/*
 * Gives every palette its window: a fixed-size client widget in an MDI child that stays on top, is
 * deleted on close and is never maximized, plus helpers for placing controls on it. Closing runs
 * SaveData through RunHandler first, and only then FormClose and the base close; a failing save
 * cancels the close. PaletteFileDialog remembers the folder, filter list and filter index of its
 * last successful choice.
 */
#include "palettes/PaletteForm.h"

#include "app/Icons.h"
#include "platform/Application.h"
#include "platform/Mnemonics.h"
#include "platform/Paths.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFrame>
#include <QLayout>
#include <QScrollArea>

namespace larkspur {

TPaletteForm::TPaletteForm(PaletteHost& host, const QString& caption, const QString& icon, QSize clientSize,
                           QWidget* parent)
    : QMdiSubWindow(parent), host_(host) {
    // The window is freed once a close is accepted, so FormClose must clear anything that still
    // points to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setWindowIcon(ActionIcon(icon));
    // Above the documents, maximized ones included; never maximized itself.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    client_ = new QWidget(this);
    // The fixed client size, together with the fixed size constraint below, keeps the sub window
    // from being resized.
    client_->setFixedSize(clientSize);
    setWidget(client_);
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    InstallLocalMnemonics(this);
    LeaveCloseKeyToFrame(this);
}

void TPaletteForm::closeEvent(QCloseEvent* event) {
    // What the palette keeps is written first; when that fails the error is
    // shown and the palette stays open with it.
    if (!RunHandler([this] { SaveData(); })) {
        // Ignoring the event keeps the window, and the data it holds, open.
        event->ignore();
        return;
    }
    FormClose();
    QMdiSubWindow::closeEvent(event);
}

void TPaletteForm::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    // The window system menu or a double click on the title bar would
    // maximize it; a palette keeps its frame and its size.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

QWidget* TPaletteForm::AddRowScrollBox(QScrollArea*& box, const QRect& geometry, QSize rowsSize) {
    box = new QScrollArea(client_);
    box->setObjectName(QStringLiteral("ScrollBox"));
    box->setGeometry(geometry);
    box->setBackgroundRole(QPalette::Base);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* rows = new QWidget;
    rows->setFixedSize(rowsSize);
    box->setWidget(rows);
    return rows;
}

void TPaletteForm::ConnectClick(QAbstractButton* button, std::function<void()> handler) {
    // The handler is moved into the lambda, and RunHandler catches what it throws, so no exception
    // passes back through the signal.
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { RunHandler(handler); });
}

void TPaletteForm::SetTabChain(std::initializer_list<QWidget*> widgets) {
    // Each widget is chained after the one before it: {a, b, c} sets a then b, and b then c. A
    // list of one widget, or none, sets nothing.
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

std::optional<FileDialogResult> PaletteFileDialog::Run(Ui& ui, QWidget* owner, const QStringList& filters,
                                                       const QString& document) {
    FileDialogRequest request;
    request.filters = filters;
    // The last filter index is reused only when the very same filter list is offered again; any
    // other list starts on filter 1.
    request.filterIndex = filters == filters_ ? filterIndex_ : 1;
    request.initialDir = folder_;
    // Before the first choice, a document name with a drive part opens the dialog in that
    // document's folder. A name without a drive part leaves the folder empty.
    if (folder_.isEmpty() && !ExtractFileDrive(document).isEmpty())
        request.initialDir = ExtractFilePath(document);
    auto chosen = ui.OpenFileDialog(owner, request);
    // A cancelled dialog leaves the remembered folder, filters and index untouched.
    if (chosen) {
        folder_ = ExtractFilePath(chosen->fileName);
        filters_ = filters;
        filterIndex_ = chosen->filterIndex;
    }
    return chosen;
}

} // namespace larkspur
