// CMonthOvView::LoadMonth: the person's month from the day results, the
// bookings and the day comments into the day grid.
#include "overviews/MonthOvView.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/data/Database.h"
#include "common/data/DayBalance.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/StoredColor.h"
#include "common/gui/GridBase.h"
#include "common/gui/WaitCursor.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
// The columns of the result query, in its order.
enum ResultColumn : int {
  RES_DATUM,
  RES_HARD9,
  RES_SOLL,
  RES_IST,
  RES_DSALDO,
  RES_SALDO,
  RES_ABSENT,
  RES_NAME,
  RES_COLOR,
  // Above 1440 the frame runs past midnight: 1560 is 02:00 on the next day.
  RES_HARD11,
};

constexpr int kMinutesPerDay = 1440;
const QColor kChangedPlan(0, 0, 255);
const QString kTimeMask = QStringLiteral("99:99");

// NULL and blank fields both become an empty string, so callers have one case to test.
QString Text(const std::optional<QString>& value) { return value.value_or(QString()).trimmed(); }

QString MinutesText(const QString& value)
{
  // An empty value stays blank; toInt would turn it into 0 and show a time that is not there.
  return value.isEmpty() ? QString() : FormatTimeMinutes(value.toInt(), false);
}

QString SignedMinutesText(const QString& value)
{
  return value.isEmpty() ? QString() : FormatSignedMinutes(value.toInt());
}

QString WeekdayText(const QString& date)
{
  QString name;
  GetWeekdayText(date, &name);
  return name.left(2);
}

// Gives the trimmed fields of the first row. A failed query and one without a match both give an
// empty list, so callers must test for that before they index it.
QStringList FirstRow(const QString& sql, const SqlParams& params)
{
  Snapshot result;
  QStringList values;
  if (theDatabase.Query(sql, params, result) && !result.rows.empty())
    for (const auto& value : result.rows[0])
      values << Text(value);
  return values;
}
} // namespace

// The open tables of one load, and the month it reads.
struct CMonthOvView::DayTables {
  QString person;
  QString month;  // YYYYMM
  // Entries of the form "from#to#group", as ReadTimeGroupChanges joins them.
  QStringList changes;
  QString ownGroup;
  // The group last asked of LoadTimeGroup; SelectTimeGroup compares with it to avoid loading the
  // same group again for each day.
  QString currentGroup;
  // Stays false until the first day without a result, so a month with a result for each day loads
  // no time group at all.
  bool timeGroupLoaded = false;
  CDbTable dayProg;
  CDbTable dpChange;

  bool HasDayPlanChange(const QString& date) { return dpChange.SeekKey(person, date); }
  QString FreeDayOf(int plan)
  {
    // A plan that is not found gives an empty string, which ColourRow shows as a white row with
    // black text.
    return dayProg.SeekInt(plan) ? dayProg.GetField(QStringLiteral("FreeDay")).trimmed() : QString();
  }
};

// The month's bookings (and those of the next month's first day) in date
// and time order; one cursor walks them through the whole load.
struct CMonthOvView::BookingCursor {
  std::vector<std::pair<QString, int>> bookings;
  size_t next = 0;

  bool AtEnd() const { return next >= bookings.size(); }
  // Date and Minutes index without a check of their own, so AtEnd must be false before either is
  // called.
  const QString& Date() const { return bookings[next].first; }
  int Minutes() const { return bookings[next].second; }
};

// Reads the person anew from the main window and overwrites m_strPersonNr, with an empty string
// too when there is none; the message then tells the user.
QString CMonthOvView::GetPersonFileNr()
{
  QString ownGroup;
  m_strPersonNr = LoadPerson(ownGroup);
  if (m_strPersonNr.isEmpty())
    ShowMessage(QStringLiteral("Konnte Persid nicht ermitteln!"), MB_OK, QStringLiteral("Fehler"));
  return m_strPersonNr;
}

