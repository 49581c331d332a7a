/*
 * Signs files and checks their signatures with OpenSSL's Ed25519, working on a SHA-512 digest of
 * the content. sign and verify share digestOf, so both sides cover the same bytes; sign and
 * publicKeyOf share the PEM parsing. Failures are written through the error pointer without a null
 * check, so callers must pass a valid one.
 */
#include "platform/foundation/FileSignature.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace olvy {

namespace {

constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// Lets the Key pointer release the OpenSSL object on every early return.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

std::optional<QByteArray> digestOf(const QString& path, QString* error)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha512);
    // addData reads the open file to its end in pieces; a read error makes it return false, so a
    // partial digest is never returned.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return hash.result();
}

Key privateKeyFrom(const QByteArray& pem, QString* error)
{
    // The BIO reads straight from the bytes of pem without copying them, so pem must stay alive
    // until the key is parsed.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // PEM can hold other key types, such as RSA, which parse well but are refused here.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        *error = QStringLiteral("not an Ed25519 private key in PEM form");
        return nullptr;
    }
    return key;
}

} // namespace

std::optional<QByteArray> FileSignature::sign(const QString& path, const QByteArray& privateKeyPem, QString* error)
{
    const Key key = privateKeyFrom(privateKeyPem, error);
    if (!key)
        return std::nullopt;
    const std::optional<QByteArray> digest = digestOf(path, error);
    if (!digest)
        return std::nullopt;
    QByteArray signature(kSignatureBytes, '\0');
    // Goes in as the buffer's capacity and comes back as the length written, 64 for Ed25519.
    size_t size = size_t(signature.size());
    const Context context(EVP_MD_CTX_new());
    // The digest type is null because Ed25519 does its own hashing and takes the message in one
    // call, not in updates. The message here is the 64-byte SHA-512 result, so another tool must
    // hash the file first and then sign or verify that digest as plain Ed25519.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
               reinterpret_cast<const unsigned char*>(digest->constData()), size_t(digest->size())) != 1) {
        *error = QStringLiteral("signing failed");
        return std::nullopt;
    }
    return signature;
}

std::optional<QByteArray> FileSignature::publicKeyOf(const QByteArray& privateKeyPem, QString* error)
{
    const Key key = privateKeyFrom(privateKeyPem, error);
    if (!key)
        return std::nullopt;
    // 32 raw bytes become 44 base64 characters, the form that verify takes back.
    QByteArray raw(kPublicKeyBytes, '\0');
    size_t size = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size) != 1) {
        *error = QStringLiteral("cannot read the public key");
        return std::nullopt;
    }
    return raw.toBase64();
}

bool FileSignature::verify(const QString& path, const QByteArray& signature, const QByteArray& publicKeyBase64, QString* error)
{
    // Trimming allows for a line break around the key text. The length is checked before OpenSSL
    // reads the buffer.
    const QByteArray raw = QByteArray::fromBase64(publicKeyBase64.trimmed());
    const Key key(raw.size() == kPublicKeyBytes
            ? EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()), size_t(raw.size()))
            : nullptr);
    if (!key) {
        *error = QStringLiteral("update_public_key is not a base64 Ed25519 public key");
        return false;
    }
    // Key and signature sizes are checked before the file is hashed, so malformed input costs no
    // file read.
    if (signature.size() != kSignatureBytes) {
        *error = signature.isEmpty() ? QStringLiteral("no signature") : QStringLiteral("the signature is not 64 bytes");
        return false;
    }
    const std::optional<QByteArray> digest = digestOf(path, error);
    if (!digest)
        return false;
    const Context context(EVP_MD_CTX_new());
    // Only 1 means a match. Zero and negative results, and a failed setup, all end in the same
    // refusal.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size()),
               reinterpret_cast<const unsigned char*>(digest->constData()), size_t(digest->size())) != 1) {
        *error = QStringLiteral("the signature does not match");
        return false;
    }
    return true;
}

} // namespace olvy
