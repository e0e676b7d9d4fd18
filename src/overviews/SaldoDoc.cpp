/*
 * Builds two different lists in one kind of document. The exception list walks each person day by
 * day, checks the day's bookings against the day plan, and writes day rows, person rows or both,
 * with a sum over all persons at the end. The balance list writes one person's time accounts and
 * repeats the values in a sum row. Both reset the columns and rows first, so a document can be
 * built again. Day plans are read once per build and day rows once per person, then looked up by
 * date. Opening the document fills it only as a balance list; the exception list needs its own
 * call.
 */
#include "overviews/SaldoDoc.h"

#include "calc/CalcHelper.h"
#include "calc/TimeCalc.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/ReportRequest.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/WaitCursor.h"
#include "overviews/ListProgress.h"
#include "overviews/WeekListView.h"
#include "shell/FrameAccess.h"
#include "shell/PersonList.h"
#include "shell/ShellRegistry.h"

#include <array>
#include <map>

namespace {
constexpr int kCounts = 5;
// Replaces a frame end of 0, which would otherwise put every booking after minute 0 outside the
// frame.
constexpr int kOpenFrameEnd = 2880;
// The values index a Counts array, and kFirstCount plus the value is the column the count is
// written to; a changed order moves the columns with it.
enum Count { OddCount, SoftCoreTime, HardCoreTime, Frame, NoEntry };
using Counts = std::array<int, kCounts>;

// What the day loop takes from a plan: dayEnd goes into the booking lookup of its own day and of
// the next one handled, freeDay excuses a day without bookings, and a booking on either frame
// limit still lies inside.
struct DayPlan {
  int dayEnd = 0;
  bool freeDay = false;
  int frameStart = 0;
  int frameEnd = kOpenFrameEnd;
};

// One stored day of a person. -1 means that no function code is entered, and plan is the key into
// the map of ReadDayPlans().
struct DayRow {
  int functionCode = -1;
  QString plan; // Hard9
};

// The first column of each row of a query with bound values.
Snapshot Rows(const QString& sql, const SqlParams& params)
{
  Snapshot rows;
  // Success is not passed on, so callers judge by the rows alone.
  theDatabase.Query(sql, params, rows);
  return rows;
}

// A row or column outside the result and a null value all give an empty text, so callers can read
// the first field of an empty result without asking first.
QString Text(const Snapshot& rows, size_t row, size_t column)
{
  return row < rows.rows.size() && column < rows.rows[row].size() ? rows.rows[row][column].value_or(QString())
                                                                   : QString();
}

// The statement must hold exactly one placeholder, which takes the file number.
QString FirstText(const QString& sql, const QString& fileNr)
{
  return Text(Rows(sql, {fileNr}), 0, 0);
}

std::map<QString, DayPlan> ReadDayPlans()
{
  std::map<QString, DayPlan> plans;
  // Without the table the map stays empty: no day then has a frame or counts as free, and each day
  // end is 0.
  if (!theDatabase.DescribeTable(QStringLiteral("DayProg")))
    return plans;
  const Snapshot rows = Rows(QStringLiteral("SELECT code,dayend,freeday,framestart,frameende FROM dayprog"), {});
  for (size_t row = 0; row < rows.rows.size(); ++row) {
    // The flag is text: "T", "true" or "h" make a free day, while "F", "0" or an empty field do
    // not.
    const QString free = Text(rows, row, 2).trimmed().toUpper();
    const int frameEnd = Text(rows, row, 4).trimmed().toInt();
    // A code that occurs twice keeps the row read last.
    plans[Text(rows, row, 0).trimmed()] = {Text(rows, row, 1).trimmed().toInt(),
                                           free.startsWith(QLatin1Char('T')) || free.startsWith(QLatin1Char('H')),
                                           Text(rows, row, 3).trimmed().toInt(), frameEnd == 0 ? kOpenFrameEnd : frameEnd};
  }
  return plans;
}

// The person's day rows of the months from first to last, read once.
std::map<QString, DayRow> ReadDayRows(const QString& fileNr, const QString& first, const QString& last)
{
  std::map<QString, DayRow> days;
  // Only year and month are compared, so the month of the last day is read whatever its day:
  // 20240115 to 20240302 reads 202401, 202402 and 202403. A month without a table is passed over.
  for (QString month = first; month.left(6) <= last.left(6); month = FirstDayOfNextMonth(month)) {
    const QString table = MonthTableName(QStringLiteral("ct"), month);
    if (!theDatabase.DescribeTable(table))
      continue;
    // The column cardnr is searched with the file number. Rows with either flag set are left out,
    // and a null flag counts as 0.
    const Snapshot rows =
      Rows(QStringLiteral("SELECT DATE_FORMAT(datum,'%Y%m%d'),mc,hard9 FROM ") + table
             + QStringLiteral(" WHERE cardnr=? AND COALESCE(`%1`,0)=0 AND COALESCE(correction,0)=0")
                 .arg(CDbTable::MapColumnName(QStringLiteral("all"))),
           {fileNr});
    for (size_t row = 0; row < rows.rows.size(); ++row) {
      const QString code = Text(rows, row, 1).trimmed();
      // The key has the form yyyymmdd, the same as the day text of the loop that looks it up. A
      // code of 0 is still a code; only an empty field becomes -1.
      days[Text(rows, row, 0)] = {code.isEmpty() ? -1 : code.toInt(), Text(rows, row, 2).trimmed()};
    }
  }
  return days;
}

// The person of the balance list: the main window's own person, else the
// first by name. File number, name and personnel number; empty when none.
QStringList BalancePerson()
{
  const IMainFrame* frame = TheMainFrame();
  const QString own = frame ? frame->Scope().ownPersonFilter.trimmed() : QString();
  // An own person who is not in the table gives an empty list; the first by name is taken only
  // when no own person is set.
  const Snapshot rows =
    own.isEmpty() ? Rows(QStringLiteral("SELECT filenr,name,persnr FROM persstam ORDER BY name LIMIT 1"), {})
                  : Rows(QStringLiteral("SELECT filenr,name,persnr FROM persstam WHERE filenr=?"), {own});
  if (rows.rows.empty())
    return {};
  return {Text(rows, 0, 0).trimmed(), Text(rows, 0, 1), Text(rows, 0, 2)};
}

QString CountText(int count)
{
  return count == 0 ? QString() : QString::number(count);
}
} // namespace