// The selector keeps each person's number, so two persons of one name stay
// apart; a number PersStam does not know gives none.
QString CMonthOvView::LoadPerson(QString& ownGroup)
{
  IMainFrame* frame = TheMainFrame();
  const QString number = frame ? frame->CurrentPersonNumber() : QString();
  if (number.isEmpty())
    return QString();
  const QStringList row =
      FirstRow(QStringLiteral("SELECT `filenr`, `time1` FROM persstam WHERE CAST(`filenr` AS CHAR) = ?"), {number});
  if (row.isEmpty())
    return QString();
  // Set only when the person was found; on the empty returns above, the caller's value is left as
  // it was.
  ownGroup = row[1];
  return row[0];
}

QStringList CMonthOvView::ReadTimeGroupChanges(const QString& person) const
{
  Snapshot result;
  QStringList changes;
  // A change counts when it starts by day 31 and does not end before day 01; an empty or NULL end
  // is open. The bounds are only compared as YYYYMMDD text, so for 202402 the upper bound 20240231
  // need not be a real date.
  const QString month = m_strMonthDate.left(6);
  const QString sql = QStringLiteral("SELECT `fromdate`, `todate`, `timegroup` FROM tgchange WHERE `persid` = ?"
                                     " AND `fromdate` <= ? AND (`todate` = '' OR `todate` IS NULL OR `todate` >= ?)");
  if (theDatabase.Query(sql, {person, month + QStringLiteral("31"), month + QStringLiteral("01")}, result))
    for (const auto& row : result.rows)
      changes << Text(row[0]) + u'#' + Text(row[1]) + u'#' + Text(row[2]);
  return changes;
}

// Replaces m_plans and m_holidays with those of the group. If it cannot be read or found, both
// keep their contents. The holidays are built for the year in m_strMonthDate, which must therefore
// be set first.
void CMonthOvView::LoadTimeGroup(const QString& code)
{
  CDbTable group;
  if (!group.Query(QStringLiteral("Select * from Departm where Code=") + SqlNumber(code.trimmed()), true)
      || group.NotFound())
    return;
  m_plans = ReadTimeGroupPlans(group);
  m_holidays = CCalcHelper::BuildHolidays(m_strMonthDate.left(4).toInt(), group.GetField(QStringLiteral("HolGroup")));
}

// Returns the group valid on a date and loads it if it differs from current; the caller must pass
// the returned code as current for the next day. The first matching change wins: with
// "20240110#20240120#5", 20240115 gives group 5, while 20240121 matches nothing and falls back to
// the person's own group.
QString CMonthOvView::SelectTimeGroup(const QString& date, const QStringList& changes, const QString& current,
                                      const QString& own)
{
  for (const QString& change : changes) {
    const QStringList parts = change.split(u'#');
    if (parts.size() < 3)
      continue;
    if (parts[0] <= date && (parts[1].isEmpty() || parts[1] >= date)) {
      if (parts[2] != current)
        LoadTimeGroup(parts[2]);
      return parts[2];
    }
  }
  if (own != current)
    LoadTimeGroup(own);
  return own;
}

