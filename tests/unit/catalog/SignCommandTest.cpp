/*
 * Runs the tool's sign command as a separate process on files in a temporary folder, which goes
 * away with the test. The first test follows a signature all the way: the key signs the catalogue,
 * the tool prints the public key, and the signature file beside the catalogue must verify with it.
 * The second gives arguments, keys and files that cannot work and checks the exit code, the
 * message and that nothing is printed as a result.
 */
#include "CatalogueTestSupport.h"
#include "TestSupport.h"
#include "platform/foundation/FileSignature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace olvy {

namespace {

struct SignRun {
    int exitCode;
    QString output;
    QString errors;
};

// Keeps the two output channels apart, since a refusal must leave standard output empty.
SignRun sign(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(OLVY_CATALOG_TOOL), QStringList {QStringLiteral("sign")} + arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SignCommand, WritesADetachedSignatureThatThePrintedPublicKeyVerifies)
{
    QTemporaryDir folder;
    const QString catalogue = folder.filePath(QStringLiteral("catalogue.sqlite"));
    const QString key = folder.filePath(QStringLiteral("signing.pem"));
    write(catalogue, "a catalogue's bytes");
    write(key, test::generatedSigningKey());

    const SignRun run = sign({QStringLiteral("--key"), key, catalogue});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_TRUE(run.output.startsWith(QLatin1String("update_public_key "))) << run.output.toStdString();
    // The prefix "update_public_key " is 18 characters long with its space; trimmed drops the line
    // end after the key.
    const QByteArray publicKey = run.output.mid(18).trimmed().toLatin1();
    QFile signature(catalogue + QStringLiteral(".sig"));
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    QString error;
    EXPECT_TRUE(FileSignature::verify(catalogue, signature.readAll(), publicKey, &error)) << error.toStdString();
}

TEST(SignCommand, RefusesWhatItCannotSignWithAClearLine)
{
    QTemporaryDir folder;
    const QString catalogue = folder.filePath(QStringLiteral("catalogue.sqlite"));
    const QString key = folder.filePath(QStringLiteral("signing.pem"));
    const QString notAKey = folder.filePath(QStringLiteral("not-a-key.pem"));
    write(catalogue, "a catalogue's bytes");
    write(key, test::generatedSigningKey());
    write(notAKey, "-----BEGIN NOTHING-----\n");
    // Exit code 2 means that the arguments are incomplete, 1 that a key or a file could not be
    // used.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* error;
    } cases[] = {
        {{catalogue}, 2, "needs --key FILE and one catalogue file"},
        {{QStringLiteral("--key"), notAKey, catalogue}, 1, "not an Ed25519 private key in PEM form"},
        {{QStringLiteral("--key"), folder.filePath(QStringLiteral("missing.pem")), catalogue}, 1, "cannot read"},
        {{QStringLiteral("--key"), key, folder.filePath(QStringLiteral("missing.sqlite"))}, 1, "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const SignRun run = sign(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.error))) << run.errors.toStdString();
        EXPECT_TRUE(run.output.isEmpty());
    }
    // A refused run must not leave a signature file behind for a catalogue that does not exist.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing.sqlite.sig"))));
}

} // namespace olvy
