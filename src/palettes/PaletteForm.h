// What every palette shares: an MDI child of the main window with a fixed
// client area, a title bar with system menu, minimise and close boxes, its own
// mnemonics while it has the focus, and deletion when it is closed. It talks
// to the main window through PaletteHost only.
#pragma once

#include "platform/Swatch.h"
#include "platform/Ui.h"

#include <QMdiSubWindow>
#include <functional>
#include <initializer_list>
#include <optional>

class QAbstractButton;
class QFrame;
class QScrollArea;

namespace larkspur {

class PaletteHost;

class TPaletteForm : public QMdiSubWindow {
public:
    // `icon` names the action whose picture the title bar shows.
    TPaletteForm(PaletteHost& host, const QString& caption, const QString& icon, QSize clientSize,
                 QWidget* parent = nullptr);

    // The area the palette's controls are placed on.
    QWidget* Client() const { return client_; }

    // Writes what the palette keeps in a file of its own (most keep
    // nothing). Runs when the palette closes and when the program ends with
    // it open; throws AppError when it cannot write, and the palette then
    // stays open.
    virtual void SaveData() {}

protected:
    PaletteHost& Host() const { return host_; }
    // Runs when the palette closes, before it is freed: a palette clears its
    // global pointer and frees what it opened.
    virtual void FormClose() {}
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    // A scroll box of numbered rows at `geometry`, in the window colour, that
    // scrolls vertically. The rows are placed on the returned widget, which
    // is `rowsSize` large.
    QWidget* AddRowScrollBox(QScrollArea*& box, const QRect& geometry, QSize rowsSize);
    // Runs `handler` when `button` is clicked. An error it throws goes to the
    // application's exception report and abandons the handler, as for every
    // command; it never unwinds through the toolkit.
    void ConnectClick(QAbstractButton* button, std::function<void()> handler);
    // The order Tab moves the focus in, through these controls.
    static void SetTabChain(std::initializer_list<QWidget*> widgets);

private:
    PaletteHost& host_;
    QWidget* client_;
};

// A palette's file dialog: it opens in the folder of the last choice (at
// first, the folder of the document the palette writes for), with the filter
// chosen last when the same filters are offered again.
class PaletteFileDialog {
public:
    std::optional<FileDialogResult> Run(Ui& ui, QWidget* owner, const QStringList& filters, const QString& document);

private:
    QString folder_;
    QStringList filters_;
    int filterIndex_ = 1;
};

} // namespace larkspur
