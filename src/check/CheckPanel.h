// The dockable panel "検査結果": the findings of the active document, one
// row each (kind, line, column, the message in Japanese; the checker's own
// English in the row's tooltip), and a note line above them ("検査の準備中…",
// or why the check cannot run). Double-click or Enter on a row shows the
// finding in its document.
#pragma once

#include "check/CheckHost.h"

#include <QDockWidget>
#include <functional>

class QLabel;
class QTreeWidget;

namespace larkspur::check {

class CheckPanel : public QDockWidget {
public:
    explicit CheckPanel(QWidget* parent = nullptr);

    void ShowFindings(const std::vector<Placed>& findings);
    void SetNote(const QString& note);
    QString Note() const;
    QTreeWidget* List() const { return list_; }

    // The row chosen (its index in the findings shown).
    std::function<void(int row)> onChosen;

private:
    QLabel* note_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

} // namespace larkspur::check
