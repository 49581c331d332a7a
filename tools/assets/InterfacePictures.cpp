// The interface pictures of the screens: logo, bar buttons and the shop's share mark, the home screen's five button
// backgrounds, the intro's backdrop, the eight style tiles and banners, the explore tiles,
// the gender icons, the details screen's brand and scent tiles, its notes pyramid in four states
// and the two toggle icons. All are drawn as vector art at 1x and 2x ("@2x").
//
// One look for all of them: deep, quiet colour fields with soft gradients, thin light line
// art (flacons, petals, leaves, rings), gold-beige as the only accent, and calm areas where
// the screens lay their text.

#include "AssetFamily.h"
#include "PictureWriter.h"
#include "ScentMotifs.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

#include <functional>

namespace olvy::assets {

namespace {

const QColor kGold(0xb8, 0x9b, 0x72);

using Drawing = std::function<void(QPainter&, const QSizeF&)>;

struct Picture {
    QString name;
    QSizeF size; // points
    Drawing draw;
};

// A flacon standing on `base` (its bottom centre), `height` tall: shoulders, neck and cap.
QPainterPath flacon(QPointF base, qreal height, qreal widthRatio = 0.62)
{
    const qreal w = height * widthRatio;
    const qreal body = height * 0.68;
    QPainterPath path;
    const QRectF bodyRect(base.x() - w / 2, base.y() - body, w, body);
    path.addRoundedRect(bodyRect, w * 0.16, w * 0.16);
    const QRectF neck(base.x() - w * 0.12, bodyRect.top() - height * 0.07, w * 0.24, height * 0.07);
    path.addRect(neck);
    const QRectF cap(base.x() - w * 0.24, neck.top() - height * 0.22, w * 0.48, height * 0.22);
    path.addRoundedRect(cap, w * 0.05, w * 0.05);
    return path;
}

QPainterPath petal(QPointF centre, qreal length, qreal width, qreal angleDegrees)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(width, -length * 0.3, width, -length * 0.8, 0, -length);
    path.cubicTo(-width, -length * 0.8, -width, -length * 0.3, 0, 0);
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angleDegrees);
    return t.map(path);
}

QPainterPath flower(QPointF centre, qreal radius, int petals)
{
    QPainterPath path;
    for (int i = 0; i < petals; ++i)
        path.addPath(petal(centre, radius, radius * 0.42, i * 360.0 / petals));
    path.addEllipse(centre, radius * 0.12, radius * 0.12);
    return path;
}

QPainterPath leaf(QPointF stem, qreal length, qreal angleDegrees)
{
    QPainterPath path = petal(QPointF(), length, length * 0.32, 0);
    path.moveTo(0, 0);
    path.lineTo(0, -length * 0.95);
    QTransform t;
    t.translate(stem.x(), stem.y());
    t.rotate(angleDegrees);
    return t.map(path);
}

// A wavy ribbon across the picture, for silk and swirls.
QPainterPath wave(const QSizeF& size, qreal y, qreal amplitude, qreal phase)
{
    QPainterPath path;
    path.moveTo(-10, y);
    for (qreal x = -10; x <= size.width() + 10; x += 4)
        path.lineTo(x, y + amplitude * qSin(x / size.width() * 2 * M_PI * 1.3 + phase));
    return path;
}

void fillGradient(QPainter& p, const QSizeF& size, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(0, 0, size.width() * 0.35, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRectF(QPointF(), size), g);
}

void glow(QPainter& p, QPointF centre, qreal radius, const QColor& colour)
{
    QRadialGradient g(centre, radius);
    QColor c = colour;
    g.setColorAt(0, c);
    c.setAlpha(0);
    g.setColorAt(1, c);
    p.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), g);
}

// Darkens a band so that white text laid over it reads well.
void shade(QPainter& p, const QRectF& band, int alpha, bool fromBottom)
{
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(fromBottom ? 0 : 1, QColor(0, 0, 0, 0));
    g.setColorAt(fromBottom ? 1 : 0, QColor(0, 0, 0, alpha));
    p.fillRect(band, g);
}

