// Large data files where a person would not expect them: a tag definition
// file of 100,000 groups opened in the tag inspector, and a settings file
// with 5,000 listed browsers read at start and written at close.
// Prints figures; asserts nothing.
#include "BenchSupport.h"
#include "app/FrameForm.h"
#include "insert/Completion.h"
#include "palettes/tagins/TagInsForm.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace larkspur;

namespace {
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    QTemporaryDir dir;
    SilentUi ui;
    NoShell shell;

    // The tag inspector over 100,000 groups of one tag each.
    const int groups = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QString defs = dir.filePath("tagdefs.ini");
    {
        QByteArray text = "[GroupDef]\r\n";
        for (int i = 0; i < groups; ++i)
            text += QByteArray::number(i) + "=group" + QByteArray::number(i) + "\r\n";
        for (int i = 0; i < groups; ++i)
            text += "[@group" + QByteArray::number(i) + "]\r\n0=tag" + QByteArray::number(i) + "\r\n";
        text += "[tag0]\r\n0=HREF\r\n1=TARGET\r\nHREF=1\r\n[$TARGET]\r\n0=_blank\r\n";
        if (!write(defs, text))
            return 2;
    }
    {
        TFrameForm frame(ui, shell, dir.filePath("a.ini"));
        frame.show();
        frame.InsPath = defs;
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        TTagInsForm::Open(frame);
        QApplication::processEvents();
        std::printf("tag inspector, %d groups (%.1f MB): opened in %lld ms\n", groups,
                    QFileInfo(defs).size() / 1048576.0, t.elapsed());
        // The tag names completion offers after "<": read once per version
        // of the file, then kept.
        TagVocabulary vocabulary;
        t.restart();
        const qsizetype words = vocabulary.Words(defs, {CompletionContext::TagName, {}, {}}, false).size();
        const qint64 firstMs = t.elapsed();
        t.restart();
        vocabulary.Words(defs, {CompletionContext::TagName, {}, {}}, false);
        std::printf("completion after \"<\", %lld tag names: first %lld ms, then %lld ms\n", (long long)words, firstMs,
                    t.elapsed());
    }

    // A settings file with 5,000 browsers: start (read, Browser menu) and close (write).
    const int browsers = argc > 2 ? QByteArray(argv[2]).toInt() : 5000;
    const QString settings = dir.filePath("larkspur.ini");
    {
        QByteArray text = "[Browser]\r\n";
        for (int i = 0; i < browsers; ++i)
            text += QByteArray::number(i) + "=/opt/browser" + QByteArray::number(i) + "/bin/browser\r\n";
        if (!write(settings, text))
            return 2;
    }
    QElapsedTimer t;
    t.start();
    auto frame = std::make_unique<TFrameForm>(ui, shell, settings);
    frame->show();
    QApplication::processEvents();
    const qint64 startMs = t.elapsed();
    t.restart();
    const bool closed = frame->close();
    const qint64 closeMs = t.elapsed();
    std::printf("settings, %d browsers: start %lld ms, close %lld ms%s\n", browsers, startMs, closeMs,
                closed ? "" : " (did not close)");
    return 0;
}
