#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvy {

// Detached Ed25519 signatures of whole files. The signature covers the file's SHA-512 digest,
// so a file of any size is read once in pieces and never held in memory whole.
// Keys: the private key is a PEM file (`openssl genpkey -algorithm ed25519`); the public key is
// its 32 raw bytes, written as base64 where a setting holds it.
class FileSignature {
public:
    // The 64-byte signature of the file at `path` with the PEM private key `privateKeyPem`, or
    // nullopt with `error` set.
    static std::optional<QByteArray> sign(const QString& path, const QByteArray& privateKeyPem, QString* error);
    // The base64 public key that belongs to the PEM private key, or nullopt with `error` set.
    static std::optional<QByteArray> publicKeyOf(const QByteArray& privateKeyPem, QString* error);
    // Whether `signature` is a valid signature of the file at `path` for the base64 public key
    // `publicKeyBase64`; false with `error` naming why not.
    // How a log line or a status names the key: the first 12 characters of its base64 form, as
    // `update_public_key` holds it.
    static QString keyId(const QByteArray& publicKeyBase64) { return QString::fromLatin1(publicKeyBase64.trimmed().left(12)); }
    static bool verify(const QString& path, const QByteArray& signature, const QByteArray& publicKeyBase64, QString* error);
};

} // namespace olvy
