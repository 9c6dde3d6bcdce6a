/*
 * Builds the JavaScript texts the live preview runs in a page, and the C++ helpers that choose and
 * shape each update. JsString turns any text into a JavaScript string literal, and every template
 * below is filled through it with QString::arg. Difference, TextId and PatchFor work together: the
 * change from the text a tab holds to the new one travels with the ids of both texts, so the
 * page's patch function can check its own copy before it applies the change. PatchExpression joins
 * the patch function and those arguments into one call. RestyleFunction stands apart and serves
 * style sheets; no function keeps state, and each returns a new string.
 */
#include "browser/PreviewScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace larkspur {

// Wrapping the text in a one-element JSON array lets QJsonDocument do all the escaping. The
// compact output is `["..."]`, so cutting its first and last byte leaves only the quoted string:
// the text a"b becomes ["a\"b"], then "a\"b".
QString JsString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The window.top and location.href test confines the write to the top-level page still at the
// expected address, so a frame, or a page the tab has since moved on to, is left alone. Both the
// address and the text pass through JsString, so quotes or line breaks in them stay inside their
// literals.
QString PageLoadScript(const QString& address, const QString& text) {
    return QStringLiteral("(function () {\n"
                          "  if (window !== window.top || location.href !== %1) return;\n"
                          "  document.open();\n"
                          "  document.write(%2);\n"
                          "  document.close();\n"
                          "})();\n")
        .arg(JsString(address), JsString(text));
}

// The integers fill %1 and %2 first, and the two strings then fill %3 and %4 in one multi-argument
// arg call. This way no later arg call scans the inserted address or text, whose own %-sequences
// would otherwise be taken as markers. In the page, the observer sees every node as the file is
// parsed: each script element gets a type the browser does not run, and each on* attribute is
// removed. The scroll is restored once right after the write, and once more when the written
// document's own load event fires.
QString PageLoadPreloadFunction(const QString& address, const QString& text, int x, int y) {
    return QStringLiteral("function () {\n"
                          "  if (window !== window.top || location.href !== %3) return;\n"
                          "  var text = %4;\n"
                          "  var held = new MutationObserver(function (records) {\n"
                          "    records.forEach(function (record) {\n"
                          "      record.addedNodes.forEach(function (node) {\n"
                          "        if (node.nodeType !== 1) return;\n"
                          "        if (node.localName === 'script') node.type = 'text/x-larkspur-held';\n"
                          "        node.getAttributeNames().forEach(function (name) {\n"
                          "          if (/^on/i.test(name)) node.removeAttribute(name);\n"
                          "        });\n"
                          "      });\n"
                          "    });\n"
                          "  });\n"
                          "  held.observe(document, { childList: true, subtree: true });\n"
                          "  // Once the file has loaded: its style sheets, shared with the\n"
                          "  // text's, must not be cut off half-read.\n"
                          "  window.addEventListener('load', function () {\n"
                          "    held.disconnect();\n"
                          "    document.open();\n"
                          "    document.write(text);\n"
                          "    document.close();\n"
                          "    var back = function () { window.scrollTo(%1, %2); };\n"
                          "    back();\n"
                          "    window.addEventListener('load', back, { once: true });\n"
                          "  }, { once: true });\n"
                          "}")
        .arg(x)
        .arg(y)
        .arg(JsString(address), JsString(text));
}

// Only the extension decides, ignoring case: page.XHTML and a.xht count as XML, while page.xml and
// page.html do not.
bool IsXmlPage(const QString& path) {
    return path.endsWith(QStringLiteral(".xhtml"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".xht"), Qt::CaseInsensitive);
}

