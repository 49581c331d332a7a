// olvy-catalog sign --key FILE CATALOGUE

#include "Command.h"
#include "CommandLine.h"
#include "platform/foundation/FileSignature.h"
#include "platform/foundation/FileSystem.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace olvy::catalog {

namespace {

// Writes CATALOGUE.sig, the detached signature kiosks with "update_public_key" ask for, and
// prints the public key that setting takes.
int runSign(const QStringList& arguments)
{
    // The parser handles --key; the catalogue is the single positional argument.
    QCommandLineParser parser;
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("the Ed25519 private key (PEM)"), QStringLiteral("FILE"));
    parser.addOption(key);
    if (!parseCommandLine(parser, arguments, "sign"))
        return kExitUsage;
    if (!parser.isSet(key) || parser.positionalArguments().size() != 1) {
        printUsageError("sign", QStringLiteral("needs --key FILE and one catalogue file"));
        return kExitUsage;
    }
    const QString catalogue = parser.positionalArguments().front();
    QFile keyFile(parser.value(key));
    QString error;
    // Each stays empty until its step succeeds, and the next step runs only if the one before it
    // did.
    std::optional<QByteArray> signature;
    std::optional<QByteArray> publicKey;
    if (!keyFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(keyFile.fileName(), keyFile.errorString());
    } else {
        const QByteArray pem = keyFile.readAll();
        // The public key is derived from the private key file, so the printed key always belongs
        // to the signature.
        publicKey = FileSignature::publicKeyOf(pem, &error);
        if (publicKey)
            signature = FileSignature::sign(catalogue, pem, &error);
        // The signature goes next to the catalogue under its full name: shop.db gives shop.db.sig.
        if (signature && !FileSystem::writeAtomically(catalogue + QStringLiteral(".sig"), *signature))
            error = QStringLiteral("cannot write %1.sig").arg(catalogue);
    }
    // The error text doubles as the failure flag, so a step that fails must fill it. Past this
    // point publicKey is taken to hold a value.
    if (!error.isEmpty()) {
        printProblems({{catalogue, 0, error}});
        return kExitProblems;
    }
    QTextStream(stdout) << "update_public_key " << QString::fromLatin1(*publicKey) << '\n';
    return kExitOk;
}

// Makes the command known as "sign" through the object's construction.
const CommandRegistration registration({"sign", "--key FILE CATALOGUE",
                                        "writes CATALOGUE.sig, its Ed25519 signature, and prints the public key", &runSign});

} // namespace

} // namespace olvy::catalog
