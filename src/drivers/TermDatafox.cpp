/*
 * Reads bookings, job data and trips from Timeboys (type 10) and Datafox terminals (types 11 and
 * 12), and sets their clocks. Both read paths turn a record into a tab-separated intake text,
 * which TargetTables, StoreBooking and StoreJobBooking parse again to choose tables and rows.
 * Datafox records are staged in DatafoxStage and then stored one per transaction; Timeboy records
 * are taken as one batch with a mark, and only then cleared from the device. Driver card, car,
 * distance and pending job pass from one Timeboy record to the next in members, so records must be
 * stored in the order they were read. Open fills the terminal members that the other methods use.
 */
#include "drivers/TermDatafox.h"

#include "common/data/Globals.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "drivers/BatchMark.h"
#include "platform/Journal.h"
#include "platform/TextCodec.h"
#include "platform/TerminalLibraries.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

namespace {
const QLatin1Char kTab('\t');
const QString kMarkKind = QStringLiteral("TBY");
const QString kRule = QStringLiteral("\r\n------------------------------------------------------\r\n");
// The Datafox records a collect took from the terminal, until each is stored.
bool EnsureStageTable()
{
  return theDatabase.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS DatafoxStage (`Id` BIGINT NOT NULL "
                                            "AUTO_INCREMENT PRIMARY KEY, `TermCode` VARCHAR(20) NOT NULL, "
                                            "`Record` TEXT NOT NULL, KEY (`TermCode`))"));
}

QByteArray UpToNul(const QByteArray& record)
{
  const qsizetype end = record.indexOf('\0');
  return end < 0 ? record : record.left(end);
}

// The steps of the intake texts.
constexpr QChar kBooking = u'B';
constexpr QChar kJob = u'J';
// Job data of a Timeboy record of kind 51, held back until the distance of the trip is known.
constexpr QChar kTripStart = u'P';
// The payload is the raw record as hex, which StoreJobBooking turns back into bytes.
constexpr QChar kGps = u'G';
// Has no payload. It follows the last Timeboy record of a batch so that the trip still pending is
// stored with that batch.
constexpr QChar kReadEnd = u'E';

// The payload comes last because it may hold tabs itself; ParseIntake joins everything from the
// fourth part on again.
QString Intake(QChar step, int kind, int jobKind, const QString& payload)
{
  return QStringList{step, QString::number(kind), QString::number(jobKind), payload}.join(kTab);
}

struct CIntake {
  QChar step;
  int kind = 0;
  int jobKind = 0; // 0: no job data
  QString payload;
};

// A text that does not fit gives a null step and job kind 0. That matches none of the steps, so
// both store methods answer 1 without writing and TargetTables names no table.
CIntake ParseIntake(const QString& text)
{
  const QStringList parts = text.split(kTab);
  if (parts.size() < 4 || parts[0].size() != 1)
    return {};
  return {parts[0][0], parts[1].toInt(), parts[2].toInt(), parts.mid(3).join(kTab)};
}

// The tables of job data, created before the transaction that writes it.
QStringList JobTables(const QString& date)
{
  return {MonthTableName(QStringLiteral("jb"), date), QStringLiteral("CalcBDE"), QStringLiteral("ConvertionTableJob"),
          QStringLiteral("FailList")};
}

// Impulses per distance unit of a car; 0 when it is unknown.
double CarImpulses(const QString& car)
{
  bool number = false;
  // Only the success of the conversion matters: a car code that is not a whole number is not
  // looked up at all.
  car.trimmed().toLongLong(&number);
  Snapshot rows;
  if (!number || !theDatabase.Query(QStringLiteral("SELECT Impulses FROM Cars WHERE Code = ?"), {car.trimmed()}, rows)
      || rows.rows.empty())
    return 0.0;
  return rows.rows[0][0].value_or(QString()).trimmed().toDouble();
}

// A task that is not in the table counts as not finished.
bool IsFinishedTask(const QString& code)
{
  CDbTable tasks;
  return tasks.Open(QStringLiteral("Task")) && tasks.SetIndex(QStringLiteral("TTaskAll")) && tasks.Seek(code)
         && tasks.GetField(QStringLiteral("FINISHED")).startsWith(QLatin1Char('T'));
}
} // namespace

CTermDatafox::CTermDatafox() : m_datafox(DatafoxLibrary()), m_timeboy(TimeboyLibrary()) {}