// Reads person, time group changes, results and bookings up front, then fills the rows in one pass
// from the first day to the last. Days with a result go to FillCalculatedDay, the gaps between
// them to FillDayWithoutResult. The pass must run in date order, since the booking cursor only
// moves forward. Comments come last, because ColourRow clears the tool tips of each row it
// prepares.
void CMonthOvView::LoadMonth()
{
  WaitCursor wait;
  IMainFrame* frame = TheMainFrame();
  if (!frame)
    return;
  const QString today = frame->CurrentDay();
  // Year, month and day are cut out by position from here on, so anything but eight digits ends
  // the load before m_strMonthDate changes.
  if (!QRegularExpression(QStringLiteral("^\\d{8}$")).match(today).hasMatch())
    return;
  m_strMonthDate = today;
  EnableMonthButtons();
  const QString month = m_strMonthDate.left(6);
  CLangText texts;
  QString monthName;
  CCalcHelper::GetMonthNameByNumber(month.right(2).toInt(), &texts, monthName);
  m_strMonthTitle = monthName + u' ' + month.left(4);
  setWindowTitle(QStringLiteral("Monatsübersicht "));
  update();
  if (frame->CurrentPersonIndex() < 0)
    return;
  setWindowTitle(QStringLiteral("Monatsübersicht ") + frame->CurrentPersonName());
  if (auto* child = parentWidget())
    child->setWindowTitle(windowTitle());

  DayTables tables;
  tables.month = month;
  tables.person = LoadPerson(tables.ownGroup);
  m_strPersonNr = tables.person;
  tables.changes = ReadTimeGroupChanges(tables.person);

  // Bookings shortly after midnight on day 1 may belong to the day before, so that day's frame end
  // is fetched from its own month's table: for 202403 it is 20240229 in ct202402. Without such a
  // row the end is 0, and no booking of day 1 is passed over.
  QString lastOfBefore = month + QStringLiteral("01");
  PrevDay(lastOfBefore);
  const QStringList carried = FirstRow(
      QStringLiteral("SELECT `hard11` FROM ct%1 WHERE `datum` = ? AND `cardnr` = ?").arg(lastOfBefore.left(6)),
      {lastOfBefore, tables.person});
  int previousEnd = carried.isEmpty() ? 0 : carried[0].toInt();

  // One joined query in place of a temporary table per log-in name, which
  // two workstations with one log-in would share.
  Snapshot results;
  // The left join keeps days without an absence code; their name and colour come back NULL. Rows
  // whose balance is kNoBalance are left out, so their days are filled like days without a result.
  // The loop below needs the order by date.
  theDatabase.Query(QStringLiteral("SELECT r.`datum`, r.`hard9`, r.`soll`, r.`ist`, r.`dsaldo`, r.`saldo`,"
                                   " r.`absent`, m.`name`, m.`color`, r.`hard11` FROM ct%1 r"
                                   " LEFT JOIN mcdef m ON m.`code` = r.`mc`"
                                   " WHERE r.`cardnr` = ? AND r.`saldo` <> %2 ORDER BY r.`datum`")
                        .arg(month)
                        .arg(kNoBalance),
                    {tables.person}, results);
  tables.dayProg.Open(QStringLiteral("DayProg"));
  tables.dpChange.Open(QStringLiteral("DpChange"));

  BookingCursor bookings;
  QString nextFirst = month + QStringLiteral("31");
  NextDay(nextFirst);
  Snapshot booked;
  QString bookingSql = QStringLiteral("SELECT `date`, `time` FROM bk%1 WHERE `persid` = ?").arg(month);
  SqlParams bookingParams{tables.person};
  // Bookings after midnight on the last day lie in the next month's table, which is added only if
  // it exists; naming a missing table would fail the whole query and lose this month's bookings
  // too.
  if (theDatabase.DescribeTable(QStringLiteral("bk") + nextFirst.left(6))) {
    bookingSql += QStringLiteral(" UNION ALL SELECT `date`, `time` FROM bk%1 WHERE `persid` = ? AND `date` = ?")
                      .arg(nextFirst.left(6));
    // One value for each question mark in the added part, in the same order.
    bookingParams << tables.person << nextFirst;
  }
  // The ORDER BY applies to the whole union, so the cursor gets one run sorted by date and then
  // time.
  if (theDatabase.Query(bookingSql + QStringLiteral(" ORDER BY 1, 2"), bookingParams, booked))
    for (const auto& row : booked.rows)
      bookings.bookings.emplace_back(Text(row[0]), Text(row[1]).toInt());

  const int days = DaysInMonthOfDate(m_strMonthDate);
  m_pGrid->setRowCount(days);
  int filled = 0;  // rows before it are done
  bool anyCalculated = false;
  for (const auto& result : results.rows) {
    const int row = Text(result[RES_DATUM]).right(2).toInt() - 1;
    // Passes over a second result for a day already filled, and a date without a readable day,
    // which gives row -1.
    if (row < filled || row >= days)
      continue;
    // With results for days 3 and 5, days 1 and 2 are filled as leading days, because
    // anyCalculated is still false, and day 4 as one between calculated days.
    for (; filled < row; ++filled)
      FillDayWithoutResult(filled, anyCalculated, tables);
    FillCalculatedDay(row, result, tables, bookings, previousEnd);
    previousEnd = Text(result[RES_HARD11]).toInt();
    anyCalculated = true;
    filled = row + 1;
  }
  // In a month without a single result, all days are filled here, as trailing ones.
  for (; filled < days; ++filled)
    FillDayWithoutResult(filled, true, tables);
  FillComments(tables.person);
  // The main window's day is marked, whichever window chose it.
  m_pGrid->setCurrentCell(m_strMonthDate.right(2).toInt() - 1, std::max(m_pGrid->currentColumn(), 0));
  m_pGrid->RedrawAll();
  update();
}