int CSaldoDoc::BuildExceptionList(const GroupPersonNode* persons, QString first, QString last, int mode,
                                  int firstAndLastOnly, int coreTimeCheck, int frameCheck, int noEntryCheck,
                                  int oddCountCheck)
{
  WaitCursor wait;
  const std::map<QString, DayPlan> plans = ReadDayPlans();
  m_header.m_strTitle = QStringLiteral("Ausnahmeliste");
  m_header.m_strDateLine = QStringLiteral("Datum: ") + DateToDisplay(GetToday());
  // AddColumn() must start again at column 0, and the file numbers have to be cleared together
  // with the rows they stand beside.
  m_nColumns = 0;
  ClearRows();
  m_fileNumbers.clear();
  const char* heads[] = {"Name", "Datum", "unger. Anz.", "weiche KV", "harte KV", "Rahmenzeit", "kein Eintrag"};
  for (int column = 0; column < kExceptionColumns; ++column) {
    const bool hidden = column == 1 && mode == 0;
    // Mode 0 gives the widths 30, 0, five times 12 and five times 0. The heading array ends at
    // kDayColumn, so the column has to be tested before the array is read.
    const int width = column == 0 ? 30 : column <= kDayColumn && !hidden ? 12 : 0;
    AddColumn(column <= kDayColumn && !hidden ? QString::fromUtf8(heads[column]) : QString(), QString(), width);
  }

  // Adds one entry to each column and to the file numbers, which keeps them parallel. Missing
  // texts become empty ones: a person row passes five and so leaves the day column empty, which
  // marks it as no day row.
  const auto appendRow = [this](const QString& fileNr, const QStringList& texts, const Counts& counts) {
    m_fileNumbers << fileNr;
    for (int column = 0; column < kFirstCount; ++column)
      m_columns[size_t(column)] << texts.value(column);
    for (int count = 0; count < kCounts; ++count)
      m_columns[size_t(kFirstCount + count)] << CountText(counts[size_t(count)]);
  };

  Counts totals{};
  CCalcHelper helper;
  CDayRowStore store; // a person's month of bookings read once
  BookingList bookings;
  CListProgress progress(m_header.m_strTitle, persons);
  int done = 0;
  for (const GroupPersonNode* person = persons; person; person = person->next) {
    const QString& fileNr = person->fileNr;
    const Snapshot staff = Rows(QStringLiteral("SELECT persnr,startcyc FROM persstam WHERE filenr=?"), {fileNr});
    const QString persNr = Text(staff, 0, 0);
    const QString startCyc = Text(staff, 0, 1).trimmed();
    // The day loop runs at least once, so a period that ends before it begins still covers its
    // first day, and that day's month must be read.
    const std::map<QString, DayRow> days = ReadDayRows(fileNr, first, last < first ? first : last);
    QStringList organisation{QString(), QString(), QString()};
    // The three names are queried at the person's first day row and then kept. In mode 0 no such
    // row is written, so they stay empty and cost no queries.
    bool organisationRead = false;
    Counts sums{};
    bool marked = false;
    // Starts at 0 for each person, as the plan of the day before the period is not looked up.
    int previousEnd = 0;
    QString day = first;
    do {
      const auto row = days.find(day);
      // A day before the person's start or without a day row is skipped entirely, so it does not
      // count as a day without entry either. Dates of the form yyyymmdd compare correctly as text.
      if ((startCyc.isEmpty() || startCyc <= day) && row != days.end()) {
        const auto plan = plans.find(row->second.plan);
        const int currentEnd = plan != plans.end() ? plan->second.dayEnd : 0;
        const bool freeDay = plan != plans.end() && plan->second.freeDay;
        helper.ListDayBookings(day, fileNr, previousEnd, currentEnd, 0, bookings, false, &store);
        // Moved on only after the call, which needs the end of the day before and that of this day
        // side by side.
        previousEnd = currentEnd;

        Counts counts{};
        const int n = int(bookings.size());
        if (oddCountCheck && n % 2 == 1)
          counts[OddCount] = 1;
        // Counts bookings whose status starts with 1. With firstAndLastOnly and four bookings only
        // indexes 0 and 3 are looked at; a single booking is both first and last and counts once.
        if (coreTimeCheck)
          for (int i = 0; i < n; ++i)
            if ((!firstAndLastOnly || i == 0 || i == n - 1) && bookings[size_t(i)].status.startsWith(QLatin1Char('1')))
              ++counts[HardCoreTime];
        // Without a day plan the day has no frame: nothing is counted.
        if (frameCheck && plan != plans.end())
          for (const BookingItem& booking : bookings)
            if (booking.time < plan->second.frameStart || booking.time > plan->second.frameEnd)
              ++counts[Frame];
        // A day without bookings counts only when neither a function code nor a free day explains
        // it. A day whose plan is unknown is not taken as free and therefore counts.
        if (noEntryCheck && n == 0 && row->second.functionCode < 0 && !freeDay)
          counts[NoEntry] = 1;

        if (std::any_of(counts.begin(), counts.end(), [](int count) { return count > 0; })) {
          marked = true;
          if (mode == 1 || mode == 2) {
            if (!organisationRead)
              organisation = {
                FirstText(QStringLiteral("SELECT deps.name FROM persstam, deps WHERE filenr=? AND persstam.dptmt=deps.code"), fileNr),
                FirstText(QStringLiteral("SELECT cost.name FROM persstam, cost WHERE filenr=? AND persstam.cost=cost.code"), fileNr),
                FirstText(QStringLiteral("SELECT compgrp.name FROM persstam, compgrp WHERE filenr=? AND persstam.blz=compgrp.code"),
                          fileNr)};
            organisationRead = true;
            appendRow(fileNr, {person->name, persNr, organisation[0], organisation[1], organisation[2], QString(),
                       DateToDisplay(day)},
                      counts);
          }
        }
        for (int count = 0; count < kCounts; ++count)
          sums[size_t(count)] += counts[size_t(count)];
      }
      NextDay(day);
    } while (day <= last);
    // Written after the day loop, so in mode 2 the person's sums follow that person's day rows.
    if ((mode == 0 || mode == 2) && marked)
      appendRow(fileNr, {person->name, persNr, organisation[0], organisation[1], organisation[2]}, sums);
    // Added in every mode, so the closing row holds the sums in mode 1 too, where no person row is
    // written.
    for (int count = 0; count < kCounts; ++count)
      totals[size_t(count)] += sums[size_t(count)];
    // A cancelled build drops the rows already written together with their file numbers; the
    // headings stay.
    if (!progress.Step(++done)) {
      ClearRows();
      m_fileNumbers.clear();
      return 0;
    }
  }
  appendRow(QString(), {QStringLiteral("Summe :")}, totals);
  return 1;
}

