/*
 * Builds a message element by element and converts it to and from the receivers' byte form. Write
 * and Read must keep the same field order and widths, since nothing in the bytes marks where a
 * field begins. A text's characters stay in the process: after Write and Read its element has the
 * type VT_BSTR but an empty text.
 */
#include "common/data/CommMsg.h"

#include <QtEndian>
#include <cstring>

namespace {
// Marks that a 32-bit count follows, so a count of exactly 65535 must take the long form too.
constexpr uint16_t kLongCount = 0xFFFF;

template <typename T> void Put(QByteArray& bytes, T value)
{
  char buffer[sizeof(T)];
  qToLittleEndian(value, buffer);
  bytes.append(buffer, sizeof(T));
}

// Leaves pos and value untouched when too few bytes remain.
template <typename T> bool Take(const QByteArray& bytes, qsizetype& pos, T& value)
{
  if (bytes.size() - pos < qsizetype(sizeof(T)))
    return false;
  value = qFromLittleEndian<T>(bytes.constData() + pos);
  pos += sizeof(T);
  return true;
}
} // namespace

double COXCommMsg::Element::Double() const
{
  double result = 0;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

// The cast through uint32_t keeps the upper four value bytes zero for negative numbers: -1 is
// stored as 0x00000000FFFFFFFF.
void COXCommMsg::AddLong(int32_t value) { m_elements.push_back({VT_I4, static_cast<uint32_t>(value), {}}); }

void COXCommMsg::AddDouble(double value)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  m_elements.push_back({VT_R8, bits, {}});
}

void COXCommMsg::AddText(const QString& text) { m_elements.push_back({VT_BSTR, 0, text}); }

QByteArray COXCommMsg::Write() const
{
  QByteArray bytes;
  Put<uint16_t>(bytes, kMagic);
  Put<uint16_t>(bytes, kVersion);
  const auto count = static_cast<uint32_t>(m_elements.size());
  if (count < kLongCount) {
    Put<uint16_t>(bytes, static_cast<uint16_t>(count));
  } else {
    Put<uint16_t>(bytes, kLongCount);
    Put<uint32_t>(bytes, count);
  }
  for (const Element& element : m_elements) {
    Put<uint32_t>(bytes, 0); // the sender's element header: meaningless to a receiver
    Put<uint16_t>(bytes, element.type);
    bytes.append(6, '\0');
    Put<uint64_t>(bytes, element.value);
  }
  return bytes;
}

std::optional<COXCommMsg> COXCommMsg::Read(const QByteArray& bytes, qsizetype* used)
{
  qsizetype pos = 0;
  uint16_t magic = 0;
  uint16_t version = 0;
  uint16_t shortCount = 0;
  if (!Take(bytes, pos, magic) || !Take(bytes, pos, version) || magic != kMagic || version != kVersion
      || !Take(bytes, pos, shortCount))
    return std::nullopt;
  uint32_t count = shortCount;
  if (shortCount == kLongCount && !Take(bytes, pos, count))
    return std::nullopt;
  // Checked before the resize, so a count larger than the bytes can hold allocates nothing. It
  // also covers the reads in the loop, whose results are therefore not tested.
  if ((bytes.size() - pos) / kElementSize < qsizetype(count))
    return std::nullopt;
  COXCommMsg message;
  message.m_elements.resize(count);
  for (Element& element : message.m_elements) {
    // Skips the 4 header bytes; with the type (2), the gap (6) and the value (8) that makes
    // kElementSize, 20.
    pos += 4;
    Take(bytes, pos, element.type);
    pos += 6;
    Take(bytes, pos, element.value);
  }
  if (used)
    *used = pos;
  return message;
}
