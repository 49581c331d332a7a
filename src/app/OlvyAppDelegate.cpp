#include "OlvyAppDelegate.h"

#include "content/BackgroundThread.h"
#include "content/ContentState.h"
#include "content/ImageManager.h"
#include "content/UpdateAddress.h"
#include "data/DataUpdateManager.h"
#include "data/DatabaseHelper.h"
#include "data/UserLanguage.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/UploadBatch.h"
#include "platform/device/IdleSleep.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileSignature.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include "app/IdleReset.h"
#include "app/LanguageUtil.h"
#include "app/ProductCode.h"
#include "app/ProductCodeOpener.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QFile>

namespace olvy {

namespace {
OlvyAppDelegate* g_delegate = nullptr;
const QString kDataUpdateKey = QStringLiteral("data.update");
}

OlvyAppDelegate::OlvyAppDelegate()
    : m_updateTimer(this)
{
    g_delegate = this;
    // The queries that follow the customer's language ask it through this seam.
    setUserLanguageSource(&LanguageUtil::userLanguage);
    connect(&m_updateTimer, &QTimer::timeout, this, &OlvyAppDelegate::performDataCheck);
    connect(&m_updateTimer, &QTimer::timeout, this, &OlvyAppDelegate::retryPictureScan);
}

OlvyAppDelegate::~OlvyAppDelegate()
{
    if (m_downloadAgent)
        m_downloadAgent->cancel();
    // A replacement or a scan still running uses the database and the caches folder.
    BackgroundThread::waitForAll();
    if (g_delegate == this) {
        g_delegate = nullptr;
        setUserLanguageSource({});
    }
}

OlvyAppDelegate* OlvyAppDelegate::sharedDelegate()
{
    return g_delegate;
}

QVariantMap OlvyAppDelegate::loadConfiguration()
{
    const QString path = Bundle::mainBundle().pathForResource(QStringLiteral("perfume-config"), QStringLiteral("plist"));
    if (path.isEmpty()) {
        SystemLog::write(QStringLiteral("no perfume-config.plist in the application bundle"));
        return {};
    }
    return PropertyList::dictionaryWithContentsOfFile(path);
}

QVariantMap OlvyAppDelegate::configuration()
{
    return g_delegate ? g_delegate->config() : loadConfiguration();
}

bool OlvyAppDelegate::didFinishLaunchingWithOptions()
{
    // Before any replacement can run, so none of its files is taken for a leftover.
    DatabaseHelper::removeLeftovers();
    // The first database access: on a fresh installation this copies the bundled catalogue.
    const OptionalDate lastUpdate = DataUpdateManager().lastUpdateDate();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (lastUpdate)
        defaults.setString(DateFormatter::mediumDateTimeString(*lastUpdate), kDataUpdateKey);
    else
        defaults.removeObjectForKey(kDataUpdateKey);
    defaults.synchronize();

    m_config = loadConfiguration();
    reportMissingSettings(m_config, {QStringLiteral("update_location"), QStringLiteral("app_uuid"), QStringLiteral("image_location")});

    Analytics& analytics = Analytics::sharedInstance();
    analytics.configure(m_config);  // "analytics_endpoint", "analytics_outbox_limit"
    analytics.setReportsUncaughtExceptions(true);
    analytics.trackerWithTrackingId(m_config.value(QStringLiteral("analytics_key")).toString());
    reportSender(lastUpdate);

    SystemLog::write(QStringLiteral("dictionary = %1").arg(PropertyList::describe(loadConfiguration())));

    // Every launch, like every idle reset, starts in the shop's language.
    const QString defaultLanguage = m_config.value(QStringLiteral("default_language"), QStringLiteral("en")).toString();
    LanguageUtil::setUserLanguage(defaultLanguage);
    // 0 turns the reset off; any other value lies between a second and a day, so that neither
    // a fraction of a millisecond after every touch nor an overflowing timer can result.
    const QString idleKey = QStringLiteral("idle_reset_seconds");
    const double idleSeconds = m_config.value(idleKey).toString() == QLatin1String("0") ? 0 : numberSetting(m_config, idleKey, {90, 1, 86400});
    m_idleReset = std::make_unique<IdleReset>(qobject_cast<Window*>(m_window), idleSeconds, defaultLanguage);

    startImageScan();

    // A kiosk may never leave the foreground, so it can also look for updates on a clock.
    // One check at a time whatever the interval; a fraction of a millisecond would still
    // flood the timer, and a huge value overflow it.
    const double minutes = numberSetting(m_config, QStringLiteral("update_interval_minutes"), {0, 0.001, 10080});
    if (minutes > 0) {
        m_updateTimer.setInterval(qRound(minutes * 60000));
        m_updateTimer.start();
    }
    return true;
}

void OlvyAppDelegate::reportSender(const OptionalDate& catalogueUpdate)
{
    UploadSender sender;
    sender.deviceName = deviceNameSetting(m_config);
    sender.store = m_config.value(QStringLiteral("store")).toString();
    sender.appVersion = QStringLiteral(OLVY_VERSION);
    if (catalogueUpdate)
        sender.catalogueLastUpdate = catalogueUpdate->toUTC().toString(Qt::ISODate);
    Analytics::sharedInstance().setSender(sender);
}

void OlvyAppDelegate::applicationDidEnterBackground()
{
    m_updateTimer.stop();
    DatabaseHelper::sharedInstance().closeDatabase();
}

void OlvyAppDelegate::applicationWillEnterForeground()
{
    if (m_updateTimer.interval() > 0)
        m_updateTimer.start();
    performDataCheck();
}

NavigationController* OlvyAppDelegate::navigationController() const
{
    auto* window = qobject_cast<Window*>(m_window);
    return window ? qobject_cast<NavigationController*>(window->rootViewController()) : nullptr;
}

bool OlvyAppDelegate::handleOpenURL(const QUrl& url)
{
    // The till hands the kiosk to a shopper: it is reset if nobody takes it over.
    if (m_idleReset)
        m_idleReset->restartClock();
    ProductCodeOpener(navigationController()).openCode(productCodeFromURL(url));
    return true;
}

void OlvyAppDelegate::handleScannedCode(const QString& code)
{
    if (m_idleReset)
        m_idleReset->restartClock();
    ProductCodeOpener(navigationController()).openCode(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

void OlvyAppDelegate::startImageScan()
{
    ImageManager* expected = nullptr;
    ImageManager* manager = &ImageManager::sharedInstance();
    if (m_imageManager.compare_exchange_strong(expected, manager))
        manager->downloadMissingImagesInBackground();
}

void OlvyAppDelegate::retryPictureScan()
{
    ImageManager& manager = ImageManager::sharedInstance();
    if (manager.isDownloading())
        return;
    m_imageManager = &manager;
    manager.downloadMissingImagesInBackground();
}

void OlvyAppDelegate::performDataCheck()
{
    if (m_checkRunning.exchange(true)) {
        SystemLog::write(QStringLiteral("data check skipped: the previous one is still running"));
        return;
    }
    m_downloadAgent = DownloadAgent::create();

    const QString replacement = replacementDatabasePath();
    QFile::remove(replacement);

    // A working file found damaged since the last check is copied again from the bundle, whose
    // older date then asks the service for the current catalogue.
    DatabaseHelper::sharedInstance().healDamage();
    const QDateTime lastUpdate = DataUpdateManager().lastUpdateDate().value_or(QDateTime::currentDateTime());
    const QString address = updateAddress(m_config.value(QStringLiteral("update_location")).toString(),
                                          m_config.value(QStringLiteral("app_uuid")).toString(), lastUpdate);
    SystemLog::write(address);

    IdleSleep::setIdleTimerDisabled(true);
    // The whole transfer of a catalogue at the largest size allowed, even over a slow line.
    constexpr int kCatalogueTransferMs = 30 * 60 * 1000;
    const qint64 maxMegabytes = qint64(numberSetting(m_config, QStringLiteral("max_catalogue_mb"), {1024, 1, 65536}));
    m_downloadAgent->downloadDataFrom(QUrl(address), replacement, this,
                                      {.maxBodyBytes = maxMegabytes << 20, .totalTimeoutMs = kCatalogueTransferMs});
}

void OlvyAppDelegate::downloadSucceded(DownloadAgent& agent)
{
    // With a public key configured, only a catalogue signed with its private key is installed.
    const QString publicKey = m_config.value(QStringLiteral("update_public_key")).toString();
    QString error;
    if (!publicKey.isEmpty() && !FileSignature::verify(replacementDatabasePath(), agent.signature(), publicKey.toLatin1(), &error)) {
        const QString rejection = QStringLiteral("new database rejected: %1; keeping the old one").arg(error);
        SystemLog::error(rejection);
        ContentState::recordCheck(rejection);
        QFile::remove(replacementDatabasePath());
        m_checkRunning = false;
        return;
    }
    const double minimumShare
        = numberSetting(m_config, QStringLiteral("min_catalogue_share_percent"), {DatabaseHelper::kDefaultMinimumSharePercent, 0, 100});
    if (DatabaseHelper::sharedInstance().replaceDatabase(replacementDatabasePath(), minimumShare)) {
        reportSender(DataUpdateManager().lastUpdateDate());
        reportInstalled(publicKey.isEmpty() ? QString() : FileSignature::keyId(publicKey.toLatin1()));
    } else {
        ContentState::recordCheck(QStringLiteral("the downloaded catalogue was refused; the kiosk's log says why"));
    }
    ImageManager* manager = &ImageManager::sharedInstance();
    m_imageManager = manager;
    manager->downloadMissingImagesInBackground();
    m_checkRunning = false;
}

void OlvyAppDelegate::reportInstalled(const QString& signedBy)
{
    DataUpdateManager catalogue;
    const QDateTime lastUpdate = catalogue.lastUpdateDate().value_or(QDateTime());
    const qint64 fragrances = catalogue.fragranceCount().value_or(0);
    const QString line = QStringLiteral("installed catalogue %1 (%2 fragrances, %3)")
                             .arg(lastUpdate.toUTC().toString(Qt::ISODate))
                             .arg(fragrances)
                             .arg(signedBy.isEmpty() ? QStringLiteral("unsigned") : QStringLiteral("signed by %1").arg(signedBy));
    SystemLog::notice(line);
    ContentState::recordInstall(lastUpdate, fragrances, signedBy);
    ContentState::recordCheck(line);
}

void OlvyAppDelegate::downloadFailed(DownloadAgent& agent)
{
    m_checkRunning = false;
    // Each outcome has its own line (a refusal for the limits has logged one already); the
    // line that stands for them all follows.
    const QString outcome = agent.failure().isEmpty() ? QStringLiteral("no catalogue: the answer was refused")
                                                      : QStringLiteral("data check: %1").arg(agent.failure());
    if (!agent.failure().isEmpty())
        SystemLog::write(outcome, agent.statusCode() == 304 ? SystemLog::Priority::Info : SystemLog::Priority::Warning);
    ContentState::recordCheck(outcome);
    SystemLog::write(QStringLiteral("we failed, but we don't really care... much"));
}

} // namespace olvy
