#include "ImageManager.h"

#include "content/BackgroundThread.h"
#include "content/PictureCheck.h"
#include "data/DataUpdateManager.h"
#include "data/FragranceManager.h"
#include "data/ReadOnlyConnection.h"
#include "data/UserLanguage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SystemLog.h"
#include "platform/net/Transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <map>

namespace olvy {

namespace {

// What one picture transfer may take: no bottle picture comes near either.
constexpr TransferLimits kPictureLimits{.maxBodyBytes = 10 << 20, .totalTimeoutMs = 120000};

// Picture names come from a downloaded catalogue: only a plain file name may be joined to a
// folder or an address.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String(".."))
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The usable name of a picture, or none (with one log line when the catalogue gave a hostile one).
std::optional<QString> usableName(const OptionalText& name)
{
    if (!name || name->isEmpty())
        return std::nullopt;
    if (!isPlainFileName(*name)) {
        SystemLog::write(QStringLiteral("skipping picture name that is not a plain file name: %1").arg(name->toHtmlEscaped()));
        return std::nullopt;
    }
    return name;
}

QString bundlePath(const QString& name)
{
    return Bundle::mainBundle().pathForResource(QStringLiteral("fragrance images/") + QString(name).remove(QStringLiteral(".jpg")),
                                                QStringLiteral("jpg"));
}

std::optional<QByteArray> loadPicture(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(kPictureLimits.maxBodyBytes + 1);
    if (!isUsablePicture(bytes))
        return std::nullopt;
    return bytes;
}

} // namespace

ImageManager& ImageManager::sharedInstance()
{
    // One store per caches folder and bundle: a running application only ever sees one pair, a
    // test that moves OLVY_HOME gets a store of its own. Stores are never destroyed, since
    // transfers and scans may still hold them at exit.
    static std::mutex mutex;
    static auto* stores = new std::map<QString, std::unique_ptr<ImageManager>>();
    const QString cacheDirectory = FileSystem::cachesDirectory();
    const QString bundle = Bundle::mainBundle().resourcePath();
    std::lock_guard lock(mutex);
    std::unique_ptr<ImageManager>& store = (*stores)[cacheDirectory + QLatin1Char('\n') + bundle];
    if (!store) {
        const QString config = Bundle::mainBundle().pathForResource(QStringLiteral("perfume-config"), QStringLiteral("plist"));
        store = std::make_unique<ImageManager>(cacheDirectory, PropertyList::dictionaryWithContentsOfFile(config));
    }
    return *store;
}

ImageManager::ImageManager(QString cacheDirectory, QVariantMap config)
    : m_cacheDirectory(std::move(cacheDirectory))
    , m_config(std::move(config))
    , m_refused(QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("refused_pictures.txt")))
{
}

ImageManager::~ImageManager()
{
    std::lock_guard lock(m_mutex);
    if (m_downloadConnection)
        m_downloadConnection->cancel();
}

bool ImageManager::isDownloading() const
{
    std::lock_guard lock(m_mutex);
    return m_downloading;
}

QString ImageManager::cachePath(const QString& name) const
{
    return QDir(m_cacheDirectory).filePath(name);
}

bool ImageManager::isAvailable(const OptionalText& name) const
{
    return name && isPlainFileName(*name)
        && (QFileInfo::exists(cachePath(*name)) || !bundlePath(*name).isEmpty());
}

bool ImageManager::fragranceMediumImageAvailable(const Fragrance& fragrance) const
{
    return isAvailable(fragrance.mediumImage);
}

bool ImageManager::fragranceLargeImageAvailable(const Fragrance& fragrance) const
{
    return isAvailable(fragrance.largeImage);
}

std::optional<QByteArray> ImageManager::largeImageforFragrance(const Fragrance& fragrance) const
{
    const auto name = usableName(fragrance.largeImage);
    if (!name)
        return std::nullopt;
    if (auto picture = loadPicture(bundlePath(*name)))
        return picture;
    return loadPicture(cachePath(*name));
}

std::optional<QByteArray> ImageManager::mediumImageforFragrance(const Fragrance& fragrance) const
{
    // A large picture that comes with the bundle serves in the medium place too.
    if (const auto large = usableName(fragrance.largeImage)) {
        if (auto picture = loadPicture(bundlePath(*large)))
            return picture;
    }
    const auto name = usableName(fragrance.mediumImage);
    if (!name)
        return std::nullopt;
    return loadPicture(cachePath(*name));
}

void ImageManager::downloadMediumImageForFragrance(const Fragrance& fragrance)
{
    queueImage(fragrance.mediumImage);
}

void ImageManager::downloadLargeImageForFragrance(const Fragrance& fragrance)
{
    queueImage(fragrance.largeImage);
}

