/*
 * Detects whether derived rows still match their sources by reducing each source row to a 64-bit
 * hash and adding the hashes up. derivedStatus() recomputes that sum through rowFingerprint() and
 * compares it with the stored one, which singleInteger() can read.
 */
#include "data/DerivedTable.h"

#include <sqlite3.h>

namespace olvy {

namespace {
// FNV-1a, 64 bits.
class Hash {
public:
    void add(const void* data, int size)
    {
        for (const auto* byte = static_cast<const unsigned char*>(data); size-- > 0; ++byte)
            m_value = (m_value ^ *byte) * 0x100000001b3ULL;
    }
    // Takes the eight bytes as they lie in memory, so the hash depends on the machine's byte
    // order.
    void add(quint64 number) { add(&number, sizeof number); }
    quint64 value() const { return m_value; }

private:
    quint64 m_value = 0xcbf29ce484222325ULL;
};
} // namespace

std::optional<qint64> rowFingerprint(sqlite3* database, std::span<const char* const> queries, quint64 seed)
{
    quint64 sum = seed;
    for (quint64 query = 0; query < queries.size(); ++query) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, queries[query], -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        const int columns = sqlite3_column_count(statement);
        int result;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            Hash row;
            // The query's position is hashed too, so a row moving from one query's result to
            // another's changes the sum.
            row.add(query);
            row.add(quint64(sqlite3_column_int64(statement, 0)));
            for (int column = 1; column < columns; ++column) {
                const unsigned char* text = sqlite3_column_text(statement, column);
                // A NULL and an empty text hash differently: the length of NULL is -1.
                const int size = text ? sqlite3_column_bytes(statement, column) : -1;
                // The length goes before the text to keep column borders apart: "ab", "c" and "a",
                // "bc" hash differently.
                row.add(quint64(qint64(size)));
                if (text)
                    row.add(text, size);
            }
            // Wraps modulo 2^64; unlike with XOR, two equal rows do not cancel out.
            sum += row.value();
        }
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE)
            return std::nullopt;
    }
    return qint64(sum);
}

DerivedStatus derivedStatus(sqlite3* database, std::optional<qint64> stored, std::span<const char* const> sources, quint64 seed)
{
    if (!stored)
        return DerivedStatus::Missing;
    // A failed query gives no fingerprint, which never equals a stored one, so it counts as Stale.
    return rowFingerprint(database, sources, seed) == stored ? DerivedStatus::Current : DerivedStatus::Stale;
}

std::optional<qint64> singleInteger(sqlite3* database, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<qint64> value;
    // A NULL in that column reads as 0, not as none.
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

} // namespace olvy
