/*
 * Paints eight small vector drawings with QPainter and maps fragrance family keys to them. A
 * caller turns a key into a motif with motifForFamily, then passes it to drawScentMotif, which
 * sets up the coordinates and hands over to one drawing function per motif. Those functions work
 * in fixed unit coordinates and build the picture from back to front, so the order of their calls
 * decides what covers what. The ink colour travels through them all: an invalid one selects the
 * built-in colours, a valid one replaces them and drops some highlights and details.
 */
#include "ScentMotifs.h"

#include "app/Colors.h"

#include <QHash>
#include <QPainterPath>

#include <cmath>

namespace olvy::assets {

namespace {

// Drawings are made in a 100 × 100 square and scaled into their box.
constexpr qreal kUnit = 100;

// A default-constructed QColor is invalid, which is how "no ink" arrives here. A fully transparent
// ink is still valid and therefore wins over `own`.
QColor pick(const QColor& ink, const QColor& own)
{
    return ink.isValid() ? ink : own;
}

// Rind, pith and segments are stacked discs and wedges. In one opaque ink they merge into a plain
// disc of radius 40; with a translucent ink, under Qt's default blending, the overlaps come out
// denser.
void citrus(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(pick(ink, QColor(0xf2, 0xa9, 0x1e)));
    p.drawEllipse(QPointF(50, 50), 40, 40);
    p.setBrush(pick(ink, QColor(0xff, 0xf6, 0xdc)));
    p.drawEllipse(QPointF(50, 50), 34, 34);
    p.setBrush(pick(ink, QColor(0xff, 0xce, 0x3a)));
    for (int i = 0; i < 9; ++i) {
        QPainterPath wedge;
        // Nine steps of 40 degrees fill the circle. Each wedge spans 32 and starts 4 in, leaving 8
        // degrees of pith between neighbours: the first covers 4 to 36, the second 44 to 76.
        const qreal from = i * 40.0 + 4;
        wedge.moveTo(50, 50);
        wedge.arcTo(QRectF(50 - 30, 50 - 30, 60, 60), from, 32);
        wedge.closeSubpath();
        p.drawPath(wedge);
    }
    if (!ink.isValid()) {
        p.setBrush(QColor(0xff, 0xf6, 0xdc));
        p.drawEllipse(QPointF(50, 50), 4, 4);
    }
}

void flower(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.save();
        // With the origin moved to the flower's centre, one upright petal is turned in steps of 60
        // degrees. The gradient is given in the same turned coordinates, so it runs from the
        // centre to the tip on each petal.
        p.translate(50, 50);
        p.rotate(i * 60.0);
        QLinearGradient petal(0, 0, 0, -40);
        petal.setColorAt(0, pick(ink, QColor(0xe2, 0x4f, 0x8c)));
        petal.setColorAt(1, pick(ink, QColor(0xf7, 0xb6, 0xcf)));
        p.setBrush(petal);
        p.drawEllipse(QRectF(-13, -42, 26, 40));
        p.restore();
    }
    // Drawn after the petals, to cover the place where their inner ends meet.
    p.setBrush(pick(ink, QColor(0xf5, 0xc6, 0x42)));
    p.drawEllipse(QPointF(50, 50), 9, 9);
}

void sea(QPainter& p, const QColor& ink)
{
    // Waves seen through a round window.
    QPainterPath window;
    window.addEllipse(QPointF(50, 50), 40, 40);
    p.save();
    // The waves run from x = 0 to beyond 100 while the window spans only 10 to 90, so this clip
    // gives them their round edge. It stays in force until the restore at the end.
    p.setClipPath(window);
    p.setPen(Qt::NoPen);
    p.setBrush(pick(ink, QColor(0xe4, 0xf5, 0xfb)));
    p.drawPath(window);
    const QColor shades[] = {QColor(0x7f, 0xd0, 0xe8), QColor(0x2a, 0xa8, 0xd4), QColor(0x00, 0x7b, 0xb0)};
    for (int band = 0; band < 3; ++band) {
        const qreal top = 42 + band * 15;
        QPainterPath wave;
        wave.moveTo(0, top);
        for (int k = 0; k < 5; ++k) {
            // Each band is shifted 7 units further right than the one before, so the crests don't
            // line up. The shift still leaves no gap: the last curve ends at x = 103, 110 or 117,
            // past the window's edge at 90.
            const qreal x = k * 22 + band * 7 - 7;
            wave.cubicTo(x + 7, top - 8, x + 15, top + 8, x + 22, top);
        }
        wave.lineTo(110, 100);
        wave.lineTo(0, 100);
        wave.closeSubpath();
        QColor colour = pick(ink, shades[band]);
        if (ink.isValid())
            colour.setAlphaF(ink.alphaF() * (0.6 + band * 0.3));
        p.setBrush(colour);
        p.drawPath(wave);
    }
    p.restore();
}

void leaf(QPainter& p, const QColor& ink)
{
    QPainterPath shape;
    shape.moveTo(20, 82);
    shape.cubicTo(10, 40, 40, 12, 84, 14);
    shape.cubicTo(86, 58, 60, 88, 20, 82);
    QLinearGradient fill(20, 82, 84, 14);
    fill.setColorAt(0, pick(ink, QColor(0x3d, 0x8c, 0x4a)));
    fill.setColorAt(1, pick(ink, QColor(0x8c, 0xcf, 0x6c)));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    // The veins are left out in ink, where the same colour would not show on the leaf.
    if (ink.isValid())
        return;
    p.setPen(QPen(QColor(0xe8, 0xf6, 0xdf), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath vein;
    vein.moveTo(16, 88);
    vein.quadTo(46, 52, 78, 20);
    p.drawPath(vein);
    p.setPen(QPen(QColor(0xe8, 0xf6, 0xdf), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 4; ++i) {
        const qreal t = i / 5.0;
        // Points on the straight line between the vein's ends, not on its curve. The curve bends
        // away by only about one unit, so the side veins still appear attached; i = 1 gives (28.4,
        // 74.4).
        const QPointF on(16 + (78 - 16) * t, 88 + (20 - 88) * t);
        p.drawLine(on, on + QPointF(-12 + i, -4 - i));
        p.drawLine(on, on + QPointF(10 - i, 6 + i));
    }
}

void amber(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    // Two vanilla pods behind a drop of amber resin.
    p.setBrush(pick(ink, QColor(0x4a, 0x2c, 0x1a)));
    for (qreal tilt : {-24.0, -8.0}) {
        p.save();
        p.translate(50, 52);
        p.rotate(tilt);
        p.drawRoundedRect(QRectF(-42, -3, 84, 6), 3, 3);
        p.restore();
    }
    // The drop comes after the pods and hides their middle, leaving the ends showing on both
    // sides.
    QPainterPath drop;
    drop.moveTo(58, 22);
    drop.cubicTo(70, 42, 80, 54, 80, 66);
    drop.cubicTo(80, 80, 70, 88, 58, 88);
    drop.cubicTo(46, 88, 36, 80, 36, 66);
    drop.cubicTo(36, 54, 46, 42, 58, 22);
    QRadialGradient glow(52, 60, 34);
    glow.setColorAt(0, pick(ink, QColor(0xf9, 0xc0, 0x5a)));
    glow.setColorAt(1, pick(ink, QColor(0xc2, 0x6a, 0x12)));
    p.setBrush(glow);
    p.drawPath(drop);
    if (!ink.isValid()) {
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QRectF(46, 56, 7, 13));
    }
}

void wood(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(pick(ink, QColor(0x8a, 0x5a, 0x2e)));
    p.drawEllipse(QPointF(50, 50), 40, 40);
    p.setBrush(pick(ink, QColor(0xe3, 0xc0, 0x8c)));
    p.drawEllipse(QPointF(50, 50), 35, 35);
    p.setBrush(Qt::NoBrush);
    QColor ring = pick(ink, QColor(0xb5, 0x84, 0x4c));
    // Rings in the same ink would disappear into the disc, so they take a darker shade. This makes
    // wood the one motif that uses a second colour derived from the ink.
    if (ink.isValid())
        ring = ring.darker(130);
    p.setPen(QPen(ring, 1.6));
    // Gives five rings, with r = 6, 11.5, 17, 22.5 and 28. The centre drifts right and up as r
    // grows, reaching about (51.7, 48.9), which makes the rings look grown rather than drawn with
    // a compass.
    for (qreal r = 6; r < 33; r += 5.5)
        p.drawEllipse(QPointF(50 + r * 0.06, 50 - r * 0.04), r, r * 0.94);
    p.setPen(QPen(ring, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 50), QPointF(72, 30));
}

void lavender(QPainter& p, const QColor& ink)
{
    // Each row holds the x position of a stem's foot, before tilting, and its tilt in degrees;
    // positive values lean right.
    const qreal stems[][2] = {{34, -10}, {50, 0}, {66, 10}};
    for (const auto& stem : stems) {
        p.save();
        p.translate(50, 92);
        p.rotate(stem[1]);
        // The sideways shift follows the rotation, so it runs along the tilted axis. The outer
        // stems fan outwards from the middle one; swapping the two calls would change where their
        // feet stand.
        p.translate(stem[0] - 50, 0);
        p.setPen(QPen(pick(ink, QColor(0x6f, 0x8f, 0x52)), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 0), QPointF(0, -80));
        p.setPen(Qt::NoPen);
        for (int bud = 0; bud < 7; ++bud) {
            // Buds climb from y = -44 to -83, just past the stem's tip at -80, while their size
            // shrinks from 6.5 to 3.8. The right-hand bud of each pair sits 3 units higher, so the
            // pairs are staggered.
            const qreal y = -44 - bud * 6.5;
            const qreal size = 6.5 - bud * 0.45;
            p.setBrush(pick(ink, bud % 2 ? QColor(0x8e, 0x6b, 0xc4) : QColor(0x6d, 0x4f, 0xa8)));
            p.drawEllipse(QRectF(-size - 1.5, y - size / 2, size, size * 1.3));
            p.drawEllipse(QRectF(1.5, y - size / 2 - 3, size, size * 1.3));
        }
        p.restore();
    }
}

void fruit(QPainter& p, const QColor& ink)
{
    p.setPen(QPen(pick(ink, QColor(0x5e, 0x7a, 0x3a)), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath stalks;
    // Both stalks end at (60, 14), where the leaf also begins. Their lower ends lie inside the
    // fruits, which are painted later and cover them.
    stalks.moveTo(36, 62);
    stalks.quadTo(44, 30, 60, 14);
    stalks.moveTo(66, 66);
    stalks.quadTo(64, 36, 60, 14);
    p.drawPath(stalks);
    p.setPen(Qt::NoPen);
    p.setBrush(pick(ink, QColor(0x7a, 0xb0, 0x4c)));
    QPainterPath leafShape;
    leafShape.moveTo(60, 14);
    leafShape.quadTo(78, 6, 88, 18);
    leafShape.quadTo(74, 26, 60, 14);
    p.drawPath(leafShape);
    for (const QPointF& centre : {QPointF(34, 70), QPointF(66, 72)}) {
        // The gradient's centre lies up and to the left of the fruit's, on the same side as the
        // white highlight, so both suggest one light source.
        QRadialGradient skin(centre - QPointF(5, 6), 20);
        skin.setColorAt(0, pick(ink, QColor(0xff, 0x8a, 0x5c)));
        skin.setColorAt(1, pick(ink, QColor(0xd9, 0x3a, 0x2c)));
        p.setBrush(skin);
        p.drawEllipse(centre, 16, 16);
        if (!ink.isValid()) {
            p.setBrush(QColor(255, 255, 255, 140));
            p.drawEllipse(QRectF(centre.x() - 9, centre.y() - 10, 6, 5));
        }
    }
}

} // namespace

// The save and restore pair lets the motifs change pen, brush and transform freely without
// affecting the caller.
void drawScentMotif(QPainter& painter, ScentMotif motif, const QRectF& box, const QColor& ink)
{
    const qreal side = qMin(box.width(), box.height());
    painter.save();
    // Translating before scaling keeps this offset in the caller's units. A 110 × 80 box at (20,
    // 10) gives side 80, an origin of (35, 10) and a scale of 0.8.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / kUnit, side / kUnit);
    // There is no default branch, so a motif added to the enum without a case here draws nothing.
    switch (motif) {
    case ScentMotif::Citrus: citrus(painter, ink); break;
    case ScentMotif::Flower: flower(painter, ink); break;
    case ScentMotif::Sea: sea(painter, ink); break;
    case ScentMotif::Leaf: leaf(painter, ink); break;
    case ScentMotif::Amber: amber(painter, ink); break;
    case ScentMotif::Wood: wood(painter, ink); break;
    case ScentMotif::Lavender: lavender(painter, ink); break;
    case ScentMotif::Fruit: fruit(painter, ink); break;
    }
    painter.restore();
}

// Several keys share a motif. The lookup is exact and case-sensitive, and an unknown or empty key
// gets the flower instead of an error, so a misspelt key shows up only in the picture.
ScentMotif motifForFamily(const QString& key)
{
    static const QHash<QString, ScentMotif> motifs{
        {QStringLiteral("water"), ScentMotif::Sea},
        {QStringLiteral("green"), ScentMotif::Leaf},
        {QStringLiteral("fruity"), ScentMotif::Fruit},
        {QStringLiteral("floral"), ScentMotif::Flower},
        {QStringLiteral("softfloral"), ScentMotif::Flower},
        {QStringLiteral("floraloriental"), ScentMotif::Flower},
        {QStringLiteral("softoriental"), ScentMotif::Amber},
        {QStringLiteral("oriental"), ScentMotif::Amber},
        {QStringLiteral("woodyoriental"), ScentMotif::Wood},
        {QStringLiteral("woods"), ScentMotif::Wood},
        {QStringLiteral("mossywoods"), ScentMotif::Leaf},
        {QStringLiteral("drywoods"), ScentMotif::Wood},
        {QStringLiteral("aromatic"), ScentMotif::Lavender},
        {QStringLiteral("citrus"), ScentMotif::Citrus},
    };
    return motifs.value(key, ScentMotif::Flower);
}

QColor darkenedForWhiteText(const QColor& colour)
{
    // A contrast of at least 3 : 1 against white, for large capitals.
    return Colors::deepenedAgainstWhite(colour, 3.0);
}

} // namespace olvy::assets
