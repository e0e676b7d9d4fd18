// The online mode of the type-16 terminals: each booking reported by the
// terminal is stored at once, its person recalculated and answered on the
// display; information keys show the day's bookings or who is present.
// Also the import of a terminal's attendance log file, which stores its
// lines the same way.

#include "drivers/TermZkDlg.h"
#include "drivers/TermZkIntake.h"

#include "calc/CalcHelper.h"
#include "calc/TimeCalc.h"
#include "calc/VacationYear.h"
#include "common/data/CalcQueue.h"
#include "common/data/Database.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"
#include "platform/Signals.h"
#include "platform/Zkem.h"
#include "terminals/TermBase.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"
#include "terminals/TermShell.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <algorithm>

namespace {
constexpr int kMaskAll = 0xFFFF;
constexpr int kMaskResume = 0xFF49;
constexpr int kDay = 1440;
// ReadDayBookings returns the day as one string; DayCells cuts it into pieces of this width, one
// per booking.
constexpr int kCell = 8;
constexpr int kMaxPresent = 7;
constexpr int kRetryMs = 20;
// These numbers serve twice: as the timer id in StartTimer and OnTimer, and, for the first two, as
// the kind of text BuildBookingText makes.
constexpr int kTextBooking = 10000;
constexpr int kTextInfo = 10001;
constexpr int kTextDayBookings = 10002;
constexpr int kTextPresent = 10003;
const QString kCome = QStringLiteral("Kommen");
const QString kGo = QStringLiteral("Gehen");

// The journal line of the last event of any terminal of the process.
QMutex g_lastEventLock;
QString g_lastEvent;

// True when the line repeats the last event's; it becomes the last one.
bool RepeatsLastEvent(const QString& line)
{
  // Comparing and replacing happen under one lock, so two terminals reporting together cannot slip
  // between them. Only the directly preceding line counts: after A, B, A the last A is no repeat.
  QMutexLocker lock(&g_lastEventLock);
  const bool repeat = line == g_lastEvent;
  g_lastEvent = line;
  return repeat;
}

QString DateText(int year, int month, int day) { return QString::asprintf("%4d%02d%02d", year, month, day); }

quint32 UserNumber(const CZkemLogRecord& record)
{
  // The text number wins when the record carries both; the numeric one is used only when the text
  // is empty.
  return record.userText.isEmpty() ? record.userNumber : static_cast<quint32>(LeadingInt(record.userText));
}

// Exactly width characters come back: longer text is cut, shorter text is filled with blanks.
QString PadCut(const QString& text, int width) { return text.left(width).leftJustified(width); }

// Lines padded to the width and joined without separators, as the display
// wraps them.
QString DisplayLines(const QStringList& lines, int width)
{
  QString text;
  for (const QString& line : lines)
    text += PadCut(line, width);
  return text;
}

QString Field(const Snapshot& rows, const char* column)
{
  const int index = rows.ColumnIndex(QString::fromLatin1(column));
  // A missing column, an empty result and a null value all give an empty string, so callers need
  // no check of their own.
  return index < 0 || rows.rows.empty() ? QString() : rows.rows[0][index].value_or(QString());
}
} // namespace

// The balances of two consecutive days: saldo and dayEnd belong to the later one, previous and
// previousDayEnd to the earlier.
struct CTermZkDlg::CBalances {
  int saldo = 0, previous = 0;
  int previousDayEnd = 0, dayEnd = 0; // Hard11 of the earlier and the later day
};

bool CTermZkDlg::StartOnline(const QString& termCode)
{
  std::lock_guard lock(m_deviceLock);
  m_Base.CommDlg = m_pCommDlg;
  WriteLog(QStringLiteral("----------------------- Portlisten!!!-------------------------\r\n"));
  // Events first: a booking made while the log is read is reported, not
  // left in the terminal until the next read; the repeat rule drops what
  // both deliver.
  if (Connect(termCode)) {
    m_Control->EnableEvents(m_nMachine, kMaskAll);
    ReadLogs();
  }
  return false;
}

// Turns the events on again and reads the log. The log is read even when the events could not be
// enabled; the result tells only about the events.
int CTermZkDlg::ResumeOnline()
{
  std::lock_guard lock(m_deviceLock);
  // Cleared before the log is read, so that a failure noted from here on survives for the next
  // retry.
  m_bStoreFailed = false;
  const bool enabled = m_Control->EnableEvents(m_nMachine, kMaskResume);
  ReadLogs();
  return enabled ? 1 : 0;
}