int CSaldoDoc::BuildBalanceList()
{
  WaitCursor wait;
  m_header.m_strTitle = QStringLiteral("Zeitkonten");
  m_header.m_strDateLine = QStringLiteral("Datum: ") + DateToDisplay(GetToday());
  m_nColumns = 0;
  ClearRows();
  // Values that are not found below stay 0, so an earlier build must not show through.
  m_balances.fill(0);
  AddColumn(QStringLiteral("Name"), QString(), 30);
  for (const char* head : {"Pers.-Nr", "G-Saldo", "Kapp+", "Kapp-", "V-Saldo", "V-Kapp+", "V-Kapp-"})
    AddColumn(QString::fromLatin1(head), QString(), 10);

  const QStringList person = BalancePerson();
  if (person.isEmpty())
    return 1;
  CTimeCalc calc;
  // Keep this order: the carried values come from the same object that has just worked out the
  // balance.
  m_balances[0] = calc.GetSaldoToday(person[0]);
  const CCarriedValues carried = calc.CarriedValues();
  m_balances[1] = carried.cappingSum;

  // The month before the month of yesterday.
  QString month = GetToday();
  // Goes back to yesterday, to the first of that month, and one day further. On 20240301 this
  // gives 20240229, 20240201 and 20240131; on 20240315 it ends at 20240229. The result names the
  // table and is also the last day of its month, which the second query asks for.
  PrevDay(month);
  month = month.left(6) + QStringLiteral("01");
  PrevDay(month);
  const QString table = MonthTableName(QStringLiteral("ct"), month);
  if (theDatabase.DescribeTable(table)) {
    const QString dayRows = QStringLiteral(" WHERE cardnr=? AND COALESCE(`%1`,0)=0 AND COALESCE(correction,0)=0")
                              .arg(CDbTable::MapColumnName(QStringLiteral("all")));
    const Snapshot sums = Rows(QStringLiteral("SELECT COUNT(*),SUM(dsaldo) FROM ") + table + dayRows, {person[0]});
    // Without day rows the sum would be null; the three values of that month then stay 0.
    if (Text(sums, 0, 0).toInt() > 0) {
      m_balances[3] = Text(sums, 0, 1).toInt();
      const Snapshot last = Rows(QStringLiteral("SELECT hard6,hard7 FROM ") + table + dayRows
                                   + QStringLiteral(" AND datum=?"),
                                 {person[0], month});
      if (!last.rows.empty()) {
        // The stored value of the month's last day less the sum carried now: 500 stored and 420
        // carried give 80.
        m_balances[4] = Text(last, 0, 0).trimmed().toInt() - carried.cappingSum;
        m_balances[5] = Text(last, 0, 1).trimmed().toInt() - carried.raisingSum;
      }
    }
  }

  QStringList values;
  // The two balances, at 0 and 3, are written with a sign, the capped amounts as plain times.
  for (size_t k = 0; k < m_balances.size(); ++k)
    values << (k == 0 || k == 3 ? FormatSignedMinutes(m_balances[k]) : FormatTimeMinutes(m_balances[k], false));
  m_columns[0] << person[1] << QStringLiteral("Summe :");
  m_columns[1] << person[2] << QString();
  // Each value goes in twice, for the person's row and for the sum row, which are equal as there
  // is only one person. Name and number take columns 0 and 1, hence the shift by 2.
  for (int k = 0; k < int(values.size()); ++k)
    m_columns[size_t(k + 2)] << values[k] << values[k];
  return 1;
}

bool CSaldoDoc::OnNewDocument()
{
  // Otherwise the document opens empty and is left to a call of BuildExceptionList().
  if (IsOpeningBalanceList())
    BuildBalanceList();
  return true;
}

void RegisterSaldoWindows()
{
  ShellRegistry().RegisterDocument(QStringLiteral("CSaldoDoc"), {[] { return new CSaldoDoc; }, [](CDocument* document) {
                                     return new CWeekListView(static_cast<CSaldoDoc*>(document), QString(), 1);
                                   }});
}
