// The plug-in palette: its definition file, its rows and its EMBED tag.
#include "documents/EditForm.h"
#include "palettes/plugin/PluginComposition.h"
#include "palettes/plugin/PluginForm.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace larkspur;
using B = QsciScintillaBase;

namespace {
// Fixture definitions with edge cases: a gap that ends the type list, a section without ext, a
// parameter key gap and a name containing an ampersand.
const QString kEdge = QStringLiteral(LARKSPUR_FIXTURES "/plugins-edge.ini");
// Definition file shipped with the program's data, checked in shippedTypes.
const QString kShipped = QStringLiteral(LARKSPUR_SOURCE_DIR "/data/plugins.ini");
} // namespace

// Same per-test fixture pattern as the other palette tests, with the definition file chosen per
// test through open.
class TestPluginPalette : public QObject {
    Q_OBJECT
private:
    FrameFixture* f = nullptr;
    TEditForm* doc = nullptr;
    // Sets PluginPath before UpdateActions, because the switch is enabled only when that file
    // exists, as switchFollowsTheFile shows.
    TPluginForm* open(const QString& definitions = kEdge) {
        f->frame->PluginPath = definitions;
        f->frame->UpdateActions();
        f->frame->Action("ParettePlugin")->trigger();
        return PluginForm;
    }
    // setCurrentIndex on its own does not emit activated, and it emits nothing at all when the
    // index is unchanged. Emitting activated explicitly runs the palette's user-pick handling even
    // when the same type is picked again.
    void choose(TPluginForm* p, int index) {
        p->ComboGroup->setCurrentIndex(index);
        emit p->ComboGroup->activated(index); // as the user picks it
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void compose_data();
    void compose();
    void definitionFile();
    void manyTypes();
    void switchFollowsTheFile();
    void controlsAndRows();
    void typeChangeClearsEverything();
    void pickTheSource();
    void insertReplacesTheSelection();
    void withoutADefinitionFile();
    void shippedTypes();
};

void TestPluginPalette::init() {
    f = new FrameFixture;
    f->Start();
    doc = f->frame->NewEditForm();
}

// Fails on unexpected ui calls or leftover answers, and requires PluginForm to be null once the
// fixture is gone.
void TestPluginPalette::cleanup() {
    QVERIFY2(f->ui.unexpected.isEmpty(), qPrintable(f->ui.unexpected.join(", ")));
    QVERIFY(f->ui.answers.empty());
    if (PluginForm)
        PluginForm->close();
    delete f;
    QVERIFY(PluginForm.isNull());
}

// small lowers only EMBED and SRC; the parameter names are written as the definitions give them.
void TestPluginPalette::compose_data() {
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("tag");
    QTest::newRow("upper case") << false << "<EMBED SRC=\"sound/a.mid\" WIDTH=\"144\" AUTOSTART=\"true\" LOOP=\"\">";
    QTest::newRow("names keep their case")
        << true << "<embed src=\"sound/a.mid\" WIDTH=\"144\" AUTOSTART=\"true\" LOOP=\"\">";
}

// An unticked row is dropped even when it has a value (HEIGHT with "99"). A ticked row with an
// empty value is still written, as LOOP="". Rows keep their order.
void TestPluginPalette::compose() {
    QFETCH(bool, small);
    QFETCH(QString, tag);
    // HEIGHT is not ticked; LOOP is ticked with no value.
    const std::vector<PluginParam> params = {
        {"WIDTH", true, "144"}, {"HEIGHT", false, "99"}, {"AUTOSTART", true, "true"}, {"LOOP", true, ""}};
    QCOMPARE(ComposeEmbed("sound/a.mid", params, small), tag);
}

// Types stop at the first missing index key. Filter pairs the given name with the section's ext,
// or with *.* when ext is absent. Params reads each numbered key on its own, so a gap yields an
// empty row rather than ending the list.
void TestPluginPalette::definitionFile() {
    PluginDefinitions defs(kEdge);
    QCOMPARE(defs.Types(), QStringList({"MIDI", "Movie", "Gap"})); // a gap ends the list
    QCOMPARE(defs.Filter(0, "MIDI"), QString("MIDI|*.mid;*.midi"));
    QCOMPARE(defs.Filter(1, "Movie"), QString("Movie|*.*")); // no ext; the section name ignores case
    const auto rows = defs.Params(1);
    QCOMPARE(rows[0], QString("WIDTH"));
    QCOMPARE(rows[2], QString()); // each key on its own: 2 is missing, 3 is read
    QCOMPARE(rows[3], QString("LOOP"));
    // Index 9 is read, so a type carries ten rows, numbered 0 to 9.
    QCOMPARE(defs.Params(2)[9], QString("LAST"));
    // An index with no section and an empty name still gives a usable filter, "|*.*".
    QCOMPARE(defs.Filter(-1, QString()), QString("|*.*"));
}

// The combo holds all 1000 types. Picking index 999 reads section [Group999], so a type's section
// is "Group" followed by its index number.
void TestPluginPalette::manyTypes() {
    QByteArray file = "[GroupDef]\r\n";
    for (int i = 0; i < 1000; ++i)
        file += QByteArray::number(i) + "=Type" + QByteArray::number(i) + "\r\n";
    file += "[Group999]\r\next=*.t999\r\n0=P\r\n";
    QVERIFY(WriteFileBytes(f->Path("many.ini"), file));
    TPluginForm* p = open(f->Path("many.ini"));
    QCOMPARE(p->ComboGroup->count(), 1000);
    choose(p, 999);
    QCOMPARE(p->Filter(), QString("Type999|*.t999"));
    QCOMPARE(p->CheckBoxParam[0]->text(), QString("P"));
}

// The switch follows the existence of PluginPath at each UpdateActions: disabled for a missing
// file, enabled again for the fixture.
void TestPluginPalette::switchFollowsTheFile() {
    QVERIFY(f->frame->ParetteToolBar->actions().contains(f->frame->Action("ParettePlugin")));
    f->frame->PluginPath = f->Path("missing.ini");
    f->frame->UpdateActions();
    QVERIFY(!f->frame->Action("ParettePlugin")->isEnabled());
    f->frame->PluginPath = kEdge;
    f->frame->UpdateActions();
    QVERIFY(f->frame->Action("ParettePlugin")->isEnabled());
}

// Checks captions, the default MIDI type and its filter, and which rows the current type enables.
void TestPluginPalette::controlsAndRows() {
    TPluginForm* p = open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QString("プラグインパレット"));
    QCOMPARE(p->Client()->size(), Designed(p->Client(), QSize(359, 163)));
    QCOMPARE(p->Label2->text(), QString("↓ファイルの種類(&G)"));
    QCOMPARE(p->Label1->text(), QString("↓&SRC"));
    QCOMPARE(p->CheckBoxRelative->text(), QString("相対(&R)"));
    QCOMPARE(p->ButtonPath->text(), QString("参照(&C)..."));
    QCOMPARE(p->InsButton->text(), QString("挿入(&I)"));
    QCOMPARE(p->ScrollBox->size(), Designed(p->ScrollBox, QSize(220, 153)));
    QCOMPARE(p->Label2->buddy(), p->ComboGroup);
    QCOMPARE(p->ComboGroup->currentText(), QString("MIDI"));
    QVERIFY(!p->ComboGroup->isEditable());
    QCOMPARE(p->Filter(), QString("MIDI|*.mid;*.midi"));
    QCOMPARE(p->CheckBoxParam[2]->text(), QString("AUTOSTART"));
    // Only rows the type names are enabled: MIDI has rows 0 to 2, so row 3 is off. Movie skips key
    // 2, so row 2 is off while rows 1 and 3 are on.
    QVERIFY(p->CheckBoxParam[2]->isEnabled() && p->EditParam[2]->isEnabled());
    QVERIFY(!p->CheckBoxParam[3]->isEnabled() && !p->EditParam[3]->isEnabled());
    // Rows are 20 pixels apart, so row 9 sits at y = 9 × 20 = 180. The check box fills x 0 to 120
    // and the edit x 120 to 200. Ten rows need 200 pixels, more than the scroll box's 153.
    QCOMPARE(p->CheckBoxParam[9]->geometry(), Designed(p->CheckBoxParam[9], QRect(0, 180, 120, 20)));
    QCOMPARE(p->EditParam[9]->geometry(), Designed(p->EditParam[9], QRect(120, 180, 80, 20)));
    choose(p, 1);
    QVERIFY(p->CheckBoxParam[1]->isEnabled());
    QVERIFY(!p->CheckBoxParam[2]->isEnabled());
    QVERIFY(p->CheckBoxParam[3]->isEnabled());
    choose(p, 2);
    // The ampersand is doubled in the check box text so Qt shows it literally instead of treating
    // it as a shortcut marker.
    QCOMPARE(p->CheckBoxParam[0]->text(), QString("A&&B")); // shown as written, not a mnemonic
}

