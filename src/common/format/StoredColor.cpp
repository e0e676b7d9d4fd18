/*
 * Converts between stored colour integers and QColor; text that is no number or lies outside 0 to
 * 0xFFFFFF becomes the automatic colour.
 */
#include "common/format/StoredColor.h"

namespace {
constexpr long long kMaxRgb = 0xFFFFFF;
constexpr long long kAutomaticUnsigned = 0xFFFFFFFFLL;
} // namespace

int StoredColorFromText(const QString& text)
{
  bool ok = false;
  const long long value = text.trimmed().toLongLong(&ok);
  if (!ok || value < 0 || value == kAutomaticUnsigned || value > kMaxRgb)
    return kAutomaticColor;
  return static_cast<int>(value);
}

QColor ColorFromStored(int stored)
{
  if (stored < 0 || stored > kMaxRgb)
    return QColor();
  // For example, 33023 (0x80FF) gives red 255, green 128 and blue 0.
  return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

int StoredFromColor(const QColor& color)
{
  if (!color.isValid())
    return kAutomaticColor;
  return color.red() + 256 * color.green() + 65536 * color.blue();
}
