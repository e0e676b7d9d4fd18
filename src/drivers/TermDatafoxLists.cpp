// What the Datafox and Timeboy terminals are sent besides the clock: the
// message list (per person the values of time accounts, the balance, the
// vacation left, the name), the function codes, the tasks and the entrance
// list. Rows are fixed-length byte records with NUL-ended texts.

#include "drivers/TermDatafox.h"

#include "calc/CalcHelper.h"
#include "calc/PlanData.h"
#include "calc/VacationYear.h"
#include "common/data/TableCatalog.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "platform/TextCodec.h"
#include "platform/DatafoxLibrary.h"
#include "platform/TimeboyLibrary.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"

#include <algorithm>

// Where a list row keeps its key and its text of at most 20 bytes.
struct CListRow {
  // Total length of a row: the key, a zero byte, 20 bytes of text and a closing zero byte. For a
  // message that is 6 + 1 + 20 + 1 = 28.
  int bytes;
  // Longest key in bytes; ListRow cuts a longer one here, so the byte between key and text stays
  // zero and ends the key.
  int keyBytes;
  int textAt;
};

namespace {
constexpr int kListBuffer = 100000; // the libraries' list buffer
constexpr int kEntranceList = 2;
// Stands for "no such column or no plan data", as distinct from a sum of 0; AccountText turns it
// into no row.
constexpr int kNoValue = -999999;

// In each of these three layouts textAt is keyBytes + 1 and bytes is textAt + 21. Changing one
// number alone would lose a closing zero byte or shift the text.
constexpr CListRow kMessageRow{28, 6, 7};
constexpr CListRow kFunctionCodeRow{25, 3, 4};
constexpr CListRow kTaskRow{31, 9, 10};
constexpr int kEntranceRow = 19;

enum DatafoxList { kFunctionCodeList = 0, kMessageList = 1, kTaskList = 2 };

// Writes at most max bytes of text into the row at a position; the rest of
// the field stays zero.
void PutText(QByteArray& row, int at, const QByteArray& text, int max) { row.replace(at, qMin(max, int(text.size())), text.left(max)); }

QByteArray ListRow(const CListRow& layout, const QString& key, const QString& text)
{
  // The row starts as zeros and PutText replaces as many bytes as it writes, so the length stays
  // fixed and short fields end in zeros.
  QByteArray row(layout.bytes, '\0');
  PutText(row, 0, ToCp1252(key), layout.keyBytes);
  PutText(row, layout.textAt, ToCp1252(text), 20);
  return row;
}

QByteArray EntranceRow(const QString& card)
{
  QByteArray row(kEntranceRow, '\0');
  PutText(row, 0, ToCp1252(card), 6);
  // These flags are the characters '1', '0' and '9', not the numbers; the bytes not set here stay
  // zero.
  row[14] = '1';
  row[15] = '0';
  row[17] = '9';
  return row;
}

// The type of the terminal's definition; -1 when there is none.
int DefinedType(const QString& code)
{
  CDbTable terminals;
  return terminals.Open(QStringLiteral("TermDef")) && terminals.SetIndex(QStringLiteral("TCode")) && terminals.Seek(code)
           ? terminals.GetField(QStringLiteral("TermType")).trimmed().toInt()
           : -1;
}

// Only a column the table has may be named in a statement.
bool HasColumn(const QString& table, const QString& column)
{
  // The name is lowered before the search, so the spelling in the message set-up need not match
  // the table's case.
  QStringList columns;
  return theDatabase.DescribeTable(table, &columns) && columns.contains(column.toLower());
}

// A person's day results of a column summed over the days, month by month;
// days without a row count 0. kNoValue when the column is unknown.
int SumDayResults(const QString& fileNr, const QString& field, const QDate& first, const QDate& last)
{
  const QString column = CDbTable::MapColumnName(field);
  int sum = 0;
  // Starts at the first of the month, so adding a month cannot skip a short one. For 26 February
  // to 3 March 2024 it visits February (26 to 29) and March (1 to 3).
  for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
    const QString table = MonthTableName(QStringLiteral("ct"), month.toString(QStringLiteral("yyyyMMdd")));
    // A month without a table counts as 0 and the sum goes on, whereas a table lacking the column
    // ends the whole sum with kNoValue.
    if (!theDatabase.DescribeTable(table))
      continue;
    // The column name goes into the statement as text because a name cannot be bound like a value,
    // so it must be known to exist first.
    if (!HasColumn(table, column))
      return kNoValue;
    Snapshot rows;
    // IFNULL keeps rows whose marks were never set; rows marked 'T' in either column are left out.
    // With no matching row SUM gives null, which is read as 0.
    if (theDatabase.Query(QStringLiteral("SELECT SUM(`%1`) FROM %2 WHERE CardNr = ? AND Datum BETWEEN ? AND ? AND "
                                         "IFNULL(`%3`, 'F') <> 'T' AND IFNULL(correction, 'F') <> 'T'")
                            .arg(column, table, CDbTable::MapColumnName(QStringLiteral("all"))),
                          {fileNr, std::max(first, month).toString(QStringLiteral("yyyyMMdd")),
                           std::min(last, month.addMonths(1).addDays(-1)).toString(QStringLiteral("yyyyMMdd"))},
                          rows)
        && !rows.rows.empty())
      sum += rows.rows[0][0].value_or(QString()).toInt();
  }
  return sum;
}