// The code comes in as the key of TermDef and goes out as the terminal's TermNr.
int CTermDatafox::Open(QString& code)
{
  const QDateTime now = Clock().Now();
  const QString today = now.toString(QStringLiteral("yyyyMMdd"));
  m_dDistance = 0.0;
  CDbTable terminals;
  if (terminals.Open(QStringLiteral("TermDef")) && terminals.SetIndex(QStringLiteral("TCode")) && terminals.Seek(code)) {
    TermCode = code;
    Telephon = CutTrailingBlanks(terminals.GetField(QStringLiteral("Telephon")));
    TermNr = terminals.GetField(QStringLiteral("TermNr")).trimmed();
    code = TermNr;
    m_nTermNr = TermNr.toInt();
    m_strName = CutTrailingBlanks(terminals.GetField(QStringLiteral("Name")));
    // Drops the first three characters, so "COM3" gives port 3.
    m_nPort = terminals.GetField(QStringLiteral("Interface")).mid(3).trimmed().toInt();
    TermTypeNo = terminals.GetField(QStringLiteral("TermType")).toInt();
  }
  WriteLog(QStringLiteral("%1 %2 Initialisiere Terminal %3.\r\n")
             .arg(DateToDisplay(today), FormatTimeMinutes(now.time().hour() * 60 + now.time().minute(), true),
                  m_strName));
  // Telephon decides the kind of connection: after the prefix "IP=" it holds the network address,
  // with any other content the serial port m_nPort is used.
  const bool tcp = Telephon.startsWith(QLatin1String("IP="));
  const QString address = Telephon.mid(3).trimmed();
  int opened = 0;
  // The type picks the library and its opening call. A type not listed leaves opened at 0 and ends
  // like a port that does not open.
  switch (TermTypeNo) {
  case 10:
    // The library's log is switched on before the connection is opened, so that the attempt itself
    // can be logged.
    if (g_bTerminalDebug)
      m_timeboy.TBCSetLogOn();
    opened = tcp ? m_timeboy.TBCComOpen(address) : m_timeboy.TBCComInit(m_nPort);
    if (opened)
      m_timeboy.TBCNurTbIIOn();
    break;
  case 11:
    if (g_bTerminalDebug)
      m_datafox.DFCLogOn(LogFolder() + QStringLiteral("/DF%1.txt").arg(today.left(6)));
    opened = tcp ? m_datafox.DFCComOpen(m_nPort, address) : m_datafox.DFCComInit(m_nPort);
    break;
  case 12:
    opened = tcp ? m_datafox.DFCComOpenIV(m_nPort, 1, 3, address, 8000, 3000)
                 : m_datafox.DFCComOpenIV(m_nPort, 1, 1, QStringLiteral("COM%1").arg(m_nPort), 38400, 150);
    break;
  default:
    break;
  }
  const QString port = tcp ? QStringLiteral("Portnr. %1 (%2)").arg(m_nPort).arg(Telephon) : QStringLiteral("Portnr. %1").arg(m_nPort);
  if (opened) {
    WriteLog(port + (tcp ? QStringLiteral(" wurde geöffnet !\r\n") : QStringLiteral(" wurde geöffnet!\r\n")));
    return 1;
  }
  WriteLog(port + QStringLiteral(" lässt sich nicht öffnen !\r\n"));
  WriteLog(QStringLiteral("Initialisierung fehlgeschlagen !\r\n"));
  const QString absence = IsTimeboy() ? m_timeboy.Absence() : m_datafox.Absence();
  if (!absence.isEmpty())
    WriteLog(absence);
  TermTypeNo = -1; // nothing to close
  return 0;
}

void CTermDatafox::Close()
{
  if (TermTypeNo == 10) {
    m_timeboy.TBCComClose();
    if (g_bTerminalDebug)
      m_timeboy.TBCSetLogOff();
  } else if (TermTypeNo == 11 || TermTypeNo == 12) {
    m_datafox.DFCComClose(m_nPort);
    if (g_bTerminalDebug)
      m_datafox.DFCLogOff();
  }
}

QString CTermDatafox::NotFoundLine() const
{
  const QDateTime now = Clock().Now();
  return QStringLiteral("%1 %2 Terminal %3 nicht gefunden.\r\n")
    .arg(DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))), now.toString(QStringLiteral("HH:mm:ss")), TermNr);
}

int CTermDatafox::SendTime(QString& code)
{
  WriteLog(kRule + QStringLiteral("*** Start - Synchronisiere Uhrzeit ***\r\n"));
  if (!Open(code))
    return 0;
  // Taken after Open, which may have to wait for the connection; a time read before it would set
  // the terminal slow.
  const QDateTime now = Clock().Now();
  const QByteArray block = DateTimeBlock(now);
  int result = 0;
  if (IsTimeboy()) {
    int status = 0;
    result = m_timeboy.TBCSetDateTime(m_nTermNr, status, block) ? 1 : 0;
  } else {
    result = m_datafox.DFCComSetTime(m_nPort, m_nTermNr, block);
  }
  const QString stamp =
    DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))) + QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss"));
  // Only a Datafox can get here with a negative result, since the Timeboy answer was reduced to 0
  // or 1 above.
  if (result < 0)
    WriteLog(NotFoundLine());
  else if (result == 0)
    WriteLog(QStringLiteral("%1 Uhrzeit auf Terminal %2 konnte nicht gestellt werden.\r\n").arg(stamp, m_strName));
  else
    WriteLog(QStringLiteral("%1 Uhrzeit auf Terminal %2 gestellt.\r\n").arg(stamp, m_strName));
  Close();
  WriteLog(QStringLiteral("*** Ende - Uhrzeit synchronisieren ***\r\n"));
  return result > 0 ? 1 : 0;
}

