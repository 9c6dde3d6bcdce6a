// Every palette and dialog, drawn offscreen with the Japanese fonts: no
// caption, label or list row is cut, and the mnemonics of one window (of one
// tab, with the controls outside the tabs) are distinct letters.
//
// Run once as it is (96 dpi) and once with QT_FONT_DPI=120. The offscreen
// platform always reports 96 dpi, so the test draws with the font that the
// asked-for resolution would give: its point size times dpi / 96.
#include "app/PaletteSwitches.h"
#include "dialogs/AboutBox.h"
#include "dialogs/OptionForm.h"
#include "dialogs/WizardForm.h"
#include "documents/FindReplace.h"
#include "palettes/PaletteForm.h"
#include "palettes/rgb/ColorListForm.h"
#include "palettes/rgb/RgbForm.h"
#include "palettes/tagins/Form10key.h"
#include "platform/FontEffectsDialog.h"
#include "platform/FontFit.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>
#include <functional>
#include <memory>

using namespace larkspur;

namespace {

// TextShowMnemonic leaves out the "&" markers, so "&OK" is measured as "OK" in the widget's own
// font.
QSize textSize(const QWidget* w, const QString& text) {
    return QFontMetrics(w->font()).size(Qt::TextShowMnemonic, text);
}

// The class name and text make each failure line say which control it means.
QString describe(const QWidget* w, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text);
}

// What is cut: a caption larger than the room its widget gives it.
QStringList cutTexts(QWidget* window) {
    // findChildren searches the whole tree. Only widgets that would show when the window shows are
    // checked.
    QStringList cut;
    // A text is cut if either size is too large. For example, a text that needs 120×18 in a room
    // of 110×20 is reported.
    auto check = [&](const QWidget* w, const QString& text, const QRect& room) {
        const QSize need = textSize(w, text);
        if (need.width() > room.width() || need.height() > room.height())
            cut << QStringLiteral("%1 needs %2×%3, has %4×%5")
                       .arg(describe(w, text))
                       .arg(need.width())
                       .arg(need.height())
                       .arg(room.width())
                       .arg(room.height());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Word-wrapped labels break their text over lines, so a single-line size says nothing
            // about them. The label's margin is taken off each side of its contents rectangle.
            if (!label->text().isEmpty() && !label->wordWrap())
                check(label, label->text(),
                      label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                     -label->margin()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            // The option is filled the way a paint of the button would fill it, so the style can
            // reserve room for the icon before it gives the text rectangle.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            QStyle::SubElement content = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(button))
                content = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton*>(button))
                content = QStyle::SE_RadioButtonContents;
            else if (!qobject_cast<QPushButton*>(button))
                continue;
            check(button, button->text(), button->style()->subElementRect(content, &option, button));
        } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
            // For a group box only the position of the title is checked: its label rectangle must
            // lie within the box.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.textAlignment = group->alignment();
            const QRect label =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            if (!group->rect().contains(label))
                cut << describe(group, group->title()) + QStringLiteral(" has its title outside the box");
        }
    }
    return cut;
}

