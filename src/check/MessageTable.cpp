#include "check/MessageTable.h"

#include <QRegularExpression>

namespace larkspur {

namespace {

constexpr QChar kOpen = QChar(0x201C);  // “
constexpr QChar kClose = QChar(0x201D); // ”
const QString kRest = QStringLiteral("{*}");
const QString kSplit = QStringLiteral(": ");

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A run of a message: plain text, a quoted part (without its quotes) or a
// bare number.
struct Run {
    enum Kind { Text, Quoted, Number } kind = Text;
    QString text;
};

// Cuts a message into runs. A quoted part starts at “ and ends at the first ”
// that is not followed by another ”, so that a quoted value ending in ”
// (“5”) stays whole; an “ that is never closed is plain text. A bare number
// is a run of digits after a space or "(" (or at the start) and before a
// space, ")", "," or the end.
std::vector<Run> Runs(const QString& message) {
    std::vector<Run> runs;
    const qsizetype n = message.size();
    qsizetype textStart = 0;
    auto flushText = [&](qsizetype end) {
        if (end > textStart)
            runs.push_back({Run::Text, message.mid(textStart, end - textStart)});
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = message[i];
        if (c == kOpen) {
            qsizetype j = i + 1;
            while (j < n && !(message[j] == kClose && (j + 1 == n || message[j + 1] != kClose)))
                ++j;
            if (j < n) {
                flushText(i);
                runs.push_back({Run::Quoted, message.mid(i + 1, j - i - 1)});
                i = j + 1;
                textStart = i;
                continue;
            }
        } else if (IsDigit(c) && (i == 0 || message[i - 1] == u' ' || message[i - 1] == u'(')) {
            qsizetype j = i;
            while (j < n && IsDigit(message[j]))
                ++j;
            if (j == n || message[j] == u' ' || message[j] == u')' || message[j] == u',') {
                flushText(i);
                runs.push_back({Run::Number, message.mid(i, j - i)});
                i = j;
                textStart = i;
                continue;
            }
        }
        ++i;
    }
    flushText(n);
    return runs;
}

// The template of runs [0, end), numbering from 1; parts receives the
// replaced texts.
QString TemplateOfRuns(const std::vector<Run>& runs, size_t end, QStringList* parts) {
    QString out;
    int number = 0;
    for (size_t i = 0; i < end; ++i) {
        const Run& run = runs[i];
        if (run.kind == Run::Text) {
            out += run.text;
            continue;
        }
        const QString placeholder = u'{' + QString::number(++number) + u'}';
        out += run.kind == Run::Quoted ? kOpen + placeholder + kClose : placeholder;
        if (parts)
            parts->append(run.text);
    }
    return out;
}

// The message text of runs [begin, end).
QString RawText(const std::vector<Run>& runs, size_t begin) {
    QString out;
    for (size_t i = begin; i < runs.size(); ++i)
        out += runs[i].kind == Run::Quoted ? kOpen + runs[i].text + kClose : runs[i].text;
    return out;
}

// The placeholders {n} and {*} of a text, in order (n, or -1 for {*}), with
// the literal text before each; the last literal has placeholder 0.
struct Placeholder {
    QString before;
    int number = 0;
};
std::vector<Placeholder> Placeholders(const QString& text) {
    std::vector<Placeholder> out;
    qsizetype literalStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'{')
            continue;
        int number = 0;
        qsizetype j = i + 1;
        if (text.mid(i, 3) == kRest) {
            number = -1;
            j = i + 3;
        } else {
            while (j < text.size() && IsDigit(text[j]) && j - i <= 6)
                number = number * 10 + (text[j++].unicode() - u'0');
            if (j == i + 1 || j >= text.size() || text[j] != u'}' || number == 0)
                continue;
            ++j;
        }
        out.push_back({text.mid(literalStart, i - literalStart), number});
        literalStart = j;
        i = j - 1;
    }
    out.push_back({text.mid(literalStart), 0});
    return out;
}

} // namespace

QString MessageTable::TemplateOf(const QString& message, QStringList* quoted) {
    const std::vector<Run> runs = Runs(message);
    return TemplateOfRuns(runs, runs.size(), quoted);
}