struct CMessageEntry {
  // Neither -1 nor the 0 read from a blank field matches a message kind, so such an entry produces
  // no row.
  int field = -1;
  QString mask;
};
using CMessageDef = std::array<CMessageEntry, 4>;

CMessageDef ReadMessageDef(CDbTable& row)
{
  CMessageDef def;
  // The columns are numbered from 1, the array from 0. The mask is taken untrimmed, so its blanks
  // reach the formatting.
  for (int i = 0; i < 4; ++i)
    def[size_t(i)] = {row.GetField(QStringLiteral("Field%1").arg(i + 1)).trimmed().toInt(),
                      row.GetField(QStringLiteral("Line%1").arg(i + 1))};
  return def;
}
} // namespace

bool CTermDatafox::FitsListBuffer(int rows, int rowBytes)
{
  // Checked before any row is built. With 28-byte messages 3571 rows fit (99988 bytes) and 3572 do
  // not (100016).
  if (rows * rowBytes <= kListBuffer)
    return true;
  WriteLog(QStringLiteral("Die Liste hat %1 Zeilen, mehr als der Puffer fasst (%2); sie wird nicht gesendet.\r\n")
             .arg(rows)
             .arg(kListBuffer / rowBytes));
  return false;
}

int CTermDatafox::SendLists(QString& code, bool withTasks)
{
  // Must be set before BuildMessageList, which compares it with each person's Free6 while the
  // terminal is not yet open.
  TermCode = code;
  WriteLog(QStringLiteral("----------------------- Sende Listen.-------------------------\r\n"));
  CListPairs messages;
  // Without a message for anybody nothing is sent, not even the function codes.
  if (BuildMessageList(messages) == 0 || !Open(code))
    return 0;
  // The library collects the lists in a buffer per port, so it is emptied before the new lists go
  // in and again after the load, also when the load failed.
  m_datafox.DFCClrListenBuffer(m_nPort);
  CListPairs codes, tasks;
  BuildFunctionCodeList(codes);
  if (withTasks)
    BuildTaskList(tasks);
  int result = 0;
  // The first list that does not fit ends the chain, and then nothing is loaded, so the terminal
  // does not get a partial set. Without tasks the third call gets an empty list, which passes.
  if (MakeDatafoxList(kMessageList, messages, kMessageRow) && MakeDatafoxList(kFunctionCodeList, codes, kFunctionCodeRow)
      && MakeDatafoxList(kTaskList, tasks, kTaskRow)) {
    int status = 0;
    result = m_datafox.DFCLoadListen(m_nPort, m_nTermNr, status) ? 1 : 0;
    if (!result)
      WriteLog(NotFoundLine());
  }
  m_datafox.DFCClrListenBuffer(m_nPort);
  Close();
  return result;
}

// An empty list is not handed over; one larger than the buffer fails.
bool CTermDatafox::MakeDatafoxList(int list, const CListPairs& pairs, const CListRow& layout)
{
  if (pairs.isEmpty())
    return true;
  if (!FitsListBuffer(int(pairs.size()), layout.bytes))
    return false;
  QByteArray rows;
  for (const auto& [key, text] : pairs)
    rows += ListRow(layout, key, text);
  m_datafox.DFCMakeListe(m_nPort, list, int(pairs.size()), int(rows.size()), rows, 0);
  return true;
}