// Passes on the library's own result, and 0 also when the terminal could not be opened. The status
// is dropped.
int CTermDatafox::LoadSetup(QString& code, const QString& fileName)
{
  if (!Open(code))
    return 0;
  int status = 0;
  const int result = m_datafox.DFCSetupLaden(m_nPort, m_nTermNr, fileName, status);
  Close();
  return result;
}

int CTermDatafox::ReadBookings(QString& code)
{
  OpenDataJournal();
  WriteLog(kRule + QStringLiteral("*** Start - Lese Buchungen ***\r\n"));
  int result = 0;
  if (Open(code)) {
    WriteLog(QStringLiteral("Überprüfe, ob Terminal %1 vorhanden ist ...\r\n").arg(m_nTermNr));
    result = IsTimeboy() ? ReadTimeboy() : ReadDatafox();
    WriteLog(QStringLiteral("Schliesse Schnittestelle...\r\n"));
    WriteLog(QStringLiteral("Schnittestelle geschlossen.\r\n"));
    // Has to run before Close, because the balance reply to a Datafox goes out over the open port.
    RecalcAndReply();
    Close();
  }
  CloseDataJournal();
  WriteLog(QStringLiteral("*** Ende - Lese Buchungen ***\r\n"));
  // Like every read: 100 tells the dialog that nothing new was stored.
  return result == 0 ? 0 : QueuedRecalc ? 1 : 100;
}

int CTermDatafox::ExchangeTimeboy(QString& code)
{
  OpenDataJournal();
  WriteLog(kRule + QStringLiteral("*** Start - Sende Uhrzeit/Lese Buchungen/Sende Aufträge ***\r\n"));
  int result = 0;
  if (Open(code)) {
    if (IsTimeboy())
      result = ExchangeWithTimeboy();
    WriteLog(QStringLiteral("Schliesse Schnittestelle...\r\n"));
    // The port may be closed before the recalculation here, unlike in ReadBookings, because a
    // Timeboy gets no balance reply.
    Close();
    WriteLog(QStringLiteral("Schnittestelle geschlossen.\r\n"));
    RecalcAndReply();
  }
  CloseDataJournal();
  WriteLog(QStringLiteral("*** Ende - Lese Buchungen ***\r\n"));
  return result;
}

int CTermDatafox::ExchangeWithTimeboy()
{
  WriteLog(QStringLiteral("Überprüfe, ob Terminal %1 vorhanden ist ...\r\n").arg(m_nTermNr));
  int status = 0;
  if (!m_timeboy.TBCCheckTB(m_nTermNr, status)) {
    WriteLog(NotFoundLine());
    return 0;
  }
  WriteLog(QStringLiteral("Terminal %1 erreichbar!\r\nSende Uhrzeit...\r\n").arg(m_nTermNr));
  // Stays true when there was nothing to store; only a batch that was read and then refused turns
  // it to false.
  bool stored = true;
  if (!m_timeboy.TBCSetDateTime(m_nTermNr, status, DateTimeBlock(Clock().Now()))) {
    WriteLog(QStringLiteral("Uhrzeit konnte nicht gestellt werden.\r\n"));
  } else {
    WriteLog(QStringLiteral("Uhrzeit wurde gestellt.\r\nHole Daten... "));
    if (m_timeboy.TBCLoadDaten(m_nTermNr, status) > 0) {
      const int count = m_timeboy.TBCDatCnt();
      WriteLog(count > 0 ? QStringLiteral("%1 Datensätze ermittelt. Decodierung der Datensätze...").arg(count)
                         : QStringLiteral("Keine Daten im Terminal vorhanden !!!\r\n"));
      if (count > 0) {
        stored = StoreTimeboyRecords(CopyTimeboyRecords(true));
        // The task list is sent only after the records are stored. When it cannot be sent the
        // result stays the same, as the bookings are in the database by then.
        if (stored && SendTimeboyTaskList())
          WriteLog(QStringLiteral("Aufträge wurden gesendet.\r\n"));
      }
    }
  }
  // Records that could not be stored are no success on the terminal either.
  if (!stored)
    return 0;
  m_timeboy.TBCMessage(m_nTermNr, QStringLiteral("Auslesen    erfolgreich!"), status);
  return 1;
}

