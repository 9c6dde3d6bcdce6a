// What Larkspur remembers of the files between runs: the recent files of the
// File menu and the last session (the documents open at the end, their order,
// the active one, and where each was scrolled to). Pure list rules and their
// place in the settings file; the main window does the opening.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace larkspur {

class IniFile;

constexpr int kRecentFilesMax = 10;
// A session reopens at most this many documents; a settings file that names
// more (edited by hand, or damaged) does not make the start slow.
constexpr int kSessionMax = 30;

// The recent files with `path` put first: each path once, newest first, at
// most kRecentFilesMax.
QStringList WithRecentFile(QStringList recent, const QString& path);
// The menu caption of the recent file at `index` (from 0): "&1 path" to
// "1&0 path", an "&" of the path shown as it is.
QString RecentFileCaption(int index, const QString& path);

struct SessionDocument {
    QString path;
    int caretLine = 0; // lines of the document, from 0
    int topLine = 0;   // the first line in view
    bool operator==(const SessionDocument&) const = default;
};

struct SessionState {
    QList<SessionDocument> documents; // in window order
    int active = -1;                  // index into documents, or -1
    bool operator==(const SessionState&) const = default;
};

struct History {
    QStringList recentFiles;
    SessionState session;
    bool openLastSession = true;
};

// [History] File1..File10, then [Session] Restore, Active and File, Line,
// Top with numbers from 1. Missing or empty keys are skipped, not the end of
// the list; at most kSessionMax documents are read.
History ReadHistory(const IniFile& ini);
// Writes both sections anew; the caller calls UpdateFile().
void WriteHistory(IniFile& ini, const History& history);

// The documents of a session to open, in order, and the names passed over.
struct SessionPlan {
    QList<SessionDocument> open;
    int active = -1; // index into open, or -1
    QStringList skipped;
};
// `openable` says whether a file may be opened as a document.
SessionPlan PlanSession(const SessionState& session, const std::function<bool(const QString&)>& openable);

// A file a session may reopen: a regular file (links followed) that can be
// read, within the documents' size limit, and text (no NUL byte among its
// first 8 KB).
bool SessionFileOpenable(const QString& path);

} // namespace larkspur
