/*
 * Checks outgoing mail in three stages: the syntax of an address, the reading of a relay and its
 * login from configuration, and delivery to a relay process on this machine. The early tests run
 * tables of cases without a relay process, and SystemLog::Capture lets them count the log lines a
 * refusal leaves. The sending tests build a relay and a message with small helpers, pass them
 * through sendAndWait and compare the outcome with what the relay process recorded. Login data can
 * come from a file in a temporary home, a file named in the configuration or two environment
 * variables, so the order of setting and clearing these matters.
 */
#include "platform/foundation/SystemLog.h"
#include "platform/mail/MailAddress.h"
#include "platform/mail/MailRelay.h"
#include "platform/mail/SmtpSender.h"

#include "SmtpRelayProcess.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvy {
namespace {

// The string is judged as one bare address. Quotes, angle brackets, list separators and white
// space make it invalid, and so does a domain with no dot or with an empty label. Line breaks
// matter most: text after one would be read as a further header, as in the Bcc row.
TEST(MailAddressTest, OneRecipientWithADomainAndNothingThatEndsAHeader)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"anna.b@example.com", true},
        {"j+kiosk@mail.example.co.uk", true},
        {"someone@localhost", false},
        {"two@@example.com", false},
        {"a@b@example.com", false},
        {"@example.com", false},
        {"anna@.example.com", false},
        {"anna@example.", false},
        {"anna@example..com", false},
        {"anna b@example.com", false},
        {"anna@example.com\r\nBcc: all@example.com", false},
        {"anna@example.com\nX: y", false},
        {"anna@example.com\t", false},
        {"anna@example.com>, <other@example.com", false},
        {"anna@example.com;other@example.com", false},
        {"\"anna\"@example.com", false},
        {"", false},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed address tells which
    // row failed.
    for (const auto& c : cases)
        EXPECT_EQ(isValidMailAddress(QString::fromUtf8(c.address)), c.valid) << c.address;
}

// Host and sender go into the map even when empty, while an invalid QVariant or a null security
// string leaves its key out. A case can thus tell an absent setting, which gets a default, from a
// present one with a bad value.
QVariantMap relayConfig(const QString& host, const QVariant& port, const QString& security, const QString& sender)
{
    QVariantMap config{{QStringLiteral("mail_relay_host"), host}, {QStringLiteral("mail_sender"), sender}};
    if (port.isValid())
        config.insert(QStringLiteral("mail_relay_port"), port);
    // The test is isNull and not isEmpty, so an empty but non-null string would still be inserted.
    if (!security.isNull())
        config.insert(QStringLiteral("mail_relay_security"), security);
    return config;
}

