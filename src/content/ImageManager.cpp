#include "ImageManager.h"

#include "content/BackgroundThread.h"
#include "content/ContentState.h"
#include "content/PictureCheck.h"
#include "data/DataUpdateManager.h"
#include "data/FragranceManager.h"
#include "data/ReadOnlyConnection.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/SystemLog.h"
#include "platform/net/Transfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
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

bool isNamed(const OptionalText& name)
{
    return name && !name->isEmpty();
}

// The usable name of a picture, or none (with one log line when the catalogue gave a hostile one).
std::optional<QString> usableName(const OptionalText& name)
{
    if (!isNamed(name))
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

namespace {

// The stores of the process, one per caches folder and bundle: a running application only
// ever sees one pair, a test that moves OLVY_HOME gets a store of its own. A service, so that
// the stores go only once the scans that use them have been waited for.
struct ImageStores {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<ImageManager>> stores;
};

} // namespace

ImageManager& ImageManager::sharedInstance()
{
    ImageStores& all = Services::shared().get<ImageStores>();
    const QString cacheDirectory = FileSystem::cachesDirectory();
    const QString bundle = Bundle::mainBundle().resourcePath();
    std::lock_guard lock(all.mutex);
    std::unique_ptr<ImageManager>& store = all.stores[cacheDirectory + QLatin1Char('\n') + bundle];
    if (!store) {
        const QString config = Bundle::mainBundle().pathForResource(QStringLiteral("perfume-config"), QStringLiteral("plist"));
        store = std::make_unique<ImageManager>(cacheDirectory, PropertyList::dictionaryWithContentsOfFile(config));
    }
    return *store;
}

// What one transfer brought; touched only by its events, on the main thread.
struct ImageManager::Download {
    QString name;
    QString host;
    int statusCode = 0;
    QByteArray body;
};

ImageManager::ImageManager(QString cacheDirectory, QVariantMap config, HostBackOff::Policy backOff)
    : m_cacheDirectory(std::move(cacheDirectory))
    , m_config(std::move(config))
    , m_refused(QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("refused_pictures.txt")))
    , m_backOff(backOff)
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
    return m_downloading && !m_waitingForHost;
}

qsizetype ImageManager::queuedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.waitingCount();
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
    QElapsedTimer scan;
    scan.start();
    const QList<Fragrance> fragrances = FragranceManager().stockedFragrancePictures();
    const OptionalDate catalogue = DataUpdateManager().lastUpdateDate();
    const QString catalogueStamp = catalogue ? QString::number(catalogue->toSecsSinceEpoch()) : QStringLiteral("none");
    m_refused.useCatalogue(catalogueStamp);
    m_summary.useCatalogue(catalogueStamp);
    resumeWaitingQueue();
    int missing = 0;
    for (const Fragrance& fragrance : fragrances) {
        if (!fragranceMediumImageAvailable(fragrance)) {
            missing += isNamed(fragrance.mediumImage);
            downloadMediumImageForFragrance(fragrance);
        }
        if (!fragranceLargeImageAvailable(fragrance)) {
            missing += isNamed(fragrance.largeImage);
            downloadLargeImageForFragrance(fragrance);
        }
    }
    SystemLog::write(QStringLiteral("picture scan: %1 pictures missing of %2 fragrances, queued in %3 s")
                         .arg(missing)
                         .arg(fragrances.size())
                         .arg(double(scan.elapsed()) / 1000.0, 0, 'f', 2));
    // With nothing to fetch, the scan's summary comes now; else once the queue has run empty.
    if (!isDownloading() && queuedCount() == 0)
        reportSummary();
}

void ImageManager::reportSummary()
{
    const PictureSummary::Counts counts = m_summary.take();
    SystemLog::write(QStringLiteral("pictures: %1 stored, %2 missing on the server, %3 refused").arg(counts.stored).arg(counts.missing).arg(counts.refused));
    ContentState::recordPictures(counts.stored, counts.missing, counts.refused);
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
    if (m_refused.contains(*usable)) {
        m_summary.addRefused();
        return;
    }
    std::lock_guard lock(m_mutex);
    // A scan that runs again while the queue is worked off queues nothing twice.
    if (!m_queue.append(*usable) || m_downloading)
        return;
    m_downloading = true;
    downloadNextImage();
}

void ImageManager::resumeWaitingQueue()
{
    std::lock_guard lock(m_mutex);
    m_backOff.forgetAll();
    if (!m_waitingForHost)
        return;
    m_waitingForHost = false;
    downloadNextImage();
}

