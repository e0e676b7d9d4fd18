/*
 * Turns computed cells into text, picks the cells to mark, and writes and reads the chart data
 * file. StatisticCellText chooses the output by column code and hands formula columns to
 * EvaluateFormula, which stores its result back into the cell; the caller then copies that value
 * into the FormulaValues that later columns read. Cells must therefore be put out column by column
 * from the left. The writer and the reader of the chart file depend on the same separators: every
 * list item ends with a semicolon and every data value with a tab.
 */
#include "statistics/StatisticOutput.h"

#include "common/data/Globals.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"
#include "common/format/TextUtil.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>

namespace {
const QString kChartNumberMask = QStringLiteral("####,##");
const QString kChartMinutesMask = QStringLiteral("MIN");

void SkipBlanks(const QString& text, qsizetype& pos)
{
  while (pos < text.size() && text[pos] == QLatin1Char(' '))
    ++pos;
}

// The column number after an "F": 1 to 10, else 0.
int ColumnNumber(const QString& text, qsizetype& pos)
{
  const qsizetype start = pos;
  while (pos < text.size() && text[pos].isDigit())
    ++pos;
  // All digits are consumed even when the number is out of range, so "F12" gives 0 and reading
  // goes on after the 12.
  const int n = text.mid(start, pos - start).toInt();
  return n >= 1 && n <= kStatisticSlots ? n : 0;
}

// An operand; an unreadable one counts 0 and leaves pos where it was.
double ReadOperand(const QString& text, qsizetype& pos, const StatisticInterval& interval, const FormulaValues& values)
{
  static const QString kSum = QStringLiteral("SUM(F");
  // Has to match exactly, with no blanks inside, and ends with the F, so that only the column
  // number remains to be read. A missing closing bracket is tolerated.
  if (text.mid(pos, kSum.size()) == kSum) {
    pos += kSum.size();
    const int n = ColumnNumber(text, pos);
    if (pos < text.size() && text[pos] == QLatin1Char(')'))
      ++pos;
    // The totals have one entry per column of the statistic, which can be fewer than ten, hence
    // the check against their size.
    return n >= 1 && n <= static_cast<int>(interval.totals.size()) ? interval.totals[n - 1] : 0;
  }
  if (pos < text.size() && text[pos] == QLatin1Char('F')) {
    ++pos;
    const int n = ColumnNumber(text, pos);
    return n >= 1 ? values[n - 1] : 0;
  }
  // A minus here belongs to the number, because the operator before it has already been consumed:
  // "F1*-2" multiplies by -2.
  const qsizetype start = pos;
  if (pos < text.size() && text[pos] == QLatin1Char('-'))
    ++pos;
  while (pos < text.size() && (text[pos].isDigit() || text[pos] == QLatin1Char('.')))
    ++pos;
  return std::atof(text.mid(start, pos - start).toLatin1().constData());
}

// Codes whose values go through the number mask; StatisticCellText treats the codes it does not
// name otherwise as minutes.
bool IsNumberCode(int code) { return (code >= 61 && code <= 80) || (code >= 132 && code <= 150) || code == 171; }

// The cast drops the fraction towards zero: 90.7 is put out as 90 minutes.
QString MinutesText(double value, const QString& format, bool chartMode)
{
  return FormatAccountByMaskEx(static_cast<int>(value), chartMode ? kChartMinutesMask : format, 0);
}

QString NumberText(double value, const QString& format, bool chartMode)
{
  return FormatNumberMask(value, chartMode ? kChartNumberMask : format);
}

// A name in the chart file stays on its line and in its cell.
QString ChartText(QString text)
{
  for (const QChar separator : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t')})
    text.replace(separator, QLatin1Char(' '));
  return text;
}
} // namespace

QString EvaluateFormula(const QString& formula, const QString& format, double* value,
                        const StatisticInterval& interval, const FormulaValues& values, bool chartMode)
{
  // A formula that is empty or only blanks returns before value is written, so the cell keeps the
  // value it had.
  qsizetype pos = 0;
  SkipBlanks(formula, pos);
  if (pos >= formula.size())
    return QString();
  double result = ReadOperand(formula, pos, interval, values);
  // No operator takes precedence: with F1 = 10 and F2 = 5, "F1+F2*2" gives 15 and then 30, not 20.
  // The flag first is true for the first operation only, where a division by 0 is handled
  // differently.
  for (bool first = true;; first = false) {
    SkipBlanks(formula, pos);
    if (pos >= formula.size())
      break;
    const QChar op = formula[pos++];
    if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('*') && op != QLatin1Char('/'))
      break;
    SkipBlanks(formula, pos);
    const double right = ReadOperand(formula, pos, interval, values);
    result = ApplyFormulaStep(result, op, right, first);
  }
  *value = result;
  // The mask also decides the kind of value: a "#" makes the result a number, anything else makes
  // it minutes.
  return format.contains(QLatin1Char('#')) ? NumberText(result, format, chartMode)
                                           : MinutesText(result, format, chartMode);
}

