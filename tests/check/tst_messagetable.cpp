// The page checker's messages in Japanese: templates, the table file, the
// shipped table against the corpus's recorded answer, and the recorded answer
// against the real checker.
#include "check/MessageTable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

using namespace larkspur;

namespace {

// Every path is rooted at LARKSPUR_SOURCE_DIR, set at build time. The tests read the corpus, the
// recorded answer, the shipped table and the checker jar straight from the source tree.
const QString kSource = QStringLiteral(LARKSPUR_SOURCE_DIR);
const QString kCorpus = kSource + QStringLiteral("/tests/check/corpus");
const QString kAnswer = kSource + QStringLiteral("/tests/check/data/corpus-answer.json");
const QString kTable = kSource + QStringLiteral("/data/checker-messages-ja.tsv");
const QString kJar = kSource + QStringLiteral("/third_party/vnu/vnu.jar");

// Returns an empty array when the file cannot be opened. Callers then see no messages or an empty
// table, and the size checks below turn that into a failure.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The messages of a checker answer as the recording keeps them.
QJsonArray Reduced(const QJsonArray& messages) {
    // Only the file name of "url" is kept, so the corpus's absolute path does not enter the
    // comparison. For example, ".../tests/check/corpus/a.html" becomes "a.html".
    QJsonArray out;
    for (const QJsonValue& value : messages) {
        const QJsonObject m = value.toObject();
        QJsonObject r;
        r.insert(QStringLiteral("file"), m.value(QStringLiteral("url")).toString().section(u'/', -1));
        r.insert(QStringLiteral("type"), m.value(QStringLiteral("type")));
        // Optional keys are copied only when present. A reduced message then equals the recorded
        // one key for key, with no null values for keys the checker left out.
        for (const char* key : {"subType", "firstLine", "lastLine", "firstColumn", "lastColumn", "message"})
            if (m.contains(QLatin1String(key)))
                r.insert(QLatin1String(key), m.value(QLatin1String(key)));
        out.append(r);
    }
    return out;
}

QJsonArray RecordedMessages() {
    // A missing or malformed file gives a null document, whose object has no "messages", so the
    // result is an empty array.
    return QJsonDocument::fromJson(ReadAll(kAnswer)).object().value(QStringLiteral("messages")).toArray();
}

QMap<QString, int> TemplateCounts(const QJsonArray& messages) {
    // Counts how many messages share each template. Passing nullptr to TemplateOf skips collecting
    // the quoted parts.
    QMap<QString, int> counts;
    for (const QJsonValue& m : messages)
        ++counts[MessageTable::TemplateOf(m.toObject().value(QStringLiteral("message")).toString(), nullptr)];
    return counts;
}

QStringList Described(const QList<MessageTable::LineError>& errors) {
    // Formats each error as "line: text", the form the errors column of parseErrors_data expects.
    QStringList lines;
    for (const auto& e : errors)
        lines << QStringLiteral("%1: %2").arg(e.line).arg(e.text);
    return lines;
}

MessageTable ShippedTable(QList<MessageTable::LineError>* errors) {
    return MessageTable::Parse(QString::fromUtf8(ReadAll(kTable)), errors);
}

// A small table for the cases of translation.
const char* const kFixture = "# a comment\n"
                             "Element “{1}” not allowed as child of element “{2}”.\t要素“{1}”は要素“{2}”の子にできません。\n"
                             "Duplicate ID “{1}”.\tID“{1}”が重複しています。\n"
                             "Empty heading.\t見出しが空です。\n"
                             "Bad value “{1}” for attribute “{2}” on element “{3}”: {*}\t要素“{3}”の属性“{2}”の値“{1}”が正しくありません：{*}\n"
                             "Expected a digit but saw “{1}” instead.\t数字があるべきところに“{1}”があります。\n"
                             "CSS: {*}\tCSS: {*}\n"
                             "“{1}”: {*}\t“{1}”：{*}\n"
                             "Property “{1}” doesn't exist.\tプロパティ“{1}”はありません。\n"
                             "A table row was {1} columns wide ({2}).\t表の行が{1}列です（{2}）。\n"
                             "Invalid host: {*}\tホスト名が正しくありません：{*}\n"
                             "Invalid host: Illegal character: {*}\tホスト名に使えない文字：{*}\n"
                             "Illegal character: zzz.\t使えない文字zzz。\n"
                             "empty host.\tホスト名が空です。\n";

} // namespace

