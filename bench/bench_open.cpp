// Opening large documents: time to read, decode and show a file, the memory
// that takes, the time Ctrl+End takes right after opening (the lexer styles
// everything up to the end), and the cost of one keystroke at the end of the
// document.
//
//   bench_open                 runs every case, each in a fresh process
//   bench_open MB [cp932|eucjp|oneline|css] [plain]
//                              one case: a generated HTML file of MB megabytes
//                              (oneline: minified, without a line break;
//                              css: a fifth of it CSS in style elements and
//                              attributes, with keystrokes inside a long
//                              style element too;
//                              plain: without syntax highlighting)
//
// Prints one line per case. Figures only; nothing is asserted.
#include "BenchSupport.h"
#include "app/FrameForm.h"
#include "documents/CssScanner.h"
#include "documents/EditForm.h"
#include "insert/Completion.h"
#include "platform/Application.h"
#include "platform/TextCodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <cstdio>

using namespace larkspur;

namespace {

long statusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return -1;
}

// Minified HTML: the same markup without a single line break.
QByteArray makeOneLine(qint64 bytes) {
    const QByteArray item = "<li class=\"item\"><a href=\"page%1.html\">ラークスパー %1</a></li>";
    QByteArray out;
    out.reserve(bytes + 256);
    out += "<!DOCTYPE html><html lang=\"ja\"><head><title>min</title></head><body><ul>";
    for (qint64 i = 0; out.size() < bytes; ++i)
        out += QByteArray(item).replace("%1", QByteArray::number(i));
    out += "</ul></body></html>";
    return out;
}

QByteArray makeHtml(qint64 bytes) {
    const QByteArray line =
        "<tr><td class=\"name\">ラークスパー 第%1行</td><td><a href=\"page%1.html\">link</a></td></tr>\r\n";
    QByteArray out;
    out.reserve(bytes + 256);
    out += "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head><title>bench</title></head>\r\n<body><table>\r\n";
    for (qint64 i = 0; out.size() < bytes; ++i)
        out += QByteArray(line).replace("%1", QByteArray::number(i));
    out += "</table></body></html>\r\n";
    return out;
}

// A page of which about a fifth is CSS: style attributes on every other
// row, a style element every 200 rows and a long one (about 300 KB) in the
// middle.
QByteArray makeCss(qint64 bytes) {
    const QByteArray row =
        "<tr><td class=\"name\">ラークスパー 第%1行</td><td><a href=\"page%1.html\">link</a></td></tr>\r\n";
    const QByteArray styled =
        "<tr><td style=\"color: #336; padding: 2px 4px; font-weight: bold\">ラークスパー 第%1行</td>"
        "<td><a href=\"page%1.html\">link</a></td></tr>\r\n";
    const QByteArray block =
        "<style>\r\n.row%1 > td:first-child { color: #c00; background: url(\"bg%1.png\"); }\r\n"
        "@media screen and (max-width: 600px) {\r\n  .row%1 { display: none !important; }\r\n}\r\n"
        "/* row %1 */\r\n.row%1 a:hover { text-decoration: underline; font-family: 'ＭＳ ゴシック'; }\r\n"
        "</style>\r\n";
    QByteArray out;
    out.reserve(bytes + 256);
    out += "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head><title>bench</title></head>\r\n<body><table>\r\n";
    bool longBlock = false;
    for (qint64 i = 0; out.size() < bytes; ++i) {
        out += QByteArray(i % 2 ? row : styled).replace("%1", QByteArray::number(i));
        if (i % 200 == 0)
            out += QByteArray(block).replace("%1", QByteArray::number(i));
        if (!longBlock && out.size() > bytes / 2) {
            longBlock = true;
            out += "<style>\r\n";
            for (int k = 0; k < 8000; ++k)
                out += ".cell" + QByteArray::number(k) + " { padding: " + QByteArray::number(k % 40) + "px; }\r\n";
            out += "</style>\r\n";
        }
    }
    out += "</table></body></html>\r\n";
    return out;
}

// Bytes of CSS in a page.
qint64 cssBytes(const QByteArray& page) {
    std::vector<CssScanner::Run> runs;
    CssScanner::Scan(page, CssScanner::State(), &runs);
    qint64 sum = 0;
    for (const CssScanner::Run& r : runs)
        sum += r.end - r.start;
    return sum;
}

enum class Kind { Html, Cp932, EucJp, OneLine, Css };

