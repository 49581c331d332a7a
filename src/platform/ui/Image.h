#pragma once

#include "platform/ui/PictureCache.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <mutex>

class QPainter;
class QRectF;

namespace olvy {

// A picture with its point size. Pixels may be denser than points: a "name@2x" file holds
// two pixels per point, so it is drawn at half its pixel size and stays crisp on a scaled canvas.
class Image {
public:
    Image() = default;
    Image(QImage pixels, qreal scale, QString name = {});

    // A picture of the application bundle by name ("logo", "1.jpg"): the @2x file when there is
    // one, else the plain file; PNG, then JPEG, when the name has no extension. Looked up in the
    // bundle folder and its images/ folder; cached. A name that matches nothing gives a null image.
    static Image named(const QString& name);
    // Starts decoding the picture `named(name)` gives on a thread of its own, for a screen that
    // is still to be built; `named` then waits for that decode rather than doing it again.
    // The decode's end: its owner waits for it when letting it go (none when already cached).
    [[nodiscard]] static std::future<void> prepareNamed(const QString& name);
    // The pictures `named` gives for `names`, decoded one after another on a thread of their
    // own while nothing waits for them (a screen asking for one meanwhile waits only for the one
    // under way, and decodes one not begun itself); returns at once. At exit the thread stops
    // after the picture under way.
    static void prefetch(const QStringList& names);
    // Returns when every picture asked for so far by prefetch is decoded.
    static void waitForPrefetched();
    // A picture file; a file name ending in "@2x" before the extension is taken as two pixels per point.
    static Image fromFile(const QString& path);
    // Encoded JPEG or PNG bytes, one pixel per point, read only as far as their size until the
    // picture is drawn; then decoded at the pixel size it is drawn at (a 500 x 700 bottle shown
    // 169 x 236 points at 1x decodes to 169 x 236 pixels) and kept in the picture cache. Null
    // when the bytes do not begin a picture the reader knows.
    static Image fromEncoded(const QByteArray& encoded, QString name = {});

    bool isNull() const { return m_pixelSize.isEmpty(); }
    QSizeF size() const;
    qreal scale() const { return m_scale; }
    // Every pixel of the picture (an encoded one decoded at its own size).
    QImage pixels() const;
    // The bundle name or file name the picture came from, for the automation tree.
    const QString& name() const { return m_name; }

    // Paints the picture over `target` with the painter's transform and hints. An encoded
    // picture is decoded at the pixels `target` covers on the device when that is fewer than its
    // own (and it is not turned); a larger target scales up its own pixels. Only the visible part
    // is drawn: a clear margin costs nothing, however the picture is turned or scaled.
    void draw(QPainter& painter, const QRectF& target) const;
    // Where the picture drawn over `target` shows anything: `target` less the margin in which
    // every pixel is fully transparent (found once per picture; an encoded picture is taken whole).
    QRectF visiblePart(const QRectF& target) const;

private:
    struct Encoded {
        QByteArray bytes;
        PictureCache::Content content;
    };
    QImage decodedAt(QSize size) const;
    // The pixels holding anything, with the transparent ones just round them that smoothing
    // reads, so that the part draws exactly as the whole.
    QRect visiblePixels() const;

    // draw() of a turned picture whose visible part has a clear margin all round.
    void drawTurned(QPainter& painter, const QRectF& target, const QRect& part) const;

    // The visible pixels, found the first time they are asked for; shared by the copies.
    struct Coverage {
        std::once_flag scanned;
        QRect pixels;
        // Whether clear pixels surround them inside the picture, as wide as smoothing reads.
        bool clearMargin = false;
        // How far from the picture's centre they reach, in pixels, with that margin.
        qreal reach = 0;
    };

    QImage m_pixels;
    // Set instead of m_pixels for an encoded picture; shared by the copies of the image.
    std::shared_ptr<const Encoded> m_encoded;
    std::shared_ptr<Coverage> m_coverage;
    QSize m_pixelSize;
    qreal m_scale = 1;
    QString m_name;
};

} // namespace olvy
