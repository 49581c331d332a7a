#pragma once

#include "data/DatabaseHelper.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace olvy::test {

// A fresh home whose bundle holds the built bundle's configuration and string tables,
// and no catalogue until the test gives it one.
class AppTest : public ::testing::Test {
public:
    AppTest()
    {
        DatabaseHelper::sharedInstance().closeDatabase();
        const QDir built(QStringLiteral(OLVY_BUILT_BUNDLE));
        QStringList files{QStringLiteral("perfume-config.plist")};
        for (const QString& folder : built.entryList({QStringLiteral("*.lproj")}, QDir::Dirs))
            files.append(folder + QStringLiteral("/Localizable.strings"));
        for (const QString& file : files) {
            const QString target = QDir(home.bundlePath()).filePath(file);
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(built.filePath(file), target);
        }
    }
    ~AppTest() override { DatabaseHelper::sharedInstance().closeDatabase(); }

    QString bundledCatalogue() const { return QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")); }
    // The bundle's catalogue: the schema plus `inserts`.
    void bundleCatalogue(const QString& inserts) { createCatalogue(bundledCatalogue(), inserts); }

    TemporaryHome home;
};

} // namespace olvy::test
