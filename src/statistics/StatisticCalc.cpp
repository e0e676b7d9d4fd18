/*
 * Adds up the values of the monthly day tables per column, group and interval. ComputeStatistic
 * lays out consecutive intervals, then a Scan reads month after month; GroupMatcher turns each
 * row's card number into group indexes, and Add puts the value into the matching interval and the
 * overall summary. The caller fills the group keys beforehand, except for group kind 3. Total rows
 * are appended after the scan, when the running totals are complete. Dates are YYYYMMDD texts, so
 * comparing them as text gives their order in time.
 */
#include "statistics/StatisticCalc.h"

#include "common/data/Database.h"
#include "common/data/DayBalance.h"
#include "common/data/GroupMembers.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kFormulaCode = 154;
constexpr int kCodeText = 164;  // the short name of a function code, read from the field of code 14
constexpr int kCodeField = 14;

QString Text(const std::optional<QString>& value) { return value.value_or(QString()); }

// The running balance and the capping account: the last day stands for a period.
bool IsBalanceCode(int code) { return code == 9 || code == 100; }

// A field text as C's atof reads it: its leading number, or 0.
double FieldNumber(const QString& text) { return std::atof(text.trimmed().toLatin1().constData()); }

// The names come from a table and are put into the SQL text as they are, where a placeholder
// cannot stand for a column. A name that does not match leaves its column without values.
bool IsColumnName(const QString& name)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
  return pattern.match(name).hasMatch();
}

// Returns the label of the interval that starts on d and sets last to its final day. Quarter, year
// and month intervals may end after "to"; the scan's query limits the days that are read.
QString Label(int kind, const QString& d, QString& last, const QString& to)
{
  const QString year = d.left(4);
  switch (kind) {
  case 0:
    last = d;
    return d.mid(6, 2) + QLatin1Char('.') + d.mid(4, 2) + QLatin1Char('.');
  case 1: {
    QString sunday = d;
    // Goes forward to the day with weekday number 1: number 1 adds 0 days, number 2 adds 6.
    AddDaysForward(sunday, (8 - GetWeekdayName(d)) % 7);
    // Only the end is cut at "to"; the week number still comes from the uncut week.
    last = std::min(sunday, to);
    return QString::number(GetWeekOfYear(sunday)) + QLatin1Char('.');
  }
  case 3: {
    static const char* const kQuarterEnds[] = {"0331", "0630", "0930", "1231"};
    const int month = d.mid(4, 2).toInt();
    // A month outside 1 to 12 would index past the table; such a day becomes an interval of its
    // own with an empty label.
    if (month < 1 || month > 12) {
      last = d;
      return QString();
    }
    // Month 5 gives (5 - 1) / 3 = 1, so the interval ends on 0630 and is labelled as quarter 2.
    const int quarter = (month - 1) / 3;
    last = year + QLatin1String(kQuarterEnds[quarter]);
    return QStringLiteral("%1. Quartal %2").arg(quarter + 1).arg(year);
  }
  case 4:
    last = year + QStringLiteral("1231");
    return year;
  case 5:
    last = to;
    return DateToDisplay(d) + QLatin1Char('-') + DateToDisplay(to);
  default:
    // Months end on the day numbered 31, whatever the month's length.
    last = d.left(6) + QStringLiteral("31");
    return GetMonthName(d).left(3) + QLatin1Char(' ') + d.mid(2, 2);
  }
}

// The groups a day row of a card number counts for.
class GroupMatcher {
public:
  GroupMatcher(int kind, const StatisticResult& result, const QStringList& persons)
      : m_nKind(kind)
  {
    // Runs backwards so that the first of several equal keys wins: for keys 5, 7, 5 the key 5
    // leads to index 0.
    for (qsizetype g = result.groupKeys.size() - 1; g >= 0; --g)
      m_firstOfKey[result.groupKeys[g].trimmed().toInt()] = static_cast<int>(g);
    if (kind == 1)
      ReadDepartments();
    else if (kind == 2)
      for (qsizetype g = 0; g < result.groupKeys.size(); ++g)
        for (const QString& member : ReadGroupMembers(result.groupKeys[g].trimmed().toInt()))
          m_groupsOfPerson[member.toInt()].push_back(static_cast<int>(g));
    else if (kind == 3)
      for (const QString& person : persons)
        m_persons.insert(person.trimmed());
  }