int CTermDatafox::BuildMessageList(CListPairs& pairs)
{
  CDbTable persons, groups, fields;
  if (!persons.Open(QStringLiteral("PersStam")))
    return 0;
  const bool haveGroups = groups.Open(QStringLiteral("MsgParam")) && groups.SetIndex(QStringLiteral("TCode"));
  const bool haveFields = fields.Open(QStringLiteral("MsgFlds")) && fields.SetIndex(QStringLiteral("Code"));
  const std::unique_ptr<ITermCalcEngine> engine = MakeCalcEngine();
  const int terminal = TermCode.trimmed().toInt();
  // Kept across persons, so neighbours of the same group share one lookup.
  CMessageDef def;
  int previous = 0;
  for (bool row = persons.First(); row; row = persons.Next()) {
    // A blank or 0 in Free6 means the person's messages go to every terminal; a positive number
    // limits them to the terminal with that code.
    const int free6 = persons.GetField(QStringLiteral("Free6")).trimmed().toInt();
    if (free6 > 0 && free6 != terminal)
      continue;
    // An unknown group keeps the messages of the person before.
    const int group = persons.GetField(QStringLiteral("Pass")).mid(6, 3).trimmed().toInt();
    // Looked up when the group changes from the last person not skipped. Going from group 5 to 0
    // and back to 5 reads the definition again, as group 0 has emptied it.
    if (group != previous && haveGroups && groups.Seek(QString::number(group)))
      def = ReadMessageDef(groups);
    if (group <= 0)
      def = CMessageDef{};
    previous = group;
    const QString fileNr = persons.GetField(QStringLiteral("FileNr")).trimmed();
    // Pads the card to the six key bytes, 1234 becoming 001234. A person's messages, up to four,
    // are separate rows with this same key.
    const QString card = persons.GetField(QStringLiteral("CardNr")).trimmed().rightJustified(6, QLatin1Char('0'));
    for (const CMessageEntry& entry : def) {
      // Stays unset when an entry has no value, and then no row is added; an empty but set text
      // still makes a row.
      std::optional<QString> text;
      if (entry.field >= 1 && entry.field <= 4) {
        // The field code plays two parts: it finds the day-result column in MsgFlds, and in
        // AccountText it picks the period to sum.
        if (haveFields && fields.Seek(QString::number(entry.field)))
          text = AccountText(entry.field, fields.GetField(QStringLiteral("Field")).trimmed(), entry.mask, persons);
      } else if (entry.field == 5) {
        text = persons.GetField(QStringLiteral("Name")).left(20);
      } else if (entry.field == 9) {
        // Without a calculation engine the balance is shown as 0 rather than left out.
        text = FormatMinutesByMask(engine ? engine->GetSaldoToday(fileNr) : 0, entry.mask).left(20);
      } else if (entry.field == 18) {
        const QString birthday = persons.GetField(QStringLiteral("Birthday"));
        const QString entryDate = persons.GetField(QStringLiteral("Entry"));
        // The mode decides where the vacation year begins and goes on into GetVacationValue, so
        // calculation and year lookup there use the same one.
        const int mode = VacationYearMode(persons.GetField(QStringLiteral("HCT")).trimmed().toInt(), birthday, entryDate);
        text = CCalcHelper::FormatNumberMask(
          GetVacationValue(persons.GetField(QStringLiteral("StartCyc")), birthday, entryDate, fileNr,
                           persons.GetField(QStringLiteral("Dptmt")).trimmed().toInt(), mode)
            .toDouble(),
          entry.mask);
      }
      if (text)
        pairs.append({card, *text});
    }
  }
  return int(pairs.size());
}

// The text of an account value (field codes 1 to 4); none below -999999.
std::optional<QString> CTermDatafox::AccountText(int field, const QString& column, const QString& mask, CDbTable& person)
{
  const QString fileNr = person.GetField(QStringLiteral("FileNr")).trimmed();
  int value = kNoValue;
  switch (field) {
  case 1:
    value = GetMonthToDateSum(fileNr, column);
    break;
  case 2:
    value = GetYesterdayValue(fileNr, column);
    break;
  case 3:
    value = GetRemainingMonthPlan(fileNr, column, person.GetField(QStringLiteral("Time1")).trimmed());
    break;
  // Field code 4, since BuildMessageList passes on no codes but 1 to 4.
  default:
    value = GetWeekToDateSum(fileNr, column);
    break;
  }
  if (value <= kNoValue)
    return std::nullopt;
  return FormatAccountByMaskEx(value, mask, 0).left(20);
}

