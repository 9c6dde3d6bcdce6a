// Link paths from a document to a file it refers to.
#pragma once

#include <QString>

namespace larkspur {

// The link path from `document` to `target`: relative (with "../" steps)
// when both names have the same drive part, else the target's bare name;
// always written with "/". Windows names compare their folders without
// regard to case; POSIX names (drive "/") compare them exactly, as the disk
// does.
QString MakeLinkPath(const QString& document, const QString& target);

// What a palette writes for a file chosen in its dialog: the link path from
// the document when `relative` is ticked, else the file's bare name.
QString ChosenFilePath(bool relative, const QString& document, const QString& file);

// The address an Internet shortcut (.url) file holds: the key URL of
// [InternetShortcut], empty when missing. A file over 1 MiB is no shortcut:
// throws AppError ("ファイル %s はインターネットショートカットではありません").
QString ReadShortcutUrl(const QString& file);

} // namespace larkspur
