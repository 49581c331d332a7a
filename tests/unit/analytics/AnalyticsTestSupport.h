#pragma once

#include "platform/analytics/UploadBatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace olvy::test {

// Uploads every few milliseconds, retries almost at once: the tests wait for results, not time.
inline UploadPolicy quickUploads(int batchSize = 100)
{
    UploadPolicy policy;
    policy.interval = std::chrono::milliseconds(10);
    policy.firstRetry = std::chrono::milliseconds(10);
    policy.longestRetry = std::chrono::milliseconds(40);
    policy.batchSize = batchSize;
    return policy;
}

// The number of hits in the outbox file, read through a connection of its own.
inline qint64 outboxCount(const QString& path)
{
    sqlite3* db = nullptr;
    qint64 count = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM hits", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

} // namespace olvy::test
