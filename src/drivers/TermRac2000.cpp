/*
 * Works access terminals through a function library: it polls their bookings in batches, sets the
 * clock, deletes and adds cards, and finds the access groups that concern a terminal. Open has to
 * succeed first, because it obtains the channel that the library calls pass along. ReadBookings
 * confirms a batch with its next poll, and only once TakeDelivered has accepted it. A stored mark
 * lets a batch that is delivered again be recognised, so its bookings are not stored twice.
 */
#include "drivers/TermRac2000.h"

#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "drivers/BatchMark.h"
#include "platform/TerminalLibraries.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

#include <QDateTime>
#include <algorithm>

namespace {
constexpr int kTimeout = 1000; // the library's own constant, passed as it wants it
constexpr int kAttempts = 5;
// Joins the three fields of a booking text in TakeDelivered; StoreBooking and TargetTables take
// the text apart at the same sign.
const QLatin1Char kTab('\t');

// Kinds 0 and 14 are access bookings; the terminal's other records are not.
bool IsAccessKind(int kind) { return kind == 0 || kind == 14; }

// "YYYY?MM?DD?hh?mm" of the record, or an invalid date-time.
QDateTime RecordDateTime(const QString& text)
{
  // The separators are not looked at, only the places: "2024-01-05 08:30" has its month at 5, day
  // at 8, hour at 11 and minute at 14. A text shorter than 16 characters ends as an invalid
  // date-time.
  const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
  const QTime time(text.mid(11, 2).toInt(), text.mid(14, 2).toInt());
  return text.size() >= 16 ? QDateTime(date, time) : QDateTime();
}

QString TrimTrailingBlanks(QString text)
{
  // At least one character is kept, so an all-blank field ends as one blank, which IsZeroCard
  // counts as no card.
  while (text.size() > 1 && text.endsWith(QLatin1Char(' ')))
    text.chop(1);
  return text;
}

// Cards are sent to the library and compared in this form: "4711" becomes "0000004711". A longer
// number is not cut.
QString TenPlaces(const QString& card) { return card.rightJustified(10, QLatin1Char('0')); }

// Cards whose leading digits are all zeros (or missing) are worth 0.
bool IsZeroCard(const QString& card)
{
  // The first character other than 0 decides: "00 12" is a zero card because of the blank, "0012A"
  // is not because of the 1, and an empty text is one.
  for (const QChar c : card) {
    if (!c.isDigit())
      return true;
    if (c != QLatin1Char('0'))
      return false;
  }
  return true;
}

const QString kMarkKind = QStringLiteral("RAC");

// The Terminal text of a day program: four-character slots, each beginning
// with a terminal number, up to the first slot with the number 0.
bool NamesTerminal(const QString& numbers, int terminal)
{
  // In "001 014 000 " the slots start at 0, 4 and 8, and terminal 14 is found in the second. A
  // slot that is no number reads as 0 and so ends the list as well.
  for (qsizetype at = 0; at < numbers.size(); at += 4) {
    const int number = numbers.mid(at, 3).trimmed().toInt();
    if (number == 0)
      return false;
    if (number == terminal)
      return true;
  }
  return false;
}
} // namespace

CTermRac2000::CTermRac2000() : m_library(Rac2000Library()) {}

int CTermRac2000::LibraryTermNr() const { return TermNr.trimmed().toInt(); }

int CTermRac2000::Open(QString& code)
{
  // Emptied before the look-up, so that a code without a definition cannot go on with the address
  // of an earlier terminal. Such a code takes the base's way below.
  Telephon.clear();
  const CTermDefinition definition = LookUpDefinition(code).value_or(CTermDefinition{});
  int port = definition.port;
  const QString& name = definition.name;
  // Not on the network: the base's line or modem; the library calls then get
  // channel 0, which no library accepts.
  if (!Telephon.startsWith(QLatin1String("IP="))) {
    QString baseCode = TermCode.isEmpty() ? code : TermCode;
    return CTermBase::Open(baseCode);
  }
  // A definition without a port gets 8000.
  if (port == 0)
    port = 8000;
  const QDateTime now = Clock().Now();
  WriteLog(QStringLiteral("%1 %2 Initialisiere Terminal %3.\r\n")
             .arg(DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))),
                  FormatTimeMinutes(now.time().hour() * 60 + now.time().minute(), true), name));
  // Skips the three characters "IP=", which only mark the entry as a network address.
  const int result = m_library.hacOpenChannel(Telephon.mid(3).trimmed(), port, m_nChannel);
  while (Telephon.endsWith(QLatin1Char(' ')))
    Telephon.chop(1);
  if (result == kRacOk) {
    WriteLog(QStringLiteral("Portnr. %1 (%2) wurde geöffnet !\r\n").arg(port).arg(Telephon));
    return 1;
  }
  // Set back to 0 so that no later call works on a channel that was not opened. Callers leave at
  // once on this 0 and do not call Close.
  m_nChannel = 0;
  WriteLog(QStringLiteral("Portnr. %1 (%2) lässt sich nicht öffnen !\r\n").arg(port).arg(Telephon));
  WriteLog(QStringLiteral("Initialisierung fehlgeschlagen !\r\n"));
  if (const QString absence = m_library.Absence(); !absence.isEmpty())
    WriteLog(absence);
  return 0;
}

