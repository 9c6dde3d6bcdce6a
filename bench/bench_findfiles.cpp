// Find in files over 10,000 HTML files (200 MB, Japanese text, one file in
// fifty in code page 932), searched warm for one word, beside grep -r (and
// ripgrep where installed) on the same tree. Prints figures; asserts nothing.
#include "platform/TextCodec.h"
#include "search/SearchJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

using namespace larkspur;

namespace {
constexpr int kFiles = 10000;
// Integer division gives 20,971 bytes per file (209,715,200 / 10,000); the size counted below
// leaves out the head, the marker and the paragraph numbers, so files come out near this figure
// rather than exactly at it.
constexpr int kFileBytes = 200 * 1024 * 1024 / kFiles;

// Files go into folders d00 to d19, 500 to a folder, and a folder is made only when its first file
// comes up (i a multiple of 500), so files must be written in this order; the first folder or file
// that fails returns false.
bool makeTree(const QString& root) {
    // The %1 placeholder takes the paragraph number, while the loop's size adds the bytes of this
    // template, not of the filled-in paragraph.
    const QByteArray para = QString("<p>これは検索の速さを測るための日本語の本文です。段落 %1 の文章。"
                                    "The quick brown fox jumps over the lazy dog.</p>\r\n")
                                .toUtf8();
    for (int i = 0; i < kFiles; ++i) {
        const QString folder = root + QStringLiteral("/d%1").arg(i / 500, 2, 10, QChar(u'0'));
        if (i % 500 == 0 && !QDir().mkpath(folder))
            return false;
        QString page = QStringLiteral("<html><head><title>ページ %1</title></head><body>\r\n").arg(i);
        int p = 0;
        qsizetype size = 0;
        while (size < kFileBytes) {
            page += QString::fromUtf8(para).arg(p);
            size += para.size();
            // The word searched for: in one paragraph of one file in ten.
            if (i % 10 == 0 && p == 20)
                page += QStringLiteral("<p>目印の単語 kingfisher はここ。</p>\r\n");
            ++p;
        }
        page += QStringLiteral("</body></html>\r\n");
        // One file in fifty (200 files) is written in CP932; each of those numbers is also a
        // multiple of ten, so every CP932 file holds the marker paragraph, and the Japanese search
        // finds it there only by reading CP932.
        const QByteArray bytes = i % 50 == 0 ? TextCodec::fromQString(page, TextEncoding::Cp932).bytes : page.toUtf8();
        QFile f(folder + QStringLiteral("/page%1.html").arg(i));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// The figure covers making the job, its run and its end: a local event loop runs until Finished,
// and the summary is copied out afterwards.
double timeSearch(const FindInFilesOptions& o, SearchSummary& summary) {
    QElapsedTimer t;
    t.start();
    SearchJob job(o, {});
    QEventLoop loop;
    QObject::connect(&job, &SearchJob::Finished, &loop, &QEventLoop::quit);
    job.Start();
    loop.exec();
    summary = job.Summary();
    return t.nsecsElapsed() / 1e6;
}

// Output goes to the null device, so printing matches adds nothing to the figure;
// waitForFinished(-1) waits with no time limit.
double timeTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.filePath("site");
    QElapsedTimer made;
    made.start();
    if (!makeTree(root))
        return 2;
    // Sizes are read from disk, where the CP932 files are smaller than the same text in UTF-8.
    qint64 bytes = 0;
    for (const QString& f : ListFiles(root, {QStringLiteral("*.html")}, true))
        bytes += QFileInfo(f).size();
    std::printf("tree: %d files, %.0f MB, made in %.1f s\n", kFiles, bytes / 1048576.0, made.elapsed() / 1000.0);

    for (const bool matchCase : {true, false}) {
        FindInFilesOptions o;
        o.folder = root;
        o.findText = QStringLiteral("kingfisher");
        o.matchCase = matchCase;
        SearchSummary s;
        timeSearch(o, s); // warms the page cache
        const double ms = timeSearch(o, s);
        std::printf("find in files (%s): %.0f ms, %d files, %d with matches, %d matches, %d skipped\n",
                    matchCase ? "match case" : "any case", ms, s.files, s.filesWithMatches, s.matches, s.skipped);
    }
    FindInFilesOptions jp;
    jp.folder = root;
    jp.findText = QStringLiteral("目印の単語");
    SearchSummary s;
    // As above, the first run only fills the page cache; ours, from the second, is the figure
    // divided by the grep and rg times below.
    timeSearch(jp, s);
    const double ours = timeSearch(jp, s);
    std::printf("find in files (Japanese word): %.0f ms, %d matches (UTF-8 and code page 932)\n", ours, s.matches);

    // Each tool also runs once untimed before its timed run, and both search the ASCII word.
    timeTool("grep", {"-rn", "kingfisher", root});
    const double grep = timeTool("grep", {"-rn", "kingfisher", root});
    std::printf("grep -rn: %.0f ms (find in files / grep = %.2f)\n", grep, ours / grep);
    // findExecutable returns an empty string when rg is not on the PATH.
    const QString rg = QStandardPaths::findExecutable("rg");
    if (!rg.isEmpty()) {
        timeTool(rg, {"-n", "kingfisher", root});
        const double r = timeTool(rg, {"-n", "kingfisher", root});
        std::printf("rg -n: %.0f ms (find in files / rg = %.2f)\n", r, ours / r);
    } else {
        std::printf("rg: not installed\n");
    }
    return 0;
}