void ImageManager::downloadMissingImages()
{
    const QList<Fragrance> fragrances = FragranceManager().allFragrancesForLanguage(currentUserLanguage());
    const OptionalDate catalogue = DataUpdateManager().lastUpdateDate();
    {
        std::lock_guard lock(m_mutex);
        m_refused.useCatalogue(catalogue ? QString::number(catalogue->toSecsSinceEpoch()) : QStringLiteral("none"));
    }
    for (const Fragrance& fragrance : fragrances) {
        if (!fragranceMediumImageAvailable(fragrance))
            downloadMediumImageForFragrance(fragrance);
        if (!fragranceLargeImageAvailable(fragrance))
            downloadLargeImageForFragrance(fragrance);
    }
}

void ImageManager::downloadMissingImagesInBackground()
{
    BackgroundThread::start([this] {
        // The scan reads the catalogue through a read-only connection of its own: however long
        // its read takes, the interface's queries on the shared connection never wait for it.
        // When that file cannot be opened, the shared connection gives the same rows.
        ReadOnlyConnection connection;
        connection.openCurrent();
        const ReadOnlyConnection::Use use(connection);
        downloadMissingImages();
    });
}

void ImageManager::queueImage(const OptionalText& name)
{
    const auto usable = usableName(name);
    if (!usable)
        return;
    std::lock_guard lock(m_mutex);
    if (m_refused.contains(*usable))
        return;
    // A scan that runs again (the periodic retry) while one still downloads queues nothing twice.
    if ((m_downloading && m_currentItem == *usable) || std::find(m_downloadQueue.begin(), m_downloadQueue.end(), *usable) != m_downloadQueue.end())
        return;
    m_downloadQueue.push_back(*usable);
    if (!m_downloading) {
        m_downloading = true;
        downloadNextImage();
    }
}

bool ImageManager::downloadNextImage()
{
    if (m_downloadQueue.empty()) {
        m_downloading = false;
        return false;
    }
    m_currentItem = m_downloadQueue.front();
    m_downloadQueue.pop_front();
    m_statusCode = 0;
    m_imageData.reset();

    QString address = m_config.value(QStringLiteral("image_location")).toString();
    const qsizetype slot = address.indexOf(QLatin1String("%@"));
    if (slot >= 0)
        address.replace(slot, 2, QString::fromLatin1(QUrl::toPercentEncoding(m_currentItem)));
    // Every event comes on the main thread, which keeps running until the queue is empty.
    m_downloadConnection = Transfer::create(QUrl(address), {
        .response = [this](int statusCode) { receivedResponse(statusCode); },
        .data = [this](const QByteArray& chunk) { receivedData(chunk); },
        .finished = [this] { transferEnded(true); },
        .failed = [this](const QString&) { transferEnded(false); },
        .refused = [this](const QString& reason) { transferRefused(reason); },
    }, kPictureLimits);
    m_downloadConnection->start();
    return true;
}

void ImageManager::receivedResponse(int statusCode)
{
    std::lock_guard lock(m_mutex);
    m_statusCode = statusCode;
}

void ImageManager::receivedData(const QByteArray& chunk)
{
    std::lock_guard lock(m_mutex);
    if (m_statusCode != 200) // an error page is never kept, so it is not gathered either
        return;
    if (!m_imageData)
        m_imageData = QByteArray();
    m_imageData->append(chunk);
}

void ImageManager::transferEnded(bool finished)
{
    bool more;
    bool stored = false;
    {
        std::lock_guard lock(m_mutex);
        if (finished)
            stored = storeCurrentItem();
        m_imageData.reset();
        m_downloadConnection.reset();
        more = downloadNextImage();
    }
    // Posted outside the lock: an observer may queue again.
    if (stored)
        NotificationCenter::defaultCenter().post(kImageManagerPictureStored);
    if (!more)
        NotificationCenter::defaultCenter().post(kImageManagerQueueComplete);
}

void ImageManager::transferRefused(const QString& reason)
{
    {
        std::lock_guard lock(m_mutex);
        refuseCurrentItem(reason);
    }
    transferEnded(false);
}

void ImageManager::refuseCurrentItem(const QString& reason)
{
    SystemLog::write(QStringLiteral("picture %1 not stored: %2").arg(m_currentItem, reason));
    m_refused.add(m_currentItem);
}

bool ImageManager::storeCurrentItem()
{
    // Only an answer with status 200 gathered a body.
    if (!m_imageData || m_imageData->isEmpty())
        return false;
    const std::optional<PictureSize> size = completePictureSize(*m_imageData);
    if (!size) {
        refuseCurrentItem(QStringLiteral("the answer is not a picture"));
        return false;
    }
    if (!isUsablePicture(*m_imageData)) {
        refuseCurrentItem(QStringLiteral("its stated size %1 × %2 is more than %3 × %3")
                              .arg(size->width).arg(size->height).arg(kLargestPictureSide));
        return false;
    }
    const QString path = cachePath(m_currentItem);
    if (!FileSystem::writeAtomically(path, *m_imageData)) {
        SystemLog::write(QStringLiteral("picture %1 not stored: cannot write %2").arg(m_currentItem, path));
        return false;
    }
    return true;
}

} // namespace olvy
