/*
 * Writes MIME bodies into a temporary folder with CMimeMessage and compares them with golden
 * files, expected line lengths or the parts that a second CMimeMessage reads back. The fixture's
 * helpers form one path: Write makes the source files, WriteTo produces the body, MailOf puts the
 * header lines of that write in front, and OnlyPartContent cuts the encoded content out again.
 * Writing goes AddAttachment, WriteTo, GetHeader; reading goes Open, Parse, ExtractPart, Close,
 * and calls out of that order have to return their negative results. The last test does the same
 * for the plain file list of CMimeFile.
 */
#include "Golden.h"
#include "platform/TextCodec.h"
#include "statistics/MimeMessage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The time goes into a boundary without padding: 2024, 6, 7, 10, 5, 3 and 42 become 202467105342.
const QDateTime kFixedTime(QDate(2024, 6, 7), QTime(10, 5, 3, 42), Qt::UTC);

// The HTML page of one person's week, as the mailed week reports write it.
const QByteArray kReportHtml = ToCp1252(QStringLiteral(
  "<html>\n<head>\n<title>Wochenliste</title>\n</head>\n<body>\n"
  "<center><u><font size=+2>Wochenliste 03.06.2024 - 09.06.2024\n</font></u></center>\n"
  "<TABLE style=\"border-collapse: collapse\" border=1>\n<b>Müller, Anna</b>\n"
  "<tr><td ALIGN=CENTER><b>Datum</b></td><td ALIGN=CENTER><b>Ist</b></td></tr>"
  "<tr><td ALIGN=LEFT>Mo 03.06.</td><td ALIGN=RIGHT>8:15</td></tr>"
  "<tr><td ALIGN=LEFT><b>Wochensumme: </b></td><td ALIGN=RIGHT><b>8:15</b></td></tr>"
  "</table></body>\n"));

// Holds what the text encodings treat differently: bytes above 127, a literal = that
// quoted-printable has to escape, and a first line longer than 76 characters that it has to break.
const QByteArray kUmlautText = ToCp1252(QStringLiteral(
  "Grüße aus Köln – Überstunden der Woche: 5,5 h, Resturlaub: 12 Tage, "
  "Gleitzeitkonto über dem Rahmen = Hinweis an die Personalabteilung.\r\n"
  "Zweite Zeile: Maß, Größe, Straße.\r\n"));

