/*
 * Reads a person's calculated day, once for display and once for correcting it. Results come from
 * the month's ct table, manual corrections from CountCorr and names from Cntnames, joined by
 * account number. ReadDayAccounts gives three fixed lines and then the accounts that hold
 * something; ReadCorrectionLines gives the correctable accounts, zero or not, each beside its
 * present correction. Without a row in the ct table both return no lines. Frame-time flags are
 * stored through CCountCorrStore, which also recalculates the day.
 */
#include "bookings/DayAccounts.h"

#include "bookings/BookingStore.h"
#include "bookings/CountCorrStore.h"
#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/MinutesParse.h"
#include "common/format/TextUtil.h"

#include <map>
#include <utility>

namespace {
constexpr int kCounted = -2;
// The same -1 that a new correction row gets in Hard19 and Hard20, so unchecking brings a flag
// back to its initial value.
constexpr int kNotCounted = -1;
constexpr int kTimeAccounts = 50;
constexpr int kCountAccounts = 40;
constexpr int kFlexAccounts = 20;

// The person's row of the date in a per-day table; false without one.
bool ReadDayRow(CDbTable& row, const QString& table, const QString& person, const QString& date)
{
  // A month without a table is treated like a day without a row. The date is checked because it
  // goes into the statement's text.
  if (!IsPlainInteger(date) || !theDatabase.DescribeTable(table))
    return false;
  return row.Query(QStringLiteral("select * from ") + table + QStringLiteral(" where datum=") + SqlLiteral(date)
                       + QStringLiteral(" and ") + PersonKeyEquals(QStringLiteral("cardnr"), person),
                   true)
         && !row.NotFound();
}

QString DayTable(const char* prefix, const QString& date) { return MonthTableName(QString::fromLatin1(prefix), date); }

// Account names of Cntnames by (TYPE, Code), as stored.
using AccountNames = std::map<std::pair<QString, QString>, QString>;

AccountNames ReadAccountNames()
{
  AccountNames names;
  CDbTable rows;
  if (!theDatabase.DescribeTable(QStringLiteral("Cntnames"))
      || !rows.Query(QStringLiteral("select Code, Name, TYPE from cntnames order by rec_num"), true))
    return names;
  for (bool more = !rows.NotFound(); more; more = rows.Next()) {
    const auto key = std::make_pair(rows.GetField(QStringLiteral("TYPE")).trimmed(),
                                    rows.GetField(QStringLiteral("Code")).trimmed());
    // try_emplace leaves an existing entry alone, so when a type and code occur twice, the row
    // with the lowest rec_num gives the name.
    names.try_emplace(key, rows.GetField(QStringLiteral("Name")).trimmed());
  }
  return names;
}

QString NameOf(const AccountNames& names, const QString& type, const QString& code)
{
  const auto it = names.find({type, code});
  return it == names.end() ? QString() : it->second;
}

QString Hours(int minutes) { return FormatTimeMinutes(minutes, false); }

void AddFlexLines(const QString& person, const QString& date, const AccountNames& names,
                  std::vector<AccountLine>& lines)
{
  CDbTable flex;
  if (!ReadDayRow(flex, DayTable("fc", date), person, date))
    return;
  for (int n = 1; n <= kFlexAccounts; ++n) {
    const double value = flex.GetField(NumberedColumn("Flex", n)).toDouble();
    // The first slot holding 0 ends the list; slots behind it are not read.
    if (value == 0)
      return;
    const QString code = flex.GetField(NumberedColumn("Name", n)).trimmed();
    // A code listed under type V holds minutes and is shown as a time. Any other code is looked up
    // under E and shown as a number; if it is missing there too, the line appears with an empty
    // name.
    const bool inMinutes = names.count({QStringLiteral("V"), code}) > 0;
    const QString name = NameOf(names, inMinutes ? QStringLiteral("V") : QStringLiteral("E"), code);
    const QString shown = inMinutes ? Hours(static_cast<int>(value))
                                    : CCalcHelper::FormatNumberMask(value, QStringLiteral("#.#"));
    lines.push_back({QStringLiteral("F") + code, name, shown});
  }
}
} // namespace

