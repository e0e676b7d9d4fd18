/*
 * Turns the stored table row of a statistic into a StatisticDefinition and back.
 * ReadStatisticDefinition looks up each setting by name, unpacks the fixed-width Location text
 * through ParseLocation and fills the ten column slots from numbered fields. StatisticRowValues
 * does the reverse, packing through FormatLocation. The two directions share places and widths, so
 * a change to a width or an offset has to be made on both sides, or rows already saved are
 * misread.
 */
#include "statistics/StatisticDef.h"

#include "common/format/TextUtil.h"

namespace {
QString Numbered(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// The row's keys must be lower case, since only the wanted name is lowered here. A missing column
// gives the same empty text as an empty one. A row from StatisticRowValues has mixed-case keys and
// would not be found.
QString Value(const StatisticRow& row, const QString& column)
{
  const auto found = row.find(column.toLower());
  return found == row.end() ? QString() : found->second;
}

int IntValue(const StatisticRow& row, const QString& column) { return LeadingInt(Value(row, column)); }

int Digit(const QString& text, int at) { return LeadingInt(QStringView(text).mid(at, 1)); }

// Three fields of three places each: with at = 27, red is read at 27, green at 30 and blue at 33.
std::array<int, 3> ReadColor(const QString& text, int at)
{
  std::array<int, 3> color{};
  for (int n = 0; n < 3; ++n)
    color[n] = LeadingInt(QStringView(text).mid(at + 3 * n, 3));
  return color;
}

QString Number(int value) { return QString::number(value); }
} // namespace

const QStringList& ChartTypeNames()
{
  // The position in this list is the stored code, so reordering the names would change the meaning
  // of saved statistics. The 13 names take codes 0 to 12, which leaves 13 free for kNoChartType.
  static const QStringList names{
    QStringLiteral("Column"),    QStringLiteral("Bar"),           QStringLiteral("Area"),
    QStringLiteral("Line"),      QStringLiteral("Step Line"),     QStringLiteral("Spline"),
    QStringLiteral("Point"),     QStringLiteral("Stock"),         QStringLiteral("Pie"),
    QStringLiteral("Doughnut"),  QStringLiteral("StackedColumn"), QStringLiteral("StackedBar"),
    QStringLiteral("StackedArea")};
  return names;
}

QString ChartTypeName(int code)
{
  return code >= 0 && code < ChartTypeNames().size() ? ChartTypeNames()[code] : QString();
}

int ChartTypeCode(const QString& name)
{
  const qsizetype index = name.isEmpty() ? -1 : ChartTypeNames().indexOf(name);
  return index < 0 ? kNoChartType : static_cast<int>(index);
}

// The numbers fill places 0 to 53 and the title 54 to 73: value 1 at 0, value 2 at 5, four single
// digits from 10, a nine-place zero at 14, frame style at 23, palette at 25, and the colours at
// 27, 36 and 45. Numbers are padded with blanks on the left, so 5 becomes "    5" for value 1.
QString FormatLocation(const StatisticLocation& l)
{
  const auto& f = l.frameColor;
  const auto& o = l.outerColor;
  const auto& i = l.innerColor;
  return QString::asprintf("%5d%5d%1d%1d%1d%1d%9d%2d%2d%3d%3d%3d%3d%3d%3d%3d%3d%3d", l.value1, l.value2, l.threeD ? 1 : 0,
                           l.clustered ? 1 : 0, l.valueLabels ? 1 : 0, l.orientation, 0, l.frameStyle, l.palette,
                           f[0], f[1], f[2], o[0], o[1], o[2], i[0], i[1], i[2])
         + l.axisTitle.leftJustified(kAxisTitleLength, QLatin1Char(' '), true);
}

StatisticLocation ParseLocation(const QString& text)
{
  StatisticLocation l;
  l.value1 = LeadingInt(QStringView(text).mid(0, 5));
  l.value2 = LeadingInt(QStringView(text).mid(5, 5));
  l.threeD = Digit(text, 10) != 0;
  l.clustered = Digit(text, 11) != 0;
  l.valueLabels = Digit(text, 12) != 0;
  l.orientation = Digit(text, 13);
  // The nine places from 14 to 22 are skipped; FormatLocation puts only a padded zero there.
  l.frameStyle = LeadingInt(QStringView(text).mid(23, 2));
  l.palette = LeadingInt(QStringView(text).mid(25, 2));
  l.frameColor = ReadColor(text, 27);
  l.outerColor = ReadColor(text, 36);
  l.innerColor = ReadColor(text, 45);
  l.axisTitle = CutTrailingBlanks(text.mid(54, kAxisTitleLength));
  return l;
}

// Searches from the back, so empty slots between used ones are counted: codes in slots 0 and 4
// alone give 5. Callers looping up to this count therefore also meet slots without a code.
int StatisticDefinition::ColumnCount() const
{
  for (int i = kStatisticSlots; i > 0; --i)
    if (columns[i - 1].code >= 1)
      return i;
  return 0;
}

// Orientation 1 and the name "Abc" give " 1Abc"; StatisticDisplayName relies on the prefix being
// exactly two characters.
QString StoredStatisticName(int orientation, const QString& name) { return QString::asprintf("%2d", orientation) + name; }

QString StatisticDisplayName(const QString& storedName) { return storedName.mid(2); }

StatisticDefinition ReadStatisticDefinition(const StatisticRow& row)
{
  StatisticDefinition d;
  d.storedName = Value(row, QStringLiteral("Name"));
  d.header = Value(row, QStringLiteral("Header"));
  d.markMode = IntValue(row, QStringLiteral("PersHead"));
  d.markLowest = IntValue(row, QStringLiteral("Absence"));
  d.groupTotal = IntValue(row, QStringLiteral("Period")) == 1;
  d.intervalTotal = IntValue(row, QStringLiteral("Sums")) == 1;
  d.pageFormat = IntValue(row, QStringLiteral("PageFormat"));
  d.groupKind = IntValue(row, QStringLiteral("PerPerson"));
  d.intervalKind = IntValue(row, QStringLiteral("WeekSum"));
  d.internal = IntValue(row, QStringLiteral("SepLines"));
  d.filter1 = Value(row, QStringLiteral("Filter1"));
  d.filter2 = Value(row, QStringLiteral("Filter2"));
  d.row1 = Value(row, QStringLiteral("Row1"));
  d.row2 = Value(row, QStringLiteral("Row2"));
  d.locationText = Value(row, QStringLiteral("Location"));
  d.location = ParseLocation(d.locationText);
  for (int i = 0; i < kStatisticSlots; ++i) {
    StatisticColumn& column = d.columns[i];
    column.code = IntValue(row, Numbered("Field", i));
    const QString format = Value(row, Numbered("Format", i));
    // One field holds both mask and formula: places 0 to 14 are the mask, with its padding blanks
    // kept, and the formula starts at 15.
    column.format = format.left(kStatisticFormatLength);
    column.formula = format.mid(kStatisticFormatLength, kStatisticFormulaLength);
    const QString line = Value(row, Numbered("Line", i));
    column.chart = line.startsWith(QLatin1Char('1'));
    column.chartType = line.mid(1, 2);
    column.header = CutTrailingBlanks(Value(row, Numbered("Header", i)));
  }
  return d;
}

// Location is packed anew from d.location; d.locationText is not written, so changing only that
// text has no effect on the saved row.
StatisticRow StatisticRowValues(const StatisticDefinition& d)
{
  StatisticRow row{
    {QStringLiteral("Name"), d.storedName},
    {QStringLiteral("Header"), d.header},
    {QStringLiteral("PersHead"), Number(d.markMode)},
    {QStringLiteral("Period"), Number(d.groupTotal ? 1 : 0)},
    {QStringLiteral("PageFormat"), Number(d.pageFormat)},
    {QStringLiteral("PerPerson"), Number(d.groupKind)},
    {QStringLiteral("Absence"), Number(d.markLowest)},
    {QStringLiteral("Sums"), Number(d.intervalTotal ? 1 : 0)},
    {QStringLiteral("WeekSum"), Number(d.intervalKind)},
    {QStringLiteral("SepLines"), Number(d.internal)},
    {QStringLiteral("Filter1"), d.filter1},
    {QStringLiteral("Filter2"), d.filter2},
    {QStringLiteral("Row1"), d.row1},
    {QStringLiteral("Row2"), d.row2},
    {QStringLiteral("Location"), FormatLocation(d.location)},
  };
  for (int i = 0; i < kStatisticSlots; ++i) {
    const StatisticColumn& column = d.columns[i];
    row[Numbered("Field", i)] = column.code >= 1 ? Number(column.code) : QString();
    // Padding and cutting the mask to exactly 15 places keeps the formula at the place where
    // reading expects it.
    row[Numbered("Format", i)] =
        column.format.leftJustified(kStatisticFormatLength, QLatin1Char(' '), true) + column.formula;
    row[Numbered("Header", i)] = column.header;
    const QString type = column.chartType.trimmed();
    // The flag and a two-place type code: a charted column of type 4 gives "1 4", an uncharted one
    // without a type "013".
    row[Numbered("Line", i)] =
        QString::asprintf("%d%2d", column.chart ? 1 : 0, type.isEmpty() ? kNoChartType : LeadingInt(type));
  }
  return row;
}
