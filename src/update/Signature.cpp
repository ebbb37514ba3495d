/*
 * Checks data files against minisign signatures, and also makes keys and signatures in the same
 * form. checkDataFileSignature() reads the signature file beside the data file and hands its bytes
 * to checkSignature(), which parses them, picks the key by its ID, hashes the data file and
 * verifies two signatures: one over the hash, one over that signature plus the trusted comment.
 * signFile() builds the same four lines from the same hash, so both directions must agree on the
 * layout. Errors come back as text beside an empty optional or in the check's detail. Both paths
 * call sodiumReady() before any libsodium work.
 */
#include "update/Signature.h"

#include <QFile>
#include <QRegularExpression>

#include <sodium.h>

#include <algorithm>

namespace update
{

namespace
{

constexpr int keyIdBytes = 8;
constexpr int hashBytes = crypto_generichash_BYTES_MAX; // 64: BLAKE2b-512
static_assert(crypto_sign_BYTES == 64 && crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64,
    "minisign's sizes");

// The trailing space belongs to the prefix. For the trusted comment, whatever follows the prefix
// is exactly what gets signed, so a changed length here would make valid files fail.
const QByteArray untrustedPrefix = QByteArrayLiteral("untrusted comment: ");
const QByteArray trustedPrefix = QByteArrayLiteral("trusted comment: ");
// No signature file of ours is larger; a larger one is not read.
constexpr qint64 largestSignatureFile = 64 * 1024;

bool sodiumReady()
{
    // sodium_init() gives 0 the first time, 1 when already initialized and -1 on failure, hence >=
    // 0. The static keeps the first answer, so a failed start is not tried again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

std::optional<QByteArray> fromBase64(const QByteArray& text, int size)
{
    // White space around the text is dropped, but a foreign character inside it fails the decoding
    // instead of being skipped.
    const auto decoded
        = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The exact size matters beyond the format: libsodium takes bare pointers and reads a fixed
    // number of bytes from keys and signatures.
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

// The file's lines without their line ends.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Only empty lines at the end are dropped. One in the middle stays and counts, so it breaks
    // the four-line form that parseSignatureFile() expects.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// BLAKE2b-512 of the file's bytes; nullopt when it cannot be read whole.
std::optional<QByteArray> fileHash(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read '%1': %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    crypto_generichash_state state;
    // No key is used. The hash length is part of BLAKE2b's parameters, so it must be the same here
    // and in the final call.
    crypto_generichash_init(&state, nullptr, 0, hashBytes);
    // Reading 1 MiB at a time keeps memory use constant whatever the size of the data file.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        // A read error must not pass for the end of the file, or the hash of a mere part would be
        // returned as that of the whole.
        if (n < 0) {
            setError(error, QStringLiteral("cannot read '%1': %2").arg(path, file.errorString()));
            return std::nullopt;
        }
        if (n == 0)
            break;
        crypto_generichash_update(
            &state, reinterpret_cast<const unsigned char*>(chunk.constData()), size_t(n));
    }
    QByteArray hash(hashBytes, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(hash.data()), hashBytes);
    return hash;
}

// The message may have any length, but the signature must hold 64 bytes and the key 32, as their
// lengths are not passed on. fromBase64() ensures this for parsed values.
bool verifies(const QByteArray& signature, const QByteArray& message, const QByteArray& key)
{
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
               reinterpret_cast<const unsigned char*>(key.constData()))
        == 0;
}

// The secret key must be 64 bytes long, which signFile() checks before it calls this.
QByteArray detachedSignature(const QByteArray& message, const QByteArray& secretKey)
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
        reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

QString hexId(const QByteArray& keyId)
{
    // minisign prints the ID as a little-endian 64-bit number.
    QByteArray reversed = keyId;
    // For example, the ID bytes 01 02 03 04 05 06 07 08 are shown as 0807060504030201.
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex().toUpper());
}

// A comment as a line of text can show it: tabs as spaces, no other control character.
QString shownComment(const QString& comment)
{
    // Only the copy for display is changed; the signature is verified over the original bytes.
    QString shown = comment;
    for (QChar& c : shown) {
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

} // namespace

QString PublicKey::text() const
{
    // The 42 bytes divide evenly by three, so the text is 56 Base64 characters with no padding.
    return QString::fromLatin1((QByteArrayLiteral("Ed") + keyId + key).toBase64());
}

QString PublicKey::idText() const
{
    return hexId(keyId);
}

std::optional<PublicKey> parsePublicKey(const QString& text, QString* error)
{
    // A ".pub" file: the key is the line after the comment.
    QList<QByteArray> lines = linesOf(text.toUtf8());
    // The comment line is optional, but after it exactly one line must remain; more lines, or
    // none, are refused.
    if (!lines.isEmpty() && lines.first().startsWith(untrustedPrefix))
        lines.removeFirst();
    const auto bytes = lines.size() == 1
        ? fromBase64(lines.first(), 2 + keyIdBytes + crypto_sign_PUBLICKEYBYTES)
        : std::nullopt;
    if (!bytes || !bytes->startsWith("Ed")) {
        setError(error, QStringLiteral("'%1' is not a minisign public key").arg(text.trimmed().left(80)));
        return std::nullopt;
    }
    return PublicKey { bytes->mid(2, keyIdBytes), bytes->mid(2 + keyIdBytes) };
}

QList<PublicKey> parsePublicKeys(const QStringList& texts, QStringList* problems)
{
    QList<PublicKey> keys;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString& text : texts) {
        for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
            QString error;
            if (const auto key = parsePublicKey(part, &error)) {
                // Equality covers both ID and key bytes, so a key listed twice is kept once, while
                // two different keys with the same ID both stay.
                if (!keys.contains(*key))
                    keys.append(*key);
            } else if (problems) {
                problems->append(error);
            }
        }
    }
    return keys;
}

