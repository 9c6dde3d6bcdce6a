// Replace all in a 22 MB document with 238,000 matches, beside sed on the
// same file: sed -i, the editor's replace-all plain and highlighted, and the
// processor time the highlighting takes afterwards. Prints figures; asserts
// nothing.
#include "BenchSupport.h"
#include "app/FrameForm.h"
#include "documents/EditForm.h"
#include "documents/FindReplace.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <cstdio>
#include <ctime>

using namespace larkspur;

namespace {
// Processor time of the whole process in milliseconds, counting every thread, e.g. 2 s and
// 500,000,000 ns gives 2500; it is only used as a difference, so where it starts does not matter.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A file that cannot be opened reads as an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("replace.html");
    // Each generated line holds "FONT" exactly once, so a complete replace-all reports this many
    // replacements.
    const int matches = 238000;
    {
        QByteArray html;
        // 21 << 20 is 22,020,096 bytes, reserved up front so the appends do not reallocate again
        // and again.
        html.reserve(21 << 20);
        // The number is padded to six digits (42 becomes "000042"), so every line has the same
        // length and ends in CRLF.
        for (int i = 0; i < matches; ++i)
            html += "<p><FONT color=\"#336699\">行 " + QByteArray::number(i).rightJustified(6, '0') +
                    " の本文テキストです。</b> more text here ......</p>\r\n";
        QFile f(path);
        // Exit code 2 when the file cannot be written in full.
        if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size())
            return 2;
    }
    const double mb = QFileInfo(path).size() / 1048576.0;

    // sed -i on a copy of the same file, when there is a sed.
    const QString sedPath = dir.filePath("sed.html");
    // sed edits its own copy in place, so the file the editor loads keeps FONT.
    QFile::copy(path, sedPath);
    // -1 stands for no sed, and every later use checks sedMs >= 0.
    double sedMs = -1;
    if (!QStandardPaths::findExecutable("sed").isEmpty()) {
        QProcess sed;
        QElapsedTimer t;
        t.start();
        sed.start("sed", {"-i", "s/FONT/SPAN/g", sedPath});
        // -1 waits with no time limit; the figure includes starting the process.
        sed.waitForFinished(-1);
        sedMs = t.nsecsElapsed() / 1e6;
    }

    SilentUi ui;
    NoShell shell;
    TFrameForm frame(ui, shell, dir.filePath("bench.ini"));
    frame.show();
    // Plain, then highlighted: there the styling after replace-all runs in
    // the background until the document is styled again.
    double plainMs = 0, highlightMs = 0, restyleCpuMs = 0, restyleMs = 0;
    long n = 0;
    bool sameAsSed = false;
    // Each pass opens a new edit form on the unreplaced file.
    for (const bool highlight : {false, true}) {
        frame.Highlight = highlight;
        TEditForm* form = frame.NewEditForm();
        form->LoadFile(path);
        QApplication::processEvents();
        // Waits for the first styling after loading to finish, so that styling is not counted in
        // the replace time.
        while (!form->HighlightingDone())
            QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        // n is overwritten on each pass, so the printed count comes from the highlighted pass.
        n = FindReplace::ReplaceAll(*form, {"FONT", "SPAN"});
        QApplication::processEvents();
        (highlight ? highlightMs : plainMs) = t.nsecsElapsed() / 1e6;
        if (highlight) {
            // The difference in process processor time includes the background styling, wherever
            // it runs.
            const double cpu = cpuMs();
            t.restart();
            while (!form->HighlightingDone())
                QApplication::processEvents();
            restyleCpuMs = cpuMs() - cpu;
            restyleMs = t.nsecsElapsed() / 1e6;
        } else if (sedMs >= 0) {
            const QString saved = dir.filePath("saved.html");
            form->SaveFile(saved);
            sameAsSed = readAll(saved) == readAll(sedPath);
        }
        // The document is modified, so it is closed without the save question.
        form->CloseWithoutQuery();
        QApplication::processEvents();
    }

    std::printf("replace all in %.1f MB: %ld replacements (%ld expected)\n", mb, n, long(matches));
    if (sedMs >= 0)
        std::printf("  sed -i on the same file:      %5.0f ms\n", sedMs);
    else
        std::printf("  sed -i on the same file:      (no sed)\n");
    // The suffix is empty without sed; otherwise it tells whether the bytes matched.
    std::printf("  replace all, plain:           %5.0f ms%s\n", plainMs,
                sedMs < 0 ? "" : sameAsSed ? " (saved file same as sed's)" : " (saved file DIFFERS from sed's)");
    std::printf("  replace all, highlighted:     %5.0f ms\n", highlightMs);
    std::printf("  restyling after it:           %5.0f ms processor time (%.0f ms until styled)\n", restyleCpuMs,
                restyleMs);
    return 0;
}
