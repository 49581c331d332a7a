#pragma once

#include "data/DatabaseHelper.h"
#include "data/UserLanguage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace olvy::test {

// A test on a working catalogue of its own: the schema plus the given inserts, in a fresh home.
class CatalogueTest : public ::testing::Test {
public:
    void TearDown() override
    {
        DatabaseHelper::sharedInstance().closeDatabase();
        setUserLanguageSource({});
    }

    // The working catalogue: the schema, its one data_update row and `inserts`.
    void useCatalogue(const QString& inserts)
    {
        DatabaseHelper::sharedInstance().closeDatabase();
        createCatalogue(DatabaseHelper::databasePath(), QStringLiteral("insert into data_update values (1);") + inserts);
    }

    // Replaces the working catalogue the way a content update does.
    void replaceCatalogue(const QString& inserts)
    {
        const QString path = home.filePath(QStringLiteral("replacement.sqlite"));
        createCatalogue(path, inserts + QStringLiteral("insert into data_update values (1);"));
        ASSERT_TRUE(DatabaseHelper::sharedInstance().replaceDatabase(path));
    }

    static void setUserLanguage(const QString& language)
    {
        setUserLanguageSource([language] { return language; });
    }

    TemporaryHome home;
};

// The names of records, in order, for comparing lists at a glance.
template <class List, class Member>
QStringList namesOf(const List& records, Member member)
{
    QStringList names;
    for (const auto& record : records)
        names.append((record.*member).value_or(QStringLiteral("(none)")));
    return names;
}

} // namespace olvy::test