// 7 and 256 share no factor, so 256 bytes in a row hold every byte value exactly once: 0, 7, 14
// and so on, with byte 37 being 259 - 256 = 3.
QByteArray SomeBytes(int count)
{
  QByteArray bytes;
  for (int i = 0; i < count; ++i)
    bytes += static_cast<char>(i * 7 % 256);
  return bytes;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and file
// names can be used again.
class MimeTest : public ::testing::Test {
protected:
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // Replaces an existing file. The file object closes on return, so the bytes are written before
  // the caller uses the path. ASSERT is not possible in a function that returns a value, hence the
  // EXPECT.
  QString Write(const QString& name, const QByteArray& bytes) const
  {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  // A file that does not open reads as empty, so where a missing file matters the tests ask
  // QFile::exists instead.
  static QByteArray Read(const QString& path)
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The message as a mail carries it: its top-level header lines, an empty
  // line, then the written body.
  static QByteArray MailOf(const CMimeMessage& message, const QString& bodyPath)
  {
    QByteArray mail;
    QByteArray line;
    // The nonzero result past the last line ends the loop. Each line brings its own CRLF. Before a
    // WriteTo there are no lines to collect.
    for (int i = 0; message.GetHeader(i, line) == 0; ++i)
      mail += line;
    return mail + "\r\n" + Read(bodyPath);
  }

  // The content of the one part of a written body: after the part's empty
  // line, up to the closing delimiter.
  static QByteArray OnlyPartContent(const QByteArray& body)
  {
    // The first empty line ends the part's header, which holds for a body with one part only. The
    // CRLF before the closing delimiter belongs to the delimiter, so content that ends in a CRLF
    // keeps its own.
    const qsizetype start = body.indexOf("\r\n\r\n") + 4;
    return body.mid(start, body.lastIndexOf("\r\n--") - start);
  }

  // Returns the body also when the write is expected to fail, so that callers can look at what
  // reached the file.
  QByteArray WriteOnePart(const QByteArray& content, int encoding, int expectedResult = 0)
  {
    CMimeMessage message;
    EXPECT_EQ(message.AddAttachment(Write("part.txt", content), QString(), encoding), 0);
    EXPECT_EQ(message.WriteTo(Path("one.mime")), expectedResult);
    return Read(Path("one.mime"));
  }

  QTemporaryDir m_dir;
};

struct GoldenPart {
  const char* fileName;
  QByteArray content;
  // Empty lets the message choose a type that suits the encoding.
  const char* contentType;
  int encoding;
  // An extra header line of this part, without its line end; nullptr adds none.
  const char* header;
};

struct GoldenCase {
  const char* golden;
  QList<GoldenPart> parts;
};

} // namespace

TEST_F(MimeTest, WrittenMessagesMatchTheirGoldenFiles)
{
  const GoldenCase cases[] = {
    {"text_part.mime", {{"notes.txt", "Wochenbericht\r\nZeile zwei\r\n", "", Mime7Bit, nullptr}}},
    {"html_attachment.mime",
     {{"report.html", kReportHtml, "Application/Octet-stream", MimeBase64,
       "Content_Description: This is the first file"}}},
    {"non_ascii_text.mime",
     {{"gruesse.txt", kUmlautText, "", MimeQuotedPrintable, nullptr},
      {"gruesse8.txt", kUmlautText, "text/plain", Mime8Bit, "Content-Description: Umlaute"}}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    CMimeMessage message;
    // A fixed time and number make the boundary, and so the whole file, the same on each run. This
    // has to come before WriteTo, which puts the boundary into the body.
    message.FixBoundarySource(kFixedTime, 7);
    for (const GoldenPart& part : c.parts) {
      ASSERT_EQ(message.AddAttachment(Write(part.fileName, part.content), part.contentType, part.encoding), 0);
      // Added right after its attachment, because AddPartHeader takes no part number.
      if (part.header) {
        ASSERT_EQ(message.AddPartHeader(part.header), 0);
      }
    }
    ASSERT_EQ(message.WriteTo(Path("out.mime")), 0);
    ASSERT_EQ(message.GetHeaderCount(), 2);
    ExpectGolden(c.golden, MailOf(message, Path("out.mime")));

    // The header line names the boundary that the body uses.
    QByteArray line;
    ASSERT_EQ(message.GetHeader(1, line), 0);
    const QRegularExpressionMatch match =
      QRegularExpression("^Content-Type: Multipart/Mixed; boundary=\"([^\"]+)\"\r\n$").match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const QByteArray boundary = match.captured(1).toLatin1();
    const QByteArray body = Read(Path("out.mime"));
    EXPECT_TRUE(body.startsWith("\r\n--" + boundary + "\r\n"));
    EXPECT_TRUE(body.endsWith("\r\n--" + boundary + "--\r\n"));
  }
}

TEST(MimeBoundary, HasTheRequestedLengthTimeAndAlphabet)
{
  CMimeMessage message;
  message.FixBoundarySource(kFixedTime, 1);
  QByteArray boundary;
  // 20 to 70 is the accepted range; 70 is also the longest boundary that MIME allows.
  EXPECT_EQ(message.MakeBoundary(boundary, 19), -1);
  EXPECT_EQ(message.MakeBoundary(boundary, 71), -2);
  for (int length : {20, 25, 70}) {
    ASSERT_EQ(message.MakeBoundary(boundary, length), 0);
    EXPECT_EQ(boundary.size(), length);
    // Mark=_ and the time take 6 + 12 = 18 characters, so the three lengths leave 2, 7 and 52 for
    // the varying tail checked below.
    EXPECT_TRUE(boundary.startsWith("Mark=_202467105342")) << boundary.toStdString();
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+]*$").match(boundary.mid(18)).hasMatch()) << boundary.toStdString();
  }
}

TEST_F(MimeTest, Base64WritesOneLineOf76LettersPer57Bytes)
{
  // 57 bytes are 19 groups of three and give 76 letters. 115 = 2 * 57 + 1 gives two full lines
  // and, for the byte left over, one of 4.
  const struct {
    int size;
    QList<int> lineLengths;
  } cases[] = {{0, {}}, {57, {76}}, {58, {76, 4}}, {115, {76, 76, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const QByteArray content = OnlyPartContent(WriteOnePart(SomeBytes(c.size), MimeBase64));
    QList<int> lengths;
    // Splitting at LF leaves the CR on each line and an empty piece behind the last line end; the
    // CR is subtracted and the empty piece skipped.
    for (const QByteArray& line : content.split('\n'))
      if (!line.isEmpty())
        lengths.append(static_cast<int>(line.size()) - (line.endsWith('\r') ? 1 : 0));
    EXPECT_EQ(lengths, c.lineLengths);
    EXPECT_TRUE(content.isEmpty() || content.endsWith("\r\n"));
    if (c.size % 57 == 1) {
      EXPECT_TRUE(content.endsWith("==\r\n"));
    }
  }
}

TEST_F(MimeTest, QuotedPrintableEscapesLineEndsAndKeepsLinesShort)
{
  const QByteArray input = SomeBytes(256) + "Zeile\r\n" + QByteArray(300, 'x') + "a=b";
  const QByteArray content = OnlyPartContent(WriteOnePart(input, MimeQuotedPrintable));
  const QList<QByteArray> lines = content.split('\n');
  // The 300 letters alone fill four lines of 75 plus the soft break, so the whole input needs
  // more.
  ASSERT_GT(lines.size(), 4);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 77) << i; // 76 and the CR
    // CR and LF of the content are escaped, so a line end in the output can only be a soft break,
    // marked by the = before it. The last line has none.
    if (i + 1 < lines.size()) {
      EXPECT_TRUE(lines[i].endsWith("=\r")) << i;
    }
  }
  // A soft break may fall inside the words searched for, so the lines are joined first.
  QByteArray joined = content;
  joined.replace("=\r\n", "");
  EXPECT_TRUE(joined.contains("Zeile=0D=0A"));
  EXPECT_TRUE(joined.endsWith("a=3Db"));
}

TEST_F(MimeTest, FaultyTextPartStopsAtItsPieceAndTheWriteFails)
{
  const QByteArray okLines = QByteArray("ok\r\n").repeated(300); // 1200 bytes, the second piece holds the NUL
  // Mime7Bit takes 996 letters with a CRLF but not 997, Mime8Bit takes 997 but not 998. Only
  // Mime7Bit refuses a NUL. The third case keeps 997 bytes: 249 lines of 4 and the o of the next.
  const struct {
    int encoding;
    QByteArray content;
    int result;
    qsizetype written; // leading bytes that reach the file
  } cases[] = {
    {Mime7Bit, QByteArray(996, 'a') + "\r\n", 0, 998},
    {Mime7Bit, QByteArray(997, 'a') + "\r\n", -4, 0},
    {Mime7Bit, okLines + '\0', -4, 997},
    {Mime7Bit, "a\rb\n" + QByteArray(994, 'c'), -4, 0}, // a lone CR or LF ends no line
    {Mime8Bit, QByteArray(997, 'a') + "\r\n", 0, 999},
    {Mime8Bit, QByteArray(998, 'a'), -4, 0},
    {Mime8Bit, QByteArray("nul\0inside", 10), 0, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.encoding << "/" << c.content.size());
    const QByteArray body = WriteOnePart(c.content, c.encoding, c.result);
    EXPECT_EQ(OnlyPartContent(body), c.content.left(c.written));
    // The closing delimiter is written even after a failure, and OnlyPartContent relies on it.
    EXPECT_TRUE(body.endsWith("--\r\n"));
  }
}

TEST_F(MimeTest, BadInputIsRefusedWithItsResult)
{
  CMimeMessage message;
  QByteArray line;
  EXPECT_EQ(message.WriteTo(Path("none.mime")), -1);
  EXPECT_FALSE(QFile::exists(Path("none.mime")));
  EXPECT_EQ(message.GetHeader(0, line), -1);
  EXPECT_EQ(message.AddPartHeader("X-Note: none"), -1);
  EXPECT_EQ(message.AddAttachment(Path("missing.txt"), QString(), Mime7Bit), -1);
  EXPECT_EQ(message.AddAttachment(Write("a.txt", "a"), QString(), MimeBinHex40), -2);
  // A name that would end its header line or its quotes is not written.
  EXPECT_EQ(message.AddAttachment(Write("x\r\nX-Injected: 1.html", "x"), QString(), MimeBase64), -3);
  EXPECT_EQ(message.AddAttachment(Write("x\".html", "x"), QString(), MimeBinary), -3);
  // A Mime7Bit part without a given type writes no file name, so the line break in this one is
  // accepted.
  EXPECT_EQ(message.AddAttachment(Write("x\nnot-written.txt", "x"), QString(), Mime7Bit), 0);

  EXPECT_EQ(message.WriteTo(Path("no/such/folder/out.mime")), -2);
  ASSERT_EQ(message.WriteTo(Path("out.mime")), 0);
  // Two lines exist after a write, so index 2 is out of range; the -1 further up meant that
  // nothing had been written yet.
  EXPECT_EQ(message.GetHeader(2, line), -2);
  // The header lines describe the last write only.
  ASSERT_EQ(message.WriteTo(Path("out.mime")), 0);
  EXPECT_EQ(message.GetHeaderCount(), 2);

  // A part whose file went away leaves its boundary line without content,
  // and the write says so.
  ASSERT_EQ(message.AddAttachment(Write("gone.txt", "gone"), QString(), Mime7Bit), 0);
  // The content is read in WriteTo, not in AddAttachment, so a file can still be lost between the
  // two.
  QFile::remove(Path("gone.txt"));
  EXPECT_EQ(message.WriteTo(Path("out.mime")), -4);
  EXPECT_FALSE(Read(Path("out.mime")).contains("gone"));
}

TEST_F(MimeTest, WrittenPartsReadBackAsWritten)
{
  const QByteArray binary = SomeBytes(600);
  // Text parts come back with a charset and no name, the others with their file name and no
  // charset. The first text has no line end of its own, so the CRLF before the next delimiter must
  // not be added to it.
  const struct {
    const char* fileName;
    QByteArray content;
    const char* type;
    int encoding;
    const char* foundType;
    const char* foundName;
    const char* charset;
  } parts[] = {
    {"plain.txt", "Zeile eins\r\n.Zeile mit Punkt\r\nEnde", "", Mime7Bit, "text/plain", "", "US-ASCII"},
    {"latin.txt", kUmlautText, "text/plain", Mime8Bit, "text/plain", "", "US-ASCII"},
    {"bytes.bin", binary, "", MimeBase64, "Application/Octet-stream", "bytes.bin", ""},
    {"qp.bin", binary, "", MimeQuotedPrintable, "Text/Plain", "", "US-ASCII"},
    {"raw.bin", binary, "image/x-test", MimeBinary, "image/x-test", "raw.bin", ""},
  };
  CMimeMessage message;
  for (const auto& part : parts)
    ASSERT_EQ(message.AddAttachment(Write(part.fileName, part.content), part.type, part.encoding), 0);
  ASSERT_EQ(message.WriteTo(Path("body.mime")), 0);
  Write("mail.eml", "Subject: Test\r\n" + MailOf(message, Path("body.mime")));

  CMimeMessage reader;
  ASSERT_EQ(reader.Open(Path("mail.eml")), 0);
  EXPECT_TRUE(reader.IsMime());
  ASSERT_EQ(reader.Parse(), 0);
  // An ASSERT, because the loop uses the reader's count as an index into parts.
  ASSERT_EQ(reader.GetPartCount(), static_cast<int>(std::size(parts)));
  for (int i = 0; i < reader.GetPartCount(); ++i) {
    SCOPED_TRACE(parts[i].fileName);
    const MimeFoundPart* found = reader.FoundPart(i);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->encoding, parts[i].encoding);
    EXPECT_EQ(found->contentType, parts[i].foundType);
    EXPECT_EQ(found->name, parts[i].foundName);
    EXPECT_EQ(found->charset, parts[i].charset);
    const QString target = Path(QStringLiteral("extracted%1").arg(i));
    ASSERT_EQ(reader.ExtractPart(i, target), 0);
    EXPECT_EQ(Read(target), parts[i].content);
  }
  EXPECT_EQ(reader.FoundPart(2)->typeLabel, "Unknown");
  EXPECT_EQ(reader.Close(), 0);
  EXPECT_EQ(reader.GetPartCount(), -1);
}

