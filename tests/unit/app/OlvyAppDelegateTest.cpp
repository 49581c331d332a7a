/*
 * Runs the application delegate through launch, backgrounding and return, and checks what it
 * leaves behind: the working catalogue, the stored update date, the tracker and the log. A test
 * first decides what the bundle holds, then calls the delegate, then reads the results, because
 * launch acts on the bundle as it finds it. The last test skips the launch and examines the
 * shipped configuration itself, running its queries against the catalogue schema.
 */
#include "app/OlvyAppDelegate.h"
#include "data/DataUpdateManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include "AppFixture.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <sqlite3.h>

using namespace olvy;

namespace {

const QString kDataUpdate = QStringLiteral("data.update");

// Hashes the full contents, so equal digests for two catalogues mean a byte-for-byte copy and not
// just the same rows.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The delegate is a member of the derived class, so it is constructed after the base fixture has
// closed the database and filled the bundle, and destroyed before the base closes the database
// again.
class OlvyAppDelegateTest : public test::AppTest {
public:
    OlvyAppDelegate delegate;
};

TEST_F(OlvyAppDelegateTest, FirstLaunchCopiesTheCatalogueAndStoresItsDateInMediumStyle)
{
    bundleCatalogue(QStringLiteral("insert into data_update values (1420470245);"));
    const QString working = QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("perfume_database.sqlite"));
    // Without this precondition, a working copy left from before could pass for the one the launch
    // should make.
    ASSERT_FALSE(QFile::exists(working));

    // The client keeps its first tracker as the default; only a launch in a fresh process names it.
    const bool firstTracker = Analytics::sharedInstance().defaultTracker() == nullptr;
    // The configuration is logged during launch, so the capture has to exist before the call.
    SystemLog::Capture log;
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());

    EXPECT_EQ(digestOf(working), digestOf(bundledCatalogue()));
    // 1420470245 is 2015-01-05 15:04:05 UTC. The expected text comes from the same formatter the
    // application uses, so the test doesn't depend on the local time zone or on the wording of the
    // style.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1420470245, QTimeZone::utc());
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(kDataUpdate), DateFormatter::mediumDateTimeString(date));
    // Flushed: a fresh reader of the file sees it too.
    EXPECT_EQ(QSettings(UserDefaults::filePath(), QSettings::IniFormat).value(kDataUpdate).toString(),
              DateFormatter::mediumDateTimeString(date));

    // The configuration, the tracker it names and its description in the log.
    EXPECT_EQ(delegate.config().value(QStringLiteral("retailer")).toString(), QStringLiteral("Maison Verbena"));
    Analytics& analytics = Analytics::sharedInstance();
    EXPECT_TRUE(analytics.reportsUncaughtExceptions());
    ASSERT_NE(analytics.defaultTracker(), nullptr);
    // When an earlier test in this process has already created the tracker, its id says nothing
    // about this launch, so the id is compared only if there was none before.
    if (firstTracker) {
        EXPECT_EQ(analytics.defaultTracker()->trackingId(), delegate.config().value(QStringLiteral("analytics_key")).toString());
    }
    // Exactly one match shows that the configuration is written to the log once per launch; the
    // assertion also guards the call to first() below.
    const QStringList dictionaries = log.lines().filter(QStringLiteral("dictionary = {"));
    ASSERT_EQ(dictionaries.size(), 1);
    EXPECT_TRUE(dictionaries.first().contains(QStringLiteral("retailer = \"Maison Verbena\";")));
}

TEST_F(OlvyAppDelegateTest, AnEmptyUpdateTableRemovesTheStoredDate)
{
    bundleCatalogue(QString());
    // An old date is stored first, since otherwise a removed value would look the same as one
    // never written.
    UserDefaults::standardUserDefaults().setString(QStringLiteral("Jan 1, 2014, 1:00:00 AM"), kDataUpdate);
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());
    EXPECT_FALSE(UserDefaults::standardUserDefaults().stringForKey(kDataUpdate));
    // A separate QSettings reads the file itself, so a removal that reached only the shared object
    // in memory would fail here.
    EXPECT_FALSE(QSettings(UserDefaults::filePath(), QSettings::IniFormat).contains(kDataUpdate));
}

