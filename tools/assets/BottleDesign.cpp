/*
 * Designs and paints a perfume bottle for one fragrance. BottleDesign::forFragrance turns a row of
 * the database into a plain description, with its random choices drawn from a generator seeded by
 * the fragrance's identifier and name. paintBottle then renders that description on white, from
 * back to front: shadow, neck, collar, body, label, cap. The paint functions only read the design
 * and work on one fixed canvas, which is scaled to the size asked for. The draws form a single
 * sequence, so adding, removing or moving one changes the choices made after it and redraws
 * existing bottles.
 */
#include "BottleDesign.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace olvy::assets {

namespace {

// The drawing is laid out on a canvas of 500 by 700 units whatever the size of the picture;
// paintBottle scales the painter to fit.
constexpr qreal kCanvasWidth = 500;
constexpr qreal kCanvasHeight = 700;
// The height at which the bottle stands, 70 units above the lower edge. It is also the fixed point
// when a bottle is enlarged.
constexpr qreal kGround = 630;

// The fourteen family colours, by family identifier; the liquid starts from them.
constexpr std::array<QRgb, 14> kFamilyColours{
    0xff009ac7, 0xffef4136, 0xfff172ac, 0xffec008c, 0xffc92d92, 0xff98012e, 0xffba5a15,
    0xff33715a, 0xff8a845c, 0xffffde00, 0xff72c167, 0xff514e86, 0xffbb813b, 0xfff57b20};

// A small deterministic generator (64-bit FNV-1a seed, then xorshift), so that the pictures
// do not depend on the Qt version's random number generator or hash seed.
class Dice {
public:
    explicit Dice(const QString& key)
    {
        // The key is hashed by UTF-16 units and not by bytes. The multiplication is meant to
        // overflow: unsigned arithmetic wraps at 64 bits.
        for (const QChar c : key) {
            m_state ^= c.unicode();
            m_state *= 0x100000001b3ULL;
        }
    }
    quint64 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // Gives 0 to n - 1, and n must be greater than zero because it is the divisor.
    int below(int n) { return int(next() % quint64(n)); }
    // Picks one of 10001 evenly spaced values, both ends included: between(130, 160) with a
    // remainder of 5000 gives 145.
    qreal between(qreal low, qreal high) { return low + (high - low) * qreal(next() % 10001) / 10000.0; }

private:
    quint64 m_state = 0xcbf29ce484222325ULL;
};

// Goes in a straight line from a at t = 0 to b at t = 1, alpha included. Keep t between 0 and 1,
// or the channels can leave the range of a colour.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Turns the hue by degrees and multiplies saturation and value, each held at 1 at most. Adding 360
// keeps a negative shift in range: hue 10 shifted by -34 gives 336. Qt reports a hue of -1 for
// greys; they get hue 0 and stay grey, since their saturation of zero remains zero when
// multiplied.
QColor shifted(const QColor& colour, int hueShift, qreal saturation, qreal value)
{
    const int hue = colour.hsvHue() < 0 ? 0 : (colour.hsvHue() + hueShift + 360) % 360;
    return QColor::fromHsvF(float(hue) / 360.0f, float(std::clamp(colour.hsvSaturationF() * saturation, 0.0, 1.0)),
                            float(std::clamp(colour.valueF() * value, 0.0, 1.0)));
}

struct Material {
    QColor base;
    bool glossy;
};

// Seven picks in ten take a material from the table and the other three take resin in the colour
// of the liquid, darker where genderId is 2. One number is drawn on every path, so the result does
// not disturb the draws that follow.
Material capMaterial(Dice& dice, const FragranceRow& row, const QColor& liquid)
{
    static const std::array<Material, 7> kMaterials{{
        {QColor(0xb8, 0x9b, 0x72), true},   // brushed gold
        {QColor(0xc4, 0xc8, 0xce), true},   // silver
        {QColor(0x1c, 0x1c, 0x1e), true},   // black lacquer
        {QColor(0x8a, 0x5a, 0x32), false},  // wood
        {QColor(0xee, 0xe8, 0xdc), false},  // ivory ceramic
        {QColor(0x2e, 0x2a, 0x28), false},  // matte charcoal
        {QColor(0xd9, 0xb3, 0x8c), true},   // rose gold
    }};
    const int pick = dice.below(10);
    if (pick >= 7)  // a cap cast in tinted resin that echoes the liquid
        return {shifted(liquid, 0, 0.8, row.genderId == 2 ? 0.6 : 0.9), true};
    int index = pick;
    if (row.genderId == 2 && index == 6)
        index = 2;  // masculine bottles trade rose gold for black
    return kMaterials[size_t(index)];
}

// The outline of the body in a rectangle whose bottom edge stands on the ground.
QPainterPath bodyPath(BottleDesign::Body body, const QRectF& r)
{
    QPainterPath path;
    const qreal w = r.width();
    const qreal h = r.height();
    switch (body) {
    case BottleDesign::Body::Flacon:
        path.addRoundedRect(r, 16, 16);
        break;
    case BottleDesign::Body::Block:
        path.addRoundedRect(r, 30, 30);
        break;
    // The ellipse reaches 6 percent below the rectangle and is cut off at its lower edge, which
    // gives the ball a flat foot to stand on. The cutting rectangle is a unit larger on the other
    // three sides so that it trims nothing there.
    case BottleDesign::Body::Orb: {
        QPainterPath ball;
        ball.addEllipse(r.adjusted(0, 0, 0, h * 0.06));
        QPainterPath cut;
        cut.addRect(r.adjusted(-1, -1, 1, 0));
        path = ball.intersected(cut);
        break;
    }
    case BottleDesign::Body::Oval:
        path.addEllipse(r);
        break;
    // The upper corners are cut twice as deep as the lower ones: 44 and 22 units for a width of
    // 200.
    case BottleDesign::Body::Octagon: {
        const qreal c = w * 0.22;
        path.moveTo(r.left() + c, r.top());
        path.lineTo(r.right() - c, r.top());
        path.lineTo(r.right(), r.top() + c);
        path.lineTo(r.right(), r.bottom() - c * 0.5);
        path.lineTo(r.right() - c * 0.5, r.bottom());
        path.lineTo(r.left() + c * 0.5, r.bottom());
        path.lineTo(r.left(), r.bottom() - c * 0.5);
        path.lineTo(r.left(), r.top() + c);
        path.closeSubpath();
        break;
    }
    // The top is 16 percent narrower on each side. For a width of 200 the edge starts 32 units in,
    // the shoulder curves out to 11.2 units within its first 14, and the side then runs straight
    // down to the full width.
    case BottleDesign::Body::Tapered: {
        const qreal inset = w * 0.16;
        path.moveTo(r.left() + inset, r.top());
        path.lineTo(r.right() - inset, r.top());
        path.quadTo(r.right() - inset * 0.4, r.top() + 4, r.right() - inset * 0.35, r.top() + 14);
        path.lineTo(r.right(), r.bottom() - 12);
        path.quadTo(r.right(), r.bottom(), r.right() - 12, r.bottom());
        path.lineTo(r.left() + 12, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 12);
        path.lineTo(r.left() + inset * 0.35, r.top() + 14);
        path.quadTo(r.left() + inset * 0.4, r.top() + 4, r.left() + inset, r.top());
        path.closeSubpath();
        break;
    }
    case BottleDesign::Body::Column:
        path.addRoundedRect(r, w * 0.12, w * 0.12);
        break;
    // The top is a half circle as wide as the body, so the rectangle has to be taller than half
    // its width plus the 10 units of the lower corners. Qt counts angles anticlockwise, so
    // starting at 180 with a sweep of -180 leads from the left over the top to the right.
    case BottleDesign::Body::Arch: {
        const qreal radius = w / 2;
        path.moveTo(r.left(), r.bottom() - 10);
        path.lineTo(r.left(), r.top() + radius);
        path.arcTo(QRectF(r.left(), r.top(), w, w), 180, -180);
        path.lineTo(r.right(), r.bottom() - 10);
        path.quadTo(r.right(), r.bottom(), r.right() - 10, r.bottom());
        path.lineTo(r.left() + 10, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 10);
        path.closeSubpath();
        break;
    }
    // The flat top is 32 percent of the width, and the widest point lies 72 percent of the way
    // down.
    case BottleDesign::Body::Drop: {
        const qreal cx = r.center().x();
        path.moveTo(cx - w * 0.16, r.top());
        path.lineTo(cx + w * 0.16, r.top());
        path.cubicTo(cx + w * 0.22, r.top() + h * 0.3, r.right(), r.top() + h * 0.45, r.right(), r.top() + h * 0.72);
        path.cubicTo(r.right(), r.bottom() - 4, r.right() - w * 0.1, r.bottom(), cx, r.bottom());
        path.cubicTo(r.left() + w * 0.1, r.bottom(), r.left(), r.bottom() - 4, r.left(), r.top() + h * 0.72);
        path.cubicTo(r.left(), r.top() + h * 0.45, cx - w * 0.22, r.top() + h * 0.3, cx - w * 0.16, r.top());
        path.closeSubpath();
        break;
    }
    // Two steps on each side lead up to the top, each 14 percent of the width and 7 percent of the
    // height. For a body of 200 by 300 they are 28 by 21 units and leave a top 88 units wide.
    case BottleDesign::Body::Deco: {
        const qreal step = w * 0.14;
        const qreal rise = h * 0.07;
        path.moveTo(r.left() + step * 2, r.top());
        path.lineTo(r.right() - step * 2, r.top());
        path.lineTo(r.right() - step * 2, r.top() + rise);
        path.lineTo(r.right() - step, r.top() + rise);
        path.lineTo(r.right() - step, r.top() + rise * 2);
        path.lineTo(r.right(), r.top() + rise * 2);
        path.lineTo(r.right(), r.bottom() - 6);
        path.quadTo(r.right(), r.bottom(), r.right() - 6, r.bottom());
        path.lineTo(r.left() + 6, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 6);
        path.lineTo(r.left(), r.top() + rise * 2);
        path.lineTo(r.left() + step, r.top() + rise * 2);
        path.lineTo(r.left() + step, r.top() + rise);
        path.lineTo(r.left() + step * 2, r.top() + rise);
        path.closeSubpath();
        break;
    }
    }
    return path;
}

// A horizontal gradient that makes a flat shape read as a turned, lit solid.
QLinearGradient roundedShading(const QRectF& r, const QColor& base, bool glossy)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    const QColor light = mix(base, Qt::white, glossy ? 0.55 : 0.25);
    const QColor dark = mix(base, Qt::black, glossy ? 0.45 : 0.3);
    // Both edges are dark and the brightest stop lies left of the middle, the side on which
    // paintBody puts its tall highlight. A glossy material has the stronger contrast and one
    // extra, narrower peak at 0.34.
    g.setColorAt(0.0, dark);
    g.setColorAt(0.22, light);
    g.setColorAt(0.34, glossy ? mix(light, Qt::white, 0.4) : light);
    g.setColorAt(0.55, base);
    g.setColorAt(0.85, mix(base, Qt::black, 0.2));
    g.setColorAt(1.0, dark);
    return g;
}