// Clears texts, masks, images and tool tips and sets the colours, so it must run before anything
// else is put into the row. "F" takes the work day colour; "T" and "H" take the free day and
// holiday colours, with red text up to the weekday column. Any other value, or a colour that is
// not valid, leaves the row white.
void CMonthOvView::ColourRow(int row, const QString& freeDay)
{
  QColor back;
  QColor text;
  if (freeDay == u"F") {
    back = m_workDayColour;
    text = Qt::black;
  } else if (freeDay == u"T" || freeDay == u"H") {
    back = freeDay == u"T" ? m_freeDayColour : m_holidayColour;
    text = QColor(255, 0, 0);
  }
  for (int c = 0; c < kColumnCount; ++c) {
    m_pGrid->SetCellText(c, row, QString());
    QTableWidgetItem* cell = m_pGrid->item(row, c);
    cell->setBackground(back.isValid() ? back : QColor(255, 255, 255));
    cell->setForeground(text.isValid() && c <= MCOL_WEEKDAY ? text : QColor(Qt::black));
    cell->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    cell->setToolTip(QString());
    m_pGrid->SetCellMask(c, row, QString());
    m_pGrid->SetCellImage(c, row, QPixmap());
    m_pGrid->SetCellRaised(c, row, m_n3dLook != 0);
  }
}

void CMonthOvView::SetEditMasks(int row)
{
  m_pGrid->SetCellMask(MCOL_FIRST, row, kTimeMask);
  m_pGrid->SetCellMask(MCOL_LAST, row, kTimeMask);
}

void CMonthOvView::FillCalculatedDay(int row, const std::vector<std::optional<QString>>& result, DayTables& tables,
                                     BookingCursor& bookings, int previousEnd)
{
  const QString date = Text(result[RES_DATUM]);
  const QString plan = Text(result[RES_HARD9]);
  // Comes first, since it empties the row that the lines below fill.
  ColourRow(row, tables.FreeDayOf(plan.toInt()));
  SetEditMasks(row);
  FillBookings(row, date, previousEnd, Text(result[RES_HARD11]).toInt(), bookings);
  m_pGrid->SetCellText(MCOL_DAY, row, date.right(2));
  m_pGrid->SetCellText(MCOL_WEEKDAY, row, WeekdayText(date));
  // The way through a number drops leading zeros, "007" becoming "7", while an empty plan stays
  // blank instead of showing 0.
  m_pGrid->SetCellText(MCOL_DAYPLAN, row, plan.isEmpty() ? QString() : QString::number(plan.toInt()));
  if (tables.HasDayPlanChange(date))
    m_pGrid->item(row, MCOL_DAYPLAN)->setForeground(kChangedPlan);
  m_pGrid->SetCellText(MCOL_TARGET, row, MinutesText(Text(result[RES_SOLL])));
  m_pGrid->SetCellText(MCOL_ACTUAL, row, MinutesText(Text(result[RES_IST])));
  m_pGrid->SetCellText(MCOL_ABSENT, row, MinutesText(Text(result[RES_ABSENT])));
  m_pGrid->SetCellText(MCOL_DAY_BALANCE, row, SignedMinutesText(Text(result[RES_DSALDO])));
  m_pGrid->SetCellText(MCOL_BALANCE, row, SignedMinutesText(Text(result[RES_SALDO])));
  const QString name = Text(result[RES_NAME]);
  m_pGrid->SetCellText(MCOL_ABSENCE_NAME, row, name);
  if (!name.isEmpty())
    m_pGrid->item(row, MCOL_ABSENCE_COLOUR)->setBackground(ColorFromStored(StoredColorFromText(Text(result[RES_COLOR]))));
  // The columns not listed keep the left alignment from ColourRow.
  for (const int c : {0, 2, 3, 4, 6, 8, 9, 10}) {
    const bool left = m_columns[static_cast<size_t>(c)].code == 14;
    m_pGrid->item(row, c)->setTextAlignment(Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignRight));
  }
}