// Without a security setting the relay uses STARTTLS, and without a port the security picks one:
// 587 for STARTTLS, 465 for TLS. A given port wins over that default, as with STARTTLS on 25, and
// may be a number or a numeric string such as "2525".
TEST(MailRelayTest, TheConfigurationNamesTheRelayOrSaysWhyNot)
{
    // The rows expect a relay without credentials, so the default login file has to be looked for
    // in an empty home and not in the user's own.
    test::TemporaryHome home;
    using S = MailRelay::Security;
    const struct {
        const char* host;
        QVariant port;
        const char* security;
        const char* sender;
        std::optional<S> expected;
        int expectedPort;
        const char* url;
    } cases[] = {
        {"relay.example.com", {}, nullptr, "kiosk@shop.example.com", S::StartTls, 587, "smtp://relay.example.com:587"},
        {"relay.example.com", {}, "tls", "kiosk@shop.example.com", S::Tls, 465, "smtps://relay.example.com:465"},
        {"10.0.4.2", QStringLiteral("2525"), "none", "kiosk@shop.example.com", S::None, 2525, "smtp://10.0.4.2:2525"},
        {"relay.example.com", 25, "starttls", "kiosk@shop.example.com", S::StartTls, 25, "smtp://relay.example.com:25"},
        {"relay.example.com", {}, "ssl", "kiosk@shop.example.com", std::nullopt, 0, ""},
        {"relay.example.com", QStringLiteral("smtp"), nullptr, "kiosk@shop.example.com", std::nullopt, 0, ""},
        {"relay.example.com", 70000, nullptr, "kiosk@shop.example.com", std::nullopt, 0, ""},
        {"relay.example.com/x?y", {}, nullptr, "kiosk@shop.example.com", std::nullopt, 0, ""},
        {"relay.example.com", {}, nullptr, "kiosk", std::nullopt, 0, ""},
        {"", {}, nullptr, "kiosk@shop.example.com", std::nullopt, 0, ""},
    };
    for (const auto& c : cases) {
        const QVariantMap config = relayConfig(QString::fromUtf8(c.host), c.port,
            c.security ? QString::fromUtf8(c.security) : QString(), QString::fromUtf8(c.sender));
        // canSendMail depends on a host being named and no more: it is expected to be true even
        // for rows that fromConfiguration refuses, such as port 70000 or the security word "ssl".
        EXPECT_EQ(MailRelay::canSendMail(config), *c.host != '\0') << c.host;
        // Created anew for each row, so the line count below belongs to this row alone.
        SystemLog::Capture log;
        const std::optional<MailRelay> relay = MailRelay::fromConfiguration(config);
        // ASSERT, because the code below dereferences both optionals once the relay exists; a
        // mismatch has to end the test before an empty one is read.
        ASSERT_EQ(relay.has_value(), c.expected.has_value()) << c.host << " " << c.port.toString().toStdString();
        if (!relay) {
            // Every refusal but "no relay at all" says why.
            EXPECT_EQ(log.lines().size(), *c.host ? 1 : 0) << c.host;
            continue;
        }
        EXPECT_EQ(relay->security, *c.expected);
        EXPECT_EQ(relay->port, c.expectedPort);
        EXPECT_EQ(relay->url(), QString::fromUtf8(c.url));
        EXPECT_EQ(relay->sender, QString::fromUtf8(c.sender));
        EXPECT_FALSE(relay->credentials);
    }
}

TEST(MailRelayTest, APasswordTravelsInTheClearOnlyToThisMachine)
{
    const struct {
        const char* host;
        MailRelay::Security security;
        bool mayLogIn;
    } cases[] = {
        {"127.0.0.1", MailRelay::Security::None, true},
        {"localhost", MailRelay::Security::None, true},
        {"::1", MailRelay::Security::None, true},
        {"10.0.4.2", MailRelay::Security::None, false},
        {"relay.example.com", MailRelay::Security::None, false},
        {"relay.example.com", MailRelay::Security::StartTls, true},
        {"relay.example.com", MailRelay::Security::Tls, true},
    };
    // The relay is filled in by hand, so the answer rests on these two fields and on the defaults
    // of the others.
    for (const auto& c : cases) {
        MailRelay relay;
        relay.host = QString::fromUtf8(c.host);
        relay.security = c.security;
        EXPECT_EQ(relay.mayLogIn(), c.mayLogIn) << c.host;
    }
}

// Returns void because ASSERT can be used only in such a function. A failed ASSERT leaves this
// helper and marks the test failed, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    // Set explicitly, since the mode of a newly created file otherwise depends on the umask of the
    // process.
    ASSERT_TRUE(file.setPermissions(permissions));
}

