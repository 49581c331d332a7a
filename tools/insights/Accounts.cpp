/*
 * Keeps accounts and login sessions in an SQL database, and recent failed logins per address in
 * memory. Passwords become salted scrypt strings that carry their own cost, and a session row
 * holds only a digest of its token, so neither secret can be read back from the tables. The
 * throttle is separate from the account code: it takes effect only if the caller asks for the wait
 * before checking a login and reports the outcome afterwards.
 */
#include "Accounts.h"

#include "SqlConnection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace olvy::insights {

namespace {

constexpr quint64 kCostN = quint64(1) << 15;
constexpr quint64 kBlockR = 8;
constexpr quint64 kParallelP = 1;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::optional<QByteArray> scrypt(const QByteArray& password, const QByteArray& salt, quint64 n, quint64 r, quint64 p)
{
    QByteArray key(kHashBytes, '\0');
    // The derivation's table takes 128 * n * r bytes, 32 MiB at the costs above, which together
    // with its smaller buffers exceeds OpenSSL's default limit of 32 MiB. The extra 1 MiB leaves
    // room for those buffers.
    const quint64 memory = 128 * n * r * p + (quint64(1) << 20);
    if (EVP_PBE_scrypt(password.constData(), size_t(password.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                       size_t(salt.size()), n, r, p, memory, reinterpret_cast<unsigned char*>(key.data()), size_t(key.size()))
        != 1)
        return std::nullopt;
    return key;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        return {};
    return bytes;
}

// Unsalted, so that a session row can be found by equality; the tokens are 32 random bytes and
// need no salt.
QString tokenHash(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString Accounts::hashPassword(const QByteArray& password)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const std::optional<QByteArray> key = salt.isEmpty() ? std::nullopt : scrypt(password, salt, kCostN, kBlockR, kParallelP);
    if (!key)
        return {};
    // Base64 has no '$', so splitting gives back exactly six parts: scrypt, 32768, 8, 1, 24
    // characters of salt and 44 of key.
    return QStringLiteral("scrypt$%1$%2$%3$%4$%5")
        .arg(kCostN)
        .arg(kBlockR)
        .arg(kParallelP)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key->toBase64()));
}

bool Accounts::verifyPassword(const QByteArray& password, const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 6 || parts[0] != QLatin1String("scrypt"))
        return false;
    // The cost comes from the stored string, so older hashes still verify after the constants
    // change. A field that is no number reads as 0 and fails the range check.
    const quint64 n = parts[1].toULongLong();
    const quint64 r = parts[2].toULongLong();
    const quint64 p = parts[3].toULongLong();
    // A stored cost beyond what any hash of ours uses would let a damaged row hold the server.
    if (n < 2 || n > (quint64(1) << 20) || r == 0 || r > 32 || p == 0 || p > 16)
        return false;
    const QByteArray expected = QByteArray::fromBase64(parts[5].toLatin1());
    const std::optional<QByteArray> key = scrypt(password, QByteArray::fromBase64(parts[4].toLatin1()), n, r, p);
    // The sizes must agree first, because the comparison reads key->size() bytes from both.
    return key && expected.size() == key->size() && CRYPTO_memcmp(key->constData(), expected.constData(), size_t(key->size())) == 0;
}

bool Accounts::setUser(SqlConnection& db, const QString& name, const QByteArray& password, QString* error)
{
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("the password could not be hashed");
        return false;
    }
    // For an existing name only the hash changes; created keeps its first value.
    if (!db.query(QStringLiteral("INSERT INTO users (name, password_hash, created) VALUES (?1, ?2, ?3)"
                                 " ON CONFLICT (name) DO UPDATE SET password_hash = excluded.password_hash"),
                  {name, hash, QDateTime::currentMSecsSinceEpoch()})) {
        *error = db.lastError();
        return false;
    }
    // A new password ends the sessions opened with the old one.
    return db.query(QStringLiteral("DELETE FROM sessions WHERE user_name = ?1"), {name});
}