// Activating a type, even the one already shown, clears the source path, every tick and every
// value.
void TestPluginPalette::typeChangeClearsEverything() {
    TPluginForm* p = open();
    auto fill = [&] {
        p->EditPath->setText("a.mid");
        p->CheckBoxParam[0]->setChecked(true);
        p->EditParam[0]->setText("144");
    };
    fill();
    choose(p, 1);
    QCOMPARE(p->EditPath->text(), QString());
    QVERIFY(!p->CheckBoxParam[0]->isChecked());
    QCOMPARE(p->EditParam[0]->text(), QString());
    fill();
    choose(p, 1); // the same type again
    QCOMPARE(p->EditPath->text(), QString());
    QCOMPARE(p->EditParam[0]->text(), QString());
}

// The browse dialog offers the current type's filter; the relative box works as in the link
// palette, measured from the open document's folder.
void TestPluginPalette::pickTheSource() {
    QVERIFY(QDir(f->dir.path()).mkpath("site/sound"));
    QVERIFY(WriteFileBytes(f->Path("site/index.html"), "x"));
    f->ui.AnswerFile(f->Path("site/index.html"));
    f->frame->UpdateActions();
    f->frame->Action("FileOpen1")->trigger();
    TPluginForm* p = open();
    f->ui.AnswerFile(f->Path("site/sound/a.mid"));
    p->ButtonPath->click();
    QCOMPARE(p->EditPath->text(), QString("a.mid"));
    QCOMPARE(f->ui.fileRequests.last().filters, QStringList({"MIDI|*.mid;*.midi"}));
    p->CheckBoxRelative->setChecked(true);
    f->ui.AnswerFile(f->Path("site/sound/a.mid"));
    p->ButtonPath->click();
    QCOMPARE(p->EditPath->text(), QString("sound/a.mid"));
    f->ui.AnswerCancel();
    p->ButtonPath->click();
    QCOMPARE(p->EditPath->text(), QString("sound/a.mid"));
}