// The login file holds the user on its first line and the password on the second. Spaces and
// colons belong to the password, and a carriage return before the line break is dropped. A refused
// file costs only the login: the relay itself is still returned, without credentials.
TEST(MailRelayTest, CredentialsComeFromTheEnvironmentOrAFileOnlyItsOwnerReads)
{
    test::TemporaryHome home;
    const QVariantMap config = relayConfig(QStringLiteral("relay.example.com"), {}, {}, QStringLiteral("kiosk@shop.example.com"));
    const QString defaultFile = QDir(home.path()).filePath(QStringLiteral("Preferences/mail_credentials"));
    // QFile does not create missing folders, so the parent has to exist before the first write.
    QDir().mkpath(QFileInfo(defaultFile).path());
    constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const struct {
        const char* what;
        QByteArray content;
        QFileDevice::Permissions permissions;
        const char* user;
        const char* password;
        bool logged;
    } cases[] = {
        {"owner only", "kiosk-7\ns3cret pass\n", kOwnerOnly, "kiosk-7", "s3cret pass", false},
        {"written on Windows", "kiosk-8\r\npa:ss\r\n", QFileDevice::ReadOwner, "kiosk-8", "pa:ss", false},
        {"readable by the group", "kiosk-9\nhunter2\n", kOwnerOnly | QFileDevice::ReadGroup, nullptr, nullptr, true},
        {"readable by all", "kiosk-9\nhunter2\n", kOwnerOnly | QFileDevice::ReadOther, nullptr, nullptr, true},
        {"no password line", "kiosk-9\n", kOwnerOnly, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        writeFile(defaultFile, c.content, c.permissions);
        SystemLog::Capture log;
        const std::optional<MailRelay> relay = MailRelay::fromConfiguration(config);
        ASSERT_TRUE(relay) << c.what;
        EXPECT_EQ(relay->credentials.has_value(), c.user != nullptr) << c.what;
        if (c.user) {
            EXPECT_EQ(relay->credentials->user, QString::fromUtf8(c.user));
            EXPECT_EQ(relay->credentials->password, QString::fromUtf8(c.password));
        }
        EXPECT_EQ(log.lines().size(), c.logged ? 1 : 0) << c.what;
        // Both rows that others may read hold this password, so the check shows that the line
        // explaining the refusal does not quote the file.
        EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QLatin1String("hunter2"))) << c.what;
    }

    // A pipe (or a folder) where the file belongs is refused at once, with its line: reading
    // a pipe would wait for a writer for ever.
    QFile::remove(defaultFile);
    // Mode 0600 meets the owner-only rule, so the refusal can only come from the kind of file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(defaultFile).constData(), 0600), 0);
    for (const char* what : {"a pipe", "a folder"}) {
        if (QLatin1String(what) == QLatin1String("a folder")) {
            QFile::remove(defaultFile);
            QDir().mkpath(defaultFile);
        }
        SystemLog::Capture log;
        EXPECT_FALSE(MailRelay::fromConfiguration(config)->credentials) << what;
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("mail: %1 is not a regular file; not used").arg(defaultFile)}) << what;
    }
    // The path is a folder by now, which QFile::remove would not delete. Once it is gone, no
    // default file can supply a login to the checks below.
    QDir(defaultFile).removeRecursively();

    // A file named by the configuration; the environment wins over any file.
    const QString named = home.filePath(QStringLiteral("relay-login"));
    writeFile(named, "kiosk-named\nnamed-pass\n", kOwnerOnly);
    QVariantMap withFile = config;
    withFile.insert(QStringLiteral("mail_credentials_file"), named);
    EXPECT_EQ(MailRelay::fromConfiguration(withFile)->credentials->user, QStringLiteral("kiosk-named"));
    qputenv("OLVY_MAIL_USER", "kiosk-env");
    qputenv("OLVY_MAIL_PASSWORD", "env-pass");
    const std::optional<MailRelay> fromEnvironment = MailRelay::fromConfiguration(withFile);
    // The variables are cleared straight after the call that reads them, so nothing later in the
    // process picks up this login. The configuration still names a file with another user, which
    // is how the checks tell the winning source.
    qunsetenv("OLVY_MAIL_USER");
    qunsetenv("OLVY_MAIL_PASSWORD");
    EXPECT_EQ(fromEnvironment->credentials->user, QStringLiteral("kiosk-env"));
    EXPECT_EQ(fromEnvironment->credentials->password, QStringLiteral("env-pass"));
}

// A screen-sized picture with a pixel of its own at each corner.
QByteArray screenPicture()
{
    // The first and last pixels differ from the fill and from each other, so a crop, a flip or a
    // change of size on the way would show at the receiving end.
    QImage image(2048, 1536, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xee, 0xe8));
    image.setPixelColor(0, 0, QColor(0x10, 0x20, 0x30));
    image.setPixelColor(2047, 1535, QColor(0x40, 0x50, 0x60));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, which lets the received corner colours be compared for exact equality.
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Security None suffices on loopback, where mayLogIn also permits a login; the login test
// therefore only has to add credentials to this relay.
MailRelay localRelay(int port)
{
    MailRelay relay;
    relay.host = QStringLiteral("127.0.0.1");
    relay.port = port;
    relay.sender = QStringLiteral("kiosk@maison-verbena.example");
    relay.security = MailRelay::Security::None;
    return relay;
}

// Uses the same sender as localRelay, so the envelope sender and the From header can both be
// checked against one address.
MailMessage fragranceMail(const QString& recipient, const QString& subject, const QString& body)
{
    return MailMessage{QStringLiteral("kiosk@maison-verbena.example"), recipient, subject, body,
        MailAttachment{screenPicture(), QStringLiteral("image/png"), QStringLiteral("fragrance.png")}};
}