DayAccounts ReadDayAccounts(const QString& person, const QString& date)
{
  DayAccounts accounts;
  QString previous = date;
  PrevDay(previous);
  CDbTable previousRow;
  int previousHard8 = 0;
  int previousHard6 = 0;
  // The table is named after the previous date itself, so the first of a month reads from the
  // month before: for 20240301 that is the table of 20240229. Without a row, both previous values
  // stay 0.
  if (ReadDayRow(previousRow, DayTable("ct", previous), person, previous)) {
    accounts.hasPreviousDay = true;
    previousHard8 = FieldInt(previousRow, QStringLiteral("Hard8"));
    previousHard6 = FieldInt(previousRow, QStringLiteral("Hard6"));
    accounts.previousDayEnd = FieldInt(previousRow, QStringLiteral("Hard11"));
  }
  CDbTable correction;
  // Read before the day's own row, so the two flags are filled even when the day has no results
  // and the function returns early. A missing row leaves them unset, and a value other than -2
  // makes them false.
  if (ReadDayRow(correction, QStringLiteral("countcorr"), person, date)) {
    accounts.beforeFrame = FieldInt(correction, QStringLiteral("Hard19")) == kCounted;
    accounts.afterFrame = FieldInt(correction, QStringLiteral("Hard20")) == kCounted;
  }
  CDbTable day;
  if (!ReadDayRow(day, DayTable("ct", date), person, date))
    return accounts;
  accounts.hasDay = true;
  accounts.dayEnd = FieldInt(day, QStringLiteral("Hard11"));
  std::vector<AccountLine>& lines = accounts.lines;
  lines.push_back({QStringLiteral("Ist"), QStringLiteral("Ist-Zeit"), Hours(FieldInt(day, QStringLiteral("Ist")))});
  lines.push_back({QStringLiteral("Soll"), QStringLiteral("Soll-Zeit"), Hours(FieldInt(day, QStringLiteral("Soll")))});
  lines.push_back({QStringLiteral("Saldo"), QStringLiteral("Tagessaldo"),
                   FormatSignedMinutes(FieldInt(day, QStringLiteral("DSaldo")))});
  // Hard8 and Hard6 are listed as the change since the day before: 480 yesterday and 510 today
  // give a line of 30 minutes, equal values give none. Without a previous row the whole value
  // counts as the change.
  if (const int change = FieldInt(day, QStringLiteral("Hard8")) - previousHard8)
    lines.push_back({QStringLiteral("VHZ"), QStringLiteral("Vorholzeit"), FormatSignedMinutes(change)});
  if (const int change = FieldInt(day, QStringLiteral("Hard6")) - previousHard6)
    lines.push_back({QStringLiteral("Kapp+"), QStringLiteral("pos. Kappkonto"), FormatSignedMinutes(change)});
  const AccountNames names = ReadAccountNames();
  for (int n = 1; n <= kTimeAccounts; ++n)
    if (const int minutes = FieldInt(day, TimeColumn(n)))
      lines.push_back({QStringLiteral("T%1").arg(n), NameOf(names, QStringLiteral("T"), QString::number(n)),
                       Hours(minutes)});
  for (int n = 1; n <= kCountAccounts; ++n) {
    const QString stored = day.GetField(CountColumn(n)).trimmed();
    // The number only decides whether the line appears, and the stored text is what is shown:
    // "0.00" is left out, "1.50" stays as it is.
    if (stored.toDouble() != 0)
      lines.push_back({QStringLiteral("C%1").arg(n), NameOf(names, QStringLiteral("F"), QString::number(n)), stored});
  }
  if (FieldInt(day, QStringLiteral("Hard14")) != 0)
    AddFlexLines(person, date, names, lines);
  return accounts;
}

BookingResult StoreFrameTimeCorrection(const QString& person, const QString& date, FrameEdge edge, bool checked)
{
  const QString column = edge == FrameEdge::Before ? QStringLiteral("Hard19") : QStringLiteral("Hard20");
  // The flag must be replaced, not added to: -1 added to a stored -1 would make -2 and turn "not
  // counted" into "counted".
  return CCountCorrStore().Store(person, date, {{column, checked ? kCounted : kNotCounted}}, CorrectionMode::Replace);
}

