/*
 * Exchanges bookings, names, settings and messages with a terminal through numbered library calls.
 * Open sets the port and address that the later calls use and must succeed before them; a Close
 * follows each successful Open. Reading collects the whole list first, drops records already
 * stored, joins paired records into units and hands these to the batch storage, and only then
 * empties the terminal's list. Sending mostly prepares its data before opening, clears the old
 * records and writes the new ones, with retries where a refusal matters. Log lines accompany the
 * steps.
 */
#include "drivers/TermBbs.h"

#include "calc/CalcHelper.h"
#include "calc/VacationYear.h"
#include "common/data/Database.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "drivers/BatchMark.h"
#include "platform/Profile.h"
#include "platform/Signals.h"
#include "platform/TerminalLibraries.h"
#include "platform/TextCodec.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <array>

namespace {
constexpr quint8 kBookingList = 2;
constexpr quint8 kSettingsList = 5;
constexpr quint8 kSwitchType = 96;
constexpr quint8 kFunctionCodeType = 80;
constexpr quint8 kMessageList = 6;
constexpr quint8 kMessageHeaderType = 80;
constexpr quint8 kMessageLineType = 96;
constexpr quint8 kNameList = 7;
constexpr quint8 kMasterCardType = 16;
constexpr quint8 kRelayType = 32;
// With the wait below, a record that is refused throughout costs 6 x 200 ms = 1.2 seconds before
// it is given up.
constexpr int kWriteAttempts = 6;
constexpr int kRefusalWaitMs = 200;
// A list the terminal never counts right would be written again for ever.
constexpr int kMaxPasses = 5;
// A booking record is YYMMDDhhmm, ten characters, followed by six for the card number (or the
// amount of an article booking).
constexpr int kDataLength = 16;
constexpr int kMessageWidth = 20;
constexpr int kNoValue = -999999; // a ct value that gives no message line

const QString kMarkKind = QStringLiteral("BBS");
const char* const kReplayFileSetting = "Terminals/BbsReplayFile";

// Types whose record completes the one received just before it.
bool IsPairType(int type) { return type == 64 || type == 88 || type == 100 || type == 192 || (type >= 200 && type <= 209); }

// YYMMDD with the century by the pivot 90; invalid when it names no day.
QDate BookingDate(const QString& text)
{
  bool ok = false;
  const int yy = text.left(2).toInt(&ok);
  if (!ok || text.size() < 6)
    return {};
  // "89" gives 2089 and "90" gives 1990. Month and day need no check of their own: "230229" makes
  // an invalid QDate, which BookingDay turns into an empty text.
  return QDate(yy < 90 ? 2000 + yy : 1900 + yy, text.mid(2, 2).toInt(), text.mid(4, 2).toInt());
}

QString BookingDay(const QString& text) { return BookingDate(text).toString(QStringLiteral("yyyyMMdd")); }

// "2402290815" gives 8 * 60 + 15 = 495 minutes after midnight.
int BookingMinutes(const QString& text) { return text.mid(6, 2).toInt() * 60 + text.mid(8, 2).toInt(); }

// Date and time of a booking text name a real day and minute.
bool IsRealBooking(const QString& text)
{
  // The length is checked as well as the digits, because the storing methods cut the card from
  // places 10 to 15.
  return text.size() >= kDataLength && IsAllDigits(text.left(10)) && BookingDate(text).isValid()
         && text.mid(6, 2).toInt() < 24 && text.mid(8, 2).toInt() < 60;
}

// The text before its first '_'.
QString CutAtUnderscore(const QString& text)
{
  const qsizetype end = text.indexOf(u'_');
  return end < 0 ? text : text.left(end);
}

// The line kinds and masks of one message parameter row.
struct MessageLines {
  // No branch of BuildMessages handles -1, so an unset kind gives no line.
  std::array<int, 4> kinds{-1, -1, -1, -1};
  std::array<QString, 4> masks;
};

// The name up to and including its last blank: without the last word.
QString NameRecord(const QString& name) { return name.left(name.lastIndexOf(u' ') + 1); }

// Card "123" becomes "000123".
QString CardSixPlaces(const QString& cardNr) { return QString::asprintf("%06d", LeadingInt(cardNr)); }

// A person belongs to the terminal its Free6 names, or to every one.
bool BelongsToTerminal(CDbTable& persons, const QString& termCode)
{
  // An empty or non-numeric Free6 reads as 0 and so stands for every terminal. Both sides are
  // compared as numbers, so "03" matches "3".
  const int terminal = persons.GetField(QStringLiteral("Free6")).trimmed().toInt();
  return terminal < 1 || terminal == termCode.trimmed().toInt();
}

// Type 64 becomes " 64": the type fills three places, which StoreBooking and TargetTables cut off
// again with left(3).
QString Unit(int type, const QString& data) { return QString::asprintf("%3d", type) + data; }
} // namespace

CTermBbs::CTermBbs() : m_library(BbsLibrary()) {}