int runCase(int megabytes, Kind kind, bool highlight) {
    const bool cp932 = kind == Kind::Cp932;
    qint64 css = 0;

    QTemporaryDir dir;
    const QString path = dir.filePath("big.html");
    {
        QByteArray html = kind == Kind::OneLine ? makeOneLine(qint64(megabytes) << 20)
                          : kind == Kind::Css   ? makeCss(qint64(megabytes) << 20)
                                                : makeHtml(qint64(megabytes) << 20);
        if (kind == Kind::Css)
            css = cssBytes(html);
        if (cp932)
            html = TextCodec::encode(html, TextEncoding::Cp932).bytes;
        else if (kind == Kind::EucJp)
            html = TextCodec::encode(html, TextEncoding::EucJp).bytes;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size())
            return 2;
    }
    const qint64 size = QFileInfo(path).size();
    SilentUi ui;
    NoShell shell;
    TFrameForm frame(ui, shell, dir.filePath("bench.ini"));
    frame.resize(1000, 700);
    frame.show();
    frame.Highlight = highlight;
    TEditForm* form = frame.NewEditForm();
    QApplication::processEvents();
    const long baseKb = statusKb("VmRSS:");

    QElapsedTimer t;
    t.start();
    form->LoadFile(path);
    QApplication::processEvents(); // shown
    const double openMs = t.nsecsElapsed() / 1e6;

    t.restart();
    form->Editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    form->Editor->viewport()->repaint();
    QApplication::processEvents();
    const double endMs = t.nsecsElapsed() / 1e6;
    const long peakKb = statusKb("VmHWM:");
    // A long line costs more per key: fewer keys, and at most about 20 s.
    const int keys = kind == Kind::OneLine ? 20 : 50;
    auto typeKeys = [&] {
        QElapsedTimer k;
        k.start();
        int typed = 0;
        for (int i = 0; i < keys && k.elapsed() < 20000; ++i, ++typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(form->Editor, &press);
            QApplication::sendEvent(form->Editor, &release);
            QApplication::processEvents(); // repaint, and a slice of background styling
        }
        return k.nsecsElapsed() / 1e6 / typed;
    };
    // Right after opening the document is still being styled in the
    // background; then again once that is done.
    const double busyKeyMs = typeKeys();
    t.restart();
    while (!form->HighlightingDone())
        QApplication::processEvents();
    const double restMs = t.nsecsElapsed() / 1e6;
    const double keyMs = typeKeys();
    // Inside the long style element.
    double styleKeyMs = 0;
    if (kind == Kind::Css) {
        const QByteArray all = form->TextBytes(0, form->Editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
        form->Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(all.indexOf(".cell4000 ")));
        form->Editor->viewport()->repaint();
        styleKeyMs = typeKeys();
    }
    // Reading the tag under the caret (F3) and the completion context at the
    // end of the document: both read the text before the caret.
    const long docEnd = form->Editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long lastTag = long(form->TextBytes(docEnd - 200, docEnd).lastIndexOf("<td")) + docEnd - 200 + 2;
    form->Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, lastTag);
    t.restart();
    const bool found = form->StartTagAtCaret().has_value();
    const double tagMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const QByteArray text = form->TextBytes(docEnd - (4 << 20) > 0 ? docEnd - (4 << 20) : 0, docEnd);
    const double copyMs = t.nsecsElapsed() / 1e6;
    t.restart();
    CompletionAt(text, text.size());
    const double completionMs = t.nsecsElapsed() / 1e6 - 0 * copyMs;
    std::printf("%-16s %-11s %6.1f MB  open %5.0f ms  Ctrl+End %5.0f ms  peak +%4.0f MB (%.2f bytes/byte)  "
                "keystroke at end %5.2f ms (%5.2f ms while styling, %5.0f ms more to style all)  "
                "tag under caret %5.0f ms%s  completion %5.1f ms",
                kind == Kind::OneLine ? "one line, UTF-8"
                : kind == Kind::Css   ? "HTML with CSS"
                : cp932               ? "HTML, CP932"
                : kind == Kind::EucJp ? "HTML, EUC-JP"
                                      : "HTML, UTF-8",
                highlight ? "highlighted" : "plain", size / 1048576.0, openMs, endMs, (peakKb - baseKb) / 1024.0,
                (peakKb - baseKb) * 1024.0 / double(size), keyMs, busyKeyMs, restMs, tagMs, found ? "" : " (none)",
                completionMs);
    if (kind == Kind::Css)
        std::printf("  CSS %.1f MB  keystroke in a long style element %5.2f ms", css / 1048576.0, styleKeyMs);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        Application app(argc, argv);
        Kind kind = Kind::Html;
        bool highlight = true;
        for (int i = 2; i < argc; ++i) {
            const QByteArray option(argv[i]);
            if (option == "cp932")
                kind = Kind::Cp932;
            else if (option == "eucjp")
                kind = Kind::EucJp;
            else if (option == "oneline")
                kind = Kind::OneLine;
            else if (option == "css")
                kind = Kind::Css;
            else if (option == "plain")
                highlight = false;
        }
        return runCase(QByteArray(argv[1]).toInt(), kind, highlight);
    }
    QCoreApplication core(argc, argv);
    std::printf("Larkspur open benchmark (one fresh process per case; peak memory above the empty program)\n");
    std::fflush(stdout);
    const QList<QStringList> cases = {{"20"},          {"100"},          {"20", "cp932"},   {"20", "eucjp"},
                                      {"200"},         {"1", "oneline"}, {"5", "oneline"},  {"50", "oneline"},
                                      {"5", "css"},    {"20", "css"}};
    // Each file plain, then highlighted.
    for (const QStringList& c : cases) {
        for (const QString& variant : {QStringLiteral("plain"), QString()}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(), variant.isEmpty() ? c : c + QStringList{variant});
            p.waitForFinished(-1);
        }
    }
    return 0;
}