std::optional<SignatureFile> parseSignatureFile(const QByteArray& bytes, QString* error)
{
    const QList<QByteArray> lines = linesOf(bytes);
    const auto malformed = [error](const char* why) {
        setError(error, QStringLiteral("the signature file is malformed: %1").arg(QLatin1String(why)));
        return std::nullopt;
    };
    if (lines.size() != 4)
        return malformed("it does not have four lines");
    if (!lines.at(0).startsWith(untrustedPrefix))
        return malformed("no untrusted comment");
    // The algorithm bytes are only cut out here, not judged; checkSignature() decides which ones
    // it accepts.
    const auto signature = fromBase64(lines.at(1), 2 + keyIdBytes + crypto_sign_BYTES);
    if (!signature)
        return malformed("the signature line is not a signature");
    if (!lines.at(2).startsWith(trustedPrefix))
        return malformed("no trusted comment");
    const auto global = fromBase64(lines.at(3), crypto_sign_BYTES);
    if (!global)
        return malformed("the last line is not a signature");
    SignatureFile file;
    file.algorithm = signature->left(2);
    file.keyId = signature->mid(2, keyIdBytes);
    file.signature = signature->mid(2 + keyIdBytes);
    // Kept as raw bytes because the second signature covers them as they stand; decoding to text
    // and back could alter invalid UTF-8.
    file.trustedComment = lines.at(2).mid(trustedPrefix.size());
    file.globalSignature = *global;
    return file;
}

QString signatureMismatchMessage()
{
    return QStringLiteral(
        "The data file's signature does not match: the file was changed after it was signed.");
}

QString SignatureCheck::text() const
{
    switch (status) {
    case Status::Trusted:
        // Both values go through a single arg() call, so a "%2" inside the comment is not taken
        // for a place marker.
        return QStringLiteral("Signed: %1 (%2)").arg(shownComment(trustedComment), keyId);
    case Status::NotSigned:
        return QStringLiteral("Not signed");
    case Status::UnknownKey:
        return QStringLiteral("Signed by an unknown key (%1)").arg(keyId);
    case Status::Mismatch:
        break;
    }
    return signatureMismatchMessage();
}

QString signatureFileName(const QString& dataFile)
{
    return dataFile + QStringLiteral(".minisig");
}

