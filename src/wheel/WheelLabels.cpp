#include "wheel/WheelLabels.h"

#include "app/Colors.h"
#include "app/FamilyTable.h"
#include "app/OlvyBaseViewController.h"
#include "platform/ui/Font.h"
#include "wheel/WheelGeometry.h"

#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>

namespace olvy {

namespace {

// Room left on each side of a name, between hub and rim.
constexpr qreal kNameMargin = 13;
constexpr qreal kLargestPixels = 11;
constexpr qreal kSmallestPixels = 7;

QFont capitals(qreal pixels, qreal spacing)
{
    QFont font = Font::avenirBlack(pixels);
    font.setPixelSize(int(pixels));
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The largest capitals, from 11 down to 7 pixels, in which `name` fits `room`.
QFont fittingFont(const QString& name, qreal room)
{
    qreal pixels = kLargestPixels;
    QFont font = capitals(pixels, 1.1);
    while (pixels > kSmallestPixels && QFontMetricsF(font).horizontalAdvance(name) > room)
        font = capitals(--pixels, 0.9);
    return font;
}

void drawName(QPainter& painter, const QString& name, int segment)
{
    const qreal inner = wheel::kHubRadius;
    const qreal room = wheel::kSegmentOuterRadius - inner - 2 * kNameMargin;
    const QFont font = fittingFont(name, room);
    const QFontMetricsF metrics(font);
    const QColor colour = FamilyTable::entryForSegment(segment).color();
    painter.save();
    painter.translate(wheel::kDiameter / 2, wheel::kDiameter / 2);
    painter.rotate(wheel::segmentStartDegrees(segment) + wheel::kSegmentDegrees / 2);
    painter.setFont(font);
    painter.setPen(Colors::luminance(colour) > 0.45 ? QColor(0x3a, 0x33, 0x2a) : QColor(Qt::white));
    const qreal left = inner + kNameMargin + (room - metrics.horizontalAdvance(name)) / 2;
    painter.drawText(QPointF(left, (metrics.ascent() - metrics.descent()) / 2), name);
    painter.restore();
}

} // namespace

QStringList WheelLabels::namesForSegments()
{
    QStringList names;
    for (int segment = 0; segment < FamilyTable::kFamilyCount; ++segment)
        names << localizedString(FamilyTable::entryForSegment(segment).exploreTitleKey).toUpper();
    return names;
}

Image WheelLabels::drawnOnto(const Image& disc, const QStringList& names)
{
    if (disc.isNull())
        return disc;
    // Every wheel screen labels the same disc in the shopper's language: the last labelled
    // disc is kept, so building the screen again does not copy and letter the whole disc anew.
    static QMutex mutex;
    static struct {
        qint64 disc = 0;
        QStringList names;
        Image labelled;
    } last;
    const qint64 discKey = disc.pixels().cacheKey();
    QMutexLocker lock(&mutex);
    if (!last.labelled.isNull() && last.disc == discKey && last.names == names)
        return last.labelled;
    QImage pixels = disc.pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The painter then works in the picture's points, at its own density.
    pixels.setDevicePixelRatio(disc.scale());
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int segment = 0; segment < FamilyTable::kFamilyCount && segment < names.size(); ++segment) {
        if (!names[segment].isEmpty())
            drawName(painter, names[segment], segment);
    }
    painter.end();
    last = {discKey, names, Image(pixels, disc.scale(), disc.name())};
    return last.labelled;
}

} // namespace olvy