int CTermDatafox::ReadDatafox()
{
  const int reachable = m_datafox.DFCCheckAE(m_nPort, m_nTermNr);
  bool secured = true;
  int status = 0;
  // An unreachable terminal does not end the method: what an earlier read left staged is still
  // stored below. The result is 0 all the same, because 1 needs a reachable terminal, secured
  // records and a complete store.
  if (!reachable) {
    WriteLog(NotFoundLine());
  } else {
    WriteLog(QStringLiteral("Terminal %1 erreichbar!\r\nHole alle Daten...\r\n").arg(m_nTermNr));
    if (!m_datafox.DFCComCollectData(m_nPort, m_nTermNr, status)) {
      WriteLog(QStringLiteral("Keine Daten im Terminal vorhanden !!!\r\n"));
    } else {
      WriteLog(QStringLiteral("Terminal wurde ausgelesen.\r\nDatensätze ermitteln...\r\n"));
      std::vector<QByteArray> records;
      QByteArray buffer;
      int length = 0;
      // Runs until the library has no further record. The qMin covers a length of 0, as chopped
      // must not take off more bytes than there are: 20 bytes become 19, 0 stay 0.
      while (m_datafox.DFCComGetDatensatz(m_nPort, buffer, length, status)) {
        // The last byte carries no data; the journal and the stage keep the rest.
        records.push_back(JournalForm(buffer.left(length).chopped(qMin(1, length))));
        if (DataJournal.isOpen())
          DataJournal.write(records.back() + "\r\n");
      }
      WriteLog(QStringLiteral("%1 Datensätze ermittelt und übertragen in Log-Datei.\r\nDecodierung der Datensätze...")
                 .arg(records.size()));
      secured = StageRecords(records);
      if (!secured)
        WriteLog(QStringLiteral("\r\nDatensätze konnten nicht gesichert werden; sie stehen nur in der Log-Datei.\r\n"));
    }
  }
  // Also what an interrupted read left staged.
  const bool stored = StoreStaged();
  if (stored)
    WriteLog(QStringLiteral("\r\nDatensätze decodiert und in DB übertragen.\r\n"));
  return secured && stored && reachable ? 1 : 0;
}

bool CTermDatafox::StageRecords(const std::vector<QByteArray>& records)
{
  // The table is created before the transaction begins, because CREATE TABLE commits a running
  // MySQL transaction.
  if (!EnsureStageTable())
    return false;
  CDbTransaction transaction;
  if (!transaction.IsOpen())
    return false;
  // Stored as hex so that each byte survives the text column; StoreStaged reads it back with
  // fromHex.
  for (const QByteArray& record : records)
    if (!theDatabase.Execute(QStringLiteral("INSERT INTO DatafoxStage (`TermCode`, `Record`) VALUES (?, ?)"),
                             {TermCode, QString::fromLatin1(record.toHex())}))
      return false;
  if (!transaction.Commit())
    return false;
  // Reached only after the commit, so records count as secured only once they are lasting.
  RecordsSecured();
  return true;
}

bool CTermDatafox::StoreStaged()
{
  Snapshot rows;
  // Sorting by Id brings the records back in the order they were staged, with those of an
  // interrupted read ahead of the new ones.
  if (!EnsureStageTable() || !EnsureIntakeTables()
      || !theDatabase.Query(QStringLiteral("SELECT `Id`, `Record` FROM DatafoxStage WHERE `TermCode` = ? ORDER BY `Id`"),
                            {TermCode}, rows))
    return false;
  int number = 0;
  for (const auto& row : rows.rows) {
    WriteLog(QStringLiteral("%1,").arg(++number));
    const QString id = row[0].value_or(QString());
    const QByteArray staged = QByteArray::fromHex(row[1].value_or(QString()).toLatin1());
    // Undoes the journal form and puts a NUL in the place of the last byte, which ReadDatafox cut
    // off.
    const std::optional<CDecodedRecord> decoded = DecodeDatafoxRecord(FromJournalForm(staged) + '\0');
    // A broken record is passed over: the data journal keeps it.
    const std::optional<QString> intake = decoded ? std::optional(IntakeText(*decoded, false)) : std::nullopt;
    // Missing tables are created before the transaction opens, for the same reason as in
    // StageRecords. A broken record has no intake and needs none, but its row is still claimed and
    // committed below.
    if (intake && !CreateTargetTables(*intake))
      return false;
    CDbTransaction transaction;
    // The row is claimed in the transaction that stores its bookings. Both take effect together,
    // so an interruption in between neither loses the booking nor stores it twice.
    const StagedClaim claim =
      transaction.IsOpen() ? ClaimStagedRow(QStringLiteral("DatafoxStage"), QStringLiteral("`Id`"), id) : StagedClaim::Failed;
    if (claim == StagedClaim::Gone)
      continue;
    // The operands run in order: claim, attendance row, job rows, commit. The first failure ends
    // the whole loop instead of skipping the record, so that later records do not overtake it.
    if (claim == StagedClaim::Failed || (intake && (!StoreBooking(*intake) || !StoreJobBooking(*intake)))
        || !transaction.Commit()) {
      WriteLog(QStringLiteral("\r\nDatensatz %1 konnte nicht gespeichert werden; er und die folgenden bleiben "
                              "für den nächsten Lesevorgang.\r\n")
                 .arg(number));
      return false;
    }
  }
  return true;
}