QString StatisticCellText(const StatisticColumn& column, StatisticCell& cell, const StatisticInterval& interval,
                          const FormulaValues& values, bool chartMode)
{
  // For these two codes the format holds a length: "10" shows the first ten characters. The lower
  // limit of 0 matters because QString::left returns the whole text for a negative length.
  if (column.code == 14 || column.code == 164)
    return cell.text.left(std::max(0, LeadingInt(column.format)));
  if (IsNumberCode(column.code))
    return NumberText(cell.value, column.format, chartMode);
  if (column.code == 154)
    return EvaluateFormula(column.formula, column.format, &cell.value, interval, values, chartMode);
  return MinutesText(cell.value, column.format, chartMode);
}

// The definition is kept by reference and must outlive this object. The totals are taken to be the
// last row and the last interval, so both counts must include them.
StatisticMarks::StatisticMarks(const StatisticDefinition& definition, int groupRows, int intervals)
    : m_definition(definition)
    , m_nTotalRow(definition.groupTotal ? groupRows - 1 : -1)
    , m_nTotalInterval(definition.intervalTotal ? intervals - 1 : -1)
    , m_bLowest(definition.markLowest != 0)
{
}

void StatisticMarks::Offer(int column, int interval, int row, int gridCol, double value)
{
  if (row == m_nTotalRow || column < 0 || column >= kStatisticSlots)
    return;
  std::vector<Mark>& list = m_lists[column];
  const StatisticLocation& location = m_definition.location;
  // A range includes both limits and looks at neither the chart flag nor the interval, so cells of
  // the total interval can be marked; only the total row is left out.
  if (m_definition.markMode == 2) {
    if (value >= location.value1 && value <= location.value2)
      list.push_back({gridCol, row, value});
    return;
  }
  const int count = location.value1;
  if (m_definition.markMode != 1 || count <= 0 || !m_definition.columns[column].chart || interval == m_nTotalInterval)
    return;
  // A full list turns away only values worse than its last entry; an equal one goes on and pushes
  // that entry out. With "Top 2" and the values 5, 7, 5 in this order, the 7 and the second 5
  // remain.
  if (static_cast<int>(list.size()) >= count && Better(list.back().value, value))
    return;
  // After the entries strictly better: among equals the later cell ranks first.
  auto at = list.begin();
  while (at != list.end() && Better(at->value, value))
    ++at;
  list.insert(at, {gridCol, row, value});
  if (static_cast<int>(list.size()) > count)
    list.pop_back();
}

// Ordered by column slot; within a column "Top X" lists the best first, a range in the order
// offered.
std::vector<StatisticMarks::Mark> StatisticMarks::Marked() const
{
  std::vector<Mark> marked;
  for (const auto& list : m_lists)
    marked.insert(marked.end(), list.begin(), list.end());
  return marked;
}

