// TEditForm: the document window, an MDI child holding one editor control.
// The window's caption is its file's full name ("noname" until saved).
//
// Ownership: the window deletes itself when closed (WA_DeleteOnClose); the
// global EditForm is a QPointer and so is null once it is gone.
#pragma once

#include "documents/Highlighting.h"
#include "insert/Completion.h"
#include "insert/TagUnderCaret.h"
#include "platform/FileStamp.h"
#include "platform/TextCodec.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QsciScintilla;

namespace larkspur {

class BackgroundStyler;
class DocumentHost;

class TEditForm : public QMdiSubWindow {
public:
    static const QString kNoname; // "noname"

    explicit TEditForm(DocumentHost& host, QWidget* parent = nullptr);

    QsciScintilla* Editor = nullptr;
    bool InsertMode = true;

    // Loads the file; throws AppError ("ファイル %s は開けません").
    void LoadFile(const QString& path);
    // Reads a file with the encoding rules of documents; throws AppError
    // ("ファイル %s は開けません", or too large). `stamp` receives the file's
    // stamp as the reading began.
    static DecodedText ReadDocumentFile(const QString& path, FileStamp* stamp = nullptr);
    // Makes `decoded` the whole text, unchanged since the last save and
    // without undo history, in its encoding; new line breaks follow its first
    // line end. Bytes kept as escapes are reported, naming `source`. The
    // caption stays.
    void SetDocumentText(DecodedText decoded, const QString& source);
    // Saves under `name`, or runs Save As for "noname"; throws AppError
    // ("ファイル %s を作成できません" and the reason on a second line) when
    // the file cannot be written, and the document then keeps its name.
    void SaveFile(const QString& name);

    bool FormCloseQuery();
    // Activation: the window becomes EditForm, and a change another program
    // made to its file is noticed (CheckDiskChange).
    void FormActivate();
    // When the file changed on disk since it was loaded or saved here, asks
    // whether to read it again (or says that it was deleted); once per state
    // of the disk that the user chose to keep editing over.
    void CheckDiskChange();
    // Reads the file again: the document counts as unchanged, the caret
    // stays on its line where the file still has it. Throws AppError.
    void Reload();
    void ShowInsertMode();
    void ShowCaretPos();
    // The control's line of the caret and the first line in view (from 0),
    // and both set again, as a session keeps them.
    int CaretLine() const;
    int TopLine() const;
    void ShowLines(int caretLine, int topLine);

    // The document's modified flag: the control's own flag, or an edit made
    // without undo (see ReplaceSelection). Cleared only by a successful save.
    bool Modified() const;
    // Replaces the selection with `text` without recording it for undo; the
    // caret ends after the text with nothing selected.
    void ReplaceSelection(const QString& text);
    // Replaces each piece of the selection by what `change` makes of its
    // text, the same way. A rectangular or multiple selection has several
    // pieces: each is changed on its own, as the user sees them selected
    // (empty pieces, on lines shorter than a rectangle, are left alone
    // unless every piece is empty, as with several carets). The caret ends
    // after the last piece's new text.
    void ReplaceSelectionPieces(const std::function<QString(const QString&)>& change);
    // True when some text is selected (in any piece).
    bool HasSelection() const;
    // Replaces the bytes [start, end) of the editor's UTF-8 text the same way
    // (no undo); returns the position right after the new text.
    long ReplaceRange(long start, long end, const QByteArray& utf8);
    // After edits made with undo collection off: the undo history no longer
    // matches the text, so it is dropped, and the document counts as changed.
    void UnrecordedEditDone();
    struct Range {
        long start;
        long end;
    };
    // Replaces every byte range of `ranges` (ascending, not overlapping) by
    // `utf8` with one change of the editor's text, from the first range's
    // start to the last one's end, which one undo takes back. The display
    // breaks between the ranges stay marked. Returns the position right after
    // the last new text (-1 when `ranges` is empty).
    long ReplaceRanges(const std::vector<Range>& ranges, QByteArrayView utf8);
    // The editor's whole UTF-8 text as the control holds it (with display
    // breaks), without a copy; valid until the next change.
    QByteArrayView EditorBytes() const;
    QString SelectedText() const;
    // The line end the document writes: its own first one, CR LF when new.
    QString LineEnd() const;
    QString Text() const;

    TextEncoding Encoding() const { return encoding_; }
    // Whether the document's long lines are shown cut at display breaks
    // (documents/DisplayBreaks.h), which the file never gets.
    bool HasDisplayBreaks() const { return displayBreaks_; }
    // Folding: on for HTML, CSS and JavaScript while the setting is on.
    bool Folds() const { return folds_; }
    // Folds (true) or unfolds every block.
    void FoldAll(bool contract);
    // The language the document is highlighted as (Plain when highlighting
    // was off as the window opened).
    Language HighlightedAs() const { return language_; }
    // False while a large document is still being styled in the background.
    bool HighlightingDone() const;
    // The UTF-8 bytes [start, end) of the document as the file has them:
    // without display breaks.
    QByteArray TextBytes(long start, long end) const;
    // The start tag the caret stands in: its names and values as the file
    // has them, its start and end as positions of the editor.
    std::optional<StartTag> StartTagAtCaret() const;

    // Closes without asking (the main window has already asked).
    void CloseWithoutQuery();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose();
    void setupEditor();
    // Marks every U+2028 in [start, end) as a display break.
    void markDisplayBreaks(long start, long end);
    // The offsets in `bytes` (the editor's text from `start`) of the display
    // breaks: only the marked ones, a U+2028 typed or pasted since is text.
    std::vector<qsizetype> markedBreaks(QByteArrayView bytes, long start) const;
    // Offers completion after `typed` was added, in HTML documents.
    // Whether typing helps as in HTML: an HTML file, or one never saved.
    bool writesHtml() const;
    void offerCompletion(int typed);
    // After a '>' that ends a start tag, its end tag after the caret.
    void closeTag();
    // A typed end tag right before the one put in for it: that one goes.
    void dropEndTagTypedTwice();
    // Highlights the document as the language of `fileName`.
    void highlightAs(const QString& fileName);
    // Keeps the line-number margin as wide as the highest line number.
    void updateLineNumberMargin();
    void setUpFolding();
    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const;

    DocumentHost& host_;
    bool unrecordedEdit_ = false;
    bool closeConfirmed_ = false;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool bom_ = false;
    bool escapes_ = false;
    bool displayBreaks_ = false;
    // The control's lines that end in a marked display break, ascending;
    // found again after an edit that adds or removes a line end.
    const std::vector<long>& breakLines();
    std::vector<long> breakLines_;
    long breakLinesCount_ = 0; // the control's line count they were found at
    bool breakLinesKnown_ = false;
    bool highlight_ = true;
    bool lineNumbers_ = true;
    bool folding_ = true; // the setting, when the window was made
    bool folds_ = false;  // folding is on for this document's language
    int lineNumberDigits_ = 0;
    Language language_ = Language::Plain;
    BackgroundStyler* styler_ = nullptr; // a child of the editor
    TagVocabulary vocabulary_;
    QStringList shownWords_; // the words of the completion list shown last
    bool composing_ = false; // an input method has text in composition
    Cp932Origins origins_;
    FileStamp diskStamp_;   // the file as last loaded or saved here
    std::optional<FileStamp> keptEditing_; // the changed (or deleted) file the user keeps editing over
    bool askingAboutDisk_ = false;
};

// The document window that commands and palettes act on (null after any
// document window closes, until a document is activated again).
extern QPointer<TEditForm> EditForm;

} // namespace larkspur