bool ImageManager::downloadNextImage()
{
    const std::optional<QString> name = m_queue.takeFirst();
    if (!name) {
        m_downloading = false;
        return false;
    }
    QString address = m_config.value(QStringLiteral("image_location")).toString();
    const qsizetype slot = address.indexOf(QLatin1String("%@"));
    if (slot >= 0)
        address.replace(slot, 2, QString::fromLatin1(QUrl::toPercentEncoding(*name)));
    const QUrl url(address);
    auto download = std::make_shared<Download>(Download{.name = *name, .host = url.authority(), .statusCode = 0, .body = {}});
    // Every event comes on the main thread, which keeps running until the queue is empty.
    TransferEvents events;
    events.response = [download](int statusCode) { download->statusCode = statusCode; };
    events.data = [download](const QByteArray& chunk) {
        if (download->statusCode == 200) // an error page is never kept, so it is not gathered either
            download->body.append(chunk);
    };
    events.finished = [this, download] { transferEnded(*download, End::Finished, {}); };
    events.failed = [this, download](const QString& error) { transferEnded(*download, End::Failed, error); };
    events.refused = [this, download](const QString& reason) { transferEnded(*download, End::Refused, reason); };
    m_downloadConnection = Transfer::create(url, std::move(events), kPictureLimits);
    m_downloadConnection->start();
    return true;
}

void ImageManager::transferEnded(const Download& download, End end, const QString& reason)
{
    // What the answer is worth is settled outside the lock: it may write to the disk.
    const bool stored = end == End::Finished && store(download);
    if (stored)
        m_summary.addStored();
    if (end == End::Refused)
        refuse(download.name, reason);
    // The server has no such picture: named once per catalogue, asked for again by each scan.
    if (end == End::Finished && download.statusCode >= 400 && download.statusCode < 500 && m_summary.addMissing(download.name))
        SystemLog::warning(QStringLiteral("picture %1 missing on the server (HTTP %2)").arg(download.name).arg(download.statusCode));
    // No answer, or a server in trouble, counts against the host; any other answer for it.
    const bool hostFailed = end == End::Failed || (end == End::Finished && download.statusCode >= 500);
    bool more = true;
    {
        std::lock_guard lock(m_mutex);
        m_downloadConnection.reset();
        const bool wasBackingOff = m_backOff.isBackingOff(download.host);
        const std::chrono::milliseconds wait = hostFailed ? m_backOff.failed(download.host) : std::chrono::milliseconds(0);
        if (!hostFailed)
            m_backOff.answered(download.host);
        if (wait.count() > 0 && m_queue.hasWaiting()) {
            // Logged as the back-off starts; the longer waits after a failed retry are not.
            if (!wasBackingOff) {
                SystemLog::warning(QStringLiteral("pictures: %1 does not answer (%2); asking it again in %3 s or at the next scan")
                                     .arg(download.host, end == End::Failed ? reason : QStringLiteral("HTTP %1").arg(download.statusCode))
                                     .arg(double(wait.count()) / 1000.0));
            }
            waitForHost(wait);
        } else {
            m_queue.clearCurrent();
            more = downloadNextImage();
        }
    }
    // Posted outside the lock: an observer may queue again.
    if (stored)
        NotificationCenter::defaultCenter().post(kImageManagerPictureStored);
    if (!more) {
        reportSummary();
        NotificationCenter::defaultCenter().post(kImageManagerQueueComplete);
    }
}

void ImageManager::waitForHost(std::chrono::milliseconds wait)
{
    m_queue.clearCurrent();
    m_waitingForHost = true;
    if (!m_waitTimer) {
        m_waitTimer = std::make_unique<QTimer>();
        m_waitTimer->setSingleShot(true);
        QObject::connect(m_waitTimer.get(), &QTimer::timeout, m_waitTimer.get(), [this] {
            std::lock_guard lock(m_mutex);
            if (!m_waitingForHost)
                return;
            m_waitingForHost = false;
            downloadNextImage();
        });
    }
    m_waitTimer->start(wait);
}

void ImageManager::refuse(const QString& name, const QString& reason)
{
    SystemLog::warning(QStringLiteral("picture %1 not stored: %2").arg(name, reason));
    m_summary.addRefused();
    m_refused.add(name);
}

bool ImageManager::store(const Download& download)
{
    // Only an answer with status 200 gathered a body.
    if (download.body.isEmpty())
        return false;
    const std::optional<PictureSize> size = completePictureSize(download.body);
    if (!size) {
        refuse(download.name, QStringLiteral("the answer is not a picture"));
        return false;
    }
    if (!isUsablePicture(download.body)) {
        refuse(download.name, QStringLiteral("its stated size %1 × %2 is more than %3 × %3").arg(size->width).arg(size->height).arg(kLargestPictureSide));
        return false;
    }
    const QString path = cachePath(download.name);
    if (!FileSystem::writeAtomically(path, download.body)) {
        SystemLog::write(QStringLiteral("picture %1 not stored: cannot write %2").arg(download.name, path));
        return false;
    }
    return true;
}

} // namespace olvy
