// The page checker's messages in Japanese: a table from message templates to
// their translations, read from data/checker-messages-ja.tsv.
//
// A template is a message with each quoted part (“…”) replaced by “{1}”,
// “{2}”, … in order, and each bare number by {n}; TemplateOf is the one
// definition of it (scripts/checker-messages/collect.sh repeats the rule, and
// a test checks that both agree on the corpus of tests/check/corpus).
//
// The file is UTF-8 text: lines starting with '#' and empty lines are
// comments, every other line is
//   English template<TAB>Japanese translation
// and the translation uses the template's placeholders. A template may end
// in "{*}" right after ": ": it then matches any message that starts like it,
// and the rest of the message (the detail after ": ") is translated by a
// lookup of its own, or kept in English when the table has no entry for it.
//
// Pure logic: the caller reads the file and shows the errors.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace larkspur {

class MessageTable {
public:
    // A line of the file that was left out, with the reason (Japanese).
    struct LineError {
        int line = 0; // 1-based
        QString text;
        bool operator==(const LineError&) const = default;
    };

    // A translated message.
    struct Match {
        QString text;
        bool complete = true;  // false: a detail after ": " stayed in English
        QStringList templates; // the table's templates that made it, outermost first
    };

    MessageTable() = default;

    // Reads the table from the file's text; malformed lines and repeated
    // templates are left out and reported in errors (the first of a repeated
    // template stays).
    static MessageTable Parse(const QString& text, QList<LineError>* errors);

    // The template of a message; quoted (may be null) receives the parts
    // replaced, in order, without their quotes.
    static QString TemplateOf(const QString& message, QStringList* quoted);

    // The Japanese of a checker message, nullopt when the table has none.
    std::optional<QString> Translate(const QString& english) const;
    // The same, with how it was made.
    std::optional<Match> Resolve(const QString& english) const;

    int Size() const { return int(entries_.size()); }
    // The templates of the table, in the file's order.
    QStringList Templates() const;

private:
    // A piece of a translation: literal text, then a placeholder
    // (0: none, -1: the rest "{*}", n: the n-th replaced part).
    struct Piece {
        QString literal;
        int placeholder = 0;
    };
    struct Entry {
        QString english;
        std::vector<Piece> pieces;
    };

    QString Fill(const Entry& entry, const QStringList& parts, const QString& rest) const;

    std::vector<Entry> entries_;
    QHash<QString, int> index_; // template -> entries_ index
};

} // namespace larkspur
