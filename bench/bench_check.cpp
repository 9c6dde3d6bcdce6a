// The page check: the first check of a page (the checker service starts
// with it), then checks with the service running ("warm"), each measured
// from the command to the findings placed as marks in the document, and the
// service's resident memory.
//
//   bench_check            pages of 100 KB and 1 MB, a few warm checks each
#include "BenchSupport.h"
#include "app/FrameForm.h"
#include "check/CheckController.h"
#include "documents/EditForm.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace larkspur;

namespace {
// Table rows with Japanese text; one image in fifty has no alt.
QByteArray makePage(qint64 bytes) {
    QByteArray out = "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>bench</title></head>\n"
                     "<body><table>\n";
    for (qint64 i = 0; out.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "<tr><td>ラークスパー 第" + n + "行</td><td><a href=\"p" + n + ".html\">link</a></td><td><img src=\"i" +
               n + ".png\"" + (i % 50 ? " alt=\"図\"" : "") + "></td></tr>\n";
    }
    return out + "</table></body></html>\n";
}

long rssKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    QTemporaryDir dir;
    SilentUi ui;
    NoShell shell;
    TFrameForm frame(ui, shell, dir.filePath("bench.ini"));
    frame.resize(1000, 700);
    frame.show();
    std::printf("Larkspur page check benchmark (times from the command to the marks in the document)\n");
    bool first = true;
    for (const int kb : {100, 1024}) {
        const QString path = dir.filePath(QStringLiteral("page%1.html").arg(kb));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(makePage(qint64(kb) << 10));
        f.close();
        TEditForm* form = frame.NewEditForm();
        form->LoadFile(path);
        QApplication::processEvents();
        const quintptr key = reinterpret_cast<quintptr>(form);
        auto checkOnce = [&] {
            QElapsedTimer t;
            t.start();
            frame.PageCheck->CheckActive();
            // Done when the checker holds nothing for the page and marks are in.
            while (!frame.PageCheck->Checker() || frame.PageCheck->Checker()->Busy(key) || form->Marks().empty())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            return t.nsecsElapsed() / 1e6;
        };
        if (first) {
            std::printf("first check, the service starting with it: %.0f ms\n", checkOnce());
            first = false;
        }
        double best = 1e9, sum = 0;
        const int runs = 5;
        for (int i = 0; i < runs; ++i) {
            form->ReplaceSelection(" "); // a new text each time
            form->SetMarks({});
            const double ms = checkOnce();
            best = std::min(best, ms);
            sum += ms;
        }
        std::printf("%5d KB page, %zu findings: warm check %.0f ms on average, %.0f ms at best\n", kb,
                    form->Marks().size(), sum / runs, best);
        form->CloseWithoutQuery();
    }
    const qint64 pid = frame.PageCheck->Checker()->Service().ProcessId();
    std::printf("service resident memory: %ld MB (heap capped at %d MB)\n", rssKb(pid) / 1024,
                check::DefaultServiceOptions().heapMegabytes);
    return 0;
}