// Sends and waits for the outcome.
std::optional<MailSendResult> sendAndWait(const MailRelay& relay, const MailMessage& message)
{
    SmtpSender sender;
    QSignalSpy finished(&sender, &SmtpSender::finished);
    // A false return means the message was turned down before sending began. The empty result
    // keeps that apart from every MailSendResult.
    if (!sender.send(relay, message))
        return std::nullopt;
    // Runs the event loop until the signal comes or 30 seconds pass. It waits for an emission
    // after this point, so the outcome must not be signalled from inside send. A timeout fails the
    // test here and then also yields an empty result.
    EXPECT_TRUE(finished.wait(30000));
    if (finished.isEmpty())
        return std::nullopt;
    return finished.first().first().value<MailSendResult>();
}

TEST(SmtpSenderTest, TheMessageArrivesWithSubjectBodyAndPicture)
{
    // The rows cover plain text, hard encoding and no text at all. In SMTP a line with a lone dot
    // ends the message, so the second body arrives whole only if that dot is escaped in transit.
    const struct {
        const char* subject;
        const char* body;
    } cases[] = {
        {"Rosewood Noir", "Discover more fragrances at Maison Verbena: http://127.0.0.1:8765/"},
        // A name longer than one encoded word, with letters beyond ASCII split nowhere inside.
        {"Tango à l'orange sanguine — édition très limitée de l'été", "Découvrez nos parfums.\n.\nA line that is only a dot."},
        {"Amber Road", ""},
    };
    // One relay process serves all rows. As sendAndWait finishes one message before the next
    // starts, the recorded order matches the order of the cases.
    test::SmtpRelayProcess relay;
    for (const auto& c : cases) {
        const QString subject = QString::fromUtf8(c.subject);
        ASSERT_EQ(sendAndWait(localRelay(relay.port()), fragranceMail(QStringLiteral("anna.b@example.com"), subject, QString::fromUtf8(c.body))),
            MailSendResult::Sent) << c.subject;
    }
    const QList<QJsonObject> messages = relay.messages();
    ASSERT_EQ(messages.size(), 3);
    for (int index = 0; index < 3; ++index) {
        const QJsonObject& message = messages.at(index);
        EXPECT_EQ(message.value(QStringLiteral("subject")).toString(), QString::fromUtf8(cases[index].subject));
        EXPECT_EQ(message.value(QStringLiteral("rcpt_to")).toArray(), QJsonArray{QStringLiteral("anna.b@example.com")});
        // The envelope sender is recorded with its angle brackets, the From header below without
        // them.
        EXPECT_EQ(message.value(QStringLiteral("mail_from")).toString(), QStringLiteral("<kiosk@maison-verbena.example>"));
        EXPECT_EQ(message.value(QStringLiteral("to")).toString(), QStringLiteral("anna.b@example.com"));
        EXPECT_EQ(message.value(QStringLiteral("from")).toString(), QStringLiteral("kiosk@maison-verbena.example"));
        EXPECT_TRUE(message.value(QStringLiteral("has_date")).toBool());
        if (*cases[index].body) {
            EXPECT_EQ(message.value(QStringLiteral("body_type")).toString(), QStringLiteral("text/plain"));
            EXPECT_EQ(message.value(QStringLiteral("body")).toString(), QString::fromUtf8(cases[index].body));
        } else {
            // isNull is false for a missing key, so the relay has to report the body as null,
            // meaning the mail carried no text part.
            EXPECT_TRUE(message.value(QStringLiteral("body")).isNull());
        }
        const QJsonArray attachments = message.value(QStringLiteral("attachments")).toArray();
        ASSERT_EQ(attachments.size(), 1);
        const QJsonObject attachment = attachments.first().toObject();
        EXPECT_EQ(attachment.value(QStringLiteral("filename")).toString(), QStringLiteral("fragrance.png"));
        EXPECT_EQ(attachment.value(QStringLiteral("content_type")).toString(), QStringLiteral("image/png"));
        // The relay reports where it stored the attachment, so this decodes the bytes that
        // travelled and not the picture built for sending.
        const QImage picture(attachment.value(QStringLiteral("path")).toString(), "PNG");
        EXPECT_EQ(picture.size(), QSize(2048, 1536));
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(0x10, 0x20, 0x30));
        EXPECT_EQ(picture.pixelColor(2047, 1535), QColor(0x40, 0x50, 0x60));
    }
}