void stroke(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width)
{
    p.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The motif of one style, drawn in the area `area` (scaled to it).
struct Style {
    QString id;
    QColor dark;
    QColor light;
    std::function<void(QPainter&, const QRectF&)> motif;
};

const QList<Style>& styles()
{
    static const QList<Style> all{
        {QStringLiteral("delicious"), QColor(0x4a, 0x2a, 0x1e), QColor(0xc0, 0x81, 0x55), [](QPainter& p, const QRectF& a) {
             for (int i = 0; i < 5; ++i)
                 stroke(p, wave(QSizeF(a.width(), a.height()), a.height() * (0.25 + i * 0.13), a.height() * 0.05, i * 0.9).translated(a.topLeft()),
                     withAlpha(QColor(0xf3, 0xd9, 0xb8), 70 + i * 15), 1.4);
             p.fillPath(flacon(QPointF(a.center().x(), a.bottom() - a.height() * 0.08), a.height() * 0.55), withAlpha(QColor(0xf6, 0xe2, 0xc6), 60));
         }},
        {QStringLiteral("earthy"), QColor(0x2b, 0x2c, 0x1f), QColor(0x7d, 0x74, 0x4e), [](QPainter& p, const QRectF& a) {
             const qreal s = a.height() * 0.34;
             for (int i = 0; i < 7; ++i) {
                 const QPointF stem(a.left() + a.width() * (0.12 + i * 0.13), a.bottom() - a.height() * 0.05);
                 stroke(p, leaf(stem, s * (0.8 + 0.25 * ((i * 37) % 3)), -30 + i * 10), withAlpha(QColor(0xe8, 0xe0, 0xc0), 120), 1.3);
             }
         }},
        {QStringLiteral("elegant"), QColor(0x16, 0x16, 0x1a), QColor(0x55, 0x55, 0x60), [](QPainter& p, const QRectF& a) {
             for (int i = 0; i < 18; ++i) {
                 const qreal x = a.left() + a.width() * (i + 0.5) / 18;
                 p.setPen(QPen(withAlpha(Qt::white, 25), 1));
                 p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
             }
             stroke(p, flacon(QPointF(a.center().x(), a.bottom() - a.height() * 0.1), a.height() * 0.6, 0.5), withAlpha(kGold, 230), 1.6);
         }},
        {QStringLiteral("fresh"), QColor(0x1f, 0x55, 0x62), QColor(0x8c, 0xc7, 0xc5), [](QPainter& p, const QRectF& a) {
             const qreal r = a.height() * 0.06;
             for (int i = 0; i < 22; ++i) {
                 const qreal x = a.left() + a.width() * std::fmod(i * 0.618, 1.0);
                 const qreal y = a.top() + a.height() * std::fmod(i * 0.377 + 0.1, 1.0);
                 stroke(p, [&] { QPainterPath c; c.addEllipse(QPointF(x, y), r * (0.4 + std::fmod(i * 0.29, 1.0)), r * (0.4 + std::fmod(i * 0.29, 1.0))); return c; }(),
                     withAlpha(Qt::white, 110), 1.2);
             }
         }},
        {QStringLiteral("funfruity"), QColor(0x9c, 0x33, 0x4a), QColor(0xee, 0x9c, 0x68), [](QPainter& p, const QRectF& a) {
             const qreal r = a.height() * 0.16;
             const QPointF centres[] = {{0.22, 0.62}, {0.5, 0.48}, {0.78, 0.66}};
             for (const QPointF& c : centres) {
                 const QPointF at(a.left() + a.width() * c.x(), a.top() + a.height() * c.y());
                 p.setBrush(withAlpha(QColor(0xff, 0xe4, 0xc8), 55));
                 p.setPen(QPen(withAlpha(Qt::white, 150), 1.3));
                 p.drawEllipse(at, r, r);
                 for (int k = 0; k < 8; ++k) {
                     const qreal angle = k * M_PI / 4;
                     p.drawLine(at, at + QPointF(qCos(angle), qSin(angle)) * r * 0.85);
                 }
             }
         }},
        {QStringLiteral("romantic"), QColor(0x7c, 0x3a, 0x4f), QColor(0xdd, 0xa0, 0xad), [](QPainter& p, const QRectF& a) {
             const qreal r = a.height() * 0.22;
             stroke(p, flower(QPointF(a.left() + a.width() * 0.3, a.top() + a.height() * 0.55), r, 6), withAlpha(Qt::white, 150), 1.4);
             stroke(p, flower(QPointF(a.left() + a.width() * 0.72, a.top() + a.height() * 0.42), r * 0.7, 5), withAlpha(Qt::white, 110), 1.2);
             stroke(p, flower(QPointF(a.left() + a.width() * 0.6, a.top() + a.height() * 0.82), r * 0.45, 5), withAlpha(Qt::white, 90), 1.0);
         }},
        {QStringLiteral("sensual"), QColor(0x2c, 0x10, 0x26), QColor(0x86, 0x36, 0x55), [](QPainter& p, const QRectF& a) {
             for (int i = 0; i < 9; ++i)
                 stroke(p, wave(QSizeF(a.width(), a.height()), a.height() * (0.2 + i * 0.08), a.height() * (0.1 + 0.01 * i), 1.7 + i * 0.25).translated(a.topLeft()),
                     withAlpha(QColor(0xf0, 0xc8, 0xd6), 40 + i * 12), 1.1);
         }},
        {QStringLiteral("sauve"), QColor(0x15, 0x1c, 0x2c), QColor(0x43, 0x53, 0x72), [](QPainter& p, const QRectF& a) {
             const qreal h = a.height() * 0.5;
             stroke(p, flacon(QPointF(a.left() + a.width() * 0.38, a.bottom() - a.height() * 0.1), h, 0.7), withAlpha(kGold, 220), 1.5);
             stroke(p, flacon(QPointF(a.left() + a.width() * 0.62, a.bottom() - a.height() * 0.1), h * 0.78, 0.55), withAlpha(kGold, 150), 1.3);
         }},
    };
    return all;
}

// `motif` drawn in `area` only, melting into the field towards the area's sides and bottom
// instead of ending at a hard edge.
void drawFaded(QPainter& p, const QRectF& area, const std::function<void(QPainter&, const QRectF&)>& motif)
{
    // The painter is scaled to the picture's density: the layer takes the same density.
    const qreal density = p.transform().m11();
    QImage layer((area.size() * density).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(density);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    motif(lp, QRectF(QPointF(), area.size()));
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient across(0, 0, area.width(), 0);
    across.setColorAt(0, Qt::transparent);
    across.setColorAt(0.25, Qt::black);
    across.setColorAt(0.75, Qt::black);
    across.setColorAt(1, Qt::transparent);
    lp.fillRect(QRectF(QPointF(), area.size()), across);
    QLinearGradient down(0, 0, 0, area.height());
    down.setColorAt(0.5, Qt::black);
    down.setColorAt(1, Qt::transparent);
    lp.fillRect(QRectF(QPointF(), area.size()), down);
    lp.end();
    p.drawImage(area.topLeft(), layer);
}

// A colour field with the style's motif; `textBand` is darkened for the label laid over it.
Drawing styleField(const Style& style, bool bannerShape)
{
    return [style, bannerShape](QPainter& p, const QSizeF& size) {
        fillGradient(p, size, style.dark, style.light);
        glow(p, QPointF(size.width() * 0.7, size.height() * 0.3), size.height() * 0.9, withAlpha(style.light.lighter(130), 90));
        const QRectF area = bannerShape ? QRectF(size.width() * 0.55, 0, size.width() * 0.45, size.height())
                                        : QRectF(0, 0, size.width(), size.height() * 0.78);
        style.motif(p, area);
        if (bannerShape) {
            // The title sits in the middle: keep the centre calm and a little darker.
            QLinearGradient g(0, 0, size.width(), 0);
            g.setColorAt(0.25, QColor(0, 0, 0, 0));
            g.setColorAt(0.5, QColor(0, 0, 0, 60));
            g.setColorAt(0.75, QColor(0, 0, 0, 0));
            p.fillRect(QRectF(QPointF(), size), g);
        } else {
            shade(p, QRectF(0, size.height() * 0.6, size.width(), size.height() * 0.4), 150, true);
        }
    };
}

// The home screen's buttons: text in the upper half, the motif low down.
Drawing homeButton(const QColor& dark, const QColor& light, std::function<void(QPainter&, const QRectF&)> motif)
{
    return [=, motif = std::move(motif)](QPainter& p, const QSizeF& size) {
        fillGradient(p, size, dark, light);
        glow(p, QPointF(size.width() * 0.5, size.height() * 0.86), size.height() * 0.5, withAlpha(light.lighter(140), 110));
        motif(p, QRectF(0, size.height() * 0.77, size.width(), size.height() * 0.2));
        shade(p, QRectF(0, 0, size.width(), size.height() * 0.55), 110, false);
        // A hairline between the buttons.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(Qt::white, 40), 1));
        p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    };
}

void drawWheel(QPainter& p, const QRectF& a)
{
    const QPointF c = a.center();
    const qreal r = a.height() * 0.46;
    for (int i = 0; i < 14; ++i) {
        const qreal angle = i * 2 * M_PI / 14;
        QColor colour = QColor::fromHsvF(std::fmod(i / 14.0 + 0.02, 1.0), 0.45, 0.85, 0.55);
        QPainterPath slice;
        slice.moveTo(c);
        slice.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), qRadiansToDegrees(angle), 360.0 / 14 - 1.5);
        slice.closeSubpath();
        p.fillPath(slice, colour);
    }
    p.setBrush(QColor(0x1b, 0x1b, 0x1e));
    p.setPen(QPen(withAlpha(kGold, 220), 1.5));
    p.drawEllipse(c, r * 0.38, r * 0.38);
}