int CTermDatafox::ReadTimeboy()
{
  int status = 0;
  const int reachable = m_timeboy.TBCCheckTB(m_nTermNr, status);
  // Unlike ReadDatafox this can return at once, as nothing of a Timeboy is staged from an earlier
  // read.
  if (!reachable) {
    WriteLog(NotFoundLine());
    return 0;
  }
  WriteLog(QStringLiteral("Terminal %1 erreichbar!\r\nHole Daten...\r\n").arg(m_nTermNr));
  if (m_timeboy.TBCLoadDaten(m_nTermNr, status) <= 0)
    return 1;
  const int count = m_timeboy.TBCDatCnt();
  if (count == 0) {
    WriteLog(QStringLiteral("Keine Daten im Terminal vorhanden !!!\r\n"));
    m_timeboy.TBCMessage(m_nTermNr, QStringLiteral("Keine Daten im Terminal!"), status);
    return 1;
  }
  WriteLog(QStringLiteral("%1 Datensätze ermittelt. Decodierung der Datensätze...").arg(count));
  if (!StoreTimeboyRecords(CopyTimeboyRecords(false)))
    return 0;
  m_timeboy.TBCMessage(m_nTermNr, QStringLiteral("Auslesen    erfolgreich!"), status);
  return 1;
}

std::vector<QByteArray> CTermDatafox::CopyTimeboyRecords(bool exchange)
{
  std::vector<QByteArray> records;
  QByteArray buffer;
  for (int i = 0; i < m_timeboy.TBCDatCnt(); ++i) {
    const int copied = m_timeboy.TBCDatCopy(i, buffer);
    // A negative answer ends the copying in both modes. An empty record ends it in an exchange but
    // is passed over in a plain read: answers of 40, 0 and 40 give one record in an exchange and
    // two in a read.
    if (copied < 0 || (exchange && copied == 0))
      break;
    if (copied == 0)
      continue;
    // A shorter record is kept whole by left. The reference is good for the journal line below,
    // since the vector does not grow again before the next pass.
    const QByteArray& record = records.emplace_back(buffer.left(kTimeboyRecordUsed));
    if (DataJournal.isOpen())
      DataJournal.write((exchange ? TimeboyJournalForm(record) : UpToNul(record)) + "\r\n");
  }
  return records;
}

bool CTermDatafox::StoreTimeboyRecords(const std::vector<QByteArray>& records)
{
  // What an interrupted read stored already is at the head of the records.
  const size_t known = KnownRecords(kMarkKind, records, StoredMark());
  QStringList texts;
  // Starts behind the records already stored: with 3 of 10 known, the first one decoded has index
  // 3 and is logged as 4. A broken record adds no text, yet the mark below counts it.
  for (size_t i = known; i < records.size(); ++i) {
    WriteLog(QStringLiteral("%1,").arg(i + 1));
    if (const std::optional<CDecodedRecord> decoded = DecodeTimeboyRecord(records[i]))
      texts << IntakeText(*decoded, true);
  }
  // Makes StoreJobBooking call FinishTrip within the same batch, as no further trip start may
  // follow to store the pending job.
  texts << Intake(kReadEnd, 0, 0, {});
  // When all records are known, as after a clearing that failed, nothing is stored again and the
  // method goes straight on to clear the device.
  if (known < records.size() && !TakeBatch(texts, BatchMark(kMarkKind, records, records.size()))) {
    WriteLog(QStringLiteral("\r\nBuchungen konnten nicht gespeichert werden, sie bleiben im Timeboy.\r\n"));
    return false;
  }
  RecordsSecured();
  WriteLog(QStringLiteral("\r\nDatensätze decodiert und in DB übertragen.\r\n"));
  WriteLog(QStringLiteral("Lösche Daten im Timeboy...\r\n"));
  // Must stay behind the successful TakeBatch, because until then the device holds the records for
  // another attempt.
  ClearTimeboyData();
  WriteLog(QStringLiteral("Daten wurden gelöscht.\r\n"));
  return true;
}

// A refused clearing leaves the mark in place, and by it the next read recognises the records
// still in the device as stored.
void CTermDatafox::ClearTimeboyData()
{
  int status = 0;
  // Once the terminal dropped the records, their mark has done its work.
  if (m_timeboy.TBCClrDaten(m_nTermNr, status))
    ClearMark();
}

