/*
 * Builds the dock panel's body, a note label above a four-column list of findings, and turns a
 * chosen row into a call of onChosen with that row's index. ShowFindings replaces every row at
 * once, one row per finding in vector order, so a row's top-level index is also its finding's
 * index. FindingList makes Enter choose a row just as a double-click does. SetNote shows the label
 * only while its text is non-empty.
 */
#include "check/CheckPanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace larkspur::check {
namespace {
// Enter on a row chooses it, as a double-click does.
class FindingList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // The constructor sets this. While it is unset, or no row is current, Enter goes to the tree's
    // own key handling.
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Enter is consumed only when there is both a current row and a handler. Every other key,
        // and Enter otherwise, keeps the tree's default behaviour.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && onEnter) {
            onEnter();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};
} // namespace

CheckPanel::CheckPanel(QWidget* parent) : QDockWidget(QStringLiteral("検査結果"), parent) {
    setObjectName(QStringLiteral("CheckPanel"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    note_ = new QLabel(body);
    note_->setObjectName(QStringLiteral("CheckNote"));
    // Plain text, so a note containing markup-like characters is shown literally.
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    // The label stays hidden until SetNote gives it non-empty text.
    note_->hide();
    auto* list = new FindingList(body);
    list_ = list;
    list_->setObjectName(QStringLiteral("CheckList"));
    list_->setColumnCount(4);
    list_->setHeaderLabels({QStringLiteral("種類"), QStringLiteral("行"), QStringLiteral("列"), QStringLiteral("内容")});
    // Every row is top-level, so no expand decoration is drawn.
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(note_);
    layout->addWidget(list_);
    setWidget(body);
    // Reports the current item's top-level index, which ShowFindings keeps equal to the finding's
    // index in the vector it was given.
    auto choose = [this] {
        if (onChosen && list_->currentItem())
            onChosen(list_->indexOfTopLevelItem(list_->currentItem()));
    };
    list->onEnter = choose;
    connect(list_, &QTreeWidget::itemDoubleClicked, this, choose);
}

void CheckPanel::ShowFindings(const std::vector<Placed>& findings) {
    // Repainting is paused while the list is cleared and refilled in one batch, so a long list is
    // drawn only once.
    list_->setUpdatesEnabled(false);
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(findings.size()));
    for (const Placed& f : findings) {
        // A line or column of 0 means none and leaves that cell empty.
        auto* row = new QTreeWidgetItem({KindName(f.kind), f.line > 0 ? QString::number(f.line) : QString(),
                                         f.column > 0 ? QString::number(f.column) : QString(), f.message});
        row->setToolTip(3, f.english);
        row->setToolTip(0, f.english);
        rows << row;
    }
    list_->addTopLevelItems(rows);
    list_->setUpdatesEnabled(true);
}

void CheckPanel::SetNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

QString CheckPanel::Note() const { return note_->text(); }

} // namespace larkspur::check
