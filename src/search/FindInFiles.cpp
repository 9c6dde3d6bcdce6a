/*
 * Drives find in files from the dialog through a background search to an optional replacement, and
 * shows the matches as rows of a results dock. FindInFiles starts a SearchJob and turns its
 * onFound batches into panel rows. On Finished it writes the summary and, after Replace All, asks
 * the user and then replaces. Each row keeps the path, offset and length of its match, which F4,
 * Shift+F4 or activating the row hand to the host. The job is held through a QPointer and deleted
 * before each new search and with the controller.
 */
#include "search/FindInFiles.h"

#include "search/FindInFilesDialog.h"
#include "search/FindInFilesHost.h"
#include "search/SearchJob.h"
#include "platform/Ui.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace larkspur {

namespace {
// Path, offset and length live on the file column for opening a row. The match's place in the
// shown line lives on the text column for bold drawing.
enum Role { PathRole = Qt::UserRole, OffsetRole, LengthRole, MatchStartRole, MatchLengthRole };
enum Column { FileColumn, LineColumn, TextColumn };

// Draws a line of the results with its match in bold.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The text is cleared so that the style draws only the background, selection and focus.
        // The text itself is drawn below in three pieces.
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        // Both values are clamped to the shown text, so a role value cannot slice past it. For
        // example, start 50 in a 40-unit text becomes 40 with length 0.
        const qsizetype start = std::clamp<qsizetype>(index.data(MatchStartRole).toLongLong(), 0, text.size());
        const qsizetype length = std::clamp<qsizetype>(index.data(MatchLengthRole).toLongLong(), 0, text.size() - start);
        QRect r = opt.rect.adjusted(3, 0, -3, 0);
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        QFont bold = opt.font;
        bold.setBold(true);
        const QString parts[3] = {text.left(start), text.mid(start, length), text.mid(start + length)};
        // Each piece starts where the width of the previous one ended, and drawing stops once the
        // cell has no width left.
        for (int i = 0; i < 3 && r.width() > 0; ++i) {
            painter->setFont(i == 1 ? bold : opt.font);
            const int width = QFontMetrics(painter->font()).horizontalAdvance(parts[i]);
            painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, parts[i]);
            r.setLeft(r.left() + width);
        }
        painter->restore();
    }
};
} // namespace

TSearchResultsPanel::TSearchResultsPanel(QWidget* parent) : QDockWidget(QStringLiteral("検索結果"), parent) {
    setObjectName(QStringLiteral("SearchResults"));
    auto* body = new QWidget(this);
    LabelProgress = new QLabel(body);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    LabelProgress->setTextFormat(Qt::PlainText);
    ButtonStop = new QPushButton(QStringLiteral("中止"), body);
    ButtonStop->setEnabled(false);
    Results = new QTreeWidget(body);
    Results->setObjectName(QStringLiteral("Results"));
    Results->setRootIsDecorated(false);
    Results->setUniformRowHeights(true);
    Results->setHeaderLabels({QStringLiteral("ファイル"), QStringLiteral("行"), QStringLiteral("内容")});
    Results->setItemDelegateForColumn(TextColumn, new MatchDelegate(Results));
    Results->header()->setStretchLastSection(true);
    Results->setColumnWidth(FileColumn, 220);
    Results->setColumnWidth(LineColumn, 60);
    auto* line = new QHBoxLayout;
    line->addWidget(LabelProgress, 1);
    line->addWidget(ButtonStop);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(line);
    layout->addWidget(Results, 1);
    setWidget(body);
    connect(Results, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { open(Results->indexOfTopLevelItem(item)); });
}

void TSearchResultsPanel::Clear() {
    Results->clear();
    // Reset so that the next F4 starts again at the first row.
    opened_ = -1;
}