// A jewel-cut flacon with a ribbon tag, the sign of the houses, standing on `base`; `height`
// sets its scale.
void drawBrandMark(QPainter& p, QPointF base, qreal height)
{
    stroke(p, flacon(base, height * 0.82, 0.85), withAlpha(Qt::white, 170), 1.4);
    QPainterPath tag;
    tag.moveTo(base + QPointF(30, -height * 0.5));
    tag.lineTo(base + QPointF(80, -height * 0.36));
    tag.lineTo(base + QPointF(70, -height * 0.2));
    tag.lineTo(base + QPointF(20, -height * 0.34));
    tag.closeSubpath();
    stroke(p, tag, withAlpha(kGold, 220), 1.3);
}

// A tile of the details screen's grid (256 × 350), laid under white text in its upper half:
// a deep field, the motif low down and the inset hairline frame the family tiles have too.
Drawing gridTile(const QColor& dark, const QColor& light, std::function<void(QPainter&, const QRectF&)> motif)
{
    return [=, motif = std::move(motif)](QPainter& p, const QSizeF& size) {
        fillGradient(p, size, light, dark);
        glow(p, QPointF(size.width() * 0.5, size.height() * 0.78), size.height() * 0.45, withAlpha(light.lighter(150), 90));
        motif(p, QRectF(0, size.height() * 0.56, size.width(), size.height() * 0.38));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(Qt::white, 110), 1));
        p.drawRect(QRectF(QPointF(), size).adjusted(10.5, 10.5, -10.5, -10.5));
    };
}