// Tests run from pure string cases up to the shipped table, then to the recorded answer, and last
// to the real checker, which needs java and vnu.jar.
class TestMessageTable : public QObject {
    Q_OBJECT
private slots:
    void templateOf_data();
    void templateOf();
    void translate_data();
    void translate();
    void translateTracesTheTemplatesUsed();
    void parseErrors_data();
    void parseErrors();
    void repeatedTemplateKeepsTheFirst();
    void shippedTableParses();
    void recordedAnswerTranslates();
    void scriptAgreesOnTemplates();
    void realCheckerMatchesRecording();
};

// Each “…” pair and each free-standing number becomes a placeholder. Placeholders are numbered
// together in order of appearance, and their contents are returned in that order.
void TestMessageTable::templateOf_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("no quotes") << "Empty heading." << "Empty heading." << QStringList();
    QTest::newRow("one name") << "Duplicate ID “x”." << "Duplicate ID “{1}”." << QStringList{"x"};
    QTest::newRow("several names, in order")
        << "Bad value “a b” for attribute “href” on element “a”: Illegal character in path segment."
        << "Bad value “{1}” for attribute “{2}” on element “{3}”: Illegal character in path segment."
        << QStringList{"a b", "href", "a"};
    QTest::newRow("empty name") << "Bad value “” for attribute “id”." << "Bad value “{1}” for attribute “{2}”."
                                << QStringList{"", "id"};
    // A name may itself contain curly quotes: the quotes around “5” stay part of the name.
    QTest::newRow("name quoted in curly quotes itself")
        << "Bad value ““5”” for attribute “height”." << "Bad value “{1}” for attribute “{2}”."
        << QStringList{"“5”", "height"};
    // A single curly quote, opening or closing, can be a whole name.
    QTest::newRow("a lone opening quote as the name")
        << "Expected a digit but saw ““” instead." << "Expected a digit but saw “{1}” instead." << QStringList{"“"};
    QTest::newRow("a lone closing quote as the name")
        << "Expected a digit but saw “”” instead." << "Expected a digit but saw “{1}” instead." << QStringList{"”"};
    QTest::newRow("name holding \": \"") << "“a: b”: Parse Error." << "“{1}”: Parse Error." << QStringList{"a: b"};
    // An opening quote with no closing quote is not a name, and the message is left unchanged.
    QTest::newRow("unclosed quote stays text") << "Saw “< at the end" << "Saw “< at the end" << QStringList();
    // A closing quote before any opening quote stays text, and only “y” becomes a placeholder.
    QTest::newRow("a closing quote outside stays text") << "x” and “y”." << "x” and “{1}”." << QStringList{"y"};
    QTest::newRow("names next to each other") << "“h1”-“h6” elements" << "“{1}”-“{2}” elements"
                                               << QStringList{"h1", "h6"};
    QTest::newRow("bare numbers")
        << "A table row was 2 columns wide, which is less than the column count established by the first row (13)."
        << "A table row was {1} columns wide, which is less than the column count established by the first row ({2})."
        << QStringList{"2", "13"};
    // These digits must stay text: the ones in "1.0", "U+001f", "h1", "level of 1." and "12.".
    QTest::newRow("numbers that belong to the words")
        << "not mappable to XML 1.0; level of 1. (U+001f) h1 greater than 12."
        << "not mappable to XML 1.0; level of 1. (U+001f) h1 greater than 12." << QStringList();
    // Quoted names and bare numbers take one shared count: A, 5, B, 1, 3 become {1} to {5}.
    QTest::newRow("numbers and names share the numbering")
        << "The heading “A” (with computed level 5) follows the heading “B” (with computed level 1), skipping 3 "
           "heading levels."
        << "The heading “{1}” (with computed level {2}) follows the heading “{3}” (with computed level {4}), "
           "skipping {5} heading levels."
        << QStringList{"A", "5", "B", "1", "3"};
    QTest::newRow("a number at the start and a list") << "3 values: 4, 5" << "{1} values: {2}, {3}"
                                                      << QStringList{"3", "4", "5"};
}

// Runs TemplateOf both with and without the output list. The nullptr path must give the same
// template.
void TestMessageTable::templateOf() {
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QFETCH(QStringList, parts);
    QStringList quoted;
    QCOMPARE(MessageTable::TemplateOf(message, &quoted), expected);
    QCOMPARE(quoted, parts);
    QCOMPARE(MessageTable::TemplateOf(message, nullptr), expected);
}

