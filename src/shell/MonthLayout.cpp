/*
 * Converts the month overview's layout between its fixed-width text in table MonthDef and a
 * MonthLayout, and derives the program's start-up style from it. Parse and Format must agree on
 * each position, since the text has no separators. Writing changes the Location of an existing
 * row, while a new row also receives the default columns in numbered Header, Field and Line
 * fields.
 */
#include "shell/MonthLayout.h"

#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/data/TableColumns.h"

#include <algorithm>
#include <iterator>

namespace {
// The order is that of the grid columns, counted from 0, and kNarrowColumns refers to these
// positions. Inserting or moving an entry means adjusting those numbers too.
const DefaultMonthColumn kDefaultColumns[] = {
  {"Tag", "ID000007", 25, 0},    {"WT", "ID000008", 25, 0},     {"TP", "ID000009", 10, 0},
  {"TP", "ID000009", 25, 0},     {"Beginn", "ID000010", 45, 0}, {">2", nullptr, 25, 0},
  {"Ende", "ID000011", 45, 0},   {"!", nullptr, 15, 0},         {"Soll", "ID000012", 55, 7},
  {"Ist", "ID000013", 55, 6},    {"TSaldo", "ID000014", 55, 8}, {"Saldo", "ID000036", 65, 9},
  {"Abw", "ID000015", 45, 13},   {"Fehlgrund", "ID000016", 10, 0}, {"Fehlgrund", nullptr, 150, 14},
};
// The narrow colour columns, which the month view puts in by itself.
constexpr int kNarrowColumns[] = {2, 13};

// A new layout row: the text and the default columns in layout form.
FieldValues NewLayoutRow(const QString& location)
{
  FieldValues row{{QStringLiteral("Location"), location}};
  CLangText texts;
  // Counts the columns written, apart from the grid position c, so the field names have no gaps.
  // Grid column 3 becomes Header2 because column 2 is skipped, and grid column 14 becomes
  // Header12.
  int layoutColumn = 0;
  for (int c = 0; c < static_cast<int>(std::size(kDefaultColumns)); ++c) {
    if (std::find(std::begin(kNarrowColumns), std::end(kNarrowColumns), c) != std::end(kNarrowColumns))
      continue;
    const DefaultMonthColumn& column = kDefaultColumns[c];
    const QString n = QString::number(layoutColumn++);
    row.emplace_back(QStringLiteral("Header") + n, DefaultMonthColumnHeading(column, texts));
    row.emplace_back(QStringLiteral("Field") + n, QString::number(column.code));
    row.emplace_back(QStringLiteral("Line") + n, QString::number(column.width));
  }
  return row;
}

std::uint32_t Number(const QString& location, int from, int width)
{
  // Blanks pad the numbers; like C's conversion, anything else ends them.
  const QString text = location.mid(from, width).trimmed();
  // Ten digits can exceed 32 bits, so the sum is built in 64 bits and cut at the end: 4294967295
  // stays as it is, 4294967296 becomes 0. A text that is too short leaves nothing to read and
  // gives 0, as does one starting with a minus sign.
  std::uint64_t value = 0;
  for (const QChar c : text) {
    if (!c.isDigit())
      break;
    value = value * 10 + static_cast<std::uint64_t>(c.digitValue());
  }
  return static_cast<std::uint32_t>(value);
}
} // namespace

MonthLayout MonthLayout::Parse(const QString& location)
{
  MonthLayout layout;
  layout.workDayColour = Number(location, 0, 10);
  layout.freeDayColour = Number(location, 10, 10);
  layout.holidayColour = Number(location, 20, 10);
  layout.shortNames = static_cast<int>(Number(location, 30, 1));
  layout.look3d = static_cast<int>(Number(location, 31, 1));
  layout.styleColour = Number(location, 32, 10);
  layout.customColour = static_cast<int>(Number(location, 42, 1));
  layout.styleIndex = static_cast<int>(Number(location, 43, 1));
  return layout;
}

QString MonthLayout::Format() const
{
  // The result has 44 characters as long as the four flags are single digits. A flag of 10 would
  // widen the text and shift the later fields away from the positions Parse reads.
  return QString::asprintf("%10u%10u%10u%1d%1d%10u%1d%1d", workDayColour, freeDayColour, holidayColour, shortNames,
                           look3d, styleColour, customColour, styleIndex);
}

std::optional<MonthLayout> ReadMonthLayout()
{
  CDbTable table;
  if (!table.Open(QStringLiteral("MonthDef")))
    return std::nullopt;
  table.First();
  return MonthLayout::Parse(table.GetField(QStringLiteral("Location")));
}

bool WriteMonthLayout(const MonthLayout& layout)
{
  CDbTable fields;
  // The catalog is opened only as a test, and before OpenOrCreateTable, so that a missing catalog
  // does not leave a new MonthDef behind.
  if (!fields.Open(QStringLiteral("ListFlds")))
    return false;
  CDbTable table;
  if (!OpenOrCreateTable(table, QStringLiteral("MonthDef")))
    return false;
  // An existing row gets only its Location replaced, which keeps the column settings stored beside
  // it.
  if (table.First())
    return table.UpdateRow({{QStringLiteral("Location"), layout.Format()}});
  return table.AppendRow(NewLayoutRow(layout.Format()));
}

std::span<const DefaultMonthColumn> DefaultMonthColumns()
{
  return kDefaultColumns;
}

QString DefaultMonthColumnHeading(const DefaultMonthColumn& column, CLangText& texts)
{
  QString heading = QString::fromLatin1(column.key ? column.key : "");
  // Lookup takes the key in heading and, on success, leaves the text there. Without a key, or when
  // the lookup fails, the built-in heading is used.
  if (column.key && texts.Lookup(heading))
    return heading;
  return QString::fromUtf8(column.heading);
}

int SchemeOfStyleIndex(int index)
{
  // Silver and Aqua change places between the two numberings: index 2 becomes scheme 3 and index 3
  // becomes scheme 2. The stored digit can be as high as 9, hence the range check.
  static const int schemes[] = {0, 1, 3, 2};
  return index >= 0 && index <= 3 ? schemes[index] : -1;
}

VisualStyle StartupVisualStyle()
{
  // Without a table the layout dialog shows its first values ("Blue", no
  // tint): a first start shows the scheme the dialog then names.
  const MonthLayout layout = ReadMonthLayout().value_or(MonthLayout{});
  return VisualStyle{SchemeOfStyleIndex(layout.styleIndex), layout.customColour != 0, layout.styleColour};
}