// An upright triangle (apex at `apexY` above `centreX`, base `halfBase` to each side at `baseY`),
// cut into horizontal slices.
struct Triangle {
    qreal centreX, apexY, baseY, halfBase;

    QPainterPath slice(qreal top, qreal bottom) const
    {
        const auto halfWidthAt = [this](qreal y) { return halfBase * (y - apexY) / (baseY - apexY); };
        QPainterPath path;
        path.moveTo(centreX - halfWidthAt(top), top);
        path.lineTo(centreX + halfWidthAt(top), top);
        path.lineTo(centreX + halfWidthAt(bottom), bottom);
        path.lineTo(centreX - halfWidthAt(bottom), bottom);
        path.closeSubpath();
        return path;
    }
};

// The notes pyramid (250 × 360): three bands stacked in a triangle, each exactly a third of the
// picture's height, because a tap is read as a band by its third of the height. The band
// `lit` (0 top, 1 heart, 2 base) is filled with the accent; -1 draws the accords' picture, one
// even field without bands, since accords are not tapped.
void drawPyramid(QPainter& p, const QSizeF& size, int lit)
{
    const qreal third = size.height() / 3;
    const qreal apexY = 6, baseY = size.height() - 6;
    const qreal cx = size.width() / 2;
    const Triangle pyramid{cx, apexY, baseY, size.width() / 2 - 8};
    p.setRenderHint(QPainter::Antialiasing);
    if (lit < 0) {
        const QPainterPath whole = pyramid.slice(apexY, baseY);
        QLinearGradient g(0, apexY, 0, baseY);
        g.setColorAt(0, QColor(0xe6, 0xd9, 0xc4));
        g.setColorAt(1, QColor(0xc9, 0xb2, 0x8e));
        p.fillPath(whole, g);
        // Overlapping rings: notes blended into one chord.
        const QPointF centres[] = {{cx - 26, 232}, {cx + 26, 232}, {cx, 190}};
        for (const QPointF& c : centres)
            stroke(p, [&] { QPainterPath ring; ring.addEllipse(c, 42, 42); return ring; }(), withAlpha(Qt::white, 210), 1.6);
        stroke(p, whole, withAlpha(kGold, 230), 1.4);
        return;
    }
    const qreal gap = 3; // white seams between the bands, inside each band's own third
    const QColor rest(0xec, 0xe6, 0xdd);
    for (int i = 0; i < 3; ++i) {
        const qreal top = i == 0 ? apexY : i * third + gap;
        const qreal bottom = i == 2 ? baseY : (i + 1) * third - gap;
        const QPainterPath shape = pyramid.slice(top, bottom);
        if (i == lit) {
            QLinearGradient g(0, top, 0, bottom);
            g.setColorAt(0, kGold.lighter(118));
            g.setColorAt(1, kGold.darker(108));
            p.fillPath(shape, g);
        } else {
            p.fillPath(shape, rest);
        }
        stroke(p, shape, i == lit ? kGold.darker(130) : QColor(0xcf, 0xc4, 0xb4), 1.2);
        // A small sign in each band: a spark on top, a flower at the heart, a grain line at the base.
        const QColor ink = i == lit ? withAlpha(Qt::white, 235) : QColor(0xb3, 0xa6, 0x93);
        const qreal mid = (top + bottom) / 2 + (i == 0 ? 22 : 0);
        p.save();
        p.setClipPath(shape);
        if (i == 0) {
            QPainterPath spark;
            for (int k = 0; k < 4; ++k) {
                const qreal a = k * M_PI / 4;
                spark.moveTo(cx - 11 * qCos(a), mid - 11 * qSin(a));
                spark.lineTo(cx + 11 * qCos(a), mid + 11 * qSin(a));
            }
            stroke(p, spark, ink, 1.5);
        } else if (i == 1) {
            stroke(p, flower(QPointF(cx, mid), 22, 6), ink, 1.4);
        } else {
            QPainterPath grain;
            for (int k = -1; k <= 1; ++k) {
                for (qreal x = -60; x <= 60; x += 3) {
                    const QPointF at(cx + x, mid + k * 14 + 4 * qSin(x / 24 + k));
                    x == -60 ? grain.moveTo(at) : grain.lineTo(at);
                }
            }
            stroke(p, grain, ink, 1.4);
        }
        p.restore();
    }
}