// The pattern matches "<script" as a whole word, or "on" plus letters followed by "=" after
// whitespace, a slash or a quote. In `<p onclick="x">`, the space before onclick makes it match.
// Being a plain text search, it also matches such text inside a comment or in ordinary prose. The
// regular expression is static, so it is compiled only once.
bool RunsScripts(const QString& text) {
    static const QRegularExpression scripts(QStringLiteral(R"(<script\b|[\s/"']on[a-z]+\s*=)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return scripts.match(text).hasMatch();
}

// The head is the longest common prefix, and the tail is the longest common suffix of what
// remains. Changing "abcd" into "abXcd" gives head 2 ("ab") and tail 2 ("cd"), so the result is
// {2, 0, "X"}. The tail search is capped at shorter - head so the two never overlap: changing "aa"
// into "aaa" gives head 2, tail 0, and the result {2, 0, "a"}.
TextChange Difference(const QString& from, const QString& to) {
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype head = std::mismatch(from.cbegin(), from.cbegin() + shorter, to.cbegin()).first - from.cbegin();
    // When the last shared unit is a high surrogate, its low half differs between the texts.
    // Stepping back one unit puts the whole pair into the change.
    if (head > 0 && head < shorter && from[head - 1].isHighSurrogate())
        --head;
    const auto fromTail = std::make_reverse_iterator(from.cend());
    qsizetype tail =
        std::mismatch(fromTail, fromTail + (shorter - head), std::make_reverse_iterator(to.cend())).first - fromTail;
    // Likewise, when the first unit of the shared tail is a low surrogate, its high half lies in
    // the change, so the tail gives up that unit.
    if (tail > 0 && tail < shorter - head && from[from.size() - tail].isLowSurrogate())
        --tail;
    return {head, from.size() - head - tail, to.mid(head, to.size() - head - tail)};
}

// The id joins a seeded qHash, in hexadecimal, with the length, so texts that hash alike but
// differ in length still get different ids.
QString TextId(const QString& text) {
    return QString::number(quint64(qHash(text, 0x51ed)), 16) + u'-' + QString::number(text.size());
}

// The page keeps its text and id under a symbol from the global symbol registry on `document`,
// where the next call finds them. An empty base takes `inserted` as the whole text. A matching id
// splices the change into the held text. Any other base answers 'full'. An HTML page answers
// 'load' when it already has scripts, when the new text would bring scripts, when parsing throws,
// or when the new document's compatMode differs from the live one's. Called while the page is
// still loading, the function waits for DOMContentLoaded and then resolves to patch()'s result.
QString PatchDocumentFunction() {
    // morph replaces a node whose type, name or namespace differs, updates the value of a
    // non-element node, and otherwise syncs attributes and then recurses into children. children
    // keeps the equal run at the start and at the end. For example, [A,B,C] against [A,X,Y,C]
    // keeps A and C, then removes B and inserts X and Y before C; with equal counts, the middle
    // nodes are morphed pair by pair instead. Nodes marked data-larkspur-live are left out of the
    // comparison, so the restyle's style elements survive. The promise resolves after one
    // animation frame plus a task, or after one second at most.
    return QStringLiteral(
        "function (base, id, start, removed, inserted) {\n"
        "  // A page still loading is patched once its document is whole.\n"
        "  var patch = function () {\n"
        "    var key = Symbol.for('larkspur.live');\n"
        "    var held = document[key];\n"
        "    var text;\n"
        "    if (base === '') text = inserted;\n"
        "    else if (held && held.id === base)\n"
        "      text = held.text.slice(0, start) + inserted + held.text.slice(start + removed);\n"
        "    else return 'full';\n"
        "    // An XML page (XHTML) cannot be written anew: it is always patched,\n"
        "    // parsed as the browser read its file.\n"
        "    var xml = document.contentType !== 'text/html';\n"
        "    if (!xml && document.scripts.length) return 'load';\n"
        "    var fresh;\n"
        "    try {\n"
        "      fresh = new DOMParser().parseFromString(text, xml ? document.contentType : 'text/html');\n"
        "    } catch (e) {\n"
        "      return 'load';\n"
        "    }\n"
        "    if (!xml && (fresh.scripts.length || fresh.compatMode !== document.compatMode)) return 'load';\n"
        "    // Style elements the restyling of a style sheet put in are kept, and\n"
        "    // so is the disabled link they stand in for.\n"
        "    var mark = 'data-larkspur-live';\n"
        "    var kept = new Set(document.querySelectorAll('[' + mark + ']'));\n"
        "    var attributes = function (live, next) {\n"
        "      var after = live.nextElementSibling;\n"
        "      var restyled = live.localName === 'link' && kept.has(after);\n"
        "      var a = live.attributes, b = next.attributes, i;\n"
        "      for (i = a.length - 1; i >= 0; i--)\n"
        "        if (!next.hasAttributeNS(a[i].namespaceURI, a[i].localName) && !(restyled && a[i].name === 'disabled'))\n"
        "          live.removeAttributeNode(a[i]);\n"
        "      for (i = 0; i < b.length; i++)\n"
        "        if (live.getAttributeNS(b[i].namespaceURI, b[i].localName) !== b[i].value)\n"
        "          live.setAttributeNS(b[i].namespaceURI, b[i].name, b[i].value);\n"
        "    };\n"
        "    var morph = function (live, next) {\n"
        "      if (live.nodeType !== next.nodeType || live.nodeName !== next.nodeName ||\n"
        "          live.namespaceURI !== next.namespaceURI) {\n"
        "        live.replaceWith(document.adoptNode(next));\n"
        "      } else if (live.nodeType !== 1) {\n"
        "        if (live.nodeValue !== next.nodeValue) live.nodeValue = next.nodeValue;\n"
        "      } else {\n"
        "        try {\n"
        "          attributes(live, next);\n"
        "        } catch (e) {\n"
        "          // A name the parser takes but no script may set (an\n"
        "          // attribute being typed, as =x): the new element.\n"
        "          live.replaceWith(document.adoptNode(next));\n"
        "          return;\n"
        "        }\n"
        "        children(live, next);\n"
        "      }\n"
        "    };\n"
        "    // The children alike at the start and at the end are kept as they are;\n"
        "    // between them, as many on both sides are brought in line one by one,\n"
        "    // otherwise the new ones take the place of the old.\n"
        "    var children = function (live, next) {\n"
        "      var a = Array.prototype.slice.call(live.childNodes);\n"
        "      if (kept.size) a = a.filter(function (node) { return !kept.has(node); });\n"
        "      var b = Array.prototype.slice.call(next.childNodes);\n"
        "      var n = a.length, m = b.length, i = 0, j = 0, k;\n"
        "      while (i < n && i < m && a[i].isEqualNode(b[i])) i++;\n"
        "      while (j < n - i && j < m - i && a[n - 1 - j].isEqualNode(b[m - 1 - j])) j++;\n"
        "      if (n === m) {\n"
        "        for (k = i; k < n - j; k++) morph(a[k], b[k]);\n"
        "        return;\n"
        "      }\n"
        "      var before = j ? a[n - j] : null;\n"
        "      for (k = i; k < n - j; k++) live.removeChild(a[k]);\n"
        "      for (k = i; k < m - j; k++) live.insertBefore(document.adoptNode(b[k]), before);\n"
        "    };\n"
        "    try {\n"
        "      morph(document.documentElement, fresh.documentElement);\n"
        "    } catch (e) {\n"
        "      return 'load';\n"
        "    }\n"
        "    // When it was patched and when painted, for a look at how long the\n"
        "    // browser took to lay the change out.\n"
        "    var now = { id: id, text: text, patched: performance.now(), painted: 0 };\n"
        "    document[key] = now;\n"
        "    return new Promise(function (resolve) {\n"
        "      var done = function () { now.painted = performance.now(); resolve('done'); };\n"
        "      if (document.visibilityState !== 'visible') return done();\n"
        "      var late = setTimeout(done, 1000);\n"
        "      requestAnimationFrame(function () {\n"
        "        setTimeout(function () { clearTimeout(late); done(); }, 0);\n"
        "      });\n"
        "    });\n"
        "  };\n"
        "  if (document.readyState !== 'loading') return patch();\n"
        "  return new Promise(function (resolve) {\n"
        "    document.addEventListener('DOMContentLoaded', function () { resolve(patch()); }, { once: true });\n"
        "  });\n"
        "}");
}

// With nothing held, `base` is empty, which the page reads as "inserted is the whole text", and
// the change is {0, 0, text}. With a held text, only the difference travels, checked against the
// held text's id.
PatchArguments PatchFor(const QString* held, const QString& text) {
    if (!held)
        return {QString(), TextId(text), {0, 0, text}};
    return {TextId(*held), TextId(text), Difference(*held, text)};
}

// In the template, %3 and %4 (base, id) come first, to match the function's (base, id, start,
// removed, inserted) order. For a held "ab" and a text "aXb", the call is (function …)(id of "ab",
// id of "aXb", 1, 0, "X").
QString PatchExpression(const PatchArguments& arguments) {
    // The numbers first: a text put in is not read for place markers again.
    return u'(' + PatchDocumentFunction() + QStringLiteral(")(%3, %4, %1, %2, %5)")
                                                .arg(arguments.change.start)
                                                .arg(arguments.change.removed)
                                                .arg(JsString(arguments.base), JsString(arguments.id),
                                                     JsString(arguments.change.inserted));
}

// For each stylesheet link whose href, without its fragment, equals `address`, the text goes into
// a marked style element placed right after the link, and the link is disabled. The `ours` test
// reuses an element made by an earlier call, so repeated restyles update one element instead of
// stacking new ones. When `text` is null, that element is removed and the link is enabled again.
// The url() and @import addresses in the text are made absolute against `address` before
// insertion.
QString RestyleFunction() {
    // Import rules that resolve to `address`, or that carry the marked data prefix from an earlier
    // call, are deleted and inserted again at the same index, keeping their media text. That makes
    // each call undo or redo the previous one. A sheet whose cssRules throws on access is skipped.
    // Nesting is followed only to depth 16.
    return QStringLiteral(
        "function (address, text) {\n"
        "  var absolute = function (u) { try { return new URL(u, address).href; } catch (e) { return u; } };\n"
        "  var based = function (css) {\n"
        "    return css.replace(/url\\(\\s*(['\"]?)([^'\")]*?)\\1\\s*\\)/g,\n"
        "                       function (m, q, u) { return 'url(\"' + absolute(u) + '\")'; })\n"
        "              .replace(/@import\\s+(['\"])([^'\"]*)\\1/g,\n"
        "                       function (m, q, u) { return '@import \"' + absolute(u) + '\"'; });\n"
        "  };\n"
        "  var same = function (href) { return !!href && href.split('#')[0] === address; };\n"
        "  var mark = 'data-larkspur-live';\n"
        "  var touched = 0;\n"
        "  var links = document.querySelectorAll('link[rel~=\"stylesheet\" i]');\n"
        "  for (var i = 0; i < links.length; i++) {\n"
        "    var link = links[i];\n"
        "    if (!same(link.href)) continue;\n"
        "    var style = link.nextElementSibling;\n"
        "    var ours = !!style && style.localName === 'style' && style.getAttribute(mark) === address;\n"
        "    if (text === null) {\n"
        "      if (ours) style.remove();\n"
        "      link.disabled = false;\n"
        "    } else {\n"
        "      if (!ours) {\n"
        "        style = document.createElement('style');\n"
        "        style.setAttribute(mark, address);\n"
        "        if (link.media) style.media = link.media;\n"
        "        link.after(style);\n"
        "      }\n"
        "      style.textContent = based(text);\n"
        "      link.disabled = true;\n"
        "    }\n"
        "    touched++;\n"
        "  }\n"
        "  // An @import of the sheet in a sheet the page may read (a style\n"
        "  // element: sheets of local files are closed to the page's scripts)\n"
        "  // becomes one of the text as a data address, marked with `address`.\n"
        "  var marked = 'data:text/css;charset=utf-8;larkspur=' + encodeURIComponent(address) + ',';\n"
        "  var visit = function (sheet, depth) {\n"
        "    var rules;\n"
        "    try { rules = sheet.cssRules; } catch (e) { return; }\n"
        "    for (var i = 0; i < rules.length; i++) {\n"
        "      var rule = rules[i];\n"
        "      if (!(rule instanceof CSSImportRule)) continue;\n"
        "      if (same(rule.href ? new URL(rule.href, sheet.href || document.baseURI).href : '') ||\n"
        "          (rule.href || '').indexOf(marked) === 0) {\n"
        "        var media = rule.media.mediaText;\n"
        "        var target = text === null ? address : marked + encodeURIComponent(based(text));\n"
        "        try {\n"
        "          sheet.deleteRule(i);\n"
        "          sheet.insertRule('@import url(' + JSON.stringify(target) + ')' + (media ? ' ' + media : '') + ';', "
        "i);\n"
        "          touched++;\n"
        "        } catch (e) {}\n"
        "      } else if (rule.styleSheet && depth < 16) {\n"
        "        visit(rule.styleSheet, depth + 1);\n"
        "      }\n"
        "    }\n"
        "  };\n"
        "  for (var s = 0; s < document.styleSheets.length; s++) visit(document.styleSheets[s], 0);\n"
        "  return touched;\n"
        "}");
}

} // namespace larkspur