// List rows lower than their text. A row that the list draws itself must
// hold any text of its font, Japanese included.
QStringList shortRows(QWidget* window) {
    QStringList rows;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        // Rows drawn by this program's own delegates must hold a full line of their font. Rows
        // drawn by other delegates only have to hold their actual text.
        const bool ownDrawing = QByteArray(view->itemDelegate()->metaObject()->className()).startsWith("larkspur::");
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        // Only column 0 of each row is checked.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            const int line =
                ownDrawing ? TextLineHeight(view->font()) : textSize(view, index.data().toString()).height();
            const int height = view->itemDelegate()->sizeHint(option, index).height();
            int shown = height;
            // For a visible list the items are laid out first, so visualRect gives the height
            // actually shown. The smaller of the hint and the shown height is compared. For
            // example, with a hint of 20, a shown height of 16 and a line of 18, the row is
            // reported as 16 high.
            if (auto* list = qobject_cast<QListView*>(view); list && list->isVisibleTo(window)) {
                list->doItemsLayout();
                shown = list->visualRect(index).height();
            }
            if (std::min(height, shown) < line)
                rows << QStringLiteral("%1 row %2 \"%3\" is %4 high, its text %5")
                            .arg(view->objectName())
                            .arg(row)
                            .arg(index.data().toString())
                            .arg(std::min(height, shown))
                            .arg(line);
        }
    }
    // A memo shows whole lines: none stands half below its bottom edge,
    // at the top of its text or scrolled to its end.
    for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>()) {
        QScrollBar* bar = memo->verticalScrollBar();
        // Both ends of the scroll range are tried: the top of the text and its end.
        for (int value : {bar->minimum(), bar->maximum()}) {
            bar->setValue(value);
            for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
                // The cursor rectangle at the start of a block gives that block's first line. A
                // line is cut when it starts above the bottom of the viewport but reaches it or
                // goes past it.
                const QRect line = memo->cursorRect(QTextCursor(b));
                if (line.top() < memo->viewport()->height() && line.bottom() >= memo->viewport()->height())
                    rows << QStringLiteral("a line of %1 is cut: \"%2\"").arg(memo->objectName(), b.text());
            }
        }
    }
    return rows;
}

// Mnemonic letters that more than one control of one scope claims.
QStringList clashingMnemonics(QWidget* window) {
    // The "&" letter in the text is the mnemonic this widget claims.
    struct Claim {
        QWidget* widget;
        QString text;
    };
    QList<Claim> claims;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Buttons and group boxes always claim their letter. A label claims one only when it has a
        // buddy to pass the focus to.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            claims.push_back({b, b->text()});
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            claims.push_back({l, l->text()});
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            claims.push_back({g, g->title()});
    }
    // Every page of every tab widget is its own scope.
    QList<QWidget*> pages;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
    // Returns the first page that contains the widget, or null for controls outside all tabs.
    auto pageOf = [&](QWidget* w) -> QWidget* {
        for (QWidget* page : pages)
            if (page && page->isAncestorOf(w))
                return page;
        return nullptr;
    };
    if (pages.isEmpty())
        pages << nullptr; // the whole window is one scope
    QStringList clashes;
    // Claims outside the tabs (owner null) count in every scope; claims on other pages are left
    // out. For example, "&OK" below the tabs and "&Open" on one page both claim Alt+O and clash in
    // that page's scope. A clash between two controls outside the tabs is reported once per page.
    for (QWidget* page : pages) {
        QMap<QKeySequence, QStringList> byKey;
        for (const Claim& c : claims) {
            const QKeySequence key = QKeySequence::mnemonic(c.text);
            QWidget* owner = pageOf(c.widget);
            if (!key.isEmpty() && (owner == nullptr || owner == page))
                byKey[key] << c.text;
        }
        // Any key with more than one text is one clash, listed with all its texts.
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
            if (it->size() > 1)
                clashes << it.key().toString() + QStringLiteral(": ") + it->join(QStringLiteral(", "));
    }
    return clashes;
}

} // namespace

class TestWindowText : public QObject {
    Q_OBJECT
private:
    // A new fixture is made for each test in init and deleted in cleanup.
    FrameFixture* f = nullptr;
    QWidget* open(const QString& name);
    // Holds the dialog that open() makes. Palettes are not held here; they stay in the frame's MDI
    // area.
    std::unique_ptr<QDialog> dialog_;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void textsShowWhole_data();
    void textsShowWhole();
    // Both tests run over the same rows, so every window is checked for both cut texts and
    // mnemonics.
    void mnemonicsAreDistinct_data() { textsShowWhole_data(); }
    void mnemonicsAreDistinct();
};

void TestWindowText::initTestCase() {
    // The font is only scaled when QT_FONT_DPI asks for something other than 96. For example, at
    // 120 a 9-point font becomes 9 · 120 / 96 = 11.25 points.
    const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    if (dpi > 0 && dpi != 96) {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * dpi / 96.0);
        QApplication::setFont(font);
    }
}