// Returns 1 only when the port is open and the terminal answers. The failures after the port was
// tried release terminal and port themselves, so a caller calls Close only after a 1.
int CTermBbs::Open(QString& code)
{
  const std::optional<CTermDefinition> definition = LookUpDefinition(code);
  // The setting counts from 0 and the library's port from 1: interface "0" is port 1.
  if (definition)
    BbsPort = static_cast<quint8>(definition->interfaceName.trimmed().toInt() + 1);
  const QDateTime now = Clock().Now();
  WriteLog(QStringLiteral("%1 %2 Initialisiere Terminal %3.\r\n")
             .arg(DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))),
                  FormatTimeMinutes(now.time().hour() * 60 + now.time().minute(), false), code));
  // A code that names no terminal would reach some port with some address.
  if (!definition) {
    WriteLog(QStringLiteral("Initialisierung fehlgeschlagen !\r\n"));
    return 0;
  }
  BbsAddress = static_cast<quint8>(code.trimmed().toInt());
  if (m_library.Ordinal2(BbsPort) != 0) {
    WriteLog(QStringLiteral("Portnr. %1 lässt sich nicht öffnen !\r\n").arg(BbsPort));
    WriteLog(QStringLiteral("Initialisierung fehlgeschlagen !\r\n"));
    if (const QString absence = m_library.Absence(); !absence.isEmpty())
      WriteLog(absence);
    m_library.Ordinal131(BbsPort, BbsAddress);
    m_library.Ordinal3(BbsPort);
    return 0;
  }
  WriteLog(QStringLiteral("Portnr. %1 wurde geöffnet!\r\n").arg(BbsPort));
  WriteLog(QStringLiteral("Überprüfe, ob Terminal %1 vorhanden ist ...\r\n").arg(BbsAddress));
  if (m_library.Ordinal130(BbsPort, BbsAddress) == 0) {
    WriteLog(QStringLiteral("Terminal %1 antwortet.\r\n").arg(BbsAddress));
    return 1;
  }
  WriteLog(QStringLiteral("Terminal %1 reagiert nicht.\r\n").arg(BbsAddress));
  m_library.Ordinal131(BbsPort, BbsAddress);
  m_library.Ordinal3(BbsPort);
  return 0;
}

// The terminal is released before its port is closed, the same order as in the failure paths of
// Open.
void CTermBbs::Close()
{
  WriteLog(QStringLiteral("Terminal freigeben.\r\n"));
  m_library.Ordinal131(BbsPort, BbsAddress);
  WriteLog(QStringLiteral("Schnittstelle schließen.\r\n"));
  m_library.Ordinal3(BbsPort);
}

// Writes one record, at most six times, until the library returns 0. The callback runs after each
// attempt, the successful one too, so that a caller can pause after a refusal or do a step that
// must follow a written record. An empty callback is allowed.
bool CTermBbs::WriteRecord(quint8 list, const QByteArray& data, quint8 type,
                           const std::function<void(bool)>& afterAttempt)
{
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    const bool written = m_library.Ordinal157(BbsPort, BbsAddress, list, data, type) == 0;
    if (afterAttempt)
      afterAttempt(written);
    if (written)
      return true;
  }
  return false;
}

int CTermBbs::ReadBookings(QString& code)
{
  OpenDataJournal();
  WriteLog(QStringLiteral("\r\n------------------------------------------------------\r\n*** Start - Lese Buchungen ***\r\n"));
  if (!Open(code)) {
    CloseDataJournal();
    return 0;
  }
  // A transport code from an earlier read must not be stored with the article bookings of this
  // one.
  TransportCode.clear();
  WriteLog(QStringLiteral("Empfange alle Datensätze ...\r\n"));
  const std::optional<std::vector<QByteArray>> lines = ReceiveLines();
  CloseDataJournal();
  const bool stored = lines && StoreLines(*lines);
  // The list is emptied only once its bookings are committed; a batch not
  // stored stays on the terminal for the next read.
  if (stored && m_library.Ordinal135(BbsPort, BbsAddress, kBookingList, kBbsAllTypes) == 0) {
    WriteLog(QStringLiteral("Alle Datensätze übertragen.\r\n"));
    ClearMark();
  }
  Close();
  if (!stored)
    return 0;
  WriteLog(QStringLiteral("Übertragung abgeschlossen.\r\n"));
  // Runs after Close, so the port is not held while the persons concerned are calculated.
  if (QueuedRecalc) {
    WriteLog(QStringLiteral("Neuberechnung der betroffenen Mitarbeiter ...\r\n"));
    QString lastPerson;
    RunQueuedRecalc(lastPerson, 0);
    WriteLog(QStringLiteral("Neuberechnung abgeschlossen.\r\n"));
  }
  return 1;
}

// Reads the booking list up to its end flag without changing the database. A stop request gives
// nullopt, which ReadBookings takes as not stored; an empty vector means the terminal had no
// bookings and counts as success.
std::optional<std::vector<QByteArray>> CTermBbs::ReceiveLines()
{
  std::vector<QByteArray> lines;
  CBbsRead read;
  m_library.Ordinal153(BbsPort, BbsAddress, kBookingList, read);
  while (read.endFlag == 0) {
    RecordType = read.type;
    // A read of this type adds no line, but the loop goes on until the end flag.
    if (RecordType != kBbsAllTypes) {
      // The library's data is a zero-terminated text.
      const qsizetype end = read.data.indexOf('\0');
      // The type is padded to three places, so type 64 with its data becomes " 64..." and
      // DecodeLines can cut at fixed places. The journal gets the same form.
      lines.push_back(QByteArray::number(RecordType).rightJustified(3, ' ') + (end < 0 ? read.data : read.data.left(end)));
      m_library.Ordinal134(kBbsAllTypes);
      if (DataJournal.isOpen())
        DataJournal.write(lines.back() + '\n');
      // The dialog's cancel does not end the read; a program asked to end
      // stores nothing, and the list stays on the terminal.
      PumpAndCheckCancel();
      if (StopRequested())
        return std::nullopt;
      if (CommDlg)
        CommDlg->TickBusyIcon(1);
    }
    m_library.Ordinal154(read);
  }
  return lines;
}