  const std::vector<int>& Groups(const QString& cardNr)
  {
    // The rows come sorted by card number, so the groups are looked up once per person. The
    // returned reference changes with the next call for another card.
    if (cardNr == m_strCard)
      return m_groups;
    m_strCard = cardNr;
    m_groups.clear();
    const int card = cardNr.trimmed().toInt();
    switch (m_nKind) {
    case 1:
      // A person missing from PersStam belongs to no department.
      if (const auto found = m_departments.constFind(card); found != m_departments.constEnd())
        AddGroupOfKey(*found);
      break;
    case 2:
      // A person can be a member of several groups, and the row's values then count in each of
      // them.
      if (const auto found = m_groupsOfPerson.constFind(card); found != m_groupsOfPerson.constEnd())
        m_groups = *found;
      break;
    case 3:
      // ComputeStatistic sets the single key "0" for this kind, so the selected persons all fall
      // into one group.
      if (m_persons.contains(cardNr.trimmed()))
        AddGroupOfKey(0);
      break;
    default:
      AddGroupOfKey(card);
    }
    return m_groups;
  }

private:
  void AddGroupOfKey(int key)
  {
    if (const auto found = m_firstOfKey.constFind(key); found != m_firstOfKey.constEnd())
      m_groups.push_back(*found);
  }

  void ReadDepartments()
  {
    Snapshot rows;
    // When the query fails the table stays empty, and no row finds a department group.
    if (theDatabase.Query(QStringLiteral("SELECT FileNr, Dptmt FROM persstam"), rows))
      for (const auto& row : rows.rows)
        m_departments.insert(Text(row[0]).trimmed().toInt(), LeadingInt(Text(row[1])));
  }

  int m_nKind;
  QHash<int, int> m_firstOfKey;
  QHash<int, int> m_departments;
  QHash<int, std::vector<int>> m_groupsOfPerson;
  QSet<QString> m_persons;
  QString m_strCard;
  std::vector<int> m_groups;
};

// How each column takes its values.
struct ColumnSource {
  int code = 0;
  QString field;  // empty: the column receives no values
};

std::vector<ColumnSource> ColumnSources(const StatisticDefinition& definition, int columns)
{
  QHash<int, QString> fieldOfCode;
  Snapshot rows;
  if (theDatabase.Query(QStringLiteral("SELECT Code, Field FROM listflds"), rows))
    for (const auto& row : rows.rows) {
      const int code = LeadingInt(Text(row[0]));
      // The first row of a code decides; later rows with the same code are ignored.
      if (!fieldOfCode.contains(code))
        fieldOfCode.insert(code, Text(row[1]).trimmed());
    }
  std::vector<ColumnSource> sources(columns);
  for (int c = 0; c < columns; ++c) {
    const int code = definition.columns[c].code;
    sources[c].code = code;
    // Formula columns and unset codes keep an empty field, which makes the scan pass over them.
    if (code < 1 || code == kFormulaCode)
      continue;
    const QString field = fieldOfCode.value(code == kCodeText ? kCodeField : code);
    if (IsColumnName(field))
      sources[c].field = field;
  }
  return sources;
}

// "%3d%s" of each function code and its short name.
QStringList FunctionCodeTexts()
{
  // Code 7 becomes "  7" followed by its name, so FunctionCodeText can split after three
  // characters.
  QStringList texts;
  Snapshot rows;
  if (theDatabase.Query(QStringLiteral("SELECT Code, Short FROM mcdef"), rows))
    for (const auto& row : rows.rows)
      texts << QString::asprintf("%3d", LeadingInt(Text(row[0]))) + Text(row[1]);
  return texts;
}

QString FunctionCodeText(const QStringList& texts, double value)
{
  // The value has to equal the code exactly; one that fits no code gives an empty text.
  for (const QString& text : texts)
    if (LeadingInt(QStringView(text).left(3)) == value)
      return text.mid(3);
  return QString();
}

// The bookings a day list shows for a person's date (those after minute 1),
// counted for a whole month with one statement.
QHash<QString, int> DayBookingCounts(const QString& month)
{
  // Keyed by "person|date", the same form Row builds for its lookup. Without a booking table the
  // counts are empty and read as 0.
  QHash<QString, int> counts;
  const QString table = QStringLiteral("bk") + month;
  Snapshot rows;
  if (!theDatabase.DescribeTable(table)
      || !theDatabase.Query(QStringLiteral("SELECT PersId, Date, COUNT(*) FROM ") + table.toLower()
                                + QStringLiteral(" WHERE Time > 1 GROUP BY PersId, Date"),
                            rows))
    return counts;
  for (const auto& row : rows.rows)
    counts.insert(Text(row[0]).trimmed() + QLatin1Char('|') + Text(row[1]).trimmed(), Text(row[2]).toInt());
  return counts;
}