// Three attempts on one relay: no login, the right login, a wrong password. Only the second is
// accepted. The argument joins user and password with a colon and the password holds another, so
// the user ends at the first one.
TEST(SmtpSenderTest, ALoginRelayGetsTheCredentialsAndNoLogShowsThem)
{
    test::SmtpRelayProcess relay({QStringLiteral("--login"), QStringLiteral("kiosk-7:pa ss:word")});
    MailRelay withLogin = localRelay(relay.port());
    // Stays open across all three attempts, so the log checks at the end cover the failures as
    // well as the success.
    SystemLog::Capture log;
    EXPECT_EQ(sendAndWait(withLogin, fragranceMail(QStringLiteral("anna.b@example.com"), QStringLiteral("Amber Road"), {})),
        MailSendResult::Failed);
    withLogin.credentials = MailCredentials{QStringLiteral("kiosk-7"), QStringLiteral("pa ss:word")};
    EXPECT_EQ(sendAndWait(withLogin, fragranceMail(QStringLiteral("anna.b@example.com"), QStringLiteral("Amber Road"), {})),
        MailSendResult::Sent);
    withLogin.credentials->password = QStringLiteral("wrong-guess");
    EXPECT_EQ(sendAndWait(withLogin, fragranceMail(QStringLiteral("anna.b@example.com"), QStringLiteral("Amber Road"), {})),
        MailSendResult::Failed);
    // One stored message for three attempts: neither failed login got its mail through.
    ASSERT_EQ(relay.messages().size(), 1);
    EXPECT_EQ(relay.messages().first().value(QStringLiteral("login")).toString(), QStringLiteral("kiosk-7"));
    const QString lines = log.lines().join(QLatin1Char('\n'));
    EXPECT_FALSE(lines.contains(QLatin1String("pa ss:word")));
    EXPECT_FALSE(lines.contains(QLatin1String("wrong-guess")));
    EXPECT_FALSE(lines.contains(QLatin1String("anna.b@example.com")));
}

// RecipientRefused means the relay answered but would not take this address. RelayUnreachable
// covers a port where nothing listens and also a relay with which the demanded encryption cannot
// be set up.
TEST(SmtpSenderTest, RefusalsAndUnreachableRelaysAreToldApart)
{
    test::SmtpRelayProcess relay({QStringLiteral("--refuse"), QStringLiteral("gone@example.com")});
    EXPECT_EQ(sendAndWait(localRelay(relay.port()), fragranceMail(QStringLiteral("gone@example.com"), QStringLiteral("Amber Road"), {})),
        MailSendResult::RecipientRefused);
    EXPECT_EQ(sendAndWait(localRelay(test::unusedPort()), fragranceMail(QStringLiteral("anna.b@example.com"), QStringLiteral("Amber Road"), {})),
        MailSendResult::RelayUnreachable);
    // A relay that speaks no TLS is not used in the clear when TLS was asked for.
    MailRelay secure = localRelay(relay.port());
    secure.security = MailRelay::Security::StartTls;
    EXPECT_EQ(sendAndWait(secure, fragranceMail(QStringLiteral("anna.b@example.com"), QStringLiteral("Amber Road"), {})),
        MailSendResult::RelayUnreachable);
    // The StartTls attempt went to an address this relay does not refuse, so a fallback to plain
    // text would have left a message here.
    EXPECT_TRUE(relay.messages().isEmpty());
}

// The relay is running and reachable, so an empty result cannot be blamed on the connection.
TEST(SmtpSenderTest, AnAddressThatWouldInjectAHeaderNeverConnects)
{
    test::SmtpRelayProcess relay;
    for (const char* address : {"anna@example.com\r\nBcc: all@example.com", "anna@example.com\n", "not an address"}) {
        EXPECT_EQ(sendAndWait(localRelay(relay.port()), fragranceMail(QString::fromUtf8(address), QStringLiteral("Amber Road"), {})),
            std::nullopt) << address;
    }
    // The recipient is checked before the relay is contacted: no connection was opened, not even
    // one that was dropped again.
    EXPECT_EQ(relay.connections(), 0);
}

} // namespace
} // namespace olvy