void appendDetailPictures(QList<Picture>& list)
{
    const QSizeF tile(256, 350);
    list.append({QStringLiteral("button_brand"), tile, gridTile(QColor(0x17, 0x1a, 0x1d), QColor(0x3b, 0x47, 0x48), [](QPainter& p, const QRectF& a) {
        drawBrandMark(p, QPointF(a.center().x() - 14, a.bottom() - 4), a.height() * 1.1);
    })});
    list.append({QStringLiteral("button_scent"), tile, gridTile(QColor(0x22, 0x14, 0x22), QColor(0x6b, 0x3b, 0x55), [](QPainter& p, const QRectF& a) {
        // Her and his flacons side by side under a faint flower: the counterpart.
        drawScentMotif(p, ScentMotif::Flower, QRectF(a.center().x() - 70, a.top() - 40, 140, 140), withAlpha(Qt::white, 34));
        const QPointF base(a.center().x(), a.bottom() - 4);
        stroke(p, flacon(base - QPointF(30, 0), a.height() * 0.74, 0.52), withAlpha(Qt::white, 185), 1.4);
        stroke(p, flacon(base + QPointF(32, 0), a.height() * 0.6, 0.86), withAlpha(kGold, 230), 1.4);
    })});

    const QSizeF pyramid(250, 360);
    const char* bands[] = {"pyramid_top", "pyramid_middle", "pyramid_bottom"};
    for (int i = 0; i < 3; ++i)
        list.append({QString::fromLatin1(bands[i]), pyramid, [i](QPainter& p, const QSizeF& size) { drawPyramid(p, size, i); }});
    list.append({QStringLiteral("pyramid_accord"), pyramid, [](QPainter& p, const QSizeF& size) { drawPyramid(p, size, -1); }});

    // The toggle icons (39 × 38), dark line art on the white screen with the accent.
    const QColor ink(0x2a, 0x2a, 0x2e);
    list.append({QStringLiteral("button_pyramid"), QSizeF(39, 38), [ink](QPainter& p, const QSizeF&) {
        const qreal apex = 5, base = 33;
        const Triangle shape{19.5, apex, base, 15};
        const QPainterPath outline = shape.slice(apex, base);
        const QPainterPath heart = shape.slice(apex + (base - apex) / 3, apex + 2 * (base - apex) / 3);
        p.fillPath(heart, kGold);
        stroke(p, outline, ink, 1.5);
        stroke(p, heart, ink, 1.2);
    }});
    list.append({QStringLiteral("button_bottle"), QSizeF(39, 38), [ink](QPainter& p, const QSizeF&) {
        const QPainterPath bottle = flacon(QPointF(19.5, 34), 30, 0.72);
        QPainterPath lowerHalf; // the juice in the flacon
        lowerHalf.addRect(0, 22, 39, 16);
        p.fillPath(bottle.intersected(lowerHalf), kGold);
        stroke(p, bottle, ink, 1.5);
    }});
}