// The library's channel is given back before the base closes its side, and the number is cleared
// so that it cannot be used again.
void CTermRac2000::Close()
{
  m_library.hacCloseChannel(m_nChannel);
  m_nChannel = 0;
  WriteLog(QStringLiteral("Schnittstelle schließen.\r\n"));
  CTermBase::Close();
}

int CTermRac2000::Receive(quint8 /*maxBytes*/) { return CTermBase::Receive(255); }

// Leaves the buffer as it is and reports success.
int CTermRac2000::BuildPersonRecord(QByteArray& /*buffer*/) { return 1; }

int CTermRac2000::ReadBookings(QString& code)
{
  if (!Open(code))
    return 0;
  // The first poll confirms nothing. After a stored batch of 30 the next poll passes 30, which
  // confirms that batch and asks for another; if the answer is then no data, the loop ends.
  int ackCount = 0;
  bool failed = false;
  bool batchCame = false;
  for (bool more = true; more;) {
    QByteArray buffer;
    int count = 0;
    const int result =
      m_library.hacPolling(LibraryTermNr(), ackCount, buffer, count, m_nChannel, kTimeout, 0);
    // Only a batch that was accepted sets this again, so every other answer ends the loop.
    more = false;
    // A poll that answered confirmed the previous batch, so its mark is done
    // with; after any other answer the next read finds the batch by it.
    if (ackCount > 0 && (result == kRacOk || result == kRacNoData))
      ClearMark();
    if (result == kRacOk) {
      batchCame = true;
      std::vector<QByteArray> records;
      for (int i = 0; i < count && (i + 1) * kRacRecordSize <= buffer.size(); ++i)
        records.push_back(buffer.mid(i * kRacRecordSize, kRacRecordSize));
      if (TakeDelivered(records)) {
        ackCount = count;
        more = true;
      } else {
        WriteLog(QStringLiteral("Buchungen konnten nicht gespeichert werden, sie bleiben im Terminal.\r\n"));
        // The loop ends without another poll, so the batch is never confirmed and the terminal
        // keeps it for the next read.
        failed = true;
      }
    } else if (result == kRacNoData) {
      if (!batchCame)
        WriteLog(QStringLiteral("Keine Daten vorhanden!\r\n"));
    } else {
      WriteLog(QStringLiteral("Terminal konnte nicht angesprochen werden.\r\n"));
      failed = true;
    }
    // A cancel right after a stored batch ends the loop before the poll that would confirm it. The
    // terminal then delivers the batch again, and the mark still in place shows that it is known.
    if (PumpAndCheckCancel()) {
      failed = true;
      more = false;
    }
    if (CommDlg)
      CommDlg->TickBusyIcon(failed ? 0 : 1);
  }
  Close();
  return failed ? 0 : 1;
}

bool CTermRac2000::TakeDelivered(const std::vector<QByteArray>& records)
{
  // The number of leading records that are already stored: with 3 known of 10, the work starts at
  // the fourth. When all are known, or none came, the batch is accepted without storing anything.
  const size_t known = KnownRecords(kMarkKind, records, StoredMark());
  if (known == records.size())
    return true;
  QStringList texts;
  for (size_t i = known; i < records.size(); ++i) {
    const CRacFields fields = DecodeRacRecord(records[i]);
    // Records of other kinds are left out of the texts but still belong to the batch, so they are
    // confirmed along with it.
    if (!IsAccessKind(fields.kind))
      continue;
    WriteLog(QStringLiteral("Kartennummer: %1\r\n").arg(fields.card));
    // Passed over and not treated as a failure. Refusing the batch would leave it in the terminal,
    // and the same record would stop every later read.
    if (!RecordDateTime(fields.dateTime).isValid()) {
      WriteLog(QStringLiteral("Buchung ohne gültiges Datum übergangen: %1\r\n").arg(fields.dateTime));
      continue;
    }
    texts << QString::number(fields.kind) + kTab + fields.dateTime + kTab + fields.card;
  }
  // The mark covers all raw records, not just the texts kept, because KnownRecords compares it
  // with the batch as delivered.
  return TakeBatch(texts, BatchMark(kMarkKind, records, records.size())) != 0;
}

