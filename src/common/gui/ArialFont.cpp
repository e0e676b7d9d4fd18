/*
 * Builds the font from kArialFace with Arial as the fallback, and raises pixel heights below 1,
 * which Qt refuses, to 1.
 */
#include "common/gui/ArialFont.h"

#include <QStringList>
#include <algorithm>

QFont ArialFont(int pixelSize, int weight, bool underline)
{
  QFont font;
  font.setFamilies({kArialFace, QStringLiteral("Arial")});
  font.setPixelSize(std::max(1, pixelSize));
  font.setWeight(QFont::Weight(weight));
  font.setUnderline(underline);
  return font;
}