void paintShadow(QPainter& p, const BottleDesign& d)
{
    const qreal w = d.bodyWidth * 1.45;
    // The gradient and the circle are drawn at radius 1, and the painter's scale stretches both
    // into a flat ellipse. A body 200 wide gets a shadow 290 wide and 32 high.
    QRadialGradient g(QPointF(0, 0), 1);
    g.setColorAt(0.0, QColor(0, 0, 0, 70));
    g.setColorAt(0.55, QColor(0, 0, 0, 28));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.save();
    p.translate(kCanvasWidth / 2, kGround + 2);
    p.scale(w / 2, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), 1, 1);
    p.restore();
}

void paintBody(QPainter& p, const BottleDesign& d, const QRectF& body)
{
    const QPainterPath outer = bodyPath(d.body, body);
    // The glass: clear with a tint, darker at the edges where light travels through more of it.
    QLinearGradient glass(body.topLeft(), body.topRight());
    // The density is the opacity of the glass near its sides. Clear glass goes from 0.63 at the
    // very edge to about 0.17 in the middle, frosted glass from 0.9 to 0.33.
    const qreal density = d.frosted ? 0.55 : 0.28;
    glass.setColorAt(0.0, withAlpha(mix(d.glass, Qt::black, 0.25), density + 0.35));
    glass.setColorAt(0.12, withAlpha(d.glass, density));
    glass.setColorAt(0.5, withAlpha(mix(d.glass, Qt::white, 0.5), density * 0.6));
    glass.setColorAt(0.88, withAlpha(d.glass, density));
    glass.setColorAt(1.0, withAlpha(mix(d.glass, Qt::black, 0.3), density + 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawPath(outer);

    // The liquid, inside walls of glass and above a thick glass base.
    const qreal wall = std::max(8.0, d.bodyWidth * 0.05);
    const QRectF inner = body.adjusted(wall, wall, -wall, -d.glassThickness);
    // The same outline is built again in the smaller rectangle, so the liquid follows the shape of
    // the bottle.
    const QPainterPath innerPath = bodyPath(d.body, inner);
    // The level is measured upwards from the bottom of the inside: with an inner height of 250 and
    // a level of 0.8, the liquid stands 200 units high.
    const qreal surface = inner.bottom() - inner.height() * d.fillLevel;
    QPainterPath below;
    // The rectangle reaches 2 units past the sides and the bottom, so that only its upper edge
    // cuts the inner shape.
    below.addRect(QRectF(inner.left() - 2, surface, inner.width() + 4, inner.bottom() - surface + 2));
    const QPainterPath liquid = innerPath.intersected(below);
    QLinearGradient juice(inner.topLeft(), inner.topRight());
    const QColor deep = mix(d.liquid, Qt::black, 0.28);
    juice.setColorAt(0.0, withAlpha(deep, 0.95));
    juice.setColorAt(0.3, withAlpha(mix(d.liquid, Qt::white, 0.18), 0.82));
    juice.setColorAt(0.6, withAlpha(d.liquid, 0.85));
    juice.setColorAt(1.0, withAlpha(deep, 0.95));
    p.setBrush(juice);
    p.drawPath(liquid);
    // Light gathers in the glass base under the liquid.
    QLinearGradient base(0, inner.bottom(), 0, body.bottom());
    base.setColorAt(0, withAlpha(mix(d.liquid, Qt::white, 0.35), 0.45));
    base.setColorAt(1, withAlpha(d.glass, 0.15));
    p.save();
    // Keeps the plain rectangle of the base inside rounded and slanted corners.
    p.setClipPath(outer);
    p.setBrush(base);
    p.drawRect(QRectF(body.left(), inner.bottom(), body.width(), body.bottom() - inner.bottom()));
    // The surface of the liquid, seen slightly from above.
    p.setPen(QPen(withAlpha(mix(d.liquid, Qt::white, 0.6), 0.8), 2));
    p.setBrush(withAlpha(mix(d.liquid, Qt::white, 0.3), 0.5));
    // This replaces the clip above with the inner outline. The ellipse is as wide as the inner
    // rectangle, so in a shape that is narrower at this height, such as the drop, its ends have to
    // be cut off.
    p.setClipPath(innerPath);
    p.drawEllipse(QRectF(inner.left(), surface - 4, inner.width(), 8));
    p.restore();

    // Highlights: a tall soft one on the left, a thin sharp one beside it, a glint on the right.
    p.save();
    p.setClipPath(outer);
    p.setPen(Qt::NoPen);
    // The gradient covers the same span as the rectangle painted with it, from 10 to 24 percent of
    // the width, so the highlight fades to nothing at both sides.
    QLinearGradient shine(body.left() + body.width() * 0.1, 0, body.left() + body.width() * 0.24, 0);
    shine.setColorAt(0, QColor(255, 255, 255, 0));
    shine.setColorAt(0.45, QColor(255, 255, 255, d.frosted ? 90 : 150));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawRect(QRectF(body.left() + body.width() * 0.1, body.top() + body.height() * 0.06,
                      body.width() * 0.14, body.height() * 0.84));
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(QRectF(body.left() + body.width() * 0.27, body.top() + body.height() * 0.1,
                             std::max(2.0, body.width() * 0.012), body.height() * 0.55), 2, 2);
    QLinearGradient glint(body.right() - body.width() * 0.12, 0, body.right() - body.width() * 0.05, 0);
    glint.setColorAt(0, QColor(255, 255, 255, 0));
    glint.setColorAt(0.5, QColor(255, 255, 255, 70));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(glint);
    p.drawRect(QRectF(body.right() - body.width() * 0.12, body.top() + body.height() * 0.2,
                      body.width() * 0.07, body.height() * 0.6));
    p.restore();

    // The restore has brought back the liquid's gradient as the brush. Without this line the
    // outline would be filled with it, over everything painted so far.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(mix(d.glass, Qt::black, 0.45), 0.55), 1.6));
    p.drawPath(outer);
}

// Spacing is a percentage where 100 leaves the letters as they are. The size is kept at 1 or more
// because Qt does not accept a pixel size of zero. If Lato is not available Qt picks another font,
// and the measured widths change with it.
QFont labelFont(qreal pixelSize, int weight, qreal spacing)
{
    QFont font(QStringLiteral("Lato"));
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::PercentageSpacing, spacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The name in capitals on one or two lines, as large as fits in `width`.
QStringList fitName(const QString& name, qreal width, QFont& font)
{
    // The font is also a result: it comes back at the size that was settled on, and paintLabel
    // reads that size for the brand. The first loop tries one line from the size given down to 11.
    const QString upper = name.toUpper();
    for (qreal size = font.pixelSize(); size >= 11; size -= 1) {
        font.setPixelSize(int(size));
        if (QFontMetricsF(font).horizontalAdvance(upper) <= width)
            return {upper};
    }
    // Break at the space nearest the middle and fit both halves.
    int best = -1;
    // On equal distance the earlier space is kept, because the comparison is strict. "EAU DE NUIT"
    // has 11 characters and spaces at 3 and 6; 6 is nearer to 5, so the lines are "EAU DE" and
    // "NUIT".
    for (int i = 0; i < upper.size(); ++i) {
        if (upper[i] == u' ' && (best < 0 || std::abs(i - upper.size() / 2) < std::abs(best - upper.size() / 2)))
            best = i;
    }
    // A single long word cannot be broken and stays on one line at the smallest size tried. It may
    // be wider than the label, and drawing without clipping then lets it run over.
    if (best < 0)
        return {upper};
    QStringList lines{upper.left(best), upper.mid(best + 1)};
    // Two lines start again from 24, even for an engraved name that began at 30. If they do not
    // fit at 9 either, they are returned at that size.
    for (qreal size = 24; size >= 9; size -= 1) {
        font.setPixelSize(int(size));
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(lines[0]) <= width && metrics.horizontalAdvance(lines[1]) <= width)
            break;
    }
    return lines;
}

void paintLabel(QPainter& p, const BottleDesign& d, const QRectF& body)
{
    const qreal labelWidth = std::min(body.width() * 0.68, 210.0);
    // Thirty percent of the body's height, held between 74 and 110: a body 230 high would give 69
    // and gets 74.
    qreal labelHeight = std::clamp(body.height() * 0.3, 74.0, 110.0);
    QPointF centre(body.center().x(), body.top() + body.height() * 0.56);
    // These two shapes are fuller lower down, so their label moves down to where there is more
    // width for it.
    if (d.body == BottleDesign::Body::Drop || d.body == BottleDesign::Body::Orb)
        centre.ry() = body.top() + body.height() * 0.62;
    QRectF box(centre.x() - labelWidth / 2, centre.y() - labelHeight / 2, labelWidth, labelHeight);

    p.save();
    switch (d.label) {
    case BottleDesign::Label::Card:
        p.setPen(QPen(withAlpha(d.labelInk, 0.35), 1));
        p.setBrush(d.labelColor);
        p.drawRect(box);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(5, 5, -5, -5));
        break;
    case BottleDesign::Label::Oval:
        // The box is widened for the printed ellipse and drawn in again for the text, which must
        // stay clear of the curve. A label 160 wide gives an ellipse of 180 and leaves 136 for the
        // text.
        box.adjust(-10, 0, 10, 0);
        p.setPen(QPen(withAlpha(d.labelInk, 0.4), 1));
        p.setBrush(d.labelColor);
        p.drawEllipse(box);
        box.adjust(22, 8, -22, -8);
        break;
    case BottleDesign::Label::Band: {
        const QPainterPath outer = bodyPath(d.body, body);
        // The strip is drawn across the whole body and the clip ends it at the glass. The text
        // keeps to the narrower label box, and the clip is switched off again before it is drawn.
        p.setClipPath(outer);
        p.setPen(Qt::NoPen);
        p.setBrush(d.labelColor);
        p.drawRect(QRectF(body.left(), box.top(), body.width(), box.height()));
        p.setPen(QPen(withAlpha(d.labelInk, 0.5), 1));
        p.drawLine(QPointF(body.left(), box.top() + 5), QPointF(body.right(), box.top() + 5));
        p.drawLine(QPointF(body.left(), box.bottom() - 5), QPointF(body.right(), box.bottom() - 5));
        p.setClipping(false);
        break;
    }
    // Nothing is painted behind an engraved name; its ink was chosen against the liquid.
    case BottleDesign::Label::Engraved:
        break;
    }

    // Engraved names stand on the glass itself and need more presence than a printed label.
    QFont nameFont = labelFont(d.label == BottleDesign::Label::Engraved ? 30 : 24, QFont::Medium, 118);
    // This has to come before the brand's font is made, because it changes the size of nameFont.
    // The 22 units leave a margin of 11 on each side.
    const QStringList lines = fitName(d.name, box.width() - 22, nameFont);
    // The brand in small capitals, shrunk rather than cut until it reaches the smallest size.
    const QString brand = d.brand.toUpper();
    // Half the size of the name as fitted, but at least 9: a name at 24 gives a brand at 12, a
    // name at 11 gives 9. The loop below may still take it down to 8, and what is too long even
    // then ends in an ellipsis.
    QFont brandFont = labelFont(std::max(9.0, nameFont.pixelSize() * 0.5), QFont::Black, 130);
    while (brandFont.pixelSize() > 8 && QFontMetricsF(brandFont).horizontalAdvance(brand) > box.width() - 12)
        brandFont.setPixelSize(brandFont.pixelSize() - 1);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF brandMetrics(brandFont);
    const qreal lineHeight = nameMetrics.height() * 0.95;
    // The block is the lines of the name, a gap of 10 with the short rule in its middle, and the
    // brand. It is centred on the box as a whole, so a name on two lines starts higher up than one
    // on a single line.
    const qreal total = lineHeight * lines.size() + 10 + brandMetrics.height();
    qreal y = box.center().y() - total / 2;
    p.setPen(d.labelInk);
    p.setFont(nameFont);
    for (const QString& line : lines) {
        p.drawText(QRectF(box.left(), y, box.width(), lineHeight), Qt::AlignCenter | Qt::TextDontClip, line);
        y += lineHeight;
    }
    p.setPen(QPen(withAlpha(d.labelInk, 0.6), 0.8));
    p.drawLine(QPointF(box.center().x() - 14, y + 5), QPointF(box.center().x() + 14, y + 5));
    p.setFont(brandFont);
    p.setPen(withAlpha(d.labelInk, 0.8));
    p.drawText(QRectF(box.left(), y + 10, box.width(), brandMetrics.height()), Qt::AlignCenter | Qt::TextDontClip,
               brandMetrics.elidedText(brand, Qt::ElideRight, box.width() - 12));
    p.restore();
}

// neckTop is where the cap ends below; the cap rises from there by its height. The shading set
// here serves the shapes that fill the whole rectangle, and the others replace it with their own.
void paintCap(QPainter& p, const BottleDesign& d, qreal neckTop)
{
    const qreal cx = kCanvasWidth / 2;
    const QRectF r(cx - d.capWidth / 2, neckTop - d.capHeight, d.capWidth, d.capHeight);
    p.save();
    p.setPen(QPen(mix(d.capColor, Qt::black, 0.5), 1));
    p.setBrush(roundedShading(r, d.capColor, d.capGlossy));
    switch (d.cap) {
    case BottleDesign::Cap::Cube:
        p.drawRoundedRect(r, 4, 4);
        break;
    case BottleDesign::Cap::Cylinder:
        p.drawRoundedRect(r, d.capWidth * 0.08, d.capWidth * 0.08);
        p.setPen(QPen(withAlpha(mix(d.capColor, Qt::white, 0.5), 0.7), 1));
        // Grooves every 10 units, stopping before the last 6 above the lower edge: a cap 60 high
        // gets five.
        for (qreal y = r.top() + 10; y < r.bottom() - 6; y += 10)
            p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
        break;
    case BottleDesign::Cap::Sphere: {
        // The ball takes the smaller side as its diameter and sits on the lower edge, so it
        // touches the collar even in a rectangle that is not square.
        const qreal radius = std::min(r.width(), r.height()) / 2;
        const QPointF centre(cx, r.bottom() - radius);
        QRadialGradient g(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.3);
        g.setColorAt(0, mix(d.capColor, Qt::white, 0.7));
        g.setColorAt(0.45, d.capColor);
        g.setColorAt(1, mix(d.capColor, Qt::black, 0.5));
        p.setBrush(g);
        p.drawEllipse(centre, radius, radius);
        break;
    }
    case BottleDesign::Cap::Gem: {
        QPolygonF gem;
        // The corners run clockwise from the upper left, 0 to 5. The facet lines below pick them
        // by index, so the order has to stay: 5 and 2 are the widest points, 3 and 4 the lower
        // corners.
        gem << QPointF(r.left() + r.width() * 0.2, r.top()) << QPointF(r.right() - r.width() * 0.2, r.top())
            << QPointF(r.right(), r.top() + r.height() * 0.35) << QPointF(cx + r.width() * 0.3, r.bottom())
            << QPointF(cx - r.width() * 0.3, r.bottom()) << QPointF(r.left(), r.top() + r.height() * 0.35);
        p.drawPolygon(gem);
        p.setPen(QPen(withAlpha(mix(d.capColor, Qt::white, 0.7), 0.8), 1));
        p.drawLine(gem[5], gem[2]);
        p.drawLine(gem[0], QPointF(cx - r.width() * 0.12, r.top() + r.height() * 0.35));
        p.drawLine(gem[1], QPointF(cx + r.width() * 0.12, r.top() + r.height() * 0.35));
        p.drawLine(QPointF(cx - r.width() * 0.12, r.top() + r.height() * 0.35), gem[4]);
        p.drawLine(QPointF(cx + r.width() * 0.12, r.top() + r.height() * 0.35), gem[3]);
        break;
    }
    case BottleDesign::Cap::Dome: {
        QPainterPath dome;
        dome.moveTo(r.left(), r.bottom());
        dome.lineTo(r.left(), r.top() + r.height() * 0.5);
        // The control points lie 10 percent above the rectangle, but the curve does not reach
        // them. Its crest is at 2/8 of 0.5 less 6/8 of 0.1, which is 5 percent below the upper
        // edge, so the dome stays within its height.
        dome.cubicTo(r.left(), r.top() - r.height() * 0.1, r.right(), r.top() - r.height() * 0.1, r.right(),
                     r.top() + r.height() * 0.5);
        dome.lineTo(r.right(), r.bottom());
        dome.closeSubpath();
        p.drawPath(dome);
        break;
    }
    case BottleDesign::Cap::Tower: {
        // The upper block ends at 62 percent of the height and the foot begins at 60, so they
        // overlap and leave no gap. Each has its own shading because the gradient runs across the
        // part's own width.
        const QRectF top(cx - r.width() * 0.32, r.top(), r.width() * 0.64, r.height() * 0.62);
        const QRectF foot(r.left(), r.top() + r.height() * 0.6, r.width(), r.height() * 0.4);
        p.setBrush(roundedShading(top, d.capColor, d.capGlossy));
        p.drawRoundedRect(top, 3, 3);
        p.setBrush(roundedShading(foot, d.capColor, d.capGlossy));
        p.drawRoundedRect(foot, 3, 3);
        break;
    }
    case BottleDesign::Cap::Disc: {
        const QRectF disc(r.left(), r.bottom() - r.height() * 0.45, r.width(), r.height() * 0.45);
        p.drawRoundedRect(disc, disc.height() / 2.5, disc.height() / 2.5);
        // The knob reaches down to 58 percent of the height and the disc begins at 55, so the
        // knob, drawn second, stands on it without a gap.
        const QRectF knob(cx - r.width() * 0.14, r.top(), r.width() * 0.28, r.height() * 0.58);
        p.setBrush(roundedShading(knob, d.capColor, d.capGlossy));
        p.drawRoundedRect(knob, knob.width() / 2, knob.width() / 2);
        break;
    }
    }
    p.restore();
}

} // namespace

