#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace olvy {

// The user name and password for the relay. Never written to the log or shown.
struct MailCredentials {
    QString user;
    QString password;
};

// Where and how mail leaves the kiosk, from the configuration:
// "mail_relay_host" (none: the device cannot send mail), "mail_relay_port" (default 587 for
// "starttls" and "none", 465 for "tls"), "mail_sender" (the From address) and
// "mail_relay_security" ("starttls", the default, "tls" or "none").
// The credentials come from OLVY_MAIL_USER and OLVY_MAIL_PASSWORD, else from the file named by
// "mail_credentials_file" (default: "mail_credentials" in the preferences folder), the user
// name on its first line and the password on its second; a file that anyone but its owner may
// read or write is refused. No credentials: the relay is used without logging in.
struct MailRelay {
    enum class Security { StartTls, Tls, None };

    QString host;
    int port = 0;
    QString sender;
    Security security = Security::StartTls;
    std::optional<MailCredentials> credentials;

    // The relay of `config`; none, with one log line saying why, when the host is missing or
    // a value is unusable (an unknown security, a bad port, a sender that is no address).
    static std::optional<MailRelay> fromConfiguration(const QVariantMap& config);
    // Whether the configuration names a relay at all.
    static bool canSendMail(const QVariantMap& config);

    // "smtp://host:port" or "smtps://host:port".
    QString url() const;
    // A password goes over plain text only to a relay on this machine.
    bool mayLogIn() const;
};

// The credentials of a file (see MailRelay); none, with one log line, when it is missing,
// open to others or not two lines.
std::optional<MailCredentials> readMailCredentialsFile(const QString& path);

} // namespace olvy
