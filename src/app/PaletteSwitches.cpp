/*
 * Places palettes in the main window's MDI area, remembers where the user moves them, and holds
 * each palette's menu text and opener. AddPalette restores a place kept in frame.PalettePlaces or
 * else picks a free spot along the right edge. It then attaches a PalettePlaceKeeper that records
 * each later move. PaletteSwitches keeps one opener per PaletteId. An opener stays empty until
 * Register fills it, and IsBuilt and Open check for it.
 */
#include "app/PaletteSwitches.h"

#include "app/FrameForm.h"
#include "app/WindowPlaces.h"

#include <QEvent>

namespace larkspur {

namespace {
// Keeps the place where the user leaves a palette in the settings.
class PalettePlaceKeeper : public QObject {
public:
    // The keeper is parented to the palette, so it is deleted together with it.
    PalettePlaceKeeper(QMdiSubWindow* palette, QMap<QString, QPoint>& places)
        : QObject(palette), palette_(palette), places_(places) {
        palette->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only moves of a visible palette in normal state are recorded, so a minimised or
        // maximised position never replaces the kept place.
        if (watched == palette_ && event->type() == QEvent::Move && palette_->isVisible() &&
            !(palette_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
            places_.insert(palette_->objectName(), palette_->pos());
        // Returning false lets the move event go on to the palette.
        return false;
    }

private:
    QMdiSubWindow* palette_;
    QMap<QString, QPoint>& places_;
};
} // namespace

void AddPalette(TFrameForm& frame, QMdiSubWindow* palette) {
    QMdiArea& area = *frame.MdiArea;
    area.addSubWindow(palette);
    palette->adjustSize();
    const QString name = palette->objectName();
    QList<QRect> others;
    // Collects the visible, non-minimised stay-on-top children other than this one, so that
    // AlongRightEdge can avoid them.
    for (QMdiSubWindow* child : area.subWindowList())
        if (child != palette && child->isVisible() && child->windowFlags() & Qt::WindowStaysOnTopHint &&
            !child->isMinimized())
            others << child->geometry();
    const QSize room = area.viewport()->size();
    const auto kept = frame.PalettePlaces.constFind(name);
    // A palette without an object name cannot be keyed, so it always goes along the right edge and
    // gets no keeper.
    const QPoint at = kept != frame.PalettePlaces.cend() && !name.isEmpty()
                          ? KeepInside(QRect(*kept, palette->size()), room)
                          : AlongRightEdge(palette->size(), room, others);
    palette->move(at);
    palette->show();
    if (!name.isEmpty())
        new PalettePlaceKeeper(palette, frame.PalettePlaces);
}

const PaletteSwitchInfo& PaletteSwitch(PaletteId id) {
    static const PaletteSwitchInfo infos[PaletteCount] = {
        {"ParetteTag", QStringLiteral("タグインスペクタ(&A)..."), QStringLiteral("タグインスペクタパレットの表示")},
        {"ParetteSentence", QStringLiteral("短文パレット(&S)..."), QStringLiteral("短文パレットの表示")},
        {"ParetteLink", QStringLiteral("リンクパレット(&L)..."), QStringLiteral("リンクパレットの表示")},
        {"ParetteImg", QStringLiteral("画像パレット(&I)..."), QStringLiteral("画像パレットの表示")},
        {"ParetteRGB", QStringLiteral("RGBパレット(&R)..."), QStringLiteral("RGBパレットの表示")},
        {"ParetteFont", QStringLiteral("FONTパレット(&F)..."), QStringLiteral("FONTパレットの表示")},
        {"ParetteTable", QStringLiteral("表パレット(&T)..."), QStringLiteral("表パレットの表示")},
        {"ParetteCSS", QStringLiteral("CSSパレット(&C)..."), QStringLiteral("CSSパレットの表示")},
        {"ParettePlugin", QStringLiteral("プラグインパレット(&P)..."), QStringLiteral("プラグインパレットの表示")},
    };
    // id must be a real palette id below PaletteCount; the rows follow the enum's order.
    return infos[id];
}

std::array<PaletteSwitches::Opener, PaletteCount>& PaletteSwitches::openers() {
    // A static table of empty functions; Open does nothing for an id that has not been registered.
    static std::array<Opener, PaletteCount> list;
    return list;
}

void PaletteSwitches::Register(PaletteId id, Opener opener) { openers()[id] = std::move(opener); }

bool PaletteSwitches::IsBuilt(PaletteId id) { return bool(openers()[id]); }

void PaletteSwitches::Open(PaletteId id, TFrameForm& frame) {
    if (openers()[id])
        openers()[id](frame);
}

} // namespace larkspur