BottleDesign BottleDesign::forFragrance(const FragranceRow& row)
{
    // Only the identifier and the name choose the numbers. Another family, note or gender changes
    // colours and materials, but not the shape or the proportions.
    Dice dice(QStringLiteral("%1|%2").arg(row.fragranceId).arg(row.name));
    BottleDesign d;
    d.name = row.name;
    d.brand = row.brandName;
    // The number drawn is cast straight to the enumeration, so 10 has to match its count of
    // shapes. The same holds for the 7 caps and 4 labels below.
    d.body = Body(dice.below(10));
    // Proportions follow the shape: columns are slim, orbs and blocks wide.
    switch (d.body) {
    case Body::Column: d.bodyWidth = dice.between(130, 160); d.bodyHeight = dice.between(330, 380); break;
    // The height allows for the foot that bodyPath cuts off: a width of 250 gives a height of 240
    // and an ellipse of 254.4, so the ball looks round.
    case Body::Orb: d.bodyWidth = dice.between(250, 290); d.bodyHeight = d.bodyWidth * 0.96; break;
    case Body::Block: d.bodyWidth = dice.between(240, 290); d.bodyHeight = dice.between(220, 270); break;
    case Body::Oval: d.bodyWidth = dice.between(200, 240); d.bodyHeight = dice.between(280, 320); break;
    case Body::Drop: d.bodyWidth = dice.between(230, 270); d.bodyHeight = dice.between(300, 340); break;
    case Body::Arch: d.bodyWidth = dice.between(190, 230); d.bodyHeight = dice.between(300, 350); break;
    // Flacon, octagon, tapered and deco share these proportions.
    default: d.bodyWidth = dice.between(190, 250); d.bodyHeight = dice.between(270, 340); break;
    }
    d.glassThickness = dice.between(16, 34);

    // An identifier outside the table gets the colour at the nearer end. The hue then moves by the
    // note in steps of 8 degrees and by up to 10 more at random: note 9 leaves a remainder of 2,
    // which gives 16 - 24 = -8, so the shift is between -18 and 2.
    const QColor family = QColor::fromRgb(kFamilyColours[size_t(std::clamp<qint64>(row.familyId, 0, 13))]);
    // The liquid is the family's colour, moved a little in hue and depth by the main note.
    d.liquid = shifted(family, int(row.noteId % 7) * 8 - 24 + dice.below(21) - 10, dice.between(0.45, 1.0),
                       dice.between(0.7, 1.05));
    d.fillLevel = dice.between(0.62, 0.9);
    // Half of the eight values give clear glass, and each of the tinted kinds has one. Smoked and
    // amber glass also change the liquid, so this has to come before the cap and the ink, which
    // both look at the liquid's colour.
    const int glassKind = dice.below(8);
    if (glassKind == 0) {
        d.glass = QColor(40, 40, 48);  // smoked
        d.liquid = mix(d.liquid, Qt::black, 0.25);
    } else if (glassKind == 1) {
        d.glass = mix(d.liquid, Qt::white, 0.35);  // coloured glass
    } else if (glassKind == 2) {
        d.glass = QColor(0xc9, 0x8e, 0x4a);  // amber glass
        d.liquid = mix(d.liquid, QColor(0xc9, 0x8e, 0x4a), 0.4);
    } else if (glassKind == 3) {
        d.glass = QColor(0xe6, 0xb8, 0xc2);  // blush glass
    } else {
        d.glass = mix(QColor(220, 232, 236), d.liquid, 0.12);  // clear, with a hint of the juice
    }
    d.frosted = dice.below(5) == 0;

    d.cap = Cap(dice.below(7));
    const Material material = capMaterial(dice, row, d.liquid);
    d.capColor = material.base;
    d.capGlossy = material.glossy;
    // A third to three fifths of the body's width, up to 130: a body 250 wide at 0.6 would give
    // 150 and gets 130.
    d.capWidth = std::min(d.bodyWidth * dice.between(0.34, 0.6), 130.0);
    d.capHeight = dice.between(60, 120);
    // The sphere and the disc replace sizes that were already drawn. The draws are made for every
    // cap, so the kind of cap does not shift the ones after it.
    if (d.cap == Cap::Sphere)
        d.capHeight = d.capWidth = std::min(d.capWidth, 100.0);
    if (d.cap == Cap::Disc)
        d.capWidth = std::min(d.bodyWidth * 0.7, 160.0);
    d.collar = dice.below(2) ? QColor(0xb8, 0x9b, 0x72) : QColor(0xc4, 0xc8, 0xce);

    d.label = Label(dice.below(4));
    static const std::array<std::pair<QRgb, QRgb>, 5> kLabels{{
        {0xfffbf8f1, 0xff2b2623},  // cream card, dark ink
        {0xffffffff, 0xff1a1a1a},  // white, black ink
        {0xff1b1b1d, 0xffd9c39c},  // black, gold ink
        {0xffb89b72, 0xff1e1a16},  // gold-beige, dark ink
        {0xfff3eee6, 0xff6b4e32},  // linen, brown ink
    }};
    // The pair is drawn for engraved names as well, to keep the sequence the same, though their
    // background is not painted and their ink is replaced below.
    const auto& colours = kLabels[size_t(dice.below(int(kLabels.size())))];
    d.labelColor = QColor::fromRgba(colours.first);
    d.labelInk = QColor::fromRgba(colours.second);
    // Engraved names read against the liquid behind them.
    if (d.label == Label::Engraved)
        d.labelInk = d.liquid.lightness() < 150 ? QColor(0xfb, 0xf6, 0xec) : QColor(0x2a, 0x26, 0x24);
    return d;
}

