/*
 * Adds up a person's stored day rows from the monthly ct tables and turns the sums into label and
 * value pairs for display. SumDayResults walks the days and AddDayRow adds each row found;
 * AccountEntries then puts three fixed entries ahead of those from NamedAccountEntries. The caller
 * supplies cntnames, and the name lookups change its current index.
 */
#include "shell/AccountTotals.h"

#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/NumberFormat.h"

namespace {
constexpr int kAccounts = 40;

// The account's name in Cntnames by code and type, else the fallback.
QString AccountName(CDbTable& cntnames, const char* tag, int code, const QString& type, const QString& fallback)
{
  // Time and count codes are sought through different indexes, so the index is set before each
  // seek.
  cntnames.SetIndex(QString::fromLatin1(tag));
  if (!cntnames.SeekKey(QString::number(code), type))
    return fallback;
  return cntnames.GetField(QStringLiteral("Name"));
}
} // namespace

void AddDayRow(CDbTable& results, CDayResult& totals)
{
  totals.Ist += results.GetField(QStringLiteral("Ist")).toInt();
  totals.Soll += results.GetField(QStringLiteral("Soll")).toInt();
  totals.DSaldo += results.GetField(QStringLiteral("DSaldo")).toInt();
  // The arrays count from 0 and the columns from 1: k = 0 reads Count1 and Time1.
  for (int k = 0; k < kAccounts; ++k) {
    totals.Count[k] += results.GetField(QStringLiteral("Count%1").arg(k + 1)).toDouble();
    totals.Time[k] += results.GetField(QStringLiteral("Time%1").arg(k + 1)).toInt();
  }
}

void AccountPeriod(QString& first, QString& last)
{
  // Only equal dates are widened: 20240215 for both becomes 20240201 to 20240229.
  if (first != last)
    return;
  const QString month = first.left(6);
  first = month + QStringLiteral("01");
  last = QString::asprintf("%s%02d", qPrintable(month), DaysInMonthOfDate(month + QStringLiteral("01")));
}

bool IsKnownPerson(const QString& fileNr)
{
  CDbTable persons;
  // The order matters: the seek needs the open table and its index, and an empty number ends the
  // chain before the table is opened.
  return !fileNr.isEmpty() && persons.Open(QStringLiteral("PersStam")) && persons.SetIndex(QStringLiteral("TFileEnable")) && persons.Seek(fileNr);
}

CDayResult SumDayResults(const QString& fileNr, const QString& first, const QString& last)
{
  CDayResult totals;
  ClearDayResult(totals);
  // An invalid bound gives zero totals before any table is opened.
  if (!StoredToQDate(first).isValid() || !StoredToQDate(last).isValid())
    return totals;
  CDbTable results;
  bool open = results.Open(QStringLiteral("ct") + first.left(6));
  // The dates are YYYYMMDD text, so comparing strings compares days; a first day after the last
  // runs no pass.
  for (QString day = first; day <= last;) {
    if (open && results.SeekKey(fileNr, day))
      AddDayRow(results, totals);
    // NextDay moves day itself, which is the loop's only step. Going from 20240131 to 20240201
    // switches to ct202402; if that table does not open, its days are skipped until the next
    // month's table is tried.
    if (NextDay(day) == 1)
      open = results.Open(QStringLiteral("ct") + day.left(6));
  }
  return totals;
}

std::vector<AccountEntry> AccountEntries(const CDayResult& totals, CDbTable& cntnames)
{
  std::vector<AccountEntry> entries = {
    {QStringLiteral("Ist"), FormatTimeMinutes(totals.Ist, false)},
    {QStringLiteral("Soll"), FormatTimeMinutes(totals.Soll, false)},
    {QStringLiteral("Saldo"), FormatSignedMinutes(totals.DSaldo)},
  };
  const std::vector<AccountEntry> named = NamedAccountEntries(totals, cntnames, QStringLiteral("##.#"));
  entries.insert(entries.end(), named.begin(), named.end());
  return entries;
}

std::vector<AccountEntry> NamedAccountEntries(const CDayResult& values, CDbTable& cntnames, const QString& countMask)
{
  std::vector<AccountEntry> entries;
  // k is the account code, one above its array index: code 3 shows Time[2], labelled T3 when
  // Cntnames has no row for it.
  for (int k = 1; k <= kAccounts; ++k) {
    if (values.Time[k - 1] != 0)
      entries.push_back({AccountName(cntnames, "TCodeTime", k, QStringLiteral("T"), QStringLiteral("T%1").arg(k)),
                         FormatTimeMinutes(values.Time[k - 1], false)});
  }
  for (int k = 1; k <= kAccounts; ++k) {
    // The test is on the sum, so days of +1 and -1 cancel and leave no entry.
    if (values.Count[k - 1] != 0)
      entries.push_back({AccountName(cntnames, "TCodeCount", k, QStringLiteral("F"), QStringLiteral("C%1").arg(k)),
                         FormatNumberMask(values.Count[k - 1], countMask)});
  }
  return entries;
}