void TSearchResultsPanel::AddFiles(const QString& folder, const std::vector<FileMatches>& files) {
    const QDir base(folder);
    QList<QTreeWidgetItem*> items;
    for (const FileMatches& f : files) {
        // Rows show the path relative to the search folder, while the full path is kept in the
        // data and the tooltip.
        const QString shown = base.relativeFilePath(f.path);
        for (const LineMatch& m : f.matches) {
            auto* item = new QTreeWidgetItem({shown, QString::number(m.line), m.lineText});
            item->setData(FileColumn, PathRole, f.path);
            item->setData(FileColumn, OffsetRole, qint64(m.offset));
            item->setData(FileColumn, LengthRole, qint64(m.length));
            item->setData(TextColumn, MatchStartRole, qint64(m.matchInLine));
            item->setData(TextColumn, MatchLengthRole, qint64(m.length));
            item->setToolTip(FileColumn, f.path);
            item->setToolTip(TextColumn, f.path);
            item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
    }
    Results->addTopLevelItems(items);
}

int TSearchResultsPanel::ResultCount() const { return Results->topLevelItemCount(); }

void TSearchResultsPanel::GoTo(int step) {
    const int count = ResultCount();
    if (count == 0)
        return;
    // The first F4 goes to the first result, the first Shift+F4 to the last.
    const int row = opened_ < 0 ? (step > 0 ? 0 : count - 1) : ((opened_ + step) % count + count) % count;
    Results->setCurrentItem(Results->topLevelItem(row));
    open(row);
}

void TSearchResultsPanel::open(int row) {
    QTreeWidgetItem* item = Results->topLevelItem(row);
    // Without a handler nothing opens and opened_ is left as it was, so F4 does not move.
    if (!item || !onOpen)
        return;
    opened_ = row;
    onOpen(item->data(FileColumn, PathRole).toString(), item->data(FileColumn, OffsetRole).toLongLong(),
           item->data(FileColumn, LengthRole).toLongLong());
}

FindInFiles::FindInFiles(FindInFilesHost& host) : host_(host) {
    QWidget* window = host_.Window();
    Panel = new TSearchResultsPanel(window);
    Panel->onOpen = [this](const QString& path, qsizetype offset, qsizetype length) {
        host_.OpenAtMatch(path, offset, length);
    };
    connect(Panel->ButtonStop, &QPushButton::clicked, this, &FindInFiles::Stop);
    // The actions belong to the window with WindowShortcut context, so F4 works wherever focus is
    // inside it. They start disabled until there are results.
    auto action = [&](const char* name, const QKeySequence& key, int step) {
        auto* a = new QAction(window);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        window->addAction(a);
        connect(a, &QAction::triggered, this, [this, step] { Panel->GoTo(step); });
        return a;
    };
    NextResult = action("SearchNextResult", QKeySequence(Qt::Key_F4), 1);
    PreviousResult = action("SearchPreviousResult", QKeySequence(Qt::SHIFT | Qt::Key_F4), -1);
}

// A job already deleted by Qt leaves the QPointer null, and deleting null does nothing.
FindInFiles::~FindInFiles() { delete job_.data(); }

bool FindInFiles::IsRunning() const { return job_ && job_->IsRunning(); }

void FindInFiles::EditFindInFiles1Execute() {
    // The dialog starts from the last options, but with the folder of the active document, or the
    // home folder when no folder was chosen before.
    FindInFilesOptions shown = Options;
    const QString active = host_.ActiveDocumentPath();
    if (!active.isEmpty())
        shown.folder = QFileInfo(active).absolutePath();
    else if (shown.folder.isEmpty())
        shown.folder = QDir::homePath();
    TFindInFilesDialog dialog(host_.GetUi(), shown, host_.Window());
    const int choice = host_.GetUi().ExecModal(dialog);
    // Any other result is Search or ReplaceAll, so the options are stored only when the dialog was
    // not closed.
    if (choice == TFindInFilesDialog::Closed)
        return;
    Options = dialog.Options();
    StartSearch(Options, choice == TFindInFilesDialog::ReplaceAll);
}

void FindInFiles::StartSearch(const FindInFilesOptions& options, bool replaceAfter) {
    // The old job is stopped and deleted before the list is cleared, so its batches and Finished
    // no longer reach this controller.
    Stop();
    delete job_.data();
    Options = options;
    replaceAfter_ = replaceAfter;
    Panel->Clear();
    Panel->show();
    Panel->raise();
    Panel->LabelProgress->setText(QStringLiteral("検索中..."));
    Panel->ButtonStop->setEnabled(true);
    updateResultActions();
    // The texts of the open windows are taken now, at the start of the search.
    job_ = new SearchJob(options, host_.OpenDocumentTexts(), this);
    job_->onFound = [this](const std::vector<FileMatches>& files) {
        Panel->AddFiles(Options.folder, files);
        updateResultActions();
    };
    job_->onProgress = [this](int done, int total) {
        if (IsRunning())
            Panel->LabelProgress->setText(QStringLiteral("検索中... %1 / %2 ファイル").arg(done).arg(total));
    };
    connect(job_, &SearchJob::Finished, this, &FindInFiles::searchEnded);
    job_->Start();
}

void FindInFiles::Stop() {
    if (job_)
        job_->Stop();
}

QString FindInFiles::SummaryText(const SearchSummary& s) {
    QString text = QStringLiteral("%1 ファイル中 %2 ファイルで %3 件見つかりました")
                       .arg(s.files)
                       .arg(s.filesWithMatches)
                       .arg(s.matches);
    if (s.skipped > 0)
        text += QStringLiteral("（%1 ファイルを飛ばしました）").arg(s.skipped);
    if (s.stopped)
        text += QStringLiteral("（中止しました）");
    return text;
}

QString FindInFiles::ReplaceQuestion(int files, int matches) {
    return QStringLiteral("%1 個のファイルで %2 か所を置換します。よろしいですか？").arg(files).arg(matches);
}

void FindInFiles::searchEnded() {
    Panel->ButtonStop->setEnabled(false);
    // The same job's summary and results are used by the replacement that may follow.
    const SearchSummary summary = job_->Summary();
    Panel->LabelProgress->setText(SummaryText(summary));
    updateResultActions();
    // Only a search that ran to its end and found something is followed by replacement, so a
    // stopped search never replaces.
    if (replaceAfter_ && !summary.stopped && summary.matches > 0)
        replaceAll();
    // Emitted after any replacement, so receivers see the files already changed.
    Q_EMIT SearchFinished();
}

void FindInFiles::replaceAll() {
    const SearchSummary summary = job_->Summary();
    Ui& ui = host_.GetUi();
    if (ui.MessageBox(host_.Window(), ReplaceQuestion(summary.filesWithMatches, summary.matches),
                      QStringLiteral("ファイルから置換"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const TextMatcher matcher(Options);
    const QHash<QString, QString> open = host_.OpenDocumentTexts();
    int files = 0, replaced = 0;
    QStringList failed, utf8;
    for (const FileMatches& f : job_->Results()) {
        int count = 0;
        // An open document is replaced in its window's text, not on disk, whatever the file on
        // disk holds.
        if (const auto text = open.constFind(f.path); text != open.cend()) {
            // An open document changes in its window, where it can be undone
            // and is saved (or not) by the user.
            const QString after = ReplaceMatches(*text, matcher, count);
            // If the window refuses the new text, the file counts as not replaced.
            if (count > 0 && !host_.ReplaceOpenDocumentText(f.path, after))
                count = 0;
        } else {
            const FileReplaceResult r = ReplaceInFile(f.path, matcher);
            count = r.count;
            // An error comes with a count of zero, and only counts above zero add to the totals.
            if (!r.error.isEmpty())
                failed << r.error;
            if (r.switchedToUtf8)
                utf8 << f.path;
        }
        if (count > 0) {
            ++files;
            replaced += count;
        }
    }
    const QString done = QStringLiteral("%1 個のファイルで %2 か所を置換しました。").arg(files).arg(replaced);
    // The rows name places in the text before the replacement: gone.
    if (replaced > 0) {
        Panel->Clear();
        updateResultActions();
    }
    Panel->LabelProgress->setText(done);
    host_.ShowStatusMessage(done);
    QStringList notes;
    // Failures and UTF-8 switches go into one message, shown with a warning icon when any file
    // failed.
    if (!failed.isEmpty())
        notes << QStringLiteral("次のファイルは置換できませんでした。") << failed;
    if (!utf8.isEmpty())
        notes << QStringLiteral("次のファイルには元のエンコーディングで書けない文字があるため、UTF-8で保存しました。") << utf8;
    if (!notes.isEmpty())
        ui.MessageBox(host_.Window(), notes.join(u'\n'), QStringLiteral("ファイルから置換"),
                      failed.isEmpty() ? MsgIcon::Information : MsgIcon::Exclamation, MsgButtons::Ok);
}

void FindInFiles::updateResultActions() {
    const bool any = Panel->ResultCount() > 0;
    NextResult->setEnabled(any);
    PreviousResult->setEnabled(any);
}

} // namespace larkspur