bool CTermBbs::StoreLines(const std::vector<QByteArray>& lines)
{
  if (lines.empty())
    return true;
  // The first known lines were stored by an earlier read whose list was not emptied. With five
  // lines and three known, two are decoded, but the new mark covers all five, because the next
  // read compares from the start of the list again.
  const size_t known = KnownRecords(kMarkKind, lines, StoredMark());
  const std::vector<QByteArray> fresh(lines.begin() + static_cast<qsizetype>(known), lines.end());
  WriteLog(QStringLiteral("Übertragung der Daten in die Datenbank ...\r\n"));
  if (TakeBatch(DecodeLines(fresh), BatchMark(kMarkKind, lines, lines.size())))
    return true;
  WriteLog(QStringLiteral("Datenbank konnte nicht geöffnet werden !!!\r\n"));
  return false;
}

// Turns received lines into units of type and data, the last received first. Going backwards, the
// loop meets a pair record before the one it completes and can take both in one step. Lines that
// cannot be used are logged and left out, so one bad record does not hold up the batch.
QStringList CTermBbs::DecodeLines(const std::vector<QByteArray>& lines)
{
  QStringList units;
  for (qsizetype i = static_cast<qsizetype>(lines.size()) - 1; i >= 0; --i) {
    const QString line = FromCp1252(lines[static_cast<size_t>(i)]);
    WriteLog(line + QStringLiteral("\r\n"));
    const int type = line.left(3).toInt();
    QString data = line.mid(3, kDataLength);
    if (IsPairType(type)) {
      // The first line has nothing before it to complete.
      if (i == 0) {
        WriteLog(QStringLiteral("Datensatz ohne Vorgänger übergangen: %1\r\n").arg(line));
        continue;
      }
      data = FromCp1252(lines[static_cast<size_t>(--i)]).mid(3, kDataLength) + data;
      // Either half being short shifts or cuts the second part. Both lines are gone by now, as the
      // index has already moved.
      if (data.size() < 2 * kDataLength) {
        WriteLog(QStringLiteral("Unvollständiger Datensatz übergangen: %1\r\n").arg(line));
        continue;
      }
    }
    // Types 99 and 101 carry no booking time. For a pair the check looks at the front, which is
    // the earlier record.
    if (type != 99 && type != 101 && !IsRealBooking(data)) {
      WriteLog(QStringLiteral("Datensatz mit ungültigem Datum übergangen: %1\r\n").arg(line));
      continue;
    }
    units << Unit(type, data);
  }
  return units;
}

// Stores one unit by its type and returns 1 when it is dealt with, 0 when a table could not be
// written. A type 101 unit writes nothing but sets the transport code for the article bookings
// stored after it, so the order of the units matters.
int CTermBbs::StoreBooking(const QString& unit)
{
  const int type = unit.left(3).toInt();
  const QString text = unit.mid(3);
  if (type == 99)
    return 1;
  if (type == 101) {
    // The code ends before the first '_' among its first six characters.
    TransportCode = text;
    // Counting down lets the leftmost '_' win: "AB_C_D" is cut to "AB_C" and then to "AB". One
    // from the seventh character on stays.
    for (int i = 5; i >= 0; --i)
      if (i < TransportCode.size() && TransportCode.at(i) == u'_')
        TransportCode.truncate(i);
    return 1;
  }
  if (type == 100)
    return StoreArticleBooking(text);
  // This type gives a job row only, no row in the month's bookings.
  if (type == 64)
    return StoreBbsJobBooking(text, 71);
  const bool pair = IsPairType(type);
  // The remaining pair types are moved by 56 within a byte, so 200 to 209 become the codes 0 to 9
  // and 88 becomes 144. StoreBbsBooking writes the result as Mc, so this has to be set before it
  // runs.
  RecordType = static_cast<quint8>(pair ? (type + 56) % 256 : type);
  // The job row is tried only after the booking row succeeded. Kind 71 carries the job text of the
  // second record, kind 72 has none.
  return StoreBbsBooking(text) && StoreBbsJobBooking(text, pair ? 71 : 72) ? 1 : 0;
}

// Nothing is left to do here: StoreBooking writes the job rows together with the bookings.
int CTermBbs::StoreJobBooking(const QString& /*unit*/) { return 1; }

// Names the tables a unit will touch, by the same cases as StoreBooking. A change to where a type
// is stored has to be made in both places.
QStringList CTermBbs::TargetTables(const QString& unit)
{
  const int type = unit.left(3).toInt();
  const QString text = unit.mid(3);
  if (type == 99 || type == 101)
    return {};
  const QString day = BookingDay(text);
  if (type == 100)
    return {MonthTableName(QStringLiteral("EC"), day)};
  // Places 10 to 15 follow the ten characters of date and time.
  QString card = text.mid(10, 6);
  QString person;
  int inJob = 0;
  FindCardOwner(TrimLeadingZeros(card), person, inJob);
  QStringList tables;
  if (type != 64)
    tables << (person.isEmpty() ? QStringLiteral("Badbooks") : MonthTableName(QStringLiteral("bk"), day));
  // The same condition as in StoreBbsJobBooking, which writes no job row for a card without owner
  // or an owner without the job flag.
  if (!person.isEmpty() && inJob == 1)
    tables << MonthTableName(QStringLiteral("jb"), day) << QStringLiteral("CalcBDE");
  return tables;
}

bool CTermBbs::IsBookingKind(const QString& /*id*/) const { return false; }