// The lock is held from the check to the end of the resume; ResumeOnline takes it a second time,
// which works because the mutex is recursive. True means that a retry was made, not that the
// booking is now stored.
bool CTermZkDlg::RetryFailedStore()
{
  std::lock_guard lock(m_deviceLock);
  if (!m_bConnected || !m_bStoreFailed)
    return false;
  ResumeOnline();
  return true;
}

// Stores one booking for the person owning the number, or in Badbooks when nobody does. False
// means it was not stored. Both the online event and the file import come through here. outFlag is
// 0 for a known owner and 1 for an unknown one, and is set even when the date is then refused.
bool CTermZkDlg::SaveBooking(int year, int month, int day, int hour, int minute, int second, int state, quint32 user,
                             int* outFlag)
{
  const QString date = DateText(year, month, day);
  const QString padded = QString::number(user).leftJustified(9);
  LookupOwner(padded);
  const bool known = !m_strOwner.isEmpty();
  if (outFlag)
    *outFlag = known ? 0 : 1;
  // A date such as 30 February must not get further, because the month table's name and the row's
  // minutes are derived from these numbers.
  if (!QDate(year, month, day).isValid() || !QTime(hour, minute, second).isValid()) {
    WriteLog(QStringLiteral("Buchung ohne gültiges Datum nicht gespeichert: %1 %2:%3:%4 %5\r\n")
               .arg(date)
               .arg(hour)
               .arg(minute)
               .arg(second)
               .arg(user));
    return false;
  }
  // The time is split into minutes of the day and seconds: 08:15:07 becomes 495 and 7. Without an
  // owner the padded user number takes the person's place.
  CRow row{known ? MonthTableName(QStringLiteral("bk"), date) : QStringLiteral("Badbooks"),
           known ? m_strOwner : padded,
           date,
           hour * 60 + minute,
           second,
           FunctionCode(state),
           known};
  // The tables first: none may be created inside the transaction.
  CDbTable table;
  if (!OpenOrCreateTable(table, row.table) || !EnsureCalcQueue())
    return false;
  if (m_pCommDlg)
    m_pCommDlg->TickBusyIcon(1);
  // OnBookingEvent reads this flag after a successful store, so a value left by an earlier booking
  // must not survive into this one.
  m_pIntake->QueuedRecalc = false;
  return RunInTransaction([&] { return StoreRow(row, m_nMachine, QString()) != 0; });
}

