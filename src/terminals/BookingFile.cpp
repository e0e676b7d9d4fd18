#include "terminals/BookingFile.h"

#include "common/format/DateUtil.h"
#include "common/format/MinutesParse.h"
#include "common/format/TextUtil.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace {
// A field counts once a ';' or the end of its line closes it: the empty
// rest after a closing ';' is none.
QStringList SplitFields(const QString& line)
{
  QStringList fields = line.split(QLatin1Char(';'));
  if (fields.size() > 1 && fields.back().isEmpty())
    fields.removeLast();
  return fields;
}

std::optional<CBookingFileLine> ParseLine(const QString& text)
{
  const QStringList fields = SplitFields(text);
  if (fields.size() < 6)
    return std::nullopt;
  CBookingFileLine line;
  line.number = fields[1].trimmed();
  line.date = DisplayToDate(fields[2].trimmed());
  line.minutes = ParseClockMinutes(fields[3].trimmed());
  // A date without its year names no table.
  if (line.number.isEmpty() || !QDate::fromString(line.date, QStringLiteral("yyyyMMdd")).isValid()
      || line.minutes < 0)
    return std::nullopt;
  line.functionCode = fields[4].trimmed().toInt();
  line.jobStr = fields[5];
  for (qsizetype i = 6; i < fields.size(); ++i)
    line.corrections.emplace_back(fields[i].section(QLatin1Char(':'), 0, 0).trimmed(),
                                  fields[i].section(QLatin1Char(':'), 1).trimmed().toInt());
  return line;
}

// The file name without trailing blanks and its last four characters, and
// those four; a shorter name is all of them.
std::pair<QString, QString> SplitExtension(const QString& fileName)
{
  QString name = CutTrailingBlanks(fileName);
  const QString extension = name.right(4);
  name.chop(4);
  return {name, extension};
}
} // namespace

bool CBookingFileLine::HasCorrection() const
{
  return std::any_of(corrections.begin(), corrections.end(), [](const auto& c) { return c.second >= 1; });
}

CBookingFile ParseBookingFile(const QByteArray& bytes)
{
  CBookingFile file;
  bool inInit = false;
  for (QString text : DecodeExternalText(bytes).split(QLatin1Char('\n'))) {
    if (text.endsWith(QLatin1Char('\r')))
      text.chop(1);
    if (text.contains(QLatin1String("[START_INIT]")))
      inInit = true;
    if (inInit) {
      inInit = !text.contains(QLatin1String("[END_INIT]"));
      continue;
    }
    if (text.trimmed().isEmpty())
      continue;
    if (std::optional<CBookingFileLine> line = ParseLine(text))
      file.lines.push_back(std::move(*line));
    else
      file.skipped << text;
  }
  return file;
}

QString ImportedFileName(const QString& path, const QDate& day, int counter)
{
  const qsizetype folderEnd = path.lastIndexOf(QLatin1Char('/')) + 1;
  const auto [name, extension] = SplitExtension(path.mid(folderEnd));
  return path.left(folderEnd) + name + day.toString(QStringLiteral("yyMMdd")) + QString::number(counter) + extension;
}

QDate RenamedDay(std::string_view digits)
{
  const auto number = [&](size_t at) { return (digits[at] - '0') * 10 + digits[at + 1] - '0'; };
  return QDate(2000 + number(0), number(2), number(4));
}

CImportedFileNames::CImportedFileNames(const QString& fileName)
{
  const auto [start, extension] = SplitExtension(fileName);
  m_start = QFile::encodeName(start).toStdString();
  m_extension = QFile::encodeName(extension).toStdString();
}

std::optional<std::pair<std::string_view, int>> CImportedFileNames::DayOf(std::string_view name) const
{
  // The counter goes on with more digits past 999.
  const size_t fixed = m_start.size() + m_extension.size();
  if (name.size() < fixed + 7 || name.size() > fixed + 12 || !name.starts_with(m_start)
      || !name.ends_with(m_extension))
    return std::nullopt;
  const std::string_view digits = name.substr(m_start.size(), name.size() - fixed);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int counter = 0;
  std::from_chars(digits.data() + 6, digits.data() + digits.size(), counter);
  // The digits must name a day: a renamed file of a longer name of the
  // folder (term10.txt beside term1.txt) passes the other checks.
  if (counter < 1 || !RenamedDay(digits.substr(0, 6)).isValid())
    return std::nullopt;
  return std::pair{digits.substr(0, 6), counter};
}
