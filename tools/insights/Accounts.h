#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace olvy::insights {

class SqlConnection;

// The report's accounts: a salted scrypt hash per name (OpenSSL's EVP_PBE_scrypt, 32 MiB of
// memory each, so a stolen table costs an attacker as much per guess), and sessions known by a
// random token whose SHA-256 alone is stored.
namespace Accounts {

// "scrypt$N$r$p$<salt base64>$<hash base64>"
QString hashPassword(const QByteArray& password);
bool verifyPassword(const QByteArray& password, const QString& stored);

// Adds the account, or gives it a new password when it exists.
bool setUser(SqlConnection& db, const QString& name, const QByteArray& password, QString* error);
// True when the name exists and the password is its own.
bool checkLogin(SqlConnection& db, const QString& name, const QByteArray& password);

// A new session for `name`, lasting `lifetime`; the token the browser keeps (empty on failure).
QString openSession(SqlConnection& db, const QString& name, std::chrono::seconds lifetime, qint64 now);
// The account of a live session, or nothing.
std::optional<QString> sessionUser(SqlConnection& db, const QString& token, qint64 now);
void closeSession(SqlConnection& db, const QString& token);

// Whether `given` is `expected`, in a time that does not depend on where they differ; an empty
// expected token matches nothing.
bool sameToken(const QByteArray& given, const QByteArray& expected);

} // namespace Accounts

// Failed logins per client address: after `failures` within `window`, the address waits until
// the oldest of them leaves the window.
class LoginThrottle {
public:
    explicit LoginThrottle(int failures = 5, std::chrono::seconds window = std::chrono::minutes(10));
    // How long `address` must still wait (zero when it may try).
    std::chrono::seconds wait(const QString& address, qint64 now);
    void failed(const QString& address, qint64 now);
    void succeeded(const QString& address);

private:
    const int m_failures;
    const std::chrono::seconds m_window;
    std::mutex m_mutex;
    std::map<QString, std::vector<qint64>> m_recent;
};

} // namespace olvy::insights