TEST_F(MimeTest, ReadSideHandlesSinglePartsBinHexAndNamesWithFolders)
{
  CMimeMessage reader;
  // Not a multipart, so the whole body is the one part, described by the mail's own Content-Type.
  Write("single.eml", "MIME-Version: 1.0\r\nContent-Type: text/html; charset=windows-1252\r\n\r\nHallo\r\n");
  ASSERT_EQ(reader.Open(Path("single.eml")), 0);
  ASSERT_EQ(reader.Parse(), 0);
  ASSERT_EQ(reader.GetPartCount(), 1);
  EXPECT_EQ(reader.FoundPart(0)->contentType, "text/html");
  EXPECT_EQ(reader.FoundPart(0)->charset, "windows-1252");
  ASSERT_EQ(reader.ExtractPart(0, Path("single.txt")), 0);
  EXPECT_EQ(Read(Path("single.txt")), "Hallo\r\n");
  reader.Close();

  // The lower-case header name and the boundary on a folded second line both have to be
  // understood.
  Write("multi.eml", "mime-version: 1.0\r\nContent-Type: multipart/mixed;\r\n boundary=\"b1\"\r\n\r\n"
                     "\r\n--b1\r\nContent-Type: application/mac-binhex40; name=\"x.hqx\"\r\n"
                     "Content-Transfer-Encoding: binhex40\r\n\r\n(This file must be converted with BinHex 4.0)\r\n"
                     "\r\n--b1\r\nContent-Type: text/plain; name=\"..\\..\\windows\\evil.txt\"\r\n\r\nw"
                     "\r\n--b1\r\nContent-Type: text/plain; name=\"../../unix/evil2.txt\"\r\n\r\nu"
                     "\r\n--b1--\r\n");
  ASSERT_EQ(reader.Open(Path("multi.eml")), 0);
  ASSERT_EQ(reader.Parse(), 0);
  ASSERT_EQ(reader.GetPartCount(), 3);
  EXPECT_EQ(reader.FoundPart(0)->encoding, MimeBinHex40);
  // A BinHex part is listed but not decoded: the call returns 0 and creates no file.
  EXPECT_EQ(reader.ExtractPart(0, Path("x.hqx")), 0);
  EXPECT_FALSE(QFile::exists(Path("x.hqx")));

  // Without a path a part lands in the working folder under its bare name.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  // EXPECT, so that a failure still reaches the line that restores the working folder. Slash and
  // backslash both count as folder separators.
  EXPECT_EQ(reader.ExtractPart(1, QString()), 0);
  EXPECT_EQ(reader.ExtractPart(2, QString()), 0);
  QDir::setCurrent(previous);
  EXPECT_EQ(Read(Path("evil.txt")), "w");
  EXPECT_EQ(Read(Path("evil2.txt")), "u");
}