// Takes one reported booking through journal, storing, recalculation and answer. The device lock
// is only tried: while it is taken, the event comes back through the retry with its own copy of
// the record. Information keys and flagged events are journalled but not stored.
void CTermZkDlg::OnBookingEvent(const CZkemLogRecord& record, int flag)
{
  // Once the program is asked to end, bookings stay in the terminal's log
  // for the next start.
  if (!m_bOnline || StopRequested())
    return;
  std::unique_lock lock(m_deviceLock, std::defer_lock);
  if (!LockForHandler(lock, [this, record, flag] { OnBookingEvent(record, flag); }))
    return;
  // Declared after the lock and so destroyed before it: the flag falls while the lock is still
  // held, on every way out.
  const auto done = qScopeGuard([this] { m_bInHandler = false; });
  // An owner left from the previous booking would otherwise be answered here; an empty owner ends
  // the handler without an answer.
  m_strOwner.clear();
  if (!m_bExtended)
    m_Control->ShowShortText(0, 0, QStringLiteral("  Einen Moment\n bitte!").leftJustified(56));
  // m_InfoCodes and m_InfoKinds run in parallel: the position of the function code in the first
  // picks the kind from the second. An index of -1 marks an ordinary booking.
  const int index = m_InfoCodes.indexOf(QString::number(FunctionCode(record.state)));
  const int infoKind = index < 0 ? -1 : LeadingInt(m_InfoKinds[index]);
  const quint32 user = UserNumber(record);
  // This line is also the key of the repeat check. It holds the machine number, so the same user
  // and time at another terminal is no repeat. 08:15:07 is written as " 81507", with a blank for
  // the leading zero.
  const QString line = QString::asprintf("%d;%s;%2d%02d%02d;%u;%d;%d\r\n", m_nMachine,
                                         qPrintable(DateText(record.year, record.month, record.day)), record.hour,
                                         record.minute, record.second, user, record.state, record.detail);
  // A repeat is only held back for a second; after that it is journalled and handled like any
  // other event.
  if (RepeatsLastEvent(line))
    m_Base.Clock().Wait(1000);
  WriteLog(line);
  if (index >= 0 || flag != 0) {
    LookupOwner(record.userText.isEmpty() ? QString::number(user) : record.userText);
    // A flagged booking is answered by nothing.
    if (index < 0)
      return;
  } else {
    WriteLog(QStringLiteral("%1: Buchung erfolgt\r\n").arg(m_strName));
    const bool stored = SaveBooking(record.year, record.month, record.day, record.hour, record.minute, record.second,
                                    record.state, user);
    if (!stored) {
      // Still in the terminal's log: the next resume of the link stores it.
      WriteLog(QStringLiteral("%1: Buchung konnte nicht gespeichert werden, sie bleibt im Terminal.\r\n").arg(m_strName));
      // RetryFailedStore looks at this flag and does nothing while it is false.
      m_bStoreFailed = true;
    }
    // Without a queued recalculation the person gets no answer, even though the booking was
    // stored.
    if (!stored || !m_pIntake->QueuedRecalc)
      return;
    QString lastPerson;
    // Must run before the text is built, so that the balances read there can already include this
    // booking.
    m_Base.RunQueuedRecalc(lastPerson, 0);
  }
  if (m_strOwner.isEmpty())
    return;
  const QString today = m_Base.Clock().Today();
  QString text;
  int timer = 0;
  // The -2 keeps an ordinary booking apart from an information key whose kind is none of 0 to 2;
  // such a key falls to the default.
  switch (index < 0 ? -2 : infoKind) {
  case -2:
    // The owner has been looked up already, hence the card column -1. The text is also kept in
    // m_strDisplay, from which OnTimer shows it after the delay.
    text = BuildBookingText(today, kTextBooking, m_strOwner, -1);
    timer = kTextBooking;
    break;
  case 0:
    text = BuildBookingText(today, kTextInfo, m_strOwner, -1);
    timer = kTextInfo;
    break;
  case 1:
    // Only the timer is chosen here. The lists are built when it fires, or just below when there
    // is no delay.
    timer = kTextDayBookings;
    break;
  case 2:
    timer = kTextPresent;
    break;
  default:
    break;
  }
  // Without a delay the lists go out at once, as a message.
  if (m_nMsgDelay == 0 && timer == kTextDayBookings)
    text = DayBookingsMessage();
  else if (m_nMsgDelay == 0 && timer == kTextPresent)
    text = PresentPersonsText(false);
  if (m_nMsgDelay == 0) {
    SendUserMessage(record, user, text);
    return;
  }
  if (timer == 0)
    return;
  StartTimer(timer);
  // The list counts stored bookings, so those still in the terminal are fetched first. The timer
  // cannot overtake this: its handler is put off as long as this one runs.
  if (timer == kTextPresent)
    ReadLogs();
}

// The answer as a message the terminal shows to this user.
void CTermZkDlg::SendUserMessage(const CZkemLogRecord& record, quint32 user, const QString& text)
{
  const QDateTime now = m_Base.Clock().Now();
  const QString message = QString(21, QLatin1Char(' ')) + now.toString(QStringLiteral("dd.MM. "))
                          + QString::asprintf("%02d:%02d:%02d", now.time().hour(), now.time().minute(),
                                              now.time().second())
                          + QLatin1Char('\r') + text;
  const QString start = now.toString(QStringLiteral("yyyy-MM-dd 00:00"));
  // The message takes the user's number as its own number, and the link below refers to it by the
  // same number.
  m_Control->WriteMessage(m_nMachine, static_cast<int>(user), 254, 0, start, message);
  // Models that are not extended know users by number only.
  if (m_bExtended)
    m_Control->LinkMessageText(m_nMachine, record.userText.isEmpty() ? QString::number(user) : record.userText,
                               static_cast<int>(user));
  else
    m_Control->LinkMessage(m_nMachine, user, static_cast<int>(user));
}

// Each timer fires once; 10000 and 10001 replace each other.
void CTermZkDlg::StartTimer(int id)
{
  // Both show the one text in m_strDisplay, so only one of them may be pending. Erasing the entry
  // destroys its QTimer, which stops it.
  if (id == kTextBooking || id == kTextInfo)
    m_timers.erase(id == kTextBooking ? kTextInfo : kTextBooking);
  auto& timer = m_timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { OnTimer(id); });
  }
  // Starting a running timer begins its delay anew, so another key press within the delay
  // postpones the answer instead of adding a second one.
  timer->start(m_nMsgDelay);
}