TEST_F(OlvyAppDelegateTest, LaunchGoesOnWithoutCatalogueOrConfiguration)
{
    // The fixture bundles no catalogue by itself, so removing the configuration is enough to make
    // both absent.
    QFile::remove(QDir(home.bundlePath()).filePath(QStringLiteral("perfume-config.plist")));
    SystemLog::Capture log;
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());
    EXPECT_TRUE(delegate.config().isEmpty());
    EXPECT_FALSE(UserDefaults::standardUserDefaults().stringForKey(kDataUpdate));
    EXPECT_TRUE(log.contains(QStringLiteral("dictionary = {\n}")));
}

TEST_F(OlvyAppDelegateTest, LeavingTheForegroundClosesTheDatabaseAndReturningReopensOnDemand)
{
    bundleCatalogue(QStringLiteral("insert into data_update values (1000);"));
    delegate.didFinishLaunchingWithOptions();
    DataUpdateManager manager;
    // The date is not needed here: the call is made for its side effect of preparing the statement
    // that the next line counts.
    manager.lastUpdateDate();
    ASSERT_EQ(manager.preparedStatementCount(), 1);

    // SQLite can't fully close a connection while prepared statements remain on it, so the
    // manager's statement has to go along with the database.
    delegate.applicationDidEnterBackground();
    EXPECT_EQ(manager.preparedStatementCount(), 0);
    delegate.applicationWillEnterForeground();
    // Nothing reopens the database explicitly between the return and this query. The query itself
    // brings back the connection, and the count of 1 after it shows that the statement was
    // prepared anew.
    EXPECT_EQ(manager.lastUpdateDate()->toSecsSinceEpoch(), 1000);
    EXPECT_EQ(manager.preparedStatementCount(), 1);
}

TEST_F(OlvyAppDelegateTest, TheShippedConfigurationHasEveryKeyAndRunnableExploreQueries)
{
    const QVariantMap config = OlvyAppDelegate::loadConfiguration();
    for (const char* key : {"analytics_key", "update_location", "app_uuid", "image_location", "retailer",
                            "share_brand_image", "email_link"}) {
        // A missing key yields an invalid QVariant, whose type is not QString, so one comparison
        // covers both presence and type.
        EXPECT_EQ(config.value(QString::fromLatin1(key)).typeId(), QMetaType::QString) << key;
    }
    for (const char* key : {"english_only", "consolidated_brand_search_on"})
        EXPECT_EQ(config.value(QString::fromLatin1(key)).typeId(), QMetaType::Bool) << key;
    EXPECT_EQ(config.value(QStringLiteral("image_location")).toString().count(QStringLiteral("%@")), 1);
    EXPECT_FALSE(config.value(QStringLiteral("update_location")).toString().endsWith(QLatin1Char('/')));

    // Each explore query prepares on the catalogue schema and returns whole fragrance rows.
    bundleCatalogue(QStringLiteral("insert into fragrance (id, name, family_id, stocked, year) values (1, 'A', 3, 1, 2014);"));
    // The catalogue has to be in the bundle before the database is asked for, as no launch has run
    // in this test to set one up.
    sqlite3* db = DatabaseHelper::sharedInstance().database();
    // Compiles the query without running a step, so only the schema matters and not the rows. A
    // query that doesn't compile gives -1; finalizing the null statement it leaves is a harmless
    // no-op in SQLite.
    const auto columnCount = [db](const QString& query) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr);
        const int count = statement ? sqlite3_column_count(statement) : -1;
        sqlite3_finalize(statement);
        return count;
    };
    // Measured from the schema rather than written as a number, so a new fragrance column needs no
    // change here.
    const int fragranceColumns = columnCount(QStringLiteral("select * from fragrance"));
    const QVariantList items = config.value(QStringLiteral("explore_items")).toList();
    // An empty or missing list would let the loop below pass without checking a single query.
    ASSERT_GE(items.size(), 3);
    for (const QVariant& item : items) {
        const QVariantMap entry = item.toMap();
        const QString query = entry.value(QStringLiteral("query")).toString();
        SCOPED_TRACE(query.toStdString());
        EXPECT_FALSE(entry.value(QStringLiteral("title")).toString().isEmpty());
        EXPECT_FALSE(entry.value(QStringLiteral("image")).toString().isEmpty());
        EXPECT_EQ(columnCount(query), fragranceColumns);
    }
}

} // namespace
