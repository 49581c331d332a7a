#pragma once

#include "data/DatabaseHelper.h"
#include "data/SearchIndex.h"
#include "data/UserLanguage.h"

#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sqlite3.h>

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
        createCatalogue(DatabaseHelper::databasePath(), QStringLiteral("insert into data_update values (%1);").arg(kUpdateTime) + inserts);
    }

    // Replaces the working catalogue the way a content update does, each replacement newer than
    // the last, whatever its size, with a stocked fragrance (without a name, so no list or search
    // shows it) as every installable catalogue has; `indexed`: with the search indexes, as the
    // catalogue tools build it.
    void replaceCatalogue(const QString& inserts, bool indexed = false)
    {
        const QString path = home.filePath(QStringLiteral("replacement.sqlite"));
        createCatalogue(path, inserts + QStringLiteral("insert into fragrance (id, stocked) values (9999, 1); insert into data_update values (%1);").arg(kUpdateTime + ++m_replacements));
        if (indexed)
            buildSearchIndex(path);
        ASSERT_TRUE(DatabaseHelper::sharedInstance().replaceDatabase(path, 0));
    }

    // Adds the search indexes to the catalogue at `path` as the catalogue tools do.
    static void buildSearchIndex(const QString& path)
    {
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &writer), SQLITE_OK);
        QString error;
        const bool built = SearchIndex::create(writer, &error);
        sqlite3_close(writer);
        ASSERT_TRUE(built) << error.toStdString();
    }

    static void setUserLanguage(const QString& language)
    {
        setUserLanguageSource([language] { return language; });
    }

    TemporaryHome home;

private:
    int m_replacements = 0;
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
