/*
 * Turns the configuration into a checked MailRelay and finds the login that goes with it.
 * fromConfiguration() tests the values one after another and gives up with a log line at the first
 * unusable one, while a missing host ends it silently. Credentials are looked up last, first in
 * the environment and then in a file, and their absence does not stop the relay from being
 * returned. url() and mayLogIn() then derive from the finished relay where to connect and whether
 * a password may be sent.
 */
#include "platform/mail/MailRelay.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/SystemLog.h"
#include "platform/mail/MailAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvy {

namespace {

const QString kHost = QStringLiteral("mail_relay_host");
const QString kPort = QStringLiteral("mail_relay_port");
const QString kSender = QStringLiteral("mail_sender");
const QString kSecurity = QStringLiteral("mail_relay_security");
const QString kCredentialsFile = QStringLiteral("mail_credentials_file");

// Names must match exactly, so "TLS" is unknown. An unknown name gives nullopt instead of the
// default, so a misspelt setting stops the relay rather than quietly choosing another protection.
std::optional<MailRelay::Security> securityNamed(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("starttls"))
        return MailRelay::Security::StartTls;
    if (name == QLatin1String("tls"))
        return MailRelay::Security::Tls;
    if (name == QLatin1String("none"))
        return MailRelay::Security::None;
    return std::nullopt;
}

// The user variable alone decides. Unset or empty, it lets the file be tried; once it is set, the
// file is not read, whatever the password variable holds.
std::optional<MailCredentials> credentialsFromEnvironment()
{
    const QString user = qEnvironmentVariable("OLVY_MAIL_USER");
    if (user.isEmpty())
        return std::nullopt;
    return MailCredentials{user, qEnvironmentVariable("OLVY_MAIL_PASSWORD")};
}

} // namespace

std::optional<MailCredentials> readMailCredentialsFile(const QString& path)
{
    // Opened without blocking and judged by what was opened: a pipe or a device at the path
    // (which would hold the share screen until someone writes to it) is refused at once, and
    // nothing can be swapped in between the look and the read.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing file is the normal case for a relay without login and is passed over silently;
        // other errors, such as denied access, are logged.
        if (errno != ENOENT)
            SystemLog::write(QStringLiteral("mail: cannot read %1").arg(path));
        return std::nullopt;
    }
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor as it goes out of scope, so the returns
    // below need no close of their own.
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        SystemLog::write(QStringLiteral("mail: %1 is not a regular file; not used").arg(path));
        return std::nullopt;
    }
    // Any permission bit for group or others refuses the file: mode 0600 leaves nothing under the
    // mask 077, 0640 leaves 040. The file must also belong to the user this process runs as.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 || status.st_uid != geteuid()) {
        SystemLog::write(QStringLiteral("mail: %1 may be read by others than its owner; not used (chmod 600 it)").arg(path));
        return std::nullopt;
    }
    // A user name and a password: anything longer is no credentials file.
    constexpr qint64 kLongestFile = 4096;
    // Lines after the second are ignored. value() gives an empty string for a line that is not
    // there, so a file with one line ends at the check for empty values below.
    const QStringList lines = QString::fromUtf8(file.read(kLongestFile)).split(QLatin1Char('\n'));
    const QString user = lines.value(0).trimmed();
    // Unlike the user name, the password is not trimmed, since spaces may be part of it. Only the
    // carriage return left by a CRLF line end is taken off.
    QString password = lines.value(1);
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    if (user.isEmpty() || password.isEmpty()) {
        SystemLog::write(QStringLiteral("mail: %1 needs the user name on its first line and the password on its second").arg(path));
        return std::nullopt;
    }
    return MailCredentials{user, password};
}

// Looks at the host alone, so true does not promise a relay: fromConfiguration() can still refuse
// the port, the security or the sender.
bool MailRelay::canSendMail(const QVariantMap& config)
{
    return !config.value(kHost).toString().trimmed().isEmpty();
}

std::optional<MailRelay> MailRelay::fromConfiguration(const QVariantMap& config)
{
    MailRelay relay;
    relay.host = config.value(kHost).toString().trimmed();
    if (relay.host.isEmpty())
        return std::nullopt;
    // Settled before the port, whose default depends on it.
    const std::optional<Security> security = securityNamed(config.value(kSecurity).toString());
    if (!security) {
        SystemLog::write(QStringLiteral("mail: unknown mail_relay_security '%1' (starttls, tls or none)").arg(config.value(kSecurity).toString()));
        return std::nullopt;
    }
    relay.security = *security;
    bool portGiven = config.contains(kPort);
    bool ok = true;
    // ok stays true when the default is used. A port that is present but empty fails the
    // conversion and is refused; it does not fall back to 465 or 587.
    relay.port = portGiven ? config.value(kPort).toString().toInt(&ok) : (relay.security == Security::Tls ? 465 : 587);
    if (!ok || relay.port <= 0 || relay.port > 65535) {
        SystemLog::write(QStringLiteral("mail: mail_relay_port '%1' is not a port").arg(config.value(kPort).toString()));
        return std::nullopt;
    }
    // url() builds its result with QUrl too, so a host that QUrl rejects is caught here, where the
    // log can name the setting.
    QUrl check;
    check.setHost(relay.host, QUrl::StrictMode);
    if (!check.isValid() || check.host().isEmpty()) {
        SystemLog::write(QStringLiteral("mail: mail_relay_host '%1' is not a host name").arg(relay.host));
        return std::nullopt;
    }
    relay.sender = config.value(kSender).toString().trimmed();
    if (!isValidMailAddress(relay.sender)) {
        SystemLog::write(QStringLiteral("mail: mail_sender '%1' is not an address").arg(relay.sender));
        return std::nullopt;
    }
    relay.credentials = credentialsFromEnvironment();
    if (!relay.credentials) {
        const QString file = config.value(kCredentialsFile).toString();
        relay.credentials = readMailCredentialsFile(
            file.isEmpty() ? QDir(FileSystem::preferencesDirectory()).filePath(QStringLiteral("mail_credentials")) : file);
    }
    return relay;
}

QString MailRelay::url() const
{
    QUrl url;
    url.setScheme(security == Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(host);
    url.setPort(port);
    return url.toString(QUrl::FullyEncoded);
}

bool MailRelay::mayLogIn() const
{
    if (security != Security::None)
        return true;
    const QHostAddress address(host);
    return host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

} // namespace olvy