// Time, original time and rounded time all start as the minutes the terminal sent. The code comes
// from RecordType, which StoreBooking has just set, and terminal and port come from the open
// connection.
int CTermBbs::StoreBbsBooking(const QString& text)
{
  const int minutes = BookingMinutes(text);
  const FieldValues row{{QStringLiteral("Id"), 31},        {QStringLiteral("Date"), BookingDay(text)},
                        {QStringLiteral("Time"), minutes},  {QStringLiteral("OrgTime"), minutes},
                        {QStringLiteral("RndTime"), minutes}, {QStringLiteral("GtTn"), int(BbsAddress)},
                        {QStringLiteral("Sft"), 0},         {QStringLiteral("Mc"), int(RecordType)},
                        {QStringLiteral("GsTn"), int(BbsPort)}};
  return StoreBookingRow(text.mid(10, 6), BookingDay(text), row);
}

int CTermBbs::StoreBbsJobBooking(const QString& text, int kind)
{
  QString card = text.mid(10, 6);
  CMonthJob job;
  int inJob = 0;
  FindCardOwner(TrimLeadingZeros(card), job.person, inJob);
  // Having no job row to write is a success; a 0 would make StoreBooking report a booking as
  // failed that is already stored.
  if (job.person.isEmpty() || inJob != 1)
    return 1;
  job.date = BookingDay(text);
  job.minutes = BookingMinutes(text);
  job.kind = kind;
  job.gtTn = QString::number(BbsAddress);
  job.gsTn = QString::number(BbsPort);
  if (kind == 71) {
    // The second record of the pair holds the job. A text that BuildJobStr cannot divide is stored
    // as it came, so nothing is lost.
    const QString part = text.mid(kDataLength, kDataLength);
    job.jobStr = BuildJobStr(0, part, BbsJobPieces).value_or(part);
  }
  return StoreMonthJobBooking(job);
}

// Stores an article booking: the first record gives date, time and the amount, the second the task
// and its positions. The month's table is created when it does not exist yet.
int CTermBbs::StoreArticleBooking(const QString& text)
{
  const QString day = BookingDay(text);
  const QString name = MonthTableName(QStringLiteral("EC"), day);
  CDbTable table;
  if (!OpenOrCreateTable(table, name))
    return 0;
  if (TransportCode == QLatin1String("NOTGETED"))
    TransportCode = GetLastTransport(name);
  QStringList fields = text.mid(kDataLength, kDataLength).split(u'-');
  // Always five parts: missing ones become empty rather than null texts, and surplus ones fall
  // away. "4711-10-2_______" gives task 4711, position 10, first sub-position 2 and two empty
  // ones.
  fields.resize(5, QStringLiteral(""));
  FieldValues row{{QStringLiteral("Date"), day},
                  {QStringLiteral("Time"), BookingMinutes(text)},
                  {QStringLiteral("Amount"), CutAtUnderscore(text.mid(10, 6)).toInt()},
                  {QStringLiteral("Transport"), TransportCode}};
  const char* const columns[] = {"Task", "Pos", "SubPos1", "SubPos2", "SubPos3"};
  for (int i = 0; i < 5; ++i)
    row.emplace_back(QString::fromLatin1(columns[i]), CutAtUnderscore(fields[i]));
  return table.AppendRow(row) ? 1 : 0;
}

// The catalog gives the month's article table no index: the order is asked for.
QString CTermBbs::GetLastTransport(const QString& table)
{
  CDbTable rows;
  // Bookings of the same minute are put in order by rec_num, so the row added last wins. An empty
  // table gives an empty code.
  if (!rows.Query(QStringLiteral("SELECT `Transport` FROM ") + table
                    + QStringLiteral(" ORDER BY `Date` DESC, `Time` DESC, rec_num DESC LIMIT 1"),
                  false)
      || rows.NotFound())
    return {};
  return rows.GetField(QStringLiteral("Transport"));
}

// The base gives this year's switch day, or next year's once the month has
// passed. A day already passed moves to next year, with next year's day.
QString CTermBbs::SwitchRecord(const QString& monthDay) const
{
  const QDate today = Clock().Now().date();
  QDate day(today.year(), monthDay.left(2).toInt(), monthDay.mid(2, 2).toInt());
  // The switch day itself is not yet past and keeps its date.
  if (day < today) {
    // Starts at the month's last day and goes back to a Sunday. On 10 April 2025, "0330" has
    // passed, so 31 March 2026, a Tuesday, leads to 29 March and the record "SW290326".
    day = QDate(today.year() + 1, day.month(), 1).addMonths(1).addDays(-1);
    while (day.dayOfWeek() != Qt::Sunday)
      day = day.addDays(-1);
  }
  return QString::asprintf("SW%02d%02d%02d", day.day(), day.month(), day.year() % 100);
}

QString CTermBbs::BuildDstStartRecord()
{
  QString monthDay;
  return SwitchRecord(GetDstStartDate(monthDay));
}

QString CTermBbs::BuildDstEndRecord()
{
  QString monthDay;
  return SwitchRecord(GetDstEndDate(monthDay));
}

int CTermBbs::SendTime(QString& code)
{
  WriteLog(QStringLiteral("\r\n----------------- Sende Datum/Uhrzeit -------------------\r\n"));
  if (!Open(code))
    return 0;
  m_library.Ordinal148(BbsPort, BbsAddress);
  // The old switch days go first, so that the two new ones do not add to them.
  m_library.Ordinal135(BbsPort, BbsAddress, kSettingsList, kSwitchType);
  m_library.Ordinal157(BbsPort, BbsAddress, kSettingsList, BuildDstStartRecord().toLatin1(), kSwitchType);
  m_library.Ordinal157(BbsPort, BbsAddress, kSettingsList, BuildDstEndRecord().toLatin1(), kSwitchType);
  WriteLog(QStringLiteral("Datum/Uhrzeit übertragen."));
  Close();
  return 1;
}

