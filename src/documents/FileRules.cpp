/*
 * Holds the file commands' fixed rules: the dialog filters, Save As's extension rule, the
 * HTML-name test, the messages, and how a document's text becomes the bytes it saves or the text
 * it inserts. Nothing here keeps state, so the functions can be called in any order.
 */
#include "documents/FileRules.h"

#include "platform/Paths.h"

namespace larkspur {

QStringList OpenDialogFilters() {
    return {QStringLiteral("HTMLソース|*.htm;*.html"),  QStringLiteral("全てのファイル|*.*"),
            QStringLiteral("CSS定義ファイル|*.css"),    QStringLiteral("テキストファイル|*.txt"),
            QStringLiteral("VRMLｿｰｽﾌｧｲﾙ|*.wrl;*.vrml"), QStringLiteral("Javaソース|*.java")};
}

QStringList SaveDialogFilters() {
    return {QStringLiteral("HTMLｿｰｽﾌｧｲﾙ(拡張子自動変更)|*.htm;*.html"), QStringLiteral("全てのﾌｧｲﾙ|*.*")};
}

QString ApplyExtensionRule(const QString& name, int filterIndex, bool extHtml, bool extHtm) {
    // Only filter index 1 changes the name. When both flags are set, ExtHtml wins and ".html" is
    // used.
    if (filterIndex != 1)
        return name;
    if (extHtml)
        return ChangeFileExt(name, QStringLiteral(".html"));
    if (extHtm)
        return ChangeFileExt(name, QStringLiteral(".htm"));
    return name;
}

bool IsHtmlFile(const QString& name) {
    const QString ext = ExtractFileExt(name).toLower();
    return ext == u".htm" || ext == u".html" || ext == u".xhtml" || ext == u".shtml";
}

SaveBytes EncodeForSave(QByteArrayView utf8, TextEncoding encoding, bool bom, bool escapes,
                        const Cp932Origins* origins, const QString& fileName) {
    // When the chosen encoding cannot hold the whole text, the file is written as UTF-8 instead.
    // That fallback has no byte-order mark and no code page 932 origins, and it sets
    // switchedToUtf8 so the caller can report it.
    EncodedText encoded = TextCodec::encode(utf8, encoding, bom, escapes, origins, IsHtmlFile(fileName));
    if (encoded.complete)
        return {std::move(encoded.bytes), false};
    return {TextCodec::encode(utf8, TextEncoding::Utf8, false, escapes).bytes, true};
}

QString SavedAsUtf8Message(const QString& fileName) {
    return QStringLiteral("ファイル %1 にはシフトJISで書けない文字があるため、UTF-8で保存しました。").arg(fileName);
}

QString CannotWriteMessage(const QString& fileName, const QString& reason) {
    return QStringLiteral("ファイル %1 を作成できません\n%2").arg(fileName, reason);
}

QString OverwriteQuestion(const QString& name) {
    return name + QStringLiteral(" ファイルは既に存在します。\n上書きしますか?");
}

QString FolderOfFile(const QString& file) {
    QString folder = ExtractFilePath(file);
    // "C:\dir\" becomes "C:\dir". A drive root such as "C:\" (three characters with ':' second)
    // and a one-character root keep their separator.
    if (folder.size() > 1 && IsPathDelimiter(folder.back()) && !(folder.size() == 3 && folder[1] == u':'))
        folder.chop(1);
    return folder;
}

QString InsertFileText(const QString& text, const QString& lineEnd) {
    QString body = text;
    qsizetype nul = body.indexOf(QChar(0));
    if (nul >= 0)
        body.truncate(nul);
    QString out;
    out.reserve(body.size() + body.size() / 16 + 2);
    qsizetype start = 0, n = body.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && body[end] != u'\r' && body[end] != u'\n')
            ++end;
        out += QStringView(body).sliced(start, end - start);
        out += lineEnd;
        // CR LF counts as one line end. "a\r\nb\rc" with lineEnd "\n" gives "a\nb\nc\n": the last
        // line still gets a line end, but a trailing break adds no empty line.
        if (end < n && body[end] == u'\r' && end + 1 < n && body[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return out;
}

} // namespace larkspur
