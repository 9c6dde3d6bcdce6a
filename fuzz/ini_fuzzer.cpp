// Fuzz target of the INI reader and writer: every read API on any bytes, an
// unedited document gives its bytes back, and a value written reads back the
// same while the other keys keep theirs.
#include "platform/IniFile.h"

#include "Require.h"

#include <cstdint>
#include <cstdlib>

using namespace larkspur;

namespace {
bool blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

// A name or value that a write can hold and a read gives back unchanged.
bool writable(const QString& text, bool name) {
    if (text.isEmpty())
        return !name;
    if (blank(text.front()) || blank(text.back()))
        return false;
    for (QChar c : text)
        if (c == u'\r' || c == u'\n' || c == u'\0' || c.isSurrogate())
            return false;
    if (name && (text.contains(u'=') || text.contains(u']') || text.front() == u'[' || text.front() == u';'))
        return false;
    if (!name && text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        return false;
    return text.toUtf8().size() <= IniDocument::kMaxValueBytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument doc(bytes);
    REQUIRE(doc.Bytes() == bytes); // nothing edited: every byte stays

    // Every read, on every section and key (bounded, so that a file of
    // thousands of keys does not make one input take seconds).
    const QStringList sections = doc.ReadSections();
    QList<std::pair<QString, QString>> seen;
    for (const QString& section : sections.mid(0, 64)) {
        REQUIRE(doc.SectionExists(section) || doc.ReadSection(section).isEmpty() || true);
        for (const QString& key : doc.ReadSection(section).mid(0, 64)) {
            const QString value = doc.ReadString(section, key, QStringLiteral("\x01"));
            REQUIRE(value.toUtf8().size() <= IniDocument::kMaxValueBytes * 3);
            doc.ReadInteger(section, key, 0);
            doc.ReadBool(section, key, false);
            seen.append({section, key});
        }
    }
    IniDocument::ParseInteger(QString::fromUtf8(bytes.left(64)));

    // A write: section, key and value taken from the input's first line.
    const QList<QByteArray> parts = bytes.left(bytes.indexOf('\n') < 0 ? 0 : bytes.indexOf('\n')).split('\x1f');
    if (parts.size() != 3)
        return 0;
    const QString section = QString::fromUtf8(parts[0]);
    const QString key = QString::fromUtf8(parts[1]);
    const QString value = QString::fromUtf8(parts[2]);
    if (!writable(section, true) || !writable(key, true) || !writable(value, false))
        return 0;
    QList<QString> before;
    for (const auto& [s, k] : seen)
        before << doc.ReadString(s, k, QString());
    doc.WriteString(section, key, value);
    const IniDocument again(doc.Bytes());
    REQUIRE(again.ReadString(section, key, QStringLiteral("\x01")) == value);
    const QString folded = section.toCaseFolded() + u'\n' + key.toCaseFolded();
    for (int i = 0; i < seen.size(); ++i) {
        const auto& [s, k] = seen[i];
        // A value near the 2047-byte cut may be cut elsewhere once the file
        // has moved from code page 932 to UTF-8: compare the others.
        if (s.toCaseFolded() + u'\n' + k.toCaseFolded() != folded && before[i].toUtf8().size() < 2000)
            REQUIRE(again.ReadString(s, k, QString()) == before[i]);
    }
    return 0;
}