void TestWindowText::init() {
    // Each test gets its own frame, so no palette or dialog carries over from an earlier row.
    f = new FrameFixture;
    TFrameForm& frame = f->Start();
    const QString data = QStringLiteral(LARKSPUR_SOURCE_DIR "/data/");
    frame.InsPath = data + "tagdefs.ini";
    frame.TextPath = data + "sentences.ini";
    frame.PluginPath = data + "plugins.ini";
    // The colour file is copied into the fixture's directory and given owner read and write
    // permission, whatever the source file's permissions are. The copy, not the source, becomes
    // RGBPath.
    QVERIFY(QFile::copy(data + "colors.ini", f->Path("colors.ini")));
    QFile::setPermissions(f->Path("colors.ini"), QFile::ReadOwner | QFile::WriteOwner);
    frame.RGBPath = f->Path("colors.ini");
    // Called after the paths are set, so the actions' enabled state follows the new paths.
    frame.UpdateActions();
}

void TestWindowText::cleanup() {
    // The dialogs are given the frame, so the dialog is destroyed before the fixture that owns the
    // frame.
    dialog_.reset();
    delete f;
    f = nullptr;
}

void TestWindowText::textsShowWhole_data() {
    QTest::addColumn<QString>("window");
    // There is one row per palette switch, named by its action name. The rows after that are named
    // by dialog.
    for (int i = 0; i < PaletteCount; ++i)
        QTest::newRow(PaletteSwitch(PaletteId(i)).action) << QString::fromLatin1(PaletteSwitch(PaletteId(i)).action);
    for (const char* dialog :
         {"OptionForm", "AboutBox", "WizardForm", "Form10key", "FormColorList", "FontEffectsWindow", "ReplaceDialog"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

QWidget* TestWindowText::open(const QString& name) {
    TFrameForm& frame = *f->frame;
    // A palette is opened by triggering its action. The widget returned is the one in the active
    // subwindow, or null if no subwindow is active.
    if (name.startsWith(QStringLiteral("Parette"))) {
        frame.Action(name)->trigger();
        QMdiSubWindow* palette = frame.MdiArea->activeSubWindow();
        return palette ? palette->widget() : nullptr;
    }
    if (name == u"OptionForm")
        dialog_ = std::make_unique<TOptionForm>(frame);
    else if (name == u"AboutBox")
        dialog_ = std::make_unique<TAboutBox>(&frame, f->shell, QUrl::fromLocalFile(frame.HelpFile));
    else if (name == u"WizardForm")
        dialog_ = std::make_unique<TWizardForm>(frame);
    else if (name == u"Form10key")
        dialog_ = std::make_unique<TForm10key>(&frame);
    else if (name == u"FontEffectsWindow")
        dialog_ = std::make_unique<FontEffectsWindow>(FontChoice{QFont(), Qt::black}, &frame);
    else if (name == u"ReplaceDialog")
        dialog_ = std::make_unique<TReplaceDialog>(f->ui, &frame);
    else if (name == u"FormColorList") {
        // The colour-list dialog is built on Form16, so the RGB palette is opened first.
        frame.Action(QStringLiteral("ParetteRGB"))->trigger();
        dialog_ = std::make_unique<TFormColorList>(*Form16);
    }
    // An unknown name gives null, and the caller's QVERIFY then fails.
    if (!dialog_)
        return nullptr;
    dialog_->show();
    return dialog_.get();
}

void TestWindowText::textsShowWhole() {
    QFETCH(QString, window);
    QWidget* w = open(window);
    QVERIFY(w);
    // Showing only asks for layouts; processing events carries them out before anything is
    // measured.
    QApplication::processEvents(); // the layouts that showing asked for
    // Both kinds of problem go into one failure message, one per line.
    const QStringList problems = cutTexts(w) + shortRows(w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

void TestWindowText::mnemonicsAreDistinct() {
    QFETCH(QString, window);
    QWidget* w = open(window);
    QVERIFY(w);
    const QStringList clashes = clashingMnemonics(w);
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("\n"))));
}

// Widgets are drawn here, so a full application object is needed.
QTEST_MAIN(TestWindowText)
#include "tst_windowtext.moc"
