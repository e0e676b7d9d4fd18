#include "common/format/TextUtil.h"

#include <gtest/gtest.h>

TEST(TextUtilTest, LowerCaseAsQtWritesIt)
{
  for (const char* text : {"", "ct202601", "CalcLock", "DATUM_1", "Ärger", "grüße", "ÖL-Ä", "@[`{"}) {
    const QString name = QString::fromUtf8(text);
    EXPECT_EQ(LowerCase(name), name.toLower()) << text;
  }
  // A name without capitals is handed back, not copied.
  const QString lower = QString::fromLatin1("ct202601");
  EXPECT_EQ(LowerCase(lower).constData(), lower.constData());
}