bool Accounts::checkLogin(SqlConnection& db, const QString& name, const QByteArray& password)
{
    const std::vector<SqlRow> rows = db.rows(QStringLiteral("SELECT password_hash FROM users WHERE name = ?1"), {name});
    // An unknown name costs as much as a wrong password, so the time does not tell names apart.
    static const QString unknown = hashPassword(QByteArrayLiteral("no such account"));
    const bool known = !rows.empty();
    // Must run before known is tested, or an unknown name would skip the derivation.
    const bool matches = verifyPassword(password, known ? textOf(rows.front().front()) : unknown);
    return known && matches;
}

// now is in milliseconds and lifetime in seconds: 3600 s adds 3,600,000. An empty result means
// that no session was opened.
QString Accounts::openSession(SqlConnection& db, const QString& name, std::chrono::seconds lifetime, qint64 now)
{
    const QByteArray bytes = randomBytes(32);
    if (bytes.isEmpty())
        return {};
    QString token = QString::fromLatin1(bytes.toHex());
    // Only housekeeping, so its result is ignored: sessionUser checks the expiry itself.
    db.query(QStringLiteral("DELETE FROM sessions WHERE expires < ?1"), {now});
    if (!db.query(QStringLiteral("INSERT INTO sessions (token_hash, user_name, expires) VALUES (?1, ?2, ?3)"),
                  {tokenHash(token), name, now + qint64(lifetime.count()) * 1000}))
        return {};
    return token;
}

std::optional<QString> Accounts::sessionUser(SqlConnection& db, const QString& token, qint64 now)
{
    if (token.isEmpty())
        return std::nullopt;
    const std::vector<SqlRow> rows = db.rows(QStringLiteral("SELECT user_name FROM sessions WHERE token_hash = ?1 AND expires > ?2"),
                                             {tokenHash(token), now});
    return rows.empty() ? std::nullopt : std::optional(textOf(rows.front().front()));
}

void Accounts::closeSession(SqlConnection& db, const QString& token)
{
    db.query(QStringLiteral("DELETE FROM sessions WHERE token_hash = ?1"), {tokenHash(token)});
}

bool Accounts::sameToken(const QByteArray& given, const QByteArray& expected)
{
    // Without this, an unset expected token would match an empty given one.
    if (expected.isEmpty())
        return false;
    // Digests are both 32 bytes, so tokens of different lengths can still be compared in constant
    // time.
    const QByteArray a = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

LoginThrottle::LoginThrottle(int failures, std::chrono::seconds window)
    : m_failures(failures)
    , m_window(window)
{
}

std::chrono::seconds LoginThrottle::wait(const QString& address, qint64 now)
{
    std::lock_guard lock(m_mutex);
    auto it = m_recent.find(address);
    if (it == m_recent.end())
        return std::chrono::seconds(0);
    std::vector<qint64>& times = it->second;
    const qint64 windowMs = qint64(m_window.count()) * 1000;
    std::erase_if(times, [&](qint64 time) { return now - time >= windowMs; });
    if (int(times.size()) < m_failures)
        return std::chrono::seconds(0);
    // The oldest remaining failure comes first as long as failures are recorded in time order. The
    // wait is rounded up, so it is never 0 here: with a 60 s window, a failure at 1000 ms and now
    // at 20500, 40.5 s remain and 41 is returned.
    return std::chrono::seconds((times.front() + windowMs - now + 999) / 1000);
}

void LoginThrottle::failed(const QString& address, qint64 now)
{
    std::lock_guard lock(m_mutex);
    m_recent[address].push_back(now);
}

// Drops the whole history of the address, so its count starts again from zero.
void LoginThrottle::succeeded(const QString& address)
{
    std::lock_guard lock(m_mutex);
    m_recent.erase(address);
}

} // namespace olvy::insights