// Entry check of the event and timer handlers; it never blocks. On true the caller owns the lock
// and must reset m_bInHandler itself. On false it must return at once, as the retry is already
// scheduled.
bool CTermZkDlg::LockForHandler(std::unique_lock<std::recursive_mutex>& lock, const std::function<void()>& retry)
{
  // The flag is needed besides the lock: the mutex is recursive, so a handler started on the same
  // thread while another one waits would get the lock and nest.
  if (!m_bInHandler && lock.try_lock()) {
    m_bInHandler = true;
    return true;
  }
  // With m_retryContext as context object, Qt drops the pending call when that object is
  // destroyed.
  QTimer::singleShot(kRetryMs, &m_retryContext, retry);
  return false;
}

void CTermZkDlg::OnTimer(int id)
{
  std::unique_lock lock(m_deviceLock, std::defer_lock);
  if (!LockForHandler(lock, [this, id] { OnTimer(id); }))
    return;
  const auto done = qScopeGuard([this] { m_bInHandler = false; });
  if (const auto timer = m_timers.find(id); timer != m_timers.end())
    timer->second->stop();
  QString text;
  switch (id) {
  case kTextBooking:
  case kTextInfo:
    text = m_strDisplay;
    break;
  case kTextDayBookings:
    // Built only now, so bookings stored during the delay are included.
    text = DayBookingsDisplay();
    break;
  case kTextPresent:
    text = PresentPersonsText(true);
    break;
  default:
    return;
  }
  m_Control->ShowText(text, 0, 15);
}

// Today's balance picks, by its day's end against the clock, whether the
// terminal shows today and yesterday or tomorrow and today.
CTermZkDlg::CBalances CTermZkDlg::ReadBalances(const QString& person, const QString& date)
{
  CTimeCalc calc;
  // The day end is taken directly after GetSaldo, while the calculator's carried values still
  // belong to this day.
  const auto balance = [&](QString day, int& dayEnd) {
    const int value = calc.GetSaldo(person, day, 1);
    dayEnd = calc.CarriedValues().previousDayEnd;
    return value;
  };
  CBalances result;
  int todayEnd = 0;
  const int today = balance(date, todayEnd);
  const QTime now = m_Base.Clock().Now().time();
  QString other = date;
  // With a day end of 1800 the limit is 1800 - 1440 = 360, or 06:00. At 05:00 (300) the pair is
  // today and yesterday; at 07:00 (420) it is tomorrow and today.
  if (todayEnd - kDay < now.hour() * 60 + now.minute()) {
    NextDay(other);
    result.saldo = balance(other, result.dayEnd);
    result.previous = today;
    result.previousDayEnd = todayEnd;
  } else {
    PrevDay(other);
    result.previous = balance(other, result.previousDayEnd);
    result.saldo = today;
    result.dayEnd = todayEnd;
  }
  return result;
}

QStringList CTermZkDlg::DayCells(const QString& date, const QString& person, int previousDayEnd, int dayEnd)
{
  BookingList list;
  const QString text = CCalcHelper().ReadDayBookings(date, person, previousDayEnd, 0, dayEnd, list);
  QStringList cells;
  // A rest shorter than a cell is dropped: 20 characters give the cells at 0 and 8, and the last 4
  // characters are ignored.
  for (int at = 0; at + kCell <= text.size(); at += kCell)
    cells << text.mid(at, kCell);
  return cells;
}

