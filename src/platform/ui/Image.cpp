#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Services.h"
#include "platform/ui/RowRuns.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <memory>

namespace olvy {

namespace {

// Draws `pixels` over `target`. Where they land on the device pixel for pixel at whole pixels
// (a 2x picture on a 2x canvas), smoothing would only resample them onto themselves: they are
// blended in unchanged instead, the same picture at a fraction of the cost.
void drawPixels(QPainter& painter, const QRectF& target, const QImage& pixels, const QRect& part)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() <= QTransform::TxScale && painter.testRenderHint(QPainter::SmoothPixmapTransform)) {
        const QRectF covered = device.mapRect(target);
        const QPointF corner = covered.topLeft();
        constexpr qreal kExact = 1e-6;
        const bool whole = qAbs(corner.x() - qRound(corner.x())) < kExact && qAbs(corner.y() - qRound(corner.y())) < kExact;
        if (whole && qAbs(covered.width() - part.width()) < kExact && qAbs(covered.height() - part.height()) < kExact) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, pixels, part);
            painter.restore();
            return;
        }
    }
    // Resampled, a picture the size of a card costs less than waking the painting threads.
    paintInRowRuns(painter, target, [&] { painter.drawImage(target, pixels, part); });
}

// Where `argb` (premultiplied, as a picture with an alpha channel is held) holds anything: the
// smallest rectangle round every pixel that is not fully transparent, and how far the farthest
// of them reaches from the picture's centre.
struct OpaqueExtent {
    QRect bounds;
    qreal reach = 0;
};

OpaqueExtent opaqueExtent(const QImage& argb)
{
    const QPointF centre(argb.width() / 2.0, argb.height() / 2.0);
    int left = argb.width(), right = -1, top = -1, bottom = -1;
    qreal farthest = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = 0;
        while (first < argb.width() && qAlpha(row[first]) == 0)
            ++first;
        if (first == argb.width())
            continue;
        int last = argb.width() - 1;
        while (qAlpha(row[last]) == 0)
            --last;
        left = qMin(left, first);
        right = qMax(right, last);
        if (top < 0)
            top = y;
        bottom = y;
        // The row's outer corners: its end pixels' edges farthest from the centre.
        const qreal dx = qMax(centre.x() - first, last + 1 - centre.x());
        const qreal dy = qMax(centre.y() - y, y + 1 - centre.y());
        farthest = qMax(farthest, dx * dx + dy * dy);
    }
    if (top < 0)
        return {};
    return {QRect(QPoint(left, top), QPoint(right, bottom)), std::sqrt(farthest)};
}

} // namespace

Image::Image(QImage pixels, qreal scale, QString name)
    : m_pixels(blendable(std::move(pixels)))
    , m_pixelSize(m_pixels.size())
    , m_scale(scale > 0 ? scale : 1)
    , m_name(std::move(name))
{
    if (m_pixels.hasAlphaChannel())
        m_coverage = std::make_shared<Coverage>();
}

QRect Image::visiblePixels() const
{
    const QRect all(QPoint(), m_pixelSize);
    if (!m_coverage)
        return all;
    std::call_once(m_coverage->scanned, [this] {
        // Two clear pixels kept on each side: what a smoothed or enlarged edge blends with.
        constexpr int kSmoothingReach = 2;
        const OpaqueExtent found = opaqueExtent(m_pixels);
        if (found.bounds.isEmpty())
            return;
        const QRect around = found.bounds.adjusted(-kSmoothingReach, -kSmoothingReach, kSmoothingReach, kSmoothingReach);
        const QRect whole(QPoint(), m_pixelSize);
        m_coverage->pixels = around & whole;
        m_coverage->clearMargin = whole.contains(around);
        m_coverage->reach = found.reach + kSmoothingReach;
    });
    return m_coverage->pixels;
}

void Image::drawTurned(QPainter& painter, const QRectF& target, const QRect& part) const
{
    // Turned, every pixel is resampled and the rectangle's edges rasterised with coverage. The
    // clear margin round the visible part makes the edge itself, so the rectangle is filled
    // without antialiasing; a round picture is filled only inside the circle holding its visible
    // pixels. Either leaves out only pixels that would blend in nothing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_coverage->reach < std::hypot(part.width(), part.height()) / 2) {
        QPainterPath circle;
        circle.addEllipse(target.center(), m_coverage->reach * target.width() / m_pixelSize.width(),
            m_coverage->reach * target.height() / m_pixelSize.height());
        painter.setClipPath(circle, Qt::IntersectClip);
    }
    drawPixels(painter, visiblePart(target), m_pixels, part);
    painter.restore();
}

QRectF Image::visiblePart(const QRectF& target) const
{
    const QRect part = visiblePixels();
    if (part.isEmpty() || isNull())
        return {};
    const qreal sx = target.width() / m_pixelSize.width();
    const qreal sy = target.height() / m_pixelSize.height();
    return QRectF(target.x() + part.x() * sx, target.y() + part.y() * sy, part.width() * sx, part.height() * sy);
}

Image Image::fromEncoded(const QByteArray& encoded, QString name)
{
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || size.isEmpty())
        return {};
    Image image;
    image.m_encoded = std::make_shared<const Encoded>(Encoded{encoded, PictureCache::Content::of(encoded)});
    image.m_pixelSize = size;
    image.m_name = std::move(name);
    return image;
}