class Scan {
public:
  Scan(const StatisticDefinition& definition, StatisticResult& result, StatisticInterval& summary,
       const QStringList& persons, const QString& from, const QString& to)
      : m_result(result)
      , m_summary(summary)
      , m_matcher(EffectiveGroupKind(definition.groupKind), result, persons)
      , m_sources(ColumnSources(definition, definition.ColumnCount()))
      , m_strFrom(from)
      , m_strTo(to)
  {
    // The code names and the bookings are only read when a column needs them.
    for (const ColumnSource& source : m_sources) {
      m_bCodeTexts = m_bCodeTexts || source.code == kCodeText;
      m_bBookings = m_bBookings || ((source.code == 171 || source.code == 177) && !source.field.isEmpty());
    }
    if (m_bCodeTexts)
      m_codeTexts = FunctionCodeTexts();
  }

  bool Month(const QString& month)
  {
    const QString table = QStringLiteral("ct") + month;
    QStringList present;
    if (!theDatabase.DescribeTable(table, &present))
      return true;  // a month without a table has no rows
    // Only the columns that are read; a field the table lacks reads as 0.
    QStringList select{QStringLiteral("CardNr"), QStringLiteral("Datum")};
    // Position of each column's field in the selected row, -1 when the table lacks it. Positions 0
    // and 1 are the card number and the date.
    std::vector<int> at(m_sources.size(), -1);
    for (std::size_t c = 0; c < m_sources.size(); ++c) {
      const QString& field = m_sources[c].field;
      if (field.isEmpty() || !present.contains(field.toLower()))
        continue;
      at[c] = static_cast<int>(select.size());
      select << field;
    }
    // A row of a day not calculated gives no balance.
    const int balanceAt = present.contains(QStringLiteral("saldo")) ? static_cast<int>(select.size()) : -1;
    if (balanceAt >= 0)
      select << QStringLiteral("Saldo");
    Snapshot rows;
    // The order matters: GroupMatcher remembers the last card, and for balances a later day of a
    // card has to overwrite an earlier one.
    if (!theDatabase.Query(QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                               + table.toLower()
                               + QStringLiteral(" WHERE Datum >= ? AND Datum <= ? ORDER BY cardnr,datum"),
                           {m_strFrom, m_strTo}, rows))
      return false;
    // Has to come before the rows, which look up their counts here; the previous month's counts
    // are replaced.
    if (m_bBookings)
      m_bookingCounts = DayBookingCounts(month);
    for (const auto& row : rows.rows)
      Row(row, at, balanceAt < 0 || HasBalance(Text(row[balanceAt]).trimmed().toInt()));
    return true;
  }

private:
  void Row(const std::vector<std::optional<QString>>& row, const std::vector<int>& at, bool hasBalance)
  {
    const QString card = Text(row[0]);
    const QString date = Text(row[1]).trimmed();
    const std::vector<int>& groups = m_matcher.Groups(card);
    // A card outside all groups adds nothing, not even to the summary.
    if (groups.empty())
      return;
    StatisticInterval* interval = MatchingInterval(date);
    for (std::size_t c = 0; c < m_sources.size(); ++c) {
      const ColumnSource& source = m_sources[c];
      if (source.field.isEmpty() || (!hasBalance && IsBalanceCode(source.code)))
        continue;
      double value = at[c] < 0 ? 0 : FieldNumber(Text(row[at[c]]));
      // These two codes show the number of bookings in place of the field's content.
      if (source.code == 171 || source.code == 177)
        value = m_bookingCounts.value(card.trimmed() + QLatin1Char('|') + date);
      for (const int group : groups)
        Add(source.code, static_cast<int>(c), group, value, interval);
    }
  }

  // Intervals follow each other without overlap: at most one holds a date.
  StatisticInterval* MatchingInterval(const QString& date)
  {
    auto& intervals = m_result.intervals;
    // Finds the first interval that does not end before the date; the check of its first day then
    // rules out a date before it. This relies on the ascending order from BuildIntervals.
    const auto found = std::lower_bound(intervals.begin(), intervals.end(), date,
                                        [](const StatisticInterval& i, const QString& d) { return i.last < d; });
    return found != intervals.end() && found->first <= date ? &*found : nullptr;
  }

