// The "wheel" family: the fragrance wheel's disc ("fragrancewheel"), the fixed pictures above
// and below it ("wheel_marker", "wheel_track") and the ring pictures "1.jpg" to "7.jpg".
// The disc carries no names: the application prints them in the interface language.

#include "AssetFamily.h"
#include "PictureWriter.h"
#include "ScentMotifs.h"

#include "app/FamilyTable.h"
#include "wheel/WheelGeometry.h"

#include <QPainterPath>

namespace olvy::assets {

namespace {

constexpr QSize kWheelSize(static_cast<int>(wheel::kDiameter), static_cast<int>(wheel::kDiameter));
constexpr QPointF kCentre(wheel::kDiameter / 2, wheel::kDiameter / 2);
// Shown at 60 × 40 points on the ring and at 2.5 times that when enlarged.
constexpr QSize kRingPictureSize(150, 100);
const QColor kGoldBeige(0xb8, 0x9b, 0x72);

// An annular wedge between two radii, from `startDegrees` over `spanDegrees`, both clockwise
// on screen from the right-hand side.
QPainterPath annularWedge(qreal inner, qreal outer, double startDegrees, double spanDegrees)
{
    const QRectF outerBox(kCentre - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer));
    const QRectF innerBox(kCentre - QPointF(inner, inner), QSizeF(2 * inner, 2 * inner));
    // QPainterPath counts angles anticlockwise on screen.
    QPainterPath path;
    path.arcMoveTo(outerBox, -startDegrees);
    path.arcTo(outerBox, -startDegrees, -spanDegrees);
    path.arcTo(innerBox, -(startDegrees + spanDegrees), spanDegrees);
    path.closeSubpath();
    return path;
}

void drawWheel(QPainter& p)
{
    const qreal inner = wheel::kHubRadius;
    const qreal outer = wheel::kSegmentOuterRadius;
    // A soft shadow under the disc of segments.
    QRadialGradient shadow(kCentre + QPointF(0, 4), outer + 14);
    shadow.setColorAt(0.86, QColor(0, 0, 0, 50));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(kCentre + QPointF(0, 4), outer + 14, outer + 14);

    for (int segment = 0; segment < FamilyTable::kFamilyCount; ++segment) {
        const FamilyEntry& family = FamilyTable::entryForSegment(segment);
        const QColor colour = family.color();
        const double start = wheel::segmentStartDegrees(segment);
        QRadialGradient fill(kCentre, outer);
        fill.setColorAt(inner / outer, colour.lighter(112));
        fill.setColorAt(1, colour);
        p.setBrush(fill);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawPath(annularWedge(inner, outer, start, wheel::kSegmentDegrees));
    }

    // The hub: white, with a gold-beige hairline.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xe6, 0xe1, 0xda), 1));
    p.drawEllipse(kCentre, inner - 1, inner - 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGoldBeige, 1.2));
    p.drawEllipse(kCentre, inner - 8, inner - 8);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(kCentre, outer, outer);
}

// Drawn above the turning disc: an outline round the segment at the marker, pointing at it.
void drawMarker(QPainter& p)
{
    const double half = wheel::kSegmentDegrees / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPainterPath outline =
        annularWedge(wheel::kHubRadius - 4, wheel::kSegmentOuterRadius + 4, -half, wheel::kSegmentDegrees);
    p.drawPath(outline);
    p.setPen(QPen(kGoldBeige, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(outline);
    QPainterPath pointer;
    const qreal tip = wheel::kSegmentOuterRadius + 8;
    pointer.moveTo(kCentre + QPointF(tip, 0));
    pointer.lineTo(kCentre + QPointF(tip + 16, -9));
    pointer.lineTo(kCentre + QPointF(tip + 16, 9));
    pointer.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGoldBeige);
    p.drawPath(pointer);
}

// Drawn below the disc: the quiet band in which the ring pictures travel.
void drawTrack(QPainter& p)
{
    const qreal outer = wheel::kDiameter / 2 - 1;
    const qreal inner = wheel::kSegmentOuterRadius + 26;
    QPainterPath band;
    band.addEllipse(kCentre, outer, outer);
    band.addEllipse(kCentre, inner, inner);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(band);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xdd, 0xd6, 0xcc), 1));
    p.drawEllipse(kCentre, outer, outer);
    p.drawEllipse(kCentre, inner, inner);
}

struct RingPicture {
    const char* name;
    ScentMotif motif;
    QColor top;
    QColor bottom;
};

void drawRingPicture(QPainter& p, const RingPicture& picture)
{
    const QRectF frame{QPointF(), QSizeF(kRingPictureSize)};
    QLinearGradient ground(frame.topLeft(), frame.bottomLeft());
    ground.setColorAt(0, picture.top);
    ground.setColorAt(1, picture.bottom);
    p.fillRect(frame, ground);
    drawScentMotif(p, picture.motif, frame.adjusted(20, 10, -20, -10));
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(1.5, 1.5, -1.5, -1.5));
}

int writeWheel(const QDir& out, QTextStream& err)
{
    bool ok = writePictureAtBothScales(out, QStringLiteral("fragrancewheel"), kWheelSize, drawWheel, err) &&
              writePictureAtBothScales(out, QStringLiteral("wheel_marker"), kWheelSize, drawMarker, err) &&
              writePictureAtBothScales(out, QStringLiteral("wheel_track"), kWheelSize, drawTrack, err);
    const RingPicture ring[] = {
        {"1.jpg", ScentMotif::Citrus, QColor(0xff, 0xf7, 0xd6), QColor(0xfc, 0xe7, 0x9a)},
        {"2.jpg", ScentMotif::Flower, QColor(0xfd, 0xee, 0xf3), QColor(0xf6, 0xcd, 0xdc)},
        {"3.jpg", ScentMotif::Sea, QColor(0xe9, 0xf7, 0xfc), QColor(0xc4, 0xe8, 0xf5)},
        {"4.jpg", ScentMotif::Leaf, QColor(0xf0, 0xf8, 0xe8), QColor(0xd3, 0xea, 0xc2)},
        {"5.jpg", ScentMotif::Amber, QColor(0xfb, 0xf1, 0xe2), QColor(0xf0, 0xd9, 0xb6)},
        {"6.jpg", ScentMotif::Wood, QColor(0xf4, 0xee, 0xe6), QColor(0xe2, 0xd5, 0xc3)},
        {"7.jpg", ScentMotif::Lavender, QColor(0xf3, 0xef, 0xfa), QColor(0xdd, 0xd3, 0xef)},
    };
    for (const RingPicture& picture : ring) {
        ok = ok && writePictureAtBothScales(out, QString::fromLatin1(picture.name), kRingPictureSize,
                       [&](QPainter& p) { drawRingPicture(p, picture); }, err);
    }
    if (!ok)
        return kExitFailed;
    QTextStream(stdout) << "olvy-assets wheel: 10 pictures at 1x and 2x in " << out.path() << '\n';
    return kExitOk;
}

int run(const QStringList& arguments)
{
    return writeIntoFolder(arguments, "wheel", "--out", writeWheel);
}

} // namespace

extern const AssetFamily kWheelFamily{
    "wheel", "--out DIR",
    "the fragrance wheel with its marker and track, and the seven ring pictures 1.jpg to 7.jpg",
    run};

} // namespace olvy::assets