TEST_F(MimeTest, ReadSideRefusesWhatItCannotRead)
{
  CMimeMessage reader;
  EXPECT_EQ(reader.Parse(), -1);
  EXPECT_EQ(reader.GetPartCount(), -1);
  EXPECT_EQ(reader.ExtractPart(0, Path("x")), -1);
  EXPECT_EQ(reader.Close(), -1);
  EXPECT_EQ(reader.Open(Path("missing.eml")), -2);

  // MIME-Version stands behind the empty line here, so it is body text and must not count as a
  // header.
  Write("plain.eml", "Subject: no mime\r\n\r\nMIME-Version: 1.0\r\n");
  ASSERT_EQ(reader.Open(Path("plain.eml")), 0);
  // The refused second Open leaves the first file open for the calls below.
  EXPECT_EQ(reader.Open(Path("plain.eml")), -1);
  EXPECT_FALSE(reader.IsMime());
  EXPECT_EQ(reader.Parse(), -2);
  reader.Close();

  Write("noboundary.eml", "MIME-Version: 1.0\r\nContent-Type: Multipart/Mixed\r\n\r\nbody\r\n");
  ASSERT_EQ(reader.Open(Path("noboundary.eml")), 0);
  EXPECT_EQ(reader.Parse(), -3);
  EXPECT_EQ(reader.ExtractPart(0, Path("x")), -10);
}