int CTermRac2000::StoreBooking(const QString& record)
{
  // Expects exactly the kind, date-time and card that TakeDelivered joined; a text with more or
  // fewer parts is not stored and gives 0.
  const QStringList fields = record.split(kTab);
  return fields.size() == 3 ? StoreAccessBooking(fields[0].toInt(), fields[1], fields[2]) : 0;
}

int CTermRac2000::StoreJobBooking(const QString& /*record*/) { return 1; }

QStringList CTermRac2000::TargetTables(const QString& record)
{
  const QDateTime at = RecordDateTime(record.section(kTab, 1, 1));
  // Must name the same month table as StoreAccessBooking, which works the name out again from the
  // same date.
  return {MonthTableName(QStringLiteral("ac"), at.toString(QStringLiteral("yyyyMMdd")))};
}

bool CTermRac2000::IsBookingKind(const QString& /*id*/) const { return false; }

// Writes one row to the month's access table, which is created if it is missing. "2024-01-05
// 08:30" gives the date 20240105 and the time 510, in minutes since midnight. The kind of the
// record goes into Mc.
int CTermRac2000::StoreAccessBooking(int kind, const QString& dateTime, const QString& card)
{
  const QDateTime at = RecordDateTime(dateTime);
  if (!at.isValid())
    return 0;
  const QString date = at.toString(QStringLiteral("yyyyMMdd"));
  CDbTable table;
  if (!OpenOrCreateTable(table, MonthTableName(QStringLiteral("ac"), date)))
    return 0;
  return table.AppendRow({{QStringLiteral("Id"), 31},
                          {QStringLiteral("Date"), date},
                          {QStringLiteral("Time"), at.time().hour() * 60 + at.time().minute()},
                          {QStringLiteral("Sft"), 0},
                          {QStringLiteral("PersId"), AccessCardOwner(card)},
                          {QStringLiteral("Mc"), kind},
                          {QStringLiteral("GsTn"), TermCode},
                          {QStringLiteral("GtTn"), 0}})
           ? 1
           : 0;
}

QString CTermRac2000::AccessCardOwner(const QString& card)
{
  // The list is kept for the life of the driver object, so a card changed in the meantime is not
  // noticed until a new driver is built. It counts as read even when the table did not open.
  if (!m_accessCards) {
    // Read once per function: a batch holds up to a thousand records.
    m_accessCards.emplace();
    CDbTable persons;
    if (persons.Open(QStringLiteral("PersStam")))
      for (bool row = persons.First(); row; row = persons.Next())
        m_accessCards->emplace_back(TenPlaces(TrimTrailingBlanks(persons.GetField(QStringLiteral("accesscard")))),
                                    persons.GetField(QStringLiteral("FileNr")).trimmed());
  }
  const QString wanted = TenPlaces(card);
  // With a card entered for two persons, the first in table order gets the booking. A card nobody
  // has is returned as it came, so the booking is kept under the card number.
  for (const auto& [accessCard, fileNr] : *m_accessCards)
    if (accessCard == wanted)
      return fileNr;
  return card;
}

int CTermRac2000::SendTime(QString& code)
{
  if (!Open(code))
    return 0;
  // The clock is read after the opening, so the time spent connecting does not make the sent time
  // late.
  const QDateTime now = Clock().Now();
  const int result = m_library.hacSetDateTime(LibraryTermNr(), now.toString(QStringLiteral("yyyyMMdd")),
                                              now.toString(QStringLiteral("HHmmss")), m_nChannel, kTimeout);
  Close();
  return result == kRacOk ? 1 : 0;
}

