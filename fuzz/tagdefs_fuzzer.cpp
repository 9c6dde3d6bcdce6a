// Fuzz target of the tag definition reader: any file gives groups, tags and
// attribute rows without a crash.
#include "html/TagDefinitions.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace larkspur;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader reads from a file, as the palette does.
    static QTemporaryDir dir;
    static int serial = 0;
    const QString path = dir.filePath(QString::number(++serial % 2));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TagDefinitions defs(path);
    for (const QString& group : defs.Groups().mid(0, 32)) {
        for (const QString& tag : defs.Tags(group).mid(0, 32)) {
            const TagDefinition d = defs.Tag(tag);
            for (const AttributeRow& row : d.rows)
                TagDefinitions::ButtonCaption(row.kind);
        }
    }
    QFile::remove(path);
    return 0;
}
