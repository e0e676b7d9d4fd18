/*
 * Converts text to and from single-byte Windows-1252 through one table for the bytes 0x80 to 0x9F;
 * the other bytes equal their code point. Encoding searches the table and decoding indexes it,
 * while text from outside is tried as UTF-8 first.
 */
#include "platform/TextCodec.h"

#include <QStringDecoder>

namespace {
// 0x80..0x9F of Windows-1252; 0 where the code page leaves a byte unused.
constexpr char16_t kHighTable[32] = {
  0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
  0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char EncodeChar(char16_t c)
{
  // NUL returns here, so it cannot match the zero entries in the search below.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHighTable[i] == c)
      return static_cast<char>(0x80 + i);
  return '?';
}
} // namespace

QByteArray ToCp1252(const QString& text)
{
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text)
    out.append(EncodeChar(c.unicode()));
  return out;
}

QString FromCp1252(const QByteArray& bytes)
{
  QString out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    const char16_t mapped = (u >= 0x80 && u < 0xA0) ? kHighTable[u - 0x80] : u;
    // A zero entry keeps the byte's own value: 0x81 becomes U+0081.
    out.append(QChar(mapped ? mapped : u));
  }
  return out;
}

QString DecodeExternalText(const QByteArray& bytes)
{
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  // The decoder converts only when the QString is built, so the error flag means nothing before
  // that.
  return utf8.hasError() ? FromCp1252(bytes) : text;
}
