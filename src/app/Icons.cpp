/*
 * Draws the action pictures at run time from a fixed table of glyph descriptions, hands them out
 * by action name, and loads the program's own icon from compiled-in resources. ActionIcon looks
 * the name up in the table and paints the glyph through paint into transparent pixmaps of 16, 24
 * and 32 pixels. It caches the resulting QIcon per name, so each picture is drawn only once. paint
 * works on a 16-unit design grid scaled to the pixmap size. ProgramIcon registers the resource
 * bundle once before naming its image files.
 */
#include "app/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Q_INIT_RESOURCE must name the resource from the global namespace.
static void initLarkspurResources() { Q_INIT_RESOURCE(larkspur); }

namespace larkspur {

namespace {

// The description of one picture: the shape drawn, its main colour and a label; the label is used
// only by Page and Badge.
struct Glyph {
    QString text;
    QColor colour;
    enum Shape { Page, Folder, Disk, Badge, Arrow, Scissors, Copy, Paste } shape;
};

// Built on the first call as a function-local static and only read afterwards; keys must match the
// action names exactly as spelled, and a name that is absent here gets a null icon.
const QHash<QString, Glyph>& glyphs() {
    static const QHash<QString, Glyph> table = {
        {QStringLiteral("FileNew1"), {QString(), QColor(0x3b, 0x6e, 0xc4), Glyph::Page}},
        {QStringLiteral("FileNewTemplete1"), {QStringLiteral("W"), QColor(0x3b, 0x6e, 0xc4), Glyph::Page}},
        {QStringLiteral("FileOpen1"), {QString(), QColor(0xd9, 0xa4, 0x2b), Glyph::Folder}},
        {QStringLiteral("FileSave1"), {QString(), QColor(0x3b, 0x6e, 0xc4), Glyph::Disk}},
        {QStringLiteral("EditUndo"), {QString(), QColor(0x44, 0x44, 0x44), Glyph::Arrow}},
        {QStringLiteral("EditCut1"), {QString(), QColor(0x44, 0x44, 0x44), Glyph::Scissors}},
        {QStringLiteral("EditCopy1"), {QString(), QColor(0x44, 0x44, 0x44), Glyph::Copy}},
        {QStringLiteral("EditPaste1"), {QString(), QColor(0x8a, 0x5a, 0x2b), Glyph::Paste}},
        {QStringLiteral("HTMLRetry"), {QStringLiteral("<>"), QColor(0x2e, 0x8b, 0x57), Glyph::Badge}},
        {QStringLiteral("HTMLFont"), {QStringLiteral("F"), QColor(0x2e, 0x8b, 0x57), Glyph::Badge}},
        {QStringLiteral("HTMLUrl"), {QStringLiteral("@"), QColor(0x2e, 0x8b, 0x57), Glyph::Badge}},
        {QStringLiteral("HTMLComment"), {QStringLiteral("!"), QColor(0x2e, 0x8b, 0x57), Glyph::Badge}},
        {QStringLiteral("ParetteTag"), {QStringLiteral("T"), QColor(0x7b, 0x4f, 0xb8), Glyph::Badge}},
        {QStringLiteral("ParetteSentence"), {QStringLiteral("文"), QColor(0x7b, 0x4f, 0xb8), Glyph::Badge}},
        {QStringLiteral("ParetteLink"), {QStringLiteral("A"), QColor(0x7b, 0x4f, 0xb8), Glyph::Badge}},
        {QStringLiteral("ParetteImg"), {QStringLiteral("画"), QColor(0x7b, 0x4f, 0xb8), Glyph::Badge}},
        {QStringLiteral("ParetteRGB"), {QStringLiteral("C"), QColor(0xc0, 0x39, 0x2b), Glyph::Badge}},
        {QStringLiteral("ParetteFont"), {QStringLiteral("Fo"), QColor(0xc0, 0x39, 0x2b), Glyph::Badge}},
        {QStringLiteral("ParetteTable"), {QStringLiteral("表"), QColor(0xc0, 0x39, 0x2b), Glyph::Badge}},
        {QStringLiteral("ParetteCSS"), {QStringLiteral("S"), QColor(0xc0, 0x39, 0x2b), Glyph::Badge}},
        {QStringLiteral("ParettePlugin"), {QStringLiteral("P"), QColor(0x7b, 0x4f, 0xb8), Glyph::Badge}},
        {QStringLiteral("BrowserIE"), {QStringLiteral("e"), QColor(0x1e, 0x88, 0xe5), Glyph::Badge}},
        {QStringLiteral("BrowserNN"), {QStringLiteral("N"), QColor(0x00, 0x69, 0x5c), Glyph::Badge}},
        {QStringLiteral("Larkspur"), {QStringLiteral("L"), QColor(0x7b, 0x4f, 0xb8), Glyph::Badge}},
        {QStringLiteral("Browser"), {QStringLiteral("B"), QColor(0x55, 0x55, 0x55), Glyph::Badge}},
    };
    return table;
}

// Every coordinate is on a 16-unit grid multiplied by s, so pictures scale with the pixmap: at
// size 24, s is 1.5 and the point (10, 1.5) lands at (15, 2.25). Pen widths scale the same way,
// and half-unit coordinates put 1-unit lines on pixel centres at size 16.
void paint(QPainter& p, const Glyph& g, int size) {
    const qreal s = size / 16.0;
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is a darker shade of the glyph's own colour: darker(140) divides its brightness
    // by 1.4.
    QPen outline(g.colour.darker(140), 1.0 * s);
    switch (g.shape) {
    case Glyph::Page: {
        QPainterPath path;
        path.moveTo(3 * s, 1.5 * s);
        path.lineTo(10 * s, 1.5 * s);
        path.lineTo(13 * s, 4.5 * s);
        path.lineTo(13 * s, 14.5 * s);
        path.lineTo(3 * s, 14.5 * s);
        path.closeSubpath();
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawPath(path);
        p.setPen(QPen(g.colour, 1.0 * s));
        // The loop condition makes ruled lines and a label mutually exclusive: a page without text
        // gets three lines at y 7, 9.5 and 12.
        for (int i = 0; i < 3 && g.text.isEmpty(); ++i)
            p.drawLine(QPointF(5 * s, (7 + 2.5 * i) * s), QPointF(11 * s, (7 + 2.5 * i) * s));
        if (!g.text.isEmpty()) {
            QFont f;
            // The pixel size is truncated to an int: 8 at size 16, 12 at 24 and 16 at 32.
            f.setPixelSize(int(8 * s));
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(3 * s, 5 * s, 10 * s, 9 * s), Qt::AlignCenter, g.text);
        }
        break;
    }
    case Glyph::Folder: {
        p.setPen(outline);
        p.setBrush(g.colour);
        p.drawRoundedRect(QRectF(1.5 * s, 4.5 * s, 13 * s, 9.5 * s), 1.5 * s, 1.5 * s);
        // The tab is drawn after the body so that it covers the body's top edge.
        p.drawRect(QRectF(1.5 * s, 3 * s, 5 * s, 2 * s));
        break;
    }
    case Glyph::Disk: {
        p.setPen(outline);
        p.setBrush(g.colour);
        p.drawRoundedRect(QRectF(1.5 * s, 1.5 * s, 13 * s, 13 * s), 1.5 * s, 1.5 * s);
        p.setBrush(Qt::white);
        // White shutter and label areas are drawn over the coloured body, so the brush change must
        // come after the body is drawn.
        p.drawRect(QRectF(4 * s, 1.5 * s, 8 * s, 5 * s));
        p.drawRect(QRectF(4 * s, 9 * s, 8 * s, 5.5 * s));
        break;
    }
    case Glyph::Arrow: {
        p.setPen(QPen(g.colour, 2 * s, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 90 degrees (top) and the
        // negative span sweeps 220 degrees clockwise.
        p.drawArc(QRectF(3 * s, 4 * s, 10 * s, 9 * s), 90 * 16, -220 * 16);
        // The triangle sits at the upper left, where the arc starts, to form the arrow's head.
        QPolygonF head({QPointF(1.5 * s, 4.5 * s), QPointF(7 * s, 2 * s), QPointF(7 * s, 7.5 * s)});
        p.setBrush(g.colour);
        p.setPen(Qt::NoPen);
        p.drawPolygon(head);
        break;
    }
    case Glyph::Scissors: {
        p.setPen(QPen(g.colour, 1.5 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2 * s, 10 * s, 4 * s, 4 * s));
        p.drawEllipse(QRectF(10 * s, 10 * s, 4 * s, 4 * s));
        // Each blade runs from the top of one ring to the opposite upper side, so the two lines
        // cross.
        p.drawLine(QPointF(5.5 * s, 10.5 * s), QPointF(11 * s, 1.5 * s));
        p.drawLine(QPointF(10.5 * s, 10.5 * s), QPointF(5 * s, 1.5 * s));
        break;
    }
    case Glyph::Copy: {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5 * s, 1.5 * s, 8 * s, 10 * s));
        // The second sheet is drawn last and covers the lower right of the first.
        p.drawRect(QRectF(6.5 * s, 4.5 * s, 8 * s, 10 * s));
        break;
    }
    case Glyph::Paste: {
        p.setPen(outline);
        p.setBrush(g.colour);
        p.drawRoundedRect(QRectF(2 * s, 2.5 * s, 10 * s, 12 * s), 1 * s, 1 * s);
        p.setBrush(Qt::white);
        // A white sheet is laid over the lower right of the board.
        p.drawRect(QRectF(7 * s, 6.5 * s, 7.5 * s, 8 * s));
        break;
    }
    case Glyph::Badge: {
        p.setPen(Qt::NoPen);
        p.setBrush(g.colour);
        p.drawRoundedRect(QRectF(0.5 * s, 0.5 * s, 15 * s, 15 * s), 3 * s, 3 * s);
        QFont f;
        // Labels of two or more UTF-16 units get an 8-unit font and single ones 11 units: "Fo" at
        // 16 px is 8 px, while "e" at 32 px is 22 px.
        f.setPixelSize(int((g.text.size() > 1 ? 8 : 11) * s));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text box is the whole 16-unit square, so the label is centred on the badge.
        p.drawText(QRectF(0, 0, 16 * s, 16 * s), Qt::AlignCenter, g.text);
        break;
    }
    }
}

} // namespace

// Names with no glyph are cached as well, as null icons, so later lookups of them skip the table
// too.
QIcon ActionIcon(const QString& action) {
    static QHash<QString, QIcon> cache;
    auto it = cache.constFind(action);
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    auto g = glyphs().constFind(action);
    if (g != glyphs().constEnd()) {
        // Three pixmap sizes go into one QIcon, which picks among them when a different size is
        // requested.
        for (int size : {16, 24, 32}) {
            QPixmap pm(size, size);
            // The pixmap is cleared to transparent first so that the corners outside the shape
            // carry no leftover pixels.
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            paint(p, *g, size);
            // The painter is ended before the pixmap is handed to the icon, so painting is
            // complete.
            p.end();
            icon.addPixmap(pm);
        }
    }
    cache.insert(action, icon);
    return icon;
}

QIcon ProgramIcon() {
    // The images live in the static library's resources, which only an
    // explicit reference keeps in the program.
    static const bool registered = [] {
        // The static initialiser runs this registration once, on the first call only.
        initLarkspurResources();
        return true;
    }();
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/larkspur-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace larkspur
