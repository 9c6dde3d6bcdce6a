#include "browser/PreviewScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace larkspur {

QString JsString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString PageLoadScript(const QString& address, const QString& text) {
    return QStringLiteral("(function () {\n"
                          "  if (window !== window.top || location.href !== %1) return;\n"
                          "  document.open();\n"
                          "  document.write(%2);\n"
                          "  document.close();\n"
                          "})();\n")
        .arg(JsString(address), JsString(text));
}

QString ReplaceDocumentFunction() {
    return QStringLiteral("function (text) {\n"
                          "  var x = window.scrollX, y = window.scrollY;\n"
                          "  document.open();\n"
                          "  document.write(text);\n"
                          "  document.close();\n"
                          "  var back = function () { window.scrollTo(x, y); };\n"
                          "  back();\n"
                          "  window.addEventListener('load', back, { once: true });\n"
                          "  return true;\n"
                          "}");
}

QString RestyleFunction() {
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