int CTermBbs::SendFunctionCodes(QString& code)
{
  CDbTable codes;
  // Opened before the terminal, so a missing table does not occupy the port.
  if (!codes.Open(QStringLiteral("McDef")))
    return 0;
  if (!Open(code))
    return 0;
  m_library.Ordinal135(BbsPort, BbsAddress, kSettingsList, kFunctionCodeType);
  codes.SetIndex(QStringLiteral("TMcCode"));
  for (bool row = codes.First(); row; row = codes.Next()) {
    const int functionCode = codes.GetField(QStringLiteral("Code")).toInt();
    // The rows come in the order of the code index, so the first code with two digits ends the
    // list. The record has room for one digit only.
    if (functionCode >= 10)
      break;
    const QString record = QStringLiteral("MC%1%2").arg(functionCode).arg(codes.GetField(QStringLiteral("Name")));
    // Converted before it is cut, so the 16 places count bytes: "MC", the digit and up to 13 of
    // the name.
    m_library.Ordinal157(BbsPort, BbsAddress, kSettingsList, ToCp1252(record).left(kDataLength), kFunctionCodeType);
  }
  Close();
  return 1;
}

// Builds the record for the person PersTable stands on: the card in six places and, for a group
// with flexible time, the balance as a zero-terminated text behind it. A person without such a
// group gets the card alone.
int CTermBbs::BuildPersonRecord(QByteArray& buffer)
{
  buffer = CardSixPlaces(PersTable.GetField(QStringLiteral("CardNr"))).toLatin1();
  if (GroupTable.Seek(PersTable.GetField(QStringLiteral("Time1")).trimmed())
      && GroupTable.GetField(QStringLiteral("Flex")).toInt() == 1)
    buffer += "S.:" + ToCp1252(FormatSignedMinutes(BalanceToday(PersTable.GetField(QStringLiteral("FileNr"))))) + '\0';
  return 1;
}

int CTermBbs::SendText(QString& code, const QString& text)
{
  if (!Open(code))
    return 0;
  m_library.Ordinal146(BbsPort, BbsAddress, ToCp1252(text));
  Close();
  return 1;
}

int CTermBbs::SendMasterCards(QString& code)
{
  if (!Open(code))
    return 0;
  m_library.Ordinal135(BbsPort, BbsAddress, kSettingsList, kMasterCardType);
  CDbTable persons;
  if (persons.Open(QStringLiteral("PersStam")))
    for (bool row = persons.First(); row; row = persons.Next())
      if (persons.GetField(QStringLiteral("Time2")).startsWith(u'T'))
        m_library.Ordinal157(BbsPort, BbsAddress, kSettingsList,
                             CardSixPlaces(persons.GetField(QStringLiteral("CardNr"))).toLatin1(), kMasterCardType);
  Close();
  return 1;
}

// Collects the persons of this terminal with type 16 for present and 0 for absent. TermCode must
// be set before, as the choice of persons depends on it.
int CTermBbs::BuildNameList()
{
  CDbTable persons;
  if (!persons.Open(QStringLiteral("PersStam")))
    return 0;
  const QString bookings = MonthTableName(QStringLiteral("bk"), Clock().Today());
  // Looked up once for the whole run instead of once per person. In a month without a booking
  // table the name stays empty and everybody counts as absent.
  TodayBookings = theDatabase.DescribeTable(bookings) ? bookings : QString();
  for (bool row = persons.First(); row; row = persons.Next()) {
    if (!BelongsToTerminal(persons, TermCode))
      continue;
    ListEntries.push_back({IsPresentToday(persons.GetField(QStringLiteral("FileNr")).trimmed()) ? 16 : 0,
                           CardSixPlaces(persons.GetField(QStringLiteral("CardNr"))),
                           NameRecord(persons.GetField(QStringLiteral("Name")))});
  }
  TodayBookings.clear();
  return 1;
}

// The person's bookings of today, by person and date together.
bool CTermBbs::IsPresentToday(const QString& fileNr)
{
  Snapshot rows;
  if (TodayBookings.isEmpty()
      || !theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM ") + TodayBookings
                              + QStringLiteral(" WHERE PersId = ? AND `Date` = ?"),
                            {fileNr, Clock().Today()}, rows)
      || rows.rows.empty())
    return false;
  // Bookings alternate between coming and going, so an odd number means present: three are in,
  // out, in. No booking gives 0 and absent.
  return rows.rows[0][0].value_or(QString()).toInt() % 2 == 1;
}

// Collects every person, whatever the terminal, with the cost centre as the entry's type. The card
// is taken as written, without leading zeros, so it can hold blanks that SendListEntries replaces.
int CTermBbs::BuildCostList()
{
  CDbTable persons;
  if (!persons.Open(QStringLiteral("PersStam")))
    return 0;
  for (bool row = persons.First(); row; row = persons.Next())
    ListEntries.push_back({persons.GetField(QStringLiteral("Cost")).trimmed().toInt(),
                           persons.GetField(QStringLiteral("CardNr")).left(6),
                           NameRecord(persons.GetField(QStringLiteral("Name")))});
  return 1;
}

int CTermBbs::SendNames(QString& code)
{
  // BuildNameList picks the persons by this code, so it is set first.
  TermCode = code;
  if (!BuildNameList())
    return 0;
  return TransferList(code, false, QStringLiteral("Namen konnten nicht vollständig übertragen werden!\r\n"));
}

