// The texts of the browser link: request items, the window-information
// reply, and the path an edit-back address stands for.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace larkspur {

// The two link slots: a Chromium-family browser and Firefox.
enum class BrowserSlot { IE, NN };

// The WWW_OpenURL item for a document: "path",,0xFFFFFFFF.
QString OpenUrlItem(const QString& path);
// The path in a WWW_OpenURL item; empty when the item is not of that form.
QString OpenUrlItemPath(const QString& item);
// Whether a browser's page address shows the local file at `path`.
bool ShowsFile(const QString& address, const QString& path);
// The reply to WWW_GetWindowInfo: "address","title".
QString WindowInfoReply(const QString& address, const QString& title);
// The address in such a reply: the text between the opening quote and the
// quote before the first comma; empty without a comma.
QString AddressFromReply(const QString& reply);
// Whether the address is a local file's ("file" in any case).
bool IsFileAddress(const QString& address);
// Whether the address is a page a browser shows on its own (an empty tab,
// its new-tab or start page): the link shows the file in such a tab
// rather than opening another one beside it.
bool IsStartPage(const QString& address);

// The browsers a first start offers, from the programs on the search path.
struct FoundBrowsers {
    QString chromium; // the first of the Chromium family found: the first link slot
    QString firefox;  // Firefox: the second link slot
    QStringList list; // every browser found, in the order looked for
};
// `which` gives the full path of a program on the search path, or nothing.
FoundBrowsers FindBrowsers(const std::function<QString(const QString& program)>& which);

// The local path of a file address. One with a drive letter (file:///C:/...
// or file:///C|/...) keeps the classic rules: eight characters dropped, %20
// and (for the NN slot) %7C and | turned back, / made \. Any other file
// address is decoded as a URL (percent escapes, UTF-8 names).
QString EditBackPath(BrowserSlot slot, const QString& address);

} // namespace larkspur
