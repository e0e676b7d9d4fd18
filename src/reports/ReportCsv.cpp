/*
 * Turns a computed report into CSV bytes and writes them to disk. ReportCsvText follows the chain
 * of blocks and passes the headings and each line through CsvLine, which adapts the cells with
 * Field; WriteReportCsv puts the result into the file.
 */
#include "reports/ReportCsv.h"

#include "platform/TextCodec.h"
#include "reports/TestDoc.h"

#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace {
// A line break inside a cell would split the CSV line: it becomes a blank.
QString Field(QString text)
{
  const qsizetype underscore = text.indexOf(QLatin1Char('_'));
  if (underscore >= 0)
    text[underscore] = QLatin1Char(';');
  // The pair goes first, otherwise CR LF would become two blanks.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

QString CsvLine(int lastColumn, const std::function<QString(int)>& textOf)
{
  QStringList fields;
  for (int j = 0; j <= lastColumn; ++j)
    fields << Field(textOf(j));
  return fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}
} // namespace

QByteArray ReportCsvText(const CTestDoc& document)
{
  const CReportRow* first = document.m_pFirstRow;
  if (!first)
    return {};
  const int lastColumn = std::min(document.m_nLastColumn, CTestDoc::kColumns - 1);
  QString text = CsvLine(lastColumn, [first](int j) { return first->m_strHeadings[j]; });
  // Column 0 sets the number of lines; value() gives an empty text where another column has fewer.
  for (const CReportRow* block = first; block; block = block->m_pNext)
    for (qsizetype line = 0; line < block->m_Cells[0].size(); ++line)
      text += CsvLine(lastColumn, [block, line](int j) { return block->m_Cells[j].value(line); });
  return ToCp1252(text);
}

bool WriteReportCsv(const CTestDoc& document, const QString& path)
{
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray text = ReportCsvText(document);
  // QSaveFile replaces the target only in commit, so a short write leaves the old file in place.
  return file.write(text) == text.size() && file.commit();
}