  void Add(int code, int c, int group, double value, StatisticInterval* interval)
  {
    if (IsBalanceCode(code)) {
      // A balance of 0 is passed over, so it does not replace an earlier balance in the interval.
      if (value == 0)
        return;
      if (interval) {
        StatisticCell& cell = interval->cells[c][group];
        // In a one-day interval there is no later day to choose, so the balances of the group's
        // members are added.
        if (interval->first == interval->last) {
          cell.value += value;
          interval->totals[c] += value;
        } else {
          // The group's last day in the interval stands for it.
          cell.value = value;
          if (interval->totals[c] == 0)
            interval->totals[c] = value;
        }
      }
    } else if (code == kCodeText) {
      if (value <= 0)
        return;
      if (interval) {
        interval->cells[c][group].value += value;
        // The text belongs to the latest row, while the value beside it adds up over the rows.
        interval->cells[c][group].text = FunctionCodeText(m_codeTexts, value);
        interval->totals[c] += value;
      }
    } else {
      if (value == 0)
        return;
      if (interval) {
        interval->cells[c][group].value += value;
        interval->totals[c] += value;
      }
    }
    m_summary.cells[c][group].value += value;
    m_summary.totals[c] += value;
  }

  StatisticResult& m_result;
  StatisticInterval& m_summary;
  GroupMatcher m_matcher;
  std::vector<ColumnSource> m_sources;
  QString m_strFrom;
  QString m_strTo;
  bool m_bCodeTexts = false;
  bool m_bBookings = false;
  QStringList m_codeTexts;
  QHash<QString, int> m_bookingCounts;
};
} // namespace

// The cells are indexed by column first, then by group, and start at 0 with empty texts.
StatisticInterval::StatisticInterval(QString firstDay, QString lastDay, QString text, int columns, int groups)
    : first(std::move(firstDay))
    , last(std::move(lastDay))
    , label(std::move(text))
    , totals(columns, 0.0)
    , cells(columns, std::vector<StatisticCell>(groups))
{
}

void StatisticResult::Clear()
{
  groupKeys.clear();
  groupNames.clear();
  intervals.clear();
}

int StatisticResult::GroupRows() const
{
  // Taken from the first interval's first column, so an appended total row is counted too.
  return intervals.empty() || intervals.front().cells.empty() ? 0 : static_cast<int>(intervals.front().cells.front().size());
}

int EffectiveGroupKind(int kind) { return kind >= 0 && kind <= 3 ? kind : 0; }

// A number outside 0 to 5 counts as 2, the monthly intervals.
int EffectiveIntervalKind(int kind) { return kind >= 0 && kind <= 5 ? kind : 2; }

std::vector<StatisticInterval> BuildIntervals(int kind, const QString& from, const QString& to, int columns,
                                              int groups)
{
  std::vector<StatisticInterval> intervals;
  // Each interval starts the day after the previous one ends. Quarters from 20240215 to 20240810
  // give 0215 to 0331, 0401 to 0630 and 0701 to 0930. A "from" after "to" gives no interval.
  for (QString d = from; d <= to;) {
    QString last;
    const QString label = Label(EffectiveIntervalKind(kind), d, last, to);
    intervals.emplace_back(d, last, label, columns, groups);
    d = last;
    NextDay(d);
  }
  return intervals;
}

bool ComputeStatistic(const StatisticDefinition& definition, const QString& from, const QString& to,
                      const QStringList& persons, StatisticResult& result)
{
  // Has to precede the counting of the groups below, because it replaces the caller's keys with a
  // single one.
  if (EffectiveGroupKind(definition.groupKind) == 3) {
    result.groupKeys = {QStringLiteral("0")};
    result.groupNames = {QStringLiteral("alle Mitarbeiter")};
  }
  const int columns = definition.ColumnCount();
  const int groups = static_cast<int>(result.groupKeys.size());
  result.intervals = BuildIntervals(definition.intervalKind, from, to, columns, groups);
  // Kept outside the intervals during the scan, so that the search by date does not meet its empty
  // first and last day.
  StatisticInterval summary(QString(), QString(), QStringLiteral("Gesamt"), columns, groups);
  Scan scan(definition, result, summary, persons, from, to);
  // From 20240115 to 20240302 this visits the months 202401, 202402 and 202403. When a month's
  // query fails, the result stays partly filled and without total rows.
  for (QString day = from.left(6) + QStringLiteral("01"); day <= to; day = FirstDayOfNextMonth(day))
    if (!scan.Month(day.left(6)))
      return false;
  if (definition.groupTotal) {
    // Appended after the scan because the group indexes used there refer to the keys alone.
    result.groupNames << QStringLiteral("Gesamt");
    for (StatisticInterval& interval : result.intervals)
      for (int c = 0; c < columns; ++c)
        interval.cells[c].push_back({interval.totals[c], QString()});
  }
  if (definition.intervalTotal) {
    for (int c = 0; c < columns; ++c)
      summary.cells[c].push_back({summary.totals[c], QString()});
    // Added after the group-total loop, which would otherwise append a second total row to it.
    result.intervals.push_back(std::move(summary));
  }
  return true;
}