std::optional<CDecodedRecord> CTermDatafox::DecodeDatafoxRecord(const QByteArray& record)
{
  std::optional<CDecodedRecord> decoded = DecodeDatafoxText(record);
  if (!decoded)
    WriteLog(QStringLiteral("Fehlerhafter Datensatz übergangen: %1\r\n").arg(QString::fromLatin1(JournalForm(record))));
  return decoded;
}

std::optional<CDecodedRecord> CTermDatafox::DecodeTimeboyRecord(const QByteArray& record)
{
  // Trip records have a layout of their own; the store decodes them again.
  std::optional<CDecodedRecord> decoded;
  // Decoding a trip record here is only a test. What travels on is kind 101 with the raw bytes as
  // hex, because the intake is text. A record that fails either way stays empty and is logged.
  if (!record.startsWith("101"))
    decoded = DecodeTimeboyText(record);
  else if (DecodeGpsRecord(record))
    decoded = CDecodedRecord{101, QString::fromLatin1(record.toHex())};
  if (!decoded)
    WriteLog(QStringLiteral("Fehlerhafter Datensatz übergangen: %1\r\n").arg(QString::fromLatin1(JournalForm(record))));
  return decoded;
}

QString CTermDatafox::IntakeText(const CDecodedRecord& record, bool timeboy)
{
  const int kind = record.kind;
  // Each record overwrites the kind, so after a read it is that of the last one decoded;
  // RecalcAndReply decides by it whether to send a balance.
  m_nRecordKind = kind;
  // The kinds 200 to 209 carry their number in the last digit: 205 becomes a booking of kind 5
  // with job kind 71, for both device families.
  if (kind >= 200 && kind <= 209)
    return Intake(kBooking, kind - 200, 71, record.text);
  if (timeboy) {
    switch (kind) {
    case 32:
      return Intake(kBooking, kind, 71, record.text);
    case 51:
      return Intake(kTripStart, kind, 0, record.text);
    case 71:
      return Intake(kJob, kind, 71, record.text);
    case 101:
      return Intake(kGps, kind, 0, record.text);
    default:
      // Other Timeboy kinds are bookings with job kind 72, which marks that the person booked but
      // brings no job text. Kind 99 gets job kind 0 and so no job row.
      return Intake(kBooking, kind, kind == 99 ? 0 : 72, record.text);
    }
  }
  // These two are job data only and write no attendance row. Other Datafox kinds may write both:
  // kind 30 becomes a booking with job kind 30, so StoreJobData also runs for it.
  if (kind == 71 || kind == 80)
    return Intake(kJob, kind, kind, record.text);
  return Intake(kBooking, kind, kind == 99 ? 0 : kind, record.text);
}

QStringList CTermDatafox::TargetTables(const QString& record)
{
  const CIntake intake = ParseIntake(record);
  // The payload starts with a three-character code, then the date as YYYYMMDD and four characters
  // of minutes. For a trip record it is hex, so this date is not used there.
  const QString date = intake.payload.mid(3, 8);
  QStringList tables;
  // The order counts: StoreBooking takes the first name as the month table and the second as the
  // one for unknown cards.
  if (intake.step == kBooking)
    tables << MonthTableName(intake.kind == 99 ? QStringLiteral("ac") : QStringLiteral("bk"), date)
           << QStringLiteral("Badbooks");
  // A trip start has job kind 0 but is stored as job data later, so its step is tested as well.
  // The read end names no tables, because the job it stores had them named with its trip start.
  if (intake.jobKind != 0 || intake.step == kTripStart)
    tables << JobTables(date);
  if (intake.step == kGps)
    if (const std::optional<CGpsRecord> trip = DecodeGpsRecord(QByteArray::fromHex(intake.payload.toLatin1())))
      tables << MonthTableName(QStringLiteral("cd"), trip->date) << QStringLiteral("ConvertionTableGPS");
  return tables;
}

