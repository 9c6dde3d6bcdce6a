// Find and replace in files: the results panel (a dock of the main window)
// and the controller that runs the dialog, the background search and the
// replacement. Both reach the main window only through FindInFilesHost.
//
// Ownership: the controller is owned by the main window; the panel and the
// F4 / Shift+F4 actions are Qt children of the host's window.
#pragma once

#include "search/FileSearch.h"

#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace larkspur {

class FindInFilesHost;
class SearchJob;
struct SearchSummary;

class TSearchResultsPanel : public QDockWidget {
public:
    explicit TSearchResultsPanel(QWidget* parent);

    QLabel* LabelProgress = nullptr;
    QPushButton* ButtonStop = nullptr;
    QTreeWidget* Results = nullptr;

    // Called with a result that was chosen (Enter, double click, F4).
    std::function<void(const QString& path, qsizetype offset, qsizetype length)> onOpen;

    void Clear();
    // Adds one row per match; paths are shown relative to `folder`.
    void AddFiles(const QString& folder, const std::vector<FileMatches>& files);
    int ResultCount() const;
    // Moves `step` rows on (round from the end to the start) and opens it.
    void GoTo(int step);

private:
    void open(int row);
    int opened_ = -1; // the row opened last, -1 before any
};

class FindInFiles : public QObject {
    Q_OBJECT
public:
    explicit FindInFiles(FindInFilesHost& host);
    ~FindInFiles() override;

    TSearchResultsPanel* Panel = nullptr;
    QAction* NextResult = nullptr;     // F4
    QAction* PreviousResult = nullptr; // Shift+F4
    // The dialog's choices, kept from one opening to the next.
    FindInFilesOptions Options;

    // Shows the dialog and runs what it ends with.
    void EditFindInFiles1Execute();
    // Starts a search in the background (stopping one that runs); with
    // `replaceAfter`, its matches are replaced when it ends and the user
    // agrees.
    void StartSearch(const FindInFilesOptions& options, bool replaceAfter);
    void Stop();
    bool IsRunning() const;
    // The progress line at the end of a search.
    static QString SummaryText(const SearchSummary& summary);
    // The question before replacing.
    static QString ReplaceQuestion(int files, int matches);

Q_SIGNALS:
    // A search (and the replacement after it) has ended.
    void SearchFinished();

private:
    void searchEnded();
    void replaceAll();
    void updateResultActions();

    FindInFilesHost& host_;
    QPointer<SearchJob> job_;
    bool replaceAfter_ = false;
};

} // namespace larkspur
