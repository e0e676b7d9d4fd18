/*
 * Builds a multipart MIME body from attachments and takes an existing message apart again. For
 * writing, AddAttachment and AddPartHeader collect the parts; WriteTo encodes each between
 * boundary lines and keeps the message's own header lines for GetHeader instead of writing them to
 * the file. For reading, Open comes first, then Parse, which records only the offsets and header
 * values of the parts. ExtractPart fetches and decodes the bytes afterwards, so the input has to
 * stay open until then.
 */
#include "statistics/MimeMessage.h"

#include "platform/TextCodec.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBoundaryLength = 25;
constexpr qint64 kSearchWindow = 4096;
// 57 bytes give 57 / 3 * 4 = 76 characters, the longest encoded line MIME allows. As a multiple of
// 3 it keeps padding out of every line but the last.
constexpr int kBase64Chunk = 57;
constexpr int kQuotedPrintableLine = 72;

// How each encoding writes its part headers.
struct EncodingInfo {
  const char* name;
  const char* defaultType;
  bool named; // a name parameter instead of the charset
};
// Indexed directly by the encoding number, so the rows must follow the order of the constants from
// Mime7Bit to MimeBinary.
constexpr EncodingInfo kEncodings[] = {
  {"7BIT", "text/plain", false},
  {"8BIT", "text/plain", false},
  {"BASE64", "Application/Octet-stream", true},
  {"Quoted-Printable", "Text/Plain", false},
  {"BINARY", "Application/Octet-stream", true},
};

bool IsWritableEncoding(int encoding) { return encoding >= Mime7Bit && encoding <= MimeBinary; }

// A quote or a control character in a file name would end the name
// parameter or the header line early and let the name add headers.
bool FitsInHeader(const QString& name)
{
  for (QChar c : name)
    if (c.unicode() < 0x20 || c == QLatin1Char('"'))
      return false;
  return true;
}

QByteArray PartHeaders(const QString& path, const QString& contentType, int encoding,
                       const QList<QByteArray>& extra)
{
  const EncodingInfo& info = kEncodings[encoding];
  const QByteArray type = contentType.isEmpty() ? QByteArray(info.defaultType) : ToCp1252(contentType);
  QByteArray out = "Content-Type: " + type;
  if (info.named)
    out += "; name=\"" + ToCp1252(QFileInfo(path).fileName()) + "\"; type=Unknown";
  else
    out += "; charset=US-ASCII";
  out += "\r\nContent-Transfer-Encoding: " + QByteArray(info.name) + "\r\n";
  for (const QByteArray& line : extra)
    out += line + "\r\n";
  // The extra CR LF is the blank line that ends the headers; AddFoundPart looks for it when
  // reading.
  return out + "\r\n";
}

// The length of the leading pieces of a 7BIT or 8BIT text that hold no
// fault: a NUL byte (result 2, when refused) or a line of more than maxLine
// characters before its CR LF (result 3). Mail servers refuse both.
int CheckText(const QByteArray& text, int pieceSize, int maxLine, bool refuseNul, qsizetype& validLength)
{
  int lineLength = 0;
  bool afterCr = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int fault = 0;
    if (c == '\0' && refuseNul)
      fault = 2;
    // A CR is counted only once the next character shows that it does not belong to a CR LF. "ab"
    // CR LF counts 2 and starts again at 0; "ab" CR "c" counts 4.
    if (c == '\n' && afterCr)
      lineLength = 0;
    else
      lineLength += (afterCr ? 1 : 0) + (c == '\r' ? 0 : 1);
    afterCr = c == '\r';
    if (lineLength > maxLine)
      fault = 3;
    if (fault) {
      // Rounded down to whole pieces: with pieces of 997, a fault at 1500 gives 1500 - 503 = 997
      // valid bytes, and a fault within the first piece gives none.
      validLength = i - i % pieceSize;
      return fault;
    }
  }
  validLength = text.size();
  return 0;
}