namespace {
// An account with a column of its own instead of a number in Cntnames. The account and name texts
// are used when LangTextOr has no text for their keys.
struct FixedAccount {
  const char* account;
  const char* accountKey;
  const char* name;
  const char* nameKey;
  const char* column;
};
// The column name serves both the day row and the correction row, and it is handed out with the
// line. A further entry therefore needs a column that exists in both tables and that
// IsCorrectionColumn accepts.
const FixedAccount kFixedAccounts[] = {
  {"SALDO", "ID000250", "Kumuliertes Saldo", "ID000036", "Saldo"},
  {"VHZ", "ID000190", "Vorholzeit", "ID000248", "Hard8"},
  {"Kapp+", "ID000229", "pos. Kappkonto", "ID000249", "Hard6"},
};

// Code and name of the accounts of one type, in the table's order; codes
// without a column of the day results are left out.
std::vector<std::pair<int, QString>> AccountsOfType(const QString& type, int highest)
{
  std::vector<std::pair<int, QString>> accounts;
  Snapshot rows;
  if (!theDatabase.DescribeTable(QStringLiteral("Cntnames"))
      || !theDatabase.Query(QStringLiteral("SELECT Code, Name FROM cntnames WHERE `type`=? ORDER BY rec_num"), {type},
                            rows))
    return accounts;
  for (const auto& row : rows.rows) {
    const int code = row[0].value_or(QString()).trimmed().toInt();
    // Text that is no number becomes 0 and drops out here too. A code stored twice gives two
    // lines, unlike in ReadAccountNames.
    if (code >= 1 && code <= highest)
      accounts.emplace_back(code, row[1].value_or(QString()).trimmed());
  }
  return accounts;
}
} // namespace

std::vector<CorrectionLine> ReadCorrectionLines(const QString& person, const QString& date, AccountKind kind)
{
  std::vector<CorrectionLine> lines;
  CDbTable day;
  if (!ReadDayRow(day, DayTable("ct", date), person, date))
    return lines;
  const std::optional<CorrectionRow> correction = CCountCorrStore().Read(person, date);
  // Without a correction row this gives empty text, which toInt below turns into a correction of
  // 0.
  const auto corrected = [&correction](const QString& column) {
    return correction ? correction->Field(column).trimmed() : QString();
  };
  if (kind == AccountKind::Time) {
    for (const FixedAccount& fixed : kFixedAccounts) {
      const QString column = QString::fromLatin1(fixed.column);
      lines.push_back({LangTextOr(fixed.accountKey, QString::fromLatin1(fixed.account)),
                       LangTextOr(fixed.nameKey, QString::fromLatin1(fixed.name)), column,
                       FormatSignedMinutes(FieldInt(day, column)), FormatSignedMinutes(corrected(column).toInt())});
    }
    // Accounts at zero stay in the list, so a correction can be entered for one that holds nothing
    // yet.
    for (const auto& [code, name] : AccountsOfType(QStringLiteral("T"), kTimeAccounts))
      lines.push_back({QStringLiteral("T%1").arg(code), name, TimeColumn(code),
                       FormatSignedMinutes(FieldInt(day, TimeColumn(code))),
                       FormatSignedMinutes(corrected(TimeColumn(code)).toInt())});
    return lines;
  }
  for (const auto& [code, name] : AccountsOfType(QStringLiteral("F"), kCountAccounts)) {
    const QString stored = corrected(CountColumn(code));
    // A missing, empty or zero correction is shown as "0", while one such as "2.5" keeps its
    // stored text.
    lines.push_back({QStringLiteral("C%1").arg(code), name, CountColumn(code),
                     day.GetField(CountColumn(code)).trimmed(),
                     stored.isEmpty() || stored.toDouble() == 0 ? QStringLiteral("0") : stored});
  }
  return lines;
}

std::optional<int> ParseCorrection(const QString& text, AccountKind kind)
{
  // In minutes: 999 * 60 + 59 = 59999, so -999:59 is the lowest time accepted and one minute less
  // is refused.
  constexpr int kLowest = -59999;
  if (kind == AccountKind::Count)
    return LeadingInt(text);
  int error = 0;
  const int minutes = ParseMinutes(text, &error);
  // The separate error value keeps unreadable text apart from a typed zero, which is a valid
  // correction.
  if (error != 0 || minutes < kLowest)
    return std::nullopt;
  return minutes;
}