int CTermDatafox::StoreBooking(const QString& record)
{
  const CIntake intake = ParseIntake(record);
  if (intake.step != kBooking)
    return 1;
  const QString& text = intake.payload;
  const QString date = text.mid(3, 8);
  // Minutes since midnight, not hours and minutes: "0485" is 485, which is 08:05.
  const int minutes = text.mid(11, 4).trimmed().toInt();
  const QStringList tables = TargetTables(record);
  CDbTable month, badbooks;
  if (!OpenOrCreateTable(month, tables[0]) || !OpenOrCreateTable(badbooks, tables[1]))
    return 0;
  QStringList cards;
  SplitCards(text, cards);
  // One record may hold several cards, and each gets its own row. A record without a usable card
  // writes nothing and still succeeds.
  for (const QString& card : cards) {
    if (card.isEmpty() || card == QLatin1String("0"))
      continue;
    // The owner is looked up without leading zeros on a copy, since a card without an owner goes
    // into Badbooks as it came.
    QString trimmed = card;
    QString owner;
    int inJob = 0;
    FindCardOwner(TrimLeadingZeros(trimmed), owner, inJob);
    CDbTable& target = owner.isEmpty() ? badbooks : month;
    if (!target.AppendRow({{QStringLiteral("Id"), 31},
                           {QStringLiteral("Date"), date},
                           {QStringLiteral("Time"), minutes},
                           {QStringLiteral("OrgTime"), minutes},
                           {QStringLiteral("RndTime"), minutes},
                           {QStringLiteral("GtTn"), m_nTermNr},
                           {QStringLiteral("Sft"), 0},
                           {QStringLiteral("PersId"), owner.isEmpty() ? card : owner},
                           {QStringLiteral("Mc"), text.left(3).trimmed().toInt()},
                           {QStringLiteral("GsTn"), m_nPort}}))
      return 0;
    // An unknown card has nobody to recalculate, and kind 99 goes to the ac table instead of the
    // bookings; neither queues anybody.
    if (owner.isEmpty() || intake.kind == 99)
      continue;
    // A booking of the morning may close the night shift of the day before.
    QString from = date;
    // 720 is noon: a booking at 719 (11:59) queues the person from the previous day, one at 720
    // from its own day.
    if (minutes < 720)
      PrevDay(from);
    if (!QueueRecalc(owner, from))
      return 0;
  }
  return 1;
}

// Called for each intake text, so a plain booking without a job part has to pass as success.
int CTermDatafox::StoreJobBooking(const QString& record)
{
  const CIntake intake = ParseIntake(record);
  if (intake.step == kTripStart)
    return StartTrip(intake.payload);
  if (intake.step == kGps)
    return StoreGpsRecord(QByteArray::fromHex(intake.payload.toLatin1()));
  if (intake.step == kReadEnd)
    return FinishTrip();
  return intake.jobKind == 0 ? 1 : StoreJobData(intake.payload, intake.jobKind);
}

int CTermDatafox::StartTrip(const QString& text)
{
  // A new trip start closes the trip before it, whatever its distance. This must come first,
  // because the lines below overwrite the pending job and the distance that StoreJobData uses.
  if (!m_strPendingJob.isEmpty() && !StoreJobData(m_strPendingJob, 51))
    return 0;
  m_strPendingJob = text;
  m_dDistance = 0.0;
  QStringList cards;
  SplitCards(text, cards);
  // The first card of the record is the driver; without cards this is empty.
  m_strDriverCard = cards.value(0);
  return 1;
}

int CTermDatafox::FinishTrip()
{
  // Without a distance nothing is stored, and the pending job stays where it is.
  if (m_dDistance <= 0.0 || m_strPendingJob.isEmpty())
    return 1;
  // The member is emptied as its text is handed on, so a second read end cannot store the same
  // trip again.
  return StoreJobData(std::exchange(m_strPendingJob, QString()), 51);
}

int CTermDatafox::StoreJobData(const QString& text, int jobKind)
{
  QStringList cards;
  QString job = SplitCards(text, cards);
  // Job records carry the job string and the counters; the job part of a
  // booking only says that the person booked.
  const bool detailed = jobKind == 51 || jobKind == 71 || jobKind == 80;
  CMonthJob row;
  row.date = text.mid(3, 8);
  row.minutes = text.mid(11, 4).trimmed().toInt();
  // A trip is stored as kind 80; 51 exists only between the intake and this point.
  row.kind = jobKind == 51 ? 80 : jobKind;
  row.gtTn = QString::number(m_nTermNr);
  row.gsTn = QString::number(m_nPort);
  row.mc = text.left(3).trimmed().toInt();
  // Car, job text and counters are set for detailed records only. StoreJobFollowUps dereferences
  // the first two, so it may be called for these records alone.
  if (detailed) {
    // Cuts the job at the first '#': "123#45" becomes "123". The test for a missing '#' is needed
    // because truncate with -1 would empty the text.
    job.truncate(job.indexOf(QLatin1Char('#')) < 0 ? job.size() : job.indexOf(QLatin1Char('#')));
    row.car = m_strCar;
    row.jobStr = job;
    row.count1 = row.count2 = 0.0;
    // Without a layout for function code 0 the job text is kept as it came.
    if (JobLayouts[0]) {
      const JobText built = BuildJobText(job, TimeboyJobPieces(*JobLayouts[0], JobFields));
      row.jobStr = built.jobStr;
      // A piece that is missing reads as empty and counts as 0.
      row.count1 = built.pieces.value(9).toDouble();
      row.count2 = built.pieces.value(10).toDouble();
    }
    // Comes after the layout so that the distance driven replaces any first counter from the job
    // text.
    if (jobKind == 51)
      row.count1 = m_dDistance;
  }
  for (const QString& card : cards) {
    if (card.isEmpty() || card == QLatin1String("0"))
      continue;
    QString trimmed = card;
    int inJob = 0;
    FindCardOwner(TrimLeadingZeros(trimmed), row.person, inJob);
    // Job rows are written only for a known person who takes part in job booking; others are
    // passed over without an error.
    if (row.person.isEmpty() || inJob == 0)
      continue;
    if (!StoreMonthJobBooking(row) || (detailed && !StoreJobFollowUps(row)))
      return 0;
  }
  return 1;
}

