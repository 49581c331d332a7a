#include "platform/ui/PictureCache.h"

#include "platform/foundation/SystemLog.h"

#include <QBuffer>
#include <QImageReader>

namespace olvy {

PictureCache::Content PictureCache::Content::of(const QByteArray& encoded)
{
    return {qHash(encoded), encoded.size()};
}

PictureCache& PictureCache::shared()
{
    static PictureCache cache;
    return cache;
}

PictureCache::PictureCache(qsizetype budgetBytes)
    : m_pictures(budgetBytes)
{
}

QImage blendable(QImage pixels)
{
    const QImage::Format format = pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (!pixels.isNull() && pixels.format() != format)
        pixels.convertTo(format);
    return pixels;
}

QImage PictureCache::decoded(const QByteArray& encoded, const Content& content, QSize size, const QString& name)
{
    const Key key{content, size};
    {
        QMutexLocker lock(&m_mutex);
        if (const QImage* found = m_pictures.object(key))
            return *found;
    }
    // Decoded outside the lock: another thread's picture need not wait for this one.
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer);
    // A JPEG shown at half its size or less is decoded at a half, a quarter or an eighth (the
    // decoder then skips the detail that would be dropped); the rest of the way is a smooth
    // scaling, quicker than the reader's own at the sizes cards are shown.
    const QSize whole = reader.size();
    if (reader.format() == "jpeg" && size.isValid()) {
        int reduction = 1;
        while (reduction < 8 && whole.width() >= size.width() * reduction * 2 && whole.height() >= size.height() * reduction * 2)
            reduction *= 2;
        if (reduction > 1)
            reader.setScaledSize(QSize((whole.width() + reduction - 1) / reduction, (whole.height() + reduction - 1) / reduction));
    }
    QImage pixels = blendable(reader.read());
    if (pixels.isNull())
        SystemLog::write(QStringLiteral("picture %1 cannot be decoded: %2").arg(name, reader.errorString()));
    else if (size.isValid() && pixels.size() != size)
        pixels = pixels.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QMutexLocker lock(&m_mutex);
    // A failure stays as an empty entry of the smallest cost, so it is neither decoded nor
    // logged again on every frame.
    m_pictures.insert(key, new QImage(pixels), qMax<qsizetype>(1, pixels.sizeInBytes()));
    return pixels;
}

qsizetype PictureCache::bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_pictures.totalCost();
}

qsizetype PictureCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_pictures.count();
}

} // namespace olvy