// Which day a booking belongs to: one made after midnight counts for the day
// before while it lies within that day's frame end (hard11, in minutes from
// the day before's midnight).
void CMonthOvView::FillBookings(int row, const QString& date, int previousEnd, int frameEnd, BookingCursor& bookings)
{
  m_pGrid->SetCellImage(MCOL_MANY, row, m_emptyMarker);
  m_pGrid->SetCellImage(MCOL_ODD, row, m_emptyMarker);
  QString next = date;
  NextDay(next);
  // Passes over what earlier days have left behind or already taken. With a previous frame end of
  // 1560, a booking at 01:30 counts as 1530 and is skipped, while one at 02:30 counts as 1590 and
  // stays for this day.
  while (!bookings.AtEnd()
         && (bookings.Date() < date || (bookings.Date() == date && bookings.Minutes() + kMinutesPerDay < previousEnd)))
    ++bookings.next;
  // Mirrors the test above with this day's own frame end: at 1560, the next day's 01:30 still
  // belongs here. Both tests must use the same strict comparison, or a booking exactly on the
  // frame end would be counted twice or not at all.
  const auto belongs = [&] {
    return !bookings.AtEnd()
        && (bookings.Date() == date
            || (frameEnd > 0 && bookings.Date() == next && bookings.Minutes() + kMinutesPerDay < frameEnd));
  };
  if (!belongs())
    return;
  m_pGrid->SetCellText(MCOL_FIRST, row, FormatTimeMinutes(bookings.Minutes(), false));
  int count = 1;
  ++bookings.next;
  while (belongs()) {
    // Each further booking overwrites the one before, so the last one remains. With a single
    // booking the cell stays empty.
    m_pGrid->SetCellText(MCOL_LAST, row, FormatTimeMinutes(bookings.Minutes(), false));
    ++count;
    ++bookings.next;
  }
  // The row has room for two times only, so more than two bookings are marked, and an odd count
  // separately. One booking sets just the odd marker, three set both, four just the first.
  if (count > 2)
    m_pGrid->SetCellImage(MCOL_MANY, row, m_manyMarker);
  if (count % 2 == 1)
    m_pGrid->SetCellImage(MCOL_ODD, row, m_oddMarker);
}