// SCI_SETSEL 1 to 4 selects "old" in "xoldx". EMBED has no closing tag, so the tag replaces the
// selection and TagRear is stored empty. Row 1's typed text is ignored because it is not ticked.
void TestPluginPalette::insertReplacesTheSelection() {
    TPluginForm* p = open();
    p->EditPath->setText("sound/a.mid");
    p->CheckBoxParam[0]->setChecked(true);
    p->EditParam[0]->setText("144");
    p->EditParam[1]->setText("typed, not ticked");
    p->CheckBoxParam[2]->setChecked(true);
    p->EditParam[2]->setText("true");
    doc->Editor->setText("xoldx");
    doc->Editor->SendScintilla(B::SCI_SETSEL, 1UL, 4L);
    p->InsButton->click();
    const QString tag = "<EMBED SRC=\"sound/a.mid\" WIDTH=\"144\" AUTOSTART=\"true\">";
    QCOMPARE(doc->Text(), "x" + tag + "x");
    QCOMPARE(f->frame->TagFront, tag);
    QCOMPARE(f->frame->TagRear, QString());
    f->frame->UseSmall = true;
    p->InsButton->click();
    QCOMPARE(f->frame->TagFront, QString("<embed src=\"sound/a.mid\" WIDTH=\"144\" AUTOSTART=\"true\">"));
}

// UpdateActions runs while p.ini exists, so the switch stays enabled after the file is removed and
// the trigger opens a palette with no definitions.
void TestPluginPalette::withoutADefinitionFile() {
    // Opened on a file that is then gone: no types, "|*.*", every row off.
    QVERIFY(WriteFileBytes(f->Path("p.ini"), "[GroupDef]\r\n0=A\r\n"));
    f->frame->PluginPath = f->Path("p.ini");
    f->frame->UpdateActions();
    QVERIFY(QFile::remove(f->Path("p.ini")));
    f->frame->Action("ParettePlugin")->trigger(); // enabled at the last update
    TPluginForm* p = PluginForm;
    QVERIFY(p);
    QCOMPARE(p->ComboGroup->count(), 0);
    QCOMPARE(p->Filter(), QString("|*.*"));
    // With no types, every one of the kRows rows is disabled.
    for (int k = 0; k < TPluginForm::kRows; ++k)
        QVERIFY(!p->CheckBoxParam[k]->isEnabled() && !p->EditParam[k]->isEnabled());
    // Insert still works and writes a bare EMBED with an empty SRC, raising no message.
    p->InsButton->click();
    QCOMPARE(f->frame->TagFront, QString("<EMBED SRC=\"\">"));
    QVERIFY(f->ui.messages.isEmpty());
}

// Every shipped type must have its own extension, so none may fall back to "|*.*". Each type's
// first three rows must be WIDTH, HEIGHT and TYPE. The first type must filter *.mp4, and the third
// type's row 3 must be AUTOSTART.
void TestPluginPalette::shippedTypes() {
    PluginDefinitions defs(kShipped);
    const QStringList types = defs.Types();
    for (const char* name : {"MP4 動画", "WebM 動画", "MP3 音声", "Ogg 音声・動画", "WAV 音声", "MIDI", "SVG 画像",
                             "PDF 文書", "Flash（旧式）"})
        QVERIFY2(types.contains(name), name);
    for (int i = 0; i < types.size(); ++i) {
        QVERIFY2(!defs.Filter(i, types[i]).endsWith("|*.*"), qPrintable(types[i]));
        const auto rows = defs.Params(i);
        QCOMPARE(rows[0], QString("WIDTH"));
        QCOMPARE(rows[1], QString("HEIGHT"));
        QCOMPARE(rows[2], QString("TYPE"));
    }
    QVERIFY(defs.Filter(0, types[0]).contains("*.mp4"));
    QCOMPARE(defs.Params(2)[3], QString("AUTOSTART"));
}

QTEST_MAIN(TestPluginPalette)
#include "tst_pluginpalette.moc"