// A job record also goes to the conversion table while a trip runs, and to
// FailList when its task is finished.
bool CTermDatafox::StoreJobFollowUps(const CMonthJob& job)
{
  const FieldValues common{{QStringLiteral("Date"), job.date},      {QStringLiteral("Time"), job.minutes},
                           {QStringLiteral("GtTn"), job.gtTn},      {QStringLiteral("Sft"), 0},
                           {QStringLiteral("PersId"), job.person}, {QStringLiteral("GsTn"), job.gsTn},
                           {QStringLiteral("JobStr"), *job.jobStr}};
  // Only kind 71 is copied here; the trip's own job has been given kind 80 and stays out.
  if (job.kind == 71 && !m_strDriverCard.isEmpty()) {
    FieldValues row = common;
    row.insert(row.end(), {{QStringLiteral("Id"), 71}, {QStringLiteral("Mc"), 0}, {QStringLiteral("Car"), *job.car}});
    CDbTable conversion;
    if (!conversion.Open(QStringLiteral("ConvertionTableJob")) || !conversion.AppendRow(row))
      return false;
  }
  // The first 36 characters of the job text are the key of the task. An unfinished or unknown task
  // ends the follow-ups with success.
  if (!IsFinishedTask(job.jobStr->left(36)))
    return true;
  FieldValues row = common;
  row.emplace_back(QStringLiteral("Id"), 1);
  CDbTable fails;
  return fails.Open(QStringLiteral("FailList")) && fails.AppendRow(row);
}

int CTermDatafox::StoreGpsRecord(const QByteArray& record)
{
  const std::optional<CGpsRecord> trip = DecodeGpsRecord(record);
  if (!trip)
    return 1; // journalled when it was read
  // A copy, because the member must keep the card as it was read: it becomes the Driver when no
  // owner is found.
  QString card = m_strDriverCard;
  QString driver;
  int inJob = 0;
  FindCardOwner(TrimLeadingZeros(card), driver, inJob);
  // Remembered for the job rows that follow, which take their car from this member.
  m_strCar = trip->car;
  const FieldValues row{{QStringLiteral("Id"), trip->id},
                        {QStringLiteral("Date"), trip->date},
                        {QStringLiteral("Time"), trip->minutes},
                        {QStringLiteral("Driver"), driver.isEmpty() ? m_strDriverCard : driver},
                        {QStringLiteral("Car"), trip->car},
                        {QStringLiteral("Impulses"), trip->impulses.toLongLong()},
                        {QStringLiteral("gps"), trip->gps}};
  // The tables are only opened, not created; TargetTables has named both for this record.
  CDbTable month, conversion;
  if (!month.Open(MonthTableName(QStringLiteral("cd"), trip->date)) || !month.AppendRow(row)
      || !conversion.Open(QStringLiteral("ConvertionTableGPS")) || !conversion.AppendRow(row))
    return 0;
  // Added only after both rows are written. 5000 impulses at 250 per unit add 20 to the distance;
  // an unknown car has 0 per unit, is not divided by and adds nothing.
  if (const double perUnit = CarImpulses(trip->car); perUnit != 0.0)
    m_dDistance += trip->impulses.toDouble() / perUnit;
  return 1;
}

void CTermDatafox::RecalcAndReply()
{
  if (QueuedRecalc)
    WriteLog(QStringLiteral("Neuberechnung aller neuen Buchungen ...\r\n"));
  QString lastPerson;
  // Fills lastPerson, whose balance may be sent below.
  RunQueuedRecalc(lastPerson, 0);
  if (!QueuedRecalc)
    return;
  WriteLog(QStringLiteral("Neuberechnung abgechlossen.\r\n"));
  // A balance goes only to a Datafox, only when the last record decoded was of kind 30, and only
  // when the run named a person.
  if (IsTimeboy() || m_nRecordKind != 30 || lastPerson.isEmpty())
    return;
  const std::unique_ptr<ITermCalcEngine> engine = MakeCalcEngine();
  // Without a calculation engine the balance is shown as zero.
  const QString text = QStringLiteral("Saldo: ") + FormatSignedMinutes(engine ? engine->GetSaldoToday(lastPerson) : 0);
  m_datafox.DFCComSendMessage(m_nPort, m_nTermNr, 5, 0, 1, text, static_cast<int>(text.size()));
}