// The result is not const because putting out a formula column stores its value in the cell.
// Without intervals only the heading, title and axis lines are written, with no data part.
bool WriteStatisticChartFile(const QString& path, const StatisticDefinition& definition, StatisticResult& result,
                             QString* error)
{
  const int columns = definition.ColumnCount();
  QStringList lines{QStringLiteral("[FORMAT]"), QStringLiteral("CHARTNAME=") + ChartText(CutTrailingBlanks(definition.header)),
                    QStringLiteral("AXIS=") + definition.locationText.mid(54, kAxisTitleLength)};
  if (!result.intervals.empty()) {
    QString headers, types, periods;
    int flagged = 0;
    for (int c = 0; c < columns; ++c)
      if (definition.columns[c].chart) {
        ++flagged;
        headers += ChartText(definition.columns[c].header) + QLatin1Char(';');
        types += definition.columns[c].chartType + QLatin1Char(';');
      }
    for (const StatisticInterval& interval : result.intervals)
      periods += ChartText(interval.label) + QLatin1Char(';');
    // Options and axis title come from locationText, not from the parsed location. The 44
    // characters from place 10 run from the first flag to the last colour, leaving out the two
    // values before them and the title after them.
    lines << QStringLiteral("SUBCOLS=%1").arg(flagged) << QStringLiteral("SUBCOLHEADER=") + headers
          << QStringLiteral("CHARTOPTIONS=") + definition.locationText.mid(10, 44)
          << QStringLiteral("CHARTTYPES=") + types << QStringLiteral("PERIODS=") + periods
          << QStringLiteral("SUMMARY=%1%2").arg(definition.groupTotal ? 1 : 0).arg(definition.intervalTotal ? 1 : 0)
          << QStringLiteral("[DATA]");
    FormulaValues values{};
    for (int row = 0; row < result.groupNames.size(); ++row) {
      QString line = ChartText(result.groupNames[row]) + QLatin1Char('\t');
      for (StatisticInterval& interval : result.intervals)
        for (int c = 0; c < columns; ++c) {
          StatisticCell& cell = interval.cells[c][row];
          // Columns outside the chart are evaluated too, since a formula further right may refer
          // to them; only their text is left out of the line.
          const QString text = StatisticCellText(definition.columns[c], cell, interval, values, true);
          if (definition.columns[c].chart)
            line += text + QLatin1Char('\t');
          // Taken after the text is made, because only then does a formula cell hold its result.
          values[c] = cell.value;
        }
      lines << line;
    }
  }
  QSaveFile file(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)) {
    if (error)
      *error = file.errorString();
    return false;
  }
  // QSaveFile remembers a failed write and lets commit fail, so the check below covers this call
  // too. An existing file at the path is replaced only by a successful commit.
  file.write(ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  if (!file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}

// Chart types and data lines are appended to data, so the caller should pass an empty structure.
bool ReadStatisticChartFile(const QString& path, StatisticChartData& data)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QStringList lines = FromCp1252(file.readAll()).split(QStringLiteral("\r\n"));
  const auto list = [](const QString& text) {
    // "A;B;" splits into "A", "B" and an empty rest, which is dropped; an empty text gives an
    // empty list.
    QStringList items = text.split(QLatin1Char(';'));
    items.removeLast();  // every item ends with ";"
    return items;
  };
  bool inData = false;
  for (const QString& line : lines) {
    // From here on lines are read as data, so a group name containing "=" is not mistaken for a
    // setting.
    if (line == QStringLiteral("[DATA]")) {
      inData = true;
    } else if (inData && !line.isEmpty()) {
      QStringList cells = line.split(QLatin1Char('\t'));
      if (cells.size() < 2) // no group name and its tab: no data line
        continue;
      StatisticChartData::Line row{cells.takeFirst(), {}};
      cells.removeLast();  // every value ends with a tab
      for (QString cell : cells)
        row.values.push_back(cell.replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble());
      data.lines.push_back(row);
    } else if (const qsizetype at = line.indexOf(QLatin1Char('=')); at > 0) {
      // Split at the first "=" only, so a title may itself contain one. Keys not named below, such
      // as SUBCOLS and SUMMARY, are passed over.
      const QString key = line.left(at);
      const QString value = line.mid(at + 1);
      if (key == QStringLiteral("CHARTNAME"))
        data.title = value;
      else if (key == QStringLiteral("AXIS"))
        data.axis = CutTrailingBlanks(value);
      else if (key == QStringLiteral("SUBCOLHEADER"))
        data.headers = list(value);
      else if (key == QStringLiteral("CHARTOPTIONS"))
        data.options = value;
      else if (key == QStringLiteral("CHARTTYPES"))
        for (const QString& type : list(value))
          data.types.push_back(LeadingInt(type));
      else if (key == QStringLiteral("PERIODS"))
        data.periods = list(value);
    }
  }
  return true;
}

// Joined without adding a separator, as is the file name in StatisticChartPath, so
// g_strCommonDataSubfolder has to end with one.
QString StatisticChartFolder() { return CommonDataFolder() + g_strCommonDataSubfolder; }

QString StatisticChartPath() { return StatisticChartFolder() + QStringLiteral("QVChart.txt"); }
