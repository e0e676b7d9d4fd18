/*
 * Checks conversion between QString and Windows-1252 bytes, and the choice of encoding for bytes
 * of unknown origin.
 */
#include "platform/TextCodec.h"

TEST(TextCodec, WindowsCodePageRoundTrip)
{
  const QString text = QStringLiteral("Größe € „Zitat“ – Ende");
  const QByteArray bytes = ToCp1252(text);
  EXPECT_EQ(bytes.size(), text.size());
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xF6); // ö
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0x80); // €
  EXPECT_EQ(FromCp1252(bytes), text);
  EXPECT_EQ(ToCp1252(QStringLiteral("日")), QByteArray("?"));
}

TEST(TextCodec, ExternalTextIsUtf8WhenValidElseCp1252)
{
  EXPECT_EQ(DecodeExternalText(QByteArray("M\xc3\xbcller")), QStringLiteral("Müller"));
  // A lone 0xFC cannot occur in UTF-8, so the fallback reads it as ü.
  EXPECT_EQ(DecodeExternalText(QByteArray("M\xfcller")), QStringLiteral("Müller"));
}