SignatureCheck checkSignature(
    const QString& dataFile, const QByteArray& signatureBytes, const QList<PublicKey>& trusted)
{
    SignatureCheck check;
    if (signatureBytes.isEmpty())
        return check; // NotSigned
    // Refusal is the starting point, so an early return below means Mismatch unless the status was
    // expressly changed.
    check.status = SignatureCheck::Status::Mismatch;
    const std::optional<SignatureFile> signature = parseSignatureFile(signatureBytes, &check.detail);
    if (!signature)
        return check;
    // Set before the remaining checks, so that a refused or unknown signature can still be
    // reported with its key ID.
    check.keyId = hexId(signature->keyId);
    if (signature->algorithm != "ED") {
        // "Ed" signs the whole file rather than its hash: minisign's old form, made only on request.
        check.detail
            = QStringLiteral("the signature is not of the hashed kind (\"ED\") that minisign -S makes");
        return check;
    }
    // The ID merely selects a key and proves nothing by itself; the two verifications below
    // decide.
    const auto key = std::find_if(
        trusted.begin(), trusted.end(), [&](const PublicKey& k) { return k.keyId == signature->keyId; });
    if (key == trusted.end()) {
        check.status = SignatureCheck::Status::UnknownKey;
        return check;
    }
    // Placed after the key lookup, so an unknown key is reported without needing libsodium or
    // hashing the data file.
    if (!sodiumReady()) {
        check.detail = QStringLiteral("the signature cannot be checked: libsodium did not start");
        return check;
    }
    const std::optional<QByteArray> hash = fileHash(dataFile, &check.detail);
    if (!hash)
        return check;
    if (!verifies(signature->signature, *hash, key->key)) {
        check.detail = QStringLiteral("the signature does not fit the file");
        return check;
    }
    // The trusted comment is signed too: a comment changed after signing is refused like the file.
    if (!verifies(signature->globalSignature, signature->signature + signature->trustedComment, key->key)) {
        check.detail = QStringLiteral("the trusted comment was changed after signing");
        return check;
    }
    // Reached only when both signatures fit. The comment is handed out only from here, so callers
    // never see an unverified one in trustedComment.
    check.status = SignatureCheck::Status::Trusted;
    check.trustedComment = QString::fromUtf8(signature->trustedComment);
    check.detail.clear();
    return check;
}

SignatureCheck checkDataFileSignature(const QString& dataFile, const QList<PublicKey>& trusted)
{
    QFile file(signatureFileName(dataFile));
    if (!file.exists())
        return SignatureCheck {};
    QByteArray bytes;
    // An existing signature file that is too large, unreadable or empty counts as a refusal. The
    // empty case must be caught here because checkSignature() takes empty bytes to mean that there
    // is no signature.
    if (file.size() > largestSignatureFile || !file.open(QIODevice::ReadOnly)
        || (bytes = file.readAll()).isEmpty()) {
        SignatureCheck check;
        check.status = SignatureCheck::Status::Mismatch;
        check.detail = QStringLiteral("the signature file cannot be read");
        return check;
    }
    return checkSignature(dataFile, bytes, trusted);
}

KeyPair generateKeyPair()
{
    KeyPair pair;
    // On failure the pair keeps an empty secret key, which signFile() rejects by its size.
    if (!sodiumReady())
        return pair;
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    pair.secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    QByteArray keyId(keyIdBytes, Qt::Uninitialized);
    // The ID is random and not derived from the key, so it has to be stored with it in both text
    // forms.
    randombytes_buf(keyId.data(), size_t(keyId.size()));
    pair.publicKey = PublicKey { keyId, publicKey };
    return pair;
}

QString publicKeyFileText(const PublicKey& key)
{
    return QStringLiteral("untrusted comment: minisign public key %1\n%2\n").arg(key.idText(), key.text());
}

std::optional<QByteArray> signFile(
    const QString& path, const KeyPair& keys, const QString& trustedComment, QString* error)
{
    if (!sodiumReady() || keys.secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        setError(error, QStringLiteral("no key to sign with"));
        return std::nullopt;
    }
    // A line break would split the comment and leave more than the four lines parseSignatureFile()
    // accepts.
    if (trustedComment.contains(QLatin1Char('\n')) || trustedComment.contains(QLatin1Char('\r'))) {
        setError(error, QStringLiteral("a trusted comment is one line"));
        return std::nullopt;
    }
    const std::optional<QByteArray> hash = fileHash(path, error);
    if (!hash)
        return std::nullopt;
    const QByteArray signature = detachedSignature(*hash, keys.secretKey);
    const QByteArray comment = trustedComment.toUtf8();
    // Signs the bare 64 signature bytes followed by the comment, without algorithm, ID or prefix,
    // just as checkSignature() puts them together.
    const QByteArray global = detachedSignature(signature + comment, keys.secretKey);
    return untrustedPrefix + "signature from vantoris secret key\n"
        + (QByteArrayLiteral("ED") + keys.publicKey.keyId + signature).toBase64() + '\n' + trustedPrefix
        + comment + '\n' + global.toBase64() + '\n';
}

} // namespace update
