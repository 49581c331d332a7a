#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace olvy::test {

// A fresh per-user folder (OLVY_HOME) and bundle folder (OLVY_BUNDLE_DIR) for one test,
// removed with it; the previous values come back afterwards.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return m_home.path(); }
    QString bundlePath() const { return m_bundle.path(); }
    QString filePath(const QString& name) const { return m_home.filePath(name); }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_bundle;
    QByteArray m_previousHome;
    QByteArray m_previousBundle;
};

// `destination` becomes the application bundle at `builtBundle` (its entries linked), except that
// the addresses of its configuration lead to `baseUrl` instead of the demonstration server and
// each of `entries` (key, property-list value element such as "<integer>1</integer>") replaces
// or adds that key of the configuration.
void linkBundleWithAddresses(const QString& builtBundle, const QString& destination, const QString& baseUrl,
    const QList<std::pair<QString, QString>>& entries = {});

// Copies the configuration and every language's string table of the application bundle at
// `builtBundle` into `destination`, and with `withPictures` its pictures too.
void copyBundleResources(const QString& builtBundle, const QString& destination, bool withPictures);

// While it lives, no file of the process may grow beyond `bytes` (writes fail with EFBIG), as
// on a full disk; the earlier limit comes back afterwards.
class FileSizeLimit {
public:
    explicit FileSizeLimit(quint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 m_previous;
    void (*m_previousHandler)(int);
};

// An address where nothing ever answers: connections to port 0 fail at once.
inline const char* const kUnreachableBaseUrl = "http://127.0.0.1:0";

// The catalogue schema of the application.
QString schemaSql();

// An update time every catalogue check accepts (2025-01-01 00:00 UTC); fixtures date their
// later updates from it.
inline constexpr qint64 kUpdateTime = 1735689600;

// Creates an SQLite file at `path` running `sql` (several statements); fails the test on error.
void createDatabase(const QString& path, const QString& sql);
// The schema plus `inserts`, at `path`.
void createCatalogue(const QString& path, const QString& inserts);
// The catalogue schema with `table` replaced by `replacement` (created first, before the
// indexes), or left out when `replacement` is empty.
QString replacingTable(const QString& table, const QString& replacement);
// Overwrites the database page in the middle of the SQLite file at `path` with garbage, as a
// failing disk does: the schema at its start still reads, the rows on that page do not.
void damageMiddlePage(const QString& path);
// A fresh Ed25519 private key in PEM form, made for the test that asks.
QByteArray generatedSigningKey();

// Waits up to `timeoutMs` for the program `process` runs to end and checks that it ended as a
// quit must: by itself, with status 0. On failure, says how it ended, with its last output.
::testing::AssertionResult finishedCleanly(QProcess& process, int timeoutMs = 30000);
// The same for a program stopped by `signal`: it ended of that signal after a clean shutdown,
// so no crash report is left in the crash journals under `home` (its Documents folder).
::testing::AssertionResult endedBySignal(QProcess& process, int signal, const QString& home, int timeoutMs = 30000);

} // namespace olvy::test
