#pragma once

#include "content/DownloadAgent.h"
#include "data/OlvyObject.h"
#include "platform/ui/Application.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <memory>

class QWidget;

namespace olvy {

class IdleReset;
class ImageManager;
class NavigationController;

// The application's delegate: runs the launch sequence, closes the database when the
// application leaves the foreground and checks for a newer catalogue when it comes back.
// Holds the configuration that other parts read through sharedDelegate().
class OlvyAppDelegate : public QObject, public ApplicationDelegate, public DownloadAgentProtocol {
    Q_OBJECT
public:
    OlvyAppDelegate();
    ~OlvyAppDelegate() override;

    // The live delegate, or null when none exists.
    static OlvyAppDelegate* sharedDelegate();

    // Update date into "data.update", configuration, analytics, configuration to the log.
    // Never stops the launch: a missing row or file leaves an absent value. Returns true.
    bool didFinishLaunchingWithOptions() override;
    // The first data check, once launch has returned.
    void applicationDidFinishLaunching() override { performDataCheck(); }
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Opens the product code of an `olvy:` address (see ProductCodeOpener); always true.
    bool handleOpenURL(const QUrl& url) override;
    // A bar-code scanner typed `code`: opened as the code of an address would be.
    void handleScannedCode(const QString& code) override;

    // Asks the update service for a newer catalogue; runs after launch, on each return and,
    // when "update_interval_minutes" is set, on that interval while in the foreground. A check
    // asked for while one is still running (asking, receiving or replacing) leaves that one
    // running and does nothing else, so a slow download lands and a replacement never meets
    // a new download.
    void performDataCheck();
    bool isCheckRunning() const { return m_checkRunning; }
    // Swaps the downloaded catalogue in (when it passes validation), then scans for pictures.
    void downloadSucceded(DownloadAgent& agent) override;
    void downloadFailed(DownloadAgent& agent) override;

    // The agent of the latest data check.
    const std::shared_ptr<DownloadAgent>& downloadAgent() const { return m_downloadAgent; }
    ImageManager* imageManager() const { return m_imageManager; }

    const QVariantMap& config() const { return m_config; }
    QWidget* window() const { return m_window; }
    // The main screen stack: the window's root screen.
    NavigationController* navigationController() const;
    void setWindow(QWidget* window) override { m_window = window; }

    // The configuration file "perfume-config" of the application bundle; empty when missing.
    static QVariantMap loadConfiguration();
    // The running delegate's configuration, or the file's when no delegate runs (tests, tools).
    static QVariantMap configuration();

private:
    void startImageScan();
    // The line and the state record of a catalogue just installed.
    void reportInstalled(const QString& signedBy);
    // On the update interval: pictures that did not arrive before (the server was down, or
    // only had "nothing newer" to say about the catalogue) are asked for again, unless a
    // download is still under way.
    void retryPictureScan();
    // The kiosk's name and shop, the app's version and the catalogue's update time, sent with
    // every analytics upload.
    void reportSender(const OptionalDate& catalogueUpdate);

    QVariantMap m_config;
    std::shared_ptr<DownloadAgent> m_downloadAgent;
    std::atomic<ImageManager*> m_imageManager = nullptr;
    // Set by a check, cleared by its outcome (on the replacement's thread after a success).
    std::atomic<bool> m_checkRunning = false;
    QTimer m_updateTimer;
    QWidget* m_window = nullptr;
    std::unique_ptr<IdleReset> m_idleReset;
};

} // namespace olvy