int CTermDatafox::BuildFunctionCodeList(CListPairs& pairs)
{
  // Codes of 10 and above are left out; a blank code reads as 0 and is kept. If McDef cannot be
  // opened, the list stays as it was.
  CDbTable codes;
  if (codes.Open(QStringLiteral("McDef")))
    for (bool row = codes.First(); row; row = codes.Next())
      if (const int code = codes.GetField(QStringLiteral("Code")).trimmed().toInt(); code < 10)
        pairs.append({QString::number(code), codes.GetField(QStringLiteral("Name")).left(20)});
  return int(pairs.size());
}

int CTermDatafox::BuildTaskList(CListPairs& pairs)
{
  // Serves both kinds of terminal. A missing table looks like an empty one here, so
  // SendTimeboyTaskList tests for it separately.
  CDbTable tasks;
  if (tasks.Open(QStringLiteral("Task")))
    for (bool row = tasks.First(); row; row = tasks.Next())
      pairs.append({tasks.GetField(QStringLiteral("Code")).left(10), tasks.GetField(QStringLiteral("Name")).left(20)});
  return int(pairs.size());
}

QDate CTermDatafox::Yesterday() const { return Clock().Now().date().addDays(-1); }

int CTermDatafox::GetYesterdayValue(const QString& fileNr, const QString& column)
{
  return SumDayResults(fileNr, column, Yesterday(), Yesterday());
}

int CTermDatafox::GetMonthToDateSum(const QString& fileNr, const QString& column)
{
  // The month is yesterday's, not today's: on 1 March 2024 this sums 1 to 29 February.
  const QDate yesterday = Yesterday();
  return SumDayResults(fileNr, column, QDate(yesterday.year(), yesterday.month(), 1), yesterday);
}

int CTermDatafox::GetWeekToDateSum(const QString& fileNr, const QString& column)
{
  const QDate yesterday = Yesterday();
  // dayOfWeek counts Monday as 1, so a Wednesday (3) goes back two days to Monday. On a Monday,
  // yesterday is Sunday (7) and the whole past week is summed, even across a month's end.
  return SumDayResults(fileNr, column, yesterday.addDays(1 - yesterday.dayOfWeek()), yesterday);
}

int CTermDatafox::GetRemainingMonthPlan(const QString& fileNr, const QString& column, const QString& timeGroup)
{
  CDbTable groups, dayProg, dpChange;
  if (!groups.Open(QStringLiteral("Departm")) || !groups.SetIndex(QStringLiteral("TCode")) || !groups.Seek(timeGroup)
      || !dayProg.Open(QStringLiteral("DayProg")) || !dayProg.SetIndex(QStringLiteral("TDayCode"))
      || !HasColumn(QStringLiteral("DayProg"), CDbTable::MapColumnName(column)))
    return kNoValue;
  // Not part of the checks above: without this table the plan is still computed.
  dpChange.Open(QStringLiteral("DpChange"));
  const CTimeGroupData group = ReadTimeGroup(groups);
  const QDate today = Clock().Now().date();
  // One year's holidays are enough, as the loop below stays within the current month.
  const HolidayList holidays = CCalcHelper::BuildHolidays(today.year(), group.holidayGroup);
  int sum = 0;
  // Today is included: on 29 April the 29th and 30th are summed.
  for (QDate day = today; day.month() == today.month(); day = day.addDays(1)) {
    const int plan = CCalcHelper::GetDayPlanOfDate(day.toString(QStringLiteral("yyyyMMdd")), fileNr, &dayProg,
                                                   &dpChange, nullptr, group.plans, holidays.get());
    // A day with a negative plan number, or a plan DayProg does not know, adds nothing.
    if (plan >= 0 && dayProg.Seek(QString::number(plan)))
      sum += dayProg.GetField(column).trimmed().toInt();
  }
  return sum;
}