// A gold flacon centred `flaconX` from the left, standing `inset` above the bottom, and
// `text` from `textLeft` in light, widely spaced Lato: the logo and the shop's mark.
void wordMark(QPainter& p, const QRectF& area, qreal flaconX, qreal inset, qreal textLeft, int pixelSize, qreal spacing,
    const QString& text)
{
    stroke(p, flacon(QPointF(area.left() + flaconX, area.bottom() - inset), area.height() - 2 * inset, 0.62), kGold, 1.4);
    QFont font(QStringLiteral("Lato"));
    font.setWeight(QFont::Light);
    font.setPixelSize(pixelSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.setFont(font);
    p.setPen(kGold);
    p.drawText(QRectF(area.left() + textLeft, area.top(), area.width() - textLeft, area.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

QList<Picture> pictures()
{
    QList<Picture> list;
    list.append({QStringLiteral("logo"), QSizeF(132, 34), [](QPainter& p, const QSizeF& size) {
        wordMark(p, QRectF(QPointF(0, 0), size), 13, 4, 32, 22, 6, QStringLiteral("OLVY"));
    }});
    list.append({QStringLiteral("button_home"), QSizeF(30, 30), [](QPainter& p, const QSizeF&) {
        QPainterPath house;
        house.moveTo(4, 15);
        house.lineTo(15, 5);
        house.lineTo(26, 15);
        house.moveTo(8, 12);
        house.lineTo(8, 25);
        house.lineTo(22, 25);
        house.lineTo(22, 12);
        house.moveTo(13, 25);
        house.lineTo(13, 18);
        house.lineTo(17, 18);
        house.lineTo(17, 25);
        stroke(p, house, Qt::white, 1.6);
    }});
    // The shop's mark laid over the top-left corner of a shared details picture: under 40 points
    // high, so that it stays in the margin above the fragrance's name.
    list.append({QStringLiteral("share_brand"), QSizeF(180, 36), [](QPainter& p, const QSizeF& size) {
        QPainterPath tag;
        tag.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 0, 0);
        p.fillPath(tag, QColor(0x1c, 0x1a, 0x18));
        wordMark(p, QRectF(QPointF(0, 0), size), 16, 6, 32, 11, 2, QStringLiteral("MAISON VERBENA"));
    }});
    list.append({QStringLiteral("button_sendto"), QSizeF(30, 30), [](QPainter& p, const QSizeF&) {
        QPainterPath envelope;
        envelope.addRoundedRect(QRectF(4, 8, 22, 15), 1.5, 1.5);
        envelope.moveTo(4.5, 9);
        envelope.lineTo(15, 17);
        envelope.lineTo(25.5, 9);
        stroke(p, envelope, Qt::white, 1.6);
    }});

    const auto genderIcon = [](int kind) {
        return [kind](QPainter& p, const QSizeF& size) {
            const qreal s = size.width();
            QPainterPath path;
            const QPointF c(s * 0.42, s * 0.58);
            const qreal r = s * 0.24;
            if (kind != 2) { // a circle with a cross below: feminine
                path.addEllipse(kind == 1 ? QPointF(s / 2, s * 0.38) : c, r, r);
            }
            if (kind == 1) {
                path.moveTo(s / 2, s * 0.38 + r);
                path.lineTo(s / 2, s * 0.94);
                path.moveTo(s * 0.34, s * 0.8);
                path.lineTo(s * 0.66, s * 0.8);
            } else if (kind == 2) { // a circle with an arrow: masculine
                path.addEllipse(c, r, r);
                path.moveTo(c + QPointF(r * 0.72, -r * 0.72));
                path.lineTo(s * 0.9, s * 0.1);
                path.moveTo(s * 0.6, s * 0.1);
                path.lineTo(s * 0.9, s * 0.1);
                path.lineTo(s * 0.9, s * 0.4);
            } else { // shared: both, overlapping
                path.addEllipse(c + QPointF(s * 0.16, -s * 0.16), r, r);
            }
            stroke(p, path, kGold, s / 13);
        };
    };
    list.append({QStringLiteral("female"), QSizeF(26, 26), genderIcon(1)});
    list.append({QStringLiteral("male"), QSizeF(26, 26), genderIcon(2)});
    list.append({QStringLiteral("unisex_shared"), QSizeF(26, 26), genderIcon(0)});
    appendDetailPictures(list);

    list.append({QStringLiteral("intro_background"), QSizeF(1024, 768), [](QPainter& p, const QSizeF& size) {
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, QColor(0xfd, 0xfb, 0xf8));
        g.setColorAt(1, QColor(0xf1, 0xea, 0xe0));
        p.fillRect(QRectF(QPointF(), size), g);
        // Flacons at both sides, clear of the centred text.
        const struct { qreal x, h, ratio; int alpha; } bottles[] = {
            {70, 230, 0.6, 150}, {150, 170, 0.75, 110}, {880, 250, 0.5, 150}, {960, 160, 0.7, 110}};
        for (const auto& b : bottles)
            stroke(p, flacon(QPointF(b.x, size.height() - 70), b.h, b.ratio), withAlpha(kGold, b.alpha), 1.3);
        p.setPen(QPen(withAlpha(kGold, 120), 1));
        p.drawLine(QPointF(20, size.height() - 70), QPointF(size.width() - 20, size.height() - 70));
        // The logo above the welcome.
        stroke(p, flacon(QPointF(size.width() / 2, 160), 84, 0.6), kGold, 1.6);
    }});

    const QColor charcoal(0x1d, 0x1c, 0x1f);
    list.append({QStringLiteral("home_match"), QSizeF(512, 352), homeButton(charcoal, QColor(0x6e, 0x5a, 0x44), [](QPainter& p, const QRectF& a) {
        const QPointF base(a.center().x(), a.bottom() - 12);
        stroke(p, flacon(base - QPointF(52, 0), a.height() * 0.8, 0.6), withAlpha(kGold, 230), 1.6);
        stroke(p, flacon(base + QPointF(52, 0), a.height() * 0.7, 0.72), withAlpha(Qt::white, 170), 1.4);
        QPainterPath link;
        link.moveTo(base + QPointF(-20, -a.height() * 0.35));
        link.cubicTo(base + QPointF(-8, -a.height() * 0.5), base + QPointF(8, -a.height() * 0.5), base + QPointF(20, -a.height() * 0.35));
        stroke(p, link, withAlpha(kGold, 180), 1.2);
    })});
    list.append({QStringLiteral("home_explore"), QSizeF(512, 352), homeButton(charcoal, QColor(0x3f, 0x4a, 0x58), [](QPainter& p, const QRectF& a) {
        drawWheel(p, a);
    })});
    list.append({QStringLiteral("home_scent"), QSizeF(341, 352), homeButton(charcoal, QColor(0x6b, 0x3b, 0x4c), [](QPainter& p, const QRectF& a) {
        stroke(p, flower(a.center() + QPointF(0, 6), a.height() * 0.42, 7), withAlpha(Qt::white, 170), 1.4);
        stroke(p, leaf(a.center() + QPointF(-56, a.height() * 0.44), a.height() * 0.4, -35), withAlpha(kGold, 200), 1.3);
    })});
    list.append({QStringLiteral("home_style"), QSizeF(342, 352), homeButton(charcoal, QColor(0x5a, 0x4b, 0x32), [](QPainter& p, const QRectF& a) {
        const qreal w = a.height() * 0.4, gap = 6;
        const qreal left = a.center().x() - 2 * w - 1.5 * gap;
        const QList<Style>& all = styles();
        for (int i = 0; i < 8; ++i) {
            const int column = i % 4;
            const int row = i / 4;
            const QRectF tile(left + column * (w + gap), a.top() + 2 + row * (w + gap), w, w);
            QLinearGradient g(tile.topLeft(), tile.bottomRight());
            g.setColorAt(0, all[i].dark);
            g.setColorAt(1, all[i].light);
            p.fillRect(tile, g);
            p.setPen(QPen(withAlpha(Qt::white, 90), 1));
            p.drawRect(tile);
        }
    })});
    list.append({QStringLiteral("home_brand"), QSizeF(341, 352), homeButton(charcoal, QColor(0x2f, 0x3e, 0x3c), [](QPainter& p, const QRectF& a) {
        drawBrandMark(p, QPointF(a.center().x(), a.bottom() - 12), a.height());
    })});

    for (const Style& style : styles()) {
        list.append({QStringLiteral("button_") + style.id, QSizeF(256, 360), styleField(style, false)});
        list.append({QStringLiteral("header_") + style.id, QSizeF(1024, 184), styleField(style, true)});
    }

    // Explore collections: wide fields that read both as a 1024 x 184 banner and, cropped to
    // their middle (x 316-708), as a 256 x 120 tile. The banner's centred title and the tile's
    // title low in the crop share the middle column, so the motif stands in the banner's flanks
    // and, small, along the top of the crop, above both titles.
    const struct { const char* name; int style; } explore[] = {
        {"explore_new", 2}, {"explore_fresh", 3}, {"explore_evening", 6}, {"explore_woods", 1}};
    for (const auto& item : explore) {
        Style style = styles()[item.style];
        list.append({QString::fromLatin1(item.name), QSizeF(1024, 184), [style](QPainter& p, const QSizeF& size) {
            fillGradient(p, size, style.dark, style.light);
            glow(p, QPointF(size.width() / 2, size.height() * 0.4), size.height(), withAlpha(style.light.lighter(130), 100));
            const qreal flank = size.width() * 0.28;
            style.motif(p, QRectF(0, 0, flank, size.height()));
            style.motif(p, QRectF(size.width() - flank, 0, flank, size.height()));
            drawFaded(p, QRectF(size.width() * 0.33, 4, size.width() * 0.34, size.height() * 0.28), style.motif);
            shade(p, QRectF(0, size.height() * 0.45, size.width(), size.height() * 0.55), 150, true);
        }});
    }
    return list;
}

int writeInterface(const QDir& folder, QTextStream& err)
{
    for (const Picture& picture : pictures()) {
        if (!writePictureAtBothScales(folder, picture.name, picture.size.toSize(),
                                      [&](QPainter& p) { picture.draw(p, picture.size); }, err))
            return kExitFailed;
    }
    return kExitOk;
}

int run(const QStringList& arguments)
{
    return writeIntoFolder(arguments, "interface", "--bundle-dir", writeInterface);
}

} // namespace

extern const AssetFamily kInterfaceFamily{
    "interface", "--bundle-dir DIR",
    "the screens' pictures: logo, bar buttons, home buttons, style tiles and banners, explore tiles, gender icons, the details grid's brand and scent tiles, the notes pyramid and its toggles",
    run};

} // namespace olvy::assets
