/*
 * Computes the path a document uses to link to a file, and reads the address of an Internet
 * shortcut. MakeLinkPath splits each name's folder into parts with folders() and drops the common
 * leading parts. It then climbs out of the rest of the document's folder with ../ and descends
 * into the target's. ChosenFilePath picks that path or the bare file name.
 */
#include "insert/LinkPath.h"

#include "platform/AppError.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFileInfo>

#include <QStringList>

namespace larkspur {

static QStringList folders(const QString& path, const QString& drive) {
    QString folder = ExtractFilePath(path).mid(drive.size());
    QStringList parts;
    QString current;
    for (QChar c : folder) {
        if (IsPathDelimiter(c)) {
            if (!current.isEmpty())
                parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        parts << current;
    return parts;
}

QString MakeLinkPath(const QString& document, const QString& target) {
    const QString docDrive = ExtractFileDrive(document);
    const QString targetDrive = ExtractFileDrive(target);
    QString result;
    if (docDrive == targetDrive) {
        // Example: document /site/docs/a.html and target /site/img/b.png share drive /, so case
        // counts. They have 1 common part (site), giving ../img/b.png.
        const Qt::CaseSensitivity cs = docDrive == u"/" ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QStringList from = folders(document, docDrive);
        const QStringList to = folders(target, targetDrive);
        qsizetype common = 0;
        while (common < from.size() && common < to.size() && from[common].compare(to[common], cs) == 0)
            ++common;
        for (qsizetype i = common; i < from.size(); ++i)
            result += QStringLiteral("../");
        for (qsizetype i = common; i < to.size(); ++i)
            result += to[i] + u'/';
        result += ExtractFileName(target);
    } else {
        // With different drives, or a drive on only one side, no relative path exists, so only the
        // name is written.
        result = ExtractFileName(target);
    }
    // Backslashes left in the folder parts or the file name become '/'.
    result.replace(u'\\', u'/');
    return result;
}

QString ChosenFilePath(bool relative, const QString& document, const QString& file) {
    return relative ? MakeLinkPath(document, file) : ExtractFileName(file);
}

QString ReadShortcutUrl(const QString& file) {
    // The size is checked before any parsing, so a large file is refused rather than read as an
    // ini file.
    constexpr qint64 kMaxShortcutBytes = 1 << 20;
    if (QFileInfo(file).size() > kMaxShortcutBytes)
        throw AppError(QStringLiteral("ファイル %1 はインターネットショートカットではありません").arg(file));
    return IniFile(file).ReadString(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), QString());
}

} // namespace larkspur