QImage paintBottle(const BottleDesign& design, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Width and height are scaled separately, so a picture keeps the true shapes only at a ratio
    // of 5 to 7: 250 by 350 scales both by 0.5. The division is in floating point because the
    // canvas sizes are.
    p.scale(size.width() / kCanvasWidth, size.height() / kCanvasHeight);

    // Bottles of every shape fill the picture about equally: scale around the foot so that the
    // whole bottle, cap included, stands about 500 points tall.
    const qreal height = design.bodyHeight + 26 + design.capHeight;
    // Small bottles grow by at most 1.3 and tall ones are never shrunk. A body of 300 with a cap
    // of 100 is 426 high and is scaled by 1.17; a total of 326 would need 1.53 and stops at 1.3,
    // about 424 high.
    const qreal fit = std::clamp(500.0 / height, 1.0, 1.3);
    // Moving the foot to the origin, scaling and moving back keeps the bottle centred and standing
    // on the ground line.
    p.translate(kCanvasWidth / 2, kGround);
    p.scale(fit, fit);
    p.translate(-kCanvasWidth / 2, -kGround);

    const QRectF body(kCanvasWidth / 2 - design.bodyWidth / 2, kGround - design.bodyHeight, design.bodyWidth,
                      design.bodyHeight);
    paintShadow(p, design);

    // Neck and collar between the body and the cap.
    const qreal neckWidth = std::max(26.0, design.capWidth * 0.42);
    // The neck is 20 high but starts only 16 above the body, so its last 4 units lie behind the
    // glass that is painted over them. The collar overlaps the neck by 2 units in the same way.
    const QRectF neck(kCanvasWidth / 2 - neckWidth / 2, body.top() - 16, neckWidth, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(mix(design.glass, Qt::white, 0.3), 0.7));
    p.drawRect(neck);
    const QRectF collar(kCanvasWidth / 2 - neckWidth * 0.62, neck.top() - 10, neckWidth * 1.24, 12);
    p.setPen(QPen(mix(design.collar, Qt::black, 0.4), 0.8));
    p.setBrush(roundedShading(collar, design.collar, true));
    p.drawRoundedRect(collar, 2, 2);

    paintBody(p, design, body);
    paintLabel(p, design, body);
    // One unit of overlap hides the seam between the cap and the collar, which is why the cap is
    // painted after it.
    paintCap(p, design, collar.top() + 1);
    return image;
}

} // namespace olvy::assets
