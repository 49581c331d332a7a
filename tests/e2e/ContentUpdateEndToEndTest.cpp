/*
 * Runs the real finder program against a local content server and checks what lands in a fresh
 * user folder. The helpers read files and SQLite catalogues directly, so results are judged from
 * disk and from the server's request record. The test first proves there is something to download,
 * then starts the finder, polls until catalogue and pictures have arrived, stops it, and only then
 * compares contents.
 */
#include "platform/foundation/PropertyList.h"

#include "ContentServerProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <optional>

using namespace olvy;

namespace {

// A file that cannot be opened reads as empty, so two missing files would compare equal. The
// comparisons below therefore use a reference file already known to exist.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the first column of the first data_update row. A missing file, a failed open, a missing
// table and an empty table all give nullopt, so a catalogue that is not there yet can simply be
// polled again.
std::optional<double> lastUpdate(const QString& path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<double> result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "select * from data_update", -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = sqlite3_column_double(statement, 0);
        // Finalizing a null statement does nothing, so this also covers a failed prepare. It has
        // to come before the close, which refuses a connection that still has open statements.
        sqlite3_finalize(statement);
    }
    // Outside the success branch because SQLite usually hands back a handle even when opening
    // fails, and that handle must be closed too.
    sqlite3_close(db);
    return result;
}

// The picture names of the stocked fragrances, as the image store scans them.
QSet<QString> stockedPictureNames(const QString& catalogue)
{
    // A set, since fragrances may share a picture and one name may fill both columns; each name is
    // then expected once.
    QSet<QString> names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "select large_image, medium_image from fragrance where stocked = 1", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < 2; ++column) {
                    // Null and empty columns name no picture. An empty name would otherwise
                    // resolve to the image folder itself, which exists.
                    if (const auto* text = sqlite3_column_text(statement, column); text && *text)
                        names.insert(QString::fromUtf8(reinterpret_cast<const char*>(text)));
                }
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

} // namespace

TEST(ContentUpdateEndToEndTest, AFreshKioskCopiesTheBundleDownloadsTheNewerCatalogueAndFillsTheCache)
{
    const QString builtBundle = QStringLiteral(OLVY_BUILT_BUNDLE_DIR);
    test::TemporaryHome home; // an empty per-user folder, and a bundle folder of its own
    const QString uuid = PropertyList::dictionaryWithContentsOfFile(QDir(builtBundle).filePath(QStringLiteral("perfume-config.plist")))
                             .value(QStringLiteral("app_uuid"))
                             .toString();
    ASSERT_FALSE(uuid.isEmpty());
    const QString deployment = QStringLiteral(OLVY_CONTENT_SERVER_DIR);
    const QString published = QDir(deployment).filePath(uuid + QStringLiteral("/perfume_database.sqlite"));
    ASSERT_TRUE(lastUpdate(published)) << published.toStdString();
    // The published date must be strictly later: with equal dates, the catalogue copied from the
    // bundle would already meet the date condition of the wait below, without any download.
    ASSERT_GT(*lastUpdate(published), *lastUpdate(QDir(builtBundle).filePath(QStringLiteral("perfume_database.sqlite"))));

    test::ContentServerProcess server(deployment);
    ASSERT_NE(server.port(), 0);
    // The built bundle as it is, but with its addresses on this test's server.
    test::linkBundleWithAddresses(builtBundle, home.bundlePath(), server.baseUrl());

    // The pictures the bundle lacks and the server has are the ones that must arrive.
    const QString bundleImages = QDir(builtBundle).filePath(QStringLiteral("fragrance images"));
    // Names the server lacks too are left out, because they could never arrive and the wait would
    // run to its limit.
    QStringList expected;
    for (const QString& name : stockedPictureNames(published)) {
        if (!QFile::exists(QDir(bundleImages).filePath(name)) && QFile::exists(QDir(deployment).filePath(QStringLiteral("images/") + name)))
            expected.append(name);
    }
    // The sample keeps a third of its pictures out of the bundle, so there is real work.
    ASSERT_FALSE(expected.isEmpty());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString caches = home.filePath(QStringLiteral("Caches"));
    // Checks only that the files exist, which keeps polling cheap; their bytes are compared after
    // the finder has stopped.
    const auto allCached = [&] {
        return std::all_of(expected.begin(), expected.end(), [&](const QString& name) { return QFile::exists(QDir(caches).filePath(name)); });
    };

    QProcess finder;
    finder.setProgram(QStringLiteral(OLVY_FINDER));
    finder.setProcessChannelMode(QProcess::ForwardedChannels);
    finder.start();
    ASSERT_TRUE(finder.waitForStarted(5000));
    const QString working = QDir(documents).filePath(QStringLiteral("perfume_database.sqlite"));
    // Both conditions must hold at once, within 60 seconds. The published date was asserted above,
    // so a working catalogue that is still missing, giving nullopt, cannot count as equal.
    const bool done = test::waitUntil([&] { return lastUpdate(working) == lastUpdate(published) && allCached(); }, 60000);
    // Stopped as systemd stops it.
    finder.terminate();
    // The outcome of the wait is asserted only after this, so the finder is told to stop even when
    // the wait timed out.
    EXPECT_TRUE(test::endedBySignal(finder, SIGTERM, home.path()));
    ASSERT_TRUE(done) << "working catalogue " << lastUpdate(working).value_or(-1) << ", published " << *lastUpdate(published);

    // Byte equality shows the whole download was kept, where the date alone would only show that
    // one row matches.
    EXPECT_EQ(readFile(QDir(documents).filePath(QStringLiteral("newDatabase.sqlite"))), readFile(published));
    const QStringList checks = server.requestedPaths(QLatin1Char('/') + uuid + QLatin1Char('/'));
    // One request under the kiosk's own path means the catalogue was asked for once during the
    // whole run.
    EXPECT_EQ(checks.size(), 1);
    for (const QString& name : expected)
        EXPECT_EQ(readFile(QDir(caches).filePath(name)), readFile(QDir(deployment).filePath(QStringLiteral("images/") + name))) << name.toStdString();
    // Nothing the bundle already carries was fetched again.
    for (const QString& name : QDir(caches).entryList(QDir::Files))
        EXPECT_FALSE(QFile::exists(QDir(bundleImages).filePath(name))) << name.toStdString();
    // Pictures are fetched one after another: the server never saw two image requests open
    // together.
    EXPECT_LE(server.maximumImagesInFlight(), 1);
}
