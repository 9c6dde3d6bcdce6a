/*
 * Turns the checker's JSON answer into Findings, demotes or drops some findings about documents
 * that are not UTF-8, and maps the checker's line and column positions to byte offsets in the
 * UTF-8 editor text. PositionMap copies the text and records each line's start offset once.
 * RangeOf then combines LineStart, LineEnd and OffsetOf to give a finding its byte range.
 */
#include "check/Findings.h"

#include "platform/TextCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace larkspur::check {

QString KindName(Kind kind) {
    switch (kind) {
    case Kind::Warning:
        return QStringLiteral("警告");
    case Kind::Info:
        return QStringLiteral("情報");
    case Kind::Error:
        break;
    }
    return QStringLiteral("エラー");
}

std::optional<std::vector<Finding>> ParseAnswer(QByteArrayView json) {
    QJsonParseError error{};
    // fromJson takes a QByteArray, so the view is copied.
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue list = doc.object().value(QStringLiteral("messages"));
    if (!list.isArray())
        return std::nullopt;
    std::vector<Finding> findings;
    for (const QJsonValue& item : list.toArray()) {
        // A non-object item reads as an empty object and becomes an Error with no position and an
        // empty message.
        const QJsonObject m = item.toObject();
        Finding f;
        const QString type = m.value(QStringLiteral("type")).toString();
        const QString subType = m.value(QStringLiteral("subType")).toString();
        // Any type but "info" is an Error. For example, type "info" with subType "warning" becomes
        // Warning, and "info" without a subType becomes Info.
        f.kind = type != u"info" ? Kind::Error : subType == u"warning" ? Kind::Warning : Kind::Info;
        // Missing keys and negative values both become 0, meaning none.
        auto number = [&m](const char* key) { return std::max(0, m.value(QLatin1String(key)).toInt()); };
        f.lastLine = number("lastLine");
        f.firstLine = m.contains(QStringLiteral("firstLine")) ? number("firstLine") : f.lastLine;
        f.firstColumn = number("firstColumn");
        f.lastColumn = number("lastColumn");
        f.message = m.value(QStringLiteral("message")).toString();
        findings.push_back(std::move(f));
    }
    return findings;
}

void AdjustForEncoding(std::vector<Finding>& findings, bool utf8, bool decodesCleanly) {
    if (utf8)
        return;
    // With the fault-free flag, byte-sequence complaints are dropped. The label-mismatch note is
    // dropped only when the quoted label maps to Cp932.
    std::erase_if(findings, [decodesCleanly](const Finding& f) {
        const QString& m = f.message;
        if (decodesCleanly &&
            (m.startsWith(u"Malformed byte sequence: ") || m.startsWith(u"Unmappable byte sequence: ")))
            return true;
        // A Shift_JIS page labelled as what it is for browsers.
        const QString prefix = QStringLiteral("Internal encoding declaration “");
        const QString suffix = QStringLiteral("” disagrees with the actual encoding of the document (“windows-31j”).");
        return m.startsWith(prefix) && m.endsWith(suffix) &&
               TextCodec::fromLabel(m.mid(prefix.size(), m.size() - prefix.size() - suffix.size())) ==
                   TextEncoding::Cp932;
    });
    // Runs after the removals; these findings are only demoted to Info, never dropped.
    for (Finding& f : findings) {
        const QString& m = f.message;
        if (m.startsWith(u"Legacy encoding “") ||
            m == u"The only allowed value for the “charset” attribute for the “meta” element is “utf-8”." ||
            (m.startsWith(u"A “meta” element with an “http-equiv” attribute whose value is “content-type” must have") &&
             m.contains(u"charset=utf-8")))
            f.kind = Kind::Info;
    }
}

QString CheckerCharset(TextEncoding encoding) {
    return encoding == TextEncoding::Cp932 ? QStringLiteral("windows-31j") : TextCodec::label(encoding);
}

PositionMap::PositionMap(QByteArrayView utf8) : text_(utf8.toByteArray()) {
    lineStarts_.push_back(0);
    const qsizetype n = text_.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text_[i];
        if (c == '\r') {
            if (i + 1 < n && text_[i + 1] == '\n')
                ++i;
            lineStarts_.push_back(long(i + 1));
        } else if (c == '\n') {
            lineStarts_.push_back(long(i + 1));
        }
    }
}

long PositionMap::LineStart(int line) const {
    const size_t index = size_t(std::clamp<long>(line - 1, 0, long(lineStarts_.size()) - 1));
    return lineStarts_[index];
}

long PositionMap::LineEnd(int line) const {
    const long start = LineStart(line);
    long end = start;
    // The end stops before the CR or LF, so it excludes the line break.
    while (end < text_.size() && text_[qsizetype(end)] != '\r' && text_[qsizetype(end)] != '\n')
        ++end;
    return end;
}

long PositionMap::OffsetOf(int line, int column) const {
    long at = LineStart(line);
    const long end = LineEnd(line);
    const auto* p = reinterpret_cast<const unsigned char*>(text_.constData());
    // Column 1 is the line's start; each character counts its UTF-16 units,
    // and a column inside a character's two units is that character.
    for (int units = 1; units < column && at < end;) {
        char32_t cp = 0;
        const int n = TextCodec::utf8SequenceLength(p + at, p + end, &cp);
        const int width = n == 4 ? 2 : 1;
        if (units + width > column)
            break;
        units += width;
        // A length of 0 advances by a single byte counted as one unit, so the loop always moves
        // forward.
        at += n == 0 ? 1 : n;
    }
    return at;
}

PositionMap::Range PositionMap::RangeOf(const Finding& f) const {
    if (f.lastLine <= 0)
        return {0, 0};
    if (f.lastColumn <= 0)
        return {LineStart(f.firstLine > 0 ? f.firstLine : f.lastLine), LineEnd(f.lastLine)};
    const long start =
        f.firstColumn > 0 ? OffsetOf(f.firstLine > 0 ? f.firstLine : f.lastLine, f.firstColumn) : LineStart(f.lastLine);
    // The last column names the last character: the range ends after it.
    long end = OffsetOf(f.lastLine, f.lastColumn);
    const long lineEnd = LineEnd(f.lastLine);
    // OffsetOf gives the start of the last character, so the end steps over it. For "abc" with
    // last column 3, the offset 2 becomes 3. At the line's end nothing is added.
    if (end < lineEnd) {
        char32_t cp = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(text_.constData());
        const int n = TextCodec::utf8SequenceLength(p + end, p + lineEnd, &cp);
        end += n == 0 ? 1 : n;
    }
    // Ordered so that a first position after the last still yields start <= end.
    return {std::min(start, end), std::max(start, end)};
}

} // namespace larkspur::check
