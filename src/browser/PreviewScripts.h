// The scripts the live preview runs in a browser's page, the same for every
// browser: the page's document replaced by a text, and a style sheet's rules
// replaced in the pages that use it. Pure text, no browser.
#pragma once

#include <QString>

namespace larkspur {

// `text` as a JavaScript string literal (JSON, which JavaScript reads as is).
QString JsString(const QString& text);

// A script that, run in a new document before anything of it (the reload of
// a tab), writes `text` as that document when it is the top-level page at
// `address`: the page keeps its address, so relative links resolve as in the
// file, and its scripts run in a new global as on a load.
QString PageLoadScript(const QString& address, const QString& text);

// A preload function (run in each new document of the tab before any of its
// scripts) for the reload of a tab at `address`: the file's own scripts are
// held back while it loads (scripts and event-handler attributes), then
// `text` is written as the document, so that
// only the text's scripts run, in the new global, as on a load; the view is
// scrolled back to (`x`, `y`). For browsers where writing a document before
// the file has loaded would cancel the reload.
QString PageLoadPreloadFunction(const QString& address, const QString& text, int x, int y);

// Whether a page's text runs scripts when loaded (a script element or an
// event-handler attribute, found by a plain look at the text: what only
// looks like one counts too). Such a page is loaded anew for each update;
// any other is patched in place.
bool RunsScripts(const QString& text);

// Whether browsers read the file at `path` as XML (XHTML): such a page has
// no document a script could write anew, and is always patched in place
// (its scripts do not run again).
bool IsXmlPage(const QString& path);

// A change of one text into another: `removed` characters at `start` of the
// old text replaced by `inserted`. Never splits a surrogate pair.
struct TextChange {
    qsizetype start = 0;
    qsizetype removed = 0;
    QString inserted;
};
TextChange Difference(const QString& from, const QString& to);

// An identity of a text for the page to check its own copy against.
QString TextId(const QString& text);

// A function (base, id, start, removed, inserted) that patches the page in
// place to show a text: the text the page holds (`base` its id) with the
// change applied, or `inserted` alone when `base` is empty. The document
// is parsed aside and the page's nodes are brought in line with it: nodes
// that did not change are kept, and with them scroll position, form input,
// loaded images and the page's global. Resolves, once the change has been
// painted (at once when the page is not on screen), to "done"; or answers
// at once "full" (the page does not hold `base`: send the whole text) or
// "load" (an HTML page with scripts, or another rendering mode: load it
// anew).
QString PatchDocumentFunction();

// The arguments of one call of the patch function for a page that holds
// `held` (null: nothing known) to show `text`.
struct PatchArguments {
    QString base;
    QString id;
    TextChange change;
};
PatchArguments PatchFor(const QString* held, const QString& text);
// The call as one JavaScript expression.
QString PatchExpression(const PatchArguments& arguments);

// A function (address, text) that restyles the page: every style sheet link
// that resolves to `address` is replaced by a style element with `text`
// (relative addresses in it made absolute against `address`, so that they
// resolve as from the file) in its place in the cascade, and an @import of
// it in a style element is replaced by one of the text. With `text` null
// the links and imports show the file again. Returns how many it touched.
QString RestyleFunction();

} // namespace larkspur
