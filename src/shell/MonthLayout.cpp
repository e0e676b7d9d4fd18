#include "shell/MonthLayout.h"

#include "common/data/DbTable.h"

namespace {
std::uint32_t Number(const QString& location, int from, int width)
{
  // Blanks pad the numbers; like C's conversion, anything else ends them.
  const QString text = location.mid(from, width).trimmed();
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

int SchemeOfStyleIndex(int index)
{
  static const int schemes[] = {0, 1, 3, 2};
  return index >= 0 && index <= 3 ? schemes[index] : -1;
}

VisualStyle StartupVisualStyle()
{
  const auto layout = ReadMonthLayout();
  if (!layout)
    return VisualStyle{1, false, 0};
  return VisualStyle{SchemeOfStyleIndex(layout->styleIndex), layout->customColour != 0, layout->styleColour};
}
