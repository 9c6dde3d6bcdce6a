// Pure rules of the file commands.
#pragma once

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace larkspur {

// Documents beyond this size are refused: the editor would need several
// times as much memory and every operation would crawl.
constexpr qint64 kMaxDocumentBytes = qint64(1) << 30;

// Whether a file whose first bytes are `start` is binary, not text: a NUL
// among its first 8 KB (no text encoding of a document but UTF-16, which
// starts with its byte-order mark, puts one there).
constexpr qsizetype kBinaryProbeBytes = 8192;
inline bool LooksBinary(QByteArrayView start) {
    if (TextCodec::hasUtf16ByteOrderMark(start))
        return false;
    return start.first(std::min(start.size(), kBinaryProbeBytes)).contains('\0');
}

// The bytes a save writes for a document's UTF-8 text: in the encoding it
// was read in, with its byte-order mark, escaped bytes and recorded code
// page 932 codes. A character code page 932 cannot hold is written as an
// HTML character reference in an HTML page (which keeps the encoding its
// <meta> names); any other file is written as UTF-8 rather than lose it.
struct SaveBytes {
    QByteArray bytes;
    bool switchedToUtf8 = false;
};
SaveBytes EncodeForSave(QByteArrayView utf8, TextEncoding encoding, bool bom, bool escapes,
                        const CodeOrigins* origins, const QString& fileName);
// The question when a document other than an HTML page holds characters its
// encoding cannot hold: UTF-8 instead, or no save.
QString SaveAsUtf8Question(const QString& fileName, TextEncoding encoding);
// The question before a changed document is read again in another encoding.
QString ReopenQuestion(const QString& fileName, TextEncoding encoding);

// The line ends a document writes.
enum class LineEnds { CrLf, Lf, Cr };
QString LineEndsName(LineEnds ends); // "CRLF", "LF", "CR"

// What Save As offers: an encoding with or without a byte-order mark (UTF-16
// always with one, which is how it is recognised), and line ends.
struct FileFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false;
};
const std::vector<FileFormat>& SaveEncodings();
// The index in SaveEncodings() of `format` (0 when it is none of them).
int SaveEncodingIndex(FileFormat format);
const std::vector<LineEnds>& SaveLineEnds();
// The captions of Save As's two lists.
QString SaveEncodingLabel();
QString SaveLineEndsLabel();
// The error of a file that could not be written, with the reason.
QString CannotWriteMessage(const QString& fileName, const QString& reason);

// The filters of the open and save dialogs ("description|patterns").
QStringList OpenDialogFilters();
QStringList SaveDialogFilters();

// Save As's extension rule: with the first filter chosen, ".html" (ExtHtml)
// or ".htm" (ExtHtm) replaces or adds the extension; otherwise the name
// stays as typed.
QString ApplyExtensionRule(const QString& name, int filterIndex, bool extHtml, bool extHtm);

// Whether a file name is an HTML page's (.htm, .html, .xhtml, .shtml, any case).
bool IsHtmlFile(const QString& name);

// The question of Save As when the final name exists.
QString OverwriteQuestion(const QString& name);

// The folder a dialog should start in next after `file` was chosen: the
// folder without its trailing separator, except for a root.
QString FolderOfFile(const QString& file);

// The text that inserting a file puts in the document: its lines (a line
// ends at CR LF, CR or LF; a NUL ends the text), each followed by `lineEnd`,
// the document's own line end.
QString InsertFileText(const QString& text, const QString& lineEnd = QStringLiteral("\r\n"));

} // namespace larkspur
