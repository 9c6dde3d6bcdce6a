/*
 * Keeps the recent-file list and the last session, and maps both onto the History and Session
 * sections of the settings file. Keys are numbered from 1. Reading drops blank recent paths and
 * repeated ones, and skips blank session slots without stopping there. PlanSession then turns a
 * session that has been read into the documents to open, using a check such as
 * SessionFileOpenable. The Active key holds a 1-based slot number. Reading turns it into an index
 * among the documents that were kept, and planning turns that into an index among the documents
 * actually opened.
 */
#include "session/History.h"

#include "documents/FileRules.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace larkspur {

namespace {
const QString kHistory = QStringLiteral("History");
const QString kSession = QStringLiteral("Session");
const QString kFile = QStringLiteral("File");
} // namespace

// Example: {a, b, c} with b gives {b, a, c}; an empty path returns the list unchanged; with ten
// entries, a new path drops the last one.
QStringList WithRecentFile(QStringList recent, const QString& path) {
    if (path.isEmpty())
        return recent;
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFilesMax)
        recent.removeLast();
    return recent;
}

QString RecentFileCaption(int index, const QString& path) {
    QString shown = path;
    // A doubled "&" shows as a literal ampersand, so it does not become the menu's mnemonic.
    shown.replace(u'&', QStringLiteral("&&"));
    // Example: index 0 gives "1" and then "&1"; index 9 gives "10", whose left part "1" plus "&"
    // plus "0" makes "1&0".
    const QString number = QString::number(index + 1);
    // The last digit is the mnemonic: "&1" ... "&9", "1&0".
    return number.left(number.size() - 1) + u'&' + number.right(1) + u' ' + shown;
}

History ReadHistory(const IniFile& ini) {
    History history;
    for (int i = 1; i <= kRecentFilesMax; ++i) {
        const QString path = ini.ReadString(kHistory, kFile + QString::number(i), QString());
        // Missing keys read as empty and are skipped, not treated as the end. Example: File1=a,
        // File2 blank, File3=a yields just {a}.
        if (!path.trimmed().isEmpty() && !history.recentFiles.contains(path))
            history.recentFiles << path;
    }
    history.openLastSession = ini.ReadBool(kSession, QStringLiteral("Restore"), true);
    // Active is the key number i, not a list index. Example: File1 blank, File2=x, Active=2 gives
    // active 0. Active=0, or an Active naming a blank slot, leaves active at -1.
    const int active = ini.ReadInteger(kSession, QStringLiteral("Active"), 0);
    for (int i = 1; i <= kSessionMax; ++i) {
        SessionDocument document;
        document.path = ini.ReadString(kSession, kFile + QString::number(i), QString());
        if (document.path.trimmed().isEmpty())
            continue;
        // Negative line numbers from a hand-edited file are raised to 0.
        document.caretLine = qMax(0, ini.ReadInteger(kSession, QStringLiteral("Line") + QString::number(i), 0));
        document.topLine = qMax(0, ini.ReadInteger(kSession, QStringLiteral("Top") + QString::number(i), 0));
        if (i == active)
            history.session.active = int(history.session.documents.size());
        history.session.documents << document;
    }
    return history;
}

void WriteHistory(IniFile& ini, const History& history) {
    // The section is erased first so that keys from an earlier, longer list do not outlive the new
    // one.
    ini.EraseSection(kHistory);
    for (int i = 0; i < history.recentFiles.size() && i < kRecentFilesMax; ++i)
        ini.WriteString(kHistory, kFile + QString::number(i + 1), history.recentFiles[i]);
    ini.EraseSection(kSession);
    ini.WriteBool(kSession, QStringLiteral("Restore"), history.openLastSession);
    const SessionState& session = history.session;
    // Stored from 1, so an active of -1 is written as 0, which ReadHistory never matches because
    // its slots start at 1.
    ini.WriteInteger(kSession, QStringLiteral("Active"), session.active + 1);
    for (int i = 0; i < session.documents.size() && i < kSessionMax; ++i) {
        const QString n = QString::number(i + 1);
        ini.WriteString(kSession, kFile + n, session.documents[i].path);
        ini.WriteInteger(kSession, QStringLiteral("Line") + n, session.documents[i].caretLine);
        ini.WriteInteger(kSession, QStringLiteral("Top") + n, session.documents[i].topLine);
    }
}

SessionPlan PlanSession(const SessionState& session, const std::function<bool(const QString&)>& openable) {
    SessionPlan plan;
    for (int i = 0; i < session.documents.size(); ++i) {
        const SessionDocument& document = session.documents[i];
        // A path already in plan.open is passed over quietly; it is not added to skipped.
        const bool twice = std::any_of(plan.open.cbegin(), plan.open.cend(),
                                       [&](const SessionDocument& d) { return d.path == document.path; });
        if (twice)
            continue;
        // Once kSessionMax documents are planned, each later one goes to skipped without openable
        // being called, because the || stops at the first test.
        if (plan.open.size() >= kSessionMax || !openable(document.path)) {
            plan.skipped << document.path;
            continue;
        }
        // When the active document is a repeat or is skipped, plan.active stays -1.
        if (i == session.active)
            plan.active = int(plan.open.size());
        plan.open << document;
    }
    return plan;
}

bool SessionFileOpenable(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo::isFile follows links. The size is checked before the file is opened, so an
    // oversized file is never read.
    if (!info.isFile() || info.size() > kMaxDocumentBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first kBinaryProbeBytes bytes are read and tested.
    return !LooksBinary(file.read(kBinaryProbeBytes));
}

} // namespace larkspur
