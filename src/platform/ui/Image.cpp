#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

#include <memory>

namespace olvy {

Image::Image(QImage pixels, qreal scale, QString name)
    : m_pixels(std::move(pixels))
    , m_pixelSize(m_pixels.size())
    , m_scale(scale > 0 ? scale : 1)
    , m_name(std::move(name))
{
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
        painter.drawImage(target, m_pixels);
        return;
    }
    QSize size = m_pixelSize;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() <= QTransform::TxScale) {
        const QSize covered = toDevice.mapRect(target).size().toSize();
        if (!covered.isEmpty() && covered.width() <= size.width() && covered.height() <= size.height())
            size = covered;
    }
    painter.drawImage(target, decodedAt(size));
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
struct NamedPictures {
    QMutex mutex;
    QHash<QString, std::shared_future<Image>> pictures;
};

NamedPictures& namedPictures()
{
    static NamedPictures store;
    return store;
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

} // namespace

Image Image::named(const QString& name)
{
    if (name.isEmpty())
        return {};
    NamedPictures& store = namedPictures();
    const QString root = Bundle::mainBundle().resourcePath();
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