MessageTable MessageTable::Parse(const QString& text, QList<LineError>* errors) {
    MessageTable table;
    QHash<QString, int> firstLine;
    auto fail = [&](int line, const QString& why) {
        if (errors)
            errors->append({line, why});
    };
    const QStringList lines = text.split(u'\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const int lineNo = int(l) + 1;
        QString line = lines[l];
        if (l == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 2) {
            fail(lineNo, QStringLiteral("タブで区切った原文と訳文がありません。"));
            continue;
        }
        if (fields.size() > 2) {
            fail(lineNo, QStringLiteral("タブが2つ以上あります。"));
            continue;
        }
        const QString& english = fields[0];
        const QString& japanese = fields[1];
        if (english.trimmed().isEmpty()) {
            fail(lineNo, QStringLiteral("原文が空です。"));
            continue;
        }
        if (japanese.trimmed().isEmpty()) {
            fail(lineNo, QStringLiteral("訳文が空です。"));
            continue;
        }
        const bool hasRest = english.endsWith(kRest);
        const QString body = hasRest ? english.chopped(kRest.size()) : english;
        if (body.contains(kRest) || (hasRest && !body.endsWith(kSplit))) {
            fail(lineNo, QStringLiteral("{*}は原文の末尾の「: 」の後にだけ書けます。"));
            continue;
        }
        // The English must be a template already: no names or numbers left
        // in it, its placeholders numbered 1, 2, … in order, each bare one
        // where a number would be one. A message made from it by putting
        // the numbers back has it as its template.
        static const QRegularExpression bare(QStringLiteral("(?<!\u201C)\\{(\\d+)\\}(?!\u201D)"));
        QStringList englishParts;
        if (TemplateOf(QString(body).replace(bare, QStringLiteral("\\1")), &englishParts) != body) {
            fail(lineNo, QStringLiteral("原文の名前と数が{1}、{2}、…の順の番号になっていません。"));
            continue;
        }
        const int count = int(englishParts.size());
        Entry entry{english, {}};
        QString problem;
        bool restUsed = false;
        for (const Placeholder& p : Placeholders(japanese)) {
            if (p.number == -1 && !hasRest)
                problem = QStringLiteral("原文に{*}がないので、訳文に{*}は書けません。");
            else if (p.number > count)
                problem = QStringLiteral("訳文の{%1}は原文にありません。").arg(p.number);
            restUsed = restUsed || p.number == -1;
            entry.pieces.push_back({p.before, p.number});
        }
        if (problem.isEmpty() && hasRest && !restUsed)
            problem = QStringLiteral("訳文に{*}がありません。");
        if (!problem.isEmpty()) {
            fail(lineNo, problem);
            continue;
        }
        if (const auto seen = firstLine.constFind(english); seen != firstLine.cend()) {
            fail(lineNo, QStringLiteral("同じ原文が%1行目にもあります。").arg(*seen));
            continue;
        }
        firstLine.insert(english, lineNo);
        table.index_.insert(english, int(table.entries_.size()));
        table.entries_.push_back(std::move(entry));
    }
    return table;
}

QString MessageTable::Fill(const Entry& entry, const QStringList& parts, const QString& rest) const {
    QString out;
    for (const Piece& piece : entry.pieces) {
        out += piece.literal;
        if (piece.placeholder == -1)
            out += rest;
        else if (piece.placeholder > 0 && piece.placeholder <= parts.size())
            out += parts[piece.placeholder - 1];
    }
    return out;
}

QStringList MessageTable::Templates() const {
    QStringList out;
    for (const Entry& entry : entries_)
        out << entry.english;
    return out;
}

std::optional<QString> MessageTable::Translate(const QString& english) const {
    if (auto match = Resolve(english))
        return match->text;
    return std::nullopt;
}

std::optional<MessageTable::Match> MessageTable::Resolve(const QString& english) const {
    if (entries_.empty())
        return std::nullopt;
    const std::vector<Run> runs = Runs(english);
    QStringList parts;
    const QString whole = TemplateOfRuns(runs, runs.size(), &parts);
    if (const auto it = index_.constFind(whole); it != index_.cend())
        return Match{Fill(entries_[*it], parts, {}), true, {whole}};

    // A frame ending in {*}: the message is cut after a ": " of its plain
    // text, the longest frame first; a frame whose detail translates too
    // wins over one whose detail stays English.
    std::optional<Match> partial;
    for (size_t r = runs.size(); r-- > 0;) {
        if (runs[r].kind != Run::Text)
            continue;
        const QString& text = runs[r].text;
        for (qsizetype at = text.lastIndexOf(kSplit); at >= 0; at = at == 0 ? -1 : text.lastIndexOf(kSplit, at - 1)) {
            QStringList frameParts;
            const QString frame =
                TemplateOfRuns(runs, r, &frameParts) + text.left(at + kSplit.size()) + kRest;
            const auto it = index_.constFind(frame);
            if (it == index_.cend())
                continue;
            const QString rest = text.mid(at + kSplit.size()) + RawText(runs, r + 1);
            const std::optional<Match> detail = rest.isEmpty() ? std::nullopt : Resolve(rest);
            Match match{Fill(entries_[*it], frameParts, detail ? detail->text : rest),
                        rest.isEmpty() || (detail && detail->complete), {frame}};
            if (detail)
                match.templates += detail->templates;
            if (match.complete)
                return match;
            if (!partial)
                partial = std::move(match);
        }
    }
    return partial;
}

} // namespace larkspur
