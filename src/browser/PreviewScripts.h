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

// A function (text) that writes `text` as the document of the page it runs
// in, in place, keeping the scroll position. The page's global stays: its
// scripts run again in it.
QString ReplaceDocumentFunction();

// A function (address, text) that restyles the page: every style sheet link
// that resolves to `address` is replaced by a style element with `text`
// (relative addresses in it made absolute against `address`, so that they
// resolve as from the file) in its place in the cascade, and an @import of
// it in a style element is replaced by one of the text. With `text` null
// the links and imports show the file again. Returns how many it touched.
QString RestyleFunction();

} // namespace larkspur
