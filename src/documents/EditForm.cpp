#include "documents/EditForm.h"

#include "app/Icons.h"
#include "app/Settings.h"
#include "documents/BackgroundStyler.h"
#include "documents/DisplayBreaks.h"
#include "documents/DocumentHost.h"
#include "documents/FileRules.h"
#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/FileReader.h"
#include "platform/FileStamp.h"
#include "platform/FileWriter.h"
#include "platform/Fonts.h"
#include "platform/Mnemonics.h"
#include "platform/Ui.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <vector>

namespace larkspur {

QPointer<TEditForm> EditForm;

namespace {
// The indicator that marks display breaks; it is never drawn.
constexpr int kDisplayBreakIndicator = QsciScintillaBase::INDIC_CONTAINER + 1;
// End tags put in after a typed start tag.
constexpr int kAutoEndTagIndicator = QsciScintillaBase::INDIC_CONTAINER + 2;

// The editor control of a document: what it puts on the clipboard or drags
// away carries no display break.
class DocumentEditor : public QsciScintilla {
public:
    explicit DocumentEditor(TEditForm* form) : QsciScintilla(form), form_(form) {}

protected:
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override {
        if (!form_->HasDisplayBreaks())
            return QsciScintilla::toMimeData(text, rectangular);
        return QsciScintilla::toMimeData(DisplayBreaks::Remove(text, DisplayBreaks::Find(text)), rectangular);
    }

private:
    TEditForm* form_;
};
} // namespace
const QString TEditForm::kNoname = QStringLiteral("noname");

namespace {
// The editor control's own accessibility interface counts the characters
// from the document's start on every caret move and repaint (about 4 ms per
// megabyte, so a keystroke at the end of a 100 MB document would take
// 400 ms). It is kept for users of assistive technology; everyone else gets
// the plain widget interface. Factories installed later are asked first, so
// this one goes in after the control has installed its own.
QAccessibleInterface* plainEditorAccessible(const QString& className, QObject* object) {
    if (QAccessible::isActive() || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QsciScintilla") || className == QLatin1String("QsciScintillaBase"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

void installPlainEditorAccessible() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(plainEditorAccessible);
    }
}
} // namespace

TEditForm::TEditForm(DocumentHost& host, QWidget* parent) : QMdiSubWindow(parent), host_(host) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kNoname);
    setWindowIcon(ActionIcon(QStringLiteral("FileNew1")));
    InsertMode = true;
    Editor = new DocumentEditor(this);
    installPlainEditorAccessible();
    Editor->setObjectName(QStringLiteral("Editor"));
    setWidget(Editor);
    resize(435, 300);
    setupEditor();
    Editor->installEventFilter(this);
    Editor->viewport()->installEventFilter(this);
    styler_ = new BackgroundStyler(*Editor);
    marks_ = new DocumentMarks(*Editor);
    connect(Editor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int position, int type, const char*, int length) {
        using B = QsciScintillaBase;
        if (type & (B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE)) {
            ++revision_;
            host_.DocumentEdited(*this);
        }
        if (type & B::SC_MOD_BEFOREINSERT) {
            styler_->BeforeModify(position, length, 0);
            if (marks_)
                marks_->BeforeModify(position, length, 0);
        } else if (type & B::SC_MOD_BEFOREDELETE) {
            styler_->BeforeModify(position, 0, length);
            if (marks_)
                marks_->BeforeModify(position, 0, length);
            // A line end deleted (a line count that comes back through an
            // insertion would hide it).
            if (send(B::SCI_LINEFROMPOSITION, position) != send(B::SCI_LINEFROMPOSITION, position + length))
                breakLinesKnown_ = false;
        }
        // Undo and redo give text back without its marks: a display break
        // that comes back so is marked again.
        if (displayBreaks_ && (type & B::SC_MOD_INSERTTEXT) && (type & (B::SC_PERFORMED_UNDO | B::SC_PERFORMED_REDO)))
            markDisplayBreaks(position, position + length);
    });
    connect(Editor, &QsciScintillaBase::SCN_CHARADDED, this, &TEditForm::offerCompletion);
    // An end tag taken from the list meets the one put in for it as well.
    connect(Editor, &QsciScintillaBase::SCN_AUTOCCOMPLETED, this, [this] { dropEndTagTypedTwice(); });
    // Coming back from another program re-activates no document window: the
    // document commands act on is checked then as well.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && EditForm == this)
            CheckDiskChange();
    });
    connect(Editor, &QsciScintillaBase::SCN_UPDATEUI, this, &TEditForm::updateLineNumberMargin);
    LeaveCloseKeyToFrame(this);
    ShowInsertMode();
    ShowCaretPos();
}

long TEditForm::send(unsigned int msg, unsigned long wParam, long lParam) const {
    return Editor->SendScintilla(msg, wParam, lParam);
}