QSizeF Image::size() const
{
    return QSizeF(m_pixelSize.width() / m_scale, m_pixelSize.height() / m_scale);
}

QImage Image::pixels() const
{
    return m_encoded ? decodedAt(m_pixelSize) : m_pixels;
}

QImage Image::decodedAt(QSize size) const
{
    return PictureCache::shared().decoded(m_encoded->bytes, m_encoded->content, size, m_name);
}

void Image::draw(QPainter& painter, const QRectF& target) const
{
    if (isNull())
        return;
    if (!m_encoded) {
        const QRect part = visiblePixels();
        if (part.isEmpty())
            return;
        if (m_coverage && m_coverage->clearMargin && painter.deviceTransform().type() >= QTransform::TxRotate)
            drawTurned(painter, target, part);
        else
            drawPixels(painter, visiblePart(target), m_pixels, part);
        return;
    }
    QSize size = m_pixelSize;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() <= QTransform::TxScale) {
        const QSize covered = toDevice.mapRect(target).size().toSize();
        if (!covered.isEmpty() && covered.width() <= size.width() && covered.height() <= size.height())
            size = covered;
    }
    const QImage decoded = decodedAt(size);
    drawPixels(painter, target, decoded, decoded.rect());
}

Image Image::fromFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage pixels = reader.read();
    if (pixels.isNull())
        return {};
    const QFileInfo info(path);
    const qreal scale = info.completeBaseName().endsWith(QLatin1String("@2x")) ? 2 : 1;
    return Image(std::move(pixels), scale, info.fileName());
}

namespace {

// The bundle's pictures by bundle folder and name. The entry of a picture is made before it is
// decoded, so whoever asks for it meanwhile waits for that decode instead of decoding it again.
// A service: its prefetch thread converts pictures through Qt's own thread pool, so it is
// waited for before the application goes.
struct NamedPictures {
    QMutex mutex;
    QHash<QString, std::shared_future<Image>> pictures;
    // The thread of Image::prefetch.
    std::atomic_bool stopping = false;
    QThreadPool ahead;

    NamedPictures() { ahead.setMaxThreadCount(1); }
    void stopWorkers() { stopping = true; }
    void joinWorkers() { ahead.waitForDone(); }
};

NamedPictures& namedPictures()
{
    return Services::shared().get<NamedPictures>();
}

QString namedKey(const QString& root, const QString& name)
{
    return root + QLatin1Char('\n') + name;
}

Image findNamed(const QString& root, const QString& name)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix().toLower();
    const bool hasExtension = suffix == QLatin1String("png") || suffix == QLatin1String("jpg")
        || suffix == QLatin1String("jpeg");
    const QString base = hasExtension ? name.left(name.size() - suffix.size() - 1) : name;
    const QStringList extensions = hasExtension ? QStringList{info.suffix()}
                                                : QStringList{QStringLiteral("png"), QStringLiteral("jpg")};
    for (const QString& folder : {root, QDir(root).filePath(QStringLiteral("images"))}) {
        for (const QString& extension : extensions) {
            for (const QString& variant : {base + QLatin1String("@2x"), base}) {
                const QString path = QDir(folder).filePath(variant + QLatin1Char('.') + extension);
                if (!QFileInfo::exists(path))
                    continue;
                if (const Image found = Image::fromFile(path); !found.isNull())
                    return Image(found.pixels(), found.scale(), name);
            }
        }
    }
    return {};
}

// Image::named for the bundle folder `root`.
Image namedIn(const QString& root, const QString& name)
{
    if (name.isEmpty())
        return {};
    NamedPictures& store = namedPictures();
    const QString key = namedKey(root, name);
    std::shared_future<Image> known;
    std::promise<Image> decoded;
    {
        QMutexLocker lock(&store.mutex);
        const auto found = store.pictures.constFind(key);
        if (found != store.pictures.constEnd())
            known = *found;
        else
            store.pictures.insert(key, decoded.get_future().share());
    }
    // Waited for unlocked, so that asking for other pictures never waits behind this decode.
    if (known.valid())
        return known.get();
    Image image = findNamed(root, name);
    decoded.set_value(image);
    return image;
}

} // namespace

Image Image::named(const QString& name)
{
    return namedIn(Bundle::mainBundle().resourcePath(), name);
}

void Image::prefetch(const QStringList& names)
{
    if (names.isEmpty())
        return;
    // The bundle folder is read here: the main thread may point the bundle elsewhere meanwhile.
    NamedPictures& store = namedPictures();
    store.ahead.start([&store, root = Bundle::mainBundle().resourcePath(), names] {
        for (const QString& name : names) {
            if (store.stopping)
                return;
            namedIn(root, name);
        }
    });
}

void Image::waitForPrefetched()
{
    namedPictures().ahead.waitForDone();
}

std::future<void> Image::prepareNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    NamedPictures& store = namedPictures();
    const QString root = Bundle::mainBundle().resourcePath();
    const QString key = namedKey(root, name);
    auto decoded = std::make_shared<std::promise<Image>>();
    QMutexLocker lock(&store.mutex);
    if (store.pictures.contains(key))
        return {};
    store.pictures.insert(key, decoded->get_future().share());
    return std::async(std::launch::async, [decoded, root, name] { decoded->set_value(findNamed(root, name)); });
}

} // namespace olvy
