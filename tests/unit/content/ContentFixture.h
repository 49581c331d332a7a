/*
 * Gives content tests a temporary home with a server folder in it, and helpers that fill both with
 * catalogues, pictures and a configuration. A test publishes files on the server side, sets up the
 * working catalogue and the bundle on the kiosk side, and then lets the code under test move
 * content between them. The database helper is one shared instance for the whole process, so the
 * fixture closes it before and after each test.
 */
#pragma once

#include "content/BackgroundThread.h"
#include "data/DatabaseHelper.h"
#include "platform/foundation/SystemLog.h"

#include "ContentServerProcess.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace olvy::test {

inline const QString kAppUuid = QStringLiteral("0d2c6f9a-test-deployment");

// A whole picture in `format` ("JPG" or "PNG"), distinct per `shade`.
inline QByteArray pictureBytes(const char* format = "JPG", int shade = 0)
{
    QImage image(24, 32, QImage::Format_RGB32);
    // The hue moves by 37 degrees per shade: 0, 37, 74 and so on, with shade 10 at 370 - 360 = 10.
    // It repeats only from shade 360 on.
    image.fill(QColor::fromHsv((shade * 37) % 360, 160, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// Makes the parent folders first. A failed open ends only this helper, not the test that called
// it.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as empty, just like an empty one.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One stocked fragrance row naming its large and medium pictures (NULL for an empty name).
inline QString fragranceRow(int id, const QString& name, const QString& large, const QString& medium, bool stocked = true)
{
    // Doubles single quotes, as SQL wants inside a text: L'Eau becomes 'L''Eau'.
    const auto text = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    };
    return QStringLiteral("insert into fragrance (id, name, large_image, medium_image, stocked) values (%1, %2, %3, %4, %5);")
        .arg(id)
        .arg(text(name), text(large), text(medium))
        .arg(stocked ? 1 : 0);
}

inline QString updateRow(qint64 seconds)
{
    return QStringLiteral("insert into data_update values (%1);").arg(seconds);
}

// A home of its own with a deployment folder beside it: server/<app uuid>/ and server/images/.
class ContentTest : public ::testing::Test {
public:
    void SetUp() override
    {
        DatabaseHelper::sharedInstance().closeDatabase();
        QDir().mkpath(deploymentFolder());
        // An empty name gives the images folder itself.
        QDir().mkpath(serverImage(QString()));
    }
    void TearDown() override
    {
        // Background work has to end before the database closes and before the home, a member, is
        // removed with the fixture.
        BackgroundThread::waitForAll();
        DatabaseHelper::sharedInstance().closeDatabase();
    }

    QString serverRoot() const { return home.filePath(QStringLiteral("server")); }
    QString deploymentFolder() const { return QDir(serverRoot()).filePath(kAppUuid); }
    QString serverImage(const QString& name) const { return QDir(serverRoot()).filePath(QStringLiteral("images/") + name); }
    QString bundleImage(const QString& name) const { return QDir(home.bundlePath()).filePath(QStringLiteral("fragrance images/") + name); }
    QString workingCatalogue() const { return DatabaseHelper::databasePath(); }

    // The working catalogue: the schema, its one data_update row and `inserts`.
    void useWorkingCatalogue(const QString& inserts)
    {
        // The helper may still have the old file open, so it is closed before a new one is made at
        // that path.
        DatabaseHelper::sharedInstance().closeDatabase();
        createCatalogue(workingCatalogue(), updateRow(1) + inserts);
    }
    // Unlike useWorkingCatalogue this adds no data_update row; the caller passes one with the time
    // it needs.
    void publishCatalogue(const QString& fileName, const QString& inserts)
    {
        createCatalogue(QDir(deploymentFolder()).filePath(fileName), inserts);
    }

    // The bundle's configuration, pointing the update and image addresses at the server at `baseUrl`.
    void writeConfiguration(const QString& baseUrl, const QString& extra = {}, const QString& appUuid = kAppUuid)
    {
        // The base address goes in at both %1 places. The "%@" is no marker for arg, which wants a
        // digit, so it reaches the file unchanged.
        const QString plist = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>update_location</key><string>%1</string>"
            "<key>app_uuid</key><string>%2</string>"
            "<key>image_location</key><string>%1/images/%@</string>%3"
            "</dict></plist>\n").arg(baseUrl, appUuid, extra);
        writeFile(QDir(home.bundlePath()).filePath(QStringLiteral("perfume-config.plist")), plist.toUtf8());
    }

    TemporaryHome home;
    SystemLog::Capture log;
};

} // namespace olvy::test