int CTermBbs::SendCostCentres(QString& code)
{
  if (!BuildCostList())
    return 0;
  return TransferList(code, true, QStringLiteral("Kostenstellen konnten nicht vollständig übertragen werden!\n"));
}

// Sends the collected entries over a connection of its own. An empty list returns 0 before the
// terminal is touched, so the names already there are not cleared for nothing.
int CTermBbs::TransferList(QString& code, bool costCentres, const QString& failureLine)
{
  if (ListEntries.empty() || !Open(code))
    return 0;
  const int result = SendListEntries(costCentres);
  Close();
  if (!result)
    WriteLog(failureLine);
  return result;
}

// Reads a list to its end and drops what it reads. The loop body runs at least once, even when the
// first read already has the end flag.
void CTermBbs::ReadListOut(quint8 list)
{
  CBbsRead read;
  m_library.Ordinal153(BbsPort, BbsAddress, list, read);
  do {
    m_library.Ordinal134(kBbsAllTypes);
    m_library.Ordinal154(read);
  } while (read.endFlag == 0);
}

// Writes the whole list and then compares the terminal's own count with it; a difference clears
// the list and writes it again, at most five times. Each entry is two records, the name and then
// the card, so ten entries must count 20. Only a matching count can give 1.
int CTermBbs::SendListEntries(bool costCentres)
{
  int result = 1;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    if (costCentres) {
      ReadListOut(kNameList);
      m_library.Ordinal135(BbsPort, BbsAddress, kNameList, kBbsAllTypes);
    } else {
      // Names go out as type 0 or 16, so both are cleared, and type 1 with them.
      for (const quint8 type : {0, 16, 1})
        m_library.Ordinal135(BbsPort, BbsAddress, kNameList, type);
    }
    int handled = 0;
    for (const BbsListEntry& entry : ListEntries) {
      // After a refused record the counts differ and another pass begins. It clears the list and
      // stops here at once, so 0 handled entries match a count of 0 and the method returns 0 with
      // an empty list on the terminal.
      if (!result)
        break;
      ++handled;
      const quint8 type = static_cast<quint8>(entry.Type & 0xff);
      // Runs after each attempt in WriteRecord: a refusal waits 200 ms before the next try, and a
      // written cost centre record is followed by a read of the list.
      const auto afterAttempt = [&](bool written) {
        if (!written) {
          Clock().Wait(kRefusalWaitMs);
        } else if (costCentres) {
          CBbsRead read;
          m_library.Ordinal153(BbsPort, BbsAddress, kNameList, read);
          m_library.Ordinal134(type);
        }
      };
      QString card = entry.CardText.left(kDataLength);
      // A blank among the first six places is sent as '_': "12 34 " becomes "12_34_".
      for (int i = 0; i < 6 && i < card.size(); ++i)
        if (card.at(i) == u' ')
          card[i] = u'_';
      if (!WriteRecord(kNameList, ToCp1252(entry.NameText).left(kDataLength), type, afterAttempt)
          || !WriteRecord(kNameList, ToCp1252(card), type, afterAttempt))
        result = 0;
    }
    qint16 count = 0;
    m_library.Ordinal138(BbsPort, BbsAddress, kNameList, count);
    if (count == 2 * handled)
      return result;
  }
  return 0;
}

// Each line is three places of type followed by up to 19 characters of data. The old parameters
// are cleared first, and the first line that is refused six times ends the sending.
int CTermBbs::SendRelayParameters(QString& code, const QStringList& lines)
{
  if (!Open(code))
    return 0;
  m_library.Ordinal135(BbsPort, BbsAddress, kSettingsList, kRelayType);
  int result = 1;
  for (const QString& line : lines) {
    const auto type = static_cast<quint8>(line.left(3).toInt());
    if (!WriteRecord(kSettingsList, ToCp1252(line.mid(3, 19)), type,
                     [this](bool written) { if (!written) Clock().Wait(kRefusalWaitMs); })) {
      result = 0;
      break;
    }
  }
  Close();
  if (!result)
    WriteLog(QStringLiteral("Fehler beim Senden der Relaisparameter!\r\n"));
  return result;
}

int CTermBbs::ReplayJournal(QString& code)
{
  TermCode = code;
  QFile file(ApplicationProfile()->value(QString::fromLatin1(kReplayFileSetting)).toString());
  // The file is checked before the terminal is opened, so a missing one costs no connection; the
  // log names the setting to look at.
  if (!file.open(QIODevice::ReadOnly)) {
    WriteLog(QStringLiteral("Datei %1 lässt sich nicht öffnen (Einstellung \"%2\").\r\n")
               .arg(file.fileName(), QString::fromLatin1(kReplayFileSetting)));
    return 0;
  }
  if (!Open(code))
    return 0;
  int result = 1;
  // readLine() gives an empty array only at the end or on an error. A blank line still holds its
  // line break and does not end the replay.
  for (QByteArray line = file.readLine(99); !line.isEmpty(); line = file.readLine(99)) {
    if (PumpAndCheckCancel())
      result = 0;
    if (CommDlg)
      CommDlg->TickBusyIcon(1);
    // The lines have the form ReceiveLines writes to the journal: type in three places, then the
    // data.
    const auto type = static_cast<quint8>(line.left(3).trimmed().toInt());
    if (!WriteRecord(kBookingList, line.mid(3), type, [&](bool) { m_library.Ordinal134(type); }))
      result = 0;
  }
  Close();
  return result;
}

