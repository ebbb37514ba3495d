#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Signed data files: the publisher signs a data file with minisign ("minisign -S -m va2026.dat")
// and ships "va2026.dat.minisig" beside it; the program checks it against the public keys it
// trusts. The form is minisign's: an Ed25519 signature over the BLAKE2b-512 hash of the file (the
// "ED" form), and a second signature over that signature and the signed "trusted comment". Both
// text formats are read here; libsodium does the arithmetic.
namespace update
{

// A minisign public key: the text "RW..." minisign prints (the Base64 of "Ed", the key ID and the
// key), alone or as the two lines of a ".pub" file.
struct PublicKey {
    QByteArray keyId; // 8 bytes
    QByteArray key; // 32 bytes

    // "RW...", as minisign prints it.
    QString text() const;
    // The key ID as minisign shows it: 16 hexadecimal digits.
    QString idText() const;
    bool operator==(const PublicKey& o) const { return keyId == o.keyId && key == o.key; }
};

std::optional<PublicKey> parsePublicKey(const QString& text, QString* error = nullptr);
// The keys of a settings value: one or more "RW..." texts separated by commas, semicolons or white
// space. A text that is no key is left out and named in `problems`.
QList<PublicKey> parsePublicKeys(const QStringList& texts, QStringList* problems = nullptr);

// The content of a ".minisig" file.
struct SignatureFile {
    QByteArray algorithm; // "ED": over the BLAKE2b-512 hash of the file
    QByteArray keyId; // 8 bytes
    QByteArray signature; // 64 bytes
    QByteArray trustedComment; // as signed (minisign writes UTF-8)
    QByteArray globalSignature; // 64 bytes, over signature + trusted comment
};

std::optional<SignatureFile> parseSignatureFile(const QByteArray& bytes, QString* error = nullptr);

// What the check of a data file found.
struct SignatureCheck {
    enum class Status {
        Trusted, // signed by a trusted key, and the file is as it was signed
        NotSigned, // no signature file
        UnknownKey, // signed by a key that is not trusted: as good as not signed
        Mismatch, // the signature does not fit the file, or cannot be read: refused always
    };
    Status status = Status::NotSigned;
    QString keyId; // of the signature, when one could be read
    QString trustedComment; // of a trusted signature
    QString detail; // why a signature was refused, for a log

    // "Signed: TRUSTED COMMENT (KEY ID)", "Not signed", "Signed by an unknown key (KEY ID)" or the
    // refusal: "The data file's signature does not match: the file was changed after it was signed."
    QString text() const;
};

// The message of a signature that does not fit its file.
QString signatureMismatchMessage();

// The signature file of a data file: its name with ".minisig" appended.
QString signatureFileName(const QString& dataFile);

// Checks the file `dataFile` (the bytes on disk, compressed or not) against the signature
// `signature` (the content of its ".minisig"; empty: there is none) and the `trusted` keys.
SignatureCheck checkSignature(
    const QString& dataFile, const QByteArray& signature, const QList<PublicKey>& trusted);
// The same, with the signature read from signatureFileName(dataFile) when it exists.
SignatureCheck checkDataFileSignature(const QString& dataFile, const QList<PublicKey>& trusted);

// Making keys and signatures, for tests and for publishers without minisign. The signature is the
// text of a ".minisig" file that minisign accepts.
struct KeyPair {
    PublicKey publicKey;
    QByteArray secretKey; // 64 bytes (libsodium's form)
};
KeyPair generateKeyPair();
// The two lines of a minisign ".pub" file.
QString publicKeyFileText(const PublicKey& key);
std::optional<QByteArray> signFile(
    const QString& path, const KeyPair& keys, const QString& trustedComment, QString* error = nullptr);

} // namespace update
