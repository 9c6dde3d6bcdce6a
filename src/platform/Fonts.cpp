/*
 * Maps the Windows Japanese font names, in both full-width and ASCII spellings, onto Noto CJK
 * faces through Qt's substitution table. It then resolves names to the family that Qt's matcher
 * really picks, using QFontInfo. The resolving functions install the table themselves on first
 * use. Family lists come from QFontDatabase, and the fixed-pitch Japanese family is asked of
 * fontconfig directly.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace larkspur {

void InstallFontSubstitutions() {
    // The table is process-wide, so later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString mono = QStringLiteral("Noto Sans Mono CJK JP");
    const QString sans = QStringLiteral("Noto Sans CJK JP");
    const QString serif = QStringLiteral("Noto Serif CJK JP");
    // Fixed-pitch names try the mono face first and proportional "P" names the sans face; each
    // names a second face if the first is missing.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {mono, sans});
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), {mono, sans});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {sans, mono});
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), {sans, mono});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), {serif, mono});
    QFont::insertSubstitutions(QStringLiteral("MS Mincho"), {serif, mono});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), {serif, sans});
    QFont::insertSubstitutions(QStringLiteral("MS PMincho"), {serif, sans});
}

QString ResolvedFamily(const QString& name, int pointSize) {
    InstallFontSubstitutions();
    // A point size of zero or less is probed at 9 points; only the matched family comes back.
    QFont f(name, pointSize > 0 ? pointSize : 9);
    return QFontInfo(f).family();
}

QFont DialogFont(const QString& name, int pointSize) {
    QFont f(ResolvedFamily(name, pointSize), pointSize);
    return f;
}

QString RealFamily(const QFont& font) {
    InstallFontSubstitutions();
    return QFontInfo(font).family();
}

// Private families are left out of the list.
QStringList InstalledFontFamilies() {
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    return families;
}

bool FontInstalled(const QString& name) {
    const QStringList families = QFontDatabase::families();
    // Unlike InstalledFontFamilies, this checks private families too.
    return std::any_of(families.cbegin(), families.cend(),
                       [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
}

QString JapaneseMonospaceFamily() {
    // What `fc-match 'monospace:lang=ja'` answers.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace:lang=ja"));
    if (!pattern)
        return {};
    // Fills the pattern the way fc-match does before matching; nullptr means the current
    // configuration.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8* name = nullptr;
    // `name` points into `match`, so it is copied before `match` is destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

} // namespace larkspur
