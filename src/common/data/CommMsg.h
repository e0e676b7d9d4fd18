#pragma once
// The message that the program hands to the local receivers of the
// installation (ports 1000 and 1003): an array of variants in the byte form
// those receivers read. Little-endian: magic 510, version 1, the element
// count (16 bits, or 65535 and a 32-bit count from 65535 on), then 20 bytes
// per element as a Windows VARIANT lies in memory.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Variant types of the elements.
enum VariantType : uint16_t {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
};

class COXCommMsg {
public:
  static constexpr uint16_t kMagic = 510;
  static constexpr uint16_t kVersion = 1;
  static constexpr int kElementSize = 20;

  struct Element {
    uint16_t type = VT_EMPTY;
    uint64_t value = 0; // the eight value bytes; a text carries none of its characters
    QString text;       // a text element's text, inside this process only

    int32_t Long() const { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
    double Double() const;
  };

  void AddLong(int32_t value);
  void AddDouble(double value);
  void AddText(const QString& text);
  const std::vector<Element>& Elements() const { return m_elements; }

  QByteArray Write() const;
  // One message from the front of the bytes, with the number of bytes it
  // took; none for another magic or version or too few bytes.
  static std::optional<COXCommMsg> Read(const QByteArray& bytes, qsizetype* used = nullptr);

private:
  std::vector<Element> m_elements;
};