// Deletes the card and then adds it twice; the two adds differ only in their last number, 0 and
// then 2. The second add runs only when both earlier calls succeeded. A repeat starts again with
// the deletion, so a half-finished attempt does not stay behind.
bool CTermRac2000::SendOneCard(const QString& card)
{
  const int deleted = m_library.hacDelCard(LibraryTermNr(), card, 10, m_nChannel, kTimeout);
  WriteLog(QStringLiteral("Sende Kartennummer %1.\r\n").arg(card));
  const int added = m_library.hacAddCard(LibraryTermNr(), card, 10, QString(), 0, 0, 0, m_nChannel, kTimeout);
  if (deleted != kRacOk || added != kRacOk)
    return false;
  return m_library.hacAddCard(LibraryTermNr(), card, 10, QString(), 0, 0, 2, m_nChannel, kTimeout) == kRacOk;
}

// The mode is not used, so master cards and names send the same cards. A person without a card
// counts as sent. Any other card gets up to five attempts with a wait after each failed one; if
// all fail, the remaining persons are not sent and the result is 0.
int CTermRac2000::SendCards(QString& code, int /*mode*/)
{
  if (!Open(code))
    return 0;
  CDbTable persons;
  bool allSent = true;
  if (persons.Open(QStringLiteral("PersStam"))) {
    for (bool row = persons.First(); row && allSent; row = persons.Next()) {
      const QString card = TrimTrailingBlanks(persons.GetField(QStringLiteral("accesscard")));
      bool sent = IsZeroCard(card);
      for (int attempt = 0; !sent && attempt < kAttempts; ++attempt) {
        sent = SendOneCard(TenPlaces(card));
        if (!sent)
          Clock().Wait(1000);
      }
      const bool cancelled = PumpAndCheckCancel();
      if (CommDlg)
        CommDlg->TickBusyIcon(sent ? 1 : 0);
      // A cancel ends the loop like a failed card does, so the function reports 0 even when this
      // card went through.
      allSent = sent && !cancelled;
    }
  }
  Close();
  return allSent ? 1 : 0;
}

QStringList CTermRac2000::CollectAccessGroups(const QString& code)
{
  const int terminal = code.trimmed().toInt();
  QStringList groups;
  CDbTable accessGroups;
  if (!accessGroups.Open(QStringLiteral("ACGroups")))
    return groups;
  for (bool row = accessGroups.First(); row; row = accessGroups.Next()) {
    // Only the first three characters of Days, the first day program, decide whether the group
    // belongs to the terminal.
    const QString program = accessGroups.GetField(QStringLiteral("Days")).left(3).trimmed();
    Snapshot programs;
    if (!IsAllDigits(program)
        || !theDatabase.Query(QStringLiteral("SELECT Terminal FROM ACDayPro WHERE Code = ?"), {program}, programs))
      continue;
    // A null Terminal is read as an empty text, which names no terminal. A group is listed once,
    // however many of the programs found name the terminal.
    if (std::any_of(programs.rows.begin(), programs.rows.end(),
                    [terminal](const auto& found) { return NamesTerminal(found[0].value_or(QString()), terminal); }))
      groups << accessGroups.GetField(QStringLiteral("Code")).trimmed();
  }
  return groups;
}

int CTermRac2000::SendPersonCard(QString& code, const QString& fileNr)
{
  if (!Open(code))
    return 0;
  CDbTable persons;
  bool done = false;
  // The index has to be set before the search, and a person who is not found leaves the result at
  // 0.
  if (persons.Open(QStringLiteral("PersStam")) && persons.SetIndex(QStringLiteral("TFilenr")) && persons.Seek(fileNr)) {
    const QString card = TrimTrailingBlanks(persons.GetField(QStringLiteral("accesscard")));
    const QString ten = TenPlaces(card);
    // The card is deleted in any case and added again only for a person who is not disabled and
    // has a real card. For the others the deletion alone is success, and the terminal no longer
    // holds the card. Unlike SendCards, nothing is repeated here.
    done = m_library.hacDelCard(LibraryTermNr(), ten, 10, m_nChannel, kTimeout) == kRacOk;
    if (done && !persons.GetField(QStringLiteral("Disabled")).startsWith(QLatin1Char('T')) && !IsZeroCard(card))
      done = m_library.hacAddCard(LibraryTermNr(), ten, 10, QString(), 0, 0, 0, m_nChannel, kTimeout) == kRacOk
             && m_library.hacAddCard(LibraryTermNr(), ten, 10, QString(), 0, 0, 2, m_nChannel, kTimeout) == kRacOk;
  }
  Close();
  return done ? 1 : 0;
}