// Every row is translated with kFixture. complete is false when some part of the result stays
// English.
void TestMessageTable::translate_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese"); // empty: no translation
    QTest::addColumn<bool>("complete");

    QTest::newRow("two names") << "Element “foo” not allowed as child of element “p”."
                               << "要素“foo”は要素“p”の子にできません。" << true;
    QTest::newRow("same template, other names") << "Element “div” not allowed as child of element “span”."
                                                << "要素“div”は要素“span”の子にできません。" << true;
    QTest::newRow("no quotes") << "Empty heading." << "見出しが空です。" << true;
    QTest::newRow("name with curly quotes") << "Duplicate ID ““a””." << "ID““a””が重複しています。" << true;
    QTest::newRow("bare numbers") << "A table row was 2 columns wide (3)." << "表の行が2列です（3）。" << true;
    // A template ending in {*} is a frame. The text after its ": " is translated on its own and
    // put in place of {*}.
    QTest::newRow("frame and detail")
        << "Bad value “1x” for attribute “width” on element “img”: Expected a digit but saw “x” instead."
        << "要素“img”の属性“width”の値“1x”が正しくありません：数字があるべきところに“x”があります。" << true;
    // The frame still translates when its detail has no entry. The detail is kept in English and
    // the match is marked incomplete.
    QTest::newRow("detail without an entry stays English")
        << "Bad value “a b” for attribute “href” on element “a”: Illegal character in path segment."
        << "要素“a”の属性“href”の値“a b”が正しくありません：Illegal character in path segment." << false;
    // A detail can be a frame in turn: "CSS: {*}" holds "“{1}”: {*}", which holds the property
    // message.
    QTest::newRow("frames inside frames") << "CSS: “colr”: Property “colr” doesn't exist."
                                          << "CSS: “colr”：プロパティ“colr”はありません。" << true;
    // A ": " inside a quoted name is not the frame's cut.
    QTest::newRow("\": \" inside a name does not cut")
        << "CSS: “a: b”: Property “a: b” doesn't exist." << "CSS: “a: b”：プロパティ“a: b”はありません。" << true;
    // Both "Invalid host: {*}" and "Invalid host: Illegal character: {*}" fit. The longer frame
    // wins here because its detail, "empty host.", translates.
    QTest::newRow("the longer frame whose detail translates")
        << "Invalid host: Illegal character: empty host." << "ホスト名に使えない文字：ホスト名が空です。" << true;
    QTest::newRow("a frame and a detail of one sentence")
        << "Invalid host: empty host." << "ホスト名が正しくありません：ホスト名が空です。" << true;
    // The longer frame's detail, "zzz.", has no entry, but the shorter frame's detail, "Illegal
    // character: zzz.", does. The shorter frame gives a complete result and is chosen.
    QTest::newRow("a shorter frame when the longer one's detail would stay English")
        << "Invalid host: Illegal character: zzz." << "ホスト名が正しくありません：使えない文字zzz。" << true;
    // When no frame gives a complete result, the longer frame is used with its detail left in
    // English.
    QTest::newRow("the longer frame, detail English, when no frame translates all")
        << "Invalid host: Illegal character: x" << "ホスト名に使えない文字：x" << false;
    QTest::newRow("unknown message") << "Something new." << "" << false;
    QTest::newRow("unknown frame") << "Something new: empty host." << "" << false;
    // The template's words without its quoted name give a different template, so nothing matches.
    QTest::newRow("template text without its names") << "Duplicate ID." << "" << false;
    QTest::newRow("empty message") << "" << "" << false;
}

// Translate and Resolve must agree: both are empty, or both give the same Japanese text.
void TestMessageTable::translate() {
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    QFETCH(bool, complete);
    QList<MessageTable::LineError> errors;
    const MessageTable table = MessageTable::Parse(QString::fromUtf8(kFixture), &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(Described(errors).join(u'\n')));
    // Thirteen entries are expected, because the comment line of kFixture is not counted.
    QCOMPARE(table.Size(), 13);
    const std::optional<QString> translated = table.Translate(english);
    const std::optional<MessageTable::Match> match = table.Resolve(english);
    if (japanese.isEmpty()) {
        QVERIFY(!translated);
        QVERIFY(!match);
        return;
    }
    QVERIFY(translated);
    QCOMPARE(*translated, japanese);
    QVERIFY(match);
    QCOMPARE(match->text, japanese);
    QCOMPARE(match->complete, complete);
}