TEST_F(MimeTest, FindTextSeesMatchesAcrossWindowBorders)
{
  QByteArray bytes(10000, 'x');
  // The 12 bytes cross offset 4096: Bounda lies before it, ry=abc behind it.
  bytes.replace(4090, 12, "Boundary=abc");
  CMimeMessage reader;
  EXPECT_EQ(reader.FindText("x", 0, 0), -1);
  ASSERT_EQ(reader.Open(Write("big.txt", bytes)), 0);
  // Letter case is ignored unless the last argument is true, and a length of 0 searches to the end
  // of the file.
  EXPECT_EQ(reader.FindText("boundary=ABC", 0, 0), 4090);
  EXPECT_EQ(reader.FindText("boundary=ABC", 0, 0, true), -5);
  // The result counts from the start of the file, not from the start offset, which would give
  // 3990.
  EXPECT_EQ(reader.FindText("Boundary=abc", 100, 0, true), 4090);
  EXPECT_EQ(reader.FindText("Boundary", 0, 4097), -5); // ends past the length
  EXPECT_EQ(reader.FindText("Boundary", 4091, 0), -5);
  // The file does hold 4097 x in a row behind offset 4102, so -4 concerns the size of the search
  // text.
  EXPECT_EQ(reader.FindText(QByteArray(4097, 'x'), 0, 0), -4);
}

TEST_F(MimeTest, FileListConcatenatesAndCopies)
{
  CMimeFile files;
  EXPECT_EQ(files.AddFile(Path("missing")), -1);
  ASSERT_EQ(files.AddFile(Write("a", "eins ")), 0);
  ASSERT_EQ(files.AddFile(Write("b", "zwei")), 0);
  ASSERT_EQ(files.WriteTo(Path("ab")), 0);
  EXPECT_EQ(Read(Path("ab")), "eins zwei");

  ASSERT_EQ(files.Open(Path("ab")), 0);
  // Part 0 is the whole file and has no name to fall back on, so an empty path is refused here,
  // unlike in CMimeMessage.
  EXPECT_EQ(files.ExtractPart(0, QString()), -1);
  ASSERT_EQ(files.ExtractPart(0, Path("copy")), 0);
  EXPECT_EQ(Read(Path("copy")), "eins zwei");
}