void TEditForm::setupEditor() {
    const FrameSettings& s = host_.Settings();
    using B = QsciScintillaBase;
    Editor->setFrameStyle(QFrame::NoFrame);
    Editor->setUtf8(true);
    // Only the notifications we use: the accessibility hook behind the others
    // walks the whole document on every keystroke.
    send(B::SCI_SETMODEVENTMASK, B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE);
    // Plain text: the null lexer styles only what changed. Without a lexer
    // the control asks its container to style from the document's start on
    // every repaint, which nobody answers.
    send(B::SCI_SETLEXER, B::SCLEX_NULL);
    for (int margin = 0; margin < 5; ++margin)
        send(B::SCI_SETMARGINWIDTHN, margin, 0);
    send(B::SCI_SETMARGINLEFT, 0, 2);
    send(B::SCI_SETSCROLLWIDTHTRACKING, 1);
    send(B::SCI_SETSCROLLWIDTH, 1);
    send(B::SCI_SETEOLMODE, B::SC_EOL_CRLF);
    send(B::SCI_USEPOPUP, 0);

    QByteArray family = ResolvedFamily(s.FontName, s.FontSize).toUtf8();
    Editor->SendScintilla(B::SCI_STYLESETFONT, B::STYLE_DEFAULT, family.constData());
    send(B::SCI_STYLESETSIZE, B::STYLE_DEFAULT, s.FontSize > 0 ? s.FontSize : 11);
    // TColor and Scintilla share the 0x00BBGGRR layout.
    send(B::SCI_STYLESETFORE, B::STYLE_DEFAULT, s.FontColor & 0xFFFFFF);
    send(B::SCI_STYLESETBACK, B::STYLE_DEFAULT, s.BgColor & 0xFFFFFF);
    send(B::SCI_STYLECLEARALL);
    send(B::SCI_SETCARETFORE, (~s.BgColor) & 0xFFFFFF);
    send(B::SCI_SETWRAPMODE, s.Wrap ? B::SC_WRAP_WORD : B::SC_WRAP_NONE);
    highlight_ = s.Highlight;
    lineNumbers_ = s.LineNumbers;
    folding_ = s.Folding;
    send(B::SCI_SETMARGINTYPEN, 0, B::SC_MARGIN_NUMBER);
    updateLineNumberMargin();

    send(B::SCI_INDICSETSTYLE, kAutoEndTagIndicator, B::INDIC_HIDDEN);
    // Input-method colours: the clause being converted gets ImeBgColor as its
    // background (the second of the four composition indicators).
    const unsigned long target = B::INDIC_IME + 1;
    send(B::SCI_INDICSETSTYLE, target, B::INDIC_STRAIGHTBOX);
    send(B::SCI_INDICSETFORE, target, s.ImeBgColor & 0xFFFFFF);
    send(B::SCI_INDICSETALPHA, target, 255);
    send(B::SCI_INDICSETUNDER, target, 1);
}

DecodedText TEditForm::ReadDocumentFile(const QString& path, FileStamp* stamp, std::optional<TextEncoding> encoding) {
    FileReadResult read = ReadWholeFile(path, kMaxDocumentBytes);
    if (stamp)
        *stamp = read.stamp;
    if (read.status == ReadStatus::TooLarge)
        throw AppError(QStringLiteral("ファイル %1 は大きすぎて開けません（1 GB まで）").arg(path));
    if (read.status != ReadStatus::Ok)
        throw AppError(QStringLiteral("ファイル %1 は開けません").arg(path));
    if (encoding)
        return TextCodec::decode(read.bytes, *encoding);
    return TextCodec::decodeDocument(std::move(read.bytes));
}

void TEditForm::LoadFile(const QString& path) {
    FileStamp stamp;
    SetDocumentText(ReadDocumentFile(path, &stamp), path);
    diskStamp_ = stamp;
    keptEditing_.reset();
    setWindowTitle(path);
    host_.SetCurrentFile(windowTitle());
    host_.DocumentOpened(path);
    // An in-place save that did not finish left the old contents aside,
    // and mostly the new ones too; whichever name of the file is opened.
    const KeptCopy kept = KeptCopyOf(path);
    if (!kept.old.isEmpty()) {
        QString text = QStringLiteral("ファイル %1 は前回の保存が途中で終わった可能性があります。\n"
                                      "保存する前の内容が %2 に残っています。")
                           .arg(path, kept.old);
        if (!kept.unsaved.isEmpty())
            text += QStringLiteral("\n保存しようとした内容は %1 に残っています。").arg(kept.unsaved);
        host_.GetUi().ShowMessage(this, text);
    }
}

void TEditForm::SetDocumentText(DecodedText decoded, const QString& source) {
    using B = QsciScintillaBase;
    // Lines of megabytes are shown cut at display breaks; the lexer then is
    // one that reads U+2028 as a line end (see ApplyHighlighting).
    std::vector<qsizetype> breaks;
    displayBreaks_ = DisplayBreaks::Needed(decoded.utf8);
    if (displayBreaks_)
        decoded.utf8 = DisplayBreaks::Insert(decoded.utf8, breaks);
    highlightAs(source);
    send(B::SCI_SETLINEENDTYPESALLOWED, displayBreaks_ ? B::SC_LINE_END_TYPE_UNICODE : B::SC_LINE_END_TYPE_DEFAULT);
    const QByteArray& text = decoded.utf8;
    send(B::SCI_SETUNDOCOLLECTION, 0);
    send(B::SCI_CLEARALL);
    send(B::SCI_ALLOCATE, text.size() + 4096);
    Editor->SendScintilla(B::SCI_APPENDTEXT, uintptr_t(text.size()), text.constData());
    breakLinesKnown_ = false;
    // The control counts its allocations of the character index.
    if (displayBreaks_ && !(send(B::SCI_GETLINECHARACTERINDEX) & B::SC_LINECHARACTERINDEX_UTF32))
        send(B::SCI_ALLOCATELINECHARACTERINDEX, B::SC_LINECHARACTERINDEX_UTF32);
    else if (!displayBreaks_ && (send(B::SCI_GETLINECHARACTERINDEX) & B::SC_LINECHARACTERINDEX_UTF32))
        send(B::SCI_RELEASELINECHARACTERINDEX, B::SC_LINECHARACTERINDEX_UTF32);
    if (displayBreaks_) {
        send(B::SCI_INDICSETSTYLE, kDisplayBreakIndicator, B::INDIC_HIDDEN);
        send(B::SCI_SETINDICATORCURRENT, kDisplayBreakIndicator);
        send(B::SCI_SETINDICATORVALUE, 1);
        for (qsizetype at : breaks)
            send(B::SCI_INDICATORFILLRANGE, at, DisplayBreaks::kBreakBytes);
    }
    send(B::SCI_SETMODEVENTMASK, B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE |
                                     (displayBreaks_ ? B::SC_PERFORMED_UNDO | B::SC_PERFORMED_REDO : 0));
    send(B::SCI_SETUNDOCOLLECTION, 1);
    send(B::SCI_EMPTYUNDOBUFFER);
    send(B::SCI_SETSAVEPOINT);
    send(B::SCI_GOTOPOS, 0);
    styler_->Reset();
    // New line breaks follow the document's own first line end.
    qsizetype eol = text.indexOf('\n');
    qsizetype cr = text.indexOf('\r');
    int mode = B::SC_EOL_CRLF;
    if (cr >= 0 && (eol < 0 || cr < eol))
        mode = (cr + 1 < text.size() && text[cr + 1] == '\n') ? B::SC_EOL_CRLF : B::SC_EOL_CR;
    else if (eol >= 0)
        mode = B::SC_EOL_LF;
    send(B::SCI_SETEOLMODE, mode);

    encoding_ = decoded.encoding;
    bom_ = decoded.bom;
    escapes_ = decoded.unmappedBytes > 0;
    // New text: the marks of the old are gone, and a check of it is stale.
    ++revision_;
    if (marks_)
        marks_->Set({});
    origins_ = std::move(decoded.origins);
    original_ = std::move(decoded.original);
    unrecordedEdit_ = false;
    if (EditForm == this)
        ShowFileFormat();
    if (decoded.unmappedBytes > 0)
        host_.GetUi().ShowMessage(this, QStringLiteral("ファイル %1 には文字として読めないバイトが %2 個あります。\n"
                                                       "それらのバイトは保存するときにそのまま書き戻されます。")
                                            .arg(source)
                                            .arg(decoded.unmappedBytes));
}

