// One save of many INI keys: the colour list of the RGB palette with 10,000
// entries, erased and written again key by key, saved, and read back.
// Prints figures; asserts nothing.
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <cstdio>

using namespace larkspur;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("colors.ini");
    // Default sizes; any arguments replace them all, each read with toInt, so one that is not a
    // number becomes a run of 0 entries.
    QList<int> sizes = {1000, 10000, 100000};
    if (argc > 1) { // bench_ini N...: other sizes
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes << QByteArray(argv[i]).toInt();
    }
    for (int n : sizes) {
        {
            // The file is written anew for each size, so every run starts from n old names and n
            // old numbers to erase, with CRLF line ends.
            QByteArray text = "[ColorName]\r\n";
            for (int i = 0; i < n; ++i)
                text += QByteArray::number(i) + "=old" + QByteArray::number(i) + "\r\n";
            text += "[RGBNumber]\r\n";
            for (int i = 0; i < n; ++i)
                text += QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
                return 2;
        }
        QElapsedTimer timer;
        timer.start();
        // The timer also covers loading the file, not only erasing and writing.
        IniFile ini(path);
        ini.EraseSection("ColorName");
        ini.EraseSection("RGBNumber");
        for (int i = 0; i < n; ++i) {
            ini.WriteString("ColorName", QString::number(i), QStringLiteral("色%1").arg(i));
            ini.WriteInteger("RGBNumber", QString::number(i), i * 7);
        }
        // A non-empty result from UpdateFile ends the program with exit code 3.
        if (!ini.UpdateFile().isEmpty())
            return 3;
        const qint64 written = timer.elapsed();
        IniFile back(path);
        // The check counts the names and sums RGBNumber 0 to n−1, each written as 7·i: for n =
        // 1,000 that is 7·1,000·999/2 = 3,496,500, and for n = 100,000 it is 34,999,650,000,
        // beyond an int, so the expected sum is computed in long long.
        const QStringList names = back.ReadList("ColorName");
        long long sum = 0;
        for (int i = 0; i < names.size(); ++i)
            sum += back.ReadInteger("RGBNumber", QString::number(i), 0);
        const qint64 total = timer.elapsed();
        std::printf("%6d entries: erase and write %5lld ms, then read back %5lld ms, in all %5lld ms (%s)\n", n,
                    written, total - written, total,
                    names.size() == n && sum == 7LL * n * (n - 1) / 2 ? "ok" : "WRONG");
        std::fflush(stdout);
    }
    return 0;
}
