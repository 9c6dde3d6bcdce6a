// Completion from the vocabulary of the tag definition file while HTML is
// typed by hand: tag names after "<", attributes inside a start tag, the
// choices of an attribute inside its quotes, the end tag of the innermost
// open element after "</".
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace larkspur {

struct CompletionContext {
    enum Kind { None, TagName, AttributeName, AttributeValue, EndTag };
    Kind kind = None;
    QString tag;       // the start tag typed in; for EndTag the element to close
    QString attribute; // AttributeValue: whose value
};

// What to offer right after the character before `caret` was typed into
// the UTF-8 `text`: "<" starts a tag name, "</" an end tag, a blank inside a
// start tag an attribute, an opening quote right after "name=" a value.
// Nothing inside comments, declarations, end tags or the contents of SCRIPT
// and STYLE. Only the last `window` bytes before the caret are read, so an
// element opened before them is not offered for closing.
CompletionContext CompletionAt(QByteArrayView text, qsizetype caret, qsizetype window = 2 << 20);

// The end tag to put after the caret when the '>' just typed (the byte
// before `caret`) ends a start tag of an element that has one: "</name>"
// with the name as written. None for void elements, "/>", a '>' in a
// comment, a quoted value or SCRIPT and STYLE text, and when the same end
// tag already follows. Only the last `window` bytes before the caret are
// read, from a line start.
std::optional<QString> EndTagToClose(QByteArrayView text, qsizetype caret, qsizetype window = 256 << 10);

// The length of the end tag right after the caret when the text before the
// caret ends in the same end tag ("</p>|</p>"), else 0: an end tag typed by
// hand meets the one put in for it.
qsizetype EndTagTypedTwice(QByteArrayView text, qsizetype caret);

// True when what was typed since a list opened leaves nothing to choose: it
// is one of the words, whole (without regard to case), and no longer word
// begins with it. The list then closes, so that the next Enter is a line end.
bool TypedCompletesList(const QStringList& words, const QString& typed);

// The words of the tag definition file at `path` for a context, sorted
// without regard to case, lower-cased when `small`. All tag names are read
// once per version of the file.
class TagVocabulary {
public:
    QStringList Words(const QString& path, const CompletionContext& context, bool small);

private:
    static void sortWords(QStringList& words);

    QString path_;
    QDateTime modified_;
    qint64 size_ = -1;
    QStringList tags_;      // sorted, as spelled in the file
    QStringList smallTags_; // sorted, lower-cased
};

} // namespace larkspur