void TEditForm::SaveFile(const QString& name) {
    if (name == kNoname) {
        setWindowTitle(name);
        host_.SaveAs(*this);
        return;
    }
    using B = QsciScintillaBase;
    QByteArrayView text = EditorBytes();
    QByteArray withoutBreaks;
    if (displayBreaks_) {
        withoutBreaks = TextBytes(0, long(text.size()));
        text = withoutBreaks;
    }
    const QString& fileName = name;
    // Another program changed the file since it was read or written here:
    // its changes are not overwritten without a word.
    if (fileName == windowTitle() && diskStamp_.exists) {
        const FileStamp now = StampOf(fileName);
        if (now.exists && !now.SameContents(diskStamp_) &&
            host_.GetUi().MessageBox(this,
                                     fileName + QStringLiteral(" は他のプログラムによって変更されました。\n"
                                                               "上書きして保存しますか？"),
                                     QStringLiteral("Larkspur"), MsgIcon::Exclamation,
                                     MsgButtons::YesNo) != MsgResult::Yes)
            return;
    }
    // Unedited text goes back as the bytes it came from; edited text in the
    // document's encoding, where an HTML page refers to the characters that
    // encoding cannot hold, and any other file asks before it becomes UTF-8.
    QByteArray bytes;
    bool toUtf8 = false;
    const bool asRead = !Modified() && !original_.isEmpty();
    if (asRead) {
        bytes = original_;
    } else {
        EncodedText own = TextCodec::encode(text, encoding_, bom_, escapes_, &origins_, IsHtmlFile(fileName));
        if (!own.complete) {
            if (host_.GetUi().MessageBox(this, SaveAsUtf8Question(fileName, encoding_), QStringLiteral("Larkspur"),
                                         MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes)
                return;
            own = TextCodec::encode(text, TextEncoding::Utf8, false, escapes_);
            toUtf8 = true;
        }
        bytes = std::move(own.bytes);
    }
    // A name that could not be written is not taken: the document keeps
    // the name (and caption, highlighting) it has, and a later save goes
    // there.
    const FileWriteResult written = WriteWholeFile(fileName, bytes);
    if (!written.ok)
        throw AppError(CannotWriteMessage(fileName, written.error));
    setWindowTitle(fileName);
    diskStamp_ = written.stamp;
    keptEditing_.reset();
    // The document palettes act on now has this name (relative links).
    if (EditForm == this)
        host_.SetCurrentFile(fileName);
    if (toUtf8) {
        encoding_ = TextEncoding::Utf8;
        bom_ = false;
        origins_ = {};
        if (EditForm == this)
            ShowFileFormat();
    }
    if (!asRead)
        original_.clear(); // the file now holds the encoder's own bytes
    send(B::SCI_SETSAVEPOINT);
    unrecordedEdit_ = false;
    host_.DocumentSaved(fileName);
    if (highlight_ && LanguageOf(fileName) != language_)
        highlightAs(fileName);
}

void TEditForm::offerCompletion(int typed) {
    using B = QsciScintillaBase;
    // A list that what was typed has completed, or a ">" that ends the tag,
    // closes it: Enter after a tag typed by hand starts a new line.
    if (send(B::SCI_AUTOCACTIVE) &&
        (typed == '>' ||
         TypedCompletesList(shownWords_, QString::fromUtf8(TextBytes(send(B::SCI_AUTOCPOSSTART),
                                                                     send(B::SCI_GETCURRENTPOS))))))
        send(B::SCI_AUTOCCANCEL);
    if (typed == '>') {
        dropEndTagTypedTwice();
        closeTag();
    }
    if (composing_ || displayBreaks_ ||
        !(typed == '<' || typed == '/' || typed == ' ' || typed == '"' || typed == '\''))
        return;
    if (!writesHtml())
        return;
    const CompletionContext context = CompletionAt(EditorBytes(), send(B::SCI_GETCURRENTPOS));
    const QStringList words = vocabulary_.Words(host_.Settings().InsPath, context, host_.Settings().UseSmall);
    if (words.isEmpty())
        return;
    send(B::SCI_AUTOCSETSEPARATOR, '\n');
    send(B::SCI_AUTOCSETIGNORECASE, 1);
    send(B::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR, B::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE);
    send(B::SCI_AUTOCSETORDER, B::SC_ORDER_PERFORMSORT);
    send(B::SCI_AUTOCSETMAXHEIGHT, 12);
    shownWords_ = words;
    const QByteArray list = words.join(u'\n').toUtf8();
    Editor->SendScintilla(B::SCI_AUTOCSHOW, 0UL, list.constData());
}

bool TEditForm::writesHtml() const {
    // A document never saved is taken for a page.
    const QString name = windowTitle();
    return name == kNoname || LanguageOf(name) == Language::Html;
}

void TEditForm::closeTag() {
    using B = QsciScintillaBase;
    if (!host_.Settings().CloseTags || composing_ || displayBreaks_)
        return;
    if (!writesHtml())
        return;
    const long caret = send(B::SCI_GETCURRENTPOS);
    const std::optional<QString> end = EndTagToClose(EditorBytes(), caret);
    if (!end)
        return;
    // An undo step of its own: Ctrl+Z takes the end tag away and leaves
    // what was typed.
    const QByteArray utf8 = end->toUtf8();
    send(B::SCI_BEGINUNDOACTION);
    Editor->SendScintilla(B::SCI_INSERTTEXT, caret, utf8.constData());
    send(B::SCI_ENDUNDOACTION);
    // Marked, so that the same end tag typed by hand later takes its place.
    send(B::SCI_SETINDICATORCURRENT, kAutoEndTagIndicator);
    send(B::SCI_SETINDICATORVALUE, 1);
    send(B::SCI_INDICATORFILLRANGE, caret, utf8.size());
}

void TEditForm::dropEndTagTypedTwice() {
    using B = QsciScintillaBase;
    const long caret = send(B::SCI_GETCURRENTPOS);
    const long length = long(EndTagTypedTwice(EditorBytes(), caret));
    if (length > 0 && send(B::SCI_INDICATORVALUEAT, kAutoEndTagIndicator, caret) &&
        send(B::SCI_INDICATORVALUEAT, kAutoEndTagIndicator, caret + length - 1))
        send(B::SCI_DELETERANGE, caret, length);
}

bool TEditForm::HighlightingDone() const { return styler_->Done(); }

void TEditForm::highlightAs(const QString& fileName) {
    language_ = highlight_ ? LanguageOf(fileName) : Language::Plain;
    ApplyHighlighting(*Editor, language_, displayBreaks_);
    styler_->Reset();
    lineNumberDigits_ = 0; // the styles' font may have changed
    updateLineNumberMargin();
    setUpFolding();
}

void TEditForm::setUpFolding() {
    using B = QsciScintillaBase;
    // HTML, CSS and JavaScript fold where their lexer sees blocks: elements,
    // rules, braces. The control handles the margin's clicks and keeps the
    // folds through edits.
    folds_ = folding_ && !displayBreaks_ &&
             (language_ == Language::Html || language_ == Language::Css || language_ == Language::JavaScript);
    constexpr int kFoldMargin = 2;
    if (!folds_) {
        send(B::SCI_FOLDALL, B::SC_FOLDACTION_EXPAND);
        Editor->SendScintilla(B::SCI_SETPROPERTY, "fold", "0");
        send(B::SCI_SETMARGINWIDTHN, kFoldMargin, 0);
        return;
    }
    Editor->SendScintilla(B::SCI_SETPROPERTY, "fold", "1");
    Editor->SendScintilla(B::SCI_SETPROPERTY, "fold.html", "1");
    Editor->SendScintilla(B::SCI_SETPROPERTY, "fold.compact", "0");
    send(B::SCI_SETMARGINTYPEN, kFoldMargin, B::SC_MARGIN_SYMBOL);
    send(B::SCI_SETMARGINMASKN, kFoldMargin, B::SC_MASK_FOLDERS);
    send(B::SCI_SETMARGINSENSITIVEN, kFoldMargin, 1);
    send(B::SCI_SETMARGINWIDTHN, kFoldMargin, send(B::SCI_TEXTHEIGHT, 0) > 16 ? 16 : 12);
    const std::pair<int, int> markers[] = {
        {B::SC_MARKNUM_FOLDER, B::SC_MARK_BOXPLUS},
        {B::SC_MARKNUM_FOLDEROPEN, B::SC_MARK_BOXMINUS},
        {B::SC_MARKNUM_FOLDERSUB, B::SC_MARK_VLINE},
        {B::SC_MARKNUM_FOLDERTAIL, B::SC_MARK_LCORNER},
        {B::SC_MARKNUM_FOLDEREND, B::SC_MARK_BOXPLUSCONNECTED},
        {B::SC_MARKNUM_FOLDEROPENMID, B::SC_MARK_BOXMINUSCONNECTED},
        {B::SC_MARKNUM_FOLDERMIDTAIL, B::SC_MARK_TCORNER}};
    const long back = send(B::SCI_STYLEGETBACK, B::STYLE_DEFAULT);
    const long fore = send(B::SCI_STYLEGETFORE, B::STYLE_DEFAULT);
    for (const auto& [number, symbol] : markers) {
        send(B::SCI_MARKERDEFINE, number, symbol);
        send(B::SCI_MARKERSETFORE, number, back);
        send(B::SCI_MARKERSETBACK, number, fore);
    }
    send(B::SCI_SETAUTOMATICFOLD,
         B::SC_AUTOMATICFOLD_SHOW | B::SC_AUTOMATICFOLD_CLICK | B::SC_AUTOMATICFOLD_CHANGE);
}

void TEditForm::FoldAll(bool contract) {
    using B = QsciScintillaBase;
    if (!folds_)
        return;
    // Fold levels come with styling: the whole text is styled first.
    send(B::SCI_COLOURISE, 0, -1);
    send(B::SCI_FOLDALL, contract ? B::SC_FOLDACTION_CONTRACT : B::SC_FOLDACTION_EXPAND);
    send(B::SCI_SCROLLCARET);
}

void TEditForm::updateLineNumberMargin() {
    using B = QsciScintillaBase;
    if (!lineNumbers_)
        return;
    int digits = 1;
    for (long lines = send(B::SCI_GETLINECOUNT); lines >= 10; lines /= 10)
        ++digits;
    digits = std::max(digits, 3);
    if (digits == lineNumberDigits_)
        return;
    lineNumberDigits_ = digits;
    const QByteArray widest(digits, '9');
    const long width = Editor->SendScintilla(B::SCI_TEXTWIDTH, B::STYLE_LINENUMBER, widest.constData());
    send(B::SCI_SETMARGINWIDTHN, 0, width + 8);
}

bool TEditForm::Modified() const { return unrecordedEdit_ || send(QsciScintillaBase::SCI_GETMODIFY) != 0; }

void TEditForm::ReplaceSelection(const QString& text) {
    ReplaceSelectionPieces([&text](const QString&) { return text; });
}

namespace {
struct Piece {
    long start;
    long end;
};
} // namespace

void TEditForm::ReplaceSelectionPieces(const std::function<QString(const QString&)>& change) {
    using B = QsciScintillaBase;
    std::vector<Piece> pieces;
    const long count = send(B::SCI_GETSELECTIONS);
    bool anyText = false;
    for (long i = 0; i < count; ++i) {
        Piece p{send(B::SCI_GETSELECTIONNSTART, i), send(B::SCI_GETSELECTIONNEND, i)};
        anyText = anyText || p.end > p.start;
        pieces.push_back(p);
    }
    if (anyText)
        std::erase_if(pieces, [](const Piece& p) { return p.end <= p.start; });
    // From the last piece to the first, so that the positions of the pieces
    // still to do stay valid.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start > b.start; });
    long caret = -1;
    send(B::SCI_SETUNDOCOLLECTION, 0);
    for (const Piece& p : pieces) {
        QByteArray utf8 = change(QString::fromUtf8(TextBytes(p.start, p.end))).toUtf8();
        send(B::SCI_SETTARGETRANGE, p.start, p.end);
        Editor->SendScintilla(B::SCI_REPLACETARGET, uintptr_t(utf8.size()), utf8.constData());
        const long delta = long(utf8.size()) - (p.end - p.start);
        caret = caret < 0 ? p.start + long(utf8.size()) : caret + delta;
    }
    send(B::SCI_SETUNDOCOLLECTION, 1);
    if (caret >= 0) {
        send(B::SCI_SETEMPTYSELECTION, caret);
        send(B::SCI_SCROLLCARET);
    }
    UnrecordedEditDone();
    ShowCaretPos();
}

bool TEditForm::HasSelection() const {
    using B = QsciScintillaBase;
    const long count = send(B::SCI_GETSELECTIONS);
    for (long i = 0; i < count; ++i)
        if (send(B::SCI_GETSELECTIONNEND, i) > send(B::SCI_GETSELECTIONNSTART, i))
            return true;
    return false;
}

void TEditForm::UnrecordedEditDone() {
    send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    unrecordedEdit_ = true;
}

long TEditForm::ReplaceRange(long start, long end, const QByteArray& utf8) {
    using B = QsciScintillaBase;
    send(B::SCI_SETUNDOCOLLECTION, 0);
    send(B::SCI_SETTARGETRANGE, start, end);
    Editor->SendScintilla(B::SCI_REPLACETARGET, uintptr_t(utf8.size()), utf8.constData());
    send(B::SCI_SETUNDOCOLLECTION, 1);
    UnrecordedEditDone();
    return send(B::SCI_GETTARGETEND);
}

long TEditForm::ReplaceRanges(const std::vector<Range>& ranges, QByteArrayView utf8) {
    using B = QsciScintillaBase;
    if (ranges.empty())
        return -1;
    const long from = ranges.front().start;
    const long to = ranges.back().end;
    const QByteArrayView old = EditorBytes().sliced(from, to - from);
    const std::vector<qsizetype> breaks = displayBreaks_ ? markedBreaks(old, from) : std::vector<qsizetype>();
    // The new text of [from, to); the display breaks it keeps, as offsets in
    // it. A break lies wholly before or after a range: both start at
    // character boundaries.
    qsizetype matched = 0;
    for (const Range& r : ranges)
        matched += r.end - r.start;
    QByteArray text;
    text.reserve(old.size() - matched + qsizetype(ranges.size()) * utf8.size());
    std::vector<qsizetype> kept;
    auto brk = breaks.begin();
    long at = from;
    for (const Range& r : ranges) {
        for (; brk != breaks.end() && from + *brk < r.start; ++brk)
            kept.push_back(text.size() + (from + *brk - at));
        text.append(old.data() + (at - from), r.start - at);
        text.append(utf8);
        while (brk != breaks.end() && from + *brk < r.end)
            ++brk; // a break inside a match goes with it
        at = r.end;
    }
    send(B::SCI_BEGINUNDOACTION);
    send(B::SCI_SETTARGETRANGE, from, to);
    Editor->SendScintilla(B::SCI_REPLACETARGET, uintptr_t(text.size()), text.constData());
    send(B::SCI_ENDUNDOACTION);
    if (displayBreaks_) {
        send(B::SCI_SETINDICATORCURRENT, kDisplayBreakIndicator);
        send(B::SCI_INDICATORCLEARRANGE, from, text.size());
        send(B::SCI_SETINDICATORVALUE, 1);
        for (qsizetype offset : kept)
            send(B::SCI_INDICATORFILLRANGE, from + long(offset), DisplayBreaks::kBreakBytes);
    }
    return from + long(text.size());
}

QString TEditForm::SelectedText() const {
    using B = QsciScintillaBase;
    long start = send(B::SCI_GETSELECTIONSTART);
    long end = send(B::SCI_GETSELECTIONEND);
    if (end <= start)
        return {};
    return QString::fromUtf8(TextBytes(start, end));
}

void TEditForm::markDisplayBreaks(long start, long end) {
    using B = QsciScintillaBase;
    const QByteArrayView bytes(static_cast<const char*>(reinterpret_cast<void*>(
                                   Editor->SendScintilla(B::SCI_GETRANGEPOINTER, start, end - start))),
                               end - start);
    const std::vector<qsizetype> found = DisplayBreaks::Find(bytes);
    if (found.empty())
        return;
    send(B::SCI_SETINDICATORCURRENT, kDisplayBreakIndicator);
    send(B::SCI_SETINDICATORVALUE, 1);
    for (qsizetype at : found)
        send(B::SCI_INDICATORFILLRANGE, start + long(at), DisplayBreaks::kBreakBytes);
}

QByteArray TEditForm::TextBytes(long start, long end) const {
    using B = QsciScintillaBase;
    if (end <= start)
        return {};
    const QByteArrayView bytes(static_cast<const char*>(reinterpret_cast<void*>(
                                   Editor->SendScintilla(B::SCI_GETRANGEPOINTER, start, end - start))),
                               end - start);
    if (!displayBreaks_)
        return bytes.toByteArray();
    return DisplayBreaks::Remove(bytes, markedBreaks(bytes, start));
}

std::vector<qsizetype> TEditForm::markedBreaks(QByteArrayView bytes, long start) const {
    std::vector<qsizetype> marked = DisplayBreaks::Find(bytes);
    std::erase_if(marked, [&](qsizetype at) {
        return send(QsciScintillaBase::SCI_INDICATORVALUEAT, kDisplayBreakIndicator, start + long(at)) == 0;
    });
    return marked;
}

QByteArrayView TEditForm::EditorBytes() const {
    using B = QsciScintillaBase;
    return {static_cast<const char*>(Editor->SendScintillaPtrResult(B::SCI_GETCHARACTERPOINTER)),
            qsizetype(send(B::SCI_GETLENGTH))};
}

std::optional<StartTag> TEditForm::StartTagAtCaret() const {
    using B = QsciScintillaBase;
    const long caret = send(B::SCI_GETCURRENTPOS);
    const QByteArrayView all = EditorBytes();
    if (!displayBreaks_)
        return StartTagAt(all, caret);
    // Read the text as the file has it; a display break at file offset f
    // stands right before the character there.
    const std::vector<qsizetype> breaks = markedBreaks(all, 0);
    std::vector<qsizetype> offsets;
    offsets.reserve(breaks.size());
    for (size_t i = 0; i < breaks.size(); ++i)
        offsets.push_back(breaks[i] - qsizetype(i) * DisplayBreaks::kBreakBytes);
    const qsizetype before = std::lower_bound(breaks.begin(), breaks.end(), qsizetype(caret)) - breaks.begin();
    std::optional<StartTag> tag =
        StartTagAt(DisplayBreaks::Remove(all, breaks), caret - before * DisplayBreaks::kBreakBytes);
    if (tag) {
        const auto upTo = [&](qsizetype offset, bool inclusive) {
            return (inclusive ? std::upper_bound(offsets.begin(), offsets.end(), offset)
                              : std::lower_bound(offsets.begin(), offsets.end(), offset)) -
                   offsets.begin();
        };
        tag->start += upTo(tag->start, true) * DisplayBreaks::kBreakBytes;
        tag->end += upTo(tag->end, false) * DisplayBreaks::kBreakBytes;
    }
    return tag;
}

QString TEditForm::LineEnd() const {
    using B = QsciScintillaBase;
    switch (send(B::SCI_GETEOLMODE)) {
    case B::SC_EOL_LF: return QStringLiteral("\n");
    case B::SC_EOL_CR: return QStringLiteral("\r");
    default: return QStringLiteral("\r\n");
    }
}

QString TEditForm::Text() const {
    using B = QsciScintillaBase;
    return QString::fromUtf8(TextBytes(0, send(B::SCI_GETLENGTH)));
}

bool TEditForm::FormCloseQuery() {
    if (!Modified())
        return true;
    MsgResult answer =
        host_.GetUi().MessageBox(this, windowTitle() + QStringLiteral("\nは変更されています。保存しますか？"),
                                 QStringLiteral("確認"), MsgIcon::Exclamation, MsgButtons::YesNoCancel);
    if (answer == MsgResult::Cancel)
        return false;
    if (answer == MsgResult::No)
        return true;
    RunHandler([this] { SaveFile(windowTitle()); });
    return !Modified();
}

void TEditForm::FormActivate() {
    EditForm = this;
    host_.SetCurrentFile(windowTitle());
    ShowInsertMode();
    ShowCaretPos();
    ShowFileFormat();
    CheckDiskChange();
}

void TEditForm::CheckDiskChange() {
    if (askingAboutDisk_ || !diskStamp_.exists || windowTitle() == kNoname)
        return;
    const QString file = windowTitle();
    const FileStamp now = StampOf(file);
    if (now.SameContents(diskStamp_) || (keptEditing_ && now.SameContents(*keptEditing_)))
        return;
    askingAboutDisk_ = true;
    Ui& ui = host_.GetUi();
    if (!now.exists) {
        ui.MessageBox(this,
                      file + QStringLiteral(" はディスク上から削除されました。\n"
                                            "保存すると、このウィンドウの内容でファイルが作り直されます。"),
                      QStringLiteral("Larkspur"), MsgIcon::Exclamation, MsgButtons::Ok);
        keptEditing_ = now;
    } else {
        const QString question =
            Modified() ? QStringLiteral("読み込み直すと、このウィンドウでの変更は失われます。読み込み直しますか？")
                       : QStringLiteral("読み込み直しますか？");
        if (ui.MessageBox(this, file + QStringLiteral(" は他のプログラムによって変更されました。\n") + question,
                          QStringLiteral("Larkspur"), MsgIcon::Exclamation, MsgButtons::YesNo) == MsgResult::Yes)
            RunHandler([this] { Reload(); });
        else
            keptEditing_ = now;
    }
    askingAboutDisk_ = false;
}

void TEditForm::ReopenAs(TextEncoding encoding) {
    const QString file = windowTitle();
    if (file == kNoname)
        return;
    if (Modified() && host_.GetUi().MessageBox(this, ReopenQuestion(file, encoding), QStringLiteral("Larkspur"),
                                               MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    reopenedAs_ = encoding;
    Reload();
}

void TEditForm::SetFileFormat(FileFormat format, LineEnds ends) {
    using B = QsciScintillaBase;
    if (format.encoding != encoding_) {
        origins_ = {};
        original_.clear();
        // A document that names its charset names the new one, or browsers
        // (and the next reading here, which goes by it) would take the old.
        if (const auto declared = TextCodec::declaredCharset(EditorBytes())) {
            const QByteArray name = TextCodec::label(format.encoding).toLatin1();
            send(B::SCI_SETTARGETRANGE, declared->first, declared->second);
            Editor->SendScintilla(B::SCI_REPLACETARGET, uintptr_t(name.size()), name.constData());
        }
    }
    if (format.bom != bom_)
        original_.clear();
    encoding_ = format.encoding;
    bom_ = format.bom;
    if (ends != Ends()) {
        const int mode = ends == LineEnds::Lf ? B::SC_EOL_LF : ends == LineEnds::Cr ? B::SC_EOL_CR : B::SC_EOL_CRLF;
        send(B::SCI_CONVERTEOLS, mode);
        send(B::SCI_SETEOLMODE, mode);
        original_.clear();
    }
    if (EditForm == this)
        ShowFileFormat();
}

LineEnds TEditForm::Ends() const {
    using B = QsciScintillaBase;
    switch (send(B::SCI_GETEOLMODE)) {
    case B::SC_EOL_LF:
        return LineEnds::Lf;
    case B::SC_EOL_CR:
        return LineEnds::Cr;
    default:
        return LineEnds::CrLf;
    }
}

void TEditForm::ShowFileFormat() {
    host_.SetStatusText(3, TextCodec::name(encoding_, bom_));
    host_.SetStatusText(4, LineEndsName(Ends()));
}

void TEditForm::Reload() {
    using B = QsciScintillaBase;
    const QString file = windowTitle();
    const long line = send(B::SCI_LINEFROMPOSITION, send(B::SCI_GETCURRENTPOS));
    FileStamp stamp;
    DecodedText decoded = ReadDocumentFile(file, &stamp, reopenedAs_);
    SetDocumentText(std::move(decoded), file);
    diskStamp_ = stamp;
    keptEditing_.reset();
    send(B::SCI_GOTOLINE, std::min(line, send(B::SCI_GETLINECOUNT) - 1));
    ShowCaretPos();
}

void TEditForm::FormClose() {
    host_.DocumentClosed(*this);
    host_.SetCurrentFile(QString());
    host_.SetStatusText(3, QString());
    host_.SetStatusText(4, QString());
    EditForm = nullptr;
}

void TEditForm::CloseWithoutQuery() {
    closeConfirmed_ = true;
    close();
}

void TEditForm::closeEvent(QCloseEvent* event) {
    if (!closeConfirmed_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    closeConfirmed_ = true;
    FormClose();
    QMdiSubWindow::closeEvent(event);
}

void TEditForm::ShowInsertMode() {
    host_.SetStatusText(0, InsertMode ? QStringLiteral("挿入") : QStringLiteral("上書"));
}

int TEditForm::CaretLine() const {
    using B = QsciScintillaBase;
    return int(send(B::SCI_LINEFROMPOSITION, send(B::SCI_GETCURRENTPOS)));
}

int TEditForm::TopLine() const {
    using B = QsciScintillaBase;
    return int(send(B::SCI_DOCLINEFROMVISIBLE, send(B::SCI_GETFIRSTVISIBLELINE)));
}

void TEditForm::ShowLines(int caretLine, int topLine) {
    using B = QsciScintillaBase;
    const long last = send(B::SCI_GETLINECOUNT) - 1;
    send(B::SCI_GOTOPOS, send(B::SCI_POSITIONFROMLINE, std::clamp<long>(caretLine, 0, last)));
    send(B::SCI_SETFIRSTVISIBLELINE, send(B::SCI_VISIBLEFROMDOCLINE, std::clamp<long>(topLine, 0, last)));
    ShowCaretPos();
}

void TEditForm::ShowCaretPos() {
    using B = QsciScintillaBase;
    long pos = send(B::SCI_GETSELECTIONSTART);
    long docLine = send(B::SCI_LINEFROMPOSITION, pos);
    long lineStart = send(B::SCI_POSITIONFROMLINE, docLine);
    long line = docLine;
    long displayStart = lineStart;
    if (send(B::SCI_GETWRAPMODE) != B::SC_WRAP_NONE) {
        // Display lines: the wrapped sub-line that holds the caret.
        long height = send(B::SCI_TEXTHEIGHT, docLine);
        long y0 = send(B::SCI_POINTYFROMPOSITION, 0, lineStart);
        long y = send(B::SCI_POINTYFROMPOSITION, 0, pos);
        long sub = height > 0 ? (y - y0) / height : 0;
        line = send(B::SCI_VISIBLEFROMDOCLINE, docLine) + sub;
        if (sub > 0)
            displayStart = std::max(lineStart, send(B::SCI_POSITIONFROMPOINT, 0, y));
    }
    long column = 0;
    if (displayBreaks_) {
        // The file's own line and column: display breaks are no line ends.
        const std::vector<long>& breaks = breakLines();
        const auto before = std::lower_bound(breaks.begin(), breaks.end(), docLine);
        line = docLine - long(before - breaks.begin());
        long first = docLine; // the control's first line of this file line
        for (auto it = before; it != breaks.begin() && *(it - 1) == first - 1; --it)
            --first;
        // Characters through the control's character index: a file line of
        // megabytes is not counted character by character.
        const long firstChar = send(B::SCI_INDEXPOSITIONFROMLINE, first, B::SC_LINECHARACTERINDEX_UTF32);
        const long lineChar = send(B::SCI_INDEXPOSITIONFROMLINE, docLine, B::SC_LINECHARACTERINDEX_UTF32);
        column = lineChar - firstChar - (docLine - first) + send(B::SCI_COUNTCHARACTERS, lineStart, pos);
    } else {
        column = send(B::SCI_COUNTCHARACTERS, displayStart, pos);
    }
    host_.SetStatusText(1, QStringLiteral("%1,%2").arg(column + 1).arg(line + 1));
}

const std::vector<long>& TEditForm::breakLines() {
    using B = QsciScintillaBase;
    // Text without line ends moves no line: the list holds until a line end
    // comes or goes.
    const long lines = send(B::SCI_GETLINECOUNT);
    if (breakLinesKnown_ && lines == breakLinesCount_)
        return breakLines_;
    breakLinesCount_ = lines;
    // One step per marked break: the indicator's runs alternate between
    // breaks and the text between them.
    breakLines_.clear();
    const long length = send(B::SCI_GETLENGTH);
    for (long at = 0; at < length;) {
        const long end = send(B::SCI_INDICATOREND, kDisplayBreakIndicator, at);
        if (send(B::SCI_INDICATORVALUEAT, kDisplayBreakIndicator, at))
            breakLines_.push_back(send(B::SCI_LINEFROMPOSITION, at));
        if (end <= at)
            break;
        at = end;
    }
    breakLinesKnown_ = true;
    return breakLines_;
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Alt with a printable key reaches the editor only when no mnemonic
        // or shortcut took it: it is not text (the control would type the
        // letter). AltGr comes without the Alt modifier.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if ((mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier)) &&
            !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
        styler_->BeforeKey();
        break;
    }
    case QEvent::InputMethod:
        // No completion list while text is being composed.
        composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        if (composing_)
            send(QsciScintillaBase::SCI_AUTOCCANCEL);
        break;
    case QEvent::Paint:
        if (watched == Editor->viewport())
            styler_->BeforePaint();
        break;
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && !key->isAutoRepeat()) {
            // The control switches modes itself; mirror its real state so
            // that Shift+Insert (paste) and Ctrl+Insert (copy) leave it alone.
            InsertMode = send(QsciScintillaBase::SCI_GETOVERTYPE) == 0;
            ShowInsertMode();
        }
        ShowCaretPos();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == Editor->viewport())
            ShowCaretPos();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Files dropped on a document open in windows of their own, as on the
        // main window; the editor would only paste their names.
        const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
        if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile()) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        if (QMenu* menu = host_.DocumentContextMenu()) {
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    default: break;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

QByteArray TEditForm::BytesAsSaved(bool* ownEncoding) const {
    const QByteArray text = TextBytes(0, send(QsciScintillaBase::SCI_GETLENGTH));
    EncodedText own = TextCodec::encode(text, encoding_, bom_, escapes_, &origins_, writesHtml());
    if (ownEncoding)
        *ownEncoding = own.complete;
    if (own.complete)
        return std::move(own.bytes);
    return TextCodec::encode(text, TextEncoding::Utf8, false, escapes_).bytes;
}

void TEditForm::SetMarks(std::vector<DocumentMark> marks) {
    if (marks_)
        marks_->Set(std::move(marks));
}

const std::vector<DocumentMark>& TEditForm::Marks() const {
    static const std::vector<DocumentMark> none;
    return marks_ ? marks_->Marks() : none;
}

void TEditForm::SelectMark(int index) {
    using B = QsciScintillaBase;
    const auto& marks = Marks();
    if (index < 0 || index >= int(marks.size()))
        return;
    const DocumentMark& m = marks[size_t(index)];
    send(B::SCI_SETSEL, m.start, m.end);
    send(B::SCI_SCROLLRANGE, m.start, m.end);
    Editor->setFocus();
    ShowCaretPos();
}

bool TEditForm::SelectNextMark(bool forward) {
    using B = QsciScintillaBase;
    if (!marks_)
        return false;
    // From the caret: a selected mark counts as passed.
    const long from = send(B::SCI_GETSELECTIONSTART);
    const int index = marks_->Next(from, forward);
    if (index < 0)
        return false;
    SelectMark(index);
    return true;
}

} // namespace larkspur