// With a cardColumn of 0 or more, person is a card number and its owner is looked up first. With
// -1 it is the file number, and m_strOwnerName must still hold the name from the caller's lookup.
QString CTermZkDlg::BuildBookingText(const QString& date, int kind, const QString& person, int cardColumn)
{
  QString fileNr = person;
  if (cardColumn >= 0) {
    // A column past the end falls back to the last one: 5 with three columns becomes 2.
    m_nCardColumn = std::min(cardColumn, static_cast<int>(m_CardColumns.size()) - 1);
    fileNr = LookupOwner(person);
  }
  const CBalances balances = ReadBalances(fileNr, date);
  const QStringList cells = DayCells(date, fileNr, balances.previousDayEnd, balances.dayEnd);
  QString text = m_strOwnerName + QStringLiteral("\r\r");
  // Bookings alternate between come and go, so the count tells what the last one was: with three
  // cells it is a come, with four a go.
  text += QStringLiteral("%1 %2 ")
            .arg(kind == kTextInfo ? QStringLiteral("Letzte Buchung:") : QStringLiteral("Zeit:"),
                 cells.isEmpty() ? QString() : cells.last())
          + (cells.size() % 2 == 0 ? kGo : kCome) + QLatin1Char('\r');
  text += QStringLiteral("Saldo  : %1    \r").arg(FormatSignedMinutesEx(balances.saldo));
  text += QStringLiteral("Vortag  : %1    \r").arg(FormatSignedMinutesEx(balances.previous));
  if (kind == kTextInfo) {
    Snapshot rows;
    theDatabase.Query(QStringLiteral("SELECT `StartCyc`, `Birthday`, `Probation`, `Entry`, `FileNr`, `HCT`, `Dptmt` "
                                     "FROM PersStam WHERE `FileNr` = ? ORDER BY rec_num LIMIT 1"),
                      {fileNr}, rows);
    const QString birthday = Field(rows, "Birthday").trimmed();
    // Only month and day are compared: 19800305 and 20240305 both give 0305. The length check
    // keeps an incomplete birthday from matching.
    if (m_bExtended && birthday.size() >= 8 && birthday.mid(4, 4) == date.mid(4, 4))
      text.prepend(QStringLiteral("Herzlichen Glückwunsch zum Geburtstag!\r"));
    const CVacationPerson vacationPerson{Field(rows, "StartCyc").trimmed(), birthday,
                                         Field(rows, "Probation").trimmed(), Field(rows, "Entry").trimmed(),
                                         Field(rows, "FileNr").trimmed(),     Field(rows, "Dptmt").trimmed(),
                                         LeadingInt(Field(rows, "HCT"))};
    // An empty result, meaning no entry for the current year, converts to 0 and is shown as zero
    // days.
    text += CCalcHelper::FormatNumberMask(GetVacationLeft(vacationPerson).toDouble(), QStringLiteral("Urlaub: ##.# "))
            + QLatin1Char('\r');
  }
  m_strDisplay = text;
  return text;
}

// Calculates the person's vacation years and returns what is left of the current one as text with
// two decimals, or an empty string when that year is not among them.
QString CTermZkDlg::GetVacationLeft(const CVacationPerson& person)
{
  const CVacationDeadline deadline = ReadVacationDeadline(LeadingInt(person.dptmt));
  std::vector<CVacationYear> years;
  CCalcHelper::CalcVacation(nullptr, person.startCyc, person.fileNr, person.birthday, person.entry, person.probation,
                            deadline.monthDay, deadline.minimum, years,
                            VacationYearMode(person.hct, person.birthday, person.entry));
  const int year = CurrentLocalDateTime().date().year();
  const auto found = std::find_if(years.begin(), years.end(), [year](const CVacationYear& y) { return y.year == year; });
  if (found == years.end())
    return QString();
  QString text = QString::asprintf("%f", found->left);
  // "%f" writes six decimals; dropping four cuts rather than rounds, so 12.5 goes from "12.500000"
  // to "12.50".
  text.chop(4);
  return text;
}

// Information kind 1 as a message: two columns of comes and goes.
QString CTermZkDlg::DayBookingsMessage()
{
  const CBalances balances = ReadBalances(m_strOwner, m_Base.Clock().Today());
  const QStringList cells = DayCells(m_Base.Clock().Today(), m_strOwner, balances.previousDayEnd, balances.dayEnd);
  QString text = PadCut(kCome, 10) + QLatin1Char('|') + PadCut(kGo, 10) + QLatin1Char('\r');
  text += QStringLiteral("_________ |_________\r");
  // Even positions are comes and end with the bar, odd ones are goes and end the line. Eight
  // characters and two blanks match the ten of the heading.
  for (int i = 0; i < cells.size(); ++i)
    text += cells[i] + (i % 2 == 0 ? QStringLiteral("  |") : QStringLiteral("\r"));
  return text;
}

// Timer 10002: the same on the display, two cells a line.
QString CTermZkDlg::DayBookingsDisplay()
{
  // Unlike the message, the display passes 0 for both day ends and so calculates no balance.
  const QStringList cells = DayCells(m_Base.Clock().Today(), m_strOwner, 0, 0);
  const int width = cells.size() <= 8 ? 36 : 33;
  QStringList lines{QStringLiteral(" Kommen | Gehen"), QStringLiteral("_______ |_______")};
  for (int i = 0; i + 1 < cells.size(); i += 2)
    lines << cells[i] + QLatin1Char('|') + cells[i + 1];
  QString text = DisplayLines(lines, width);
  // A come without its go is added last with an open bar, unpadded because no line follows it.
  if (cells.size() % 2 == 1)
    text += cells.last() + QLatin1Char('|');
  return text;
}