// The templates list each entry used, from the outermost frame inward.
void TestMessageTable::translateTracesTheTemplatesUsed() {
    const MessageTable table = MessageTable::Parse(QString::fromUtf8(kFixture), nullptr);
    const auto match = table.Resolve(QStringLiteral("CSS: “colr”: Property “colr” doesn't exist."));
    QVERIFY(match);
    QCOMPARE(match->templates,
             (QStringList{"CSS: {*}", "“{1}”: {*}", "Property “{1}” doesn't exist."}));
}

// The expected errors are the Japanese texts shown to whoever edits the table, with their 1-based
// line numbers.
void TestMessageTable::parseErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("errors"); // "line: text"

    // A BOM, CR LF endings, empty lines, lines of only spaces, and lines starting with '#' are
    // skipped. "#x\ty" is a comment even though it holds a tab.
    QTest::newRow("comments, blank lines, CR LF, BOM")
        << "\xEF\xBB\xBF# c\r\n\r\n  \nEmpty heading.\t見出しが空です。\r\n#x\ty\n" << 1 << QStringList();
    QTest::newRow("no tab") << "Empty heading. 見出しが空です。\nStray doctype.\t余分な文書型宣言があります。"
                            << 1 << QStringList{"1: タブで区切った原文と訳文がありません。"};
    QTest::newRow("two tabs") << "Empty heading.\t見出し\tが空です。" << 0 << QStringList{"1: タブが2つ以上あります。"};
    QTest::newRow("empty sides") << "\t見出しが空です。\nEmpty heading.\t \n" << 0
                                 << QStringList{"1: 原文が空です。", "2: 訳文が空です。"};
    // The English side must already be in TemplateOf's form. Literal names or numbers,
    // placeholders out of order, bare and quoted placeholders numbered apart, or a bare {1} where
    // a number would stay text all give the same error.
    QTest::newRow("names left in the English") << "Duplicate ID “x”.\tID“x”が重複しています。" << 0
                                                << QStringList{"1: 原文の名前と数が{1}、{2}、…の順の番号になっていません。"};
    QTest::newRow("a number left in the English") << "Row was 2 wide.\t行の幅が2です。" << 0
                                                   << QStringList{"1: 原文の名前と数が{1}、{2}、…の順の番号になっていません。"};
    QTest::newRow("placeholders out of order") << "A “{2}” and “{1}”.\t“{1}”と“{2}”" << 0
                                                << QStringList{"1: 原文の名前と数が{1}、{2}、…の順の番号になっていません。"};
    QTest::newRow("bare and quoted placeholders numbered together")
        << "Column {1} of “{2}” ({3}).\t“{2}”の{1}列目（{3}）" << 1 << QStringList();
    QTest::newRow("bare and quoted placeholders numbered apart")
        << "Column {1} of “{1}”.\t“{1}”の{1}列目" << 0
        << QStringList{"1: 原文の名前と数が{1}、{2}、…の順の番号になっていません。"};
    QTest::newRow("a bare placeholder where no number can stand")
        << "Column x{1}.\tx{1}列目" << 0 << QStringList{"1: 原文の名前と数が{1}、{2}、…の順の番号になっていません。"};
    // The Japanese side may use only placeholders that the English has.
    QTest::newRow("a placeholder the English lacks") << "A “{1}”.\t“{1}”と“{2}”" << 0
                                                      << QStringList{"1: 訳文の{2}は原文にありません。"};
    // {*} is allowed only as the very end of the English, right after ": ". A frame's Japanese
    // must contain {*}, and only a frame's Japanese may contain it.
    QTest::newRow("{*} not at the end") << "A: {*} more\tA：{*}" << 0
                                        << QStringList{"1: {*}は原文の末尾の「: 」の後にだけ書けます。"};
    QTest::newRow("{*} not after \": \"") << "A {*}\tA{*}" << 0
                                          << QStringList{"1: {*}は原文の末尾の「: 」の後にだけ書けます。"};
    QTest::newRow("{*} missing in the Japanese") << "A: {*}\tA：" << 0 << QStringList{"1: 訳文に{*}がありません。"};
    QTest::newRow("{*} only in the Japanese") << "A.\tA{*}" << 0
                                              << QStringList{"1: 原文に{*}がないので、訳文に{*}は書けません。"};
    // The Japanese may leave out a name, and braces that are not a placeholder are plain text.
    QTest::newRow("a name may be dropped, braces may be text")
        << "Saw “{1}” in “{2}”.\t“{2}”に{ }があります。" << 1 << QStringList();
    QTest::newRow("repeated template, the first stays")
        << "Empty heading.\t見出しが空です。\n# c\nEmpty heading.\t空の見出し。\nEmpty heading.\tまた。" << 1
        << QStringList{"3: 同じ原文が1行目にもあります。", "4: 同じ原文が1行目にもあります。"};
}

