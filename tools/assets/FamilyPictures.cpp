// The "families" family: each fragrance family's banner ("header_<key>", 1024 × 184, drawn
// under a title) and its button picture ("button_<key>", 256 × 350, drawn under white text).

#include "AssetFamily.h"
#include "PictureWriter.h"
#include "ScentMotifs.h"

#include "app/FamilyTable.h"

namespace olvy::assets {

namespace {

constexpr QSize kBannerSize(1024, 184);
constexpr QSize kButtonSize(256, 350);

// The family colour, deep enough for white text, from lighter at `from` to darker at `to`.
void fillFamilyField(QPainter& p, const FamilyEntry& family, const QRectF& frame, QPointF from, QPointF to)
{
    const QColor base = darkenedForWhiteText(family.color());
    QLinearGradient field(from, to);
    field.setColorAt(0, base.lighter(114));
    field.setColorAt(1, base.darker(122));
    p.fillRect(frame, field);
}

// A field of the family colour, deepening to the right, with the family's motif as a large,
// faint watermark kept away from the middle, where the title goes.
void drawBanner(QPainter& p, const FamilyEntry& family)
{
    const QRectF frame{QPointF(), QSizeF(kBannerSize)};
    fillFamilyField(p, family, frame, frame.topLeft(), frame.topRight());
    QRadialGradient glow(QPointF(300, 20), 420);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(frame, glow);
    drawScentMotif(p, motifForFamily(family.key), QRectF(820, -30, 250, 250), QColor(255, 255, 255, 46));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(0, frame.bottom() - 0.5), QPointF(frame.right(), frame.bottom() - 0.5));
}

void drawButton(QPainter& p, const FamilyEntry& family)
{
    const QRectF frame{QPointF(), QSizeF(kButtonSize)};
    fillFamilyField(p, family, frame, frame.topLeft(), frame.bottomLeft());
    drawScentMotif(p, motifForFamily(family.key), QRectF(28, 196, 200, 200), QColor(255, 255, 255, 52));
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(10.5, 10.5, -10.5, -10.5));
}

int writeFamilies(const QDir& out, QTextStream& err)
{
    for (const FamilyEntry& family : FamilyTable::entries()) {
        if (!writePictureAtBothScales(out, family.headerImage, kBannerSize, [&](QPainter& p) { drawBanner(p, family); }, err) ||
            !writePictureAtBothScales(out, family.buttonImage(), kButtonSize, [&](QPainter& p) { drawButton(p, family); }, err))
            return kExitFailed;
    }
    QTextStream(stdout) << "olvy-assets families: " << 2 * FamilyTable::kFamilyCount << " pictures at 1x and 2x in "
                        << out.path() << '\n';
    return kExitOk;
}

int run(const QStringList& arguments)
{
    return writeIntoFolder(arguments, "families", "--out", writeFamilies);
}

} // namespace

extern const AssetFamily kFamilyFamily{
    "families", "--out DIR",
    "every fragrance family's banner (header_<key>) and button picture (button_<key>)",
    run};

} // namespace olvy::assets