// Sends each person's messages, replacing those on the terminal. They are all built before the
// connection is opened, and with none to send the terminal keeps its old ones.
int CTermBbs::SendResults(QString& code)
{
  TermCode = code;
  WriteLog(QStringLiteral("\r\n----------------------- Sende Ergebnisse -------------------------\r\n"));
  QStringList messages;
  if (!BuildMessages(messages) || !Open(code))
    return 0;
  WriteLog(QStringLiteral("Übertrage Nachrichten (%1)...").arg(1));
  // If the old messages cannot be removed the loop below does not start, so old and new ones are
  // not mixed.
  int result = ClearMessageList() ? 1 : 0;
  // From the last message to the first, so a person's text lines are written before the header
  // that stands in front of them in the list.
  for (qsizetype i = messages.size() - 1; i >= 0 && result; --i) {
    // A cancel still lets the current message go out; the loop condition then ends the sending.
    if (PumpAndCheckCancel())
      result = 0;
    if (CommDlg)
      CommDlg->TickBusyIcon(1);
    const auto type = static_cast<quint8>(messages[i].left(3).toInt());
    if (!WriteRecord(kMessageList, ToCp1252(messages[i].mid(3)), type, {}))
      result = 0;
    qint16 count = 0;
    m_library.Ordinal138(BbsPort, BbsAddress, kMessageList, count);
  }
  qint16 count = 0;
  m_library.Ordinal138(BbsPort, BbsAddress, kMessageList, count);
  WriteLog(QStringLiteral("Nachrichten übertragen\r\n"));
  Close();
  return result;
}

// Deletes text lines and headers and asks for the count. If something is left, up to five rounds
// read the list and delete the lines again until a read reports the end.
bool CTermBbs::ClearMessageList()
{
  m_library.Ordinal135(BbsPort, BbsAddress, kMessageList, kMessageLineType);
  m_library.Ordinal135(BbsPort, BbsAddress, kMessageList, kMessageHeaderType);
  qint16 count = 0;
  m_library.Ordinal138(BbsPort, BbsAddress, kMessageList, count);
  if (count == 0)
    return true;
  for (int round = 0; round < kMaxPasses; ++round) {
    CBbsRead read;
    m_library.Ordinal153(BbsPort, BbsAddress, kMessageList, read);
    m_library.Ordinal134(kMessageLineType);
    m_library.Ordinal135(BbsPort, BbsAddress, kMessageList, kMessageLineType);
    if (read.endFlag != 0)
      return true;
  }
  WriteLog(QStringLiteral("Die alten Nachrichten des Terminals lassen sich nicht löschen!\r\n"));
  return false;
}

// Builds for each person of the terminal a header and up to four text lines, as the person's
// message code lays down, and returns the number of messages. That is 0 when a needed table does
// not open or no person belongs here, which stops SendResults.
int CTermBbs::BuildMessages(QStringList& messages)
{
  WriteLog(QStringLiteral("Stelle Nachrichten zusammen ...\r\n"));
  CDbTable parameters;
  CDbTable fields;
  CDbTable persons;
  CDbTable groups;
  const bool ready = parameters.Open(QStringLiteral("MsgParam")) && persons.Open(QStringLiteral("PersStam"))
                     && groups.Open(QStringLiteral("Departm"));
  // Without MsgFlds only the lines that need a ct column drop out; name and vacation lines still
  // appear.
  const bool haveFields = fields.Open(QStringLiteral("MsgFlds")) && fields.SetIndex(QStringLiteral("Code"));
  parameters.SetIndex(QStringLiteral("TCode"));
  // The ct column of a line kind; empty when MsgFlds names none.
  const auto column = [&](int kind) {
    return haveFields && fields.SeekInt(kind) ? fields.GetField(QStringLiteral("Field")).trimmed() : QString();
  };
  QString previousCode;
  MessageLines lines;
  for (bool row = ready && persons.First(); row; row = persons.Next()) {
    if (!BelongsToTerminal(persons, TermCode))
      continue;
    // The code is the three characters from place 6 of Pass. For a shorter text it is empty, equal
    // to the starting previousCode, and the initial kinds of -1 give no line.
    const QString code = persons.GetField(QStringLiteral("Pass")).mid(6, 3);
    // Neighbouring persons often share a code, so its row is sought only on a change.
    if (code != previousCode) {
      // A code MsgParam does not hold keeps the lines of the person before.
      const int parameter = code.trimmed().toInt();
      if (parameters.SeekInt(parameter)) {
        for (int i = 0; i < 4; ++i) {
          lines.kinds[i] = parameters.GetField(QStringLiteral("Field%1").arg(i + 1)).trimmed().toInt();
          lines.masks[i] = parameters.GetField(QStringLiteral("Line%1").arg(i + 1));
        }
      }
      // Code 0 or a blank one means no text lines, even when a row was found; the person still
      // gets a header.
      if (parameter < 1)
        lines.kinds.fill(-1);
      previousCode = code;
    }
    const QString fileNr = persons.GetField(QStringLiteral("FileNr")).trimmed();
    // "080" is the header's type and the card fills six places: card 123 gives "080000123".
    const QString header = QString::asprintf("080%06d", LeadingInt(persons.GetField(QStringLiteral("CardNr")).left(6)));
    messages << header;
    for (int i = 0; i < 4; ++i) {
      const int kind = lines.kinds[i];
      const QString& mask = lines.masks[i];
      if (kind == 5) {
        messages << QStringLiteral("096") + persons.GetField(QStringLiteral("Name")).left(kMessageWidth);
        continue;
      }
      if (kind == 18) {
        messages << QStringLiteral("096R-Urlaub: ")
                      + GetRemainingVacationText(persons.GetField(QStringLiteral("StartCyc")),
                                                 persons.GetField(QStringLiteral("Birthday")),
                                                 persons.GetField(QStringLiteral("Entry")), fileNr,
                                                 persons.GetField(QStringLiteral("Dptmt")).toInt(),
                                                 persons.GetField(QStringLiteral("HCT")).toInt());
        continue;
      }
      // The other kinds but name and vacation give no line. Of these, 1 is the month, 4 the week,
      // and 2 and 9 are yesterday.
      if (kind != 1 && kind != 2 && kind != 4 && kind != 9)
        continue;
      const QString ctColumn = column(kind);
      if (ctColumn.isEmpty())
        continue;
      const int value = kind == 1 ? GetMonthSum(fileNr, ctColumn)
                        : kind == 4 ? GetWeekSum(fileNr, ctColumn)
                                    : GetYesterdayValue(fileNr, ctColumn);
      if (value <= kNoValue)
        continue;
      // The week's line has a header of its own, and a type as every text.
      if (kind == 4)
        messages << header;
      const QString text = kind == 9 ? FormatMinutesByMask(value, mask) : FormatAccountByMaskEx(value, mask, 0);
      // "096" is the type of a text line; the text is cut to the 20 places of a message line.
      messages << QStringLiteral("096") + text.left(kMessageWidth);
    }
  }
  WriteLog(QStringLiteral("Nachrichten zusammengestellt.\r\n"));
  return static_cast<int>(messages.size());
}