// Parsing with and without an error list must give a table of the same size.
void TestMessageTable::parseErrors() {
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QStringList, errors);
    QList<MessageTable::LineError> found;
    const MessageTable table = MessageTable::Parse(text, &found);
    QCOMPARE(Described(found), errors);
    QCOMPARE(table.Size(), size);
    QCOMPARE(MessageTable::Parse(text, nullptr).Size(), size);
}

// Of two lines with the same English, the first one's translation is used. Templates() lists
// entries in table order, each once.
void TestMessageTable::repeatedTemplateKeepsTheFirst() {
    const MessageTable table = MessageTable::Parse(
        QStringLiteral("Empty heading.\t見出しが空です。\nStray doctype.\t余分な文書型宣言です。\nEmpty heading.\t空の見出し。"),
        nullptr);
    QCOMPARE(table.Translate(QStringLiteral("Empty heading.")), std::optional<QString>(u"見出しが空です。"_qs));
    QCOMPARE(table.Templates(), (QStringList{"Empty heading.", "Stray doctype."}));
}

// Besides parsing without errors, the shipped table must hold at least 80 entries.
void TestMessageTable::shippedTableParses() {
    QList<MessageTable::LineError> errors;
    const MessageTable table = ShippedTable(&errors);
    QVERIFY2(errors.isEmpty(), qPrintable(Described(errors).join(u'\n')));
    QVERIFY2(table.Size() >= 80, qPrintable(QString::number(table.Size())));
}

// Each recorded message must translate fully, and each entry of the table must be reached by some
// message, so the table holds no unused entries.
void TestMessageTable::recordedAnswerTranslates() {
    const MessageTable table = ShippedTable(nullptr);
    const QJsonArray messages = RecordedMessages();
    // A missing or short recording would otherwise make both checks pass trivially.
    QVERIFY2(messages.size() > 500, "tests/check/data/corpus-answer.json is missing or short");
    QSet<QString> used;
    QStringList untranslated;
    for (const QJsonValue& m : messages) {
        const QString english = m.toObject().value(QStringLiteral("message")).toString();
        const auto match = table.Resolve(english);
        if (!match || !match->complete)
            untranslated << english;
        if (match)
            for (const QString& t : match->templates)
                used.insert(t);
    }
    qInfo("%d templates in the table; %lld of %lld messages of the corpus translate fully", table.Size(),
          qlonglong(messages.size() - untranslated.size()), qlonglong(messages.size()));
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
    const QStringList templates = table.Templates();
    // used holds only templates from matches, so equality means each table entry is used at least
    // once.
    QCOMPARE(used, QSet<QString>(templates.cbegin(), templates.cend()));
}

