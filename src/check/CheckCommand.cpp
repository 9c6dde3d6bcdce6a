/*
 * Runs the check without a window. Each named file is screened by its name, read whole within the
 * size limit, decoded to learn its encoding, and sent to one PageChecker under its index in the
 * list. A local event loop then waits until every sent file has answered, or until the checker
 * fails. The findings are then adjusted for encoding, translated, and printed in list order, since
 * the std::map is keyed by index. The exit code is 2 when a file could not be read or the checker
 * failed, otherwise 1 when any finding is an error.
 */
#include "check/CheckCommand.h"

#include "check/MessageTable.h"
#include "check/PageChecker.h"
#include "documents/FileRules.h"
#include "platform/AppPlaces.h"
#include "platform/FileReader.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>

namespace larkspur::check {

// Only the extension ".css", in any case, marks a style sheet, so "A.CSS" counts as CSS. Every
// other name is left to IsHtmlFile.
bool IsCheckedFile(const QString& fileName, bool* css) {
    const bool isCss = ExtractFileExt(fileName).toLower() == u".css";
    if (css)
        *css = isCss;
    return isCss || IsHtmlFile(fileName);
}

// The table lives in a shared_ptr, so the returned lambda keeps it alive after this function
// returns.
std::function<QString(const QString&)> MessageTranslator() {
    // Read once; a table that cannot be read leaves every message in English.
    auto table = std::make_shared<MessageTable>();
    QFile file(ThisAppPlaces().dataDir + QStringLiteral("/checker-messages-ja.tsv"));
    if (file.open(QIODevice::ReadOnly))
        *table = MessageTable::Parse(QString::fromUtf8(file.readAll()), nullptr);
    return [table](const QString& message) { return table->Translate(message).value_or(message); };
}

// A positive first column selects the start position; otherwise the end is used. A finding with
// firstColumn 0, lastLine 3 and lastColumn 7 in f.html prints as "f.html:3:7: …".
QString FindingLine(const QString& file, const Finding& f, const QString& message) {
    const bool first = f.firstColumn > 0;
    const int line = first ? f.firstLine : f.lastLine;
    const int column = first ? f.firstColumn : f.lastColumn;
    return QStringLiteral("%1:%2:%3: %4: %5").arg(file).arg(line).arg(column).arg(KindName(f.kind), message);
}

CommandResult RunCheckCommand(const QStringList& files, const ServiceOptions& options,
                              const std::function<QString(const QString&)>& translate) {
    CommandResult result;
    PageChecker checker(options);
    std::map<int, std::vector<Finding>> answers;
    std::map<int, std::pair<bool, bool>> encodings; // UTF-8, read without a fault
    int waiting = 0;
    bool failed = false;
    QEventLoop loop;
    // Each file sent raises `waiting`, and each answer lowers it, so the loop quits on the last
    // answer. A failure quits at once, and the run then ends with code 2.
    checker.onFindings = [&](quintptr key, quint64, const std::vector<Finding>& findings) {
        answers[int(key)] = findings;
        if (--waiting == 0)
            loop.quit();
    };
    checker.onFailed = [&](const QString& message) {
        result.err += message + u'\n';
        failed = true;
        loop.quit();
    };
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        bool css = false;
        if (!IsCheckedFile(file, &css)) {
            result.err += QStringLiteral("%1: HTML でも CSS でもないため検査しません\n").arg(file);
            continue;
        }
        // The checker skips a file it cannot read without a word: here it
        // is an error of the run.
        FileReadResult read = ReadWholeFile(file, qint64(options.maxDocumentMegabytes) << 20);
        if (read.status != ReadStatus::Ok) {
            result.err += read.status == ReadStatus::TooLarge
                              ? QStringLiteral("%1: 大きすぎて検査できません（%2 MB まで）\n")
                                    .arg(file)
                                    .arg(options.maxDocumentMegabytes)
                          : QFileInfo::exists(file) ? QStringLiteral("%1: ファイルを読めません\n").arg(file)
                                                    : QStringLiteral("%1: ファイルがありません\n").arg(file);
            result.exitCode = 2;
            continue;
        }
        const DecodedText decoded = TextCodec::decodeDocument(read.bytes);
        // Kept by index until the answers arrive, when AdjustForEncoding needs whether the text
        // was UTF-8 and decoded without unmapped bytes.
        encodings[i] = {decoded.encoding == TextEncoding::Utf8, decoded.unmappedBytes == 0};
        ++waiting;
        checker.Check(quintptr(i), CheckJob{0, std::move(read.bytes),
                                            ContentTypeFor(css, CheckerCharset(decoded.encoding))});
    }
    // Without a file sent, nothing would ever quit the loop, so it is entered only when an answer
    // is awaited.
    if (waiting > 0)
        loop.exec();
    if (failed)
        return {2, result.out, result.err};
    bool errors = false;
    for (auto& [index, findings] : answers) {
        AdjustForEncoding(findings, encodings[index].first, encodings[index].second);
        for (const Finding& f : findings) {
            result.out += FindingLine(files[index], f, translate ? translate(f.message) : f.message) + u'\n';
            errors = errors || f.kind == Kind::Error;
        }
    }
    // A code 2 from a read error is kept; errors only raise 0 to 1.
    if (result.exitCode == 0 && errors)
        result.exitCode = 1;
    return result;
}

} // namespace larkspur::check
