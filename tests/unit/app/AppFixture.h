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
        copyBundleResources(QStringLiteral(OLVY_BUILT_BUNDLE), home.bundlePath(), false);
    }
    ~AppTest() override { DatabaseHelper::sharedInstance().closeDatabase(); }

    QString bundledCatalogue() const { return QDir(home.bundlePath()).filePath(QStringLiteral("perfume_database.sqlite")); }
    // The bundle's catalogue: the schema plus `inserts`.
    void bundleCatalogue(const QString& inserts) { createCatalogue(bundledCatalogue(), inserts); }

    TemporaryHome home;
};

} // namespace olvy::test
