// Numbers read from day rows: the fast reading of plain decimals gives what
// QString::toDouble gives, to the bit.
#include "calc/RowValues.h"

#include <QRandomGenerator>
#include <QStringList>
#include <bit>
#include <gtest/gtest.h>

namespace {
quint64 Bits(double value) { return std::bit_cast<quint64>(value); }
} // namespace

TEST(RowValuesTest, DecimalValueReadsWhatToDoubleReads)
{
  const QStringList texts = {"0", "0.0", "-0.0", "2.9", "-1.5", "1234.5", "0.1", "0.3", "007", "999999999999999",
                             "99999999999999.9", "0.00000000000001", "1234567890123456", "12345678901234567.5",
                             "9007199254740993", "", "-", "abc", "1e5", " 1.5", "1.5 ", "1.", ".5", "+1", "1,5",
                             "1.2.3", "--1", "0x10", "inf", "nan", "H", "P"};
  for (const QString& text : texts)
    EXPECT_EQ(Bits(DecimalValue(text)), Bits(text.toDouble())) << text.toStdString();

  // Decimals of every length and point position, where rounding could show.
  QRandomGenerator random(72);
  for (int i = 0; i < 200000; ++i) {
    const int length = random.bounded(1, 17);
    QString text = random.bounded(2) ? QStringLiteral("-") : QString();
    for (int n = 0; n < length; ++n)
      text += QChar(u'0' + random.bounded(10));
    const int point = random.bounded(length + 1);
    if (point > 0 && point < length)
      text.insert(text.size() - (length - point), QLatin1Char('.'));
    ASSERT_EQ(Bits(DecimalValue(text)), Bits(text.toDouble())) << text.toStdString();
  }
}