QByteArray Base64Lines(const QByteArray& bytes)
{
  QByteArray out;
  for (qsizetype at = 0; at < bytes.size(); at += kBase64Chunk)
    out += bytes.mid(at, kBase64Chunk).toBase64() + "\r\n";
  return out;
}

bool IsPlainQuotedPrintable(unsigned char c)
{
  return (c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t';
}

QByteArray QuotedPrintable(const QByteArray& bytes)
{
  QByteArray out;
  QByteArray line;
  for (char c : bytes) {
    // Checked before a character is added: a line of 72 can still grow by a three-character escape
    // to 75, and the "=" of the soft break makes it 76, the limit for such lines.
    if (line.size() > kQuotedPrintableLine) {
      out += line + "=\r\n";
      line.clear();
    }
    const auto u = static_cast<unsigned char>(c);
    // CR and LF are not plain, so the text's own line breaks are escaped and survive decoding. The
    // padding turns byte 10 into "=0A" instead of "=A".
    if (IsPlainQuotedPrintable(u))
      line += c;
    else
      line += '=' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
  }
  return out + line;
}

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

QByteArray DecodeQuotedPrintable(const QByteArray& text)
{
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // NUL stands for the end of the text; it fits neither escape, so a final "=" is copied as it
    // is.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '=' && (next == ' ' || next == '\t' || next == '\r')) {
      // A soft line break: the rest of the line goes.
      const qsizetype lineEnd = text.indexOf('\n', i);
      // The loop's ++i then steps over the LF. Without an LF the rest of the text is dropped.
      i = lineEnd < 0 ? text.size() : lineEnd;
    } else if (c == '=' && i + 2 < text.size() && HexDigit(next) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // "=3D" gives 3 * 16 + 13 = 61, the equals sign itself.
      out += static_cast<char>(HexDigit(next) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

int EncodingNumber(const QByteArray& upperValue)
{
  static const std::pair<const char*, int> kNames[] = {
    {"8BIT", Mime8Bit},
    {"BINARY", MimeBinary},
    {"BASE64", MimeBase64},
    {"QUOTED-PRINTABLE", MimeQuotedPrintable},
    {"BINHEX40", MimeBinHex40},
    {"MULTIPART", MimeMultipart}};
  // The names are compared in capitals, so the caller has to pass the value that way. 7BIT and
  // unknown names fall through to Mime7Bit, whose content is extracted unchanged.
  for (const auto& [name, number] : kNames)
    if (upperValue == name)
      return number;
  return Mime7Bit;
}

// The value of the header whose name ends at `at`, up to the end of its line.
QByteArray HeaderValue(const QByteArray& headers, qsizetype at)
{
  qsizetype end = at;
  while (end < headers.size() && headers[end] != '\r' && headers[end] != '\n')
    ++end;
  return headers.mid(at, end - at).trimmed();
}

QByteArray Unquoted(QByteArray value)
{
  value = value.trimmed();
  // The size check spares a single quote, which both starts and ends the value.
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
    value = value.mid(1, value.size() - 2);
  return value.trimmed();
}

// A name from a message may carry folders, of Windows or of Unix.
QString FileNameOf(const QString& name)
{
  // Without a separator both searches give -1, and mid(0) keeps the whole name.
  const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return name.mid(slash + 1);
}

quint32 MillisecondsSinceStart()
{
  using namespace std::chrono;
  // The cast wraps after 2^32 milliseconds, about 49 days, which does not matter for a random
  // seed.
  return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

void CMimeMessage::Clear()
{
  // Empties the outgoing side only; an open input and its found parts stay until Close or the next
  // Parse.
  CMimeFile::Clear();
  m_parts.clear();
  m_headers.clear();
}

int CMimeMessage::AddAttachment(const QString& path, const QString& contentType, int encoding)
{
  // Opened only as a test. WritePart reads the contents later, so the file must still be there
  // when WriteTo runs.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  if (!IsWritableEncoding(encoding))
    return -2;
  // Only the encodings with a name parameter put the file name into a header, so the others accept
  // any name.
  if (kEncodings[encoding].named && !FitsInHeader(QFileInfo(path).fileName()))
    return -3;
  m_parts.append({path, contentType, encoding, {}});
  return 0;
}

int CMimeMessage::AddPartHeader(const QString& text)
{
  if (m_parts.isEmpty())
    return -1;
  // Goes to the part added last, so it has to be called after that part's AddAttachment and before
  // the next one.
  m_parts.last().headers.append(ToCp1252(text));
  return 0;
}

int CMimeMessage::WriteTo(const QString& path)
{
  QByteArray boundary;
  MakeBoundary(boundary, kBoundaryLength);
  if (m_parts.isEmpty())
    return -1;
  // Comes before the header lines are replaced, so a failed open keeps those of the last write.
  if (const int opened = OpenOutput(path))
    return opened;
  // The lines describe this file only, so a second write replaces them.
  m_headers = {"MIME-Version: 1.0\r\n", "Content-Type: Multipart/Mixed; boundary=\"" + boundary + "\"\r\n"};
  bool complete = true;
  for (const Part& part : m_parts) {
    // The leading CR LF belongs to the boundary and not to the content before it; Parse searches
    // for it as part of the delimiter.
    m_output.write("\r\n--" + boundary + "\r\n");
    complete = WritePart(part) == 0 && complete;
  }
  // The two dashes after the boundary mark the end of the last part.
  m_output.write("\r\n--" + boundary + "--\r\n");
  const int closed = CloseOutput();
  return closed ? closed : complete ? 0 : -4;
}

int CMimeMessage::WritePart(const Part& part)
{
  QFile file(part.path);
  if (!file.open(QIODevice::ReadOnly))
    return 2;
  const QByteArray content = file.readAll();
  m_output.write(PartHeaders(part.path, part.contentType, part.encoding, part.headers));
  qsizetype validLength = content.size();
  int result = 0;
  switch (part.encoding) {
  case Mime7Bit:
    // A fault does not discard the part: the pieces before it are written, and the result makes
    // WriteTo return -4 after finishing the other parts.
    result = CheckText(content, 997, 996, true, validLength);
    m_output.write(content.left(validLength));
    break;
  case Mime8Bit:
    result = CheckText(content, 998, 997, false, validLength);
    m_output.write(content.left(validLength));
    break;
  case MimeBase64:
    m_output.write(Base64Lines(content));
    break;
  case MimeQuotedPrintable:
    m_output.write(QuotedPrintable(content));
    break;
  case MimeBinary:
    m_output.write(content);
    break;
  }
  return result;
}

int CMimeMessage::GetHeaderCount() const { return static_cast<int>(m_headers.size()); }

int CMimeMessage::GetHeader(int index, QByteArray& line) const
{
  if (m_headers.isEmpty())
    return -1;
  if (index < 0 || index >= m_headers.size())
    return -2;
  line = m_headers[index];
  return 0;
}

int CMimeMessage::MakeBoundary(QByteArray& boundary, int length) const
{
  if (length < 20)
    return -1;
  // MIME allows a boundary of at most 70 characters.
  if (length > 70)
    return -2;
  const QDateTime now = m_boundarySource ? m_boundarySource->utcTime : QDateTime::currentDateTimeUtc();
  std::minstd_rand random(m_boundarySource ? m_boundarySource->seed : MillisecondsSinceStart());
  const QDate date = now.date();
  const QTime time = now.time();
  // The numbers are not padded, so with a four-digit year the text has 16 to 23 characters and a
  // length of 25 leaves 2 to 9 random ones. "=_" cannot occur in the Base64 or Quoted-Printable
  // text written here, so such content cannot look like the boundary.
  boundary = QString::asprintf("Mark=_%d%d%d%d%d%d%d", date.year(), date.month(), date.day(), time.hour(),
                               time.minute(), time.second(), time.msec())
               .toLatin1();
  // 63, not 64: "/" is never taken.
  while (boundary.size() < length)
    boundary += kBase64Alphabet[random() % 63];
  // Matters for short lengths: a text of 23 characters is cut to 20 when 20 are asked for.
  boundary.truncate(length);
  return 0;
}

void CMimeMessage::FixBoundarySource(const QDateTime& utcTime, quint32 seed)
{
  // MakeBoundary seeds a new generator on each call, so from here on equal lengths give equal
  // boundaries.
  m_boundarySource = BoundarySource{utcTime, seed};
}

bool CMimeMessage::IsMime()
{
  // The length 0 searches to the end of the file. The version line must then lie wholly before the
  // blank line, so the same text in a body does not count.
  const qint64 headerEnd = FindText("\r\n\r\n", 0, 0);
  return headerEnd > 0 && FindText("MIME-Version: 1.0", 0, headerEnd) >= 0;
}

int CMimeMessage::Parse()
{
  if (!m_input.isOpen())
    return -1;
  // Cleared before any check, so a failed Parse leaves no parts of an earlier one.
  m_found.clear();
  if (!IsMime())
    return -2;
  const qint64 headerEnd = FindText("\r\n\r\n", 0, 0);
  const qint64 multipart = FindText("Multipart/", 0, headerEnd);
  if (multipart < 0) {
    // Without a multipart type the whole file is one part, and the message's own headers serve as
    // its part headers.
    AddFoundPart(0, m_input.size());
    return 0;
  }
  QByteArray boundary;
  if (!ReadBoundary(multipart, headerEnd, boundary))
    return -3;
  const QByteArray delimiter = "\r\n--" + boundary;
  // Starts at the blank line itself, because its second CR LF may already belong to the first
  // delimiter. Case counts, as boundaries are case-sensitive.
  qint64 at = FindText(delimiter, headerEnd, 0, true);
  while (at >= 0) {
    const qint64 next = FindText(delimiter, at + delimiter.size(), 0, true);
    if (next < 0)
      break;
    // A part reaches from one delimiter to the next. The closing delimiter begins with the same
    // text, so it ends the last part, and what follows it is not listed.
    AddFoundPart(at + delimiter.size(), next);
    at = next;
  }
  return 0;
}

bool CMimeMessage::ReadBoundary(qint64 multipart, qint64 headerEnd, QByteArray& boundary)
{
  const qint64 at = FindText("boundary", multipart, headerEnd - multipart);
  if (at < 0)
    return false;
  QByteArray rest = ReadInput(at, headerEnd - at);
  for (const char end : {'\r', ';'})
    if (const qsizetype cut = rest.indexOf(end); cut >= 0)
      rest.truncate(cut);
  // Only the first "=" separates the value; a boundary such as "Mark=_1" holds another one, which
  // has to stay.
  const qsizetype equals = rest.indexOf('=');
  if (equals < 0)
    return false;
  boundary = Unquoted(rest.mid(equals + 1));
  return !boundary.isEmpty();
}

void CMimeMessage::AddFoundPart(qint64 start, qint64 end)
{
  const qint64 headerEnd = FindText("\r\n\r\n", start, end - start);
  MimeFoundPart part;
  // Skips the four bytes of the blank line. Without one the whole range counts as headers and the
  // content is empty.
  part.start = headerEnd >= 0 ? headerEnd + 4 : end;
  part.length = end - part.start;
  const QByteArray headers = ReadInput(start, part.start - start);
  // Used to find names whatever their case; its positions fit headers as well, from which the
  // values are taken in their original case.
  const QByteArray upper = headers.toUpper();
  part.contentType = QStringLiteral("Text/Plain");
  part.charset = QStringLiteral("US-ASCII");
  static const QByteArray kType = "CONTENT-TYPE:";
  if (const qsizetype at = upper.indexOf(kType); at >= 0) {
    const QList<QByteArray> fields = HeaderValue(headers, at + kType.size()).split(';');
    part.contentType = DecodeExternalText(fields.first().trimmed());
    // The default charset holds only without a Content-Type line; a line that names no charset
    // leaves it empty.
    part.charset.clear();
    for (const QByteArray& field : fields.mid(1)) {
      const qsizetype equals = field.indexOf('=');
      if (equals < 0)
        continue;
      const QByteArray key = field.left(equals).trimmed().toUpper();
      const QString value = DecodeExternalText(Unquoted(field.mid(equals + 1)));
      if (key == "NAME")
        part.name = value;
      else if (key == "CHARSET")
        part.charset = value;
      else if (key == "TYPE")
        part.typeLabel = value;
    }
  }
  static const QByteArray kEncoding = "CONTENT-TRANSFER-ENCODING:";
  if (const qsizetype at = upper.indexOf(kEncoding); at >= 0)
    part.encoding = EncodingNumber(HeaderValue(upper, at + kEncoding.size()));
  m_found.append(part);
}

int CMimeMessage::GetPartCount() const
{
  // 0 until Parse has run on the open input.
  return m_input.isOpen() ? static_cast<int>(m_found.size()) : -1;
}

const MimeFoundPart* CMimeMessage::FoundPart(int index) const
{
  return index >= 0 && index < m_found.size() ? &m_found[index] : nullptr;
}

int CMimeMessage::ExtractPart(int index, const QString& path)
{
  if (!m_input.isOpen())
    return -1;
  const MimeFoundPart* part = FoundPart(index);
  if (!part)
    return -10;
  if (part->encoding == MimeBinHex40)
    return 0;
  const QByteArray content = ReadInput(part->start, part->length);
  QByteArray decoded = content;
  // fromBase64 skips characters outside its alphabet, so the line breaks need not be removed
  // first. Encodings not named here are written as they stand.
  if (part->encoding == MimeBase64)
    decoded = QByteArray::fromBase64(content);
  else if (part->encoding == MimeQuotedPrintable)
    decoded = DecodeQuotedPrintable(content);
  // Without a path the name from the message is used, cut to its last component, so the file lands
  // in the current folder.
  QFile target(path.isEmpty() ? FileNameOf(part->name) : path);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return -2;
  return target.write(decoded) == decoded.size() && target.flush() ? 0 : -2;
}

int CMimeMessage::Close()
{
  // The found parts are offsets into the input and mean nothing once it is closed.
  m_found.clear();
  return CMimeFile::Close();
}

// Returns the position in the file, not relative to offset, or a negative number: -1 without an
// input, -2 when reading fails, -4 when the text exceeds the window, -5 when it is not found.
// Callers therefore test the sign only.
qint64 CMimeMessage::FindText(const QByteArray& text, qint64 offset, qint64 length, bool matchCase)
{
  if (!m_input.isOpen())
    return -1;
  if (text.size() > kSearchWindow)
    return -4;
  // A length of 0 means up to the end of the file. A match has to end before this limit, since no
  // window reads past it.
  const qint64 end = length > 0 ? std::min(offset + length, m_input.size()) : m_input.size();
  const QByteArray wanted = matchCase ? text : text.toUpper();
  for (qint64 at = offset; at < end;) {
    if (!m_input.seek(at))
      return -2;
    QByteArray window = m_input.read(std::min(kSearchWindow, end - at));
    if (window.isEmpty())
      return -2;
    if (!matchCase)
      window = window.toUpper();
    if (const qsizetype hit = window.indexOf(wanted); hit >= 0)
      return at + hit;
    // For a text of 4 bytes the second window starts at 4096 - 3 = 4093, so a match that begins at
    // 4094 lies wholly inside it.
    if (at + window.size() >= end)
      break;
    // The next window overlaps this one, so a match across the border is found.
    at += window.size() - (wanted.size() - 1);
  }
  return -5;
}

QByteArray CMimeMessage::ReadInput(qint64 offset, qint64 length)
{
  if (length <= 0 || !m_input.seek(offset))
    return {};
  // May return fewer bytes than asked for when the file ends earlier.
  return m_input.read(length);
}
