/*
 * Gives tests their surroundings: private home and bundle folders, SQLite fixtures, a simulated
 * full disk, a throwaway key and checks of how a child process ended. TemporaryHome and
 * FileSizeLimit change state of the whole process when constructed and put back what they found
 * when destroyed, so nested objects must end in reverse order. The void helpers report trouble as
 * test failures rather than return values; even a fatal assertion leaves only the helper, and the
 * calling test runs on.
 */
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

namespace olvy::test {

TemporaryHome::TemporaryHome()
    : m_previousHome(qgetenv("OLVY_HOME"))
    , m_previousBundle(qgetenv("OLVY_BUNDLE_DIR"))
{
    // The initialisers above have already saved the old values; saving them after these writes
    // would restore this object's own folders.
    qputenv("OLVY_HOME", QFile::encodeName(m_home.path()));
    qputenv("OLVY_BUNDLE_DIR", QFile::encodeName(m_bundle.path()));
}

TemporaryHome::~TemporaryHome()
{
    qputenv("OLVY_HOME", m_previousHome);
    qputenv("OLVY_BUNDLE_DIR", m_previousBundle);
}

void linkBundleWithAddresses(const QString& builtBundle, const QString& destination, const QString& baseUrl,
    const QList<std::pair<QString, QString>>& entries)
{
    const QString configName = QStringLiteral("perfume-config.plist");
    QDir().mkpath(destination);
    for (const QString& entry : QDir(builtBundle).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // Linked entries share their contents with the built bundle, so writing through one would
        // change the build itself. The configuration is left out because it is rewritten below as
        // a real file.
        if (entry != configName && !QFile::link(QDir(builtBundle).filePath(entry), QDir(destination).filePath(entry)))
            ADD_FAILURE() << "cannot link " << entry.toStdString();
    }
    QFile source(QDir(builtBundle).filePath(configName));
    if (!source.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read the built configuration";
    QByteArray config = source.readAll();
    // The demonstration's content server and its insights collector.
    config.replace("http://127.0.0.1:8765", baseUrl.toUtf8());
    // Addresses are replaced before `entries` are applied, so an entry that itself names a
    // demonstration address keeps it.
    config.replace("http://127.0.0.1:8766", baseUrl.toUtf8());
    QString text = QString::fromUtf8(config);
    // The pattern matches a key followed by a plain element such as <integer>3</integer>; a value
    // with nested elements, or a self-closing one, does not match and its old entry stays.
    for (const auto& [key, value] : entries) {
        // The key's own entry goes; the new one closes the top-level dictionary.
        text.remove(QRegularExpression(QStringLiteral("<key>%1</key>\\s*<(\\w+)>[^<]*</\\1>").arg(QRegularExpression::escape(key))));
        // The value goes in as markup, so the caller must escape its text. Passing both arguments
        // to one arg() call keeps a "%1" inside a key or value literal.
        text.insert(text.lastIndexOf(QLatin1String("</dict>")), QStringLiteral("<key>%1</key>%2\n").arg(key, value));
    }
    config = text.toUtf8();
    QFile target(QDir(destination).filePath(configName));
    if (!target.open(QIODevice::WriteOnly) || target.write(config) != config.size())
        ADD_FAILURE() << "cannot write the configuration";
}

void copyBundleResources(const QString& builtBundle, const QString& destination, bool withPictures)
{
    const QDir built(builtBundle);
    // The configuration must stay first in the list: the address change at the end finds it
    // through files.first().
    QStringList files{QStringLiteral("perfume-config.plist")};
    for (const QString& folder : built.entryList({QStringLiteral("*.lproj")}, QDir::Dirs))
        files.append(folder + QStringLiteral("/Localizable.strings"));
    if (withPictures) {
        for (const QString& picture : QDir(built.filePath(QStringLiteral("images"))).entryList(QDir::Files))
            files.append(QStringLiteral("images/") + picture);
    }
    for (const QString& file : files) {
        const QString target = QDir(destination).filePath(file);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so a file already in `destination` keeps its contents.
        QFile::copy(built.filePath(file), target);
    }
    // A test's uploads never reach a demonstration collector running on this machine.
    QFile config(QDir(destination).filePath(files.first()));
    if (config.open(QIODevice::ReadOnly)) {
        QByteArray text = config.readAll();
        config.close();
        text.replace("http://127.0.0.1:8766", kUnreachableBaseUrl);
        if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            config.write(text);
    }
}

QString schemaSql()
{
    QFile file(QStringLiteral(OLVY_SCHEMA_SQL));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << OLVY_SCHEMA_SQL;
    return QString::fromUtf8(file.readAll());
}

void createDatabase(const QString& path, const QString& sql)
{
    // An existing file would be opened with its old tables, and the schema's create statements
    // would then fail.
    QFile::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // Execution stops at the first failing statement. The result is checked without returning, so
    // the message and the connection are still released.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

void createCatalogue(const QString& path, const QString& inserts)
{
    createDatabase(path, schemaSql() + QLatin1Char('\n') + inserts);
}

QString replacingTable(const QString& table, const QString& replacement)
{
    QString schema = schemaSql();
    // A plain text search, so `table` must appear in the schema in exactly this form, and its
    // definition must not contain ");" before its end. For "create table t (a int);" start is 0
    // and end is 21, so 23 characters go, semicolon included.
    const qsizetype start = schema.indexOf(QStringLiteral("create table %1 (").arg(table));
    const qsizetype end = schema.indexOf(QStringLiteral(");"), start);
    return replacement + schema.remove(start, end + 2 - start);
}

FileSizeLimit::FileSizeLimit(quint64 bytes)
{
    // Without this the kernel ends the process at the first write beyond the limit.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise the
    // soft one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previous;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The handler comes back last; restored before the limit, it would leave a moment in which a
    // write could end the process.
    std::signal(SIGXFSZ, m_previousHandler);
}

void damageMiddlePage(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    // The page size is the big-endian 16-bit number at offset 16 of the header.
    const QByteArray header = file.read(18);
    ASSERT_EQ(header.size(), 18);
    // Bytes 0x10 0x00 give 16 * 256 = 4096. The casts keep a byte of 0x80 or more from turning
    // negative where char is signed.
    const qint64 pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    const qint64 pages = file.size() / pageSize;
    // With three pages the index 3 / 2 = 1 is neither the first page, which holds the header, nor
    // the last.
    ASSERT_GE(pages, 3) << "too small to damage a page in the middle";
    // The division comes first, so the offset falls on a page boundary: 5 pages of 4096 bytes give
    // 2 * 4096 = 8192.
    file.seek(pages / 2 * pageSize);
    file.write(QByteArray(int(pageSize), '\x5a'));
}

QByteArray generatedSigningKey()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher or passphrase is given, so the PEM text is unencrypted.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // `data` points into the memory BIO, so the bytes are copied before the BIO is freed.
    QByteArray pem(data, int(size));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

namespace {

::testing::AssertionResult waitForEnd(QProcess& process, int timeoutMs)
{
    // The state is asked first because waitForFinished() returns false for a process that has
    // already ended, which would look like a timeout.
    if (process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs))
        return ::testing::AssertionSuccess();
    process.kill();
    // Waiting after the kill lets QProcess notice the end, so the caller does not destroy it while
    // the program still runs.
    process.waitForFinished(5000);
    return ::testing::AssertionFailure() << "still running after " << timeoutMs << " ms (killed)";
}

QString endOfOutput(QProcess& process)
{
    // Keeps the last 2000 bytes. Reading empties the buffer, so a second call would return only
    // newer output.
    return QString::fromUtf8(process.readAllStandardError().right(2000));
}

} // namespace

::testing::AssertionResult finishedCleanly(QProcess& process, int timeoutMs)
{
    if (::testing::AssertionResult ended = waitForEnd(process, timeoutMs); !ended)
        return ended;
    // After a crash exit exitCode() holds the signal number, so the exit status must be looked at
    // before the code can be read as a status.
    if (process.exitStatus() == QProcess::CrashExit)
        return ::testing::AssertionFailure() << "ended by signal " << process.exitCode() << ":\n"
                                             << endOfOutput(process).toStdString();
    if (process.exitCode() != 0)
        return ::testing::AssertionFailure() << "ended with status " << process.exitCode() << ":\n"
                                             << endOfOutput(process).toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult endedBySignal(QProcess& process, int signal, const QString& home, int timeoutMs)
{
    if (::testing::AssertionResult ended = waitForEnd(process, timeoutMs); !ended)
        return ended;
    // Both parts are needed: a program that returns 15 by itself has the same exit code as one
    // ended by signal 15.
    if (process.exitStatus() != QProcess::CrashExit || process.exitCode() != signal)
        return ::testing::AssertionFailure() << (process.exitStatus() == QProcess::CrashExit ? "ended by signal " : "ended with status ")
                                             << process.exitCode() << ", not by signal " << signal << ":\n"
                                             << endOfOutput(process).toStdString();
    QDirIterator journals(QDir(home).filePath(QStringLiteral("Documents/analytics_crashes")), {QStringLiteral("*.journal")}, QDir::Files);
    while (journals.hasNext()) {
        QFile journal(journals.next());
        // An empty journal does not count as a crash, and a missing folder simply yields no files.
        if (journal.open(QIODevice::ReadOnly) && journal.size() > 0)
            return ::testing::AssertionFailure() << "crash journal written: " << journal.readAll().toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace olvy::test
