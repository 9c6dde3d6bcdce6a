/*
 * Pure text rules for the browser link. They build and parse WWW_OpenURL items, form and read the
 * window-information reply, recognise file addresses and start pages, collect installed browsers
 * through a lookup the caller supplies, and turn a file address back into a local path. None
 * touches the network; the only state is the constant static tables.
 */
#include "browser/BrowserRules.h"

#include <QUrl>

namespace larkspur {

// Example: /tmp/a.htm becomes "/tmp/a.htm",,0xFFFFFFFF, which OpenUrlItemPath turns back into
// /tmp/a.htm.
QString OpenUrlItem(const QString& path) { return u'"' + path + QStringLiteral("\",,0xFFFFFFFF"); }

QString OpenUrlItemPath(const QString& item) {
    // The last occurrence of the closing quote and two commas is taken, so a path containing that
    // sequence still comes back whole. end < 1 rejects an item whose opening quote is itself the
    // start of that sequence.
    const qsizetype end = item.lastIndexOf(QStringLiteral("\",,"));
    if (!item.startsWith(u'"') || end < 1)
        return {};
    return item.mid(1, end - 1);
}

bool ShowsFile(const QString& address, const QString& path) {
    const QUrl shown(address);
    // An exact comparison of the decoded local path, so another spelling of the same file does not
    // match.
    return shown.isLocalFile() && shown.toLocalFile() == path;
}

QString WindowInfoReply(const QString& address, const QString& title) {
    return u'"' + address + QStringLiteral("\",\"") + title + u'"';
}

QString AddressFromReply(const QString& reply) {
    const qsizetype comma = reply.indexOf(u','); // 0-based; the rule counts from 1
    if (comma < 0)
        return {};
    return reply.mid(1, std::max<qsizetype>(0, comma - 2));
}

// A case-insensitive test of the first four characters only.
bool IsFileAddress(const QString& address) { return address.left(4).toLower() == u"file"; }

bool IsStartPage(const QString& address) {
    static const QStringList pages = {QStringLiteral("about:blank"),
                                      QStringLiteral("about:newtab"),
                                      QStringLiteral("about:home"),
                                      QStringLiteral("about:welcome"),
                                      QStringLiteral("chrome://newtab/"),
                                      QStringLiteral("chrome://new-tab-page/"),
                                      QStringLiteral("chrome://new-tab-page-third-party/"),
                                      QStringLiteral("chrome://welcome/"),
                                      QStringLiteral("chrome://whats-new/"),
                                      QStringLiteral("edge://newtab/"),
                                      QStringLiteral("chrome-search://local-ntp/local-ntp.html")};
    // Exact matches only: a start page with a query or fragment is not recognised.
    return pages.contains(address);
}

// Names are looked up in table order. The first hit of each group fills that slot, and every hit
// goes into list once, so two names that resolve to the same path appear once.
FoundBrowsers FindBrowsers(const std::function<QString(const QString& program)>& which) {
    static const char* const chromiumFamily[] = {"chromium", "google-chrome", "microsoft-edge", "brave-browser",
                                                 "vivaldi"};
    static const char* const firefoxes[] = {"firefox", "firefox-esr"};
    FoundBrowsers found;
    auto look = [&](const char* name, QString& slot) {
        const QString path = which(QString::fromLatin1(name));
        if (path.isEmpty())
            return;
        if (slot.isEmpty())
            slot = path;
        if (!found.list.contains(path))
            found.list << path;
    };
    for (const char* name : chromiumFamily)
        look(name, found.chromium);
    for (const char* name : firefoxes)
        look(name, found.firefox);
    return found;
}

namespace {
// Rescans from the start after each replacement. The callers' replacement texts never contain
// their search text, so the loop ends.
void replaceAll(QString& text, const QString& from, const QString& to) {
    // Scanning from the start again each time, until none is left.
    for (qsizetype i = text.indexOf(from); i >= 0; i = text.indexOf(from))
        text.replace(i, from.size(), to);
}

// file:///C:/... or file:///C|/... (and the %7C form of the bar).
bool hasDriveLetter(const QString& address) {
    const QString rest = address.mid(8);
    return rest.size() >= 2 && rest[0].isLetter() && rest[0].unicode() < 128 &&
           (rest[1] == u':' || rest[1] == u'|' || rest.mid(1, 3).compare(u"%7C", Qt::CaseInsensitive) == 0);
}
} // namespace

QString EditBackPath(BrowserSlot slot, const QString& address) {
    if (!hasDriveLetter(address)) {
        const QUrl url(address);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    QString path = address.mid(8);
    replaceAll(path, QStringLiteral("%20"), QStringLiteral(" "));
    if (slot == BrowserSlot::NN) {
        replaceAll(path, QStringLiteral("%7C"), QStringLiteral(":"));
        replaceAll(path, QStringLiteral("|"), QStringLiteral(":"));
    }
    replaceAll(path, QStringLiteral("/"), QStringLiteral("\\"));
    return path;
}

} // namespace larkspur
