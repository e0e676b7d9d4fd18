// A mailed week report without a server: a block's HTML
// page, the subject line and the port setting.
#include "Golden.h"
#include "MailFixture.h"
#include "platform/TextCodec.h"
#include "reports/TestDoc.h"
#include "statistics/gui/ReportMail.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// Passing false to FillWeekReport leaves the totals out. The golden file pins the complete page,
// while the two checks after it name the part that matters, so a careless update of the golden
// file cannot hide a stray "Summe" row.
TEST(ReportHtmlTest, PageWithoutTotalsEndsAfterTheLastRow)
{
  CTestDoc doc;
  FillWeekReport(doc, false);
  const QByteArray html = ReportHtml(doc, *doc.m_pFirstRow);
  ExpectGolden(QStringLiteral("report_anna_plain.html"), html);
  EXPECT_TRUE(html.endsWith("</tr></table></body>\n"));
  EXPECT_FALSE(html.contains("Summe"));
}

TEST(ReportHtmlTest, TextsAreEscapedAndOtherwiseByteForByte)
{
  CTestDoc doc;
  FillWeekReport(doc, true);
  // The block is a reference into the document, so the edits below change what ReportHtml renders.
  // Title, heading and cell are each given markup characters because each lands in a different
  // place on the page.
  CReportRow& block = *doc.m_pFirstRow;
  block.m_Header.m_strTitle = QStringLiteral("A<B>\"C\" & D");
  block.m_strHeadings[0] = QStringLiteral("<script>");
  block.m_Cells[1][0] = QStringLiteral("50% über <Soll>");
  const QByteArray html = ReportHtml(doc, block);
  EXPECT_TRUE(html.contains("<title>A&lt;B&gt;&quot;C&quot; &amp; D</title>\n"));
  EXPECT_TRUE(html.contains("<td ALIGN=CENTER><b>&lt;script&gt;</b></td>"));
  // The page holds Windows-1252 bytes, so an expected text with an umlaut has to be converted
  // before the comparison; the "ü" is one byte there but two in UTF-8.
  EXPECT_TRUE(html.contains(ToCp1252(QStringLiteral("<td ALIGN=RIGHT>50% über &lt;Soll&gt;</td>"))));
  EXPECT_FALSE(html.contains("<script>"));
  // Nothing else changes: the umlauts stay single Windows-1252 bytes.
  EXPECT_TRUE(html.contains("<b>M\xfcller &amp; S\xf6hne, Anna</b>\n"));
}

TEST(ReportMailTest, SubjectBeyondAsciiIsEncodedInWindows1252)
{
  // Plain ASCII passes through unchanged, without the encoded-word frame.
  EXPECT_EQ(EncodeMailSubject(QStringLiteral("Wochenliste KW 23")), QStringLiteral("Wochenliste KW 23"));
  // In the Base64 text "/GJl" stands for the bytes FC 62 65, "übe" in Windows-1252. UTF-8 would
  // give C3 BC for the "ü" and thus a different text.
  EXPECT_EQ(EncodeMailSubject(QStringLiteral("Wochenübersicht")),
            QStringLiteral("=?windows-1252?B?V29jaGVu/GJlcnNpY2h0?="));
  // A long subject takes several words, none above 75 characters, which
  // decode back to the text.
  const QString longSubject = QStringLiteral("Überstunden und Zeitausgleich der Abteilung Förderung im Juni");
  // The frame "=?windows-1252?B?" and "?=" takes 19 of the 75 characters, which leaves 56 for
  // Base64, or 42 bytes. This subject has 61 bytes, so one word cannot hold it.
  const QString encoded = EncodeMailSubject(longSubject);
  const QRegularExpression word(QStringLiteral("^=\\?windows-1252\\?B\\?([A-Za-z0-9+/=]+)\\?=$"));
  QByteArray decoded;
  const QStringList words = encoded.split(QLatin1Char(' '));
  EXPECT_GT(words.size(), 1);
  for (const QString& part : words) {
    EXPECT_LE(part.size(), 75) << part.toStdString();
    const QRegularExpressionMatch match = word.match(part);
    ASSERT_TRUE(match.hasMatch()) << part.toStdString();
    // Each word is decoded by itself, since each may end in its own "=" padding; only the
    // resulting bytes are joined.
    decoded += QByteArray::fromBase64(match.captured(1).toLatin1());
  }
  EXPECT_EQ(FromCp1252(decoded), longSubject);
}

TEST(ReportMailTest, PortMustLieBetween1And65535)
{
  // Blanks around the number are tolerated, other characters are not, and 0 stands for every
  // unusable port.
  const std::pair<const char*, int> cases[] = {{"25", 25},  {" 2525 ", 2525}, {"65535", 65535}, {"0", 0},
                                               {"65536", 0}, {"-25", 0},       {"25a", 0},       {"", 0}};
  for (const auto& [text, number] : cases) {
    MailSettings settings{QStringLiteral("mail.example.test"), QString::fromLatin1(text), QString()};
    EXPECT_EQ(settings.PortNumber(), number) << text;
    // The problem text must be empty for exactly those ports that PortNumber accepts, so the two
    // cannot drift apart.
    EXPECT_EQ(MailSettingsProblem(settings).isEmpty(), number != 0) << text;
  }
  EXPECT_TRUE(MailSettingsProblem({QStringLiteral("  "), QStringLiteral("25"), QString()}).contains("kein Mailserver"));
  EXPECT_TRUE(MailSettingsProblem({QStringLiteral("x"), QStringLiteral("99999"), QString()}).contains("\"99999\""));
}