// Adds up one column of a person's day rows. Both dates must lie in one month, because the table
// is chosen by the first. A missing table or column, or a failed query, gives 0.
int CTermBbs::SumDayValues(const QString& fileNr, const QString& column, const QDate& from, const QDate& to)
{
  const QString table = MonthTableName(QStringLiteral("ct"), from.toString(QStringLiteral("yyyyMMdd")));
  QStringList columns;
  Snapshot rows;
  // The column comes from MsgFlds: only a column of the table is asked for.
  const QString stored = CDbTable::MapColumnName(column);
  if (!theDatabase.DescribeTable(table, &columns) || !columns.contains(stored)
      || !theDatabase.Query(QStringLiteral("SELECT COALESCE(SUM(TRUNCATE(`%1`, 0)), 0) FROM %2 WHERE CardNr = ? AND "
                                           "Datum BETWEEN ? AND ? AND COALESCE(`%3`, 'F') <> 'T' AND "
                                           "COALESCE(correction, 'F') <> 'T'")
                              .arg(stored, table, CDbTable::MapColumnName(QStringLiteral("all"))),
                            {fileNr, from.toString(QStringLiteral("yyyyMMdd")), to.toString(QStringLiteral("yyyyMMdd"))},
                            rows)
      || rows.rows.empty())
    return 0;
  return rows.rows[0][0].value_or(QString()).toInt();
}

int CTermBbs::GetYesterdayValue(const QString& fileNr, const QString& column)
{
  const QDate yesterday = Clock().Now().date().addDays(-1);
  return SumDayValues(fileNr, column, yesterday, yesterday);
}

int CTermBbs::GetMonthSum(const QString& fileNr, const QString& column)
{
  const QDate yesterday = Clock().Now().date().addDays(-1);
  // The month is yesterday's: on 1 June this adds up the whole of May, on 2 June just 1 June.
  return SumDayValues(fileNr, column, QDate(yesterday.year(), yesterday.month(), 1), yesterday);
}

int CTermBbs::GetWeekSum(const QString& fileNr, const QString& column)
{
  const QDate yesterday = Clock().Now().date().addDays(-1);
  // On a Monday yesterday is Sunday, so the whole week before is taken.
  const QDate monday = yesterday.addDays(1 - yesterday.dayOfWeek());
  const QDate first(yesterday.year(), yesterday.month(), 1);
  const QString thisMonth = MonthTableName(QStringLiteral("ct"), yesterday.toString(QStringLiteral("yyyyMMdd")));
  // Without the table of yesterday's month the result is 0, even if part of the week lies in the
  // month before.
  if (!theDatabase.DescribeTable(thisMonth))
    return 0;
  if (monday >= first)
    return SumDayValues(fileNr, column, monday, yesterday);
  // A week across two months needs both tables. With Wednesday 2 July 2025 as yesterday, Monday is
  // 30 June: one sum for 30 June, one for 1 and 2 July.
  return SumDayValues(fileNr, column, monday, first.addDays(-1)) + SumDayValues(fileNr, column, first, yesterday);
}

// The caller gives whole dates and the person's vacation mode, as the
// engine's vacation account takes them.
QString CTermBbs::GetRemainingVacationText(const QString& startCyc, const QString& birthday, const QString& entry,
                                           const QString& fileNr, int department, int vacationMode)
{
  const CVacationDeadline deadline = ReadVacationDeadline(department);
  std::vector<CVacationYear> years;
  CCalcHelper::CalcVacation(nullptr, startCyc, fileNr, birthday, entry, QString(), deadline.monthDay,
                            deadline.minimum, years, VacationYearMode(vacationMode, birthday, entry));
  // Without any vacation year the message line holds its label only.
  if (years.empty())
    return {};
  const int thisYear = Clock().Now().date().year();
  const auto current = std::find_if(years.begin(), years.end(), [&](const CVacationYear& y) { return y.year == thisYear; });
  // The current year counts, else the last one in the list. "%f" writes six decimals and four are
  // cut off, so 12.5 gives "12.50" and 7.999 gives "7.99", not rounded.
  QString text = QString::asprintf("%f", current != years.end() ? current->left : years.back().left);
  text.chop(4);
  return text;
}