// The persons with an odd number of bookings today, at most seven and then
// "..."; for the display (lines padded) or as a message (lines ended by CR).
QString CTermZkDlg::PresentPersonsText(bool display)
{
  const QString today = m_Base.Clock().Today();
  Snapshot counts, persons;
  theDatabase.Query(QStringLiteral("SELECT `PersId`, COUNT(*) FROM %1 WHERE `Date` = ? GROUP BY `PersId`")
                      .arg(MonthTableName(QStringLiteral("bk"), today)),
                    {today}, counts);
  QHash<QString, int> bookings;
  // The file numbers are trimmed here and in the lookup below, so that padding in either table
  // does not break the match.
  for (const auto& row : counts.rows)
    bookings.insert(row[0].value_or(QString()).trimmed(), LeadingInt(row[1].value_or(QString())));
  theDatabase.Query(QStringLiteral("SELECT `FileNr`, `Name` FROM PersStam ORDER BY rec_num"), persons);
  QStringList names;
  QString prefix;
  for (const auto& row : persons.rows) {
    // A person without a booking today is not in the hash and counts as 0, which is even and so
    // not present.
    if (bookings.value(row[0].value_or(QString()).trimmed()) % 2 == 0)
      continue;
    names << row[1].value_or(QString()).trimmed();
    if (names.size() == kMaxPresent) {
      names << QStringLiteral("...");
      prefix = QStringLiteral(">");
      break;
    }
  }
  const QString head = QStringLiteral("%1%2 Mitarbeiter anwesend:").arg(prefix).arg(names.size());
  const int width = names.size() <= kMaxPresent ? 36 : 33;
  if (display)
    return DisplayLines(QStringList{head} + names, width);
  QString text;
  for (const QString& line : QStringList{head} + names)
    text += line.left(width) + QLatin1Char('\r');
  return text;
}

// A file with a line that could not be stored keeps its name, so that it
// can be imported again once the fault is mended (repeats are dropped then).
void CTermZkDlg::ImportLogFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return;
  m_Base.CommDlg = m_pCommDlg;
  bool complete = true;
  while (!file.atEnd()) {
    // A line longer than the limit arrives in pieces, and each piece is then judged as a line of
    // its own.
    const QString line = QString::fromLatin1(file.readLine(201)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (line.trimmed().isEmpty())
      continue;
    const QStringList fields = line.split(QLatin1Char('\t'));
    // Date and time are read at fixed places behind the first tab. In "42, tab, 2024-03-05
    // 08:15:07" that is position 3: the year starts at offset 0, the month at 5, the day at 8, the
    // hour at 11. Without a tab the position is 0, and the line is refused.
    const int at = line.indexOf(QLatin1Char('\t')) + 1;
    const auto number = [&](int offset, int length) { return LeadingInt(line.mid(at + offset, length)); };
    if (at == 0 || line.size() < at + 19 || fields.size() < 4
        || !QDateTime(QDate(number(0, 4), number(5, 2), number(8, 2)), QTime(number(11, 2), number(14, 2), number(17, 2)))
              .isValid()) {
      WriteLog(QStringLiteral("Zeile ohne Benutzer, Datum und Status nicht übernommen: %1\r\n").arg(line));
      // A line that cannot be decoded does not count against the file: complete stays true, as
      // importing it again would not help.
      continue;
    }
    if (!SaveBooking(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2),
                     LeadingInt(fields[3]), static_cast<quint32>(LeadingInt(fields[0])))) {
      WriteLog(QStringLiteral("Buchung konnte nicht gespeichert werden: %1\r\n").arg(line));
      complete = false;
    }
    m_pIntake->PumpAndCheckCancel();
  }
  file.close();
  if (complete)
    file.rename(path + m_Base.Clock().Now().toString(QStringLiteral(".yyyyddMM.hhmmss.'qv'")));
  QString lastPerson;
  // One recalculation after the last line covers the whole file, also when some of its lines
  // failed.
  m_Base.RunQueuedRecalc(lastPerson, 0);
  // In background mode nobody may be there to close a message box, and it would hold up the
  // program.
  if (TermShell().backgroundMode)
    return;
  if (complete)
    ShowMessage(QStringLiteral("Daten wurden übernommen!"), MB_OK | MB_ICONINFORMATION);
  else
    ShowMessage(QStringLiteral("Nicht alle Buchungen konnten gespeichert werden, die Datei bleibt unverändert."),
                MB_OK | MB_ICONSTOP);
}