// Leading days show the day's absence name; trailing days, and days between
// calculated days, also its colour, the edit masks and a changed plan in blue.
void CMonthOvView::FillDayWithoutResult(int row, bool trailing, DayTables& tables)
{
  const QString date = tables.month + QString::asprintf("%02d", row + 1);
  // The group is loaded at the first day that needs it. Setting currentGroup along with it keeps
  // SelectTimeGroup from loading the own group a second time.
  if (!tables.timeGroupLoaded) {
    LoadTimeGroup(tables.ownGroup);
    tables.currentGroup = tables.ownGroup;
    tables.timeGroupLoaded = true;
  }
  // Must come before the day plan is looked up, which uses the m_plans and m_holidays of the group
  // chosen here.
  tables.currentGroup = SelectTimeGroup(date, tables.changes, tables.currentGroup, tables.ownGroup);
  const int plan = CCalcHelper::GetDayPlanOfDate(date, tables.person, &tables.dayProg, &tables.dpChange, nullptr,
                                                 m_plans, m_holidays.get());
  ColourRow(row, tables.FreeDayOf(plan));
  m_pGrid->SetCellImage(MCOL_MANY, row, m_emptyMarker);
  m_pGrid->SetCellImage(MCOL_ODD, row, m_emptyMarker);
  m_pGrid->SetCellText(MCOL_DAY, row, date.right(2));
  m_pGrid->SetCellText(MCOL_WEEKDAY, row, WeekdayText(date));
  m_pGrid->SetCellText(MCOL_DAYPLAN, row, QString::number(plan));
  if (trailing) {
    SetEditMasks(row);
    if (tables.HasDayPlanChange(date))
      m_pGrid->item(row, MCOL_DAYPLAN)->setForeground(kChangedPlan);
    m_pGrid->item(row, MCOL_DAYPLAN)->setTextAlignment(Qt::AlignVCenter | Qt::AlignRight);
  }
  ShowAbsence(row, date, trailing);
}

// Looks in the month's result table again, because LoadMonth's query leaves out rows without a
// balance, and such a row can still carry an absence code. It uses m_strPersonNr, so LoadMonth
// must have set that before.
void CMonthOvView::ShowAbsence(int row, const QString& date, bool withColour)
{
  const QStringList found = FirstRow(QStringLiteral("SELECT m.`color`, m.`name` FROM mcdef m, ct%1 r"
                                                    " WHERE r.`datum` = ? AND r.`cardnr` = ? AND r.`mc` = m.`code`")
                                         .arg(date.left(6)),
                                     {date, m_strPersonNr});
  if (found.isEmpty())
    return;
  m_pGrid->SetCellText(MCOL_ABSENCE_NAME, row, found[1]);
  if (withColour)
    m_pGrid->item(row, MCOL_ABSENCE_COLOUR)->setBackground(ColorFromStored(StoredColorFromText(found[0])));
}

// Comments of several authors on one day make one note, an empty line
// between them, each foreign author named.
void CMonthOvView::FillComments(const QString& person)
{
  // Old notes go before the query, so that none remain when the method returns early and new ones
  // start empty.
  for (int row = 0; row < m_pGrid->rowCount(); ++row)
    m_pGrid->SetCellNote(MCOL_DAY, row, QString());
  const QString month = m_strMonthDate.left(6);
  Snapshot comments;
  const QString sql = QStringLiteral("SELECT c.`cmtdate`, s.`name`, c.`remark` FROM chmsg%1 c"
                                     " LEFT JOIN persstam s ON CAST(s.`filenr` AS CHAR) = c.`cmtfrom`"
                                     " WHERE c.`persid` = ? AND c.`cmtdate` >= ? AND c.`cmtdate` <= ?"
                                     " ORDER BY c.`cmtdate`, c.`rec_num`")
                          .arg(month.left(4));
  // The comment tables go by year, for example chmsg2024, and a year's table may not exist.
  if (!theDatabase.DescribeTable(QStringLiteral("chmsg") + month.left(4))
      || !theDatabase.Query(sql, {person, month + QStringLiteral("01"), month + QStringLiteral("31")}, comments))
    return;
  for (const auto& comment : comments.rows) {
    // The day is taken from positions 6 and 7 of the date: 20240315 gives row 14.
    const int row = Text(comment[0]).mid(6, 2).toInt() - 1;
    if (row < 0 || row >= m_pGrid->rowCount())
      continue;
    // The day cell itself collects the note: what earlier comments of the same day left there is
    // read back and extended.
    QString note = m_pGrid->item(row, MCOL_DAY)->toolTip();
    if (!note.isEmpty())
      note += QStringLiteral("\n\n");
    // The name is NULL when the author's number matches no person; the remark then stands without
    // a name line.
    if (comment[1])
      note += comment[1]->trimmed() + QStringLiteral(":\n");
    note += comment[2].value_or(QString());
    m_pGrid->SetCellNote(MCOL_DAY, row, note);
  }
}