QString CTermDatafox::GetVacationValue(const QString& startCyc, const QString& birthday, const QString& entry,
                                       const QString& fileNr, int department, int mode)
{
  const CVacationDeadline deadline = ReadVacationDeadline(department);
  std::vector<CVacationYear> years;
  // Whole dates, no probation.
  CCalcHelper::CalcVacation(nullptr, startCyc, fileNr, birthday, entry, QString(), deadline.monthDay, deadline.minimum,
                            years, mode);
  const int year = VacationYearOf(Clock().Now().toString(QStringLiteral("yyyyMMdd")), mode, birthday, entry);
  // No entry for the current vacation year counts as 0.00. The decimals are cut, not rounded:
  // 7.999 prints as 7.999000 and becomes 7.99.
  const auto found = std::find_if(years.begin(), years.end(), [year](const CVacationYear& y) { return y.year == year; });
  // "%f" cut by its last four characters: two decimals.
  return QString::asprintf("%f", found == years.end() ? 0.0 : found->left).chopped(4);
}

int CTermDatafox::SendAccessData(QString& code)
{
  WriteLog(QStringLiteral("----------------------- Sende Zugangsdaten.-------------------------\r\n"));
  if (!Open(code))
    return 0;
  WriteLog(QStringLiteral("Zutrittsdaten werden zusammengestellt und gesendet."));
  m_datafox.DFCClearEntranceListBuffer(m_nPort, -1);
  Snapshot persons;
  int result = 0;
  // A failed query or too many persons skips the load and leaves the result 0; the buffer is still
  // emptied and the connection closed below.
  if (theDatabase.Query(QStringLiteral("select cardnr from persstam"), persons)
      && FitsListBuffer(int(persons.rows.size()), kEntranceRow)) {
    QByteArray rows;
    for (const auto& person : persons.rows)
      rows += EntranceRow(CutTrailingBlanks(person[0].value_or(QString())));
    int status = 0;
    // With no persons no list is made, but the load still runs, so the result still tells whether
    // the terminal took it.
    if (!persons.rows.empty())
      m_datafox.DFCMakeEntranceList(m_nPort, kEntranceList, int(persons.rows.size()), int(rows.size()), rows, status);
    result = m_datafox.DFCLoadEntranceList(m_nPort, m_nTermNr, kEntranceList, status) ? 1 : 0;
    WriteLog(result ? QStringLiteral("*** Zutrittsdaten wurden übermittelt. ***") : NotFoundLine());
  }
  m_datafox.DFCClearEntranceListBuffer(m_nPort, -1);
  Close();
  return result;
}

// The type is read from TermDef before anything is opened, because SendLists opens and closes the
// connection itself.
int CTermDatafox::SendTasks(QString& code)
{
  // The Datafox takes its tasks with the other lists.
  if (DefinedType(code) == 11)
    return SendLists(code, true);
  if (!Open(code))
    return 0;
  // Of the types left here, a Timeboy gets tasks; another is opened and closed again with result
  // 0.
  const int result = IsTimeboy() ? SendTimeboyTaskList() : 0;
  Close();
  return result;
}

// Needs the connection already open and leaves it open, so ExchangeTimeboy can use it within its
// own connection.
int CTermDatafox::SendTimeboyTaskList()
{
  WriteLog(QStringLiteral("Sende Aufträge.\r\n"));
  CListPairs pairs;
  CDbTable tasks;
  // Tells a missing table, which ends with 0, from an empty one, which still goes on to the load
  // with a cleared buffer.
  if (!tasks.Open(QStringLiteral("Task")))
    return 0;
  BuildTaskList(pairs);
  if (!FitsListBuffer(int(pairs.size()), kTaskRow.bytes))
    return 0;
  QByteArray rows;
  for (const auto& [key, text] : pairs)
    rows += ListRow(kTaskRow, key, text);
  m_timeboy.TBCClrListenBuffer();
  if (!pairs.isEmpty())
    m_timeboy.TBCMakeListe(0, int(pairs.size()), int(rows.size()), rows, 3);
  int status = 0;
  if (!m_timeboy.TBCLoadListen(m_nTermNr, status)) {
    WriteLog(NotFoundLine());
    return 0;
  }
  WriteLog(QStringLiteral("Aufträge wurden übertragen !!!\r\n"));
  return 1;
}
