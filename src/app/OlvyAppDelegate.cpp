#include "OlvyAppDelegate.h"

#include "data/DataUpdateManager.h"
#include "data/DatabaseHelper.h"
#include "data/UserLanguage.h"
#include "platform/analytics/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include "app/LanguageUtil.h"

namespace olvy {

namespace {
OlvyAppDelegate* g_delegate = nullptr;
const QString kDataUpdateKey = QStringLiteral("data.update");
}

OlvyAppDelegate::OlvyAppDelegate()
{
    g_delegate = this;
    // The queries that follow the customer's language ask it through this seam.
    setUserLanguageSource(&LanguageUtil::userLanguage);
}

OlvyAppDelegate::~OlvyAppDelegate()
{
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

bool OlvyAppDelegate::didFinishLaunchingWithOptions()
{
    // The first database access: on a fresh installation this copies the bundled catalogue.
    const OptionalDate lastUpdate = DataUpdateManager().lastUpdateDate();
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (lastUpdate)
        defaults.setString(DateFormatter::mediumDateTimeString(*lastUpdate), kDataUpdateKey);
    else
        defaults.removeObjectForKey(kDataUpdateKey);
    defaults.synchronize();

    m_config = loadConfiguration();

    Analytics& analytics = Analytics::sharedInstance();
    analytics.setReportsUncaughtExceptions(true);
    analytics.trackerWithTrackingId(m_config.value(QStringLiteral("analytics_key")).toString());

    SystemLog::write(QStringLiteral("dictionary = %1").arg(PropertyList::describe(loadConfiguration())));
    return true;
}

void OlvyAppDelegate::applicationDidEnterBackground()
{
    DatabaseHelper::sharedInstance().closeDatabase();
}

void OlvyAppDelegate::applicationWillEnterForeground()
{
    performDataCheck();
}

void OlvyAppDelegate::applicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (!active && !m_inBackground) {
        m_inBackground = true;
        applicationDidEnterBackground();
    } else if (active && m_inBackground) {
        m_inBackground = false;
        applicationWillEnterForeground();
    }
}

void OlvyAppDelegate::performDataCheck()
{
}

} // namespace olvy