// The script is expected to print one "count<TAB>template" line per template. Its counts must
// equal the ones TemplateOf gives, so the script and this code cut messages into templates the
// same way.
void TestMessageTable::scriptAgreesOnTemplates() {
    QProcess script;
    script.start(QStringLiteral("bash"), {kSource + QStringLiteral("/scripts/checker-messages/collect.sh"),
                                          QStringLiteral("--templates"), kAnswer});
    QVERIFY2(script.waitForFinished(60000), "collect.sh --templates did not end");
    QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
             qPrintable(QString::fromUtf8(script.readAllStandardError())));
    QMap<QString, int> fromScript;
    for (const QString& line : QString::fromUtf8(script.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        fromScript.insert(line.section(u'\t', 1), line.section(u'\t', 0, 0).toInt());
    const QMap<QString, int> ours = TemplateCounts(RecordedMessages());
    // Guards against an empty output on both sides passing the comparison.
    QVERIFY(ours.size() > 150);
    QCOMPARE(fromScript, ours);
}

void TestMessageTable::realCheckerMatchesRecording() {
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    // A missing java or a missing jar fails the test rather than skipping it.
    QVERIFY2(!java.isEmpty(), "java is not installed: scripts/install-deps.sh installs it");
    QVERIFY2(QFile::exists(kJar), qPrintable(kJar + QStringLiteral(" is missing: scripts/install-deps.sh fetches it")));

    QStringList files;
    for (const QString& name : QDir(kCorpus).entryList(QDir::Files))
        files << kCorpus + u'/' + name;
    // A fixed order of files, because the messages are compared by position below.
    std::sort(files.begin(), files.end());
    QProcess checker;
    checker.start(java, QStringList{QStringLiteral("-jar"), kJar, QStringLiteral("--format"), QStringLiteral("json"),
                                    QStringLiteral("--also-check-css")} +
                            files);
    QVERIFY2(checker.waitForFinished(240000), "the checker did not end in four minutes");
    // The JSON answer is read from standard error, where this checker run writes it.
    const QByteArray answer = checker.readAllStandardError();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    // On a parse failure, the first 2000 bytes of the output are shown.
    QVERIFY2(error.error == QJsonParseError::NoError, answer.left(2000).constData());
    const QJsonArray real = Reduced(document.object().value(QStringLiteral("messages")).toArray());
    const QJsonArray recorded = RecordedMessages();

    // Templates first, so that a changed message is named.
    const QMap<QString, int> realTemplates = TemplateCounts(real);
    const QMap<QString, int> recordedTemplates = TemplateCounts(recorded);
    QStringList changed;
    // Templates missing in either direction are listed before any message-by-message comparison,
    // so a reworded message is named by its template instead of showing up as a mismatch at some
    // index.
    for (auto it = recordedTemplates.cbegin(); it != recordedTemplates.cend(); ++it)
        if (!realTemplates.contains(it.key()))
            changed << QStringLiteral("no longer given: ") + it.key();
    for (auto it = realTemplates.cbegin(); it != realTemplates.cend(); ++it)
        if (!recordedTemplates.contains(it.key()))
            changed << QStringLiteral("new: ") + it.key();
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("The checker's messages changed (rerun "
                                                          "scripts/checker-messages/collect.sh --answer "
                                                          "tests/check/data/corpus-answer.json and mend the table):\n") +
                                           changed.join(u'\n')));
    // Positions up to the shorter length are compared first, so the first differing message is
    // shown with its index before a count mismatch.
    for (qsizetype i = 0; i < std::min(real.size(), recorded.size()); ++i)
        QVERIFY2(real[i] == recorded[i],
                 qPrintable(QStringLiteral("message %1 differs:\nrecorded %2\nreal     %3")
                                .arg(i)
                                .arg(QString::fromUtf8(QJsonDocument(recorded[i].toObject()).toJson(QJsonDocument::Compact)),
                                     QString::fromUtf8(QJsonDocument(real[i].toObject()).toJson(QJsonDocument::Compact)))));
    QCOMPARE(real.size(), recorded.size());

    // Every template of the table still occurs; at least 80 translate.
    const MessageTable table = ShippedTable(nullptr);
    QSet<QString> used;
    QSet<QString> translatedTemplates;
    for (const QJsonValue& m : real) {
        const QString english = m.toObject().value(QStringLiteral("message")).toString();
        // used collects every entry a message reaches. For a complete match, the message's own
        // template is counted as translated.
        if (const auto match = table.Resolve(english)) {
            for (const QString& t : match->templates)
                used.insert(t);
            if (match->complete)
                translatedTemplates.insert(MessageTable::TemplateOf(english, nullptr));
        }
    }
    // At least 80 distinct templates of real messages must translate fully.
    QVERIFY2(translatedTemplates.size() >= 80, qPrintable(QString::number(translatedTemplates.size())));
    QStringList unused;
    for (const QString& t : table.Templates())
        if (!used.contains(t))
            unused << t;
    QVERIFY2(unused.isEmpty(), qPrintable(QStringLiteral("templates of the table the checker no longer gives:\n") +
                                          unused.join(u'\n')));
}

// Everything here is strings, files and processes, so no GUI application is created.
QTEST_GUILESS_MAIN(TestMessageTable)
#include "tst_messagetable.moc"
