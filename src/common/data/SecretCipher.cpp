/*
 * Enciphers a text and packs nonce, cipher text and tag into one base64 string; deciphering cuts
 * the three parts out again by their fixed lengths and returns a text only if the tag verifies.
 * Both directions take the key from Key(), but only enciphering may create it. Prefix, lengths and
 * order must stay as they are, or values already stored no longer decipher.
 */
#include "common/data/SecretCipher.h"

#include "platform/Folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {
const QString kPrefix = QStringLiteral("QV1:");
constexpr int kKeyBytes = 32;
// OpenSSL takes 12 bytes as the GCM nonce length by default, so no call sets it; another size here
// would need one.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QString KeyPath() { return ConfigFolder() + QStringLiteral("/secret.key"); }

// Creates the key file with owner-only rights before anything is written
// into it.
QByteArray CreateKey(const QString& path)
{
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
    return QByteArray();
  QDir().mkpath(ConfigFolder());
  QFile file(path);
  // NewOnly refuses an existing file, so a key is never overwritten; that would make every value
  // stored under it undecipherable.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return QByteArray();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(key) != kKeyBytes)
    return QByteArray();
  return key;
}

// The installation's key; created at the first use when asked to.
QByteArray Key(bool create)
{
  const QString path = KeyPath();
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray key = file.readAll();
    // A file of the wrong length counts as no key and is not replaced.
    return key.size() == kKeyBytes ? key : QByteArray();
  }
  // A file that exists but cannot be opened gets here too; CreateKey then fails instead of
  // replacing it.
  return create ? CreateKey(path) : QByteArray();
}

const unsigned char* Bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }
unsigned char* Bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }
} // namespace

QString EncipherSecret(const QString& clear)
{
  if (clear.isEmpty())
    return QString();
  const QByteArray key = Key(true);
  // Each call draws a new nonce, because GCM must not use one twice under the same key. The same
  // text therefore gives a different stored form every time.
  QByteArray nonce(kNonceBytes, '\0');
  if (key.isEmpty() || RAND_bytes(Bytes(nonce), kNonceBytes) != 1)
    return QString();
  const QByteArray plain = clear.toUtf8();
  // GCM keeps the length of the text: 5 bytes of UTF-8 give 12 + 5 + 16 = 33 bytes, which are 44
  // base64 characters, or 48 with the prefix.
  QByteArray sealed(plain.size(), '\0');
  QByteArray tag(kTagBytes, '\0');
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int length = 0;
  int last = 0;
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1
      || EVP_EncryptUpdate(context.get(), Bytes(sealed), &length, Bytes(plain), int(plain.size())) != 1
      || EVP_EncryptFinal_ex(context.get(), Bytes(sealed) + length, &last) != 1
      || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
    return QString();
  return kPrefix + QString::fromLatin1((nonce + sealed + tag).toBase64());
}

std::optional<QString> DecipherSecret(const QString& stored)
{
  if (!stored.startsWith(kPrefix))
    return stored;
  const QByteArray data = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
  const QByteArray key = Key(false);
  // The least possible is 12 + 16 = 28 bytes, an empty cipher text; anything shorter cannot be cut
  // into the three parts.
  if (key.isEmpty() || data.size() < kNonceBytes + kTagBytes)
    return std::nullopt;
  const QByteArray nonce = data.left(kNonceBytes);
  const QByteArray sealed = data.mid(kNonceBytes, data.size() - kNonceBytes - kTagBytes);
  QByteArray tag = data.right(kTagBytes);
  QByteArray plain(sealed.size(), '\0');
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int length = 0;
  int last = 0;
  // The tag must be set before the final call, which compares it. Until that succeeds the content
  // of plain is unverified and must not be returned.
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1
      || EVP_DecryptUpdate(context.get(), Bytes(plain), &length, Bytes(sealed), int(sealed.size())) != 1
      || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
      || EVP_DecryptFinal_ex(context.get(), Bytes(plain) + length, &last) != 1)
    return std::nullopt;
  return QString::fromUtf8(plain);
}
