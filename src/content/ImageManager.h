#pragma once

#include "content/DownloadQueue.h"
#include "content/HostBackOff.h"
#include "content/PictureSummary.h"
#include "content/RefusedPictures.h"
#include "data/Fragrance.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class QTimer;

namespace olvy {

class Transfer;

// Posted, without payload, each time the picture download queue runs empty.
inline const QString kImageManagerQueueComplete = QStringLiteral("kImageManagerQueueComplete");
// Posted, without payload, on the main thread each time a downloaded picture has been stored.
inline const QString kImageManagerPictureStored = QStringLiteral("kImageManagerPictureStored");

// The bottle pictures of the fragrances: those that come in the bundle's "fragrance images"
// folder, and those fetched from the deployment's image server into the caches folder, one at a
// time in queue order. A picture is stored only when the server answered 200 with a whole JPEG
// or PNG; a name that is not a plain file name is never joined to a folder or an address.
// Lookups return the picture's encoded bytes, read from disk each time. A picture host that
// stops answering is backed off (HostBackOff) until it answers again or the next scan.
class ImageManager {
public:
    static ImageManager& sharedInstance();
    // A store on `cacheDirectory` reading "image_location" from `config`.
    ImageManager(QString cacheDirectory, QVariantMap config, HostBackOff::Policy backOff = {});
    ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    bool fragranceMediumImageAvailable(const Fragrance& fragrance) const;
    bool fragranceLargeImageAvailable(const Fragrance& fragrance) const;
    // The bundle's copy of the *large* picture when there is one, else the cached medium one.
    std::optional<QByteArray> mediumImageforFragrance(const Fragrance& fragrance) const;
    std::optional<QByteArray> largeImageforFragrance(const Fragrance& fragrance) const;

    // Queue the picture for download (again, even when queued or present) from any thread.
    void downloadMediumImageForFragrance(const Fragrance& fragrance);
    void downloadLargeImageForFragrance(const Fragrance& fragrance);
    // Queues every missing picture of the stocked fragrances, medium before large per fragrance,
    // and asks a host that was backed off again at once.
    void downloadMissingImages();
    // The same on a background thread of its own, reading through a read-only connection of its
    // own; returns at once.
    void downloadMissingImagesInBackground();

    const QString& cacheDirectory() const { return m_cacheDirectory; }
    // True while a transfer runs or the next one is about to start; false once the queue ran
    // empty and while it waits for a backed-off host.
    bool isDownloading() const;
    // The names waiting to be fetched.
    qsizetype queuedCount() const;

private:
    struct Download;
    enum class End {
        Finished,
        Failed,
        Refused,
    };

    // Where the picture `name`, a plain file name, is kept in the caches folder.
    QString cachePath(const QString& name) const;
    bool isAvailable(const OptionalText& name) const;
    void queueImage(const OptionalText& name);
    // With m_mutex held: starts the next transfer; false when the queue ran empty.
    bool downloadNextImage();
    // On the main thread, at the end of `download`'s transfer: keeps what it brought, tells the
    // back-off how its host did, and goes on with the queue.
    void transferEnded(const Download& download, End end, const QString& reason);
    // With m_mutex held, on the main thread: leaves the queue's host alone for `wait`, then goes on.
    void waitForHost(std::chrono::milliseconds wait);
    // Ends a wait for a backed-off host and forgets the failures of every host.
    void resumeWaitingQueue();
    // Logs why the picture `name` is not kept and never fetches it again for this catalogue.
    void refuse(const QString& name, const QString& reason);
    // True when the picture is now in the caches folder.
    bool store(const Download& download);
    // Logs (and records for the kiosk's status) what the downloads came to since the last time.
    void reportSummary();

    const QString m_cacheDirectory;
    const QVariantMap m_config;
    RefusedPictures m_refused;
    PictureSummary m_summary;

    // Held only across the queue's and the back-off's own steps, never across a disk access.
    mutable std::mutex m_mutex;
    DownloadQueue m_queue;
    bool m_downloading = false;
    std::shared_ptr<Transfer> m_downloadConnection;
    HostBackOff m_backOff;
    // Set while the queue waits out a host's back-off. A scan that resumes it clears it, so the
    // timer, which only the main thread may stop, then finds nothing to do.
    bool m_waitingForHost = false;
    // The main thread's timer for the wait (made there, at the first back-off).
    std::unique_ptr<QTimer> m_waitTimer;
};

} // namespace olvy
