#pragma once

#include "content/RefusedPictures.h"
#include "data/Fragrance.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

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
// Lookups return the picture's encoded bytes, read from disk each time.
class ImageManager {
public:
    static ImageManager& sharedInstance();
    // A store on `cacheDirectory` reading "image_location" from `config`.
    ImageManager(QString cacheDirectory, QVariantMap config);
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
    // Queues every missing picture of the stocked fragrances, medium before large per fragrance.
    void downloadMissingImages();
    // The same on a background thread of its own, reading through a read-only connection of its
    // own; returns at once.
    void downloadMissingImagesInBackground();

    const QString& cacheDirectory() const { return m_cacheDirectory; }
    bool isDownloading() const;

private:
    // Where the picture `name`, a plain file name, is kept in the caches folder.
    QString cachePath(const QString& name) const;
    bool isAvailable(const OptionalText& name) const;
    void queueImage(const OptionalText& name);
    // With m_mutex held: starts the next transfer; false when the queue ran empty.
    bool downloadNextImage();
    void receivedResponse(int statusCode);
    void receivedData(const QByteArray& chunk);
    void transferEnded(bool finished);
    void transferRefused(const QString& reason);
    // With m_mutex held: logs why the current picture is not kept and never fetches it again
    // for this catalogue.
    void refuseCurrentItem(const QString& reason);
    // True when the picture is now in the caches folder.
    bool storeCurrentItem();

    const QString m_cacheDirectory;
    const QVariantMap m_config;

    mutable std::mutex m_mutex;
    std::deque<QString> m_downloadQueue;
    bool m_downloading = false;
    std::shared_ptr<Transfer> m_downloadConnection;
    std::optional<QByteArray> m_imageData;
    int m_statusCode = 0;
    QString m_currentItem;
    RefusedPictures m_refused;
};

} // namespace olvy
